// The ./voxt wrapper when nothing changed: a command through it against the
// release binary run directly (both build the release tree first when needed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct WrapperRoot {
  std::string root, wrapper, binary;
  bool ok = false;
  WrapperRoot() {
    char dir[] = "/tmp/voxt-bench-wrapper-XXXXXX";
    root = mkdtemp(dir) ? dir : "";
    wrapper = std::string(VOXT_SOURCE) + "/voxt";
    binary = std::string(VOXT_SOURCE) + "/build/release/out/voxt";
    // The first run builds the release tree when it is stale; setup makes the demo printer.
    ok = !root.empty() && Run(wrapper, "setup") && fs::exists(binary);
  }
  ~WrapperRoot() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  bool Run(const std::string& program, const std::string& args) const {
    const std::string line = "VOXT_ROOT='" + root + "' '" + program + "' " + args + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }
};

WrapperRoot& Root() {
  static WrapperRoot r;
  return r;
}

void Command(benchmark::State& state, bool throughWrapper) {
  WrapperRoot& r = Root();
  if (!r.ok) {
    state.SkipWithError("the release tree or the demo printer could not be made");
    return;
  }
  for (auto _ : state)
    if (!r.Run(throughWrapper ? r.wrapper : r.binary, "context 'VOXT Demo'")) state.SkipWithError("command failed");
}

void ContextThroughWrapper(benchmark::State& state) { Command(state, true); }
BENCHMARK(ContextThroughWrapper)->Unit(benchmark::kMillisecond)->UseRealTime();

void ContextDirect(benchmark::State& state) { Command(state, false); }
BENCHMARK(ContextDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
