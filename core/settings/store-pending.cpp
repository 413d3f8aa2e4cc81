// Stand-ins for steps of later work (see store-pending.h).
#include "core/settings/store-pending.h"

// Replaced by the user-information page's checks: the two masked items.
bool StoreIsBlankableTextItem(const ItemRecord* r) { return r && (r->item == 524 || r->item == 1141); }

// Replaced by the font-list store: nothing is loaded yet.
void StoreLoadFontLists(HANDLE, DriverContext*) {}

// Replaced by the administrator-defaults store: the copy keeps its values.
void LockLoadDefaultDevmode(HANDLE, DriverContext*) {}
