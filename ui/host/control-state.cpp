// Control state from the rules, value access, display texts and the finders
// by window.
#include "ui/host/control-state.h"

#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/model/units.h"
#include "core/settings/helpers.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/option-text.h"

namespace {

// Turns the rule programs attached to model nodes into hidden, greyed and locked verdicts, and
// turns stored settings into display text. For a verdict, a control's node leads to its rule set;
// the program for the setting itself comes first, then, for list kinds, the one for the control id
// taken as an option id. The change tests compare such a verdict with the bits in the control's
// state word and then scan the programs for changed settings; the state word is only read here.
// For text, UiFormatItemValue resolves a symbol to its node and item, and the node's kind picks
// the formatter.
const uint16_t* Program(uint64_t ref) { return reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(ref)); }

// A null node becomes a null rule set, so the lock, alert and change tests need only one check for
// both cases.
const RuleSet* NodeRules(const ModelNode* node) { return node ? ModelReadNode(node).rules : nullptr; }

// Pick-one (pages, slots and font tables too) and pick-many nodes.
bool IsListKind(const ModelNode* node) {
  // Only the low byte of the kind decides: 0x0102 counts as 2, a list. Callers test the node for
  // null before asking.
  const uint16_t low = ModelReadNode(node).kind & 0xFF;
  return low == 1 || low == 2;
}

// The head of the list is stored as an integer reference; a null rule set gives an empty list.
const OptionRule* FirstOptionRule(const RuleSet* rules) {
  return rules ? reinterpret_cast<const OptionRule*>(static_cast<uintptr_t>(ImageLoad<RuleSet>(rules).itemRef))
               : nullptr;
}

// The option rules' programs of one kind (hide or disable) read a changed item.
int OptionProgramsReadChanged(DriverContext* ctx, const RuleSet* rules, uint64_t OptionRule::* which) {
  // The link to the next rule is the first field of each entry, so loading a pointer from the
  // entry's own address steps on. The member pointer selects which program is scanned, so hiding
  // and greying share this walk.
  for (const OptionRule* o = FirstOptionRule(rules); o; o = ImageLoad<const OptionRule*>(o))
    if (RuleProgramReadsChangedItem(ctx, Program(ImageLoad<OptionRule>(o).*which))) return 1;
  return 0;
}

constexpr uint16_t kProgramEndKind = 10;  // a kind word that ends a program walk
// The state word packs two fields of two bits: bits 0 and 1 for hidden, bits 2 and 3 for grey. A
// state of 9 (binary 1001) reads as hidden 1, grey 2.
constexpr uint64_t kStateHiddenMask = 0x3;
constexpr int kStateGreyShift = 2;

uint16_t HiddenBits(const ControlRecord* c) { return c->state & kStateHiddenMask; }
uint16_t GreyBits(const ControlRecord* c) { return (c->state >> kStateGreyShift) & 0x3; }

// Radio-button control ids whose own strings are the buttons' captions, and
// the string that names their option in a summary.
struct OptionDisplayText {
  uint16_t option;
  uint16_t stringId;
};
// Several options may share one string, as 2669 and 2672 share 92. No string id here lies between
// 2001 and 3228, the span of the option ids; FormatList depends on that.
constexpr OptionDisplayText kOptionDisplayTextTable[] = {
    {2284, 261},    {2285, 262},    {2286, 263},    {2431, 1012},   {2435, 1013},   {2436, 1014},
    {2447, 1018},   {2448, 1019},   {2747, 1130},   {2746, 1131},   {2745, 1132},   {2856, 1143},
    {2857, 1144},   {2122, 60401},  {2126, 60402},  {2127, 60403},  {2128, 60404},  {2481, 491},
    {2565, 60405},  {2883, 13014},  {2131, 60407},  {2132, 60405},  {2026, 13479},  {2027, 13480},
    {2701, 13463},  {2702, 13464},  {2514, 13467},  {2515, 13468},  {3087, 13469},  {3088, 13470},
    {2669, 92},     {2670, 13471},  {2671, 13472},  {2672, 92},     {2673, 13471},  {2674, 13473},
    {2184, 13474},  {2186, 13475},  {2185, 13476},  {2840, 13463},  {2841, 13464},  {3053, 13477},
    {3055, 13478},  {3197, 13537},  {3169, 13493},  {3170, 13494},  {3171, 13495},  {2001, 13376},
    {3217, 13644},  {3218, 13645},  {3219, 13646},  {3220, 13647},  {3221, 13648},  {3222, 13649},
    {3224, 13650},  {3226, 13651},  {3228, 13652},
};
// Breaks the build when a row is added or lost without this count being adjusted.
static_assert(std::size(kOptionDisplayTextTable) == 57);

