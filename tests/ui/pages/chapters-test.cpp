// The chapter dialog's page list (parsed, sorted, refused), Add merged into
// the table with its refusals leaving table and tray items as they were, the
// tray items rebuilt at OK, and Cancel putting back what the dialog opened with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/settings/modules-chapters.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "pages-fixture.h"
#include "tables/item-ids.h"
#include "tables/name-tables.h"
#include "ui/pages/chapters.h"

namespace voxt::test {
namespace {

struct ParseCase {
  const char16_t* text;
  uint8_t kind;
  int32_t max;
  uint32_t message;
  std::vector<int32_t> pages = {};
  std::vector<std::u16string> labels = {};
};

TEST(ChapterPageListTest, ParsesSortsAndRefusesAsTheDialogDoes) {
  const ParseCase cases[] = {
      {u"3-1", 0, 10, 0, {1, 2, 3}},
      {u"3-1", 3, 10, 0, {1}, {u"1-3"}},
      {u"9,4-4", 3, 10, 0, {4, 9}, {u"4", u"9"}},
      {u"5,", 0, 10, 0, {5}},
      {u"7,3,5,3,2-4", 0, 10, 0, {2, 3, 4, 5, 7}},
      {u"1-10", 0, 10, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {u"30000", 0, 10, 0, {30000}},
      {u"", 0, 10, 0},
      {u",5", 0, 10, kMsgChapterBadPage},
      {u"1,,2", 0, 10, kMsgChapterBadPage},
      {u",", 0, 10, kMsgChapterBadPage},
      {u"1-", 0, 10, kMsgChapterBadPage},
      {u"1-,2", 0, 10, kMsgChapterBadPage},
      {u"1--2", 0, 10, kMsgChapterBadPage},
      {u"1-2-3", 0, 10, kMsgChapterBadPage},
      {u"-5", 0, 10, kMsgChapterBadPage},
      {u"0", 0, 10, kMsgChapterBadPage},
      {u"30001", 0, 10, kMsgChapterBadPage},
      {u"0-3", 3, 10, kMsgChapterBadPage},
      {u"2-30001", 0, 10, kMsgChapterBadPage},
      {u"123456789012345678901234567890", 0, 10, kMsgChapterBadPage},
      {u"1 2", 0, 10, kMsgChapterBadCharacter},
      {u"1;2", 0, 10, kMsgChapterBadCharacter},
      {u"1-20", 0, 10, kMsgChapterTooMany},
      {u"1-2,4-5,7-8", 3, 2, kMsgChapterTooMany},
      {u"1-2", 0, 0, kMsgChapterTooMany},
  };
  ChapterPageList list{};
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(ChapterParsePageList(c.text, c.kind, c.max, &list), c.message);
    ASSERT_EQ(list.count, static_cast<int32_t>(c.pages.size()));
    for (int32_t i = 0; i < list.count; ++i) EXPECT_EQ(list.pages[i], c.pages[i]);
    EXPECT_EQ(list.pages[list.count], 0);
    for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(std::u16string(list.labels[i]), c.labels[i]);
  }
}

// The value list holds 512 values: ranges beyond it are refused, single numbers
// after it are dropped, and text past 512 characters is not read.
TEST(ChapterPageListTest, StaysInsideItsBounds) {
  auto list = std::make_unique<ChapterPageList>();
  EXPECT_EQ(ChapterParsePageList(u"1-600", 0, 1000, list.get()), kMsgChapterTooMany);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(ChapterParsePageList(u"600,1-512,700", 0, 1000, list.get()), 0u);
  ASSERT_EQ(list->count, kChapterListMax);
  EXPECT_EQ(list->pages[0], 1);
  EXPECT_EQ(list->pages[kChapterListMax - 1], 512);
  std::u16string text;
  while (text.size() < kChapterTextMax) text += u"1,";
  text += u"x";  // past the characters read
  EXPECT_EQ(ChapterParsePageList(text.c_str(), 0, 10, list.get()), 0u);
  EXPECT_EQ(list->count, 1);
}

class ChaptersTest : public UiPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    Put(kItemWdmChapterMax, 3);
    Put(kItemWdmChapterTrayMax, 2);
    ASSERT_EQ(ChapterGetMax(ctx), 3);
  }
  uint32_t Add(const char16_t* text, uint8_t kind, int32_t tray, uint8_t print = 1) {
    Put(kItemWdmChapterKind, kind);
    Put(kItemWdmChapterTray, static_cast<uint32_t>(tray));
    Put(kItemWdmChapterPrint, print);
    return ChapterAddText(ctx, text);
  }
  // "page/tray/kind/print[/range]" of each used entry.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int32_t n = 0; const ChapterEntry* e = ChapterGetEntry(ctx, n); ++n) {
      std::string s = std::to_string(e->page) + "/" + std::to_string(e->tray) + "/" + std::to_string(e->kind) + "/" +
                      std::to_string(e->print);
      if (e->range[0]) s += "/" + std::string(e->range, e->range + std::char_traits<char16_t>::length(e->range));
      out.push_back(s);
    }
    return out;
  }
  std::vector<uint64_t> TrayItems() {
    return {Get(kItemWdmChapterTrayNum), Get(kItemWdmChapterUseTray1), Get(kItemWdmChapterUseTray2),
            Get(kItemWdmDesignTrayNum), Get(kItemWdmDesignUseTray1)};
  }
  using V = std::vector<std::string>;
};

