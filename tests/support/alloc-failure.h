// Out-of-memory faults for the standard library's allocations: the test
// program's operator new can be told to throw std::bad_alloc once, so tests
// reach the paths where a std::string or container of ours runs out of
// memory (VxHeapFailAfter does the same for the platform's heap).
#pragma once

#include <cstdint>

namespace voxt::test {

// After n more successful operator new calls, the next one throws once; -1
// turns the fault off.
void FailNewAfter(int n);
// True once the armed fault has been thrown (until the next FailNewAfter).
bool NewFailureFired();
// operator new calls so far in this process.
uint64_t NewCallCount();
// Whether the settings mutex is free, asked from another thread (the mutex is
// re-entrant for its owner, so the owner cannot ask itself).
bool SettingsMutexIsFree();

}  // namespace voxt::test
