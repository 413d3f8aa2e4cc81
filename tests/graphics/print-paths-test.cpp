// A scripted page of lines, curves and clipped fills printed through
// QD41E100.so and decoded: every path command carries the script's points.
#include <filesystem>
#include <string>
#include <vector>

#include "decode/decode.h"
#include "job-fixture.h"
#include "graphics/draw/path.h"
#include "graphics/output/commands.h"
#include "platform/paths.h"
#include "render/page-render.h"

namespace voxt::test {
namespace {


// One drawing statement and the path command it must give: points in whole
// points that are multiples of 3, so that at 600 dpi each is an exact number
// of sixteenths of a pixel (400 / 3 a point).
struct Drawn {
  std::string state;  // statements before it (pen, brush, clip, fill)
  std::string statement;
  std::vector<int> points;  // x y pairs in points, as the command holds them
  uint8_t opcode, flags;
};

FIX Fix(int pt) { return pt * 400 / 3; }

class PrintPaths : public PrintedJobTest {
 protected:
  // Loads and enables the driver with P1's settings and prints the script `text`.
  void Print(const std::string& text, VxPrintReport* report) {
    driver = VxEngLoadDriver(u"P1");
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
    VxScript script;
    VxScriptError e;
    ASSERT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e)) << e.line << ": " << e.message;
    ASSERT_TRUE(VxEngPrintScript(driver, &script, nullptr, 0, nullptr, report)) << GetLastError();
  }
  // The bytes of the printed job's spool file.
  void ReadJob(const VxPrintReport& report, std::string* bytes) {
    *bytes = JobFileBytes(report.jobId);
  }
};

