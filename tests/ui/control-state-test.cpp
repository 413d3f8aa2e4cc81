// Control state from the rules, value access and display texts, and the value
// change road with the page refresh. A node of the test's own carries small
// rule programs over the copy count, so each verdict can be switched by one
// setting; the sample model serves the display texts.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "language-bundle.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/model-records.h"
#include "core/model/res-strings.h"
#include "core/settings/modules.h"
#include "core/settings/helpers.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "platform/sheet.h"
#include "platform/spooler.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace voxt::test {
namespace {

template <class T>
uint64_t Ref(const T* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// "copies == n" as a rule program.
struct CopiesIs {
  explicit CopiesIs(uint16_t n) : words{kRuleItem, kItemDmCopies, kRuleValue, n, kRuleOperator, kRuleOpEqual,
                                        kRuleOperator, kRuleOpReturn} {}
  uint16_t words[8];
};

constexpr uint16_t kRadio = 3001;  // a radio button carrying its option id
constexpr uint16_t kOtherRadio = 3002;
constexpr uint16_t kMsgKey = 419;  // a message of the table
constexpr uint16_t kNoMsgKey = 9;  // no message carries it

// The node: hidden at copies 5, greyed at 6, locked at 8; option kRadio hidden
// at 7, greyed at 9, locked at 10. Its alert (copies 20) answers IDOK by setting
// the watermark switch and focusing control kRadio of the page; its set rule
// (copies 30) sets the watermark switch and raises update code 2 through
// wdmBuiltInFunc; a second set rule (copies 31) names dialog 1017.
class RulesFixture {
 public:
  RulesFixture() {
    option_.option = kRadio;
    option_.hideJudge = Ref(hide7_.words);
    option_.disableJudge = Ref(grey9_.words);
    option_.thirdJudge = Ref(lock10_.words);
    rules_.hideJudge = Ref(hide5_.words);
    rules_.disableJudge = Ref(grey6_.words);
    rules_.thirdJudge = Ref(lock8_.words);
    rules_.itemRef = Ref(&option_);

    mark_ = {nullptr, static_cast<uint16_t>(kItemQdmFuncSelectWaterMark), 0, 0, 1, 0};
    markStep_ = {nullptr, 0, Ref(&mark_)};
    answer_ = {nullptr, IDOK, Ref(&markStep_), 1001, static_cast<int16_t>(kRadio), 0};
    alert_ = {nullptr, Ref(alert20_.words), kMsgKey, 0x30, 0, 0, Ref(&answer_)};
    rules_.alertRef = Ref(&alert_);

    builtIn_ = {nullptr, static_cast<uint16_t>(kItemWdmBuiltInFunc), 0, 0, 2, 0};
    setMark_ = {&builtIn_, static_cast<uint16_t>(kItemQdmFuncSelectWaterMark), 0, 0, 1, 0};
    openDialog_ = {nullptr, 1017, 1, 0, 0, 0};
    setRule2_ = {nullptr, Ref(set31_.words), Ref(&openDialog_)};
    setRule_ = {&setRule2_, Ref(set30_.words), Ref(&setMark_)};
    rules_.transactRef = Ref(&setRule_);

    node_.rules = &rules_;
    node_.kind = kKindPickOne;
  }
  ModelNode* node() { return &node_; }
  RuleSet& rules() { return rules_; }
  OptionRule& option() { return option_; }
  AlertEntry& alert() { return alert_; }

 private:
  CopiesIs hide5_{5}, grey6_{6}, hide7_{7}, lock8_{8}, grey9_{9}, lock10_{10}, alert20_{20}, set30_{30}, set31_{31};
  OptionRule option_{};
  RuleSet rules_{};
  ActionStep mark_{}, builtIn_{}, setMark_{}, openDialog_{};
  SetRuleStep markStep_{}, setRule_{}, setRule2_{};
  AlertActionEntry answer_{};
  AlertEntry alert_{};
  ModelNode node_{};
};

class StateTest : public ListsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    VxWinReset();
    variant_ = CoreGetVariant();
    CoreVariant ui = CoreVariantDefaults(kFlavourUserInterface);
    ui.builtInFunc = UiRaiseUpdate;
    CoreSetVariant(&ui);
    page_ = {{0, kRadio, 41}, {0, kOtherRadio, 41}, {0, 2310, 61}, {0, 2339, 61}, {0, 2478, 22}, {0, 4000, 44}};
    for (ControlRecord& c : page_) c.node = rules_.node();
    page_[2].node = page_[3].node = nullptr;
    page_[2].item = ItemFindById(ctx, kItemWdmPresetName);
    page_[3].item = ItemFindById(ctx, kItemWdmPresetComment);
    page_[0].item = page_[1].item = ItemFindById(ctx, kItemDmCopies);
    rows_ = {{1001, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 0, page_.data(), int16_t(page_.size())}};
    own_ = ctx->dialogs;
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
    ASSERT_NE(UiGetSheetState(ctx), nullptr);
    Copies(1);
    CtxClearAllChanges(ctx);
  }
  void TearDown() override {
    VxWinReset();
    ctx->dialogs = own_;
    CoreSetVariant(&variant_);
    ListsTest::TearDown();
  }
  void Copies(uint16_t n) { ItemSetValue(ctx, kItemDmCopies, n); }
  ControlRecord& Control(uint16_t id) {
    for (ControlRecord& c : page_)
      if (c.controlId == id) return c;
    throw std::logic_error("no such control");
  }
  // A page window with a child window per control, laid out in a column.
  HWND OpenPage() {
    HWND page = CreateWindowExW(0, u"#32770", u"page", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    rows_[0].window = page;
    int y = 10;
    for (ControlRecord& c : page_) {
      c.window = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, y, 80, 16, page,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(c.controlId)), nullptr, nullptr);
      y += 30;
    }
    return page;
  }

  RulesFixture rules_;
  std::vector<ControlRecord> page_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
  CoreVariant variant_{};
};

