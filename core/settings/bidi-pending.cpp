// Interim definition (see bidi-pending.h).
#include "core/settings/bidi-pending.h"

// Replaced by the bidirectional link: no device to ask yet, so no answer.
uint64_t BidiQueryDeviceForUi(DriverContext*, uint64_t) { return 0; }
