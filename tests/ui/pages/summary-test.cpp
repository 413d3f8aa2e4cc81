// The settings summary: which rows the settings let through (stamp kinds by
// occurrence, the cover media lines, empty texts), the line structure and the
// cut mark at the end of a long text, the paper label of the paper class, the
// mounted-units and trays blocks, the masked user code, and the edits that
// carry their row lists and get their text only when it changed (and not at
// all without memory).
#include "ui/pages/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../control-fixture.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "pages-fixture.h"
#include "platform/window-test.h"
#include "support/alloc-failure.h"
#include "tables/summary-rows.h"
#include "ui/host/control-extra.h"
#include "ui/host/module-hook.h"
#include "ui/host/ui-resources.h"
#include "ui/pages/option-dialog.h"
#include "ui/pages/preset-pages.h"

namespace voxt::test {
namespace {

constexpr uint16_t kSeparator = 1202;  // a heading line that always applies
constexpr uint16_t kStampKind = 1021, kStampPages = 1033, kStampPageImage = 1203;
constexpr uint16_t kCoverMedia = 1145;

class SummaryTest : public UiPagesTest {
 protected:
  std::u16string Label(uint16_t id) {
    WCHAR text[1025] = {};
    UiResLoadString(ctx, id, text, 1025, 1);
    return text;
  }
  std::u16string Compose(const std::vector<SummaryRow>& rows) {
    std::u16string text(kSummaryChars, u'\0');
    const size_t n = SummaryComposeText(ctx, rows.data(), static_cast<int32_t>(rows.size()), text.data(), text.size());
    EXPECT_EQ(n, VxWideLen(text.data()));
    text.resize(n);
    return text;
  }
  std::u16string Compose(const ExtraLimits& list) { return Compose({list.rows, list.rows + list.rowCount}); }
  // Headings only: the text is the labels that applied, one a line.
  std::u16string Lines(const std::vector<uint16_t>& labels) {
    std::u16string text;
    for (size_t i = 0; i < labels.size(); ++i) text += (i ? u"\r\n" : u"") + Label(labels[i]);
    return text;
  }
  static std::vector<SummaryRow> Headings(const std::vector<uint16_t>& labels) {
    std::vector<SummaryRow> rows;
    for (uint16_t l : labels) rows.push_back({l, 0, 0});
    return rows;
  }
  void SetText(uint32_t item, const std::u16string& text) {
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, item), text.c_str()), nullptr) << item;
  }
  static size_t Count(const std::u16string& text, const std::u16string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(SummaryTest, EditsCarryTheirRowLists) {
  struct Case {
    uint16_t dialog, control;
    const ExtraLimits* list;
    int16_t rows;
  } cases[] = {{1020, 2248, &kSummaryStatusList, 26},
               {4027, 3086, &kSummaryVersionList, 10},
               {1007, 2148, &kSummaryMaintenanceList, 110},
               {4032, 3164, &kSummaryLimitationList, 193}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const auto* extra = CtlGetExtraAs<ExtraLimits>(Control(c.dialog, c.control), kExtraLimits);
    ASSERT_EQ(extra, c.list);
    EXPECT_EQ(extra->rowCount, c.rows);
  }
  // Spot checks against the lists: first and last rows.
  EXPECT_EQ(kSummaryMaintenanceList.rows[0].valueSymbol, 570);
  EXPECT_EQ(kSummaryLimitationList.rows[192].label, 1115);
  EXPECT_EQ(kSummaryLimitationList.rows[192].valueSymbol, 136);
}

// The stamp labels are shown by occurrence: a text stamp shows the first of
// each, an image stamp the second, a frame only the third page line; with the
// stamp off none (the fourth page line has no condition and always shows).
TEST_F(SummaryTest, StampLinesFollowTheStampKind) {
  const std::vector<uint16_t> rows = {kStampKind, 1030,       1031, 1032, kStampPages, kStampPageImage,
                                      kSeparator, kStampKind, 1030, 1031, 1032,        kStampPages,
                                      kSeparator, kStampPages, kSeparator, kStampPages};
  struct Case {
    uint64_t on, kind;
    std::vector<uint16_t> shown;
  } cases[] = {
      {0, 1, {kSeparator, kSeparator, kSeparator, kStampPages}},
      {1, 1, {kStampKind, 1030, 1031, 1032, kStampPages, kStampPageImage, kSeparator, kSeparator, kSeparator,
              kStampPages}},
      {1, 2, {kSeparator, kStampKind, 1030, 1031, 1032, kStampPages, kSeparator, kSeparator, kStampPages}},
      {1, 3, {kSeparator, kSeparator, kStampPages, kSeparator, kStampPages}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + 10 * c.on);
    Put(kItemQdmFuncSelectWaterMark, c.on);
    Put(kItemQdmWmKind, c.kind);
    EXPECT_EQ(Compose(Headings(rows)), Lines(c.shown));
  }
}

// In the limitation status the media line of the cover, slip sheet and
// reverse cover shows only while its function is on.
TEST_F(SummaryTest, MediaLinesOnlyWhileTheirFunctionIsOn) {
  const std::u16string media = u"\r\n" + Label(kCoverMedia);
  ASSERT_NE(Label(kCoverMedia), Label(1002));
  struct Case {
    uint64_t cover, slip, reverse;
    size_t lines;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover + 2 * c.slip + 4 * c.reverse);
    Put(kItemQdmFuncSelectCover, c.cover);
    Put(kItemQdmFuncSelectMark, c.slip);
    Put(kItemQdmFuncSelectReverseCover, c.reverse);
    EXPECT_EQ(Count(Compose(kSummaryLimitationList), media), c.lines);
  }
}