// ---- verdicts

TEST_F(StateTest, HideAndGreyVerdictsFollowTheRules) {
  struct Case {
    uint16_t copies;
    uint16_t control;
    int hidden, greyed;
  } cases[] = {
      {1, kRadio, 0, 0},      {5, kRadio, 1, 0},      {5, kOtherRadio, 1, 0},  // the setting hides every control
      {7, kRadio, 1, 0},      {7, kOtherRadio, 0, 0},                          // the option hides its own button
      {6, kOtherRadio, 0, 1}, {9, kRadio, 0, 1},      {9, kOtherRadio, 0, 0},
      {1, 2478, 1, 0},  // the spooling check box is always hidden
  };
  for (const Case& c : cases) {
    Copies(c.copies);
    ControlRecord& control = Control(c.control);
    EXPECT_EQ(CtlEvalHidden(ctx, control.node, c.control) != 0, c.hidden != 0) << c.copies << " " << c.control;
    EXPECT_EQ(CtlEvalGreyed(ctx, &rows_[0], &control) != 0, c.greyed != 0) << c.copies << " " << c.control;
  }
  // Options count only for list kinds; without a node nothing is hidden.
  Copies(7);
  rules_.node()->kind = kKindNumeric;
  EXPECT_EQ(CtlEvalHidden(ctx, rules_.node(), kRadio), 0);
  EXPECT_EQ(CtlEvalHidden(ctx, nullptr, 2478), 0);
  EXPECT_EQ(CtlEvalGreyed(ctx, nullptr, nullptr), 0);
}

// Control 2384 is greyed by a feature module while the session is not the
// interface's own: its stored grey bits stand, whatever the rules say.
TEST_F(StateTest, AModuleGreyVerdictKeepsTheStoredBits) {
  ControlRecord control{0, 2384, 22};
  control.node = rules_.node();
  ItemSetValue(ctx, kItemQdmCallSrc, 0);
  EXPECT_EQ(CtlEvalGreyed(ctx, &rows_[0], &control), 1);
  ItemSetValue(ctx, kItemQdmCallSrc, 1);
  control.state = 0x4;  // greyed before; the rules now decide: not greyed
  EXPECT_EQ(CtlEvalGreyed(ctx, &rows_[0], &control), 0);
  EXPECT_EQ(control.state, 0x4);  // the verdict does not store itself
  control.node = nullptr;  // without a node the stored bits stand
  EXPECT_EQ(CtlEvalGreyed(ctx, &rows_[0], &control), 1);
}

