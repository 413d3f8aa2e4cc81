// Interim definition (see exc-pending.h).
#include "query/api/exc-pending.h"

// Replaced by the bidirectional link's availability check: no device is asked.
int ExcCheckDeviceInfo(DriverContext*, int) { return 0; }
