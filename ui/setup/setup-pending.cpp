// Stand-ins for the later work the set-up calls (see setup-pending.h): each
// does nothing; the questions answer "no request" and "not applied", so the
// set-up falls back to the model's defaults.
#include "ui/setup/setup-pending.h"

// Placeholder (scenario export and default-list upkeep, later work).
void SetupApplyDefaultListSections(DriverContext*) {}
