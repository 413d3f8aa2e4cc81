// Test-only hooks into the process-wide model list; defined in the core.
#pragma once

// Frees every model of the process list, as a new process would start.
void ModelResetCacheForTests();
