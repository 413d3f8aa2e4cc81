// Chapters and covers: the add check with each refusal, delete and clear, the
// table's ini keys, its size against "ChapterMax", the default trays and the
// cover media types.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/context/context-fixture.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/settings/ini.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class ChaptersTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
    CreateDirectoryW(u"C:\\_voxt", nullptr);  // the settings ini's folder
    ini = IniGetSettingsPath(ctx);
    section = SysGetPrinterName(ctx);
    ASSERT_NE(ini, nullptr);
    ASSERT_NE(section, nullptr);
    Limits(10, 8);
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    ContextTest::TearDown();
  }
  void Limits(uint32_t max, uint32_t trays) {
    ItemSetValue(ctx, kItemWdmChapterMax, max);
    ItemSetValue(ctx, kItemWdmChapterTrayMax, trays);
  }
  // One page (kind 0 unless a range is given: then kind 3) from a tray.
  uint32_t Add(int32_t page, int32_t tray, const char16_t* range = nullptr, uint32_t print = 1) {
    ItemSetValue(ctx, kItemWdmChapterKind, range ? kChapterKindRange : kChapterKindOwnTray);
    ItemSetValue(ctx, kItemWdmChapterTray, static_cast<uint32_t>(tray));
    ItemSetValue(ctx, kItemWdmChapterPrint, print);
    const int32_t pages[2] = {page, 0};
    const WCHAR* ranges[1] = {range ? range : u""};
    uint32_t reason = 99;
    const int r = ChapterAddPages(ctx, pages, ranges, &reason);
    EXPECT_EQ(r, reason == kChapterAdded ? 0 : 1);
    return reason;
  }
  // "page/tray/kind/print" of each used entry.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int32_t n = 0; const ChapterEntry* e = ChapterGetEntry(ctx, n); ++n)
      out.push_back(std::to_string(e->page) + "/" + std::to_string(e->tray) + "/" + std::to_string(e->kind) + "/" +
                    std::to_string(e->print));
    return out;
  }
  using V = std::vector<std::string>;

  DriverContext* ctx = nullptr;
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
};

TEST_F(ChaptersTest, AddKeepsPageOrderAndReplacesTheSamePage) {
  EXPECT_EQ(Add(3, 2), kChapterAdded);
  EXPECT_EQ(Add(7, 2), kChapterAdded);
  EXPECT_EQ(Add(5, 3), kChapterAdded);
  EXPECT_EQ(Entries(), (V{"3/2/0/1", "5/3/0/1", "7/2/0/1"}));
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterNum), 3u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterTrayNum), 2u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray1), 2u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray2), 3u);
  EXPECT_EQ(Add(7, 5, nullptr, 2), kChapterAdded);  // the current kind, tray and print
  EXPECT_EQ(Entries(), (V{"3/2/0/1", "5/3/0/1", "7/5/0/2"}));
  // A chapter without a tray of its own keeps none.
  ItemSetValue(ctx, kItemWdmChapterKind, 1);
  const int32_t pages[2] = {9, 0};
  EXPECT_EQ(ChapterAddPages(ctx, pages, nullptr), 0);
  EXPECT_EQ(Entries().back(), "9/0/1/0");
}

