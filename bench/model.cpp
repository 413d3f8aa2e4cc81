// The compiled model: building it from the data file against loading it from
// the cache file (and against only reading that file), and creating a context
// with the model attached.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/context.h"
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

void ParseAndCompile(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    ModelParseContext* p =
        ModelParseBuffer(reinterpret_cast<const BYTE*>(r.dataBytes.data()), static_cast<uint32_t>(r.dataBytes.size()),
                         nullptr);
    CompiledModel* m = ModelRelocate(ImagePack(p, nullptr));
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
}
BENCHMARK(ParseAndCompile)->Unit(benchmark::kMicrosecond);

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

// The cache load of ModelAttach: time checks, copy, the offset checks, relocation.
void CacheLoad(benchmark::State& state) {
  BenchRoot& r = Root();
  for (auto _ : state) {
    CompiledModel* m = ModelLoadCacheFile(r.dataFile.c_str());
    if (m && !(ImageVerify(m, m->header.size) && ModelRelocate(m))) state.SkipWithError("cache file refused");
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
}
BENCHMARK(CacheLoad)->Unit(benchmark::kMicrosecond);

// Check and relocation alone, on bytes already in memory.
void VerifyAndRelocate(benchmark::State& state) {
  BenchRoot& r = Root();
  const BYTE* view = nullptr;
  const BYTE* cursor = nullptr;
  uint32_t size = 0;
  FileMapForRead(r.cacheFile.c_str(), &view, &cursor, &size);
  std::vector<BYTE> bytes(view, view + size);
  UnmapViewOfFile(view);
  for (auto _ : state) {
    CompiledModel* m = ImageLoadBytes(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(m);
    SysFree(m);
  }
  state.counters["bytes"] = size;
}
BENCHMARK(VerifyAndRelocate)->Unit(benchmark::kMicrosecond);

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
