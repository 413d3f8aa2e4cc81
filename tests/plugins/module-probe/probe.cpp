// Module-test library: VxProbe.so.
#include <cstdlib>
#include <string>

namespace {
int g_loads = 0;
// Runs when the library is mapped as code; a data-file load must never get here.
__attribute__((constructor)) void MarkLoaded() {
  ++g_loads;
  setenv("VOXT_PROBE_RAN", "1", 1);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int VxProbeAnswer() { return 42 + 1000 * (g_loads - 1); }

// The loader's entry: appends "A" (attach) or "D" (detach) to $VOXT_PROBE_MAIN, so a
// test can follow the calls across unloading; refuses attach while
// $VOXT_PROBE_REFUSE is set.
extern "C" __attribute__((visibility("default"))) int DllMain(void*, unsigned reason, void*) {
  const char* was = std::getenv("VOXT_PROBE_MAIN");
  std::string log = was ? was : "";
  log += reason == 1 ? "A" : reason == 0 ? "D" : "?";
  setenv("VOXT_PROBE_MAIN", log.c_str(), 1);
  return reason == 1 && std::getenv("VOXT_PROBE_REFUSE") ? 0 : 1;
}