TEST_F(ChaptersTest, EachRefusalLeavesTableAndTrayItemsAsTheyWere) {
  struct Case {
    const char* what;
    uint32_t max, trayMax;
    std::vector<int32_t> setupPages, setupTrays;
    const char16_t* setupRange;  // the first setup entry's range (kind 3), or none
    int32_t page, tray;
    const char16_t* range;
    uint32_t print, reason;
  } cases[] = {
      {"full", 2, 8, {1, 2}, {2, 2}, nullptr, 3, 2, nullptr, 1, kChapterTableFull},
      {"range over a range", 10, 8, {5}, {2}, u"5-9", 4, 2, u"4-6", 1, kChapterRangesOverlap},
      {"range over a page", 10, 8, {5}, {2}, nullptr, 4, 2, u"4-6", 1, kChapterRangesOverlap},
      {"page inside a range", 10, 8, {2}, {2}, u"2-9", 6, 2, nullptr, 1, kChapterRangesOverlap},
      {"second tray over one", 10, 1, {3}, {2}, nullptr, 5, 3, nullptr, 1, kChapterTooManyTrays},
      {"print 2 on a print-1 tray", 10, 8, {3}, {2}, nullptr, 5, 2, nullptr, 2, kChapterPrintOnPrintOneTray},
      {"page past 16 bits", 10, 8, {3}, {2}, nullptr, 40000, 2, nullptr, 1, kChapterBadPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChapterClearAll(ctx);
    Limits(c.max, c.trayMax);
    for (size_t k = 0; k < c.setupPages.size(); ++k)
      ASSERT_EQ(Add(c.setupPages[k], c.setupTrays[k], k == 0 ? c.setupRange : nullptr), kChapterAdded);
    const V before = Entries();
    const uint64_t trays = ItemGetValue(ctx, kItemWdmChapterTrayNum), use2 = ItemGetValue(ctx, kItemWdmChapterUseTray2);
    EXPECT_EQ(Add(c.page, c.tray, c.range, c.print), c.reason);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterTrayNum), trays);
    EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray2), use2);
  }
  // A range on page 1 while a front cover (not of type 1) is on.
  ChapterClearAll(ctx);
  ItemSetValue(ctx, kItemQdmFuncSelectCover, 1);
  ItemSetValue(ctx, kItemQdmCoverType, 0);
  EXPECT_EQ(Add(1, 2, u"1-3"), kChapterRangeOnCoverPage);
  ItemSetValue(ctx, kItemQdmCoverType, 1);
  EXPECT_EQ(Add(1, 2, u"1-3"), kChapterAdded);
}

TEST_F(ChaptersTest, TraysCountByTheirBitsAndANinthIsRefused) {
  Limits(20, 1);
  EXPECT_EQ(Add(2, 7), kChapterAdded);
  EXPECT_EQ(Add(4, 256), kChapterAdded);  // another tray value, the same tray bit
  EXPECT_EQ(Add(6, 3), kChapterTooManyTrays);
  Limits(20, 20);
  ChapterClearAll(ctx);
  const int32_t trays[9] = {2, 3, 5, 6, 4, 8, 262, 263, 264};  // nine tray bits
  for (int k = 0; k < 8; ++k) ASSERT_EQ(Add(k + 1, trays[k]), kChapterAdded) << k;
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray8), 263u);
  EXPECT_EQ(Add(9, trays[8]), kChapterTooManyTrays);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray1), 2u);
}

TEST_F(ChaptersTest, DeleteAndClearKeepTheOldCount) {
  for (int32_t page : {3, 5, 7}) ASSERT_EQ(Add(page, 2), kChapterAdded);
  EXPECT_EQ(ChapterDeleteEntry(ctx, 3), 1);
  EXPECT_EQ(ChapterDeleteEntry(ctx, -1), 1);
  EXPECT_EQ(ChapterDeleteEntry(ctx, 1), 0);
  EXPECT_EQ(Entries(), (V{"3/2/0/1", "7/2/0/1"}));
  EXPECT_EQ(ctx->work->chapterCount, 3u);
  EXPECT_EQ(ChapterClearAll(ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterNum), 0u);
  EXPECT_EQ(ctx->work->chapterCount, 2u);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ChaptersTest, IniKeysRoundTripAndAnEmptyEntryEndsTheCount) {
  ASSERT_EQ(Add(3, 2), kChapterAdded);
  ASSERT_EQ(Add(5, 3, u"5-8"), kChapterAdded);
  ChapterWriteAll(ctx, nullptr);
  WCHAR text[20] = {};
  IniReadString(section, u"wdmChapterPageRange2", u"?", text, 20, ini);
  EXPECT_EQ(std::u16string(text), u"5-8");
  ChapterClearAll(ctx);
  ItemSetValue(ctx, kItemWdmChapterNum, 2);
  EXPECT_EQ(ChapterReadAll(ctx, nullptr), 2);
  EXPECT_EQ(Entries(), (V{"3/2/0/1", "5/3/3/1"}));
  EXPECT_EQ(ChapterRangeEnd(ChapterGetEntry(ctx, 1)->range, 5), 8);

  // A count past the entries written: the first empty entry ends it; an
  // over-long range text is cut inside its field.
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterPageRange1", u"12345678901234567890", ini));
  ItemSetValue(ctx, kItemWdmChapterNum, 4);
  ChapterReadAll(ctx, nullptr);
  EXPECT_EQ(std::u16string(ChapterGetEntry(ctx, 0)->range), u"123456789012345");
  ChapterWriteAll(ctx, nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterNum), 2u);
}

