// The simple control types: static texts, pictures, push and caption buttons
// (with auto-repeat), check boxes and radio lists; and the option walk and
// texts every type shares.
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/model-query.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/settings/helpers.h"
#include "platform/format.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/paint.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace {

// clang-format off
constexpr ButtonCaptionRow kButtonCaptions[] = {
    {2002, kCaptionEmpty}, {2037, kCaptionEmpty}, {2038, kCaptionEmpty}, {2079, kCaptionEmpty},
    {2080, kCaptionEmpty}, {2096, kCaptionEmpty}, {2097, kCaptionEmpty}, {2114, kCaptionEmpty},
    {2115, kCaptionEmpty}, {2714, kCaptionEmpty}, {2715, kCaptionEmpty}, {2922, kCaptionEmpty},
    {2923, kCaptionEmpty}, {3114, kCaptionEmpty}, {3115, kCaptionEmpty},
    {2003, 13187}, {2140, 13191}, {2143, 13189}, {2144, 13190}, {2502, 13192}, {2503, 13193},
    {2792, 13194}, {2802, 13195}, {2803, 13196},
    {0, 0},
};
// clang-format on
static_assert(std::size(kButtonCaptions) == 25);

// Button drawing: the owner-drawn face style, and the bitmap flags of option
// pictures beside a plain caption and beside a two-line caption.
constexpr int kFaceStyle = 2;
constexpr uint32_t kPictureFlags = 1;
constexpr uint32_t kPictureFlagsCentred = 81;

// The window of the control's dialog: the record's, else the control's parent.
HWND DialogWindow(const DialogRecord* dialog, const ControlRecord* control) {
  // The control may be null here; without a dialog window the result is then null as well.
  if (dialog && dialog->window) return dialog->window;
  return control && control->window ? GetParent(control->window) : nullptr;
}

}  // namespace

// ---- shared

bool CtlReadRange(const ModelNode* node, ModelRangeRecord* range) {
  // On failure `range` is left untouched, so callers must test the result before using it.
  if (!node || !range) return false;
  const ModelNode n = ModelReadNode(node);
  // The shape is checked before the load because the same data pointer leads to list options in
  // other kinds of node; reading those as a range would give nonsense limits.
  if (!n.data || ImageDataShape(n.kind) != kShapeRange) return false;
  *range = ImageLoad<ModelRangeRecord>(n.data);
  return true;
}

