// The control types on the window model: each type shows its setting and
// changes it as a person would drive it; hidden options are left out, greyed
// ones refused where the control asks for it; radio groups, buttons, the check
// and preset lists, and bad rows and missing options handled safely. Controls
// sit in a stand-alone host over hand-made model nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control-fixture.h"
#include "core/model/item-option.h"
#include "core/model/res-strings.h"
#include "platform/resources.h"
#include "platform/sheet.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-host.h"
#include "ui/host/control-types.h"
#include "ui/host/sheet-state.h"

namespace voxt::test {
namespace {

// Every list and combo type lists the options not hidden with their ids,
// selects the value, and stores the row a person chooses.
TEST_F(ControlTypesTest, ListsAndCombosShowAndChangeTheirSetting) {
  for (uint16_t type : {42, 43, 47, 48}) {
    SCOPED_TRACE(type);
    ItemSetOptionId(ctx, kItemDmPaperSize, kB4);
    HostRows({Row(2017, type, kItemDmPaperSize, Paper())});
    EXPECT_EQ(Data(2017), (std::vector<LPARAM>{kA3, kA5, kB4}));
    // The owner-drawn list's rows carry no text of their own.
    EXPECT_EQ(VxWinRows(Dialog(), 2017)[0], type == 47 ? u"" : u"A3");
    EXPECT_EQ(VxWinSelection(Dialog(), 2017), 2);
    ASSERT_TRUE(VxWinSelect(Dialog(), 2017, 0));
    EXPECT_EQ(Option(kItemDmPaperSize), kA3);
    UiHostClose(ctx, Record());
  }
}

// A greyed option is refused at once, with the control's information text,
// when its kind-4 block asks for it; otherwise it is left to the rule check.
TEST_F(ControlTypesTest, GreyedOptionIsRefusedWhereTheControlAsksForIt) {
  const ExtraLimits refuse{kExtraLimits, 0, 1, 7005, 0, nullptr};
  const ExtraLimits keep{kExtraLimits, 0, 0, 7005, 0, nullptr};
  struct Case {
    uint16_t type;
    const ExtraLimits* extra;
    uint16_t info;
    bool refused;
  } const cases[] = {
      {43, &refuse, kInfoString, true}, {42, &refuse, kInfoString, true}, {48, &refuse, kInfoString, true},
      {43, &keep, kInfoString, false},  {43, &refuse, 0, false},          {43, nullptr, kInfoString, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << (c.extra == &refuse ? " refuse" : " keep") << " info " << c.info);
    ItemSetOptionId(ctx, kItemDmPaperSize, kA3);
    ControlRecord row = Row(2007, c.type, kItemDmPaperSize, Paper());
    row.extra = c.extra ? AsControlExtra(c.extra) : nullptr;
    row.infoStringId = c.info;
    HostRows({row});
    VxWinClearLog();
    ASSERT_TRUE(VxWinSelect(Dialog(), 2007, 1));  // A5, greyed
    const std::vector<std::string> log = VxWinLog();
    const bool boxShown = !log.empty() && log[0].find("Information") != std::string::npos;
    EXPECT_EQ(boxShown, c.refused);
    EXPECT_EQ(Option(kItemDmPaperSize), c.refused ? kA3 : kA5);
    if (c.refused) {
      EXPECT_EQ(VxWinSelection(Dialog(), 2007), 0);  // the old row again
    }
    UiHostClose(ctx, Record());
  }
}

// A combo compares a 16-bit setting as unsigned; a value no row holds leaves
// the plain combo without a selection, while the owner-drawn combo keeps its
// row until its setting is written.
TEST_F(ControlTypesTest, ComboSelectionFollowsTheValue) {
  ItemSetOptionId(ctx, kItemDmPaperSize, kA3);
  ModelNode* node = Paper();
  HostRows({Row(2017, 43, kItemDmPaperSize, node), Row(2023, 48, kItemDmPaperSize, node)});
  ControlRecord& plain = Control(2017);
  ControlRecord& drawn = Control(2023);
  SendMessageW(drawn.window, CB_SETCURSEL, 2, 0);
  ItemFindById(ctx, kItemDmPaperSize)->flags &= ~kItemChangeMask;
  ItemSetOptionId(ctx, kItemDmPaperSize, kA4);  // hidden: no row
  ItemFindById(ctx, kItemDmPaperSize)->flags &= ~kItemChangeMask;
  CtlRefreshControl(ctx, Record(), &plain);
  CtlRefreshControl(ctx, Record(), &drawn);
  EXPECT_EQ(VxWinSelection(Dialog(), 2017), -1);
  EXPECT_EQ(VxWinSelection(Dialog(), 2023), 2);  // not written since: kept
  ItemSetOptionId(ctx, kItemDmPaperSize, kA5);
  CtlRefreshControl(ctx, Record(), &drawn);
  EXPECT_EQ(VxWinSelection(Dialog(), 2023), 1);

  // A combo of a dialog the context does not show ignores the choice.
  ctx->dialogId = 9999;
  SendMessageW(plain.window, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(CtlComboCommand(ctx, Record(), &plain, WM_COMMAND, MAKEWPARAM(2017, CBN_SELCHANGE), 0), 0);
  EXPECT_EQ(Option(kItemDmPaperSize), kA5);
}

// Radio buttons of one setting: each is checked exactly while the value is its
// identifier; a click stores its option; a command that agrees with the value
// changes nothing, and one that disagrees applies the button's option again.
TEST_F(ControlTypesTest, RadioGroupShowsAndStoresItsOption) {
  ModelNode* node = List(kItemQdmTTFont, {{2284}, {2285}, {2286}});
  ItemSetOptionId(ctx, kItemQdmTTFont, 2286);
  ControlRecord first = Row(2284, 41, kItemQdmTTFont, node);
  HostRows({first, Row(2285, 41, kItemQdmTTFont, node), Row(2286, 41, kItemQdmTTFont, node)});
  const auto Checks = [&] {
    return std::vector<int>{VxWinChecked(Dialog(), 2284), VxWinChecked(Dialog(), 2285), VxWinChecked(Dialog(), 2286)};
  };
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));
  ASSERT_TRUE(VxWinClick(Dialog(), 2285));
  EXPECT_EQ(Option(kItemQdmTTFont), 2285u);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));

  ControlRecord& chosen = Control(2285);
  EXPECT_EQ(CtlRadioCommand(ctx, Record(), &chosen, WM_COMMAND, 2285, 0), 0);  // checked and the value
  CheckDlgButton(Dialog(), 2285, BST_UNCHECKED);
  ItemFindById(ctx, kItemQdmTTFont)->flags &= ~kItemChangeMask;
  EXPECT_EQ(CtlRadioCommand(ctx, Record(), &chosen, WM_COMMAND, 2285, 0), 1);  // re-applied
  EXPECT_NE(ItemFindById(ctx, kItemQdmTTFont)->flags & kItemChangeMask, 0u);
  EXPECT_EQ(CtlRadioLinkClick(ctx, Record(), &Control(2284)), 1);
  EXPECT_EQ(Option(kItemQdmTTFont), 2284u);
}