TEST_F(ChaptersTest, AddMergesInPageOrderAndReplacesTheSamePage) {
  EXPECT_EQ(Add(u"5,1", 0, 2), 0u);
  EXPECT_EQ(Entries(), (V{"1/2/0/1", "5/2/0/1"}));
  EXPECT_EQ(Add(u"5", 0, 3, 2), 0u);  // the kind, tray and print now chosen
  EXPECT_EQ(Entries(), (V{"1/2/0/1", "5/3/0/2"}));
  EXPECT_EQ(Get(kItemWdmChapterNum), 2u);
  EXPECT_EQ(Add(u"3", 1, 3), 0u);  // a kind without a tray keeps none
  EXPECT_EQ(Entries(), (V{"1/2/0/1", "3/0/1/0", "5/3/0/2"}));
}

TEST_F(ChaptersTest, RefusedAddLeavesTableAndTrayItemsAsTheyWere) {
  ASSERT_EQ(Add(u"2", 0, 2), 0u);
  ASSERT_EQ(Add(u"10-12", 3, 3), 0u);
  const V table = Entries();
  ASSERT_EQ(table, (V{"2/2/0/1", "10/3/3/1/10-12"}));
  const std::vector<uint64_t> trays = TrayItems();
  EXPECT_EQ(trays, (std::vector<uint64_t>{1, 2, 0, 1, 3}));
  struct Refusal {
    const char16_t* text;
    uint8_t kind;
    int32_t tray;
    uint8_t print;
    uint32_t message;
  };
  Put(kItemQdmFuncSelectCover, 1);
  Put(kItemQdmCoverType, 2);
  const Refusal refusals[] = {
      {u"5,6", 0, 2, 1, kMsgChapterTooMany},           // one more than ChapterMax
      {u"11", 0, 2, 1, 12045},                          // inside the range
      {u"8-10", 3, 3, 1, 12045},                        // overlapping its start
      {u"2-3", 3, 3, 1, 12045},                         // enclosing a chapter page
      {u"4-5,11", 3, 3, 1, 12045},                      // a later value inside it
      {u"1-1", 3, 3, 1, 12046},                         // a range on a printed front cover's page
      {u"5", 0, 5, 1, 10066},                           // a third tray
      {u"5", 0, 2, 2, 10068},                           // both sides on a one-side tray
      {u"x", 0, 2, 1, kMsgChapterBadCharacter},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)));
    EXPECT_EQ(Add(r.text, r.kind, r.tray, r.print), r.message);
    EXPECT_EQ(Entries(), table);
    EXPECT_EQ(TrayItems(), trays);
    EXPECT_EQ(Get(kItemWdmChapterNum), 2u);
  }
}

TEST_F(ChaptersTest, TrayItemsAreRebuiltFromTheTable) {
  Put(kItemWdmChapterMax, 5);
  ASSERT_EQ(Add(u"2,6", 0, 2), 0u);
  ASSERT_EQ(Add(u"4", 0, 3), 0u);
  ASSERT_EQ(Add(u"8-9", 3, 3), 0u);
  for (uint32_t item : {kItemWdmChapterTrayNum, kItemWdmChapterUseTray1, kItemWdmChapterUseTray2,
                        kItemWdmDesignTrayNum, kItemWdmDesignUseTray1})
    Put(item, 77);
  ChapterRebuildTrayItems(ctx);
  EXPECT_EQ(TrayItems(), (std::vector<uint64_t>{2, 2, 3, 1, 3}));
}

// The chapter dialog opens inside a settings snapshot: OK keeps the table and
// rebuilds the tray items, Cancel gives back the table and count it opened with,
// whether or not a Delete ran.
TEST_F(ChaptersTest, CancelGivesBackWhatTheDialogOpenedWith) {
  ASSERT_EQ(Add(u"2,4", 0, 2), 0u);
  const V opened = Entries();
  DialogRecord chapterDialog{1044};
  auto close = [&](uint32_t button) {
    ModuleSlot slots[3] = {reinterpret_cast<uintptr_t>(&chapterDialog), 0, button};
    ModRaiseEvent(ctx, kModEventDialogClosed, slots, nullptr);
  };
  ctx->work->chapterCount = 9;  // a count left by a Delete of an earlier opening
  for (bool deleteToo : {false, true}) {
    SCOPED_TRACE(deleteToo);
    ASSERT_TRUE(CtxPushDevmodeSnapshot(ctx));
    ASSERT_EQ(Add(u"3", 0, 2), 0u);
    if (deleteToo) ChapterClearAll(ctx);
    close(IDCANCEL);
    EXPECT_EQ(Get(kItemWdmChapterNum), 2u);
    CtxPopDevmodeSnapshot(ctx, 1);
    EXPECT_EQ(Entries(), opened);
  }
  ASSERT_TRUE(CtxPushDevmodeSnapshot(ctx));
  ASSERT_EQ(Add(u"3", 0, 3), 0u);
  Put(kItemWdmChapterTrayNum, 0);
  close(IDOK);
  CtxPopDevmodeSnapshot(ctx, 0);
  EXPECT_EQ(Entries(), (V{"2/2/0/1", "3/3/0/1", "4/2/0/1"}));
  EXPECT_EQ(Get(kItemWdmChapterTrayNum), 2u);
}

}  // namespace
}  // namespace voxt::test
