// Text and numeric edits and the subclass procedure on the window model: what a
// person types is filtered, limited, stored while typing and tidied on leaving;
// numbers follow the display unit and the language's decimal separator; arrow
// keys step, held buttons repeat on their own timer until released; pictures
// step their setting and the printer picture's tray areas are hit by the rules
// of their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "../core/compiled/hand-model.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/units.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/time.h"
#include "platform/window-input.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-edit.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-host.h"
#include "ui/host/control-types.h"
#include "ui/host/dialog-proc.h"

namespace voxt::test {
namespace {

constexpr uint16_t kDialogId = 1001;
constexpr uint32_t kItemLanguage = 169;
constexpr uint32_t kItemDisplayUnit = 171;
constexpr uint16_t kLanguageWithComma = 3;
constexpr uint32_t kItemPresetName = 945;  // narrow text of 37 bytes
constexpr uint32_t kItemScale = 11;        // signed 16-bit
constexpr uint32_t kItemPaperLength = 9;   // signed 16-bit, a length here
constexpr uint32_t kItemAdjust = 701;      // signed 16-bit, takes a sign
constexpr uint32_t kItemFreeSizeWidth = 936;  // unsigned 32-bit

std::vector<uint32_t> g_events;
uint32_t (*g_next)(DriverContext*, uint32_t, void*, void*) = nullptr;
uint32_t RecordEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  g_events.push_back(event);
  return g_next ? g_next(ctx, event, parameter, state) : 0;
}

class EditTest : public ListsTest, protected HandModel {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    Install(ctx);
    VxWinReset();
    VxSetTickCount(1000);
    own_ = ctx->dialogs;
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count > 0);
    module_ = &modules->rows[0];
    g_next = module_->event;
    module_->event = RecordEvent;
    g_events.clear();
    ItemSetValue(ctx, kItemDisplayUnit, 0);  // metric
  }
  void TearDown() override {
    if (!rows_.empty()) UiHostClose(ctx, &rows_[0]);
    VxWinReset();
    VxClearTickCount();
    VxSetAnsiCodePage(1252);
    module_->event = g_next;
    ctx->dialogs = own_;
    Restore(ctx);
    ListsTest::TearDown();
  }

  // A string node: maximum length, character class and display kind.
  ModelNode* StringNode(uint32_t item, int16_t maxChars, int16_t charClass = 1, int16_t display = 0) {
    ModelNode& n = NewNode(static_cast<uint16_t>(item), kKindString);
    strings_.push_back({0, maxChars, charClass, display});
    n.data = &strings_.back();
    return &n;
  }
  // A numeric node with its scale and the characters typed.
  ModelNode* Number(uint32_t item, int32_t lo, int32_t hi, int16_t scale = 0, int16_t maxChars = 8) {
    ModelNode* n = Range(static_cast<uint16_t>(item), lo, hi);
    ranges.back().figure5 = scale;
    ranges.back().maxChars = maxChars;
    return n;
  }
  ControlRecord Row(uint16_t id, uint16_t type, uint32_t item, ModelNode* node, uint32_t flags = 0) {
    ControlRecord c{0, id, type};
    c.item = item ? ItemFindById(ctx, item) : nullptr;
    c.node = node;
    c.flags = flags;
    return c;
  }
  void HostRows(std::vector<ControlRecord> controls) {
    if (!rows_.empty()) UiHostClose(ctx, &rows_[0]);
    controls_ = std::move(controls);
    rows_ = {{kDialogId, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 0, controls_.data(),
              static_cast<int16_t>(controls_.size())}};
    ctx->dialogs = TableHeader<DialogRecord>{1, rows_.data()};
    ASSERT_NE(UiHostOpen(ctx, &rows_[0]), nullptr);
    for (ControlRecord& c : controls_) ASSERT_TRUE(UiHostAdd(ctx, &rows_[0], &c)) << c.controlId;
    VxWinPump();
  }
  HWND Dialog() { return rows_[0].window; }
  ControlRecord& Control(uint16_t id) {
    for (ControlRecord& c : controls_)
      if (c.controlId == id) return c;
    throw std::logic_error("no such control");
  }
  std::u16string Shown(uint16_t id) { return VxWinText(GetDlgItem(Dialog(), id)); }
  std::u16string Stored(uint32_t item) {
    WCHAR text[kCtlTextChars] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), text, kCtlTextChars);
    return text;
  }
  int32_t Value(uint32_t item) { return static_cast<int32_t>(static_cast<uint32_t>(ItemGetOptionId(ctx, item))); }
  // Types one key at a time, the queue worked off after each as a person's
  // keystrokes are; the first replaces the text.
  bool Keys(uint16_t id, std::u16string_view keys) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (!VxWinType(Dialog(), id, keys.substr(i, 1), i == 0)) return false;
    return true;
  }
  void Refresh(uint16_t id) { CtlRefreshControl(ctx, &rows_[0], &Control(id)); }

  std::deque<ModelStringRecord> strings_;
  std::vector<ControlRecord> controls_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
  FeatureModule* module_ = nullptr;
};

