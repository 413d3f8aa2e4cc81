// The settings summary: a summary edit's row list written as label and value
// lines under the current settings, set as the edit's text when it changed.
//
// Invariants:
// - Every append is bounded by the room left in the caller's buffer, which
//   stays terminated; after a line, less than kSummaryCutRoom characters of
//   room end the text with the cut mark, so a line never overruns it.
// - A setting the driver keeps secret (the user code, passwords) is never
//   written in the clear: a summary shows a fixed mask in its place.
#include "ui/pages/summary.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-state.h"
#include "ui/host/ui-resources.h"
#include "ui/pages/option-dialog.h"
#include "ui/pages/summary-tables.h"

namespace {

constexpr uint16_t kDlgStatus = 1020;
constexpr uint16_t kCtlStatusList = 2248;
// The tray list of the installable-options dialog.
constexpr uint16_t kDlgInstallableOptions = 1011;
constexpr uint16_t kCtlTrayList = 2166;
// The lines of a tray in the trays block.
constexpr uint16_t kStringTrayPaper = 13446, kStringTrayMedia = 13447, kStringTrayLock = 13448;
constexpr uint16_t kStringYes = 370, kStringNo = 371;
// The tint-block print types: feature bit 8 and feature 3.
constexpr uint32_t kFeatureBitTintBlock = 8, kFeatureTintBlock = 3;

// Settings shown masked: the user code and the passwords of the print types
// and of authentication.
constexpr uint32_t kSecretItems[] = {kItemQdmUserCode, kItemQdmJOBPassword, kItemQdmStoredPassword};
constexpr char16_t kSecretMask[] = u"****";

bool IsSecret(const ItemRecord* item) {
  if (!item) return false;
  for (uint32_t s : kSecretItems)
    if (item->item == s) return true;
  return false;
}

// The text being built: out[capacity] with `length` characters so far.
struct Text {
  WCHAR* out;
  size_t capacity;
  size_t length = 0;

  size_t Room() const { return capacity - length; }
  void Grow() { length += VxWideLen(out + length); }
  void Append(std::u16string_view s) {
    VxWideCopy(out + length, Room(), s);
    Grow();
  }
  void NewLine() { Append(u"\r\n"); }
  // String `id` of the language bundle, decorated, within the room left.
  void String(DriverContext* ctx, uint32_t id) {
    if (id) UiResLoadString(ctx, id, out + length, static_cast<uint32_t>(Room()), 1);
    Grow();
  }
  // The setting of a symbol as display text (a text setting as its text,
  // whether or not the model describes it); a secret setting as the mask
  // while it holds anything.
  void Setting(DriverContext* ctx, uint16_t symbol) {
    ItemRecord* item = nullptr;
    UiItemGetOptionId(ctx, symbol, &item);
    const uint32_t type = item ? ItemGetType(item) : 0;
    const bool text = ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type);
    if (IsSecret(item)) {
      WCHAR secret[kSummaryPlainChars] = {};
      if (text) ItemReadText(ctx, item, secret, kSummaryPlainChars);
      const bool any = secret[0] != 0;
      std::memset(secret, 0, sizeof(secret));
      if (any) Append(kSecretMask);
      return;
    }
    if (text)
      ItemReadText(ctx, item, out + length, Room());
    else
      UiFormatItemValue(ctx, symbol, out + length, Room());
    Grow();
  }
};

uint64_t Value(DriverContext* ctx, uint16_t item) { return ItemGetValue(ctx, item); }

// The first row of a label in a per-label table, or null.
template <class Row>
const Row* FirstOfLabel(std::span<const Row> rows, uint16_t label) {
  for (const Row& r : rows)
    if (r.label == label) return &r;
  return nullptr;
}

bool ItemAllows(DriverContext* ctx, std::span<const SummaryItemCondition> table, uint16_t label) {
  const SummaryItemCondition* c = FirstOfLabel(table, label);
  return !c || Value(ctx, c->item) == c->value;
}

bool PairAllows(DriverContext* ctx, uint16_t label) {
  const SummaryPairCondition* c = FirstOfLabel(SummaryTables().c2, label);
  return !c || (Value(ctx, c->item1) == c->value1 && Value(ctx, c->item2) == c->value2);
}

// A per-occurrence table: the row of this label's occurrence, when the table
// has one, counts it and decides.
bool OccurrenceAllows(DriverContext* ctx, std::span<const SummaryOccurrenceCondition> table, uint16_t* counter,
                      uint16_t label) {
  for (const SummaryOccurrenceCondition& c : table) {
    if (c.label != label || c.occurrence != *counter) continue;
    ++*counter;
    return Value(ctx, c.item1) == c.value1 && (!c.item2 || Value(ctx, c.item2) == c.value2);
  }
  return true;
}

