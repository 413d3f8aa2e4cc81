// Covers, the media type of the special pages and chapters: the C program
// drives them through the exports on a model that offers the covers and
// chapters with trays 2 and 3; the linked library shows what the exports
// cannot (the five media settings, the chapter items a read saves to the
// settings ini).
#include <string>

#include "core/model/item.h"
#include "handle-fixture.h"
#include "query/api/status-engine.h"
#include "tables/item-ids.h"
#include "query/include/voxtdrv.h"

namespace voxt::test {
namespace {

// A list node of `symbol` with these options, the first the default.
std::string List(const std::string& symbol, std::initializer_list<const char*> options) {
  std::string m = "*OpenUI *" + symbol + ": PickOne\n*Default" + symbol + ": " + *options.begin() + "\n";
  for (const char* o : options) m += "*" + symbol + " " + o + ": \"\"\n";
  return m + "*CloseUI: *" + symbol + "\n\n";
}

std::string CoverModel() {
  std::string m = voxt::sample::ReadSampleModel() + "\n";
  m += List("QPD_IDC_CVRMARK_CHOICE_BACKCOVER", {"BF_FUNC_SELECT_BACK_OFF", "BF_FUNC_SELECT_BACK_ON"});
  m += List("QPD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER", {"IDS_SOURCE_TRAY1", "IDS_SOURCE_3"});
  m += List("QPD_IDC_CVRMARK_CHOICE_REVERSECOVER", {"BF_FUNC_SELECT_REVERSE_COVER_OFF", "BF_FUNC_SELECT_REVERSE_COVER_ON"});
  m += List("QPD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER", {"IDS_SOURCE_TRAY1", "IDS_SOURCE_3"});
  m += List("QPD_IDC_COVER_CHOICE_MEDIATYPE", {"DMMEDIA_STANDARD", "DMMEDIA_257"});
  m += List("QPD_IDC_CVRMARK_CHOICE_CHAPTER", {"BF_FUNC_SELECT_CHAPTER_OFF", "BF_FUNC_SELECT_CHAPTER_ON"});
  m += List("QPD_IDC_CHAPTER_STATIC_TRAY2_COVER", {"IDS_SOURCE_TRAY1", "IDS_SOURCE_3"});
  m += List("QPD_IDC_CHAPTER_CHOICE_PRINT", {"IDS_CHAPTER_PRINT_OFF", "IDS_CHAPTER_PRINT_ON", "IDS_CHAPTER_PRINT_DUPLEX"});
  return m;
}

class Chapters : public QueryHandleTest {
 protected:
  void PrepareModel() override {
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", CoverModel());
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    WriteIni(u"P1", u"ChapterMax", u"10");
    WriteIni(u"P1", u"ChapterTrayMax", u"4");
  }
  int32_t SetChapter(uint32_t on, uint32_t operation, uint32_t page, uint32_t kind) {
    VOXTDRV_CHAPTER_VALUE v{};
    v.version = 2;
    v.on = on;
    v.operation = operation;
    v.page = page;
    v.kind = kind;
    return ApiSetStatus(ctx, 67, &v, nullptr, 0);
  }
};

// The C program: covers, the special-page media and chapters through the
// exports.
TEST_F(Chapters, ACProgramSetsAndReadsCoversAndChapters) {
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("covers", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("covers ok\n"), std::string::npos) << out;
}

// The media type goes to all five special-page settings, checked only for the
// cover's.
TEST_F(Chapters, SpecialPageMediaWritesAllFive) {
  VOXTDRV_ITEM_VALUE v{};
  v.version = 1;
  v.value = 257;
  ASSERT_EQ(ApiSetStatus(ctx, 66, &v, nullptr, 0), 0);
  for (uint32_t item : {kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType,
                        kItemQdmChapterMediaType, kItemQdmReverseCoverMediaType})
    EXPECT_EQ(ItemGetValue(ctx, item), 257u) << item;
}

// A read saves the chapter work items: a count removed from the settings ini
// is written back, and a read of only the switch and count saves too.
TEST_F(Chapters, ReadSavesTheChapterItems) {
  ASSERT_EQ(SetChapter(1, 1, 4, 1), 0);
  ASSERT_EQ(CtxIni(u"wdmChapterNum"), "1");
  ASSERT_EQ(CtxIni(u"wdmChapterPage1"), "4");
  WriteIni(u"P1", u"wdmChapterNum", u"");
  VOXTDRV_CHAPTER_VALUE v{};
  // The ini's own count (now empty) is what a read reloads.
  ASSERT_EQ(ApiGetStatus(ctx, 67, &v, 0), VOXTDRV_CHAPTER_SIZE_V2);
  EXPECT_EQ(v.on, 1u);
  EXPECT_EQ(v.count, 1u);
  EXPECT_EQ(CtxIni(u"wdmChapterNum"), "1");
}

// A refused chapter set puts the chapter table back with the settings.
TEST_F(Chapters, RefusedAddLeavesTheChapters) {
  ASSERT_EQ(SetChapter(1, 1, 4, 1), 0);
  EXPECT_EQ(SetChapter(1, 1, 0, 1), -1);
  EXPECT_EQ(SetChapter(1, 1, 6, 2), -1);  // kind 2 is not for the query interface
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterNum), 1u);
  EXPECT_EQ(CtxIni(u"wdmChapterNum"), "1");
}

}  // namespace
}  // namespace voxt::test