// ---- numbers

TEST_F(EditTest, ParseDecimalScalesSignsAndOverflows) {
  struct Case {
    const char16_t* text;
    uint32_t scale;
    int32_t want;
  } const cases[] = {
      {u"12.5", 100, 1250},   {u"-0.345", 100, -34},      {u"", 100, 0},         {u"7-", 100, 700},
      {u"abc", 10, 0},        {u"mm 3.", 10, 30},         {u"12.5", 0, 12},      {u"12.5", 1, 12},
      {u"0.0001", 10000, 1},  {u"2147483647", 1, INT32_MAX}, {u"-2147483647", 0, -INT32_MAX},
      {u"2147483648", 1, 0},  {u"21474837", 100, 0},      {u"99999999999999999999", 0, 0},
      {u"12,5", 10, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.text) + " scale " + std::to_string(c.scale));
    EXPECT_EQ(UiParseDecimal(c.text, c.scale, ctx), c.want);
  }
  EXPECT_EQ(UiParseDecimal(nullptr, 10, ctx), 0);
  // A decimal-comma language: the comma separates, the point ends the number.
  ItemSetValue(ctx, kItemLanguage, kLanguageWithComma);
  EXPECT_EQ(UiParseDecimal(u"12,5", 10, ctx), 125);
  EXPECT_EQ(UiParseDecimal(u"12.5", 10, ctx), 120);
}

// Digits, backspace and the language's separator always; '-' only while the
// edit of an adjustment setting is handled.
TEST_F(EditTest, NumericCharactersFollowLanguageAndSignMark) {
  ControlRecord signedRow = Row(2300, 63, kItemAdjust, nullptr);
  ControlRecord plain = Row(2301, 63, kItemScale, nullptr);
  struct Case {
    WCHAR ch;
    bool comma;
    ControlRecord* marked;
    int want;
  } const cases[] = {
      {u'7', false, nullptr, 1}, {VK_BACK, false, nullptr, 1}, {u'.', false, nullptr, 1}, {u',', false, nullptr, 0},
      {u',', true, nullptr, 1},  {u'.', true, nullptr, 0},     {u'-', false, nullptr, 0}, {u'-', false, &plain, 0},
      {u'-', false, &signedRow, 1}, {u'a', false, &signedRow, 0}, {u' ', false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ch) << (c.comma ? " comma" : "") << (c.marked ? " marked" : ""));
    ItemSetValue(ctx, kItemLanguage, c.comma ? kLanguageWithComma : 1);
    if (c.marked) CtxSetSignedEditItem(ctx, c.marked);
    EXPECT_EQ(CtlNumericCharAllowed(ctx, c.ch), c.want);
    CtxClearSignedEditItem(ctx);
    EXPECT_EQ(CtxGetSignedEditItem(ctx), 0);
  }
}

// ---- text edits