// UiOptionTextId narrows both ids to 16 bits, so they must stay below 65536.
constexpr uint32_t kStrOn = 370;
constexpr uint32_t kStrOff = 371;

// Options whose number is the stored value and also the number of another
// text: media types 1-3 and 257-265 (the paper sources', summary labels' and
// font-handling captions' numbers) and the centering positions 1-9 (the paper
// sources' numbers; its 1, the centre, is no switch's "on"). Their texts live
// in a block of their own.
struct SharedOptionText {
  uint16_t option;
  uint16_t stringId;
};
constexpr SharedOptionText kMediaTexts[] = {{1, 16001},   {2, 16002},   {3, 16003},   {257, 16004},
                                            {258, 16005}, {259, 16006}, {260, 16007}, {261, 16008},
                                            {262, 16009}, {263, 16010}, {264, 16011}, {265, 16012}};
// The settings whose option numbers are looked up in kMediaTexts. A media setting left out of this
// list would show its option 1 as "on" and use its other numbers directly as string ids.
constexpr uint32_t kMediaItems[] = {kItemDmMediaType,         kItemQdmMediaType,          kItemQdmCoverMediaType,
                                    kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType, kItemQdmChapterMediaType,
                                    kItemQdmReverseCoverMediaType};
constexpr SharedOptionText kCenteringTexts[] = {{1, 16021}, {2, 16022}, {3, 16023}, {4, 16024}, {5, 16025},
                                                {6, 16026}, {7, 16027}, {8, 16028}, {9, 16029}};

// An option without a row is returned unchanged and so serves as its own string id: with the media
// rows 257 gives 16004, while 300 stays 300.
uint16_t SharedText(const SharedOptionText* rows, size_t count, uint16_t option) {
  for (size_t i = 0; i < count; ++i)
    if (rows[i].option == option) return rows[i].stringId;
  return option;
}
constexpr uint32_t kStrUnknownKind = 96;
constexpr uint16_t kStampKindText = 1, kStampKindImage = 2, kStampKindOverlay = 3;
// The controls whose text settings hold the name of the chosen stamp, one for each stamp kind.
constexpr uint16_t kCtlIdTextStampName = 2310, kCtlIdImageStampName = 2339, kCtlIdOverlayName = 2584;

// Lengths are shown in the display unit. The page wiring marks their notify
// word; the items themselves answer before it has run.
constexpr uint64_t kNotifyIsLength = 0x80000000u;
// The range test takes in every id between the two margin settings, so a setting numbered into
// that span is treated as a length too. The record must not be null.
bool IsLengthItem(const ItemRecord* r) {
  if (r->notifyMask & kNotifyIsLength) return true;
  return (r->item >= kItemQdmShiftMarginX && r->item <= kItemQdmMarginEven) || r->item == kItemQdmCreepMarginInside ||
         r->item == kItemQdmCreepMarginOutside;
}

// The length is measured in the buffer, not in the source text, so the result describes what was
// really stored.
size_t Put(WCHAR* buffer, size_t capacity, const WCHAR* text) {
  VxWideCopy(buffer, capacity, text);
  return VxWideLen(buffer);
}

