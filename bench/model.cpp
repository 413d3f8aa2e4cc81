// The compiled model: building it from the data file against loading it from
// the cache file (and against only reading that file), and creating a context
// with the model attached. Each speed goal is a pair measured in one run:
//   context creation            / memcpy of its item table and DEVMODE
//   parse and compile           / the reader's pass alone over the same file
//   64-times generated model    / the sample (ParseAndCompileGrown 64 / 1)
//   20,000 rules                / 10,000 rules (ParseAndCompileRules)
//   cache attach                / read(2) of the cache file
//   rule pass after one change  / the same pass walking the whole item table
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "generated-model.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/settings/value-check.h"
#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/lex.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tests/support/sample-printer.h"

namespace {

namespace fs = std::filesystem;

// A temporary root with printer "B1" whose driver names the sample data file,
// and a cache file written once.
struct BenchRoot {
  std::string root;
  std::vector<char> dataBytes;
  std::u16string dataFile, cacheFile;
  HANDLE printer = nullptr;

  BenchRoot() {
    root = voxt::sample::UseTemporaryRoot();
    const std::string bytes = voxt::sample::ReadSampleModel();
    dataBytes.assign(bytes.begin(), bytes.end());
    printer = voxt::sample::SetUpSamplePrinter(u"B1", u"DrvB", bytes, &dataFile);
    WCHAR cache[kModelCachePathMax];
    ModelGetCacheFileName(cache, dataFile.c_str());
    cacheFile = VxView(cache);
    SysFree(ModelBuild(nullptr, dataFile.c_str(), 1));
    // An installed printer's folders are long settled: the platform keeps a
    // folder's listing only once its times are old enough to show any change.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  ~BenchRoot() {
    ModelFreeCache();
    if (printer) ClosePrinter(printer);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

BenchRoot& Root() {
  static BenchRoot r;
  return r;
}

void ParseAndCompileText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    ModelParseContext* p =
        ModelParseBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()), nullptr);
    CompiledModel* m = ModelRelocate(ImagePack(p, nullptr));
    if (!m) state.SkipWithError("the model did not compile");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void ParseAndCompile(benchmark::State& state) {
  BenchRoot& r = Root();
  ParseAndCompileText(state, std::string(r.dataBytes.begin(), r.dataBytes.end()));
}
BENCHMARK(ParseAndCompile)->Unit(benchmark::kMicrosecond);

// The reader's pass alone: every statement of the same bytes, nothing built.
void ReaderPass(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    LexReader* reader = LexOpenMemory(reinterpret_cast<const BYTE*>(r.dataBytes.data()),
                                      static_cast<uint32_t>(r.dataBytes.size()));
    LexStatement* st = LexCreate();
    int rc, n = 0;
    while ((rc = LexReadStatement(st, reader)) == kLexRead || rc == kLexMalformed) ++n;
    benchmark::DoNotOptimize(n);
    LexFree(st);
    LexCloseFile(reader);
  }
}
BENCHMARK(ReaderPass)->Unit(benchmark::kMicrosecond);

// The sample's settings blocks repeated: 1 is the sample, 64 the goal's size.
void ParseAndCompileGrown(benchmark::State& state) {
  BenchRoot& r = Root();
  const std::string sample(r.dataBytes.begin(), r.dataBytes.end());
  ParseAndCompileText(state, voxt::bench::GrowModel(sample, static_cast<int>(state.range(0))));
}
BENCHMARK(ParseAndCompileGrown)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void ParseAndCompileRules(benchmark::State& state) {
  BenchRoot& r = Root();
  const std::string sample(r.dataBytes.begin(), r.dataBytes.end());
  ParseAndCompileText(state, voxt::bench::RulesModel(sample, static_cast<int>(state.range(0))));
}
BENCHMARK(ParseAndCompileRules)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// What any load must do: map the cache file and copy it into a heap block.
void CacheFileReadOnly(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    const BYTE* view = nullptr;
    const BYTE* cursor = nullptr;
    uint32_t size = 0;
    FileMapForRead(r.cacheFile.c_str(), &view, &cursor, &size);
    void* block = SysAllocZero(size);
    if (block && view) std::memcpy(block, view, size);
    UnmapViewOfFile(view);
    benchmark::DoNotOptimize(block);
    SysFree(block);
  }
}
BENCHMARK(CacheFileReadOnly)->Unit(benchmark::kMicrosecond);

// read(2) of the whole cache file into a heap block: what any attach must do.
void CacheFileRead(benchmark::State& state) {
  BenchRoot& r = Root();
  std::string host;
  VxMapPath(r.cacheFile, &host);
  for (auto _ : state) {
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = fd >= 0 ? lseek(fd, 0, SEEK_END) : 0;
    void* block = size > 0 ? SysAllocZero(size) : nullptr;
    if (!block || pread(fd, block, static_cast<size_t>(size), 0) != size) state.SkipWithError("cache file unread");
    if (fd >= 0) close(fd);
    benchmark::DoNotOptimize(block);
    SysFree(block);
  }
}
BENCHMARK(CacheFileRead)->Unit(benchmark::kMicrosecond);

// The attach from the cache file as ModelAttach does it (the process list and
// the settings mutex aside): the data file's stamp and version, trailer, the
// offset checks and relocation with the checksum alongside. A context's
// creation, the only caller of the attach, holds a lookup batch around it.
void CacheAttach(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    VxLookupBatch lookups;
    WCHAR version[16] = {};
    uint64_t checksum = 0;
    CompiledModel* m = ModelLoadCacheFile(r.dataFile.c_str(), version, &checksum);
    if (!m || !ImageVerifyChecksumAndRelocate(m, m->header.size, checksum)) state.SkipWithError("cache file refused");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
}
BENCHMARK(CacheAttach)->Unit(benchmark::kMicrosecond);

