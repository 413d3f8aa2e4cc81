// Placeholders of the work the property sheets call and that is still being
// built; each names its work.
#include "ui/host/sheet-pending.h"

