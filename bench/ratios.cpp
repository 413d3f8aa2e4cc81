// Where users wait, each figure against an anchor of plain work measured in the
// same iterations (ours, then the anchor, in turn), so a ratio holds while the
// machine's speed drifts. Times are the thread's CPU time (user and system), so
// other programs on a busy machine add little. Every pair runs on the full demo model
// (models/QD41VXF1.DAT). Each benchmark reports `ours_us`, `anchor_us` and
// `ratio` (ours / anchor over the run); bench/ratios.sh repeats the runs and
// prints the table with the spread of the ratios.
//
//   QuerySet        VOXTDrvSetStatus of copies, verify included / the same
//                   change and its rule pass made on a context directly
//   QueryOpen       VOXTDrvEnable + VOXTDrvDisable / a context created and destroyed
//   ContextCreate   a context created and destroyed / memcpy of its item table and DEVMODE
//   ParseCompile    the model file parsed and compiled / the reader's pass alone over it
//   VectorJob       100 vector pages into the job file / write(2) of the same bytes
//   RasterPage      one raster page into the job file / write(2) of the same bytes
//   RasterOpBand    a source-and-destination mix over a 24-bit band / memcpy of the band
//   ContextCommand  `voxt context` as a process, CPU time / /bin/true as a process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/model/context.h"
#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/lex.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "core/settings/value-check.h"
#include "platform/engine.h"
#include "platform/module.h"
#include "query/api/library-exports.h"
#include "tables/item-ids.h"
#include "tests/support/sample-printer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The calling thread's CPU time, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr char16_t kPrinter[] = u"R1";
constexpr int kVectorPages = 100;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary root with printer "R1" on the full model, the built libraries in
// its driver folder, and the query library loaded as a program loads it.
struct RatioRoot {
  std::string root, model, driverDir, spoolDir;
  HANDLE printer = nullptr;
  HMODULE query = nullptr;
  QueryExports api;
  VxScript page, pages;
  VxImage image;

  RatioRoot() {
    root = voxt::sample::UseTemporaryRoot();
    model = ReadFile(std::string(VOXT_SOURCE) + "/models/QD41VXF1.DAT");
    printer = voxt::sample::SetUpSamplePrinter(kPrinter, u"DrvR", model);
    VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &driverDir);
    spoolDir = root + "/c/Windows/System32/spool/PRINTERS";
    fs::create_directories(driverDir);
    std::error_code ec;
    for (const char* lib : {"/QD41E100.so", "/QD41E130.so", "/QD41E140.so", "/QD41E1US.so", "/QD41C124.so"})
      fs::copy_file(std::string(VOXT_OUT_DIR) + lib, driverDir + lib, fs::copy_options::overwrite_existing, ec);
    const std::u16string path = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E140.dll";
    query = LoadLibraryW(path.c_str());
    if (query && ResolveQueryExports(query, &api)) query = nullptr;

    const std::string_view text = VxScriptTestPage();
    VxScriptError e;
    VxScriptRead(text.data(), text.size(), &page, &e);
    // The test page's body repeated: one document of many pages.
    const size_t body = text.find("\npage\n");
    std::string many(text.substr(0, body + 1));
    for (int i = 0; i < kVectorPages; ++i) many += text.substr(body + 1);
    VxScriptRead(many.data(), many.size(), &pages, &e);
    const std::string_view png = VxScriptTestPageImage();
    std::string error;
    VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &image, &error);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // settled folders, as installed
  }
  ~RatioRoot() {
    ModelFreeCache();
    if (printer) ClosePrinter(printer);
    fs::remove_all(root);
  }
  bool QueryReady() const { return query && api.enable; }
};

RatioRoot& Root() {
  static RatioRoot r;
  return r;
}

double Since(double t) { return ThreadSeconds() - t; }