// A check box shows its value, a click stores the new state, and a command
// arriving while state and value agree changes nothing.
TEST_F(ControlTypesTest, CheckBoxShowsAndToggles) {
  ItemSetOptionId(ctx, kItemQdmFuncSelectNup, 0);
  HostRows({Row(2082, 22, kItemQdmFuncSelectNup, Bool(kItemQdmFuncSelectNup))});
  EXPECT_EQ(VxWinChecked(Dialog(), 2082), BST_UNCHECKED);
  ASSERT_TRUE(VxWinClick(Dialog(), 2082));
  EXPECT_EQ(Option(kItemQdmFuncSelectNup), 1u);
  EXPECT_EQ(CtlCheckCommand(ctx, Record(), &Control(2082), WM_COMMAND, 2082, 0), 0);
  EXPECT_EQ(CtlCheckLinkClick(ctx, Record(), &Control(2082)), 1);
  EXPECT_EQ(Option(kItemQdmFuncSelectNup), 0u);
  CtlRefreshControl(ctx, Record(), &Control(2082));
  EXPECT_EQ(VxWinChecked(Dialog(), 2082), BST_UNCHECKED);
}

// A static text takes the string of its last shown option, formatted with the
// value; a string that is not a one-integer format is shown as it stands.
TEST_F(ControlTypesTest, StaticTextShowsItsLastShownOption) {
  ItemSetOptionId(ctx, kItemDmPaperSize, kA3);
  ControlRecord text = Row(2046, 1, kItemDmPaperSize, List(kItemDmPaperSize, {{kA3}, {kA5}, {kB4, true}}));
  HostRows({text});
  EXPECT_EQ(VxWinText(Control(2046).window), u"A5");

  struct Case {
    const char16_t* format;
    int value;
    const char16_t* shown;
  } const cases[] = {
      {u"%d copies", 3, u"3 copies"},  {u"%03ld%%", 7, u"007%"},       {u"%x", 255, u"ff"},
      {u"%s copies", 3, u"%s copies"}, {u"%d of %d", 3, u"%d of %d"},  {u"%I64d", 3, u"%I64d"},
      {u"%*d", 3, u"%*d"},             {u"%n", 3, u"%n"},              {u"100%", 3, u"100%"},
      {u"plain", 3, u"plain"},
  };
  for (const Case& c : cases) {
    WCHAR out[64] = {};
    CtlFormatWithValue(c.format, c.value, out, 64);
    EXPECT_EQ(std::u16string(out), c.shown) << VxWideToUtf8(c.format);
  }
}