// The version list: an empty system version leaves an empty line; the user
// code is never shown in the clear; the last row ends the text.
TEST_F(SummaryTest, VersionListLinesAndTheMaskedUserCode) {
  SetText(kItemQdmSystemVersion, u"");
  SetText(kItemQdmEmulationVersion, u"E-2.10");
  SetText(kItemQdmUserCode, u"4711");
  const std::u16string text = Compose(kSummaryVersionList);
  EXPECT_NE(text.find(u"\r\n\r\n" + Label(13334) + u"E-2.10\r\n"), std::u16string::npos) << VxWideToUtf8(text);
  EXPECT_EQ(text.find(u"4711"), std::u16string::npos);
  EXPECT_TRUE(text.ends_with(Label(13335) + u"****")) << VxWideToUtf8(text);

  // No user code: its row leaves an empty line at the end.
  SetText(kItemQdmUserCode, u"");
  EXPECT_TRUE(Compose(kSummaryVersionList).ends_with(u"E-2.10\r\n\r\n"));
  // A list whose last row applies ends without a line break.
  EXPECT_FALSE(Compose(kSummaryStatusList).ends_with(u"\r\n"));
}

// A text that would pass 9,984 characters ends with a line break and the cut
// mark, within the capacity; one that stays below keeps all its lines.
TEST_F(SummaryTest, LongTextEndsWithTheCutMark) {
  const size_t line = Label(kSeparator).size() + 2;
  ASSERT_GT(line, 2u);
  const size_t fit = (kSummaryChars - kSummaryCutRoom) / line;  // lines that leave the room
  const std::u16string whole = Compose(std::vector<SummaryRow>(fit, {kSeparator, 0, 0}));
  EXPECT_EQ(whole.size(), fit * line - 2);
  EXPECT_EQ(whole.find(kSummaryCutMark), std::u16string::npos);

  const std::u16string cut = Compose(std::vector<SummaryRow>(fit + 50, {kSeparator, 0, 0}));
  EXPECT_TRUE(cut.ends_with(u"\r\n" + std::u16string(kSummaryCutMark)));
  EXPECT_LT(cut.size(), kSummaryChars);
  EXPECT_GT(cut.size(), kSummaryChars - kSummaryCutRoom);
  EXPECT_EQ(cut.substr(0, whole.size()), whole);
  EXPECT_EQ(std::u16string(kSummaryCutMark), u"\u30FB\u30FB\u30FB\u30FB\u30FBetc");

  // A caller's small buffer is never overrun.
  WCHAR small[41];
  small[40] = u'#';
  std::vector<SummaryRow> rows(20, {kSeparator, 0, 0});
  const size_t n = SummaryComposeText(ctx, rows.data(), 20, small, 40);
  EXPECT_LT(n, 40u);
  EXPECT_EQ(small[n], 0);
  EXPECT_EQ(small[40], u'#');
}

