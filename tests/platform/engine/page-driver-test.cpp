// The page driver playing document scripts through a recording stand-in
// driver: which hooks a page reaches and in what order, banding, the job a
// document runs as, and failures of the document hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/module.h"
#include "plugins/recording-driver/recorder.h"
#include "support/driver-folder-test.h"

namespace voxt::test {
namespace {

class PageDriverPlay : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    std::filesystem::create_directories(driverDir);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/recording-driver/QD41E100.so", driverDir + "/QD41E100.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    VxEngUnloadDriver(driver);
    DriverFolderTest::TearDown();
  }

  // Loads the recorder for P1 with `config` and makes its device.
  void Load(const RecorderConfig& config = {}) {
    driver = VxEngLoadDriver(u"P1");
    ASSERT_NE(driver, nullptr) << GetLastError();
    HMODULE m = VxEngDriverInfo(driver)->module;
    auto configure = reinterpret_cast<PFN_RecorderConfigure>(GetProcAddress(m, "VxRecorderConfigure"));
    log = reinterpret_cast<PFN_RecorderLog>(GetProcAddress(m, "VxRecorderLog"));
    ASSERT_TRUE(configure && log);
    configure(&config);
    ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
  }

  // Plays the script (with `images` for its image lines); the log's lines
  // from the document's surface on.
  std::vector<std::string> Play(const std::string& text, BOOL expect = TRUE, const std::vector<VxImage>& images = {}) {
    VxScript script;
    VxScriptError e;
    EXPECT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e)) << e.line << ": " << e.message;
    const size_t before = std::string(log()).size();
    EXPECT_EQ(VxEngPrintScript(driver, &script, images.data(), images.size(), u"Doc", &report), expect)
        << GetLastError();
    std::vector<std::string> lines;
    std::istringstream in(std::string(log()).substr(before));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // A w x h image of one colour.
  static VxImage Solid(LONG w, LONG h, ULONG bgr) {
    VxImage img;
    img.width = w;
    img.height = h;
    img.stride = (w * 3 + 3) & ~3;
    img.bits.assign(static_cast<size_t>(img.stride) * h, 0);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) img.bits[y * img.stride + 3 * x + k] = static_cast<BYTE>(bgr >> (8 * k));
    return img;
  }

  VxPageDriver* driver = nullptr;
  PFN_RecorderLog log = nullptr;
  VxPrintReport report{};
};

TEST_F(PageDriverPlay, APageReachesTheHooksInOrder) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const std::vector<std::string> got = Play(
      "page\n"
      "pen 1 FF0000\n"
      "line 10 10 100 10\n"
      "curve 10 30 20 10 30 50 40 30\n"
      "brush solid 00FF00\n"
      "rect 10 20 50 30\n"
      "pen none\n"
      "brush hatch cross 0000FF\n"
      "polygon 10 60 60 60 35 100\n"
      "polygon 70 60 120 60 95 100\n"
      "text 10 120 \"Hi\"\n"
      "image 10 140 32 32 \"a.png\"\n"
      "image 50 140 64 48 \"a.png\"\n"
      "image 120 140 64 64 \"a.png\" 66\n"
      "clip rect 0 0 100 100 200 200 10 10\n"
      "blt 10 10 20 20 F0\n"
      "clip none\n"
      "blt 0 0 5000 20 55\n"
      "page\n",
      TRUE, {Solid(32, 32, 0x123456)});
  const std::vector<std::string> want = {
      "EnableSurface device",
      "StartDoc \"Doc\" job " + std::to_string(report.jobId),
      "StartPage",
      "StrokePath figures 1 points 2 pen ff0000 geometric solid mix 0d0d clip trivial",
      "StrokePath figures 1 points 4 beziers pen ff0000 geometric solid mix 0d0d clip trivial",
      "StrokeAndFillPath figures 1 points 4 pen ff0000 brush 00ff00 mode 1 clip trivial",
      "RealizeBrush hatch 4 pattern 8x8",
      "FillPath figures 1 points 3 brush hatch 4 mix 0d0d mode 1 clip trivial",
      "FillPath figures 1 points 3 brush hatch 4 mix 0d0d mode 1 clip trivial",  // realised once
      "TextOut glyphs 2 color 000000 clip rect",
      "BitBlt rop cccc src 32x32 to (10,140)-(42,172) brush hatch 4 clip trivial",
      "StretchBlt src 32x32 to (50,140)-(114,188) clip trivial",
      "StretchBltROP rop 6666 src 32x32 to (120,140)-(184,204) brush hatch 4 clip trivial",
      "BitBlt rop f0f0 src none to (10,10)-(30,30) brush hatch 4 clip complex",
      "BitBlt rop 5555 src none to (0,0)-(5000,20) brush hatch 4 clip rect",  // past the page's edge
      "SendPage",
      "StartPage",
      "SendPage",
      "EndDoc 0",
      "DisableSurface",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(report.pages, 2u);
  EXPECT_EQ(report.bands, 0u);
  EXPECT_EQ(report.calls, 11u);
  EXPECT_EQ(report.refused, 0u);
  // The job was in the job table only while the document played.
  EXPECT_NE(report.jobId, 0u);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer, nullptr));
  DWORD need = 0;
  EXPECT_FALSE(GetJobW(printer, report.jobId, 1, nullptr, 0, &need));
  ClosePrinter(printer);
}

