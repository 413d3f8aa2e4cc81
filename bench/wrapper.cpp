// The ./voxt wrapper when nothing changed: a command through it against the
// release binary run directly (both build the release tree first when needed).
// Each run's time is the user-plus-system time of the processes it started; the
// least of ten runs is reported (`_min`), as the machine's load only adds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  auto childSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  for (auto _ : state) {
    const double before = childSeconds();
    if (!r.Run(throughWrapper ? r.wrapper : r.binary, "context 'VOXT Demo'")) state.SkipWithError("command failed");
    state.SetIterationTime(childSeconds() - before);
  }
}

double Least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Ten single runs, each timed by its processes' CPU time; the least is reported.
void TenRuns(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);
  b->ComputeStatistics("min", Least)->ReportAggregatesOnly();
}

void ContextThroughWrapper(benchmark::State& state) { Command(state, true); }
BENCHMARK(ContextThroughWrapper)->Apply(TenRuns);

void ContextDirect(benchmark::State& state) { Command(state, false); }
BENCHMARK(ContextDirect)->Apply(TenRuns);

}  // namespace
