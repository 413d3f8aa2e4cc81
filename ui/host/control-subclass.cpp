// The subclass procedure of every control: character and paste filters, arrow
// stepping, auto-repeat, cursors and hover, picture clicks and painting.
#include <iterator>
#include <string_view>

#include "core/model/change-flags.h"
#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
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
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "platform/window-input.h"
#include "tables/build-switches.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-edit-internal.h"
#include "ui/host/control-edit.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/previews.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/module-hook.h"
#include "ui/host/paint.h"
#include "ui/host/sheet-state.h"

namespace {

// Sees the window messages of the dialogs' controls before the controls' own procedures do, and
// filters typing, steps numbers, repeats held buttons, tracks the pointer and paints pictures.
// CtlSubclassProc finds the control in the window's user data and the context in the parent
// dialog, offers the message to the feature modules, and then answers it or hands it to the kept
// procedure through PassOn. The cursor itself is shared state: Hover sets the hand, a press turns
// it into the grab cursor, a release turns it back, and Click accepts controls other than pictures
// only while one of the two shows. Hover and Click both find trays through HitTray, so the tooltip
// and the selection agree. Changed values go into the control's item, and posted paint messages
// bring the windows up to date.
constexpr uint16_t kCtlTypeOptionPicture = 3;
constexpr uint16_t kCtlTypeFrame = 4;
constexpr uint16_t kCtlTypeOdList = 47;
constexpr uint16_t kCtlTypeIconList = 50;

// The printer picture (two layouts; 3203 measures from its right edge), the
// source and output tray combos, and the owner-drawn list without a hand.
constexpr uint16_t kPrinterPicture = 2067;
constexpr uint16_t kPrinterPictureRight = 3203;
constexpr uint16_t kSourceTrayCombo = 2007;
constexpr uint16_t kOutputTrayCombo = 2066;
constexpr uint16_t kListWithoutHand = 2164;
constexpr uint16_t kErasedPicture = 2039;

// The administrator lock of the source tray: the lock setting, the locked tray
// (an option of the source-tray setting) and the build feature that honours it.
constexpr uint16_t kItemSourceTrayLock = 10419;
constexpr uint16_t kItemLockedTray = 1233;
constexpr uint16_t kItemSourceTray = 13;
constexpr uint32_t kFeatureTrayLock = 2;

// Auto-repeat: its timer, the period and the ticks before the second step.
constexpr UINT_PTR kRepeatTimer = 2;
constexpr UINT kRepeatMs = 100;
constexpr int kRepeatCountdown = 3;

// Icon lists: the size of one item, for the tooltip anchor of the first row.
constexpr int kIconItemWidth = 108;
constexpr int kIconItemHeight = 107;
constexpr int kTooltipBelow = 4;

// The subclassed window's own procedure, as CtlInitControl kept it.
LRESULT PassOn(const ControlRecord* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The kept procedure has to be called through CallWindowProcW, because Windows may hand out a
  // special handle in place of a plain function address.
  if (control && control->oldWindowProc)
    return CallWindowProcW(reinterpret_cast<WNDPROC>(control->oldWindowProc), window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// The mere presence of the extra entry turns repeating on; its contents are not looked at here.
bool IsAutoRepeat(const ControlRecord* c) {
  return c->type == kCtlTypePushButton && CtlGetExtra(c, kExtraAutoRepeat) != nullptr;
}
bool IsPicture(const ControlRecord* c) { return c->type == kCtlTypePicture || c->type == kCtlTypeOptionPicture; }
bool IsPrinterPicture(const ControlRecord* c) {
  return c->type == kCtlTypePicture && (c->controlId == kPrinterPicture || c->controlId == kPrinterPictureRight);
}

// Falls back to the window's parent while the dialog record holds no window.
HWND DialogWindowOf(const DialogRecord* dialog, HWND window) {
  return dialog && dialog->window ? dialog->window : GetParent(window);
}
// Posted, so painting happens from the message loop and not inside the caller. Null is refused
// because Windows would put such a message in the thread's own queue.
void PostPaint(HWND window) {
  if (window) PostMessageW(window, WM_PAINT, 0, 0);
}

// The text edit's string setting, with its size, when it has a model entry.
bool StringSetting(const ControlRecord* c, ModelStringRecord* entry) {
  // False leaves the filters without effect, so controls of other types and raw or numeric
  // settings keep their normal typing. The entry is filled only when the result is true.
  if ((c->type != kCtlTypeTextEdit) || !c->item || !c->node) return false;
  const uint32_t type = ItemGetType(c->item);
  if (!ItemTypeIsNarrowText(type) && !ItemTypeIsWideText(type)) return false;
  const ModelNode n = ModelReadNode(c->node);
  // The shape must be checked first: the data of another kind of node would be misread as a string
  // record.
  if (!n.data || ImageDataShape(n.kind) != kShapeString) return false;
  *entry = ImageLoad<ModelStringRecord>(n.data);
  return true;
}

// Bytes `text` takes in the ANSI code page.
size_t AnsiBytes(std::u16string_view text) {
  // WideCharToMultiByte treats a length of 0 as an error, so the empty text is answered here.
  if (text.empty()) return 0;
  // With no output buffer the call only reports the size needed. On a double-byte code page a
  // letter counts 1 and a kanji 2, so this differs from the number of characters.
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// The edit's text and selection.
struct EditText {
  WCHAR text[kCtlTextChars];
  DWORD start, end;
};
void ReadEdit(HWND window, EditText* e) {
  // An edit that yields no text then reads as empty.
  e->text[0] = 0;
  GetWindowTextW(window, e->text, static_cast<int>(std::size(e->text)));
  DWORD s = 0, t = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  const size_t len = VxWideLen(e->text);
  // The edit may hold more than the buffer took, so the selection is limited to the text read.
  // Otherwise a substr call in DropTextChar could start beyond the end and throw.
  e->end = static_cast<DWORD>(t < len ? t : len);
  e->start = s < e->end ? s : e->end;
}

// ASCII letters and digits.
bool IsAlphanumeric(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// The character class of string settings that take letters and digits only.
constexpr int16_t kClassAscii = 2;

// DEL: a control character like those the edit itself refuses (a name or
// other text never holds one), though the edit would take it.
constexpr WCHAR kCharDelete = 0x7F;

// WM_CHAR of a text edit bound to a string setting: true when it is dropped.
bool DropTextChar(const ControlRecord* c, WCHAR ch) {
  // Tested before StringSetting, so it also covers text edits whose item has no model node.
  if (c->type == kCtlTypeTextEdit && c->item && ch == kCharDelete) return true;
  ModelStringRecord entry{};
  if (!StringSetting(c, &entry)) return false;
  if (entry.charClass == kClassAscii && ch != VK_BACK && !IsAlphanumeric(ch)) return true;
  // Backspace only shortens the text, so it skips the length test and still works in a full field.
  if (ch == VK_BACK) return false;
  EditText e;
  ReadEdit(c->window, &e);
  const std::u16string_view text(e.text);
  // Measures the text as it would become: the part before the selection, the new character, the
  // part after. A setting of 9 bytes allows 8: with ABCDEFGH typed and nothing selected, one more
  // letter makes 9 and is dropped; with two letters selected it makes 7 and passes.
  const size_t bytes = AnsiBytes(text.substr(0, e.start)) + AnsiBytes(std::u16string_view(&ch, 1)) +
                       AnsiBytes(text.substr(e.end));
  const size_t size = ItemGetSize(c->item);
  // One byte is kept for the terminator. The test for 0 keeps the unsigned subtraction from
  // wrapping to a huge limit.
  return bytes > (size > 0 ? size - 1 : 0);
}

// WM_PASTE of such an edit: dropped when nothing is selected and the text
// already fills the setting.
bool DropPaste(const ControlRecord* c) {
  ModelStringRecord entry{};
  if (!StringSetting(c, &entry)) return false;
  EditText e;
  ReadEdit(c->window, &e);
  // Pasted text replaces the selection, so a full field with something selected can still take it.
  if (e.start != e.end) return false;
  const size_t size = ItemGetSize(c->item);
  // For a setting of 9 bytes the paste is refused from 8 bytes of present text on.
  return AnsiBytes(e.text) >= (size > 0 ? size - 1 : 0);
}

// ---- arrow stepping of numeric edits

void StepNumber(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, bool up) {
  ModelRangeRecord range{};
  if (!control->item || !EditReadRange(control->node, &range)) return;
  // The low 32 bits are read as signed and then widened, so adding or subtracting the step below
  // cannot overflow.
  const int64_t value = static_cast<int32_t>(static_cast<uint32_t>(ItemReadOptionId(ctx, control->item)));
  int64_t step = 1, max = range.maximum, min = range.minimum;
  if (control->flags & kCtlFlagDisplayLength) {
    // A length moves by one unit of its last displayed digit, converted to the stored unit.
    step = UnitSetItemFromDisplay(ctx, 0, 1);
    int32_t hi = 0, lo = 0;
    // The custom size limits replace the model's range only when the call reports limits for this
    // control.
    if (CustomSizeGetControlLimits(ctx, control->controlId, &hi, &lo)) max = hi, min = lo;
  }
  int64_t next;
  if (up) {
    if (value >= max) return;
    // The last step is shortened to land on the limit: with a maximum of 100 and a step of 7, 95
    // goes to 100. At or beyond the limit the key changes nothing.
    next = value + step > max ? max : value + step;
  } else {
    if (value <= min) return;
    next = value - step < min ? min : value - step;
  }
  // The modules hear of the step before it is stored, so during the event the item still holds the
  // old value. What they write into the slot is not read back.
  ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(control), static_cast<uint32_t>(next)};
  CtxBroadcastEvent(ctx, kModEventStep, record);
  ItemWriteOptionId(ctx, control->item, static_cast<uint32_t>(next));
  PostPaint(control->window);
  PostPaint(DialogWindowOf(dialog, control->window));
}

// ---- auto-repeat

// Holds the button: a step at once, the next after four ticks of its own timer,
// then one a tick while the mouse stays on it; ends on its stop message, when
// it loses the capture, or when no input can come any more.
void AutoRepeat(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM start) {
  HWND button = control->window;
  HWND dialogWindow = DialogWindowOf(dialog, button);
  // Stepping before the timer starts means that even the shortest click counts once.
  CtlAutoRepeatStep(ctx, dialog, control);
  PostPaint(dialogWindow);
  // Without a timer there is nothing to wait for, so the press stays a single step.
  if (!SetTimer(button, kRepeatTimer, kRepeatMs, nullptr)) return;
  SetCapture(button);
  // When the space bar started the repeat, mouse movement is ignored and the button counts as held
  // wherever the pointer is.
  const bool byMouse = start != WM_KEYDOWN;
  // With a tick of 100 ms, the ticks at 100, 200 and 300 ms only count down and the one at 400 ms
  // makes the second step.
  int countdown = kRepeatCountdown;
  bool inside = true;
  // A message loop of its own: the call returns only when the repeat ends, while messages of other
  // windows are still dispatched from here. Those handlers can destroy the button or take its
  // capture.
  for (;;) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Sleeps until something arrives, so the loop does not use the processor between ticks.
      if (!WaitMessage()) break;
      continue;
    }
    // Button-up and key-up first pass through CtlSubclassProc, which posts this message; it is
    // taken from the queue here and not dispatched.
    if (msg.message == kDlgMsgAutoRepeat && msg.hwnd == button) break;
    if (msg.message == WM_TIMER && msg.hwnd == button && msg.wParam == kRepeatTimer) {
      if (countdown > 0) {
        --countdown;
      } else if (inside) {
        CtlAutoRepeatStep(ctx, dialog, control);
        PostPaint(dialogWindow);
      }
      // The tick is used up here and does not reach the button's own procedure.
      continue;
    }
    if (msg.message == WM_MOUSEMOVE && byMouse && msg.hwnd) {
      // The coordinates are signed 16-bit values and relative to the window that received the
      // message. With the capture set they turn negative left of or above the button.
      POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &p);
      // Leaving the button only pauses the steps; they go on when the pointer returns, because the
      // timer keeps running.
      inside = CtlHitTest(dialog, p.x, p.y) == control;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // Checked after each dispatch, because the handler just run may have closed the dialog or
    // moved the capture.
    if (!IsWindow(button) || GetCapture() != button) break;
  }
  // The timer and the capture are given back only if they are still this button's; the control
  // record is not used any more at this point.
  if (IsWindow(button)) KillTimer(button, kRepeatTimer);
  if (GetCapture() == button) ReleaseCapture();
}

// ---- cursors and hover

// The hand and grab cursors: the sheet's (those of the language library),
// else the system's hand and cross when the library has none.
HCURSOR HandCursor(SheetState* s) {
  // The handle is kept in the sheet because ShowsHand recognises the cursor by comparing handles.
  if (!s->handCursor) s->handCursor = LoadCursorW(nullptr, IDC_HAND);
  return s->handCursor;
}
HCURSOR GrabCursor(SheetState* s) {
  if (!s->grabCursor) s->grabCursor = LoadCursorW(nullptr, IDC_CROSS);
  return s->grabCursor;
}
bool ShowsHand(SheetState* s) {
  const HCURSOR c = GetCursor();
  return c && (c == HandCursor(s) || c == GrabCursor(s));
}

// A combo of the dialog, when it exists and is not greyed.
ControlRecord* UsableCombo(DriverContext* ctx, DialogRecord* dialog, uint16_t id) {
  // A hidden combo still counts as usable; only a missing control, a missing window or greying
  // rules it out.
  auto* c = const_cast<ControlRecord*>(CtxFindControlById(ctx, dialog, id));
  return c && c->window && !CtlIsGreyed(c) ? c : nullptr;
}

// The point relative to the printer picture: from its right edge for 3203.
POINT PictureRelative(const ControlRecord* c, POINT screen) {
  RECT r{};
  GetWindowRect(c->window, &r);
  // Measured from the right edge, points inside the picture have a negative x: with the picture
  // from 300 to 500, screen position 460 gives -40. PicHitTrayArea relies on that sign.
  return POINT{c->controlId == kPrinterPictureRight ? screen.x - r.right : screen.x - r.left, screen.y - r.top};
}

// The tray area of the printer picture under a screen point; `source` tells
// which table hit. The rectangle comes back relative to the picture.
const TrayAreaRow* HitTray(DriverContext* ctx, DialogRecord* dialog, const ControlRecord* c, POINT screen,
                           RECT* area, bool* source) {
  const POINT p = PictureRelative(c, screen);
  const TrayAreaRow* hit = nullptr;
  // Each table is searched only while its combo can be used. Source trays come first, so they win
  // where areas overlap, and without a hit the area is left unwritten.
  if (UsableCombo(ctx, dialog, kSourceTrayCombo)) hit = PicHitTrayArea(ctx, area, p, PicSourceTrayAreas());
  *source = hit != nullptr;
  if (!hit && UsableCombo(ctx, dialog, kOutputTrayCombo)) hit = PicHitTrayArea(ctx, area, p, PicOutputTrayAreas());
  return hit;
}

// Whether another window of the dialog takes the point first: a child that is
// no control (a label, an information icon), or a later shown control that is
// not a tab.
bool Covered(DriverContext* ctx, DialogRecord* dialog, const ControlRecord* control, POINT screen) {
  HWND dialogWindow = DialogWindowOf(dialog, control->window);
  ControlRecord* controls = UiControls(dialog);
  // The difference of two pointers into the dialog's control table is the control's index, so the
  // control must belong to this dialog.
  const ptrdiff_t self = control - controls;
  for (HWND w = GetWindow(dialogWindow, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    if (w == control->window || !IsWindowVisible(w) || !GetWindowRect(w, &r) || !PtInRect(&r, screen)) continue;
    ControlRecord* other = CtxFindControlByHwnd(ctx, dialog, w);
    if (!other) return true;
    // Between two controls the table order decides, not the stacking order of the windows.
    if (other - controls > self && other->type != kCtlTypeTab && !CtlIsHidden(other)) return true;
  }
  return false;
}

// Whether a screen point lies on a painted scroll bar's arrow that cannot move
// further: the left one at the minimum, the right one at the maximum.
bool ArrowAtLimit(DriverContext* ctx, const ControlRecord* control, POINT screen) {
  ModelRangeRecord range{};
  RECT bounds{};
  if (!control->item || !EditReadRange(control->node, &range) || !GetWindowRect(control->window, &bounds))
    return false;
  // The arrows are tested on half-open ranges. For a bar from 100 to 300 with arrows 17 wide, the
  // left one takes positions below 117 and the right one those from 283 on.
  const int arrow = UiGetHScrollArrowWidth();
  const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(ItemReadOptionId(ctx, control->item)));
  return (screen.x < bounds.left + arrow && value <= range.minimum) ||
         (screen.x >= bounds.right - arrow && value >= range.maximum);
}

LRESULT Hover(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window, UINT message,
              WPARAM wParam, LPARAM lParam) {
  SheetState* sheet = UiGetSheetState(ctx);
  const POINT screen{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  // Left before the cursor or the tooltip is touched, so a window lying over the control does not
  // produce this control's feedback.
  if (!sheet || Covered(ctx, dialog, control, screen)) return PassOn(control, window, message, wParam, lParam);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  HWND dialogWindow = DialogWindowOf(dialog, window);
  POINT anchor{bounds.left, bounds.bottom + kTooltipBelow};
  bool candidate = false;
  if (!CtlIsHidden(control) && !CtlIsGreyed(control)) {
    if (control->type == kCtlTypeIconList || (control->type == kCtlTypeOdList && control->controlId != kListWithoutHand)) {
      candidate = true;
      // In the first row the anchor snaps to the middle of the item under the pointer, at the
      // item's lower edge. A pointer 250 to the right of the list is in column 2, so the anchor
      // lies at 2 * 108 + 54 = 270. Lower rows keep the default anchor below the list.
      if (control->type == kCtlTypeIconList && screen.y < bounds.top + kIconItemHeight)
        anchor = POINT{bounds.left + (screen.x - bounds.left) / kIconItemWidth * kIconItemWidth + kIconItemWidth / 2,
                       bounds.top + kIconItemHeight};
    } else if (IsPrinterPicture(control)) {
      // Cleared before the search, so moving off a tray also drops that tray's text.
      control->tooltipStringId = 0;
      RECT area{};
      bool source = false;
      if (const TrayAreaRow* hit = HitTray(ctx, dialog, control, screen, &area, &source)) {
        candidate = true;
        control->tooltipStringId = hit->trayOption;
        // Undoes the shift of PictureRelative: the area comes back relative to the same edge from
        // which the point was measured.
        const LONG left = control->controlId == kPrinterPictureRight ? bounds.right + area.left : bounds.left + area.left;
        anchor = POINT{left, bounds.top + area.bottom};
      }
    } else if (IsPicture(control) && control->link && control->node) {
      candidate = PicOptionUnderPoint(ctx, dialog, control, screen) != 0;
    }
  }
  if (candidate) {
    // The old cursor is saved only when the hand is first shown. Saving it on each move would
    // store the hand itself, and there would be nothing to go back to.
    if (!ShowsHand(sheet)) sheet->savedCursor = SetCursor(HandCursor(sheet));
  } else if (ShowsHand(sheet)) {
    SetCursor(sheet->savedCursor);
  }
  // The anchor is in screen coordinates up to here, while the tooltip is placed in those of the
  // dialog.
  ScreenToClient(dialogWindow, &anchor);
  UiShowTooltip(ctx, control, dialogWindow, anchor.x, anchor.y, -1);
  switch (control->type) {
    case kCtlTypeStatic:
    case kCtlTypePicture:
    case kCtlTypeOptionPicture:
    case kCtlTypeFrame:
      // Static windows normally report themselves as transparent to the mouse; this answer makes
      // them receive moves and clicks.
      return HTCLIENT;
    case kCtlTypePaintedScroll:
      // An arrow that cannot move further is answered with a beep and a code other than HTCLIENT,
      // so a press there does not arrive as an ordinary click.
      if (ArrowAtLimit(ctx, control, screen)) {
        MessageBeep(MB_OK);
        return HTERROR;
      }
      break;
  }
  return PassOn(control, window, message, wParam, lParam);
}

// ---- clicks

// The control a picture's click acts on: itself without a link; the control of
// that identifier in any dialog; else the next shown, enabled radio button of
// the linked symbol after the selected one (or the first such that is not
// selected). Null when none.
ControlRecord* LinkTarget(DriverContext* ctx, ControlRecord* control, DialogRecord** targetDialog) {
  if (!control->link) return control;
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  // The link is tried as a control id in every dialog first; only when none has it is it read as a
  // symbol. The target dialog is written only in step with a result or a selected button.
  for (int i = 0; rows && i < count; ++i)
    if (auto* c = const_cast<ControlRecord*>(CtxFindControlById(ctx, &rows[i], control->link))) {
      *targetDialog = &rows[i];
      return c;
    }
  for (int i = 0; rows && i < count; ++i) {
    ControlRecord* controls = UiControls(&rows[i]);
    const int n = rows[i].controlCount;
    int selected = -1;
    for (int j = 0; controls && j < n && selected < 0; ++j) {
      const ControlRecord& c = controls[j];
      // The selected radio button is the one whose control id equals the stored option id.
      if (c.symbol == control->link && c.item && c.controlId == ItemReadOptionId(ctx, c.item)) selected = j;
    }
    // A dialog without a selected button of this symbol is passed over, so a stored value that
    // matches no button gives no target.
    if (selected < 0) continue;
    auto usable = [&](int j) {
      return controls[j].symbol == control->link && !CtlIsHidden(&controls[j]) && !CtlIsGreyed(&controls[j]);
    };
    *targetDialog = &rows[i];
    // Searches behind the selected button, then wraps to the start of the table. With buttons at
    // places 4, 5 and 6, 5 selected and 6 greyed, the result is 4.
    for (int j = selected + 1; j < n; ++j)
      if (usable(j)) return &controls[j];
    for (int j = 0; j < n; ++j)
      if (usable(j) && j != selected) return &controls[j];
    // The first dialog with a selected button settles the matter, even when none of its other
    // buttons can be used.
    return nullptr;
  }
  return nullptr;
}

// Whether the locked source tray forbids choosing `tray`.
bool TrayLocked(DriverContext* ctx, uint16_t tray) {
  if (!BuildHasFeatureBit(kFeatureTrayLock) || !ItemGetValue(ctx, kItemSourceTrayLock)) return false;
  const ItemRecord* source = ItemFindById(ctx, kItemSourceTray);
  // The stored tray is converted to an option id first, since that is what the tray areas carry.
  // Without the source setting the result is 0, which matches no tray area, so each choice is
  // refused.
  const uint64_t locked = source ? ItemValueToOptionId(ctx, source, ItemGetValue(ctx, kItemLockedTray)) : 0;
  return locked != tray;
}

// WM_LBUTTONUP after the stop: 1 when the click was consumed.
bool Click(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window, UINT message,
           WPARAM wParam, LPARAM lParam) {
  SheetState* sheet = UiGetSheetState(ctx);
  // Controls that are not pictures take a click here only while Hover has put up the hand, that
  // is, over a place it found active.
  if (!IsPicture(control) && !(sheet && ShowsHand(sheet))) return false;
  RECT client{};
  GetClientRect(window, &client);
  POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  // Releasing the button outside the window cancels the click.
  if (!PtInRect(&client, p)) return false;
  HWND dialogWindow = DialogWindowOf(dialog, window);
  if (IsPrinterPicture(control)) {
    // HitTray expects screen coordinates, as Hover passes them, while the message gives client
    // ones.
    ClientToScreen(window, &p);
    RECT area{};
    bool source = false;
    if (const TrayAreaRow* hit = HitTray(ctx, dialog, control, p, &area, &source)) {
      // The lock concerns source trays alone; output trays can be chosen regardless.
      if (!source || !TrayLocked(ctx, hit->trayOption)) {
        CtlSelectComboByValue(ctx, dialog, source ? kSourceTrayCombo : kOutputTrayCombo, hit->trayOption);
        PostPaint(dialogWindow);
        // Tells the property sheet that the page has unsaved changes, which enables its Apply
        // button.
        if (HWND sheetWindow = GetParent(dialogWindow))
          SendMessageW(sheetWindow, PSM_CHANGED, reinterpret_cast<WPARAM>(dialogWindow), 0);
      }
    }
    // The click is used up even when it hit no tray or a locked one.
    return true;
  }
  DialogRecord* targetDialog = dialog;
  ControlRecord* target = LinkTarget(ctx, control, &targetDialog);
  // Returning false hands the release to the control's own procedure.
  if (!target || CtlIsHidden(target) || CtlIsGreyed(target)) return false;
  const ControlTypeEntry* type = CtlFindType(target->type);
  // What a click does depends on the type of the target, not of the picture. Focus and repainting
  // follow only when the handler reports a change.
  if (type && type->linkClick && type->linkClick(ctx, targetDialog, target)) {
    if (target->window) SetFocus(target->window);
    PostPaint(DialogWindowOf(targetDialog, target->window));
  }
  (void)message, (void)wParam;
  return true;
}

// ---- painting

void Paint(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT mine{};
  GetWindowRect(window, &mine);
  // Going to the previous window climbs the stacking order, so this visits the siblings lying
  // above the control; their areas are cut out to keep the painting from covering them.
  for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    RECT r{}, both{};
    if (!IsWindowVisible(above) || !GetWindowRect(above, &r)) continue;
    // The union equals the other rectangle exactly when that one contains the control. A group box
    // from (0,0) to (200,100) around a control from (10,10) to (50,30) is such a case; excluding
    // it would leave nothing to paint.
    UnionRect(&both, &r, &mine);
    if (EqualRect(&both, &r)) continue;  // it holds the whole control
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Clipping works in the control's client coordinates, the window rectangles are in screen
    // coordinates.
    MapWindowPoints(nullptr, window, corners, 2);
    ExcludeClipRect(dc, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  }
  SheetState* sheet = UiGetSheetState(ctx);
  // The context is lent to the sheet state only while a picture is painted. It must be taken back
  // before EndPaint, after which it is no longer valid.
  if (sheet) sheet->paintDc = dc;
  if (control->type == kCtlTypePicture) {
    RECT client{};
    GetClientRect(window, &client);
    PreviewPaintControl(ctx, dialog, control, dc, &client);
  } else {
    if (sheet) sheet->paintDc = nullptr;
    ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(control), 0};
    // A module that sets the second slot to non-zero has the scroll bar painted reversed.
    CtxBroadcastEvent(ctx, kModEventScrollReverse, record);
    CtlPaintedScrollPaint(ctx, dialog, control, record[1] != 0 ? 1 : 0);
  }
  if (sheet) sheet->paintDc = nullptr;
  EndPaint(window, &ps);
}

LRESULT EraseBackground(DriverContext* ctx, const ControlRecord* control, HWND window, HDC dc) {
  SheetState* sheet = UiGetSheetState(ctx);
  RECT r{};
  GetClientRect(window, &r);
  // Greyed controls take the sheet's face brush. Others take its white brush, except the
  // owner-drawn list, which uses the system's white; that is also the fallback while the sheet or
  // its brush does not exist.
  HBRUSH brush = CtlIsGreyed(control) && sheet && sheet->faceBrush ? sheet->faceBrush
                 : control->type != kCtlTypeOdList && sheet && sheet->whiteBrush
                     ? sheet->whiteBrush
                     : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (dc) FillRect(dc, &r, brush);
  // A non-zero answer tells Windows that the background is done, so it is not erased again.
  return 1;
}

// Rectangles are relative to the picture, and the first row that contains the point wins. The row
// of zeros ends the table and has to stay last.
constexpr TrayAreaRow kSourceTrayAreas[] = {
    {{12, 60, 96, 72}, 0, 1, 0, 0, {}},
    {{12, 74, 96, 86}, 0, 2, 0, 0, {}},
    {{100, 40, 124, 56}, 0, 4, 0, 0, {}},
    {{0, 0, 0, 0}, 0, 0, 0, 0, {}},
};
constexpr TrayAreaRow kOutputTrayAreas[] = {
    {{20, 8, 90, 20}, 0, 1, 0, 0, {}},
    {{0, 0, 0, 0}, 0, 0, 0, 0, {}},
};

}  // namespace

LRESULT CALLBACK CtlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return 0;
  HWND parent = GetParent(window);
  // The dialog keeps the context in its user data. Until that is set, or while the dialog is not
  // in the context's table, messages go straight to the kept procedure.
  auto* ctx = reinterpret_cast<DriverContext*>(parent ? GetWindowLongPtrW(parent, DWLP_USER) : 0);
  DialogRecord* dialog = ctx ? CtxFindDialogByHwnd(ctx, parent) : nullptr;
  if (!ctx || !dialog) return PassOn(control, window, message, wParam, lParam);
  // The modules come before all handling below; an answer of 1 ends the message, and not even the
  // control's own procedure sees it.
  if (ModDispatchWindowMessage(ctx, dialog, control, message, wParam, lParam) == 1) return 0;
  SheetState* sheet = UiGetSheetState(ctx);

