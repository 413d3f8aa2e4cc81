// Text and numeric edit types: limits, display, storing while typing and the
// checks when the field is left.
#include "ui/host/control-edit.h"

#include <climits>
#include <iterator>
#include <string_view>

#include "core/model/change-flags.h"
#include "core/model/context-modules.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/res-strings.h"
#include "core/model/units.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/format.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-edit-internal.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-types.h"
#include "ui/host/value-change.h"

namespace {

// A changed flag on this item makes the numeric refresh discard the text it finds in a length
// field.
constexpr uint16_t kItemDisplayUnit = 171;
constexpr uint16_t kSignedItems[] = {701, 702, 708};
constexpr uint16_t kFreeSizeDialogs[] = {1017, 1041};
// Only lowers a string node's own limit, and only for controls with the file-name flag.
constexpr uint32_t kFileNameLimit = 260;
constexpr uint16_t kPasswordKind = 256;
constexpr uint32_t kNoNodeNumberLimit = 6;
constexpr uint32_t kSummaryExtraKind = 4;

// What a value slot holds until a module answers.
constexpr ModuleSlot kNoAnswer = ~ModuleSlot{0};

// The largest whole display values whose length in 1/1200 inch fits 32 bits.
constexpr int32_t kMaxWholeMetric = 45455070;
// 1789569 inches are 2147482800 units; one inch more would be 2147484000, past INT32_MAX
// (2147483647).
constexpr int32_t kMaxWholeInch = 1789569;

// Tells an emptied field, or one with only its unit left, from a typed 0; the parser returns 0 for
// both.
bool HasDigit(const WCHAR* text) {
  for (const WCHAR* p = text; *p; ++p)
    if (*p >= u'0' && *p <= u'9') return true;
  return false;
}

bool IsMultiLine(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

// A string node's data, or false.
bool ReadString(const ModelNode* node, ModelStringRecord* out) {
  if (!node) return false;
  const ModelNode n = ModelReadNode(node);
  // The shape is checked before loading, since a node's data can also be a range; on false `out`
  // stays as the caller set it.
  if (!n.data || ImageDataShape(n.kind) != kShapeString) return false;
  *out = ImageLoad<ModelStringRecord>(n.data);
  return true;
}

// The stored form of an edit's text: CR LF becomes backslash-n, in place (the
// two forms are as long).
void ToStored(WCHAR* text) {
  // p[0] is not the terminator here, so p[1] is at worst the terminator and the pair test stays
  // inside the text.
  for (WCHAR* p = text; p[0]; ++p)
    if (p[0] == u'\r' && p[1] == u'\n') p[0] = u'\\', p[1] = u'n';
}
// The shown form: backslash-n becomes CR LF, in place.
void ToShown(WCHAR* text) {
  for (WCHAR* p = text; p[0]; ++p)
    if (p[0] == u'\\' && p[1] == u'n') p[0] = u'\r', p[1] = u'\n';
}

// Compares contents up to the terminators, case included.
bool Same(const WCHAR* a, const WCHAR* b) { return std::u16string_view(a) == std::u16string_view(b); }

// Runs a module event with {control, value}; `answered` tells whether a module
// wrote the value slot.
ModuleSlot RaiseEvent(DriverContext* ctx, uint32_t event, const ControlRecord* control, ModuleSlot value,
                      bool* answered = nullptr) {
  ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(control), value};
  CtxBroadcastEvent(ctx, event, record);
  // An answer shows only as a changed slot: a module that writes back the value passed in counts
  // as silent. Callers that need the distinction pass kNoAnswer.
  if (answered) *answered = record[1] != value;
  return record[1];
}

// The low 32 bits are taken as a signed number, so what Store wrote for -5 reads back as -5.
int32_t ValueOf(DriverContext* ctx, const ControlRecord* control) {
  return static_cast<int32_t>(static_cast<uint32_t>(ItemReadOptionId(ctx, control->item)));
}
void Store(DriverContext* ctx, ControlRecord* control, int32_t value) {
  ItemWriteOptionId(ctx, control->item, static_cast<uint32_t>(value));
}

bool InFreeSizeDialog(const DialogRecord* dialog) {
  for (uint16_t id : kFreeSizeDialogs)
    if (dialog && dialog->dialogId == id) return true;
  return false;
}

}  // namespace

// ---- numbers