// Puts the value into a text that may hold one integer conversion. The text is loaded at run time,
// so it is examined before it is used as a format: a stray %s would make the formatter treat the
// number as a pointer. "%d copies" with 3 gives "3 copies", while a text with no conversion,
// several or an unsuitable one is copied as it stands.
void CtlFormatWithValue(const WCHAR* format, int value, WCHAR* out, uint32_t capacity) {
  int conversions = 0;
  bool plain = true;
  for (const WCHAR* p = format; *p; ++p) {
    if (*p != u'%') continue;
    // A doubled percent sign is no conversion; both characters are skipped here.
    if (*++p == u'%') continue;
    while (*p && (*p == u'-' || *p == u'0' || *p == u'+' || *p == u' ' || *p == u'#')) ++p;
    while (*p >= u'0' && *p <= u'9') ++p;
    if (*p == u'.')
      for (++p; *p >= u'0' && *p <= u'9';) ++p;
    if (*p == u'h' || *p == u'l') ++p;
    const WCHAR c = *p;
    ++conversions;
    if (!(c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o' || c == u'c')) plain = false;
    // The text ended inside a conversion. Leaving now keeps the loop's own increment from stepping
    // past the terminator.
    if (!c) break;
  }
  if (conversions == 1 && plain && VxFormatW(out, capacity, format, value) >= 0) return;
  // Also reached when the formatter fails. The text is passed as an argument here, so its percent
  // signs, doubled ones included, come out unchanged.
  VxFormatW(out, capacity, u"%s", format);
}


const void* CtlFirstOptionEntry(const ModelNode* node) { return node ? ModelReadNode(node).data : nullptr; }

const void* CtlNextOptionEntry(const ModelNode* node, const void* entry) {
  return ModelNextListOption(node, static_cast<const ModelOption*>(entry));
}

CtlOption CtlReadOption(DriverContext* ctx, const ModelNode* node, const void* entry) {
  const OptionRule* rules = nullptr;
  // The call also fills in `rules`. Without rules, or with identifier 0, the option counts as
  // shown and not greyed.
  CtlOption option{ModelGetOptionValue(node, entry, &rules), false, false};
  if (rules && option.id) {
    option.hidden = RuleIsOptionHidden(node, option.id, ctx) != 0;
    option.greyed = RuleIsOptionDisabled(node, option.id, ctx) != 0;
  }
  return option;
}

// Returning false from the callback ends the walk at the first option with this identifier. An
// identifier that is not in the node counts as not greyed.
bool CtlIsOptionGreyed(DriverContext* ctx, const ModelNode* node, uint16_t id) {
  bool greyed = false;
  CtlForEachOption(ctx, node, [&](const CtlOption& o) {
    if (o.id != id) return true;
    greyed = o.greyed;
    return false;
  });
  return greyed;
}

void CtlLoadText(DriverContext* ctx, uint16_t id, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || !capacity) return;
  // Ended before the load, so that a load which writes nothing leaves an empty text. Callers test
  // the first character to tell whether there was one.
  buffer[0] = 0;
  ResLoadString(ctx, id, buffer, capacity, 1);
}

// ---- static texts and pictures

LRESULT CtlStaticRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->node || !CtlFirstOptionEntry(control->node)) return 0;
  const auto value = static_cast<int>(CtlGetValue(ctx, control));
  WCHAR format[kCtlTextChars], text[kCtlTextChars];
  // Each shown option with a text replaces the window text in turn, so the last one stays. Options
  // without a text are passed over and do not blank the window.
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (o.hidden) return true;
    CtlLoadText(ctx, o.id, format, kCtlTextChars);
    if (format[0]) {
      CtlFormatWithValue(format, value, text, kCtlTextChars);
      if (control->window) SetWindowTextW(control->window, text);
    }
    return true;
  });
  return 0;
}

LRESULT CtlPictureRefresh(DriverContext*, DialogRecord*, ControlRecord* control) {
  // Only asks for a repaint, without erasing the background first, which avoids a flash between
  // the old picture and the new one.
  if (control && control->window) InvalidateRect(control->window, nullptr, FALSE);
  return 0;
}

LRESULT CtlOptionPictureRefresh(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->node) return 0;
  // A low byte of 1 marks a node of which one option applies: without a link the option equal to
  // the setting is drawn. Nodes of other kinds have all their shown options drawn.
  const bool pickOne = (ModelReadNode(control->node).kind & 0xFF) == 1;
  const uint16_t value = pickOne && !control->link ? CtlGetValue(ctx, control) : 0;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (o.hidden) return true;
    if (pickOne && !control->link && o.id != value) return true;
    PicDrawPicture(ctx, dialog, control, nullptr, nullptr, o.id, 0, 0);
    return !pickOne;  // a pick-one node with a link shows its first shown option
  });
  return 0;
}

// ---- buttons

const ButtonCaptionRow* BtnCaptionRows(int* count) {
  // The closing zero row is left out of the count, so this reports 24 for 25 entries.
  if (count) *count = static_cast<int>(std::size(kButtonCaptions)) - 1;
  return kButtonCaptions;
}

void BtnSetCaptionId(DriverContext* ctx, const ControlRecord* control) {
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet) return;
  // The caption identifier is shared by the whole sheet, so it is reset first; a button without a
  // row would otherwise keep the one set for the button before it. Callers clear it again with
  // BtnClearCaptionId when they are done.
  sheet->ButtonCaptionId = 0;
  if (!control) return;
  for (const ButtonCaptionRow* r = kButtonCaptions; r->controlId; ++r)
    if (r->controlId == control->controlId) {
      sheet->ButtonCaptionId = r->stringId;
      return;
    }
}

void BtnClearCaptionId(DriverContext* ctx) {
  if (SheetState* sheet = UiGetSheetState(ctx)) sheet->ButtonCaptionId = 0;
}

// Identifier 0 stands for "no row" and gives three dots, kCaptionEmpty gives an empty text, and
// other identifiers are loaded as strings.
void BtnCaptionText(DriverContext* ctx, uint16_t captionId, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || !capacity) return;
  if (captionId == 0)
    VxFormatW(buffer, capacity, u"...");
  else if (captionId == kCaptionEmpty)
    buffer[0] = 0;
  else
    CtlLoadText(ctx, captionId, buffer, capacity);
}