  switch (message) {
    case WM_CHAR:
      if (control->type == kCtlTypeCheckList) {
        // The message is not used up: after the notification the list's own procedure gets the
        // character too.
        CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
      } else if (control->type == kCtlTypeNumEdit) {
        // CtlNumericCharAllowed takes the permission for a minus sign from the context, so the
        // edit is registered just around the call and cleared before either way out.
        CtxSetSignedEditItem(ctx, control);
        const int allowed = CtlNumericCharAllowed(ctx, static_cast<WCHAR>(wParam));
        CtxClearSignedEditItem(ctx);
        if (!allowed) return 0;
      } else if (DropTextChar(control, static_cast<WCHAR>(wParam))) {
        return 0;
      }
      break;
    case WM_PASTE:
      if (DropPaste(control)) return 0;
      break;
    case WM_KILLFOCUS:
      // Edits have their text handled when the focus leaves; a painted scroll bar is redrawn for
      // the new focus state.
      if (control->type == kCtlTypeNumEdit) CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
      else if (control->type == kCtlTypePaintedScroll) InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_PAINT:
      if (control->type == kCtlTypePicture || control->type == kCtlTypePaintedScroll) {
        Paint(ctx, dialog, control, window);
        // These two types are painted completely here, so their own procedure must not paint
        // again.
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (control->type == kCtlTypeIconList || control->type == kCtlTypeOdList ||
          (IsPicture(control) && (control->controlId == kErasedPicture || control->controlId == 0)))
        return EraseBackground(ctx, control, window, reinterpret_cast<HDC>(wParam));
      break;
    case WM_SETCURSOR:
      // Default handling would put the class cursor back at each move and so remove the hand set
      // by Hover.
      if (sheet && ShowsHand(sheet)) return 1;
      break;
    case WM_NCHITTEST:
      return Hover(ctx, dialog, control, window, message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (sheet && (wParam & MK_LBUTTON) && GetCursor() == HandCursor(sheet)) SetCursor(GrabCursor(sheet));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (message == WM_LBUTTONDOWN && sheet && GetCursor() == HandCursor(sheet)) SetCursor(GrabCursor(sheet));
      if (IsAutoRepeat(control)) {
        // Posted and not called, so the button's own procedure first handles the press and draws
        // it. The message number travels as wParam; being non-zero it means start, and it tells
        // AutoRepeat whether the mouse or a key began.
        PostMessageW(window, kDlgMsgAutoRepeat, message, 0);
      } else if (control->type == kCtlTypePaintedScroll) {
        if (CtlIsHidden(control) || CtlIsGreyed(control)) return 0;
        POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        ClientToScreen(window, &p);
        // Asked again here, because the value may have reached its limit since the last hit test.
        if (ArrowAtLimit(ctx, control, p)) return 0;
        UiHideTooltip(ctx, DialogWindowOf(dialog, window));
        // A double click is reported as a plain press, so that fast clicking moves the bar each
        // time.
        CtlDispatchNotify(ctx, dialog, control, WM_LBUTTONDOWN, wParam, lParam);
      }
      break;
    case WM_LBUTTONUP:
      // Sent for every control and before any return below, so a running repeat always gets its
      // stop. Without a repeat the 0 is ignored in the last case of this switch.
      PostMessageW(window, kDlgMsgAutoRepeat, 0, 0);
      if (sheet && GetCursor() == GrabCursor(sheet)) SetCursor(HandCursor(sheet));
      if (control->type == kCtlTypeCheckList) {
        CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
        break;
      }
      if (control->type == kCtlTypePaintedScroll && (CtlIsHidden(control) || CtlIsGreyed(control))) return 0;
      if (Click(ctx, dialog, control, window, message, wParam, lParam)) return 0;
      break;
    case WM_RBUTTONDOWN:
      // Pressing the right button while the left is held acts as a release of the left one and so
      // ends a drag or a repeat.
      if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && IsAutoRepeat(control)) {
        PostMessageW(window, kDlgMsgAutoRepeat, WM_KEYDOWN, 0);
      } else if ((wParam == VK_UP || wParam == VK_DOWN) && control->type == kCtlTypeNumEdit &&
                 !(control->flags & kCtlFlagNoArrowStep)) {
        StepNumber(ctx, dialog, control, wParam == VK_UP);
        // Consumed, so the edit does not also move its caret.
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && IsAutoRepeat(control)) PostMessageW(window, kDlgMsgAutoRepeat, 0, 0);
      break;
    case kDlgMsgAutoRepeat:
      // Only a non-zero wParam starts the repeat; a stop that arrives after the loop has ended
      // does nothing.
      if (wParam && IsAutoRepeat(control)) AutoRepeat(ctx, dialog, control, wParam);
      return 0;
  }
  return PassOn(control, window, message, wParam, lParam);
}

int CtlNumericCharAllowed(DriverContext* ctx, WCHAR character) {
  if ((character >= u'0' && character <= u'9') || character == VK_BACK) return 1;
  // Just the separator of the current language setting is accepted: with a decimal comma the point
  // is refused, and the other way round.
  if (character == (ResUsesDecimalComma(ctx) ? u',' : u'.')) return 1;
  // The minus depends on the edit registered in the context, so callers have to set and clear it
  // around this call, as the WM_CHAR case does.
  return character == u'-' && CtxGetSignedEditItem(ctx) != 0 ? 1 : 0;
}

LRESULT CtlPictureClick(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->node || !control->item) return 0;
  const uint64_t current = ItemReadOptionId(ctx, control->item);
  // The options in order; the current one's place, then the next usable one,
  // wrapping once.
  uint16_t options[256];
  bool hidden[256];
  int count = 0, at = -1;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    // The first match is kept, should an option id occur twice.
    if (o.id == current && at < 0) at = count;
    options[count] = o.id;
    hidden[count] = o.hidden;
    // The false result at the 256th option asks the enumeration to end, so that the two arrays are
    // not overrun.
    return ++count < static_cast<int>(std::size(options));
  });
  // A stored value that is not among the options gives no place to go on from, so the click
  // changes nothing.
  if (at < 0) return 0;
  // Walks once around the list starting behind the current option. With 4 options and the current
  // one at place 2, the order is 3, 0, 1 and then 2 itself, which is skipped. Hidden options and
  // option 0 are never chosen.
  for (int k = 1; k <= count; ++k) {
    const int i = (at + k) % count;
    if (i == at || hidden[i] || options[i] == 0) continue;
    ItemWriteOptionId(ctx, control->item, options[i]);
    return 1;
  }
  return 0;
}