// The built-in test page: in vector mode every drawing hook is reached; in
// banding mode the engine draws all of it, and bands of 256 rows hold exactly
// the ink of one band as high as the page.
TEST_F(PageDriverPlay, TheTestPagePlaysWholeInBothModes) {
  const std::string_view png = VxScriptTestPageImage();
  std::vector<VxImage> images(1);
  std::string error;
  ASSERT_TRUE(VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &images[0], &error));
  struct Case {
    BOOL banding;
    LONG bandHeight;
    ULONG bands;
  } cases[] = {{FALSE, 0, 0}, {TRUE, 256, 7}, {TRUE, 1754, 1}};
  ULONG inks[3] = {};
  for (int i = 0; i < 3; ++i) {
    RecorderConfig c;
    c.banding = cases[i].banding;
    c.bandHeight = cases[i].bandHeight;
    c.dpi = 150;
    c.width = 1240;
    c.height = 1754;
    ASSERT_NO_FATAL_FAILURE(Load(c));
    const std::vector<std::string> got = Play(std::string(VxScriptTestPage()), TRUE, images);
    EXPECT_EQ(report.refused, 0u) << "line " << report.firstLine << " error " << report.firstError;
    EXPECT_EQ(report.bands, cases[i].bands);
    std::string hooks;
    for (const std::string& line : got) {
      hooks += line.substr(0, line.find(' ')) + " ";
      if (line.rfind("NextBand", 0) == 0) inks[i] += std::stoul(line.substr(line.rfind(' ') + 1));
    }
    if (!cases[i].banding) {
      for (const char* hook : {"StrokePath", "FillPath", "StrokeAndFillPath", "BitBlt", "StretchBlt", "StretchBltROP",
                               "TextOut", "RealizeBrush"})
        EXPECT_NE(hooks.find(std::string(hook) + " "), std::string::npos) << hook;
    }
    VxEngUnloadDriver(driver);
    driver = nullptr;
  }
  EXPECT_GT(inks[2], 100000u);
  EXPECT_EQ(inks[1], inks[2]);
}

TEST_F(PageDriverPlay, PatternBrushesAreRealisedByTheDriver) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const std::vector<std::string> got =
      Play("page\nbrush pattern \"a.png\"\nblt 0 0 10 10 F0\n", TRUE, {Solid(8, 8, 0x123456)});
  ASSERT_EQ(got.size(), 8u) << testing::PrintToString(got);
  EXPECT_EQ(got[3], "RealizeBrush hatch 6 pattern 8x8");
  EXPECT_EQ(report.refused, 0u);
}

TEST_F(PageDriverPlay, ScalesPointsToTheDevicesResolution) {
  RecorderConfig c;
  c.dpi = 600;
  c.width = 4961;
  c.height = 7016;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  // 1.5 pt is 12.5 dots, rounded up; a hundredth of a point is still a dot.
  const std::vector<std::string> got = Play("page\nblt 1.5 3 72 36 55\nblt 0 0 0.01 0.01 55\n");
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[3], "BitBlt rop 5555 src none to (13,25)-(613,325) brush none clip trivial");
  EXPECT_EQ(got[4], "BitBlt rop 5555 src none to (0,0)-(1,1) brush none clip trivial");
}