TEST_F(StateTest, ChangeTestsSeeVerdictsAndProgramsReadingWrittenSettings) {
  ControlRecord& radio = Control(kRadio);
  EXPECT_EQ(CtlHideStateChanged(ctx, &radio), 0);
  EXPECT_EQ(CtlGreyStateChanged(ctx, &rows_[0], &radio), 0);
  Copies(2);  // no verdict moves, but the programs read the written count
  EXPECT_EQ(CtlHideStateChanged(ctx, &radio), 1);
  EXPECT_EQ(CtlGreyStateChanged(ctx, &rows_[0], &radio), 1);
  CtxClearAllChanges(ctx);
  radio.state = 1;  // stored hidden, the rules show it
  EXPECT_EQ(CtlHideStateChanged(ctx, &radio), 1);
  EXPECT_EQ(CtlGreyStateChanged(ctx, &rows_[0], &radio), 0);
  ControlRecord bare{0, 5000, 41};
  EXPECT_EQ(CtlHideStateChanged(ctx, &bare), 0);

  // A program walk ends at a kind word 10 or at the return operator.
  const uint16_t stopped[] = {10, 0, kRuleItem, kItemDmCopies, kRuleOperator, kRuleOpReturn};
  const uint16_t returned[] = {kRuleValue, 1, kRuleOperator, kRuleOpReturn, kRuleItem, kItemDmCopies};
  const uint16_t reads[] = {kRuleValue, 1, kRuleItem, kItemDmCopies, kRuleOperator, kRuleOpReturn};
  Copies(3);
  EXPECT_EQ(RuleProgramReadsChangedItem(ctx, stopped), 0);
  EXPECT_EQ(RuleProgramReadsChangedItem(ctx, returned), 0);
  EXPECT_EQ(RuleProgramReadsChangedItem(ctx, reads), 1);
  EXPECT_EQ(RuleProgramReadsChangedItem(ctx, nullptr), 0);
}

TEST_F(StateTest, LocksComeFromTheOptionRuleTheRuleSetOrTheLockItem) {
  ControlRecord& radio = Control(kRadio);
  ControlRecord& other = Control(kOtherRadio);
  radio.lockStringId = other.lockStringId = 500;
  Copies(10);
  EXPECT_EQ(CtlIsLocked(ctx, &radio), 1);  // its option's lock program
  EXPECT_EQ(CtlIsLocked(ctx, &other), 0);
  Copies(8);
  EXPECT_EQ(CtlIsLocked(ctx, &radio), 0);  // the option's program decides alone
  EXPECT_EQ(CtlIsLocked(ctx, &other), 1);  // the rule set's
  EXPECT_EQ(RuleIsNodeOptionLocked(rules_.node(), 0, ctx), 1);
  EXPECT_EQ(RuleIsNodeOptionLocked(rules_.node(), kOtherRadio, ctx), 0);  // no rule of its own
  EXPECT_EQ(RuleIsNodeOptionLocked(nullptr, 0, ctx), 0);

  // Without programs the lock item decides; without a lock string nothing locks.
  rules_.rules().thirdJudge = 0;
  other.lockItem = kItemQdmFuncSelectWaterMark;
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 1);
  EXPECT_EQ(CtlIsLocked(ctx, &other), 1);
  other.lockStringId = 0;
  EXPECT_EQ(CtlIsLocked(ctx, &other), 0);
  ItemSetValue(ctx, kItemQdmLockInfoLockInfo, 1);
  EXPECT_NE(LockIsDriverLocked(ctx), 0);
}

TEST_F(StateTest, AlertAnswersApplyOnlyTheMatchingResponse) {
  HWND page = OpenPage();
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  EXPECT_EQ(RuleFindTrueAlert(&rules_.alert(), ctx), nullptr);
  Copies(20);
  const AlertEntry* alert = RuleFindTrueAlert(RuleNodeAlerts(rules_.node()), ctx);
  ASSERT_EQ(alert, &rules_.alert());

  SetFocus(page);
  EXPECT_EQ(RuleRunAlertAnswer(alert, IDCANCEL, ctx), 0);  // no response for Cancel
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 0u);
  EXPECT_EQ(GetFocus(), page);
  EXPECT_EQ(RuleRunNodeAlertAnswer(rules_.node(), alert, IDOK, ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);
  EXPECT_EQ(GetFocus(), Control(kRadio).window);
  EXPECT_EQ(RuleRunAlertAnswer(nullptr, IDOK, ctx), 0);
}

// ---- value access and finders

TEST_F(StateTest, ValuesAndTextsByControlAndById) {
  ControlRecord& radio = Control(kRadio);
  EXPECT_EQ(CtlSetValue(ctx, &radio, 4), 1);
  EXPECT_EQ(CtlGetValue(ctx, &radio), 4);
  EXPECT_NE(ItemFindById(ctx, kItemDmCopies)->flags & kItemChangeMask, 0u);  // marked, no rule ran
  ControlRecord unbound{0, 5000, 41};
  EXPECT_EQ(CtlSetValue(ctx, &unbound, 4), 0);
  EXPECT_EQ(CtlGetValue(ctx, &unbound), 0);
  EXPECT_EQ(CtlGetValue(ctx, nullptr), 0);

  ASSERT_EQ(CtlSetTextById(ctx, 2310, u"Name"), 1);
  WCHAR text[8] = u"-------";
  ASSERT_EQ(CtlGetTextById(ctx, 2310, text, std::size(text)), 1);
  EXPECT_EQ(std::u16string(text), u"Name");
  WCHAR small[3] = {};
  CtlGetTextById(ctx, 2310, small, std::size(small));
  EXPECT_EQ(std::u16string(small), u"Na");  // bounded and terminated
  WCHAR kept[4] = u"abc";
  EXPECT_EQ(CtlGetTextById(ctx, 9999, kept, std::size(kept)), 0);  // no such control
  EXPECT_EQ(std::u16string(kept), u"abc");
  EXPECT_EQ(CtlSetTextById(ctx, 9999, u"x"), 0);
  EXPECT_EQ(CtlGetTextById(ctx, kRadio, nullptr, 4), 0);
}