// Button captions: a listed empty caption clears the text, an unlisted button
// keeps its own and paints "..."; the measure gives the button's client size;
// a caption button joins its two lines.
TEST_F(ControlTypesTest, ButtonCaptionsAndMeasure) {
  const ExtraTwoLineCaption twoLines{kExtraTwoLineCaption, kA3, kA5, 0, 1};
  ControlRecord caption = Row(2500, 24, 0, nullptr);
  caption.extra = AsControlExtra(&twoLines);
  HostRows({Row(2002, 21, 0, nullptr), Row(2999, 21, 0, nullptr), caption});
  SetWindowTextW(Control(2999).window, u"Own");
  SetWindowTextW(Control(2002).window, u"Own");
  CtlInitControl(ctx, Record(), &Control(2999));
  CtlInitControl(ctx, Record(), &Control(2002));
  EXPECT_EQ(VxWinText(Control(2999).window), u"Own");
  EXPECT_EQ(VxWinText(Control(2002).window), u"");
  EXPECT_EQ(VxWinText(Control(2500).window), u"A3 A5");

  SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  for (auto [id, want] : {std::pair<uint16_t, uint16_t>{2002, kCaptionEmpty}, {2503, 13193}, {2999, 0}}) {
    ControlRecord probe{0, id};
    BtnSetCaptionId(ctx, &probe);
    EXPECT_EQ(sheet->ButtonCaptionId, want) << id;
  }
  BtnClearCaptionId(ctx);
  EXPECT_EQ(sheet->ButtonCaptionId, 0);
  WCHAR text[16];
  BtnCaptionText(ctx, 0, text, 16);
  EXPECT_EQ(std::u16string(text), u"...");
  BtnCaptionText(ctx, kCaptionEmpty, text, 16);
  EXPECT_EQ(std::u16string(text), u"");

  MEASUREITEMSTRUCT measure{};
  EXPECT_EQ(CtlButtonDraw(ctx, Record(), &Control(2999), WM_MEASUREITEM, 2999, reinterpret_cast<LPARAM>(&measure)), 1);
  const RECT r = VxWinRect(Control(2999).window);
  EXPECT_EQ(measure.itemWidth, UINT(r.right - r.left));
  EXPECT_EQ(measure.itemHeight, UINT(r.bottom - r.top));
  // The owner-drawn combo leaves the measure to the list.
  EXPECT_EQ(CtlOdComboDraw(ctx, Record(), &Control(2999), WM_MEASUREITEM, 2999, reinterpret_cast<LPARAM>(&measure)), 0);
}

// A repeating button steps each listed control within its range and stores
// without rule check; a listed control without range is left alone.
TEST_F(ControlTypesTest, AutoRepeatStopsAtTheRange) {
  AutoRepeatRow rows[2] = {};
  rows[0].controlId = 2273;
  rows[0].step = 1;
  rows[1].controlId = 2275;  // no range
  rows[1].step = 1;
  const ExtraAutoRepeat repeat{kExtraAutoRepeat, 2, rows};
  ControlRecord button = Row(2503, 21, 0, nullptr);
  button.extra = AsControlExtra(&repeat);
  ItemSetValue(ctx, kItemDmCopies, 9);
  ItemSetValue(ctx, kItemQdmFuncSelectNup, 0);
  HostRows({button, Row(2273, 82, kItemDmCopies, Range(kItemDmCopies, 1, 10)),
        Row(2275, 82, kItemQdmFuncSelectNup, Bool(kItemQdmFuncSelectNup))});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CtlAutoRepeatStep(ctx, Record(), &Control(2503)), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 10u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectNup), 0u);
  rows[0].step = -20;
  CtlAutoRepeatStep(ctx, Record(), &Control(2503));
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);
}