// The paper label follows the paper class of the automatic sizes.
TEST_F(SummaryTest, PaperLabelFollowsThePaperClass) {
  ASSERT_NE(Label(13440), Label(13628));
  Put(kItemQdmDriverType, 1);
  Put(kItemQdmLocaleID, 1);
  for (uint16_t shown : {13440, 13628}) {
    Put(kItemQdmHiddenFunc16, 0);
    EXPECT_EQ(Compose({{shown, 0, 0}}), Label(13628));
    Put(kItemQdmHiddenFunc16, 1);
    EXPECT_EQ(Compose({{shown, 0, 0}}), Label(13440));
  }
}

// The mounted units: the label and one line for each unit that is on, with
// no separating line after the block.
TEST_F(SummaryTest, UnitsBlockListsTheMountedUnits) {
  for (const InstallableOptionRow* r = OptionTable(); r->option; ++r) ItemSetOptionId(ctx, r->item, 0);
  const InstallableOptionRow* first = OptionTable();
  const InstallableOptionRow* second = first + 1;
  ItemSetOptionId(ctx, first->item, first->onValue);
  ItemSetOptionId(ctx, second->item, second->onValue);
  EXPECT_EQ(Compose({{13442, 0, 0}, {kSeparator, 0, 0}}),
            Label(13442) + u"\r\n" + Label(first->option) + u"\r\n" + Label(second->option) + u"\r\n" +
                Label(kSeparator));
}

class SummaryEditTest : public SummaryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SummaryTest::SetUp());
    VxWinReset();
    parent = CreateWindowExW(0, u"#32770", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | ES_MULTILINE, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent && edit);
    previous = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountSets));
    sets = 0;
  }
  void TearDown() override {
    VxWinReset();
    SummaryTest::TearDown();
  }
  std::u16string Shown() {
    WCHAR text[kSummaryChars] = {};
    GetWindowTextW(edit, text, kSummaryChars);
    return text;
  }
  static LRESULT CALLBACK CountSets(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTEXT) ++sets;
    return CallWindowProcW(reinterpret_cast<WNDPROC>(previous), w, m, wp, lp);
  }

  HWND parent = nullptr, edit = nullptr;
  static inline LONG_PTR previous = 0;
  static inline int sets = 0;
};

// A refresh sets the text only when it differs from the one shown.
TEST_F(SummaryEditTest, TextIsSetOnlyWhenItChanged) {
  const SummaryRow rows[] = {{kSeparator, 0, 0}, {13335, 0, 1443}};
  const ExtraLimits list{kExtraLimits, 0, 0, 0, 2, rows};
  ControlRecord control{0, 2248};
  control.extra = AsControlExtra(&list);
  control.window = edit;
  SetText(kItemQdmUserCode, u"");
  SummaryBuildText(ctx, nullptr, &control);
  EXPECT_EQ(Shown(), Label(kSeparator) + u"\r\n\r\n");
  EXPECT_EQ(sets, 1);
  SummaryBuildText(ctx, nullptr, &control);
  EXPECT_EQ(sets, 1);
  SetText(kItemQdmUserCode, u"99");
  SummaryBuildText(ctx, nullptr, &control);
  EXPECT_EQ(Shown(), Label(kSeparator) + u"\r\n" + Label(13335) + u"****");
  EXPECT_EQ(sets, 2);
}

// Out of memory for either buffer leaves the edit as it is.
TEST_F(SummaryEditTest, FailedAllocationLeavesTheEdit) {
  const SummaryRow rows[] = {{kSeparator, 0, 0}};
  const ExtraLimits list{kExtraLimits, 0, 0, 0, 1, rows};
  ControlRecord control{0, 2248};
  control.extra = AsControlExtra(&list);
  control.window = edit;
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    SetWindowTextW(edit, u"before");
    FailNewAfter(n);
    SummaryBuildText(ctx, nullptr, &control);
    EXPECT_TRUE(NewFailureFired());
    FailNewAfter(-1);
    EXPECT_EQ(Shown(), u"before");
  }
  SummaryBuildText(ctx, nullptr, &control);
  EXPECT_EQ(Shown(), Label(kSeparator));
}

