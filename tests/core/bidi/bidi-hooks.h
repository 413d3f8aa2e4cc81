// Test-only hook into the bidirectional link; defined in the core, no library
// calls it.
#pragma once

#include <cstdint>

// How long one library call may take (0: the built-in time-out again).
void BidiSetCallTimeoutForTests(uint32_t ms);