// A result of 0 doubles as the sign that the id has no text; FormatList uses it to choose its
// fallback.
size_t PutString(DriverContext* ctx, uint32_t id, WCHAR* buffer, size_t capacity) {
  ResLoadString(ctx, id, buffer, static_cast<uint32_t>(capacity), 1);
  return VxWideLen(buffer);
}

size_t PutNumber(WCHAR* buffer, size_t capacity, int32_t v) {
  VxFormatW(buffer, capacity, u"%d", v);
  return VxWideLen(buffer);
}

size_t FormatList(DriverContext* ctx, const ModelNode* node, const ItemRecord* item, uint16_t v, WCHAR* buffer,
                  size_t capacity) {
  // The option passes through two mappings before the string is loaded: first by setting, then
  // through the caption table. Option 2284 of an ordinary list stays 2284 in the first, becomes
  // 261 in the second, and string 261 is shown. Without an item the setting id is 0.
  v = UiOptionTextId(node, item ? static_cast<uint32_t>(item->item) : 0, v);
  // The loop goes on after a match with the replaced value. This cannot map twice as long as no
  // string id in the table is also an option in it.
  for (const OptionDisplayText& row : kOptionDisplayTextTable)
    if (row.option == v) v = row.stringId;
  if (PutString(ctx, v, buffer, capacity)) return VxWideLen(buffer);
  // A number without a string is still shown, so the result is not an empty text.
  VxFormatW(buffer, capacity, u"%d is not string-ID", v);
  return VxWideLen(buffer);
}

size_t FormatNumeric(DriverContext* ctx, const ModelNode* node, const ItemRecord* item, int32_t v, WCHAR* buffer,
                     size_t capacity) {
  if (IsLengthItem(item)) {
    // The display value is a whole number of tenths in metric units, else of hundredths: 2105
    // prints as 210.5 and 850 as 8.50.
    const int32_t d = UnitGetItemInDisplay(ctx, 0, v);
    // A negative length keeps its sign in front of the magnitude.
    const uint32_t m = d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
    // The sign is printed separately because the division would lose it for small values: -5
    // tenths has the whole part 0 and must still read -0.5. The unsigned negation above also holds
    // for the lowest 32-bit value.
    const WCHAR* sign = d < 0 ? u"-" : u"";
    if (UnitIsMetric(ctx))
      VxFormatW(buffer, capacity, u"%s%u.%01u", sign, m / 10, m % 10);
    else
      VxFormatW(buffer, capacity, u"%s%u.%02u", sign, m / 100, m % 100);
  } else {
    VxFormatW(buffer, capacity, u"%d", v);
  }
  // Done before the unit is appended, so a point within the unit's text is left alone.
  if (ResUsesDecimalComma(ctx)) ResApplyDecimalComma(buffer);
  const ModelNode n = ModelReadNode(node);
  size_t len = VxWideLen(buffer);
  // There must be room for at least one character and the terminator. With a capacity of 6 and 5
  // characters written, the unit is dropped and the number stays whole.
  if (n.data && len + 1 < capacity) {
    // The node's data may be read as a range record because only numeric nodes come here. A unit
    // of 0 or below means that there is none.
    const int16_t unit = ImageLoad<ModelRangeRecord>(n.data).unitString;
    if (unit > 0) PutString(ctx, static_cast<uint32_t>(unit), buffer + len, capacity - len);
  }
  return VxWideLen(buffer);
}

