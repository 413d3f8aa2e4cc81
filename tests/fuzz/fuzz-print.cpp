// Fuzz target: documents printed whole. The first byte chooses what the rest
// is and how it prints:
//   bit 0   0: a document script, read, played through the graphics driver
//              QD41E100.so by the engine's page driver, as a job does;
//           1: a PNG file, decoded and drawn by a fixed page as an image at its
//              own size, stretched, at another depth and as a pattern brush
//   bit 1   the vector device, or the raster one (bitmap printing on)
//   bits 2-4 for a PNG: the depth it is drawn at the second time
// The job file the output library wrote is then decoded and each page rendered
// small. A job printed whole from a script without pass-through escapes must
// decode without damage: the driver wrote it and the decoder reads all it writes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/model/item.h"
#include "decode/decode.h"
#include "fuzz-support.h"
#include "platform/engine.h"
#include "render/page-render.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

using voxt::fuzz::Host;

// Pages and statements past these are read but not printed: every page is
// drawn whole, and a long document only spends the time limit.
constexpr size_t kPrintPages = 3;
constexpr size_t kPrintStatements = 300;
// Images larger than this are decoded but not printed.
constexpr uint64_t kPrintPixels = 192 * 192;
constexpr uint32_t kPaperA5 = 11;
// Pages with more command bytes than this are decoded but not rendered.
constexpr size_t kRenderBytes = 64 << 10;

struct Printer {
  VxPageDriver* devices[2] = {};  // vector, raster
  VxImage testImage;              // the test page's own image, for every name a script uses
  std::string spool;
};

// The printer's default DEVMODE with bitmap printing as asked, colour on.
std::vector<BYTE> Devmode(HANDLE printer, bool raster) {
  std::vector<BYTE> dm;
  if (DriverContext* ctx = CtxCreateEx(printer, printer, nullptr, 0, kKindVoxtDrv, 0, nullptr)) {
    ItemSetValue(ctx, kItemQdmImagePrint, raster ? 1 : 0);
    ItemSetValue(ctx, kItemDmColor, 2);
    // A5 at 300 dpi: a raster page is drawn whole in every band, and a
    // smaller one leaves more inputs to the time limit.
    ItemSetValue(ctx, kItemDmPaperSize, kPaperA5);
    ItemSetValue(ctx, kItemDmPrintQuality, 300);
    ItemSetValue(ctx, kItemDmYResolution, 300);
    dm.assign(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
    CtxDestroy(ctx, kCtxFreeNow);
  }
  return dm;
}

// The driver loaded and enabled twice, a vector and a raster device, kept for
// the whole process.
Printer* Open() {
  static Printer* p = []() -> Printer* {
    static Printer o;
    HANDLE h = voxt::fuzz::SamplePrinter(u"F1", {"QD41E100.so", "QD41C124.so"});
    if (!h) return nullptr;
    for (int raster = 0; raster < 2; ++raster) {
      const std::vector<BYTE> dm = Devmode(h, raster != 0);
      VxPageDriver* d = VxEngLoadDriver(u"F1");
      if (!d || dm.empty() || !VxEngEnablePdev(d, reinterpret_cast<const DEVMODEW*>(dm.data()), dm.size())) {
        std::fprintf(stderr, "fuzz-print: the driver made no device (%u)\n", GetLastError());
        return nullptr;
      }
      o.devices[raster] = d;
      const GDIINFO& gdi = VxEngDriverInfo(d)->gdiInfo;
      std::fprintf(stderr, "fuzz-print: device %d: %u x %u at %u dpi\n", raster, gdi.ulHorzRes, gdi.ulVertRes,
                   gdi.ulLogPixelsX);
    }
    ClosePrinter(h);
    const std::string_view png = VxScriptTestPageImage();
    std::string error;
    if (!VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &o.testImage, &error)) return nullptr;
    o.spool = Host(u"C:\\Windows\\System32\\spool\\PRINTERS");
    return &o;
  }();
  return p;
}

