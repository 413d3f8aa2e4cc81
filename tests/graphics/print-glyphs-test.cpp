// Scripts printed through QD41E100.so and decoded: text as downloaded glyphs
// (each page downloads its own glyphs, and the runs read back and draw), and
// raw pass-through bytes found in the job and listed with their bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "decode/decode.h"
#include "job-fixture.h"
#include "platform/engine-script.h"
#include "platform/paths.h"
#include "render/page-render.h"

namespace voxt::test {
namespace {

class PrintScripts : public PrintedJobTest {
 protected:
  void SetUp() override {
    PrintedJobTest::SetUp();
    driver = VxEngLoadDriver(u"P1");
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
    device = reinterpret_cast<PhysicalDevice*>(VxEngDriverInfo(driver)->device);
  }
  // Prints a fixture script; the job file's bytes.
  std::string Print(const char* name, VxScript* script) {
    const std::string text = ReadAll(std::string(VOXT_FIXTURES) + "/scripts/" + name);
    VxScriptError e;
    EXPECT_TRUE(VxScriptRead(text.data(), text.size(), script, &e)) << e.line << ": " << e.message;
    VxPrintReport report{};
    EXPECT_TRUE(VxEngPrintScript(driver, script, nullptr, 0, nullptr, &report)) << GetLastError();
    EXPECT_EQ(report.refused, 0u) << "line " << report.firstLine << " error " << report.firstError;
    return JobFileBytes(report.jobId);
  }
  PhysicalDevice* device = nullptr;
};

size_t Count(const decode::Page& page, uint8_t opcode) {
  size_t n = 0;
  for (const decode::Command& c : page.commands) n += c.opcode == opcode;
  return n;
}

TEST_F(PrintScripts, GlyphTextIsDownloadedOncePerPageReadsBackAndDraws) {
  // The device's text-as-bitmaps setting, as the printer's settings would give it.
  device->textAsBitmap = 1;
  VxScript script;
  const std::string bytes = Print("glyphs.txt", &script);
  const decode::Stream s = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.pages.size(), 2u);
  const decode::Page& first = s.pages[0];
  const decode::Page& second = s.pages[1];
  EXPECT_EQ(decode::TextRuns(first),
            (std::vector<std::u16string>{u"Hello, glyphs", u"Hello again", u"Turned", u"日本語の文字"}));
  EXPECT_EQ(decode::TextRuns(second), std::vector<std::u16string>{u"Hello, glyphs"});
  EXPECT_EQ(Count(first, 85), 3u);  // the level runs
  EXPECT_EQ(Count(first, 83), 6u);  // the turned one
  EXPECT_EQ(Count(first, 87), 0u);
  // "Hello, glyphs" has 11 distinct glyphs (the space too); "Hello again"
  // adds a, i, n; the Japanese run 6.
  EXPECT_EQ(Count(first, 84), 11u + 3u + 6u);
  // Every glyph again on the next page.
  EXPECT_EQ(Count(second, 84), 11u);
  for (const decode::Page* p : {&first, &second})
    for (const decode::Command& c : p->commands)
      EXPECT_EQ(c.text.find("without a bitmap"), std::string::npos) << c.text;
  // The bitmaps draw.
  bool drawn = false;
  for (const std::string& line : decode::Listing(s, true)) drawn = drawn || line.find("##") != std::string::npos;
  EXPECT_TRUE(drawn);

  // The pages' pictures draw the glyphs from the bitmaps the job sent: every
  // run's background and every placed glyph's bitmap holds ink, and no
  // command is left undrawn.
  for (const decode::Page& page : s.pages) {
    SCOPED_TRACE(page.number);
    render::Picture picture;
    render::PageInfo info;
    ASSERT_TRUE(render::RenderPage(page, {}, &picture, &info));
    EXPECT_EQ(info.skipped, 0u) << (info.notes.empty() ? "" : info.notes[0]);
    size_t boxes = 0;
    for (const decode::Command& c : page.commands) {
      if (c.opcode != 83 && c.opcode != 85) continue;
      const uint8_t* p = page.bytes.data() + c.pageOffset;
      const auto at = [&](size_t k) { return static_cast<uint32_t>(LeS32(p + 8 + 4 * k) * info.scale); };
      int ink = 0;
      for (uint32_t y = at(1); y <= at(3); ++y)
        for (uint32_t x = at(0); x <= at(2); ++x) ink += picture.Pixel(x, y) != 0xFFFFFF;
      EXPECT_GT(ink, 0) << c.text;
      ++boxes;
    }
    EXPECT_GT(boxes, 0u);
  }
  render::ReleaseFontCaches();
}

TEST_F(PrintScripts, PassThroughBytesAreFoundAndListed) {
  // The device's pass-through mode, as the printer's settings would give it.
  device->passThrough = 1;
  VxScript script;
  const std::string bytes = Print("pass-through.txt", &script);
  const std::vector<std::string> texts = {"%!raw text for the printer's own language", "second page: 日本"};
  std::vector<bool> found;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::vector<decode::RawSegment> raw = decode::LocateRaw(data, bytes.size(), texts, &found);
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(found, (std::vector<bool>{true, true}));
  const decode::Stream s = decode::Decode(data, bytes.size(), raw);
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  std::vector<std::string> listed;
  uint32_t pageOfFirst = 99;
  for (const decode::Record& r : s.records)
    if (r.kind == -1) {
      listed.push_back(r.text);
      if (pageOfFirst == 99) pageOfFirst = r.page;
    }
  EXPECT_EQ(listed, (std::vector<std::string>{"\"%!raw text for the printer's own language\"",
                                              "\"second page: \\xE6\\x97\\xA5\\xE6\\x9C\\xAC\""}));
  // The first page carried only the raw bytes: no page records before them.
  EXPECT_EQ(pageOfFirst, 0u);
  ASSERT_EQ(s.pages.size(), 1u);
  EXPECT_EQ(Count(s.pages[0], 18), 1u);  // the second page's line
}

}  // namespace
}  // namespace voxt::test