TEST_F(StateTest, FindersByWindow) {
  HWND page = OpenPage();
  EXPECT_EQ(CtxFindDialogByHwnd(ctx, page), &rows_[0]);
  EXPECT_EQ(CtxFindControlByHwnd(ctx, nullptr, Control(2339).window), &Control(2339));
  EXPECT_EQ(CtxFindControlByHwnd(ctx, &rows_[0], Control(kRadio).window), &Control(kRadio));
  EXPECT_EQ(CtxFindControlByHwnd(ctx, &rows_[0], page), nullptr);
  // A control without window is never found for a null window.
  Control(4000).window = nullptr;
  EXPECT_EQ(CtxFindControlByHwnd(ctx, nullptr, nullptr), nullptr);
  rows_[0].window = nullptr;
  EXPECT_EQ(CtxFindDialogByHwnd(ctx, nullptr), nullptr);
  EXPECT_EQ(CtxFindDialogByHwnd(ctx, page), nullptr);
}

TEST_F(StateTest, OptionValueOfAnEntry) {
  ModelOption entry{};
  entry.number = 0x10000 + 2285;
  const OptionRule* rules = reinterpret_cast<const OptionRule*>(1);
  EXPECT_EQ(ModelGetOptionValue(rules_.node(), &entry, &rules), 2285);
  EXPECT_EQ(rules, &rules_.option());
  entry.number = 0;
  EXPECT_EQ(ModelGetOptionValue(rules_.node(), &entry, &rules), 0);
  EXPECT_EQ(rules, nullptr);  // option 0 tests no option rules
  const uint16_t stringEntry[4] = {77, 0, 0, 0};
  rules_.node()->kind = kKindString;
  EXPECT_EQ(ModelGetOptionValue(rules_.node(), stringEntry, nullptr), 77);
  rules_.node()->kind = kKindBoolean;
  EXPECT_EQ(ModelGetOptionValue(rules_.node(), stringEntry, &rules), 0);
}

// ---- display texts

// Nodes of the test's own, put in front of the model's so they answer for the
// symbols of chosen settings.
class FormatTest : public StateTest {
 protected:
  // A language bundle of the few strings the texts use.
  void BeforeContext() override {
    StateTest::BeforeContext();
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"),
                            StringItems({{262, u"Staple left"}, {370, u"On"}, {371, u"Off"}, {96, u"Unknown"},
                                         {4001, u" mm"}})));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StateTest::SetUp());
    ASSERT_NE(ctx->model, nullptr);
    first_ = ctx->model->header.nodes;
  }
  void TearDown() override {
    ctx->model->header.nodes = first_;
    StateTest::TearDown();
  }
  // The setting's symbol, now answered by a node of `kind`.
  uint16_t Node(uint32_t item, uint16_t kind, void* data = nullptr) {
    ModelNode& n = nodes_.emplace_back();
    n.symbol = static_cast<int16_t>(ItemFindById(ctx, item)->symbol);
    n.kind = kind;
    n.data = data;
    n.next = ctx->model->header.nodes;
    ctx->model->header.nodes = &n;
    return static_cast<uint16_t>(n.symbol);
  }
  std::u16string Format(uint16_t symbol, size_t capacity = 200) {
    std::u16string out(capacity, u'#');
    const size_t n = UiFormatItemValue(ctx, symbol, out.data(), capacity);
    EXPECT_EQ(n, std::char_traits<char16_t>::length(out.c_str()));
    return out.c_str();
  }

  std::deque<ModelNode> nodes_;
  ModelNode* first_ = nullptr;
};