bool EitherAllows(DriverContext* ctx, uint16_t label) {
  const SummaryEitherCondition* c = FirstOfLabel(SummaryTables().c15, label);
  return !c || (Value(ctx, c->item1) == c->value1 &&
                (Value(ctx, c->item2) == c->value2 || Value(ctx, c->item3) == c->value3));
}

// The first table row whose dialog and control exist and whose control shows
// the row's value symbol decides; none leaves the row as it is.
bool DialogAllows(DriverContext* ctx, const SummaryRow& row) {
  for (const SummaryDialogCondition& c : SummaryTables().c16) {
    if (c.label != row.label) continue;
    const DialogRecord* d = CtxFindDialog(ctx, c.dialog);
    const ControlRecord* control = d ? CtxFindControlById(ctx, d, c.control) : nullptr;
    if (!control || control->symbol != row.valueSymbol) continue;
    return Value(ctx, c.item) == c.value;
  }
  return true;
}

bool ValueSetAllows(DriverContext* ctx, uint16_t label) {
  const SummaryValueSetCondition* c = FirstOfLabel(SummaryTables().c17, label);
  if (!c) return true;
  const uint64_t v = Value(ctx, c->item);
  for (uint32_t allowed : c->values)
    if (allowed != kSummaryNoValue && v == allowed) return true;
  return false;
}

// Whether a text item is empty (a missing item counts as empty).
bool TextIsEmpty(DriverContext* ctx, uint16_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return true;
  WCHAR text[kSummaryPlainChars] = {};
  ItemReadText(ctx, r, text, kSummaryPlainChars);
  const bool empty = text[0] == 0;
  std::memset(text, 0, sizeof(text));
  return empty;
}

bool CompanionAllows(DriverContext* ctx, uint16_t label) {
  const SummaryCompanionCondition* c = FirstOfLabel(SummaryTables().c20, label);
  return !c || SysIsCompanionInstalled(c->companion, ctx) == c->expected;
}

bool TintBlockAllows(DriverContext* ctx, uint16_t label) {
  if (!BuildHasFeatureBit(kFeatureBitTintBlock) || !BuildHasFeature(ctx, kFeatureTintBlock)) return true;
  return ItemAllows(ctx, SummaryTables().c21, label);
}

// A row is dropped while the model's rules hide its setting.
bool HideRuleAllows(DriverContext* ctx, uint16_t label) {
  const SummaryItemRef* c = FirstOfLabel(SummaryTables().c22, label);
  if (!c) return true;
  const ModelNode* node = ModelFindNode(c->item, ctx);
  return !node || !RuleIsOptionHidden(node, 0, ctx);
}

enum class Verdict { kWrite, kSkip, kEmptyLine, kBlock };

// The tests of one row in their order; each runs only while the row still
// applies, so the occurrence counters count only the rows that reach them.
Verdict Evaluate(DriverContext* ctx, const SummaryRow& row, uint16_t* counters) {
  const SummaryConditionTables& tables = SummaryTables();
  const uint16_t label = row.label;
  if (!ItemAllows(ctx, tables.c1, label) || !PairAllows(ctx, label)) return Verdict::kSkip;
  for (int i = 0; i < kSummaryOccurrenceTables; ++i)
    if (!OccurrenceAllows(ctx, tables.occurrence[i], &counters[i], label)) return Verdict::kSkip;
  if (!EitherAllows(ctx, label) || !DialogAllows(ctx, row) || !ValueSetAllows(ctx, label)) return Verdict::kSkip;
  const SummaryItemRef* text = FirstOfLabel(tables.c18, label);
  if (text && TextIsEmpty(ctx, text->item)) return Verdict::kEmptyLine;
  if (label == kSummaryLabelUnits || label == kSummaryLabelTrays) return Verdict::kBlock;
  if (!CompanionAllows(ctx, label) || !TintBlockAllows(ctx, label) || !HideRuleAllows(ctx, label))
    return Verdict::kSkip;
  return Verdict::kWrite;
}

// The mounted units: the label, then each unit of the installable-option
// table that is on, a line each.
void WriteUnits(DriverContext* ctx, Text& t) {
  t.String(ctx, kSummaryLabelUnits);
  t.NewLine();
  for (const InstallableOptionRow* r = OptionTable(); r && r->option; ++r) {
    if (!OptionRowIsOn(ctx, r)) continue;
    t.String(ctx, r->option);
    t.NewLine();
  }
}

