// Whole jobs through QD41E100.so and the engine's page driver, decoded: a
// vector job whose images, transfers and fills come back where the script put
// them, a raster job whose band images make up the page the script drew, and
// the built-in test page printed with nothing refused either way.
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "decode/decode.h"
#include "job-fixture.h"
#include "graphics/device/surface.h"
#include "graphics/output/commands.h"
#include "platform/paths.h"
#include "sent-image.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr char kImageFile[] = VOXT_FIXTURES "/scripts/three-colour.png";  // 8 x 8

class PrintImages : public PrintedJobTest {
 protected:
  // The driver enabled with P1's settings, image printing and colour as asked.
  // A colour process other than 1 gives 24-bit bands, and then a colour
  // machine.
  void Load(bool raster, uint32_t colour, uint32_t process = 1) {
    DriverContext* ctx = CtxCreateEx(printer, printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    ItemSetValue(ctx, kItemQdmImagePrint, raster ? 1 : 0);
    ItemSetValue(ctx, kItemDmColor, colour);
    ItemSetValue(ctx, kItemQdmColorProcess, process);
    if (process != 1) ItemSetValue(ctx, kItemQdmMachineTypeColor, 1);
    std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
    CtxDestroy(ctx, kCtxFreeNow);
    driver = VxEngLoadDriver(u"P1");
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(VxEngEnablePdev(driver, reinterpret_cast<const DEVMODEW*>(dm.data()), dm.size())) << GetLastError();
    dpi = static_cast<LONG>(VxEngDriverInfo(driver)->gdiInfo.ulLogPixelsX);
  }
  // Points for a number of device pixels.
  std::string Pt(LONG pixels) const {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", pixels * 72.0 / dpi);
    return b;
  }
  // Plays the script; the job decoded.
  decode::Stream Print(const std::string& text, VxPrintReport* report) {
    VxScript script;
    VxScriptError e;
    EXPECT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e)) << e.line << ": " << e.message;
    std::vector<VxImage> images(script.images.size());
    for (size_t i = 0; i < images.size(); ++i) {
      const std::string png = ReadAll(script.images[i]);
      std::string error;
      EXPECT_TRUE(VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &images[i], &error)) << error;
    }
    EXPECT_TRUE(VxEngPrintScript(driver, &script, images.data(), images.size(), nullptr, report)) << GetLastError();
    EXPECT_EQ(report->refused, 0u) << "line " << report->firstLine << " error " << report->firstError;
    const std::string bytes = JobFileBytes(report->jobId);
    decode::Stream s = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    return s;
  }
  // The one page's image commands.
  static std::vector<SentImage> Images(const decode::Stream& s) {
    std::vector<SentImage> images;
    if (s.pages.size() != 1) {
      ADD_FAILURE() << s.pages.size() << " pages";
      return images;
    }
    for (const SentCommand& c : ReadCommands(s.pages[0]))
      if (c.opcode == kOpImage) images.push_back(c.image);
    return images;
  }
  static VxImage Png() {
    const std::string png = ReadAll(kImageFile);
    VxImage image;
    std::string error;
    EXPECT_TRUE(VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &image, &error)) << error;
    return image;
  }

  LONG dpi = 600;
};

// Images at their own size, stretched and stretched through an operation, a
// brush transfer and a clipped fill: each comes back as the command that
// carries it, at the script's place, the image with the file's pixels.
TEST_F(PrintImages, VectorJobReadsBackTheScript) {
  Load(false, 2);
  const std::string file = std::string("\"") + kImageFile + "\"";
  const std::string text = "page\nimage " + Pt(600) + " " + Pt(600) + " " + Pt(8) + " " + Pt(8) + " " + file +
                           "\nimage " + Pt(1200) + " " + Pt(600) + " " + Pt(80) + " " + Pt(40) + " " + file +
                           "\nbrush solid 00FF00\nimage " + Pt(1800) + " " + Pt(600) + " " + Pt(16) + " " + Pt(16) +
                           " " + file + " 66\nblt " + Pt(600) + " " + Pt(1200) + " " + Pt(300) + " " + Pt(60) +
                           " F0\n";
  VxPrintReport report{};
  const decode::Stream s = Print(text, &report);
  EXPECT_EQ(report.bands, 0u);
  ASSERT_EQ(s.pages.size(), 1u);
  const std::vector<SentImage> images = Images(s);
  std::vector<RECTL> rects;
  for (const decode::Command& c : s.pages[0].commands)
    if (c.opcode == kOpRect) {
      const uint8_t* p = s.pages[0].bytes.data() + c.pageOffset;
      rects.push_back(RECTL{LeS32(p + 8), LeS32(p + 12), LeS32(p + 16), LeS32(p + 20)});
    }
  ASSERT_EQ(images.size(), 3u);
  const RECTL want[] = {{600, 600, 608, 608}, {1200, 600, 1280, 640}, {1800, 600, 1816, 616}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(images[i].dest.left, want[i].left);
    EXPECT_EQ(images[i].dest.top, want[i].top);
    EXPECT_EQ(images[i].dest.right, want[i].right);
    EXPECT_EQ(images[i].dest.bottom, want[i].bottom);
    EXPECT_TRUE(images[i].Code() == 4 || (images[i].format & 0x10)) << "24 bits, or grey from 24";
  }
  EXPECT_EQ(images[0].format & 0x80, 0x80) << "a bit-block transfer";
  const VxImage png = Png();
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      const BYTE* px = png.bits.data() + y * png.stride + 3 * x;
      EXPECT_EQ(images[0].Pixel(x, y), px[0] | px[1] << 8 | static_cast<ULONG>(px[2]) << 16) << x << "," << y;
    }
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, 600);
  EXPECT_EQ(rects[0].top, 1200);
  EXPECT_EQ(rects[0].right, 900);
  EXPECT_EQ(rects[0].bottom, 1260);
}