TEST_F(FormatTest, ListsBooleansAndTexts) {
  const uint16_t list = Node(kItemDmCopies, kKindPickOne);
  Copies(2285);  // a radio button's id: its summary string
  EXPECT_EQ(Format(list), u"Staple left");
  Copies(2286);  // its string 263 is missing
  EXPECT_EQ(Format(list), u"263 is not string-ID");
  Copies(64999);
  EXPECT_EQ(Format(list), u"64999 is not string-ID");

  const uint16_t boolean = Node(kItemQdmFuncSelectWaterMark, kKindBoolean);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 1);
  EXPECT_EQ(Format(boolean), u"On");
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  EXPECT_EQ(Format(boolean), u"Off");

  const uint16_t text = Node(kItemWdmPresetName, kKindString);
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"Office");
  EXPECT_EQ(Format(text), u"Office");
  EXPECT_EQ(Format(text, 4), u"Off");  // bounded
}

TEST_F(FormatTest, NumbersInDisplayUnitsWithTheirUnit) {
  ModelRangeRecord range{};
  range.unitString = 4001;
  const uint16_t length = Node(kItemQdmShiftMarginX, kKindNumeric, &range);
  const uint16_t count = Node(kItemDmCopies, kKindNumeric, &range);
  const std::u16string unit = u" mm";
  // The session's bundle is loaded with the first text and kept, so switching
  // the language below only switches the decimal sign.
  Copies(7);
  EXPECT_EQ(Format(count), u"7" + unit);
  EXPECT_EQ(Format(count, 2), u"7");  // the unit only within the space left
  struct Case {
    uint16_t unitItem;  // 0 metric, 1 inch
    uint16_t language;  // 3 writes a decimal comma
    int16_t value;
    std::u16string text;
  } cases[] = {
      {0, 0, 1200, u"25.4"}, {1, 0, 1200, u"1.00"}, {0, 3, 1200, u"25,4"},
      {1, 3, 1200, u"1,00"}, {0, 0, -1200, u"-25.4"}, {1, 0, 0, u"0.00"},
  };
  for (const Case& c : cases) {
    ItemSetValue(ctx, 171, c.unitItem);
    ItemSetValue(ctx, kItemQdmLanguageID, c.language);
    ItemSetValue(ctx, kItemQdmShiftMarginX, static_cast<uint16_t>(c.value));
    EXPECT_EQ(Format(length), c.text + unit) << c.unitItem << " " << c.language << " " << c.value;
  }
}

TEST_F(FormatTest, StampKindAndStampNameWithoutNodes) {
  const uint16_t kind = Node(kItemQdmWmKind, 0);
  const uint16_t id = Node(kItemQdmWmID, 0);
  ASSERT_EQ(CtlSetTextById(ctx, 2310, u"Draft"), 1);
  ASSERT_EQ(CtlSetTextById(ctx, 2339, u"Logo"), 1);
  struct Case {
    uint16_t kind;
    std::u16string kindText, idText;
  } cases[] = {
      {1, u"文字ｽﾀﾝﾌﾟ", u"Draft"}, {2, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"Logo"}, {3, u"合成", u""},  // no overlay control here
      {9, u"Unknown", u"Unknown"},
  };
  for (const Case& c : cases) {
    ItemSetValue(ctx, kItemQdmWmKind, c.kind);
    EXPECT_EQ(Format(kind), c.kindText) << c.kind;
    EXPECT_EQ(Format(id), c.idText) << c.kind;
  }
  // Any other setting without a node shows its number; no setting shows 0.
  const uint16_t copies = Node(kItemDmCopies, 0);
  Copies(12);
  EXPECT_EQ(Format(copies), u"12");
  EXPECT_EQ(Format(0xFFF0), u"0");
  EXPECT_EQ(UiFormatItemValue(ctx, copies, nullptr, 10), 0u);
  EXPECT_EQ(UiFormatItemValue(nullptr, copies, nullptr, 0), 0u);
}

// A text setting without a node of a kind shows its text, never the address
// its value carries; a raw block shows nothing.
TEST_F(FormatTest, TextSettingsWithoutANodeShowTheirText) {
  ItemRecord* name = ItemFindById(ctx, kItemWdmPresetName);
  ASSERT_NE(name, nullptr);
  const uint16_t symbol = Node(kItemWdmPresetName, 0);
  ItemWriteText(ctx, name, u"Office");
  EXPECT_EQ(Format(symbol), u"Office");
  EXPECT_EQ(Format(symbol, 4), u"Off");
  ItemWriteText(ctx, name, u"");
  EXPECT_EQ(Format(symbol), u"");
  // The same record read as a raw block.
  const uint32_t layout = name->layout;
  name->layout = ItemLayout(ItemGetSize(name), kItemRaw, ItemGetArea(name));
  EXPECT_EQ(Format(symbol), u"");
  name->layout = layout;
}

// ---- the change road