// Settings without a node: the stamp kind and the chosen stamp's name by its kind.
size_t FormatPlain(DriverContext* ctx, const ItemRecord* item, int32_t v, WCHAR* buffer, size_t capacity) {
  // UiFormatItemValue passes 0 as the value when there is no item, so a missing setting shows as
  // 0.
  if (!item) return PutNumber(buffer, capacity, v);
  if (item->item == kItemQdmWmKind) {
    switch (v) {
      case kStampKindText: return Put(buffer, capacity, u"文字ｽﾀﾝﾌﾟ");
      case kStampKindImage: return Put(buffer, capacity, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ");
      case kStampKindOverlay: return Put(buffer, capacity, u"合成");
      default: return PutString(ctx, kStrUnknownKind, buffer, capacity);
    }
  }
  // The stored id alone does not give the name: the current stamp kind first selects the control
  // whose text is the name. Kind 2 reads control 2339.
  if (item->item == kItemQdmWmID) {
    uint16_t control = 0;
    switch (ItemGetOptionId(ctx, kItemQdmWmKind)) {
      case kStampKindText: control = kCtlIdTextStampName; break;
      case kStampKindImage: control = kCtlIdImageStampName; break;
      case kStampKindOverlay: control = kCtlIdOverlayName; break;
      default: return PutString(ctx, kStrUnknownKind, buffer, capacity);
    }
    // The result is not checked. When the control or its setting is missing the buffer is
    // untouched, and the terminator put there by UiFormatItemValue makes the length 0.
    CtlGetTextById(ctx, control, buffer, capacity);
    return VxWideLen(buffer);
  }
  // A text setting's value is the address of its field, never a number to
  // show: the text itself is shown, and a raw block shows nothing.
  const uint32_t type = ItemGetType(item);
  if (ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
    ItemReadText(ctx, item, buffer, capacity);
    return VxWideLen(buffer);
  }
  if (!ItemTypeIsNumber(type) && !ItemTypeIsBit(type)) return 0;
  return PutNumber(buffer, capacity, v);
}

}  // namespace

uint16_t ModelGetOptionValue(const ModelNode* node, const void* optionEntry, const OptionRule** rules) {
  // Cleared before the argument checks, so each early return leaves the caller with null and not
  // with an old pointer.
  if (rules) *rules = nullptr;
  if (!node || !optionEntry) return 0;
  const ModelNode n = ModelReadNode(node);
  const uint16_t low = n.kind & 0xFF;
  uint16_t option = 0;
  // The kind decides how the entry is laid out, so it has to be tested before the entry is read.
  if (low == 1 || low == 2)
    option = static_cast<uint16_t>(ImageLoad<ModelOption>(optionEntry).number);
  else if (low == kKindString)
    option = ImageLoad<uint16_t>(optionEntry);
  // This is the head of the node's whole rule list, not the rule of this option; the caller still
  // has to search it.
  if (rules && option && n.rules) *rules = FirstOptionRule(n.rules);
  return option;
}

uint16_t UiOptionTextId(const ModelNode*, uint32_t item, uint16_t option) {
  // The settings with texts of their own are handled before the on/off rule, because their option
  // 1 is a real choice. Option 1 thus gives 16001 for a media type, 16021 for the centering, 1 for
  // a tray list and 370 elsewhere. Centering 0 falls through to "off".
  for (uint32_t media : kMediaItems)
    if (item == media) return SharedText(kMediaTexts, std::size(kMediaTexts), option);
  if (item == kItemQdmScaleCentering && option > 0)
    return SharedText(kCenteringTexts, std::size(kCenteringTexts), option);
  // Option 0 ends every list, so it names no text: it is a switch's "off". Option
  // 1 is a switch's "on", except in the lists of paper sources, whose 1 is a tray.
  if (option == 0) return static_cast<uint16_t>(kStrOff);
  if (option == 1 && !ItemIsTraySelectItem(item)) return static_cast<uint16_t>(kStrOn);
  return option;
}

int32_t CtlEvalHidden(DriverContext* ctx, const ModelNode* node, uint16_t controlId) {
  if (!node) return 0;
  if (controlId == kCtlIdSpoolCheck) return 1;
  // Option 0 asks about the setting as a whole. Its verdict comes first, so a hidden setting hides
  // each of its radio buttons whatever their own rules say.
  const int32_t own = RuleIsOptionHidden(node, 0, ctx);
  if (own || !IsListKind(node)) return own;
  return RuleIsOptionHidden(node, controlId, ctx);
}