// A settings file whose maximum and count claim far more chapters than it
// lists: only the entries it holds are read (up to the first empty one), and
// the count says so.
TEST_F(ChaptersTest, AFileClaimingThousandsOfChaptersYieldsThoseItHolds) {
  const WCHAR* file = u"C:\\_voxt\\many.qst";
  for (const auto& [key, value] : {std::pair{u"wdmChapterPage1", u"2"}, {u"wdmChapterTray1", u"3"},
                                   {u"wdmChapterPage2", u"4"}, {u"wdmChapterPage3", u"6"},
                                   {u"wdmChapterPage5", u"9"}})  // past the empty fourth entry
    ASSERT_TRUE(IniWriteString(section, key, value, file));
  Limits(65535, 8);
  ItemSetValue(ctx, kItemWdmChapterNum, 100000);
  EXPECT_EQ(ChapterReadAll(ctx, file), 3);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterNum), 3u);
  EXPECT_EQ(Entries(), (V{"2/3/0/0", "4/0/0/0", "6/0/0/0"}));
}

TEST_F(ChaptersTest, TableIsSizedAfterTheMaximumTheIniGives) {
  ASSERT_TRUE(IniWriteString(section, u"ChapterMax", u"12", ini));
  ASSERT_TRUE(IniWriteString(section, u"ChapterTrayMax", u"2", ini));
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterNum", u"2", ini));
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterPage1", u"4", ini));
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterTray1", u"2", ini));
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterPage2", u"9", ini));
  ASSERT_TRUE(IniWriteString(section, u"wdmChapterTray2", u"3", ini));
  Limits(1, 0);
  ASSERT_NE(ChapterGetMax(ctx), 0);  // a small table exists first
  EXPECT_EQ(ChapterLoadWorkItems(ctx), 1);
  EXPECT_EQ(ChapterGetMax(ctx), 12);
  EXPECT_GE(ctx->work->chapterEntries, 13u);
  EXPECT_EQ(Entries(), (V{"4/2/0/0", "9/3/0/0"}));
  for (int32_t page = 10; page < 20; ++page) ASSERT_EQ(Add(page, 2), kChapterAdded) << page;
  EXPECT_EQ(Add(20, 2), kChapterTableFull);
  // Loaded once: later calls read nothing.
  ASSERT_TRUE(IniWriteString(section, u"ChapterMax", u"1", ini));
  EXPECT_EQ(ChapterLoadWorkItems(ctx), 1);
  EXPECT_EQ(ChapterGetMax(ctx), 12);
}

TEST_F(ChaptersTest, TablesDifferInTheirUsedEntriesOnly) {
  ASSERT_EQ(Add(3, 2), kChapterAdded);
  ChapterEntry a[11] = {}, b[11] = {};
  a[0] = b[0] = *ChapterGetEntry(ctx, 0);
  b[0].range[0] = u'x';  // range texts are not compared
  b[1].page = 9;         // past the count
  EXPECT_EQ(ChapterTablesDiffer(ctx, a, b), 0);
  b[0].print = 2;
  EXPECT_EQ(ChapterTablesDiffer(ctx, a, b), 1);
  EXPECT_EQ(ChapterTablesDiffer(ctx, a, nullptr), 1);
}