// Images asked for in every bitmap format, at their own size, stretched and
// stretched through an operation: each transfer hook sends the format the
// image command carries (16 and 32 bits as 24, or grey from 24 on a
// monochrome printer), the indexed ones with their grey ramp as no palette.
TEST_F(PrintImages, EveryFormatThroughEveryHookFromAScript) {
  Load(false, 2);
  const std::string file = std::string("\"") + kImageFile + "\"";
  struct Format {
    const char* bits;
    uint32_t code;
  };
  const Format formats[] = {{"1", 0}, {"4", 1}, {"8", 2}, {"16", 4}, {"32", 4}};
  std::string text = "page\n";
  LONG y = 600;
  for (const Format& f : formats) {
    text += "image " + Pt(600) + " " + Pt(y) + " " + Pt(8) + " " + Pt(8) + " " + file + " bits " + f.bits + "\n";
    text += "image " + Pt(1200) + " " + Pt(y) + " " + Pt(16) + " " + Pt(16) + " " + file + " bits " + f.bits + "\n";
    text += "image " + Pt(1800) + " " + Pt(y) + " " + Pt(16) + " " + Pt(16) + " " + file + " 66 bits " + f.bits + "\n";
    y += 600;
  }
  VxPrintReport report{};
  const decode::Stream s = Print(text, &report);
  const std::vector<SentImage> images = Images(s);
  ASSERT_EQ(images.size(), 15u);
  for (size_t i = 0; i < images.size(); ++i) {
    const Format& f = formats[i / 3];
    SCOPED_TRACE(std::string(f.bits) + " bits, transfer " + std::to_string(i % 3));
    const SentImage& m = images[i];
    if (f.code == 4)
      EXPECT_TRUE(m.Code() == 4 || (m.format & 0x10)) << m.text;
    else
      EXPECT_EQ(m.Code(), f.code) << m.text;
    EXPECT_TRUE(m.palette.empty()) << "a grey ramp goes without a palette";
    EXPECT_EQ(m.dest.left, 600 * static_cast<LONG>(i % 3 + 1));
    EXPECT_EQ(m.dest.top, 600 * static_cast<LONG>(i / 3 + 1));
  }
  EXPECT_EQ(images[0].format & 0x80, 0x80) << "at its own size: a bit-block transfer";
}

// A raster job: the bands' images tile the page from the top, the last one
// ends at the page's end, and together they show the script's black square
// and image on white.
TEST_F(PrintImages, RasterJobBandsMakeUpThePage) {
  for (uint32_t colour : {1u, 2u}) {
    SCOPED_TRACE(colour);
    VxEngUnloadDriver(driver);
    Load(true, colour);
    const LONG length = static_cast<LONG>(VxEngDriverInfo(driver)->gdiInfo.ulVertRes);
    const std::string text = "page\nbrush solid 000000\npen none\nrect " + Pt(600) + " " + Pt(900) + " " + Pt(200) +
                             " " + Pt(100) + "\nimage " + Pt(1200) + " " + Pt(600) + " " + Pt(8) + " " + Pt(8) +
                             " \"" + kImageFile + "\"\n";
    VxPrintReport report{};
    const decode::Stream s = Print(text, &report);
    const std::vector<SentImage> bands = Images(s);
    ASSERT_EQ(bands.size(), report.bands);
    LONG y = 0;
    for (const SentImage& b : bands) {
      EXPECT_EQ(b.dest.top, y);
      EXPECT_EQ(b.Bits() == 1, colour == 1);
      y = b.dest.bottom;
    }
    EXPECT_EQ(y, length);
    // Dark or light at a page point.
    auto dark = [&](LONG px, LONG py) {
      for (const SentImage& b : bands)
        if (py >= b.dest.top && py < b.dest.bottom) {
          const ULONG v = b.Pixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py - b.dest.top));
          if (b.Bits() == 24) return (v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF) < 3 * 128;
          return b.Bits() == 1 ? v == 0 : v < 128;
        }
      ADD_FAILURE() << "no band at " << py;
      return false;
    };
    EXPECT_TRUE(dark(700, 950));
    EXPECT_TRUE(dark(600, 900));
    EXPECT_TRUE(dark(799, 999));
    EXPECT_FALSE(dark(800, 950));
    EXPECT_FALSE(dark(700, 1000));
    EXPECT_FALSE(dark(599, 899));
    // The image's pixels, by their lightness.
    const VxImage png = Png();
    for (LONG iy = 0; iy < 8; ++iy)
      for (LONG ix = 0; ix < 8; ++ix) {
        const BYTE* px = png.bits.data() + iy * png.stride + 3 * ix;
        const int light = (px[0] + px[1] + px[2]) / 3;
        if (light < 64 || light > 192) {
          EXPECT_EQ(dark(1200 + ix, 600 + iy), light < 64) << ix << "," << iy;
        }
      }
  }
}