int32_t CtlEvalGreyed(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control) return 0;
  // The third slot is the answer: a module that sets it to non-zero takes over the verdict. The
  // event goes out at each evaluation, so CtlGreyStateChanged raises it as well.
  ModuleSlot record[3] = {reinterpret_cast<uintptr_t>(control), reinterpret_cast<uintptr_t>(dialog), 0};
  if (ctx) CtxBroadcastEvent(ctx, kModEventCtlEnable, record);
  // The grey bits are read after the broadcast, so a module that changes them while handling the
  // event has its new bits returned.
  if (record[2] || !control->node) return GreyBits(control);
  const int32_t own = RuleIsOptionDisabled(control->node, 0, ctx);
  if (own || !IsListKind(control->node)) return own;
  return RuleIsOptionDisabled(control->node, control->controlId, ctx);
}

int CtlHideStateChanged(DriverContext* ctx, ControlRecord* control) {
  const RuleSet* rules = control ? NodeRules(control->node) : nullptr;
  if (!rules) return 0;
  // Both sides are reduced to yes or no, because the stored field can hold up to 3 and a verdict
  // can be any non-zero number.
  if ((HiddenBits(control) != 0) != (CtlEvalHidden(ctx, control->node, control->controlId) != 0)) return 1;
  // An unchanged verdict is not enough: a changed setting may alter single options while the
  // control itself stays as it was. The programs are therefore scanned for changed inputs as well.
  if (RuleProgramReadsChangedItem(ctx, Program(ImageLoad<RuleSet>(rules).hideJudge))) return 1;
  return OptionProgramsReadChanged(ctx, rules, &OptionRule::hideJudge);
}

int CtlGreyStateChanged(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  const RuleSet* rules = control ? NodeRules(control->node) : nullptr;
  if (!rules) return 0;
  // Works like the hide test, with the verdict of CtlEvalGreyed, which lets the feature modules
  // answer first.
  if ((GreyBits(control) != 0) != (CtlEvalGreyed(ctx, dialog, control) != 0)) return 1;
  if (RuleProgramReadsChangedItem(ctx, Program(ImageLoad<RuleSet>(rules).disableJudge))) return 1;
  return OptionProgramsReadChanged(ctx, rules, &OptionRule::disableJudge);
}

int RuleProgramReadsChangedItem(DriverContext* ctx, const uint16_t* program) {
  if (!ctx || !program) return 0;
  // A program is a run of 16-bit pairs, kind then operand. No length is passed, so the program
  // must contain one of the two end marks.
  for (const uint16_t* p = program;; p += 2) {
    const uint16_t kind = ImageLoad<uint16_t>(p), operand = ImageLoad<uint16_t>(p + 1);
    if (kind == kProgramEndKind || (kind == kRuleOperator && operand == kRuleOpReturn)) return 0;
    if (kind != kRuleItem) continue;
    const ItemRecord* r = ItemFindById(ctx, operand);
    // Change states other than 1 do not count, and an id without a record is passed over.
    if (r && (r->flags & kItemChangeMask) == 1) return 1;
  }
}

int32_t RuleIsOptionLocked(const RuleSet* rules, uint16_t option, DriverContext* ctx) {
  if (!rules) return 0;
  if (!option) return RuleEvaluate(Program(ImageLoad<RuleSet>(rules).thirdJudge), ctx);
  // An option without a rule is not locked here. There is no fallback to the rule set's program,
  // unlike in CtlIsLocked.
  const OptionRule* rule = RuleFindOptionRule(rules, option);
  return rule ? RuleEvaluate(Program(ImageLoad<OptionRule>(rule).thirdJudge), ctx) : 0;
}

int32_t RuleIsNodeOptionLocked(const ModelNode* node, uint16_t option, DriverContext* ctx) {
  return RuleIsOptionLocked(NodeRules(node), option, ctx);
}

int32_t LockIsDriverLocked(DriverContext* ctx) {
  return ctx ? static_cast<int32_t>(ItemGetValue(ctx, kItemQdmLockInfoLockInfo)) : 0;
}

