// Interim definitions of operations that later work owns. Each says which work
// replaces it; until then it answers "not yet available" (null, 0, nothing), or
// does the small part the context already needs.
#include "core/model/pending-steps.h"

#include "core/model/context-modules.h"

// Replaced when the user-code loader lands; its build switch is off in this
// build, where the loader does nothing and reports success.
int UserCodeLoadIfEnabled(DriverContext*) { return 1; }
