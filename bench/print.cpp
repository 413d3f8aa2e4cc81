// Whole pages through the graphics driver: the built-in test page printed by
// the engine's page driver on a vector and on a raster device, in pages per
// second, and a raster page against memcpy of the bytes of its bands.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "graphics/device/surface.h"
#include "platform/engine.h"
#include "tables/item-ids.h"
#include "tests/support/sample-printer.h"

namespace {

namespace fs = std::filesystem;

// A temporary root with printer "B1" on the sample model, the driver and the
// output library in its driver folder, and the test page with its image.
struct PrintRoot {
  std::string root;
  HANDLE printer = nullptr;
  VxScript page;
  VxImage image;
  PrintRoot() {
    root = voxt::sample::UseTemporaryRoot();
    printer = voxt::sample::SetUpSamplePrinter(u"B1", u"DrvB", voxt::sample::ReadSampleModel());
    std::string dir;
    VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir);
    fs::create_directories(dir);
    for (const char* lib : {"/QD41E100.so", "/QD41C124.so"})
      fs::copy_file(std::string(VOXT_OUT_DIR) + lib, dir + lib, fs::copy_options::overwrite_existing);
    const std::string_view text = VxScriptTestPage();
    VxScriptError e;
    VxScriptRead(text.data(), text.size(), &page, &e);
    const std::string_view png = VxScriptTestPageImage();
    std::string error;
    VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &image, &error);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // settled folders, as installed
  }
  ~PrintRoot() {
    ModelFreeCache();
    if (printer) ClosePrinter(printer);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
PrintRoot& Root() {
  static PrintRoot r;
  return r;
}

// The driver loaded and enabled for a colour job, image printing as asked.
VxPageDriver* Load(bool raster) {
  PrintRoot& r = Root();
  DriverContext* ctx = CtxCreateEx(r.printer, r.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  if (!ctx) return nullptr;
  ItemSetValue(ctx, kItemQdmImagePrint, raster ? 1 : 0);
  ItemSetValue(ctx, kItemDmColor, 2);
  std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
  CtxDestroy(ctx, kCtxFreeNow);
  VxPageDriver* driver = VxEngLoadDriver(u"B1");
  if (driver && !VxEngEnablePdev(driver, reinterpret_cast<const DEVMODEW*>(dm.data()), dm.size())) {
    VxEngUnloadDriver(driver);
    return nullptr;
  }
  return driver;
}

void PrintTestPage(benchmark::State& state, bool raster) {
  VxPageDriver* driver = Load(raster);
  if (!driver) {
    state.SkipWithError("the driver could not be enabled");
    return;
  }
  VxPrintReport report{};
  for (auto _ : state) {
    if (!VxEngPrintScript(driver, &Root().page, &Root().image, 1, nullptr, &report)) {
      state.SkipWithError("the page was not printed");
      break;
    }
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bands"] = report.bands;
  VxEngUnloadDriver(driver);
}
void PrintVectorTestPage(benchmark::State& state) { PrintTestPage(state, false); }
void PrintRasterTestPage(benchmark::State& state) { PrintTestPage(state, true); }
BENCHMARK(PrintVectorTestPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrintRasterTestPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// memcpy of one raster page's band bytes: every 24-bit band of the printer's
// area, once.
void MemcpyRasterPageBands(benchmark::State& state) {
  VxPageDriver* driver = Load(true);
  if (!driver) {
    state.SkipWithError("the driver could not be enabled");
    return;
  }
  const GDIINFO& gdi = VxEngDriverInfo(driver)->gdiInfo;
  const uint32_t width = gdi.ulHorzRes, length = gdi.ulVertRes;
  VxEngUnloadDriver(driver);
  const uint32_t rows = GrBandHeight(width, length);
  const size_t bandBytes = static_cast<size_t>(GrBandStride(width, 24)) * rows;
  const size_t bands = rows ? (length + rows - 1) / rows : 0;
  std::vector<BYTE> from(bandBytes, 0x5A), to(bandBytes);
  for (auto _ : state) {
    for (size_t i = 0; i < bands; ++i) {
      std::memcpy(to.data(), from.data(), bandBytes);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bands * bandBytes));
  state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(MemcpyRasterPageBands)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