LRESULT CtlButtonInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  BtnSetCaptionId(ctx, control);
  SheetState* sheet = UiGetSheetState(ctx);
  // Identifier 0 means the table has no row for this button, and the template's caption stays.
  // This test also keeps the three dots of BtnCaptionText out of the window.
  if (sheet && sheet->ButtonCaptionId && control && control->window) {
    WCHAR text[kCtlTextChars];
    BtnCaptionText(ctx, sheet->ButtonCaptionId, text, kCtlTextChars);
    // A bundle without the caption string keeps the template's caption.
    if (text[0] || sheet->ButtonCaptionId == kCaptionEmpty) SetWindowTextW(control->window, text);
  }
  BtnClearCaptionId(ctx);
  return 1;
}

LRESULT CtlCaptionButtonInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  const auto* caption = CtlGetExtraAs<ExtraTwoLineCaption>(control, kExtraTwoLineCaption);
  if (!caption || !control->window) return 1;
  WCHAR line1[kCtlTextChars], line2[kCtlTextChars], text[kCtlTextChars];
  CtlLoadText(ctx, caption->line1, line1, kCtlTextChars);
  CtlLoadText(ctx, caption->line2, line2, kCtlTextChars);
  // The window has a single text, so the two lines are joined by a space: "Save" and "All" become
  // "Save All".
  VxFormatW(text, kCtlTextChars, u"%s %s", line1, line2);
  SetWindowTextW(control->window, text);
  return 1;
}

LRESULT CtlButtonCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM, LPARAM) {
  // Dependents are updated only when the conflict check returns 0. The command counts as handled
  // either way, also for a button without a node.
  if (control && control->node && CtlResolveNodeConflict(ctx, dialog, control->node) == 0)
    CtlUpdateDependents(ctx, dialog, control->node, control->updateCode);
  return 1;
}

LRESULT CtlButtonDraw(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                      LPARAM lParam) {
  if (!control || !lParam) return 0;
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    RECT client{};
    // The rectangle starts at zero, so a control without a window is measured as 0 by 0.
    if (control->window) GetClientRect(control->window, &client);
    measure->itemWidth = static_cast<UINT>(client.right - client.left);
    measure->itemHeight = static_cast<UINT>(client.bottom - client.top);
    return 1;
  }
  if (message != WM_DRAWITEM) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 1;
  const int focused = (draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS) ? 1 : 0;
  const int pressed = (draw->itemState & ODS_SELECTED) ? 1 : 0;
  const RECT& item = draw->rcItem;
  const int width = item.right - item.left, height = item.bottom - item.top;
  const bool twoLines = CtlGetExtra(control, kExtraTwoLineCaption) != nullptr;
  int captionWidth = 0;
  if (twoLines) {
    // The face without caption; the two caption lines are painting work to come.
    BtnClearCaptionId(ctx);
    UiPaintButtonFace(ctx, dialog, control, nullptr, draw->hDC, &item, kFaceStyle, pressed, focused);
  } else {
    // The caption identifier is set just before the face is painted and cleared straight after, so
    // it is in force only for this button.
    BtnSetCaptionId(ctx, control);
    captionWidth = UiPaintButtonFace(ctx, dialog, control, control->window, draw->hDC, &item, kFaceStyle, pressed,
                                     focused);
    BtnClearCaptionId(ctx);
  }
  // Runs after the face, which would otherwise be painted over the pictures.
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (o.hidden) return true;
    // A picture is taken to be as wide as the button is high. For a button 100 by 20 with a
    // caption 40 wide, x is 50 - 20 - 20 = 10, so the picture ends at 30 where the centred caption
    // begins. Without a caption x is 50 - 10 = 40, the middle. A two-line button instead passes a
    // point half its height in from the left and top, here 10 and 10.
    if (twoLines)
      PicDrawBitmap(ctx, dialog, control, draw->hDC, &item, item.left + height / 2, item.top + height / 2, o.id,
                    kPictureFlagsCentred, 1);
    else
      PicDrawBitmap(ctx, dialog, control, draw->hDC, &item,
                    captionWidth ? width / 2 - captionWidth / 2 - height : width / 2 - height / 2, 2, o.id,
                    kPictureFlags, 1);
    return true;
  });
  return 1;
}