TEST_F(EditTest, TextEditLimitsAndPassword) {
  HostRows({Row(2400, 61, kItemPresetName, StringNode(kItemPresetName, 300, 1, 256), kCtlFlagFileName),
            Row(2401, 61, kItemPresetName, StringNode(kItemPresetName, 20)),
            Row(2402, 61, kItemPresetName, nullptr)});
  EXPECT_EQ(SendDlgItemMessageW(Dialog(), 2400, EM_GETLIMITTEXT, 0, 0), 260);
  EXPECT_EQ(SendDlgItemMessageW(Dialog(), 2400, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(SendDlgItemMessageW(Dialog(), 2401, EM_GETLIMITTEXT, 0, 0), 20);
  EXPECT_EQ(SendDlgItemMessageW(Dialog(), 2401, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageW(Dialog(), 2402, EM_GETLIMITTEXT, 0, 0), 36);  // 37 bytes less the terminator
  ASSERT_TRUE(VxWinType(Dialog(), 2400, u"secret"));
  EXPECT_NE(VxWinDescribe(Dialog()).find("******"), std::string::npos);
  EXPECT_EQ(Stored(kItemPresetName), u"secret");
}

// Typing stores at once; leaving trims outer blanks unless the control keeps
// them; a multi-line edit stores its line breaks as backslash-n.
TEST_F(EditTest, TextEditStoresWhileTypingAndTrimsOnLeaving) {
  for (uint32_t flags : {0u, kCtlFlagKeepBlanks}) {
    SCOPED_TRACE(flags);
    HostRows({Row(2400, 61, kItemPresetName, StringNode(kItemPresetName, 36), flags)});
    ASSERT_TRUE(VxWinType(Dialog(), 2400, u"  name "));
    EXPECT_EQ(Stored(kItemPresetName), u"  name ");
    ASSERT_TRUE(VxWinLeave(Dialog(), 2400));
    const std::u16string want = flags ? u"  name " : u"name";
    EXPECT_EQ(Stored(kItemPresetName), want);
    EXPECT_EQ(Shown(2400), want);
  }
  HostRows({Row(2400, 62, kItemPresetName, StringNode(kItemPresetName, 36))});
  ASSERT_TRUE(VxWinType(Dialog(), 2400, u"a\rb"));
  EXPECT_EQ(Stored(kItemPresetName), u"a\\nb");
  SetWindowTextW(GetDlgItem(Dialog(), 2400), u"");
  Refresh(2400);
  EXPECT_EQ(Shown(2400), u"a\r\nb");
}

// A 37-byte setting takes 36 ANSI bytes: the character that would need a 37th
// byte is refused, a double-byte one counting two; a paste into the full edit
// with nothing selected does nothing, over a selection it goes through.
TEST_F(EditTest, AnsiByteLimitRefusesCharactersAndPastes) {
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  HostRows({Row(2400, 61, kItemPresetName, StringNode(kItemPresetName, 100))});
  const std::u16string base(34, u'a');
  ASSERT_TRUE(VxWinType(Dialog(), 2400, base + u"\u3042"));  // 34 + 2 bytes
  EXPECT_EQ(Shown(2400), base + u"\u3042");
  ASSERT_TRUE(VxWinType(Dialog(), 2400, u"b", false));
  EXPECT_EQ(Shown(2400), base + u"\u3042");

  ASSERT_TRUE(VxWinType(Dialog(), 2400, base + u"b\u3042c"));  // the double-byte one would make 37
  EXPECT_EQ(Shown(2400), base + u"bc");
  EXPECT_EQ(Stored(kItemPresetName), base + u"bc");

  HWND edit = GetDlgItem(Dialog(), 2400);
  VxWinSetClipboardText(u"XY");
  SendMessageW(edit, EM_SETSEL, 36, 36);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Shown(2400), base + u"bc");
  SendMessageW(edit, EM_SETSEL, 0, 2);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Shown(2400), u"XY" + base.substr(2) + u"bc");
}

// DEL is refused like the control characters the edit refuses itself, with a
// string node and without one.
TEST_F(EditTest, DeleteIsRefusedLikeTheOtherControlCharacters) {
  HostRows({Row(2400, 61, kItemPresetName, StringNode(kItemPresetName, 36)), Row(2401, 61, kItemPresetName, nullptr)});
  const std::u16string keys = std::u16string(u"a") + char16_t{0x7F} + u"b" + char16_t{0x01} + u"c";
  for (uint16_t id : {2400, 2401}) {
    ASSERT_TRUE(Keys(id, keys));
    EXPECT_EQ(Shown(id), u"abc") << id;
    EXPECT_EQ(Stored(kItemPresetName), u"abc") << id;
  }
}

TEST_F(EditTest, AlphanumericSettingTakesLettersAndDigitsOnly) {
  HostRows({Row(2400, 61, kItemPresetName, StringNode(kItemPresetName, 36, 2))});
  ASSERT_TRUE(VxWinType(Dialog(), 2400, u"ab-1 Z_\u00e9"));
  EXPECT_EQ(Shown(2400), u"ab1Z");
}

// ---- numeric edits

// Metric tenths of a millimetre and inch hundredths: the value is shown with
// its unit, typed values are stored as 1/1200 inch, and a digit that takes a
// 16-bit length past 32,767 is taken back at once.
TEST_F(EditTest, LengthEditFollowsTheDisplayUnitAndRefusesOverflow) {
  struct Case {
    int unit;
    const char16_t* fits;
    const char16_t* tooLong;  // one digit more than fits
  } const cases[] = {{0, u"693", u"6930"}, {1, u"27.3", u"27.31"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ItemSetValue(ctx, kItemDisplayUnit, c.unit);
    ItemSetValue(ctx, kItemPaperLength, 1200);
    HostRows({Row(2500, 63, kItemPaperLength, Number(kItemPaperLength, 0, 32767), kCtlFlagDisplayLength)});
    EXPECT_EQ(Shown(2500), c.unit == 0 ? u"25.4" : u"1.00");
    ASSERT_TRUE(Keys(2500, c.fits));
    const int32_t stored = Value(kItemPaperLength);
    EXPECT_EQ(stored, UnitSetItemFromDisplay(ctx, 0, UiParseDecimal(c.fits, c.unit == 0 ? 10 : 100, ctx)));
    g_events.clear();
    ASSERT_TRUE(VxWinType(Dialog(), 2500, std::u16string_view(c.tooLong).substr(VxWideLen(c.fits)), false));
    EXPECT_EQ(Shown(2500), c.fits);
    EXPECT_EQ(Value(kItemPaperLength), stored);
  }
}

// A length that no 32-bit count of 1/1200 inch holds is refused whatever the
// setting's size; a minus sign only where the setting takes one.
TEST_F(EditTest, LengthEditRefusesHugeAndUnsignedNegativeInput) {
  HostRows({Row(2500, 63, kItemFreeSizeWidth, Number(kItemFreeSizeWidth, 0, INT32_MAX, 0, 20), kCtlFlagDisplayLength),
            Row(2501, 63, kItemAdjust, Number(kItemAdjust, -500, 500, 0, 6), kCtlFlagDisplayLength)});
  ASSERT_TRUE(Keys(2500, u"45455071"));
  EXPECT_EQ(Shown(2500), u"4545507");
  ASSERT_TRUE(Keys(2500, u"99999999999999"));
  EXPECT_EQ(Shown(2500), u"9999999");
  ASSERT_TRUE(Keys(2501, u"-1"));
  EXPECT_EQ(Shown(2501), u"-1");
  EXPECT_EQ(Value(kItemAdjust), UnitSetItemFromDisplay(ctx, 0, -10));
}

// A plain number with two decimals in a decimal-comma language; leaving an
// emptied length field shows the stored value again, lowered to the node's
// maximum; events 39 then the store.
TEST_F(EditTest, NumberEditDecimalCommaAndLeavingTheField) {
  ItemSetValue(ctx, kItemLanguage, kLanguageWithComma);
  ItemSetValue(ctx, kItemScale, 100);
  HostRows({Row(2600, 63, kItemScale, Number(kItemScale, 25, 40000, 100))});
  EXPECT_EQ(Shown(2600), u"1,00");
  g_events.clear();
  ASSERT_TRUE(Keys(2600, u"12,5"));
  EXPECT_EQ(Value(kItemScale), 1250);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), 39u), 2);  // "12" and "12,5"
  ASSERT_TRUE(VxWinLeave(Dialog(), 2600));
  Refresh(2600);
  EXPECT_EQ(Shown(2600), u"12,50");

  ItemSetValue(ctx, kItemLanguage, 1);
  HostRows({Row(2500, 63, kItemPaperLength, Number(kItemPaperLength, 100, 12000), kCtlFlagDisplayLength)});
  ItemSetValue(ctx, kItemPaperLength, 30000);
  ASSERT_TRUE(VxWinType(Dialog(), 2500, u"\b\b\b\b\b"));
  EXPECT_EQ(Shown(2500), u"");
  EXPECT_EQ(Value(kItemPaperLength), 30000);  // nothing typed, nothing stored
  ASSERT_TRUE(VxWinLeave(Dialog(), 2500));
  EXPECT_EQ(Value(kItemPaperLength), 30000);
  Refresh(2500);  // the page refresh that follows
  EXPECT_EQ(Value(kItemPaperLength), 12000);
  EXPECT_EQ(Shown(2500), u"254.0");
}