bool HasPassThrough(const VxScript& script) {
  for (const VxScriptPage& page : script.pages)
    for (const VxScriptStatement& st : page.statements)
      if (st.kind == VxScriptKind::kEscape) return true;
  return false;
}

// Plays the document on a device, then decodes and renders its job file and
// removes it.
void Print(Printer* p, bool raster, const VxScript& script, const std::vector<VxImage>& images, bool mustDecode) {
  VxPrintReport report{};
  const BOOL printed = VxEngPrintScript(p->devices[raster], &script, images.data(), images.size(), nullptr, &report);
  if (!report.jobId) return;
  const std::string file = p->spool + "/job-" + std::to_string(report.jobId) + ".prn";
  std::string bytes;
  std::error_code ec;
  const uintmax_t length = std::filesystem::file_size(file, ec);
  if (FILE* f = ec ? nullptr : std::fopen(file.c_str(), "rb")) {
    bytes.resize(length);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  std::remove(file.c_str());
  const voxt::decode::Stream s = voxt::decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  if (printed && mustDecode && (s.damage.found || s.pages.size() != script.pages.size())) {
    std::fprintf(stderr, "fuzz-print: the job of %zu pages decodes as %zu: %s\n", script.pages.size(), s.pages.size(),
                 s.damage.what.c_str());
    __builtin_trap();
  }
  for (const voxt::decode::Page& page : s.pages) {
    // Raster bands are pictures already: their pages would only spend the
    // time limit in the renderer.
    if (!page.decoded || page.bytes.size() > kRenderBytes) continue;
    voxt::render::Picture picture;
    voxt::render::PageInfo info;
    (void)voxt::render::RenderPage(page, voxt::render::Options{64}, &picture, &info);
  }
}

void PrintScript(Printer* p, bool raster, const uint8_t* data, size_t size) {
  VxScript script;
  VxScriptError error;
  if (!VxScriptRead(reinterpret_cast<const char*>(data), size, &script, &error)) return;
  size_t statements = 0;
  for (const VxScriptPage& page : script.pages) statements += page.statements.size();
  if (script.pages.size() > kPrintPages || statements > kPrintStatements) return;
  const std::vector<VxImage> images(script.images.size(), p->testImage);
  Print(p, raster, script, images, !HasPassThrough(script));
}

void PrintPng(Printer* p, bool raster, uint8_t depth, const uint8_t* data, size_t size) {
  VxImage image;
  std::string error;
  if (!VxPngRead(data, size, &image, &error)) {
    if (error.empty() || !image.bits.empty()) __builtin_trap();  // refused with a reason, nothing kept
    return;
  }
  const uint64_t stride = (static_cast<uint64_t>(image.width) * 3 + 3) & ~uint64_t{3};
  if (image.width <= 0 || image.height <= 0 || static_cast<uint64_t>(image.stride) != stride ||
      image.bits.size() != stride * static_cast<uint64_t>(image.height))
    __builtin_trap();
  if (static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) > kPrintPixels) return;
  static const char* const kDepths[] = {"1", "4", "8", "16", "24", "32"};
  const std::string text = std::string("page\nimage 36 36 ") + std::to_string(image.width * 72 / 600 + 1) + " " +
                           std::to_string(image.height * 72 / 600 + 1) + " \"p\"\nimage 120 36 50 20 \"p\" CC bits " +
                           kDepths[depth % 6] +
                           "\nimage 200 36 30 60 \"p\" 66\nbrush pattern \"p\"\nrect 36 120 100 50\n";
  VxScript script;
  VxScriptError e;
  if (!VxScriptRead(text.data(), text.size(), &script, &e)) __builtin_trap();
  Print(p, raster, script, {image}, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printer* p = Open();
  if (!p || size < 1) return 0;
  const uint8_t how = data[0];
  if (how & 1)
    PrintPng(p, (how & 2) != 0, static_cast<uint8_t>(how >> 2), data + 1, size - 1);
  else
    PrintScript(p, (how & 2) != 0, data + 1, size - 1);
  // Faces found for text go again, so each input ends with what it began with.
  voxt::render::ReleaseFontCaches();
  return 0;
}