// Records what the module message hook was handed.
struct HookSeen {
  std::vector<UINT> messages;
  WPARAM restoreKey = 0;
};
HookSeen g_seen;
LRESULT RecordingHook(DriverContext*, DialogRecord*, ControlRecord*, UINT message, WPARAM wParam, LPARAM, void*) {
  g_seen.messages.push_back(message);
  if (message == kDlgMsgRestoreFocus) g_seen.restoreKey = wParam;
  return 0;
}

class ChangeTest : public StateTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StateTest::SetUp());
    g_seen = {};
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count > 0);
    hooked_ = &modules->rows[modules->count - 1];
    hooked_->messageHook = reinterpret_cast<void*>(&RecordingHook);
    page_window_ = OpenPage();
    ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
    CtxClearAllChanges(ctx);
    VxWinClearLog();
  }
  void TearDown() override {
    hooked_->messageHook = nullptr;
    StateTest::TearDown();
  }
  bool LogHas(const std::string& part) {
    for (const std::string& line : VxWinLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  int Apply(uint16_t control, uint16_t value, int set = 1) {
    return CtlApplyValue(ctx, &rows_[0], &Control(control), value, set);
  }
  bool Seen(UINT message) {
    for (UINT m : g_seen.messages)
      if (m == message) return true;
    return false;
  }

  FeatureModule* hooked_ = nullptr;
  HWND page_window_ = nullptr;
};

TEST_F(ChangeTest, AnAlertThatIsNotAcceptedTakesTheChangeBack) {
  // OK only with the warning icon: the user's OK still refuses the change.
  EXPECT_EQ(Apply(kRadio, 20), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);  // the response to OK ran
  ASSERT_EQ(VxMsgBoxLog().size(), 1u);
  EXPECT_EQ(VxMsgBoxLog()[0].type, UINT(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(VxMsgBoxLog()[0].owner, page_window_);
  EXPECT_EQ(g_seen.restoreKey, kMsgKey);

  // OK and Cancel: accepted with OK, refused with Cancel (no response for it).
  rules_.alert().buttons = 1;
  EXPECT_EQ(Apply(kRadio, 20), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 20u);
  Copies(1);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(Apply(kRadio, 20), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 0u);

  // A check of the current values stores nothing back.
  Copies(20);
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(Apply(kRadio, 3, 0), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 20u);
}

TEST_F(ChangeTest, InformationAlertsAndDeferredNumericAlertsKeepTheChange) {
  rules_.alert().icon = 0x40;  // OK only, information: the change stays
  EXPECT_EQ(Apply(kRadio, 20), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 20u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);

  // A numeric edit with an OK-and-Cancel alert: accepted as OK now, shown later.
  Copies(1);
  rules_.alert().icon = 0x30;
  rules_.alert().buttons = 1;
  Control(kRadio).type = 63;
  VxSheetReset();
  VxMsgBoxAnswer(IDCANCEL);  // never asked
  EXPECT_EQ(Apply(kRadio, 20), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 20u);
  EXPECT_TRUE(VxMsgBoxLog().empty());
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, page_window_, kDlgMsgDeferredAlert, kDlgMsgDeferredAlert, PM_REMOVE));
  EXPECT_EQ(msg.wParam, kRadio);
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&rules_.alert()));

  // An alert whose message is missing is not shown: answer 0, refused quietly.
  Control(kRadio).type = 41;
  rules_.alert().message = kNoMsgKey;
  VxSheetReset();
  Copies(1);
  EXPECT_EQ(Apply(kRadio, 20), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);
  EXPECT_TRUE(VxMsgBoxLog().empty());
}

