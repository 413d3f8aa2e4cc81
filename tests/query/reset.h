// Test-only reset of the query library's process-wide state (the linked
// copy; a loaded QD41E140 starts afresh with each load).
#pragma once

// The interface versions at load (3 in effect, 18 granted), both supported
// bitmaps empty.
void ApiResetVersionsForTests();
void ApiResetLoadShareForTests();