TEST_F(PageDriverPlay, BandsRedrawThePageIntoEachBand) {
  RecorderConfig c;
  c.banding = TRUE;
  c.height = 600;
  c.bandHeight = 256;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  // A black bar across the band boundary at 256, and a rectangle only in the
  // last band; the engine draws the paths (not hooked while banding).
  const std::vector<std::string> got = Play(
      "page\n"
      "pen none\n"
      "brush solid 000000\n"
      "rect 0 250 10 10\n"
      "rect 0 550 20 5\n"
      "page\n");
  const std::vector<std::string> want = {
      "EnableSurface banding", "StartDoc \"Doc\" job " + std::to_string(report.jobId),
      "StartPage",            "StartBanding",
      "NextBand 0 ink 60",    "NextBand 256 ink 40",
      "NextBand 512 ink 100", "StartPage",
      "StartBanding",         "NextBand 0 ink 0",
      "NextBand 256 ink 0",   "NextBand 512 ink 0",
      "EndDoc 0",             "DisableSurface",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(report.bands, 6u);
  EXPECT_EQ(report.pages, 2u);
  // Each band draws only what reaches it: the bar twice, the rectangle once.
  EXPECT_EQ(report.calls, 3u);
}

// A banded page sends a band row for every row of the page: a document whose
// pages would pass the output limit is refused before any job or page starts,
// one that meets it exactly plays.
TEST_F(PageDriverPlay, BandedDocumentsPastTheOutputLimitAreRefusedBeforeTheyStart) {
  RecorderConfig c;
  c.banding = TRUE;
  c.height = 600;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  const uint64_t bytes = uint64_t{2} * (800 * 3) * 600;  // two pages of 24-bit rows, 800 pixels wide
  VxEngSetOutputLimit(driver, bytes - 1);
  EXPECT_EQ(Play("page\npage\n", FALSE), (std::vector<std::string>{"EnableSurface banding", "DisableSurface"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(report.output, bytes);
  EXPECT_EQ(report.pages, 0u);

  VxEngSetOutputLimit(driver, bytes);
  EXPECT_EQ(Play("page\npage\n").size(), 14u);
  EXPECT_EQ(report.pages, 2u);
  EXPECT_EQ(report.output, bytes);

  // 0 puts the default back.
  VxEngSetOutputLimit(driver, bytes - 1);
  VxEngSetOutputLimit(driver, 0);
  EXPECT_EQ(Play("page\npage\n").size(), 14u);
}

TEST_F(PageDriverPlay, EngineFallbacksReachAnUnhookedDeviceThroughCopyBits) {
  RecorderConfig c;
  c.hooks = HOOK_COPYBITS;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  const std::vector<std::string> got = Play("page\npen 0 000000\nline 1 1 5 1\npage\n");
  ASSERT_GE(got.size(), 5u);
  // The line's four pixels are fetched into a bitmap, drawn and handed back.
  EXPECT_EQ(got[3], "CopyBits from device at (1,1) to (0,0)-(4,1)");
  EXPECT_EQ(got[4], "CopyBits to device (1,1)-(5,2) clip rect");
  EXPECT_EQ(report.refused, 0u);
}

TEST_F(PageDriverPlay, AFailedDocumentHookEndsTheDocumentAsAborted) {
  struct Case {
    LONG fail;
    const char* last;  // the last hook before EndDoc
  } cases[] = {{INDEX_DrvStartPage, "StartPage"}, {INDEX_DrvSendPage, "SendPage"}};
  for (const Case& k : cases) {
    RecorderConfig c;
    c.failIndex = k.fail;
    ASSERT_NO_FATAL_FAILURE(Load(c));
    const std::vector<std::string> got = Play("page\npage\n", FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3], k.last);
    EXPECT_EQ(got[got.size() - 2], "EndDoc 1");
    EXPECT_EQ(report.pages, 0u);
    VxEngUnloadDriver(driver);
    driver = nullptr;
  }
  // A refused drawing call is counted and the document goes on.
  RecorderConfig c;
  c.failIndex = INDEX_DrvStrokePath;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  Play("page\nline 0 0 1 1\nline 0 0 2 2\n");
  EXPECT_EQ(report.calls, 2u);
  EXPECT_EQ(report.refused, 2u);
  EXPECT_EQ(report.firstLine, 2u);
  EXPECT_EQ(report.firstError, static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(report.pages, 1u);
}

// A path the driver declines (FALSE without an error) is drawn by the engine:
// on the device's surface that means a copy through the driver's DrvCopyBits.
TEST_F(PageDriverPlay, ADeclinedPathIsDrawnByTheEngine) {
  RecorderConfig c;
  c.declineIndex = INDEX_DrvStrokePath;
  ASSERT_NO_FATAL_FAILURE(Load(c));
  const std::vector<std::string> got = Play("page\nline 10 10 100 10\n");
  EXPECT_EQ(report.refused, 0u);
  size_t stroke = got.size(), copy = got.size();
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i].rfind("StrokePath", 0) == 0 && stroke == got.size()) stroke = i;
    if (got[i].rfind("CopyBits to device", 0) == 0 && stroke < i) copy = i;
  }
  ASSERT_LT(stroke, got.size());
  EXPECT_LT(copy, got.size()) << "the engine's stroke reaches the device through DrvCopyBits";
}

TEST_F(PageDriverPlay, RefusesBadArguments) {
  ASSERT_NO_FATAL_FAILURE(Load());
  VxScript script;
  VxScriptError e;
  const std::string text = "page\nimage 0 0 1 1 \"a.png\"\n";
  ASSERT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e));
  VxImage broken;
  broken.width = broken.height = 4;
  broken.stride = 12;  // no pixels behind it
  struct Case {
    const VxScript* script;
    const VxImage* images;
    size_t count;
  } cases[] = {{nullptr, nullptr, 0}, {&script, nullptr, 0}, {&script, nullptr, 1}, {&script, &broken, 1}};
  for (const Case& k : cases) {
    SetLastError(0);
    EXPECT_FALSE(VxEngPrintScript(driver, k.script, k.images, k.count, nullptr, &report));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(std::string(log()).find("StartDoc"), std::string::npos);  // nothing started
}

}  // namespace
}  // namespace voxt::test