TEST_F(ChaptersTest, DefaultTraysAndCoverMediaTypes) {
  struct Flag {
    uint32_t flags, type;
    int expect;
  } flags[] = {{0x40, 2, 1}, {0x40, 3, 0}, {0x80, 0, 1}, {0x20, 1, 1}, {0x20, 4, 0}, {0x10, 0, 0}};
  for (const Flag& f : flags) EXPECT_EQ(ChapterTestDefTrayFlag(f.flags, f.type), f.expect) << f.flags << " " << f.type;
  uint8_t mask = 1;
  ModuleSlot set[3] = {0x60, 7, reinterpret_cast<uintptr_t>(&mask)};  // 0x20 decides
  CtxBroadcastEvent(ctx, kModEventTrayFlag, set);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmChapterDefTray1), 7u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmChapterDefTray2), 0u);
  EXPECT_EQ(mask, 5);
  CtxBroadcastEvent(ctx, kModEventTrayReset, nullptr);  // device tray code 3 is bin 1
  for (uint32_t item : {kItemQdmChapterDefTray1, kItemQdmChapterDefTray2, kItemQdmChapterDefTray3})
    EXPECT_EQ(ItemGetValue(ctx, item), 1u);

  ItemSetValue(ctx, kItemQdmReverseCoverInputTray, 9);
  ItemSetValue(ctx, kItemQdmMPInputMediaType, 5);
  EXPECT_EQ(CtxDispatchCommand(ctx, 305), 5);  // answered by row 4
  for (uint32_t item : {kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmChapterMediaType,
                        kItemQdmReverseCoverMediaType})
    EXPECT_EQ(ItemGetValue(ctx, item), 5u) << item;
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmReverseCoverInputTray), 9u);
}

TEST_F(ChaptersTest, QueryOperationsAddDeleteAndClear) {
  ItemSetValue(ctx, kItemWdmChapterKind, kChapterKindRange);
  ItemSetValue(ctx, kItemWdmChapterTray, 2);
  ModuleSlot add[4] = {3, 0, 7, 9};
  EXPECT_EQ(ModRunApiOp(ctx, 2, add), 1);
  EXPECT_EQ(add[3], 0u);
  EXPECT_EQ(std::u16string(ChapterGetEntry(ctx, 0)->range), u"3-7");
  ModuleSlot overlap[4] = {5, 0, 0, 9};
  EXPECT_EQ(ModRunApiOp(ctx, 2, overlap), 1);
  EXPECT_EQ(overlap[3], 1u);
  ModuleSlot del[2] = {4, 9};
  EXPECT_EQ(ModRunApiOp(ctx, 3, del), 1);
  EXPECT_EQ(del[1], 1u);
  del[0] = 0;
  EXPECT_EQ(ModRunApiOp(ctx, 3, del), 1);
  EXPECT_EQ(del[1], 0u);
  EXPECT_TRUE(Entries().empty());
}

// One add of several ranges: after the first went in before an old range, the
// next is still checked against that old range, not against an entry further
// on, and the overlap is refused.
TEST_F(ChaptersTest, LaterPagesOfOneAddMeetTheOldRangeTheyOverlap) {
  ASSERT_EQ(Add(20, 2, u"20-25"), kChapterAdded);
  const V before = Entries();
  ItemSetValue(ctx, kItemWdmChapterKind, kChapterKindRange);
  const int32_t pages[3] = {5, 21, 0};
  const WCHAR* ranges[2] = {u"5-6", u"21-22"};
  uint32_t reason = 0;
  EXPECT_EQ(ChapterAddPages(ctx, pages, ranges, &reason), 1);
  EXPECT_EQ(reason, kChapterRangesOverlap);
  EXPECT_EQ(Entries(), before);
  const int32_t apart[3] = {5, 30, 0};
  const WCHAR* apartRanges[2] = {u"5-6", u"30-31"};
  EXPECT_EQ(ChapterAddPages(ctx, apart, apartRanges, &reason), 0);
  EXPECT_EQ(Entries(), (V{"5/2/3/1", "20/2/3/1", "30/2/3/1"}));
}

// A tray refusal part way through the check: the use-tray items keep naming
// the trays of the table that stays, not those of the merged one.
TEST_F(ChaptersTest, TrayRefusalKeepsTheUseTraysOfTheKeptTable) {
  Limits(10, 1);
  ASSERT_EQ(Add(3, 2), kChapterAdded);
  EXPECT_EQ(Add(2, 3), kChapterTooManyTrays);  // tray 3 first, then tray 2 is one too many
  EXPECT_EQ(Entries(), (V{"3/2/0/1"}));
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterUseTray1), 2u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterTrayNum), 1u);
}

}  // namespace
}  // namespace voxt::test
