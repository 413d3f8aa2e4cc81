// Interim definitions for the settings-file import and export (see
// setfile-pending.h).
#include "core/settings/setfile-pending.h"

// Replaced by the bidirectional link: printer data is taken as writable; a
// refused write still fails in the store.
int BidiCanWritePrinterData(DriverContext*) { return 1; }
