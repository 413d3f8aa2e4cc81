// Stand-ins for the later work the set-up calls (see setup-pending.h): each
// does nothing; the questions answer "no request" and "not applied", so the
// set-up falls back to the model's defaults.
#include "ui/setup/setup-pending.h"

// Placeholders (settings synchronisation with a print server, later work).
void SyncRunForFeature(DriverContext*, uint32_t) {}
void SyncPullServerSettings(DriverContext*) {}