// Up and Down step within the range, a length by one display unit; at the
// limit nothing changes and no event goes out; flag 0x200000 turns it off.
TEST_F(EditTest, ArrowKeysStepWithinTheRange) {
  ItemSetValue(ctx, kItemScale, 399);
  HostRows({Row(2600, 63, kItemScale, Number(kItemScale, 25, 400)),
            Row(2601, 63, kItemScale, Number(kItemScale, 25, 400), kCtlFlagNoArrowStep)});
  ASSERT_TRUE(VxWinKey(Dialog(), 2600, VK_UP));
  EXPECT_EQ(Value(kItemScale), 400);
  EXPECT_EQ(Shown(2600), u"400");
  g_events.clear();
  ASSERT_TRUE(VxWinKey(Dialog(), 2600, VK_UP));
  EXPECT_EQ(Value(kItemScale), 400);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), 55u), 0);
  ASSERT_TRUE(VxWinKey(Dialog(), 2601, VK_DOWN));
  EXPECT_EQ(Value(kItemScale), 400);
  ASSERT_TRUE(VxWinKey(Dialog(), 2600, VK_DOWN));
  EXPECT_EQ(Value(kItemScale), 399);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), 55u), 1);

  ItemSetValue(ctx, kItemPaperLength, 1200);
  HostRows({Row(2500, 63, kItemPaperLength, Number(kItemPaperLength, 0, 32767), kCtlFlagDisplayLength)});
  ASSERT_TRUE(VxWinKey(Dialog(), 2500, VK_UP));
  EXPECT_EQ(Value(kItemPaperLength), 1200 + UnitSetItemFromDisplay(ctx, 0, 1));
}

