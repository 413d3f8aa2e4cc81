// Module-test library: VxProbe.so.
#include <cstdlib>

namespace {
int g_loads = 0;
// Runs when the library is mapped as code; a data-file load must never get here.
__attribute__((constructor)) void MarkLoaded() {
  ++g_loads;
  setenv("VOXT_PROBE_RAN", "1", 1);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int VxProbeAnswer() { return 42 + 1000 * (g_loads - 1); }