bool EditReadRange(const ModelNode* node, ModelRangeRecord* out) {
  if (!node) return false;
  const ModelNode n = ModelReadNode(node);
  // A node without data or with another shape gives false and leaves `out` alone; NumEditViewOf
  // then keeps its zeroed range.
  if (!n.data || ImageDataShape(n.kind) != kShapeRange) return false;
  *out = ImageLoad<ModelRangeRecord>(n.data);
  return true;
}

// Builds one integer from the whole digits and as many decimals as the scale has zeros. At scale
// 100, "12.345" gives 12, then 3 and 4, so 1234, and "1.5" is padded to 150. At scale 0 or 1
// "12.7" gives 12.
int32_t EditParseDecimal(const WCHAR* text, uint32_t scale, DriverContext* ctx, bool* overflow) {
  if (overflow) *overflow = false;
  if (!text) return 0;
  int decimals = 0;
  // Scale 100 divides to 10 and then 1, which counts 2 decimals; 0 and 1 count none.
  for (uint32_t s = scale; s > 1; s /= 10) ++decimals;
  const WCHAR separator = ResUsesDecimalComma(ctx) ? u',' : u'.';
  auto digit = [](WCHAR c) { return c >= u'0' && c <= u'9'; };
  bool negative = false;
  const WCHAR* p = text;
  // Only a '-' before the first digit counts; the scan stops there, so later ones have no effect.
  for (; *p && !digit(*p); ++p)
    if (*p == u'-') negative = true;
  if (!*p) return 0;
  // 64 bits with an explicit limit: a number beyond 32 bits is caught before
  // anything can wrap.
  int64_t value = 0;
  // Parsing stops at the first step beyond INT32_MAX, so the 64-bit value grows at most one digit
  // past it.
  auto push = [&](int64_t d) {
    value = value * 10 + d;
    return value <= INT32_MAX;
  };
  bool fits = true;
  for (; fits && digit(*p); ++p) fits = push(*p - u'0');
  int taken = 0;
  // The separator must directly follow the whole digits; after anything else the rest of the text
  // is ignored.
  if (fits && *p == separator)
    for (++p; fits && taken < decimals && digit(*p); ++p, ++taken) fits = push(*p - u'0');
  // Padding can overflow too: "30000000" fits as typed, but at scale 100 it would be 3000000000.
  for (; fits && taken < decimals; ++taken) fits = push(0);
  if (!fits) {
    if (overflow) *overflow = true;
    return 0;
  }
  // The magnitude is at most INT32_MAX, so negating it always fits; -2147483648 itself is reported
  // as overflow.
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t UiParseDecimal(const WCHAR* text, uint32_t scale, DriverContext* ctx) {
  return EditParseDecimal(text, scale, ctx, nullptr);
}

void CtxSetSignedEditItem(DriverContext* ctx, const ControlRecord* control) {
  if (!ctx || !ctx->work || !control || !control->item) return;
  for (uint16_t id : kSignedItems)
    if (control->item->item == id) ctx->work->signedEditItem = static_cast<int16_t>(id);
}

void CtxClearSignedEditItem(DriverContext* ctx) {
  if (ctx && ctx->work) ctx->work->signedEditItem = 0;
}

// ---- what a numeric edit shows

NumEditView NumEditViewOf(DriverContext* ctx, const ControlRecord* control) {
  NumEditView v{};
  v.hasRange = EditReadRange(control->node, &v.range);
  v.length = (control->flags & kCtlFlagDisplayLength) != 0;
  v.metric = UnitIsMetric(ctx) != 0;
  // A metric length keeps one decimal and an inch length two, so "210.5" becomes 2105 and "8.27"
  // becomes 827. Other numbers take the scale of their range, or none without a range.
  if (v.length) v.scale = v.metric ? 10 : 100;
  else v.scale = v.hasRange ? static_cast<uint16_t>(v.range.figure5) : 0;
  if (v.hasRange && v.range.unitString)
    ResLoadString(ctx, static_cast<uint16_t>(v.range.unitString), v.unit, std::size(v.unit), 1);
  // Without a range lo and hi stay 0, so users of the limits must test hasRange first.
  // UnitGetControlLimits runs second because it is handed the rounded limits.
  if (v.length && v.hasRange) {
    UnitRoundLimitsInward(ctx, v.range.minimum, v.range.maximum, &v.lo, &v.hi);
    UnitGetControlLimits(ctx, control->controlId, &v.lo, &v.hi);
  }
  return v;
}

// The text is first read in display units and, for a length, then converted. An overflow gives 0,
// so a caller that passes no flag cannot tell it from a typed 0.
int32_t NumEditParse(DriverContext* ctx, const NumEditView& view, const WCHAR* text, bool* overflow) {
  const int32_t typed = EditParseDecimal(text, view.scale, ctx, overflow);
  return view.length ? UnitSetItemFromDisplay(ctx, 0, typed) : typed;
}

void NumEditFormat(DriverContext* ctx, const NumEditView& view, int32_t display, WCHAR* out, uint32_t capacity) {
  ResFormatFixedPoint(out, capacity, view.scale, display, ctx);
  size_t len = VxWideLen(out);
  // A unit that does not fit is cut short; the bound keeps one place for the terminator written
  // below.
  for (const WCHAR* u = view.unit; *u && len + 1 < capacity; ++u) out[len++] = *u;
  out[len] = 0;
}

// ---- text edits

LRESULT CtlTextEditInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->item || !control->window) return 0;
  ModelStringRecord string{};
  uint32_t limit;
  if (ReadString(control->node, &string)) {
    limit = static_cast<uint16_t>(string.maxChars);
    if (limit > kFileNameLimit && (control->flags & kCtlFlagFileName)) limit = kFileNameLimit;
    SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
    // The mask is sent only when the edit does not already show '*'.
    if (static_cast<uint16_t>(string.display) == kPasswordKind &&
        SendMessageW(control->window, EM_GETPASSWORDCHAR, 0, 0) != u'*')
      SendMessageW(control->window, EM_SETPASSWORDCHAR, u'*', 0);
    return 0;
  }
  // Without a string node the item's storage sets the limit: 32 bytes of wide text hold 16
  // characters, so 15 can be typed beside the terminator.
  const uint32_t size = ItemGetSize(control->item);
  const uint32_t chars = ItemTypeIsWideText(ItemGetType(control->item)) ? size / 2 : size;
  // The floor of 1 matters because EM_LIMITTEXT takes 0 as a request for the largest limit, not
  // for none.
  limit = chars > 1 ? chars - 1 : 1;
  SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
  return 0;
}