// ---- auto-repeat

class AutoRepeatTest : public EditTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditTest::SetUp());
    row_.controlId = 2273;
    row_.step = 1;
    repeat_ = {kExtraAutoRepeat, 1, &row_};
    ControlRecord button = Row(2503, 21, 0, nullptr);
    button.extra = AsControlExtra(&repeat_);
    ItemSetValue(ctx, kItemScale, 100);
    ASSERT_NO_FATAL_FAILURE(HostRows({button, Row(2273, 63, kItemScale, Number(kItemScale, 25, 400))}));
  }
  int Steps() { return Value(kItemScale) - 100; }

  AutoRepeatRow row_{};
  ExtraAutoRepeat repeat_{};
};

// One step at the press, the next after four ticks, then one a tick; the
// release (delivered to the button wherever it happens) ends it, and the
// dialog's other timers do not speed it up.
TEST_F(AutoRepeatTest, HoldingStepsOnItsOwnTimerUntilReleased) {
  struct Case {
    DWORD releaseAfter;
    int steps;
  } const cases[] = {{50, 1}, {399, 1}, {450, 2}, {1050, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.releaseAfter);
    ItemSetValue(ctx, kItemScale, 100);
    SetTimer(Dialog(), 1, 10, nullptr);
    ASSERT_TRUE(VxWinQueueInput(c.releaseAfter, nullptr, WM_LBUTTONUP, 0, 0));
    ASSERT_TRUE(VxWinMouse(Dialog(), 2503, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON));
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(GetCapture(), nullptr);
    KillTimer(Dialog(), 1);
  }
  EXPECT_EQ(Shown(2273), u"108");
}

// Moving off the button pauses the steps; space held and let go repeats too.
TEST_F(AutoRepeatTest, DraggingOffPausesAndSpaceRepeats) {
  HWND button = GetDlgItem(Dialog(), 2503);
  const RECT r = VxWinRect(button);
  VxWinQueueInput(450, button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, r.bottom - r.top + 40));  // off
  VxWinQueueInput(850, button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));                    // back on
  VxWinQueueInput(1050, nullptr, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(VxWinMouse(Dialog(), 2503, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON));
  EXPECT_EQ(Steps(), 4);  // the press, 400; off for 500 to 800; 900, 1000

  ItemSetValue(ctx, kItemScale, 100);
  SetFocus(button);
  VxWinQueueInput(650, button, WM_KEYUP, VK_SPACE, 0);
  SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
  VxWinPump();
  EXPECT_EQ(Steps(), 4);
}

// A press nobody releases still ends, after a minute without input.
TEST_F(AutoRepeatTest, UnreleasedPressEndsWhenNoInputCanCome) {
  ASSERT_TRUE(VxWinMouse(Dialog(), 2503, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON));
  EXPECT_EQ(Value(kItemScale), 400);
  const std::vector<std::string> log = VxWinLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "wait: no input for 60000 ms"), log.end());
}

// ---- pictures and tray areas