// The cache load of ModelAttach: time checks, copy, the offset checks, relocation.
void CacheLoad(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    VxLookupBatch lookups;
    CompiledModel* m = ModelLoadCacheFile(r.dataFile.c_str());
    if (m && !ImageVerifyAndRelocate(m, m->header.size)) state.SkipWithError("cache file refused");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
}
BENCHMARK(CacheLoad)->Unit(benchmark::kMicrosecond);

// The image bytes of the cache file (its trailer left off).
std::vector<BYTE> CacheImageBytes() {
  BenchRoot& r = Root();
  const BYTE* view = nullptr;
  const BYTE* cursor = nullptr;
  uint32_t size = 0;
  FileMapForRead(r.cacheFile.c_str(), &view, &cursor, &size);
  std::vector<BYTE> bytes(view, view + size);
  UnmapViewOfFile(view);
  if (bytes.size() > sizeof(ModelCacheTrailer)) bytes.resize(bytes.size() - sizeof(ModelCacheTrailer));
  return bytes;
}

// Check and relocation alone, on the image bytes already in memory.
void VerifyAndRelocate(benchmark::State& state) {
  const std::vector<BYTE> bytes = CacheImageBytes();
  for (auto _ : state) {
    CompiledModel* m = ImageLoadBytes(bytes.data(), bytes.size());
    if (!m) state.SkipWithError("image refused");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(VerifyAndRelocate)->Unit(benchmark::kMicrosecond);

// The same with the checksum computed alongside the walk.
void VerifyChecksumAndRelocate(benchmark::State& state) {
  const std::vector<BYTE> bytes = CacheImageBytes();
  const uint64_t sum = ModelImageChecksum(bytes.data(), bytes.size());
  for (auto _ : state) {
    CompiledModel* m = ImageCopyBytes(bytes.data(), bytes.size());
    if (!m || !ImageVerifyChecksumAndRelocate(m, m->header.size, sum)) state.SkipWithError("image refused");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
}
BENCHMARK(VerifyChecksumAndRelocate)->Unit(benchmark::kMicrosecond);

// The cache file's checksum alone, over the same image bytes.
void ImageChecksum(benchmark::State& state) {
  const std::vector<BYTE> bytes = CacheImageBytes();
  for (auto _ : state) benchmark::DoNotOptimize(ModelImageChecksum(bytes.data(), bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ImageChecksum)->Unit(benchmark::kMicrosecond);

// A context of a full mode when the process already holds the model.
void CreateContextModelInList(benchmark::State& state) {
  BenchRoot& r = Root();
  ModelFreeCache();
  for (auto _ : state) {
    DriverContext* ctx = CtxCreateEx(r.printer, r.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
    if (!ctx || !ctx->model) state.SkipWithError("no model");
    CtxDestroy(ctx, kCtxFreeNow);
  }
}
BENCHMARK(CreateContextModelInList)->Unit(benchmark::kMicrosecond);

// What a context holds of its own: its item table and DEVMODE, copied.
void CopyItemTableAndDevmode(benchmark::State& state) {
  BenchRoot& r = Root();
  DriverContext* ctx = CtxCreateEx(r.printer, r.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  if (!ctx || !ctx->devmode) {
    state.SkipWithError("no context");
    return;
  }
  const size_t rows = sizeof(ItemRecord) * static_cast<size_t>(ctx->items.count);
  std::vector<BYTE> to(rows + sizeof(*ctx->devmode));
  for (auto _ : state) {
    std::memcpy(to.data(), ctx->items.rows, rows);
    std::memcpy(to.data() + rows, ctx->devmode, sizeof(*ctx->devmode));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(to.size());
  CtxDestroy(ctx, kCtxFreeNow);
}
BENCHMARK(CopyItemTableAndDevmode)->Unit(benchmark::kMicrosecond);

// One setting changed, then a rule pass over the context.
template <class Pass>
void RulePass(benchmark::State& state, Pass pass) {
  BenchRoot& r = Root();
  DriverContext* ctx = CtxCreateEx(r.printer, r.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  uint32_t n = 0;
  for (auto _ : state) {
    ItemSetValue(ctx, 38, 600 + (n++ & 1));
    pass(ctx);
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

// The pass over the rule-carrying items ...
void RulePassAfterOneChange(benchmark::State& state) { RulePass(state, DmApplyAllItemRules); }
BENCHMARK(RulePassAfterOneChange)->Unit(benchmark::kMicrosecond);

// ... and the same pass walking every item of the table for its node.
void RulePassWholeTable(benchmark::State& state) {
  RulePass(state, [](DriverContext* ctx) {
    for (int16_t i = 0; i < ctx->items.count; ++i) {
      const uint32_t item = ctx->items.rows[i].item;
      if (item == 0 || item > 0xFFFF) continue;
      if (ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx)) RuleApplyNodeActions(node, ctx);
    }
  });
}
BENCHMARK(RulePassWholeTable)->Unit(benchmark::kMicrosecond);

// The first context of a process: the model comes from the cache file.
void CreateContextFromCacheFile(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    ModelFreeCache();
    DriverContext* ctx = CtxCreateEx(r.printer, r.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
    if (!ctx || !ctx->model) state.SkipWithError("no model");
    CtxDestroy(ctx, kCtxFreeNow);
  }
}
BENCHMARK(CreateContextFromCacheFile)->Unit(benchmark::kMicrosecond);

}  // namespace