LRESULT CtlTextEditRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->item || !control->window) return 0;
  if (CtlGetExtra(control, kSummaryExtraKind)) return 0;
  WCHAR text[kCtlTextChars] = {};
  // An item without storage has nothing to show, so the window's own text is taken and normally
  // compares equal below.
  if (ItemGetFieldPtr(ctx, control->item)) ItemReadText(ctx, control->item, text, std::size(text));
  else GetWindowTextW(control->window, text, static_cast<int>(std::size(text)));
  if (IsMultiLine(control->window)) ToShown(text);
  WCHAR shown[kCtlTextChars] = {};
  GetWindowTextW(control->window, shown, static_cast<int>(std::size(shown)));
  // Setting text moves the caret to the start and makes a single-line edit send EN_CHANGE, so
  // equal text is left alone while the user types.
  if (!Same(text, shown)) SetWindowTextW(control->window, text);
  return 0;
}

namespace {

// The text as the item can hold it: through the ANSI code page into
// size - 1 bytes (never half a double-byte character) and back.
void FitToItem(const ItemRecord* item, WCHAR* text, uint32_t capacity) {
  char narrow[kCtlTextChars * 2] = {};
  // With length -1 the count includes the terminator, hence n - 1 below; a failed conversion gives
  // 0 and ends as an empty text.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, static_cast<int>(sizeof narrow), nullptr, nullptr);
  const size_t size = ItemGetSize(item);
  // One byte is kept for the terminator: a 6-byte item has room for 5, which holds two double-byte
  // characters and not a third.
  const size_t room = size > 1 ? size - 1 : 0;
  const size_t keep = AnsiFit(std::string_view(narrow, n > 0 ? static_cast<size_t>(n - 1) : 0), room);
  const int back = MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(keep), text, static_cast<int>(capacity - 1));
  // The length was passed explicitly, so the result is not terminated yet; a `keep` of 0 yields 0
  // and an empty text.
  text[back > 0 ? back : 0] = 0;
}

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

}  // namespace

