// Stand-ins for steps of later work (see store-pending.h).
#include "core/settings/store-pending.h"

// Replaced by the user-information page's checks: the two masked items.
bool StoreIsBlankableTextItem(const ItemRecord* r) { return r && (r->item == 524 || r->item == 1141); }