TEST_F(ChangeTest, AcceptedChangesRunTheSetRulesAndTheirUpdates) {
  CtxRaiseChangeFlags(ctx, 0);
  EXPECT_EQ(Apply(kRadio, 30), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);
  EXPECT_NE(CtxGetChangeFlags(ctx) & kChangeBitUpdate, 0u);  // wdmBuiltInFunc 2, not stored
  EXPECT_TRUE(Seen(kDlgMsgRestoreFocus) == false);

  // A rule naming a dialog opens it; not again while it is open for this node.
  EXPECT_EQ(CtlUpdateDependents(ctx, &rows_[0], rules_.node(), 0), 0);  // copies 30: no dialog
  Copies(31);
  EXPECT_EQ(CtlUpdateDependents(ctx, &rows_[0], rules_.node(), 0), 1);
  EXPECT_EQ(UiGetSheetState(ctx)->ruleDialogOpen, 0);  // 1017 is not in this table: never shown, guard free
  EXPECT_EQ(CtlUpdateDependents(ctx, nullptr, rules_.node(), 0), 0);  // no dialog to open over
  SheetState* sheet = UiGetSheetState(ctx);
  sheet->ruleDialogOpen = 1;
  sheet->ruleDialogNode = rules_.node();
  Copies(30);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  EXPECT_EQ(CtlUpdateDependents(ctx, &rows_[0], rules_.node(), 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 0u);  // nothing applied
  sheet->ruleDialogOpen = 0;

  // The update codes.
  CtxRaiseChangeFlags(ctx, 0);
  UiRaiseUpdate(ctx, 2);
  EXPECT_NE(CtxGetChangeFlags(ctx) & kChangeBitUpdate, 0u);
  UiRaiseUpdate(nullptr, 2);
}

TEST_F(ChangeTest, ConflictsAreResolvedByTheAnswer) {
  EXPECT_EQ(CtlResolveNodeConflict(ctx, &rows_[0], rules_.node()), 0);  // no alert holds
  Copies(20);
  EXPECT_EQ(CtlResolveNodeConflict(ctx, &rows_[0], rules_.node()), IDOK);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);
  EXPECT_EQ(CtlResolveNodeConflict(ctx, &rows_[0], nullptr), 0);
}

TEST_F(ChangeTest, BadArgumentsChangeNothing) {
  EXPECT_EQ(CtlApplyValue(ctx, nullptr, &Control(kRadio), 20, 1), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);  // no dialog: not even stored
  EXPECT_EQ(CtlApplyValue(ctx, &rows_[0], nullptr, 20, 1), 0);
  EXPECT_EQ(CtlApplyValue(nullptr, &rows_[0], &Control(kRadio), 20, 1), 0);
  Control(kRadio).node = nullptr;  // stored without a check
  EXPECT_EQ(CtlApplyNewValue(ctx, &rows_[0], &Control(kRadio), 20), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 20u);
  PageRefreshControls(ctx, nullptr, 1);
  PageRefreshControls(nullptr, &rows_[0], 1);
  EXPECT_EQ(CtxAnySettingChanged(nullptr), 0);
  CtxClearAllChanges(nullptr);
}

// ---- the page refresh

TEST_F(ChangeTest, RefreshHidesGreysAndShowsByTheRules) {
  ControlRecord& radio = Control(kRadio);
  ControlRecord& other = Control(kOtherRadio);
  struct Case {
    uint16_t copies;
    bool radioShown, radioEnabled, otherShown, otherEnabled;
  } cases[] = {
      {1, true, true, true, true},  {5, false, false, false, false},  // hidden controls are greyed too
      {6, true, false, true, false}, {7, false, false, true, true},   {9, true, false, true, true},
  };
  for (const Case& c : cases) {
    Copies(c.copies);
    PageRefreshControls(ctx, &rows_[0], 0);
    EXPECT_EQ(IsWindowVisible(radio.window) != 0, c.radioShown) << c.copies;
    EXPECT_EQ(IsWindowEnabled(radio.window) != 0, c.radioEnabled) << c.copies;
    EXPECT_EQ(IsWindowVisible(other.window) != 0, c.otherShown) << c.copies;
    EXPECT_EQ(IsWindowEnabled(other.window) != 0, c.otherEnabled) << c.copies;
    EXPECT_EQ(radio.state & 3, c.radioShown ? 0 : 1) << c.copies;
    EXPECT_EQ(CtxAnySettingChanged(ctx), 0);  // the refresh clears every change
  }
  // The spooling check box stays hidden on every refresh.
  EXPECT_FALSE(IsWindowVisible(Control(2478).window));
  PageRefreshControls(ctx, &rows_[0], 1);
  EXPECT_FALSE(IsWindowVisible(Control(2478).window));
}

// A control bound to another setting follows rules that read the copy count.
TEST_F(ChangeTest, ControlsWhoseRulesReadAChangeAreRefreshed) {
  ControlRecord& other = Control(kOtherRadio);
  other.item = ItemFindById(ctx, kItemQdmFuncSelectWaterMark);
  PageRefreshControls(ctx, &rows_[0], 1);
  Copies(6);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_FALSE(IsWindowEnabled(other.window));
  Copies(5);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_FALSE(IsWindowVisible(other.window));
  Copies(1);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_TRUE(IsWindowVisible(other.window));
  EXPECT_TRUE(IsWindowEnabled(other.window));
}