// Runs `ours` and `anchor` in turn each iteration; the iteration's time is
// ours, and the counters carry both means and their ratio.
template <class Ours, class Anchor>
void Pair(benchmark::State& state, Ours ours, Anchor anchor) {
  double sumOurs = 0, sumAnchor = 0;
  for (auto _ : state) {
    const double a = ours();
    const double b = anchor();
    if (a < 0 || b < 0) {
      state.SkipWithError("a step failed");
      return;
    }
    sumOurs += a;
    sumAnchor += b;
    state.SetIterationTime(a);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = sumOurs / n * 1e6;
  state.counters["anchor_us"] = sumAnchor / n * 1e6;
  state.counters["ratio"] = sumAnchor > 0 ? sumOurs / sumAnchor : 0;
}

template <class F>
double Timed(F f) {
  const double t = ThreadSeconds();
  if (!f()) return -1;
  return Since(t);
}

DriverContext* NewContext() {
  return CtxCreateEx(Root().printer, Root().printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
}

void QuerySet(benchmark::State& state) {
  RatioRoot& r = Root();
  if (!r.QueryReady()) return state.SkipWithError("the query library did not load");
  const VOXTDRV_HANDLE h = r.api.enable("R1");
  DriverContext* ctx = NewContext();
  if (!h || !ctx) return state.SkipWithError("no handle or context");
  VOXTDRV_ITEM_VALUE v{};
  v.version = 1;
  uint8_t changed[VOXTDRV_CHANGED_BYTES];
  int32_t copies = 1;
  Pair(
      state,
      [&] {
        copies = copies == 2 ? 3 : 2;
        v.value = copies;
        return Timed([&] { return r.api.setStatus(h, 9, &v, changed, 0) == 0; });
      },
      [&] {
        return Timed([&] {
          if (DmCheckItemValue(kItemDmCopies, static_cast<uint64_t>(copies), ctx) != kValueAllowed) return false;
          ItemSetValue(ctx, kItemDmCopies, static_cast<uint64_t>(copies));
          DmApplyItemRules(ctx, kItemDmCopies);
          DmApplyAllItemRules(ctx);
          return true;
        });
      });
  CtxDestroy(ctx, kCtxFreeNow);
  r.api.disable(h);
}
BENCHMARK(QuerySet)->UseManualTime()->Unit(benchmark::kMicrosecond);

void QueryOpen(benchmark::State& state) {
  RatioRoot& r = Root();
  if (!r.QueryReady()) return state.SkipWithError("the query library did not load");
  Pair(
      state,
      [&] {
        return Timed([&] {
          const VOXTDRV_HANDLE h = r.api.enable("R1");
          return h && r.api.disable(h) == 1;
        });
      },
      [&] {
        return Timed([&] {
          DriverContext* ctx = NewContext();
          if (ctx) CtxDestroy(ctx, kCtxFreeNow);
          return ctx != nullptr;
        });
      });
}
BENCHMARK(QueryOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ContextCreate(benchmark::State& state) {
  DriverContext* held = NewContext();
  if (!held || !held->devmode) return state.SkipWithError("no context");
  const size_t rows = sizeof(ItemRecord) * static_cast<size_t>(held->items.count);
  std::vector<BYTE> to(rows + sizeof(*held->devmode));
  Pair(
      state,
      [&] {
        return Timed([&] {
          DriverContext* ctx = NewContext();
          if (ctx) CtxDestroy(ctx, kCtxFreeNow);
          return ctx != nullptr;
        });
      },
      [&] {
        return Timed([&] {
          std::memcpy(to.data(), held->items.rows, rows);
          std::memcpy(to.data() + rows, held->devmode, sizeof(*held->devmode));
          benchmark::ClobberMemory();
          return true;
        });
      });
  CtxDestroy(held, kCtxFreeNow);
}
BENCHMARK(ContextCreate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ParseCompile(benchmark::State& state) {
  const std::string& text = Root().model;
  const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
  const auto size = static_cast<uint32_t>(text.size());
  Pair(
      state,
      [&] {
        return Timed([&] {
          CompiledModel* m = ModelRelocate(ImagePack(ModelParseBuffer(bytes, size, nullptr), nullptr));
          SysFree(m);
          return m != nullptr;
        });
      },
      [&] {
        return Timed([&] {
          LexReader* reader = LexOpenMemory(bytes, size);
          LexStatement* st = LexCreate();
          int rc, n = 0;
          while ((rc = LexReadStatement(st, reader)) == kLexRead || rc == kLexMalformed) ++n;
          benchmark::DoNotOptimize(n);
          LexFree(st);
          LexCloseFile(reader);
          return n > 0;
        });
      });
}
BENCHMARK(ParseCompile)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The driver loaded and enabled for a colour job on R1, images as raster or not.
VxPageDriver* LoadDriver(bool raster) {
  DriverContext* ctx = NewContext();
  if (!ctx) return nullptr;
  ItemSetValue(ctx, kItemQdmImagePrint, raster ? 1 : 0);
  ItemSetValue(ctx, kItemDmColor, 2);
  std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
  CtxDestroy(ctx, kCtxFreeNow);
  VxPageDriver* driver = VxEngLoadDriver(kPrinter);
  if (driver && !VxEngEnablePdev(driver, reinterpret_cast<const DEVMODEW*>(dm.data()), dm.size())) {
    VxEngUnloadDriver(driver);
    return nullptr;
  }
  return driver;
}

// Every job file of the spool folder removed; the bytes they held.
uintmax_t TakeJobFiles() {
  uintmax_t bytes = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Root().spoolDir, ec)) {
    if (e.path().extension() != ".prn") continue;
    bytes += e.file_size(ec);
    fs::remove(e.path(), ec);
  }
  return bytes;
}

// write(2) of `n` bytes into a new file of the spool folder, 64 KiB a call.
double WriteAnchor(uintmax_t n) {
  static const std::vector<char> block(1 << 16, 0x5A);
  const std::string path = Root().spoolDir + "/anchor.bin";
  const double t = ThreadSeconds();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  bool ok = true;
  for (uintmax_t left = n; ok && left;) {
    const size_t piece = left < block.size() ? static_cast<size_t>(left) : block.size();
    ok = write(fd, block.data(), piece) == static_cast<ssize_t>(piece);
    left -= piece;
  }
  close(fd);
  const double s = Since(t);
  unlink(path.c_str());
  return ok ? s : -1;
}

void PrintJob(benchmark::State& state, bool raster, const VxScript& script) {
  VxPageDriver* driver = LoadDriver(raster);
  if (!driver) return state.SkipWithError("the driver could not be enabled");
  TakeJobFiles();
  uintmax_t bytes = 0;
  Pair(
      state,
      [&] {
        VxPrintReport report{};
        const double s = Timed([&] { return VxEngPrintScript(driver, &script, &Root().image, 1, nullptr, &report); });
        bytes = TakeJobFiles();
        return bytes ? s : -1;
      },
      [&] { return WriteAnchor(bytes); });
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  VxEngUnloadDriver(driver);
}
void VectorJob(benchmark::State& state) { PrintJob(state, false, Root().pages); }
BENCHMARK(VectorJob)->UseManualTime()->Unit(benchmark::kMillisecond);
void RasterPage(benchmark::State& state) { PrintJob(state, true, Root().page); }
BENCHMARK(RasterPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 24-bit band 600 dpi wide, 512 rows, ANDed with a source band (0x88): the
// mix a driver uses to print a masked image.
void RasterOpBand(benchmark::State& state) {
  constexpr LONG kW = 4961, kH = 512;
  HSURF hs = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kW, kH}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  HSURF hd = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kW, kH}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* src = hs ? EngLockSurface(hs) : nullptr;
  SURFOBJ* dst = hd ? EngLockSurface(hd) : nullptr;
  if (src && dst) {
    std::memset(src->pvBits, 0x5A, src->cjBits);
    std::memset(dst->pvBits, 0xF0, dst->cjBits);
    RECTL r{0, 0, kW, kH};
    POINTL zero{0, 0};
    Pair(
        state,
        [&] {
          return Timed([&] {
            return EngBitBlt(dst, src, nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, 0x8888) != 0;
          });
        },
        [&] {
          return Timed([&] {
            std::memcpy(dst->pvBits, src->pvBits, src->cjBits);
            benchmark::ClobberMemory();
            return true;
          });
        });
  } else {
    state.SkipWithError("no surfaces");
  }
  if (src) EngUnlockSurface(src);
  if (dst) EngUnlockSurface(dst);
  if (hs) EngDeleteSurface(hs);
  if (hd) EngDeleteSurface(hd);
}
BENCHMARK(RasterOpBand)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU seconds (user and system) of one child process running `argv`.
double ChildCpu(const std::vector<std::string>& args, const std::string& root) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env{"VOXT_ROOT=" + root, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  const double before = cpu();
  pid_t pid = 0;
  int status = -1;
  const bool ran = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&files);
  return ran ? cpu() - before : -1;
}

void ContextCommand(benchmark::State& state) {
  char dir[] = "/tmp/voxt-bench-command-XXXXXX";
  const std::string root = mkdtemp(dir) ? dir : "";
  const std::string voxt = std::string(VOXT_OUT_DIR) + "/voxt";
  if (root.empty() || ChildCpu({voxt, "setup"}, root) < 0 ||
      ChildCpu({voxt, "setup", "--model", std::string(VOXT_SOURCE) + "/models/QD41VXF1.DAT"}, root) < 0) {
    state.SkipWithError("the demo printer could not be set up");
  } else {
    Pair(state, [&] { return ChildCpu({voxt, "context", "VOXT Demo"}, root); },
         [&] { return ChildCpu({"/bin/true"}, root); });
  }
  std::error_code ec;
  if (!root.empty()) fs::remove_all(root, ec);
}
BENCHMARK(ContextCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