const TrayAreaRow* PicSourceTrayAreas() { return kSourceTrayAreas; }
const TrayAreaRow* PicOutputTrayAreas() { return kOutputTrayAreas; }

const TrayAreaRow* PicHitTrayArea(DriverContext* ctx, RECT* rect, POINT point, const TrayAreaRow* table) {
  // A trayOption of 0 marks the end of the table, so no real area can use it. A null table gives
  // no hit.
  for (const TrayAreaRow* row = table; row && row->trayOption; ++row) {
    // A row with a gate setting takes part only while that setting is exactly 1; a gate of 0 means
    // no gate. The condition below works alike, but compares with a value of the row's own.
    if (row->gateItem && ItemGetValue(ctx, row->gateItem) != 1) continue;
    if (row->conditionItem &&
        static_cast<int64_t>(ItemGetValue(ctx, row->conditionItem)) != static_cast<int64_t>(row->conditionValue))
      continue;
    // The shifts are applied to a copy, so the table stays as it is.
    RECT r = row->rect;
    for (const TrayAreaShift& s : row->shifts) {
      // The first shift without an item ends the list. Those whose setting is 1 add up, so several
      // can move the same area.
      if (!s.item) break;
      if (ItemGetValue(ctx, s.item) != 1) continue;
      r.left += s.dx, r.right += s.dx, r.top += s.dy, r.bottom += s.dy;
    }
    const bool inY = point.y >= r.top && point.y < r.bottom;
    // For a negative x, measured from the right edge, left and right swap roles: an area with left
    // -20 and right -80 takes -40, since -80 <= -40 < -20. In both cases the lower bound belongs
    // to the area and the upper one does not.
    const bool inX = point.x < 0 ? point.x >= r.right && point.x < r.left : point.x >= r.left && point.x < r.right;
    if (inY && inX) {
      // The caller gets the rectangle after the shifts, so a tooltip placed by it follows the area
      // as shown.
      if (rect) *rect = r;
      return row;
    }
  }
  return nullptr;
}