TEST_F(ChangeTest, RefreshKeepsOutOfItselfAndWhileOff) {
  SheetState* sheet = UiGetSheetState(ctx);
  Copies(5);
  sheet->refreshOff = 1;
  PageRefreshControls(ctx, &rows_[0], 1);
  EXPECT_TRUE(IsWindowVisible(Control(kRadio).window));
  sheet->refreshOff = 0;
  sheet->refreshBusy = 1;
  PageRefreshControls(ctx, &rows_[0], 1);
  EXPECT_TRUE(IsWindowVisible(Control(kRadio).window));
  EXPECT_EQ(CtxAnySettingChanged(ctx), 1);
  sheet->refreshBusy = 0;
  PageRefreshControls(ctx, &rows_[0], 1);
  EXPECT_FALSE(IsWindowVisible(Control(kRadio).window));
  EXPECT_EQ(sheet->refreshBusy, 0);
}

TEST_F(ChangeTest, InformationIconsFollowGreyAndLock) {
  ControlRecord& radio = Control(kRadio);
  radio.infoStringId = 700;
  Copies(6);
  PageRefreshControls(ctx, &rows_[0], 0);
  HWND icon = CtlFindInfoIcon(&rows_[0], &radio);
  ASSERT_NE(icon, nullptr);
  const RECT control = VxWinRect(radio.window), placed = VxWinRect(icon);
  EXPECT_EQ(placed.left, control.left - 20);
  EXPECT_EQ(placed.top, control.bottom - 20);  // a control of at most 20 pixels
  EXPECT_EQ(placed.right - placed.left, 20);
  EXPECT_EQ(placed.bottom - placed.top, 20);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(icon, GWL_STYLE)), 0x5081000Eu);
  EXPECT_EQ(GetWindow(radio.window, GW_HWNDNEXT), icon);  // right after its control
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(CtlFindInfoIcon(&rows_[0], &radio), icon);  // only one

  Copies(1);  // released
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(CtlFindInfoIcon(&rows_[0], &radio), nullptr);

  // A locked control keeps its icon while the lock holds.
  radio.infoStringId = 0;
  radio.lockStringId = 701;
  Copies(10);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_NE(CtlFindInfoIcon(&rows_[0], &radio), nullptr);
  Copies(1);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(CtlFindInfoIcon(&rows_[0], &radio), nullptr);
}

TEST_F(ChangeTest, AnApplicationWithoutPermissionNeverShowsIcons) {
  ControlRecord& radio = Control(kRadio);
  radio.infoStringId = 700;
  radio.lockStringId = 701;
  ItemSetValue(ctx, kItemQdmCallSrc, 1);
  ItemSetValue(ctx, kItemQdmNoPermission, 1);
  ItemSetValue(ctx, kItemQdmOSKind, 2);
  Copies(6);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(CtlFindInfoIcon(&rows_[0], &radio), nullptr);
  EXPECT_EQ(radio.infoStringId, 0);
  EXPECT_EQ(radio.lockStringId, 0);
}

TEST_F(ChangeTest, FocusLeavesAControlThatBecameDisabled) {
  SetFocus(Control(kOtherRadio).window);
  Copies(6);  // greys both radio buttons
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(GetFocus(), Control(2310).window);  // the next enabled sibling
}

// A list whose rule programs read a written setting is rebuilt although its
// hidden and greyed bits stay as they are; a list that opted out is not.
TEST_F(ChangeTest, ListsAreRebuiltWhenTheirRulesReadAChange) {
  ControlRecord& list = Control(4000);
  PageRefreshControls(ctx, &rows_[0], 1);
  g_seen.messages.clear();
  Copies(2);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_TRUE(Seen(272));  // initialised again
  list.flags |= 0x4000000;
  g_seen.messages.clear();
  Copies(3);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_FALSE(Seen(272));
}

TEST_F(ChangeTest, AUserChangeTurnsAPresetIntoCustomSettings) {
  const auto Slot = [&] { return ItemGetOptionId(ctx, kItemQdmPresetNo); };
  const auto Prepare = [&] {
    ItemSetOptionId(ctx, kItemQdmPresetNo, 120);
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"Office");
    CtxClearAllChanges(ctx);
    ctx->work->dirty = 0;
  };
  Prepare();
  ASSERT_EQ(Slot(), 120u);
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"Renamed");  // bookkeeping only
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(Slot(), 120u);

  Prepare();
  Copies(4);  // even the copy count alone
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(Slot(), 118u);
  WCHAR name[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmPresetName), name, std::size(name));
  EXPECT_EQ(std::u16string(name), u"");

  Prepare();  // the maintenance dialog keeps the preset
  rows_[0].dialogId = 1007;
  Copies(5);
  PageRefreshControls(ctx, &rows_[0], 0);
  EXPECT_EQ(Slot(), 120u);
}

}  // namespace
}  // namespace voxt::test