// Without a row list the edit shows its setting's text, with backslash-n
// pairs broken into lines in a multi-line edit.
TEST_F(SummaryEditTest, EditWithoutRowsShowsItsSetting) {
  ControlRecord control{0, 2999};
  control.item = ItemFindById(ctx, kItemWdmPresetComment);
  control.window = edit;
  SetText(kItemWdmPresetComment, u"first\\nsecond");
  SummaryBuildText(ctx, nullptr, &control);
  EXPECT_EQ(Shown(), u"first\r\nsecond");
}

// The status dialog's refresh reaches the summary through module row 7; the
// maintenance and limitation-status dialogs through their own modules.
TEST_F(SummaryEditTest, RefreshOfEachSummaryEditFillsIt) {
  struct Case {
    uint16_t dialog, control;
  } cases[] = {{1020, 2248}, {1007, 2148}, {4032, 3164}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    SetWindowTextW(edit, u"");
    ControlRecord* control = Control(c.dialog, c.control);
    ASSERT_NE(control, nullptr);
    control->window = edit;
    ModDispatchWindowMessage(ctx, Dialog(c.dialog), control, WM_PAINT, 0, 0);
    control->window = nullptr;
    EXPECT_EQ(Shown(), Compose(*CtlGetExtraAs<ExtraLimits>(control, kExtraLimits)));
    EXPECT_FALSE(Shown().empty());
  }
}

// The trays: every tray of the tray list that the rules show, with its name,
// paper, media and lock lines (the list's node made by hand: trays 1 and 3
// shown, tray 2 hidden).
class SummaryTraysTest : public ControlTypesTest {};

TEST_F(SummaryTraysTest, TraysTheRulesShowWithTheirLines) {
  constexpr uint16_t kTray1 = 2, kTray2 = 3, kTray3 = 5;
  ControlRecord* list =
      const_cast<ControlRecord*>(CtxFindControlById(ctx, CtxFindDialog(ctx, 1011), 2166));
  ASSERT_NE(list, nullptr);
  list->node = List(kItemDmDefaultSource, {{kTray1}, {kTray2, true}, {kTray3}});
  ItemSetOptionId(ctx, TrayItem(kItemQdmTray1Paper, TrayFindInfo(kTray1)), kA4);
  ItemSetOptionId(ctx, TrayItem(kItemQdmTray1Paper, TrayFindInfo(kTray3)), kA3);
  ItemSetValue(ctx, TrayItem(kItemQdmTrayLock0, TrayFindInfo(kTray1)), 1);
  ItemSetValue(ctx, TrayItem(kItemQdmTrayLock0, TrayFindInfo(kTray3)), 0);
  const auto text = [&](uint32_t id) {
    WCHAR t[200] = {};
    UiResLoadString(ctx, id, t, 200, 1);
    return std::u16string(t);
  };
  const auto media = [&](uint16_t tray) {
    return text(13447) + text(static_cast<uint32_t>(
                             ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Media, TrayFindInfo(tray))))) + u"\r\n";
  };
  const SummaryRow rows[] = {{13444, 0, 0}};
  WCHAR out[2000] = {};
  SummaryComposeText(ctx, rows, 1, out, 2000);
  list->node = nullptr;
  EXPECT_EQ(std::u16string(out), text(13444) + u"\r\n" +                                      //
                                     text(13445) + u"\r\n" + text(13446) + text(kA4) + u"\r\n" +  //
                                     media(kTray1) + text(13448) + text(370) + u"\r\n" +          //
                                     text(5) + u"\r\n" + text(13446) + text(kA3) + u"\r\n" +      //
                                     media(kTray3) + text(13448) + text(371) + u"\r\n");
}

}  // namespace
}  // namespace voxt::test