// Stores the text on every change and trims it when the field loses focus. Returns 1 for the
// change notifications, even if nothing had to be written, and 0 for the rest.
LRESULT CtlTextEditCommand(DriverContext* ctx, DialogRecord*, ControlRecord* control, UINT, WPARAM wParam, LPARAM) {
  if (!ctx || !control || !control->item || !control->window || !ItemGetFieldPtr(ctx, control->item)) return 0;
  const UINT code = CtlGetNotifyCode(wParam);
  const bool multi = IsMultiLine(control->window);
  WCHAR text[kCtlTextChars] = {};
  if (code == EN_CHANGE || code == EN_UPDATE) {
    GetWindowTextW(control->window, text, static_cast<int>(std::size(text)));
    // The item holds the backslash-n form, so the text is converted before it is fitted and
    // compared.
    if (multi) ToStored(text);
    FitToItem(control->item, text, std::size(text));
    WCHAR stored[kCtlTextChars] = {};
    ItemReadText(ctx, control->item, stored, std::size(stored));
    // One keystroke brings both EN_UPDATE and EN_CHANGE; the second finds the text already stored
    // and does not write it again.
    if (!Same(text, stored)) ItemWriteText(ctx, control->item, text);
    return 1;
  }
  if (code == EN_KILLFOCUS) {
    const uint32_t limit = ItemGetSize(control->item) + 1;
    GetWindowTextW(control->window, text, static_cast<int>(limit < std::size(text) ? limit : std::size(text)));
    if (multi) ToStored(text);
    const size_t length = VxWideLen(text);
    size_t from = 0, to = length;
    // "  A4 " has length 5, from 2 and to 4, leaving "A4"; a text of blanks only becomes empty.
    if (!(control->flags & kCtlFlagKeepBlanks)) {
      while (from < to && IsBlank(text[from])) ++from;
      while (to > from && IsBlank(text[to - 1])) --to;
    }
    // Text that needs no trimming is neither written nor set again here, as typing has already
    // stored it.
    if (to - from != length) {
      // Copying forward is right for this overlap, since the target index is never ahead of the
      // source index.
      for (size_t i = 0; i < to - from; ++i) text[i] = text[from + i];
      text[to - from] = 0;
      // The write comes before ToShown, which changes the same buffer to the form meant for the
      // window.
      ItemWriteText(ctx, control->item, text);
      if (multi) ToShown(text);
      SetWindowTextW(control->window, text);
    }
  }
  return 0;
}

// ---- numeric edits

// Every numeric-edit handler holds the sign mark for its run.
class SignMark {
 public:
  SignMark(DriverContext* ctx, const ControlRecord* control) : ctx_(ctx) { CtxSetSignedEditItem(ctx, control); }
  // Runs on every way out of a handler, so early returns clear the mark as well.
  ~SignMark() { CtxClearSignedEditItem(ctx_); }
  // A copy would clear the mark when it ended, while the first object still needs it.
  SignMark(const SignMark&) = delete;
  SignMark& operator=(const SignMark&) = delete;

 private:
  DriverContext* ctx_;
};

LRESULT CtlNumEditInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->item || !control->window) return 0;
  SignMark mark(ctx, control);
  const NumEditView view = NumEditViewOf(ctx, control);
  // The unit string is part of the text and counts toward the limit: 5 number characters and a
  // three-character unit allow 8.
  const uint32_t limit = view.hasRange ? static_cast<uint16_t>(view.range.maxChars) + VxWideLen(view.unit)
                                       : kNoNodeNumberLimit;
  SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
  return 0;
}