// The trays: the label, then for each tray of the installable-options tray
// list that the rules show and that has a name, its name, paper, media and
// lock lines.
void WriteTrays(DriverContext* ctx, Text& t) {
  t.String(ctx, kSummaryLabelTrays);
  t.NewLine();
  const DialogRecord* d = CtxFindDialog(ctx, kDlgInstallableOptions);
  const ControlRecord* list = d ? CtxFindControlById(ctx, d, kCtlTrayList) : nullptr;
  if (!list) return;
  const ModelNode* node = list->node ? list->node : ModelGetSymbolNode(ctx, static_cast<int16_t>(list->symbol));
  CtlForEachOption(ctx, node, [&](const CtlOption& o) {
    const TrayInfoRow* tray = TrayFindInfo(o.id);
    if (CtlEvalHidden(ctx, node, o.id) || !tray || !tray->option || !tray->nameString) return true;
    t.String(ctx, tray->nameString);
    t.NewLine();
    t.String(ctx, kStringTrayPaper);
    t.String(ctx, static_cast<uint32_t>(ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Paper, tray))));
    t.NewLine();
    t.String(ctx, kStringTrayMedia);
    t.String(ctx, static_cast<uint32_t>(ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Media, tray))));
    t.NewLine();
    t.String(ctx, kStringTrayLock);
    t.String(ctx, ItemGetValue(ctx, TrayItem(kItemQdmTrayLock0, tray)) ? kStringYes : kStringNo);
    t.NewLine();
    return true;
  });
}

// One line: the label (the paper label of the paper class the automatic sizes
// prefer), then the value while the gate's option is 1, else the gate's text.
void WriteRow(DriverContext* ctx, const SummaryRow& row, Text& t) {
  uint16_t label = row.label;
  if (label == kSummaryLabelPaperA4 || label == kSummaryLabelPaperLetter)
    label = PaperPrefersLetter(ctx) ? kSummaryLabelPaperLetter : kSummaryLabelPaperA4;
  t.String(ctx, label);
  const uint16_t gate = row.gateSymbol ? UiItemGetOptionId(ctx, row.gateSymbol, nullptr) : 1;
  if (gate == 1 && row.valueSymbol)
    t.Setting(ctx, row.valueSymbol);
  else if (row.gateSymbol)
    t.Setting(ctx, row.gateSymbol);
}

// Without a row list: the control's setting as text when it has storage in
// the settings, else the text the edit shows.
void PlainText(DriverContext* ctx, const ControlRecord* control, WCHAR* out, size_t capacity) {
  out[0] = 0;
  if (control->item && ItemGetFieldPtr(ctx, control->item)) {
    ItemReadText(ctx, control->item, out, capacity);
    return;
  }
  GetWindowTextW(control->window, out, static_cast<int>(capacity));
}

// Backslash-n pairs become line breaks, in place.
void BreakLines(WCHAR* text) {
  for (WCHAR* p = text; p[0] && p[1]; ++p) {
    if (p[0] != u'\\' || p[1] != u'n') continue;
    p[0] = u'\r';
    p[1] = u'\n';
    ++p;
  }
}

}  // namespace

size_t SummaryComposeText(DriverContext* ctx, const SummaryRow* rows, int32_t count, WCHAR* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  if (!ctx || !rows || count <= 0) return 0;
  Text t{out, capacity};
  uint16_t counters[kSummaryOccurrenceTables] = {};
  for (int32_t w = 0; w < count; ++w) {
    const SummaryRow& row = rows[w];
    switch (Evaluate(ctx, row, counters)) {
      case Verdict::kSkip: continue;
      case Verdict::kEmptyLine: t.NewLine(); continue;
      case Verdict::kBlock:
        if (row.label == kSummaryLabelUnits)
          WriteUnits(ctx, t);
        else
          WriteTrays(ctx, t);
        continue;
      case Verdict::kWrite: break;
    }
    WriteRow(ctx, row, t);
    if (w + 1 >= count) break;
    t.NewLine();
    if (t.Room() < kSummaryCutRoom) {
      t.Append(kSummaryCutMark);
      break;
    }
  }
  return t.length;
}

// SummaryBuildText: built on the heap; a failed allocation leaves the edit as
// it is.
void SummaryBuildText(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->window) return;
  const auto* list = CtlGetExtraAs<ExtraLimits>(control, kExtraLimits);
  const size_t capacity = list ? kSummaryChars : kSummaryPlainChars;
  std::unique_ptr<WCHAR[]> text, shown;
  try {
    text.reset(new WCHAR[capacity]);
    shown.reset(new WCHAR[capacity]);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (list)
    SummaryComposeText(ctx, list->rows, list->rowCount, text.get(), capacity);
  else
    PlainText(ctx, control, text.get(), capacity);
  shown[0] = 0;
  GetWindowTextW(control->window, shown.get(), static_cast<int>(capacity));
  if (GetWindowLongW(control->window, GWL_STYLE) & ES_MULTILINE) BreakLines(text.get());
  if (VxView(text.get()) != VxView(shown.get())) SetWindowTextW(control->window, text.get());
}

LRESULT SummaryStatusPaint(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM) {
  if (message == WM_PAINT && control && control->controlId == kCtlStatusList)
    SummaryBuildText(ctx, dialog, control);
  return 0;
}

LRESULT SummaryUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM, void*) {
  if (ctx && dialog && dialog->dialogId == kDlgStatus) SummaryStatusPaint(ctx, dialog, control, message, wParam);
  return 0;
}