// A raster job on 24-bit bands with a red rectangle across the last two
// bands: the last band, cut at the page's end, is sent like the bands above
// it, so the rectangle is grey throughout in a black-and-white job and red
// throughout in a colour job.
TEST_F(PrintImages, LastBandIsSentLikeTheOthers) {
  for (uint32_t colour : {1u, 2u}) {
    SCOPED_TRACE(colour);
    VxEngUnloadDriver(driver);
    Load(true, colour, 2);
    const GDIINFO& gdi = VxEngDriverInfo(driver)->gdiInfo;
    const auto width = static_cast<LONG>(gdi.ulHorzRes), length = static_cast<LONG>(gdi.ulVertRes);
    const auto height = static_cast<LONG>(GrBandHeight(static_cast<uint32_t>(width), static_cast<uint32_t>(length)));
    const LONG lastTop = (length - 1) / height * height;
    ASSERT_GT(lastTop, 0);
    ASSERT_NE(length % height, 0) << "the last band must be cut";
    const std::string text = "page\nbrush solid FF0000\npen none\nrect " + Pt(100) + " " + Pt(lastTop - 40) + " " +
                             Pt(300) + " " + Pt(length - lastTop + 80) + "\n";
    VxPrintReport report{};
    const decode::Stream s = Print(text, &report);
    const std::vector<SentImage> bands = Images(s);
    ASSERT_GE(bands.size(), 2u);
    ASSERT_EQ(bands.size(), report.bands);
    const SentImage& before = bands[bands.size() - 2];
    const SentImage& last = bands.back();
    ASSERT_EQ(last.dest.top, lastTop);
    ASSERT_EQ(last.dest.bottom, length);
    for (const SentImage& b : bands) {
      EXPECT_EQ(b.format, colour == 1 ? 0x32 : 0x24) << b.text;
      EXPECT_EQ(b.byte3 & 4, 4) << b.text;
    }
    // The rectangle's pixels above and below the last band's top, and white
    // beside it.
    const ULONG red = colour == 1 ? (255 * 306) >> 10 : 0xFF0000;
    const ULONG white = colour == 1 ? 0xFF : 0xFFFFFF;
    const uint32_t above = static_cast<uint32_t>(lastTop - 20 - before.dest.top);
    EXPECT_EQ(before.Pixel(200, above), red);
    EXPECT_EQ(last.Pixel(200, 20), red);
    EXPECT_EQ(last.Pixel(200, static_cast<uint32_t>(length - lastTop - 1)), red);
    EXPECT_EQ(last.Pixel(450, 20), white);
  }
}

// The built-in test page uses every statement: on a vector and on a raster
// device, nothing is refused (paths left to the engine reach the page through
// the copy hook). On the vector device its text lines are left out: text in
// downloaded glyphs is not built yet.
TEST_F(PrintImages, TestPagePrintsWhole) {
  for (bool raster : {false, true}) {
    SCOPED_TRACE(raster);
    VxEngUnloadDriver(driver);
    Load(raster, 2);
    const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    const std::string_view png = VxScriptTestPageImage();
    WriteAll(dir + "/" + kTestPageImage, std::string(png));
    std::string text(VxScriptTestPage());
    const std::string from = std::string("\"") + kTestPageImage + "\"";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), "\"" + dir + "/" + kTestPageImage + "\"");
    if (!raster) {
      std::string kept;
      for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, 5, "text ") != 0) kept += text.substr(at, end - at) + "\n";
      }
      text = kept;
    }
    VxPrintReport report{};
    const decode::Stream s = Print(text, &report);
    EXPECT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(report.bands > 0, raster);
    EXPECT_GT(report.calls, 10u);
  }
}

}  // namespace
}  // namespace voxt::test