int CtlIsLocked(DriverContext* ctx, const ControlRecord* control) {
  if (!ctx || !control || !control->lockStringId || !BuildHasFeature(ctx, 2)) return 0;
  if (const RuleSet* rules = NodeRules(control->node)) {
    // The first lock program found decides alone. When the option's program says "not locked",
    // neither the set's program nor the lock item is consulted; the lock item counts only when
    // both programs are missing.
    const OptionRule* rule = RuleFindOptionRule(rules, control->controlId);
    if (rule && ImageLoad<OptionRule>(rule).thirdJudge)
      return RuleEvaluate(Program(ImageLoad<OptionRule>(rule).thirdJudge), ctx) != 0;
    if (ImageLoad<RuleSet>(rules).thirdJudge)
      return RuleEvaluate(Program(ImageLoad<RuleSet>(rules).thirdJudge), ctx) != 0;
  }
  return control->lockItem && ItemGetValue(ctx, control->lockItem) != 0;
}

const AlertEntry* RuleFindTrueAlert(const AlertEntry* alerts, DriverContext* ctx) {
  // The order of the list is the priority: evaluation stops at the first true condition, and later
  // alerts are not run.
  for (const AlertEntry* a = alerts; a; a = ImageLoad<const AlertEntry*>(a))
    if (RuleEvaluate(Program(ImageLoad<AlertEntry>(a).judge), ctx)) return a;
  return nullptr;
}

const AlertEntry* RuleNodeAlerts(const ModelNode* node) {
  const RuleSet* rules = NodeRules(node);
  return rules ? reinterpret_cast<const AlertEntry*>(static_cast<uintptr_t>(ImageLoad<RuleSet>(rules).alertRef))
               : nullptr;
}

uint16_t RuleRunAlertAnswer(const AlertEntry* alert, int32_t answer, DriverContext* ctx) {
  if (!alert) return 0;
  const auto* first =
      reinterpret_cast<const AlertActionEntry*>(static_cast<uintptr_t>(ImageLoad<AlertEntry>(alert).alertAction));
  for (const AlertActionEntry* e = first; e; e = ImageLoad<const AlertActionEntry*>(e)) {
    const AlertActionEntry entry = ImageLoad<AlertActionEntry>(e);
    // Only the low 16 bits are compared, and the first entry for the answer is the only one
    // applied.
    if (static_cast<uint16_t>(entry.symbol) != static_cast<uint16_t>(answer)) continue;
    // The set rules run before the focus moves. The dialog id they return is separate from
    // entry.dialog, which only says where the focus goes.
    const uint16_t dialog =
        RuleApplyActions(reinterpret_cast<const SetRuleStep*>(static_cast<uintptr_t>(entry.transact)), ctx);
    if (entry.dialog) {
      const DialogRecord* d = CtxFindDialog(ctx, static_cast<uint16_t>(entry.dialog));
      // A dialog whose window does not exist leaves the focus where it is; the set rules have been
      // applied all the same.
      if (d && d->window)
        if (HWND target = GetDlgItem(d->window, static_cast<uint16_t>(entry.control))) SetFocus(target);
    }
    return dialog;
  }
  return 0;
}

uint16_t RuleRunNodeAlertAnswer(const ModelNode*, const AlertEntry* alert, int32_t answer, DriverContext* ctx) {
  return RuleRunAlertAnswer(alert, answer, ctx);
}

uint16_t UiItemGetOptionId(DriverContext* ctx, uint16_t symbol, ItemRecord** item) {
  ItemRecord* r = ctx ? ItemFindBySymbol(ctx, symbol) : nullptr;
  // Written even when nothing was found, so the caller never sees an old pointer.
  if (item) *item = r;
  return r ? static_cast<uint16_t>(ItemReadOptionId(ctx, r)) : 0;
}