// The preset list shows no more rows than presets are stored, even when the
// model offers more.
TEST_F(ControlTypesTest, PresetListShowsTheStoredPresetsOnly) {
  SetIni(section, u"Count", u"3");
  std::initializer_list<Opt> slots = {{119}, {120}, {121}, {122}, {123}, {124}};
  ItemSetOptionId(ctx, kItemQdmPresetNo, 120);
  HostRows({Row(2001, 50, kItemQdmPresetNo, List(kItemQdmPresetNo, slots))});
  EXPECT_EQ(Data(2001), (std::vector<LPARAM>{119, 120, 121}));
  EXPECT_EQ(VxWinSelection(Dialog(), 2001), 1);
}

// The check list toggles the row's own item without rule check; with no row,
// or a row past its item block, nothing toggles.
TEST_F(ControlTypesTest, CheckListTogglesTheRowsItem) {
  const uint16_t items[16] = {kItemQdmHiddenFunc0, kItemQdmHiddenFunc1};
  ControlRecord list = Row(2817, 49, kItemQdmPresetNo, List(kItemQdmPresetNo, {{119}, {120}}));
  list.extra = reinterpret_cast<const ControlExtra*>(items);
  ItemSetOptionId(ctx, kItemQdmHiddenFunc1, 0);
  HostRows({list});
  ControlRecord& c = Control(2817);
  const auto Click = [&](int row) {
    SendMessageW(c.window, LB_SETCURSEL, WPARAM(row), 0);
    return CtlCheckListDraw(ctx, Record(), &c, WM_LBUTTONUP, 0, 0);
  };
  EXPECT_EQ(Click(1), 0);
  EXPECT_EQ(Option(kItemQdmHiddenFunc1), 1u);
  EXPECT_EQ(CtlCheckListDraw(ctx, Record(), &c, WM_CHAR, u' ', 0), 0);
  EXPECT_EQ(Option(kItemQdmHiddenFunc1), 0u);
  c.state = 4;  // greyed: no toggling
  Click(1);
  EXPECT_EQ(Option(kItemQdmHiddenFunc1), 0u);
  c.state = 0;
  const uint64_t first = Option(kItemQdmHiddenFunc0);
  Click(-1);
  EXPECT_EQ(Option(kItemQdmHiddenFunc0), first);
}

// Controls without setting, node or options stay empty and ignore commands;
// rows that do not exist are not chosen.
TEST_F(ControlTypesTest, MissingSettingsOptionsAndRowsAreHandledSafely) {
  ControlRecord noItem = Row(2010, 43, 0, Paper());
  ControlRecord noNode = Row(2011, 42, kItemDmPaperSize, nullptr);
  ControlRecord empty = Row(2012, 48, kItemDmPaperSize, List(kItemDmPaperSize, {}));
  ControlRecord check = Row(2013, 22, 0, nullptr);
  ControlRecord text = Row(2014, 1, kItemDmPaperSize, nullptr);
  HostRows({noItem, noNode, empty, check, text});
  for (uint16_t id : {2010, 2011, 2012}) EXPECT_TRUE(VxWinRows(Dialog(), id).empty()) << id;
  const uint64_t before = Option(kItemDmPaperSize);
  EXPECT_FALSE(VxWinSelect(Dialog(), 2010, 0));
  EXPECT_FALSE(VxWinSelect(Dialog(), 2011, 5));
  EXPECT_EQ(CtlComboCommand(ctx, Record(), &Control(2010), WM_COMMAND, MAKEWPARAM(2010, CBN_SELCHANGE), 0), 0);
  EXPECT_EQ(CtlListCommand(ctx, Record(), &Control(2011), WM_COMMAND, MAKEWPARAM(2011, LBN_SELCHANGE), 0), 0);
  EXPECT_EQ(CtlCheckCommand(ctx, Record(), &Control(2013), WM_COMMAND, 2013, 0), 0);
  EXPECT_EQ(CtlCheckLinkClick(ctx, Record(), &Control(2013)), 0);
  EXPECT_EQ(CtlRadioLinkClick(ctx, Record(), &Control(2013)), 0);
  EXPECT_EQ(Option(kItemDmPaperSize), before);
  EXPECT_EQ(VxWinText(Control(2014).window), u"");
  // Drawing messages without a record are not handled.
  for (auto draw : {&CtlOdComboDraw, &CtlOdListDraw, &CtlCheckListDraw, &CtlPresetListDraw, &CtlButtonDraw})
    EXPECT_EQ(draw(ctx, Record(), &Control(2012), WM_DRAWITEM, 2012, 0), 0);
}

}  // namespace
}  // namespace voxt::test