// Works out the current value, from a module's answer or else the item, and rewrites the field
// only when its text no longer stands for that value or when it is unfocused and empty or changed.
LRESULT CtlNumEditRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->item || !control->window) return 0;
  SignMark mark(ctx, control);
  const NumEditView view = NumEditViewOf(ctx, control);
  WCHAR text[kCtlTextChars] = {};
  GetWindowTextW(control->window, text, static_cast<int>(std::size(text)));
  bool empty = text[0] == 0;
  if (view.length) {
    // After a change of display unit the old text is in the wrong unit, so the field is treated as
    // empty and filled anew.
    const ItemRecord* unit = ItemFindById(ctx, kItemDisplayUnit);
    if (unit && (unit->flags & kItemChangeMask)) empty = true;
  }
  const int32_t typed = NumEditParse(ctx, view, text, nullptr);

  bool answered = false;
  // A module answers in display units for a length, so its value is converted before it is
  // compared with the stored form.
  const ModuleSlot given = RaiseEvent(ctx, kModEventRefreshValue, control, kNoAnswer, &answered);
  int32_t current = ValueOf(ctx, control);
  if (answered)
    current = view.length ? UnitSetItemFromDisplay(ctx, 0, static_cast<int32_t>(given)) : static_cast<int32_t>(given);

  // A hundredth of an inch is 12 stored units, so a stored value between two hundredths never
  // equals the parsed text. Where a module asks for it, the comparison is made in hundredths
  // instead, and the field is not rewritten over that difference.
  bool equal = false;
  if (view.length && !view.metric && RaiseEvent(ctx, kModEventHundredths, control, 0) != 0)
    equal = EditParseDecimal(text, 100, ctx, nullptr) == UnitGetItemInDisplay(ctx, 0, current);

  const bool focused = GetFocus() == control->window;
  const bool changed = (control->item->flags & kItemChangeMask) != 0;
  // While the field has the focus only a differing value rewrites it, so "12." beside a stored 12
  // stays as typed.
  if (!((empty && !focused) || (changed && !focused) || (typed != current && !equal))) return 0;

  int32_t display = current;
  if (view.length) {
    // Out-of-range values are clamped only for an empty field or after a unit change. A hidden
    // control shows the clamped value but does not store it.
    if (view.hasRange && empty) {
      const int32_t clamped = current > view.range.maximum   ? view.range.maximum
                              : current < view.range.minimum ? view.range.minimum
                                                             : current;
      if (clamped != current && !CtlIsHidden(control)) Store(ctx, control, clamped);
      current = clamped;
    }
    display = UnitGetItemInDisplay(ctx, 0, current);
    // Rounding for display can pass a limit although the stored value is in range. A maximum of
    // 9930 units is 827.5 hundredths of an inch, rounded inward to 827; a display of 828 is pulled
    // back to that.
    if (view.hasRange) {
      if (current <= view.range.maximum && display > view.hi) display = view.hi;
      if (current >= view.range.minimum && display < view.lo) display = view.lo;
    }
  }
  WCHAR shown[kCtlTextChars] = {};
  NumEditFormat(ctx, view, display, shown, std::size(shown));
  if (!Same(shown, text)) SetWindowTextW(control->window, shown);
  return 0;
}

// Stores a number while it is typed. Returns 1 when the text is accepted, whether or not the item
// had to change, and 0 when nothing was taken over.
LRESULT CtlNumEditCommand(DriverContext* ctx, DialogRecord*, ControlRecord* control, UINT, WPARAM wParam, LPARAM) {
  if (!ctx || !control || !control->item || !control->window || CtlIsHidden(control)) return 0;
  SignMark mark(ctx, control);
  const NumEditView view = NumEditViewOf(ctx, control);
  const UINT code = CtlGetNotifyCode(wParam);
  WCHAR text[kCtlTextChars] = {};
  GetWindowTextW(control->window, text, static_cast<int>(std::size(text)));
  if (code == EN_CHANGE) {
    const uint32_t type = ItemGetType(control->item);
    if (!ItemTypeIsNumber(type)) return 0;
    // A field emptied to type a new number stores nothing (not 0).
    if (!HasDigit(text)) return 0;
    bool overflow = false;
    const int32_t value = NumEditParse(ctx, view, text, &overflow);
    bool refuse = overflow;
    if (view.length) {
      // Length values must also fit the item's own type; the range of the node is not checked
      // while typing.
      const int32_t limit = type == kItemS16 ? 32767 : type == kItemU16 ? 65535 : INT32_MAX;
      bool wholeOverflow = false;
      // The whole part is checked apart because the conversion can exceed 32 bits after the parse
      // fitted: 1789570 inches are 178957000 hundredths, but 2147484000 units.
      const int32_t whole = EditParseDecimal(text, 1, ctx, &wholeOverflow);
      refuse = refuse || wholeOverflow || value > limit || (value < 0 && !CtxGetSignedEditItem(ctx)) ||
               (type == kItemS16 && value < -32768) ||
               whole > (view.metric ? kMaxWholeMetric : kMaxWholeInch) ||
               whole < -(view.metric ? kMaxWholeMetric : kMaxWholeInch);
    }
    // The backspace is posted, so the edit finishes the current change first; the deletion then
    // brings another EN_CHANGE and the shorter text is checked again.
    if (refuse) {
      // The keystroke is taken back; nothing is stored.
      PostMessageW(control->window, WM_CHAR, VK_BACK, 0);
      return 0;
    }
    const int32_t current = ValueOf(ctx, control);
    // Text that shows the same display value leaves the item alone, so a stored length finer than
    // the display keeps its exact value.
    if (view.length && EditParseDecimal(text, view.scale, ctx, nullptr) == UnitGetItemInDisplay(ctx, 0, current))
      return 1;
    if (value == current) return 1;
    // Raised before the store, so modules still find the old value in the item; a length is passed
    // in display units.
    RaiseEvent(ctx, kModEventTyped, control,
               static_cast<uint32_t>(view.length ? EditParseDecimal(text, view.scale, ctx, nullptr) : value));
    Store(ctx, control, value);
    return 1;
  }
  if (code == EN_UPDATE && view.hasRange && view.unit[0]) {
    const size_t len = VxWideLen(text), unit = VxWideLen(view.unit);
    // The length test must come first, or the pointer would start before the text.
    if (len >= unit && Same(text + len - unit, view.unit))
      SendMessageW(control->window, EM_LIMITTEXT, static_cast<uint16_t>(view.range.maxChars) + unit, 0);
  }
  return 0;
}