uint16_t CtlGetValue(DriverContext* ctx, const ControlRecord* control) {
  if (!ctx || !control || !control->item) return 0;
  // Cut to 16 bits, which suits option ids but not large numbers: 70000 would come back as 4464.
  return static_cast<uint16_t>(ItemReadOptionId(ctx, control->item));
}

int CtlSetValue(DriverContext* ctx, ControlRecord* control, uint16_t value) {
  if (!ctx || !control || !control->item) return 0;
  // Stored as given, without a look at the hide, disable or lock programs; the caller has to ask
  // for those verdicts first.
  ItemWriteOptionId(ctx, control->item, value);
  return 1;
}

int CtlGetTextById(DriverContext* ctx, uint16_t controlId, WCHAR* buffer, size_t capacity) {
  if (!ctx || !buffer || !capacity) return 0;
  const ControlRecord* c = CtxFindControlById(ctx, nullptr, controlId);
  if (!c || !c->item) return 0;
  // Cleared only once a setting is known to exist, so the earlier failures leave the caller's text
  // as it was.
  buffer[0] = 0;
  return ItemReadText(ctx, c->item, buffer, capacity) ? 1 : 0;
}

int CtlSetTextById(DriverContext* ctx, uint16_t controlId, const WCHAR* text) {
  if (!ctx || !text) return 0;
  const ControlRecord* c = CtxFindControlById(ctx, nullptr, controlId);
  return c && c->item && ItemWriteText(ctx, c->item, text) ? 1 : 0;
}

size_t UiFormatItemValue(DriverContext* ctx, uint16_t symbol, WCHAR* buffer, size_t capacity) {
  if (!buffer || !capacity) return 0;
  // Terminated before anything can fail, so every later path leaves a valid text, empty at worst.
  buffer[0] = 0;
  if (!ctx) return 0;
  const ModelNode* node = ModelGetSymbolNode(ctx, static_cast<int16_t>(symbol));
  ItemRecord* item = nullptr;
  // The option is the value cut to 16 bits, used for lists and switches, while the signed 32-bit
  // value below serves the numbers. A setting of -5 would be 65531 as an option.
  const uint16_t option = UiItemGetOptionId(ctx, symbol, &item);
  // Numbers are shown whole: a signed setting reads back with its sign.
  const auto value = item ? static_cast<int32_t>(ItemReadOptionId(ctx, item)) : 0;
  // A symbol without a node takes kind 0 and ends in FormatPlain, which judges by the item alone.
  switch (node ? ModelReadNode(node).kind & 0xFF : 0) {
    case 1:
    case 2: return FormatList(ctx, node, item, option, buffer, capacity);
    case kKindBoolean: return PutString(ctx, option ? kStrOn : kStrOff, buffer, capacity);
    case kKindNumeric:
      if (item) return FormatNumeric(ctx, node, item, value, buffer, capacity);
      return PutNumber(buffer, capacity, value);
    case kKindString:
      if (item) ItemReadText(ctx, item, buffer, capacity);
      return VxWideLen(buffer);
    default: return FormatPlain(ctx, item, value, buffer, capacity);
  }
}

DialogRecord* CtxFindDialogByHwnd(DriverContext* ctx, HWND window) {
  int count = 0;
  // A null window is refused because dialogs that are not open have a null window too and would
  // match it.
  DialogRecord* rows = window ? UiDialogRows(ctx, &count) : nullptr;
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].window == window) return &rows[i];
  return nullptr;
}

ControlRecord* CtxFindControlByHwnd(DriverContext* ctx, DialogRecord* dialog, HWND window) {
  if (!window) return nullptr;
  // A given dialog is treated as a table of one row, so one loop serves both cases. With a null
  // dialog UiDialogRows replaces this count.
  int count = 1;
  DialogRecord* rows = dialog;
  if (!rows) rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count; ++i) {
    ControlRecord* controls = UiControls(&rows[i]);
    for (int j = 0; controls && j < rows[i].controlCount; ++j)
      if (controls[j].window == window) return &controls[j];
  }
  return nullptr;
}