TEST_F(PrintPaths, EveryCommandReadsBackTheScriptsPoints) {
  const Drawn drawn[] = {
      {"pen 0 000000", "line 36 36 144 36 144 108", {36, 36, 144, 36, 144, 108}, kOpLinePath, kPathStroke},
      {"pen 0 FF0000 dash", "line 36 144 288 144", {36, 144, 288, 144}, kOpLinePath, kPathStroke},
      {"pen 3 0000FF",
       "curve 36 216 72 180 144 252 180 216 216 180 288 252 324 216",
       {36, 216, 72, 180, 144, 252, 180, 216, 216, 180, 288, 252, 324, 216},
       kOpCurvePath,
       kPathStroke},
      {"brush solid 00FF00\npen none\nclip rect 36 288 144 72",
       "rect 0 270 216 108",
       {0, 270, 216, 270, 216, 378, 0, 378},
       kOpLinePath,
       kPathFillAlternate | kPathClosed},
      {"clip polygon 216 288 360 288 288 396\nfill winding",
       "polygon 216 288 360 288 360 396 216 396",
       {216, 288, 360, 288, 360, 396, 216, 396},
       kOpLinePath,
       kPathFillWinding | kPathClosed},
      {"clip none\nfill alternate\npen 1.5 000000\nbrush solid FFFF00",
       "polygon 36 432 180 432 108 540",
       {36, 432, 180, 432, 108, 540},
       kOpLinePath,
       kPathStrokeFillAlternate | kPathClosed},
  };
  std::string text = "document \"paths\"\npage\n";
  for (const Drawn& d : drawn) text += d.state + "\n" + d.statement + "\n";

  VxPrintReport report{};
  ASSERT_NO_FATAL_FAILURE(Print(text, &report));
  EXPECT_EQ(report.calls, std::size(drawn));
  EXPECT_EQ(report.refused, 0u) << report.firstError << " at line " << report.firstLine;

  std::string bytes;
  ASSERT_NO_FATAL_FAILURE(ReadJob(report, &bytes));
  const decode::Stream stream = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  ASSERT_FALSE(stream.damage.found) << stream.damage.what;
  ASSERT_EQ(stream.pages.size(), 1u);
  const decode::Page& page = stream.pages[0];

  size_t next = 0;
  bool clipRect = false, clipPath = false;
  for (const decode::Command& c : page.commands) {
    const uint8_t* p = page.bytes.data() + c.pageOffset;
    if (c.opcode == kOpRect && p[2] == kRectClip) {
      // The clip rectangle 36 288 144 72, in whole pixels.
      EXPECT_EQ(LeS32(p + 8), 300);
      EXPECT_EQ(LeS32(p + 12), 2400);
      EXPECT_EQ(LeS32(p + 16), 1500);
      EXPECT_EQ(LeS32(p + 20), 3000);
      clipRect = true;
      continue;
    }
    if (c.opcode != kOpLinePath && c.opcode != kOpCurvePath) continue;
    if ((p[2] & 7) == kPathClip) {
      // The polygon's region: figures inside its bounds.
      EXPECT_EQ(LeS32(p + 8), 1800);
      EXPECT_EQ(LeS32(p + 12), 2400);
      EXPECT_EQ(LeS32(p + 16), 3000);
      EXPECT_EQ(LeS32(p + 20), 3300);
      clipPath = true;
      continue;
    }
    ASSERT_LT(next, std::size(drawn)) << "more path commands than drawings";
    const Drawn& d = drawn[next++];
    SCOPED_TRACE(d.statement);
    EXPECT_EQ(c.opcode, d.opcode);
    EXPECT_EQ(p[2], d.flags);
    // One figure: its start point and the rest, Beziers as their three points.
    std::vector<int32_t> got;
    const uint32_t count = LeU32(p + 28);
    got.push_back(LeS32(p + 32));
    got.push_back(LeS32(p + 36));
    uint32_t at = 40;
    for (uint32_t i = 0; i < count; ++i) {
      const int n = LeU32(p + at) == 1 ? 3 : 1;
      for (int k = 0; k < 2 * n; ++k) got.push_back(LeS32(p + at + 4 + 4 * k));
      at += 4 + 8 * n;
    }
    EXPECT_EQ(at, c.length) << "one figure fills the command";
    std::vector<int32_t> want;
    for (int v : d.points) want.push_back(Fix(v));
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(next, std::size(drawn));
  EXPECT_TRUE(clipRect);
  EXPECT_TRUE(clipPath);
}

// The same kind of page drawn into a picture: the driver's colours and
// coordinates land where the script put them.
TEST_F(PrintPaths, PictureOfThePrintedPageShowsTheScript) {
  const std::string text =
      "page\npen none\nbrush solid FF0000\nrect 72 72 144 72\n"
      "clip rect 72 216 72 72\nbrush solid 0000FF\nrect 36 216 216 72\nclip none\n"
      "pen 6 00A000\nline 36 360 288 360\n";
  VxPrintReport report{};
  ASSERT_NO_FATAL_FAILURE(Print(text, &report));
  EXPECT_EQ(report.refused, 0u);
  std::string bytes;
  ASSERT_NO_FATAL_FAILURE(ReadJob(report, &bytes));
  const decode::Stream stream = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  ASSERT_EQ(stream.pages.size(), 1u);
  {
    render::Picture picture;
    render::PageInfo info;
    ASSERT_TRUE(render::RenderPage(stream.pages[0], {}, &picture, &info));
    EXPECT_EQ(info.skipped, 0u);
    // A point of the script at 600 dpi, in the picture.
    auto at = [&](double xPt, double yPt) {
      return picture.Pixel(static_cast<uint32_t>(xPt * 600 / 72 * info.scale),
                           static_cast<uint32_t>(yPt * 600 / 72 * info.scale));
    };
    EXPECT_EQ(at(144, 108), 0xFF0000u);  // inside the red rectangle
    EXPECT_EQ(at(60, 108), 0xFFFFFFu);
    EXPECT_EQ(at(108, 252), 0x0000FFu);  // the blue fill inside its clip
    EXPECT_EQ(at(200, 252), 0xFFFFFFu);  // and outside it
    EXPECT_EQ(at(144, 360), 0x00A000u);  // on the line
  }
  render::ReleaseFontCaches();
}

}  // namespace
}  // namespace voxt::test