// A click steps to the next option not hidden and not zero, wrapping once;
// greyed options are not skipped.
TEST_F(EditTest, PictureClickStepsToTheNextShownOption) {
  ModelNode* node = List(kItemDmPaperSize, {{40}, {41, true}, {43, false, true}, {44}});
  ControlRecord picture = Row(2039, 2, kItemDmPaperSize, node);
  struct Case {
    uint16_t from, to;
    LRESULT answer;
  } const cases[] = {{40, 43, 1}, {43, 44, 1}, {44, 40, 1}, {41, 43, 1}, {99, 99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ItemSetOptionId(ctx, kItemDmPaperSize, c.from);
    EXPECT_EQ(CtlPictureClick(ctx, nullptr, &picture), c.answer);
    if (c.answer) {
      EXPECT_EQ(ItemGetOptionId(ctx, kItemDmPaperSize), c.to);
    }
  }
  ControlRecord lone = Row(2039, 2, kItemDmPaperSize, List(kItemDmPaperSize, {{40}, {41, true}}));
  ItemSetOptionId(ctx, kItemDmPaperSize, 40);
  EXPECT_EQ(CtlPictureClick(ctx, nullptr, &lone), 0);
  EXPECT_EQ(CtlPictureClick(ctx, nullptr, nullptr), 0);
}

// Rows count by their gate and condition, move by their shifts, and measure
// from the right edge for negative points.
TEST_F(EditTest, TrayAreasHitByGateConditionShiftAndEdge) {
  const uint16_t gate = kItemDmCopies, shift = kItemQdmFuncSelectNup;
  const TrayAreaRow table[] = {
      {{0, 0, 10, 10}, gate, 1, 0, 0, {}},
      {{0, 0, 10, 10}, 0, 2, kItemScale, 50, {}},
      {{20, 0, 30, 10}, 0, 3, 0, 0, {{shift, 100, 5}}},
      {{-5, 20, -25, 30}, 0, 4, 0, 0, {}},
      {{0, 0, 0, 0}, 0, 0, 0, 0, {}},
  };
  ItemSetValue(ctx, gate, 0);
  ItemSetValue(ctx, kItemScale, 50);
  ItemSetValue(ctx, shift, 1);
  struct Case {
    POINT p;
    uint16_t tray;
  } const cases[] = {{{5, 5}, 2}, {{10, 5}, 0}, {{125, 14}, 3}, {{25, 5}, 0}, {{-10, 25}, 4}, {{-5, 25}, 0},
                     {{-25, 25}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    RECT r{};
    const TrayAreaRow* hit = PicHitTrayArea(ctx, &r, c.p, table);
    EXPECT_EQ(hit ? hit->trayOption : 0, c.tray);
  }
  ItemSetValue(ctx, gate, 1);
  RECT r{};
  EXPECT_EQ(PicHitTrayArea(ctx, &r, POINT{5, 5}, table)->trayOption, 1);
  ItemSetValue(ctx, gate, 2);  // a gate counts only at 1
  ItemSetValue(ctx, kItemScale, 51);
  EXPECT_EQ(PicHitTrayArea(ctx, &r, POINT{5, 5}, table), nullptr);
}

// Missing records, settings and windows are left alone.
TEST_F(EditTest, MissingControlsSettingsAndWindowsDoNothing) {
  ControlRecord bare = Row(2700, 63, 0, nullptr);
  for (auto handler : {CtlTextEditInit, CtlTextEditRefresh, CtlNumEditInit, CtlNumEditRefresh}) {
    EXPECT_EQ(handler(ctx, nullptr, &bare), 0);
    EXPECT_EQ(handler(ctx, nullptr, nullptr), 0);
  }
  EXPECT_EQ(CtlNumEditCommand(ctx, nullptr, &bare, WM_COMMAND, MAKEWPARAM(2700, EN_CHANGE), 0), 0);
  EXPECT_EQ(CtlNumEditKillFocus(ctx, nullptr, &bare, WM_KILLFOCUS, 0, 0), 0);
  EXPECT_EQ(CtlTextEditCommand(ctx, nullptr, &bare, WM_COMMAND, MAKEWPARAM(2700, EN_CHANGE), 0), 0);
  HWND loose = CreateWindowExW(0, WC_EDITW, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(CtlSubclassProc(loose, WM_CHAR, u'x', 0), 0);
  DestroyWindow(loose);
  HostRows({Row(2600, 63, kItemScale, Number(kItemScale, 25, 400))});
  EXPECT_FALSE(VxWinKey(Dialog(), 4242, VK_UP));
  EXPECT_FALSE(VxWinType(Dialog(), 4242, u"1"));
}

}  // namespace
}  // namespace voxt::test