LRESULT CALLBACK CtlButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // CtlSubclassProc is reached only while the window has user data; until then each message is
  // answered with 0.
  if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
  return CtlSubclassProc(window, message, wParam, lParam);
}

// Performs one repeat of a held button: each row names a control of the dialog and the step to add
// to its setting. The result is always 1, even if there was nothing to change.
LRESULT CtlAutoRepeatStep(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  const auto* repeat = CtlGetExtraAs<ExtraAutoRepeat>(control, kExtraAutoRepeat);
  if (!repeat || !repeat->rows || !dialog) return 1;
  for (int i = 0; i < repeat->rowCount; ++i) {
    const AutoRepeatRow& row = repeat->rows[i];
    auto* target = const_cast<ControlRecord*>(CtxFindControlById(ctx, dialog, row.controlId));
    ModelRangeRecord range{};
    // Rows whose control is absent, has no item or has no range are skipped, as there would be no
    // limits to hold the new value.
    if (!target || !target->item || !CtlReadRange(target->node, &range)) continue;
    // The setting is read as signed and added up in 32 bits, so it cannot wrap before the limits
    // apply. In a range of 0 to 100, a value of 98 with a step of 5 gives 103 and is stored as
    // 100.
    int32_t value = static_cast<int16_t>(CtlGetValue(ctx, target)) + row.step;
    if (value > range.maximum) value = range.maximum;
    if (value < range.minimum) value = range.minimum;
    CtlSetValue(ctx, target, static_cast<uint16_t>(value));
  }
  return 1;
}

// ---- check boxes

LRESULT CtlCheckRefresh(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  // The setting is used directly as the button state: 0 is unchecked, 1 checked and 2 the
  // undetermined state of a three-state box.
  CheckDlgButton(DialogWindow(dialog, control), control->controlId, CtlGetValue(ctx, control));
  return 0;
}

LRESULT CtlCheckCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM wParam,
                        LPARAM) {
  if (!control || !control->item) return 0;
  const bool checked = IsDlgButtonChecked(DialogWindow(dialog, control), LOWORD(wParam)) == BST_CHECKED;
  const uint16_t value = CtlGetValue(ctx, control);
  // Goes on only when box and setting disagree: checked with 0, or unchecked with 1. A repeated
  // notification changes nothing, and neither does a setting other than 0 and 1.
  if ((checked || value != 1) && (!checked || value != 0)) return 0;
  CtlApplyNewValue(ctx, dialog, control, value ? 0 : 1);
  return 1;
}

LRESULT CtlCheckLinkClick(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  // A click on the link does not tick the box itself, so the setting alone decides: any value but
  // 0 becomes 0, and 0 becomes 1.
  CtlApplyNewValue(ctx, dialog, control, CtlGetValue(ctx, control) ? 0 : 1);
  return 1;
}

// ---- radio lists: each button is a control whose identifier is its option

LRESULT CtlRadioRefresh(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  // The setting holds the identifier of the chosen button. Each button compares it with its own
  // and sets only its own mark, so the whole group is right only once all its buttons have been
  // refreshed.
  const bool on = static_cast<int16_t>(CtlGetValue(ctx, control)) == control->controlId;
  CheckDlgButton(DialogWindow(dialog, control), control->controlId, on ? BST_CHECKED : BST_UNCHECKED);
  return 0;
}

LRESULT CtlRadioCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM, LPARAM) {
  if (!control || !control->item) return 0;
  const bool checked = IsDlgButtonChecked(DialogWindow(dialog, control), control->controlId) == BST_CHECKED;
  const bool mine = CtlGetValue(ctx, control) == control->controlId;
  // When the mark and the setting agree there is nothing to apply, as with a click on the button
  // already chosen.
  if (checked == mine) return 0;
  CtlApplyNewValue(ctx, dialog, control, control->controlId);
  return 1;
}

LRESULT CtlRadioLinkClick(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  // Chooses this option without looking at the mark, so a second click applies the same value
  // again.
  CtlApplyNewValue(ctx, dialog, control, control->controlId);
  return 1;
}