// Settles the typed value against the stored one, has CtlApplyValue process it, then limits
// lengths in the free-size dialogs and resets the item's change flags.
LRESULT CtlNumEditKillFocus(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM,
                            LPARAM) {
  if (!ctx || !control || !control->item || !control->window) return 0;
  SignMark mark(ctx, control);
  const NumEditView view = NumEditViewOf(ctx, control);
  if (view.hasRange) {
    WCHAR text[kCtlTextChars] = {};
    GetWindowTextW(control->window, text, static_cast<int>(std::size(text)));
    const int32_t stored = ValueOf(ctx, control);
    int32_t value = stored;
    bool overflow = false;
    if (!HasDigit(text)) {
      // An emptied field keeps the stored value; the refresh shows it again.
    } else if (view.length) {
      WCHAR shown[32] = {};
      NumEditFormat(ctx, view, UnitGetItemInDisplay(ctx, 0, stored), shown, std::size(shown));
      // Text equal to the formatted stored value was not edited; parsing it would replace the
      // stored length with its rounded form.
      if (!Same(shown, text)) value = NumEditParse(ctx, view, text, &overflow);
    } else {
      value = NumEditParse(ctx, view, text, &overflow);
    }
    // A number that does not fit falls back to the stored value.
    if (overflow) value = stored;
    bool answered = false;
    const ModuleSlot given = RaiseEvent(ctx, kModEventLeaveValue, control, kNoAnswer, &answered);
    int32_t current = stored;
    if (answered)
      current = view.length ? UnitSetItemFromDisplay(ctx, 0, static_cast<int32_t>(given)) : static_cast<int32_t>(given);
    // With an answer the comparison is against the module's value, so a store can follow even if
    // the item already holds `value`.
    if (current != value) {
      if (answered) RaiseEvent(ctx, kModEventLeaveStore, control, static_cast<uint32_t>(value));
      Store(ctx, control, value);
    }
  }
  CtlApplyValue(ctx, dialog, control, 0, 0);
  // Runs after CtlApplyValue and reads the item again, so it limits whatever value is stored by
  // then. With lo 100, a display value of 50 becomes 100.
  if (InFreeSizeDialog(dialog) && view.length && view.hasRange) {
    const int32_t display = UnitGetItemInDisplay(ctx, 0, ValueOf(ctx, control));
    const int32_t clamped = display < view.lo ? view.lo : display > view.hi ? view.hi : display;
    if (clamped != display) {
      const int32_t value = UnitSetItemFromDisplay(ctx, 0, clamped);
      RaiseEvent(ctx, kModEventLeaveStore, control, static_cast<uint32_t>(value));
      Store(ctx, control, value);
    }
  }
  // Bit 0 is set after the mask is cleared, so it ends up set whether or not the mask covers it;
  // other flags are kept.
  control->item->flags = (control->item->flags & ~kItemChangeMask) | 1;
  InvalidateRect(control->window, nullptr, TRUE);
  return 0;
}
