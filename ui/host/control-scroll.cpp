// The position control types: spins (a vertical scroll bar beside a numeric
// edit), plain and painted scroll bars and trackbars, each showing a numeric
// setting as a position; and the two containers, tabs (which show and hide
// groups of controls) and trees (which list the dialogs and controls of the
// context).
#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/model-records.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/units.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/modules.h"
#include "platform/format.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/sheet.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/paint.h"
#include "ui/host/value-change.h"

namespace {

// Ranges without range data.
constexpr int32_t kSpinMin = -100, kSpinMax = 100;
constexpr int32_t kBarMin = 0, kBarMax = 200;

// Painted bars: the shaft picture's drawing flags.
constexpr uint32_t kShaftFlags = 2;
// Plain and painted bars: steps without a pictured scroll extra.
constexpr int kBarLineStep = 1, kBarPageStep = 10;

// The control's range: the node's, else the defaults.
void NodeRange(const ControlRecord* control, int32_t defaultMin, int32_t defaultMax, int32_t* min, int32_t* max) {
  // Zeroed but unread unless the read succeeds: a control without range data gets the caller's
  // defaults, and never a mix of the two.
  ModelRangeRecord range{};
  const bool has = CtlReadRange(control->node, &range);
  *min = has ? range.minimum : defaultMin;
  *max = has ? range.maximum : defaultMax;
}

// The range the scroll bar holds.
void BarRange(HWND window, int32_t* min, int32_t* max) {
  // SBM_GETRANGE writes through the two pointers. Both ends start at 0, so when the message
  // reaches no window the range reads as 0 to 0, and Limit then turns each position into 0.
  int lo = 0, hi = 0;
  SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  *min = lo;
  *max = hi;
}

// Takes 64 bits so that callers can add a step to a 32-bit position before limiting it. The lower
// end is tested last, so it wins if the range is ever upside down. For example, Limit(205, 0, 200)
// gives 200.
int32_t Limit(int64_t value, int32_t min, int32_t max) {
  if (value > max) value = max;
  if (value < min) value = min;
  return static_cast<int32_t>(value);
}

// A scroll extra whose steps count: one that names a shaft picture.
const ExtraScrollSteps* PicturedSteps(const ControlRecord* control) {
  const auto* steps = CtlGetExtraAs<ExtraScrollSteps>(control, kExtraScrollSteps);
  return steps && steps->picture ? steps : nullptr;
}

// Whether a feature module runs the bar from maximum to minimum.
bool IsReversed(DriverContext* ctx, ControlRecord* control) {
  // Slot 0 hands the control to the modules and slot 1 takes their answer. It starts at 0, so a
  // bar runs forwards when no module replies or there is no context.
  ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(control), 0};
  if (ctx) CtxBroadcastEvent(ctx, kModEventScrollReverse, record);
  return record[1] != 0;
}

bool IsLength(const ControlRecord* control) { return (control->flags & kCtlFlagDisplayLength) != 0; }

// The setting as a signed position (a length as an unsigned one).
int32_t ValuePosition(DriverContext* ctx, const ControlRecord* control) {
  // The stored 16 bits are read in two ways: 0xFFFB is 65531 for a length and -5 for any other
  // setting. The scroll handlers cut positions back to 16 bits, which this reading undoes.
  const uint16_t value = CtlGetValue(ctx, control);
  return IsLength(control) ? value : static_cast<int16_t>(value);
}

// A greyed control's window is disabled while it is still enabled.
void DisableWhenGreyed(const ControlRecord* control) {
  // Works in one direction only: a control that is no longer greyed is not enabled again here.
  if (CtlIsGreyed(control) && IsWindowEnabled(control->window)) EnableWindow(control->window, FALSE);
}

HWND DialogWindow(const DialogRecord* dialog, const ControlRecord* control) {
  if (dialog && dialog->window) return dialog->window;
  return control->window ? GetParent(control->window) : nullptr;
}

// The message comes from this control's window.
bool FromControl(const ControlRecord* control, LPARAM lParam) {
  // A window's own built-in scroll bars send a null handle in lParam. The test for a window keeps
  // such a message from matching a control that has none.
  return control->window && reinterpret_cast<HWND>(lParam) == control->window;
}

// The new position of a scroll request; `p` when the request moves nothing.
int64_t Step(int request, WPARAM wParam, int64_t p, int line, int page) {
  // The horizontal request names have the same values as the vertical ones, so CtlSpinScroll can
  // use this too. A thumb request carries its position in 16 bits, read as signed so that ranges
  // below zero work: 0xFFFB means -5.
  switch (request) {
    case SB_LINELEFT: return p - line;
    case SB_LINERIGHT: return p + line;
    case SB_PAGELEFT: return p - page;
    case SB_PAGERIGHT: return p + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return static_cast<int16_t>(HIWORD(wParam));
    default: return p;
  }
}

// The minus glyph of a painted bar's box, and with `plus` its upright bar.
void PaintGlyph(HDC dc, const RECT& box, bool plus) {
  const COLORREF colour = GetSysColor(COLOR_MENUTEXT);
  // For a box of 17 by 17 pixels at the origin both middles are 8. The minus then covers x 3 to 13
  // and y 7 to 9, and the upright bar x 7 to 9 and y 4 to 13.
  const int midY = box.top + (box.bottom - box.top) / 2, midX = box.left + (box.right - box.left) / 2;
  const RECT across{box.left + 3, midY - 1, box.right - 4, midY + 1};
  UiFillRect(dc, &across, colour);
  if (!plus) return;
  const RECT upright{midX - 1, box.top + 4, midX + 1, box.bottom - 4};
  UiFillRect(dc, &upright, colour);
}

// The pressed box of a painted bar under the button: a popup over the box,
// painted pressed with its glyph. Null when the click lies in the shaft.
HWND PressedBoxPopup(DriverContext* ctx, ControlRecord* control, LPARAM lParam) {
  const int a = UiGetHScrollArrowWidth();
  // The click position is relative to the bar and signed, while the rectangle read below is in
  // screen coordinates, so only its width is compared with the click.
  const int x = static_cast<int16_t>(LOWORD(lParam));
  RECT bar{};
  GetWindowRect(control->window, &bar);
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  // With a bar 200 wide and boxes of 17, x from 18 to 182 is the shaft. An x of 17 still belongs
  // to the left box and 183 is the first of the right one.
  if (a < x && x < width - a) return nullptr;
  const bool leftBox = x <= a;
  const DialogRecord* shown = ctx ? CtxFindDialog(ctx, ctx->dialogId) : nullptr;
  // The dialog the context currently names owns the popup if it has a window; otherwise the bar's
  // parent does.
  HWND owner = shown && shown->window ? shown->window : GetParent(control->window);
  // A WS_POPUP window is placed in screen coordinates, which is what GetWindowRect returned, so
  // the box needs no conversion. The window passes to the caller; nothing here destroys it once it
  // exists.
  HWND popup = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, leftBox ? bar.left : bar.right - a, bar.top, a, height,
                               owner, nullptr, ResLoadLanguageDll(ctx), nullptr);
  if (!popup) return nullptr;
  // Shown without activation, so the dialog stays the active window while the button is held.
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  if (HDC dc = GetDC(popup)) {
    const RECT box{0, 0, a, height};
    UiPaintButtonFace(ctx, nullptr, control, nullptr, dc, &box, kFaceFrame3d, 1, 1);
    // The plus belongs to the box that raises the setting: the right one normally, the left one on
    // a reversed bar. CtlPaintedScrollPaint follows the same rule, and the two must agree or the
    // glyph would change on a press.
    PaintGlyph(dc, box, leftBox == IsReversed(ctx, control));
    ReleaseDC(popup, dc);
  }
  // Drops the pending paint request. Without this the static control would handle WM_PAINT later
  // and draw over the face just painted.
  ValidateRect(popup, nullptr);
  return popup;
}

// Visual styles off for a painted bar, when the theme library offers it.
void ThemeOff(HWND window) {
  // Loaded at run time, so the program also runs where the library or the function is absent; the
  // window then simply keeps its look. The load is paired with FreeLibrary once the call is done.
  HMODULE library = LoadLibraryW(u"UxTheme.DLL");
  if (!library) return;
  using SetThemeFn = HRESULT (*)(HWND, LPCWSTR, LPCWSTR);
  if (auto fn = reinterpret_cast<SetThemeFn>(GetProcAddress(library, "SetWindowTheme"))) fn(window, u" ", u" ");
  FreeLibrary(library);
}

}  // namespace

// The one width for both end boxes and the thumb of a painted bar. PressedBoxPopup tests clicks
// with it and CtlPaintedScrollPaint draws with it, so a change here moves both together.
int UiGetHScrollArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

// ---- spins

LRESULT CtlSpinInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  int32_t min = 0, max = 0;
  // The range is settled in three steps, each able to replace the one before: node data or
  // defaults, then the unit limits for a length, then a module's answer.
  NodeRange(control, kSpinMin, kSpinMax, &min, &max);
  if (IsLength(control)) UnitGetControlLimits(ctx, control->controlId, &min, &max);
  // Slot 1 holds the maximum, slot 2 the minimum and slot 3 the answer. A negative limit survives
  // the trip: -100 is widened with its sign and cut back to 32 bits as -100.
  ModuleSlot record[4] = {reinterpret_cast<uintptr_t>(control), static_cast<uint64_t>(max),
                          static_cast<uint64_t>(min), 0};
  if (ctx) CtxBroadcastEvent(ctx, kModEventSpinRange, record);
  // Only the exact answer 1 takes the limits from the record; otherwise whatever a module wrote to
  // slots 1 and 2 is ignored.
  if (record[3] == 1) {
    max = static_cast<int32_t>(record[1]);
    min = static_cast<int32_t>(record[2]);
  }
  // The range has to be in the bar before the control is refreshed, because a position only makes
  // sense within it.
  SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
  CtlRefreshControl(ctx, dialog, control);
  return 0;
}

// Brings the bar in line with the setting. For a length the bar works in display units, so both
// its range and its position are converted, and the range is updated before the position is set.
LRESULT CtlSpinRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item) return 0;
  int32_t position = ValuePosition(ctx, control);
  if (IsLength(control)) {
    int32_t min = 0, max = 0, shownMin = 0, shownMax = 0;
    BarRange(control->window, &shownMin, &shownMax);
    // The limits start from what the bar already holds, so the range stays as it is if the unit
    // lookup leaves them alone.
    min = shownMin;
    max = shownMax;
    UnitGetControlLimits(ctx, control->controlId, &min, &max);
    if (min != shownMin || max != shownMax)
      SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
    // Converts from the stored unit to the displayed one. CtlSpinScroll does the reverse before it
    // stores a value.
    position = UnitGetItemInDisplay(ctx, 0, position);
  }
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
  DisableWhenGreyed(control);
  return 0;
}

// Turns a scroll request into a new setting: read the bar's position, step it, limit it to the
// bar's range, convert a length back and store it. This method does not set the bar's position
// itself. It returns 1 only when it has stored a value.
LRESULT CtlSpinScroll(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  if (!control || message != WM_VSCROLL || !FromControl(control, lParam) || CtlIsGreyed(control)) return 0;
  const auto p = static_cast<int32_t>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  const ExtraScrollSteps* steps = PicturedSteps(control);
  // Up raises the value: the vertical requests step the other way round.
  const int page = steps ? steps->pageStep : 0;
  // Without a pictured extra the page step is 0, so page requests leave the position where it is.
  int64_t next = p;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: next = int64_t{p} + 1; break;
    case SB_LINEDOWN: next = int64_t{p} - 1; break;
    case SB_PAGEUP: next = int64_t{p} + page; break;
    case SB_PAGEDOWN: next = int64_t{p} - page; break;
    // The steps of 0 do not matter here, as the line and page requests were handled above. Thumb
    // requests take their position from wParam; others, such as the end of scrolling, keep the
    // current one, which is then stored again.
    default: next = Step(LOWORD(wParam), wParam, p, 0, 0);
  }
  int32_t min = 0, max = 0;
  BarRange(control->window, &min, &max);
  int32_t value = Limit(next, min, max);
  if (IsLength(control)) {
    // Modules are told the limited value while it is still in display units. The record is not
    // read back, so they cannot change it through this slot.
    ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(control), static_cast<uint64_t>(value)};
    if (ctx) CtxBroadcastEvent(ctx, kModEventSpinLength, record);
    value = UnitSetItemFromDisplay(ctx, 0, value);
  }
  // Keeps the low 16 bits: -5 is stored as 0xFFFB, which ValuePosition reads as -5 again.
  CtlSetValue(ctx, control, static_cast<uint16_t>(value));
  HWND dialogWindow = DialogWindow(dialog, control);
  // The link is the identifier of the edit beside the spin. The message is posted, not sent, so
  // the edit handles it after this handler has moved on, with the new value already stored.
  if (control->link && dialogWindow)
    if (HWND buddy = GetDlgItem(dialogWindow, control->link)) PostMessageW(buddy, WM_PAINT, 0, 0);
  // The property sheet is the parent of the page's window. This message tells it that the page has
  // changed, which enables its Apply button.
  if (dialogWindow)
    SendMessageW(GetParent(dialogWindow), PSM_CHANGED, reinterpret_cast<WPARAM>(dialogWindow), 0);
  return 1;
}

// ---- scroll bars

LRESULT CtlScrollInit(DriverContext*, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item) return 0;
  int32_t min = 0, max = 0;
  NodeRange(control, kBarMin, kBarMax, &min, &max);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // Only the range is set; the bar's position and page size are left alone. CtlScrollRefresh and
  // CtlPaintedScrollRefresh set the position.
  info.fMask = SIF_RANGE;
  info.nMin = min;
  info.nMax = max;
  SendMessageW(control->window, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  SendMessageW(control->window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
  if (control->type == kCtlTypePaintedScroll && control->window) ThemeOff(control->window);
  return 1;
}

LRESULT CtlScrollRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item) return 0;
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(ValuePosition(ctx, control)), TRUE);
  DisableWhenGreyed(control);
  return 0;
}

LRESULT CtlPaintedScrollRefresh(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item) return 0;
  int32_t v = ValuePosition(ctx, control);
  const bool reversed = IsReversed(ctx, control);
  if (reversed) {
    int32_t min = 0, max = 0;
    BarRange(control->window, &min, &max);
    // A reversed bar shows the mirrored position: in the default range of 0 to 200 a setting of 30
    // puts the thumb at 170. CtlScrollNotify mirrors it back before storing.
    v = Limit(int64_t{max} - v, min, max);
  }
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(v), TRUE);
  DisableWhenGreyed(control);
  // Must come after SBM_SETPOS: the painter takes the thumb's place from the bar, and the
  // message's own redraw would otherwise cover the painted parts.
  CtlPaintedScrollPaint(ctx, dialog, control, reversed ? 1 : 0);
  return 0;
}

LRESULT CtlScrollNotify(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_LBUTTONDOWN) {
    // The subclass procedure's use: `dialog` is the slot of the popup.
    auto* slot = reinterpret_cast<HWND*>(dialog);
    // A missing slot, a bar of another type or a bar without a window leaves the slot untouched.
    // Otherwise it is always written, with null when the click was in the shaft.
    if (!slot || control->type != kCtlTypePaintedScroll || !control->window) return 0;
    *slot = PressedBoxPopup(ctx, control, lParam);
    return 0;
  }
  if (message == WM_CTLCOLORSCROLLBAR) {
    if (control->type != kCtlTypePaintedScroll || !FromControl(control, lParam) || !PicturedSteps(control))
      return 0;
    if (HWND dialogWindow = DialogWindow(dialog, control))
      SetWindowLongPtrW(dialogWindow, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
    return 1;
  }
  if (message != WM_HSCROLL || !FromControl(control, lParam) || CtlIsGreyed(control)) return 0;
  // On a reversed bar this is the mirrored position. Steps and limits are worked out in the bar's
  // own terms, and only the result is turned into a setting.
  const auto p = static_cast<int32_t>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  const ExtraScrollSteps* steps = PicturedSteps(control);
  const int line = steps ? steps->lineStep : kBarLineStep, page = steps ? steps->pageStep : kBarPageStep;
  int64_t next = Step(LOWORD(wParam), wParam, p, line, page);
  // The end requests move one step, not to the end.
  if (LOWORD(wParam) == SB_LEFT) next = int64_t{p} - 1;
  if (LOWORD(wParam) == SB_RIGHT) next = int64_t{p} + 1;
  int32_t min = 0, max = 0;
  BarRange(control->window, &min, &max);
  // With the default range and steps, a page to the right from 195 gives 205, which is held at
  // 200.
  int32_t value = Limit(next, min, max);
  // Undoes the mirroring of CtlPaintedScrollRefresh. In the range 0 to 200, one line to the right
  // from 170 gives 171 and so a setting of 29: moving right lowers the value.
  if (IsReversed(ctx, control)) value = Limit(int64_t{max} - value, min, max);
  CtlApplyValue(ctx, dialog, control, static_cast<uint16_t>(value), 1);
  // Runs after the value has been applied, so the controls are refreshed from the new setting.
  PageRefreshControls(ctx, dialog, 0);
  return 1;
}

// Paints the whole bar from the range and position the scroll bar holds: shaft first, then the two
// end boxes, then the thumb on top. Callers must therefore set the position beforehand. `reversed`
// only swaps the glyphs, since the position is already mirrored.
void CtlPaintedScrollPaint(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, int reversed) {
  if (!control || !control->window) return;
  HDC dc = UiGetControlDc(ctx, control->window);
  if (!dc) return;
  int32_t min = 0, max = 0;
  BarRange(control->window, &min, &max);
  const int64_t r = int64_t{max} - min;
  const int64_t p = SendMessageW(control->window, SBM_GETPOS, 0, 0) - int64_t{min};
  // An empty range paints nothing, which also keeps the division below from dividing by zero.
  if (r > 0) {
    RECT client{};
    GetClientRect(control->window, &client);
    const int a = UiGetHScrollArrowWidth();
    // The thumb's left edge can move over the width less three box widths: the two end boxes and
    // the thumb itself.
    const int64_t travel = int64_t{client.right} - a - (client.left + a) - a;
    // With a client width of 200, boxes of 17 and a range of 0 to 200, the travel is 149. Position
    // 100 puts the thumb at 17 + 74 = 91, and position 200 at 166, so that it ends at 183 where
    // the right box begins. The product is formed in 64 bits, so a wide range does not overflow.
    const auto thumb = static_cast<int>(client.left + a + travel * Limit(p, 0, static_cast<int32_t>(r)) / r);
    const ExtraScrollSteps* steps = PicturedSteps(control);
    // Devices with a palette go without the shaft picture; the boxes and the thumb are still
    // painted.
    if (steps && !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
      const RECT shaft{client.left + a, client.top, client.right - a, client.bottom};
      PicDrawBitmap(ctx, dialog, control, dc, &shaft, shaft.left, shaft.top, steps->picture, kShaftFlags, 1);
    }
    const RECT left{client.left, client.top, client.left + a, client.bottom};
    const RECT right{client.right - a, client.top, client.right, client.bottom};
    UiPaintButtonFace(ctx, dialog, control, nullptr, dc, &left, kFaceFrame3d, 0, 0);
    PaintGlyph(dc, left, reversed != 0);
    UiPaintButtonFace(ctx, dialog, control, nullptr, dc, &right, kFaceFrame3d, 0, 0);
    PaintGlyph(dc, right, reversed == 0);
    const int focused = GetFocus() == control->window ? 1 : 0;
    const RECT box{thumb, client.top, thumb + a, client.bottom};
    // The focus is passed both as pressed and as focused, so a thumb with the focus looks pushed
    // in.
    UiPaintButtonFace(ctx, dialog, control, nullptr, dc, &box, kFaceFrame3d, focused, focused);
  }
  UiReleaseControlDc(ctx, control->window, dc);
}

// ---- trackbars

LRESULT CtlTrackbarInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item) return 0;
  int32_t min = 0, max = 0;
  NodeRange(control, kBarMin, kBarMax, &min, &max);
  // TBM_SETRANGE takes both ends as signed 16-bit halves of one value, the minimum in the low
  // word. The defaults 0 and 200 give 0x00C80000. The casts keep a negative minimum from spilling
  // into the upper half.
  const auto range = static_cast<LPARAM>(
      MAKELONG(static_cast<uint16_t>(min), static_cast<uint16_t>(static_cast<int16_t>(max))));
  // Sent without a redraw, because the position message that follows redraws the bar once for
  // both.
  SendMessageW(control->window, TBM_SETRANGE, FALSE, range);
  SendMessageW(control->window, TBM_SETPOS, TRUE, ValuePosition(ctx, control));
  return 1;
}

LRESULT CtlTrackbarRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item) return 0;
  SendMessageW(control->window, TBM_SETPOS, TRUE, ValuePosition(ctx, control));
  return 0;
}

// The trackbar has already moved its own thumb when it notifies, so the position is read from it
// and the request code in wParam is not needed.
LRESULT CtlTrackbarScroll(DriverContext* ctx, DialogRecord*, ControlRecord* control, UINT message, WPARAM,
                          LPARAM lParam) {
  if (!control || message != WM_HSCROLL || !FromControl(control, lParam)) return 0;
  CtlSetValue(ctx, control, static_cast<uint16_t>(SendMessageW(control->window, TBM_GETPOS, 0, 0)));
  return 1;
}

// ---- tabs

void CtlTabShowPage(DialogRecord* dialog, ControlRecord* control, int index) {
  const auto* pages = CtlGetExtraAs<ExtraTabPages>(control, kExtraTabPages);
  // The controls of a page are children of the dialog, not of the tab control, so they are looked
  // up there. The handle stays null without page data, which lets one test cover both cases.
  HWND dialogWindow = pages ? DialogWindow(dialog, control) : nullptr;
  if (!dialogWindow || !pages->tabs) return;
  auto show = [&](const TabPageRow& tab, int how) {
    for (int i = 0; tab.controls && i < tab.controlCount; ++i)
      if (HWND window = GetDlgItem(dialogWindow, tab.controls[i])) ShowWindow(window, how);
  };
  // The other pages are hidden before the chosen one is shown, so a control listed on several tabs
  // ends up visible. An index outside the rows, such as -1 for no selection, hides every page.
  for (int t = 0; t < pages->tabCount; ++t)
    if (t != index) show(pages->tabs[t], SW_HIDE);
  if (index >= 0 && index < pages->tabCount) show(pages->tabs[index], SW_SHOW);
}

LRESULT CtlTabInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  const auto* pages = CtlGetExtraAs<ExtraTabPages>(control, kExtraTabPages);
  if (pages && pages->tabs && control->window) {
    for (int t = 0; t < pages->tabCount; ++t) {
      // One buffer per round is enough, because the tab control copies the text when the item is
      // inserted.
      WCHAR title[kCtlTextChars];
      CtlLoadText(ctx, pages->tabs[t].title, title, kCtlTextChars);
      TCITEMW item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = title;
      item.lParam = reinterpret_cast<LPARAM>(ctx);
      // Inserting at the row's own index keeps tab order and row order the same, so the selected
      // index can be used directly as a row number in CtlTabNotify.
      SendMessageW(control->window, TCM_INSERTITEMW, static_cast<WPARAM>(t), reinterpret_cast<LPARAM>(&item));
    }
  }
  CtlTabShowPage(dialog, control, 0);
  return 0;
}

LRESULT CtlTabNotify(DriverContext*, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                     LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The message is tested before the header is read, since lParam points to a notification header
  // only for WM_NOTIFY.
  if (!control || message != WM_NOTIFY || !header || header->code != TCN_SELCHANGE) return 0;
  if (header->hwndFrom != control->window) return 0;
  // TCN_SELCHANGE arrives after the selection has changed, so this query returns the new tab.
  CtlTabShowPage(dialog, control, static_cast<int>(SendMessageW(control->window, TCM_GETCURSEL, 0, 0)));
  return 0;
}

// ---- trees

LRESULT CtlTreeInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->window) return 0;
  // Empties the tree first, so a second call does not list everything twice.
  SendMessageW(control->window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  // Adds one item at the end of its parent, which keeps the order of the records, and returns its
  // handle so that a dialog's item can serve as parent for its controls. The tree copies the text,
  // so the buffer is reused.
  auto insert = [&](HTREEITEM parent, WCHAR* text) {
    TVINSERTSTRUCTW entry{};
    entry.hParent = parent;
    entry.hInsertAfter = TVI_LAST;
    entry.item.mask = TVIF_TEXT | TVIF_PARAM;
    entry.item.pszText = text;
    entry.item.lParam = reinterpret_cast<LPARAM>(ctx);
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(control->window, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
  };
  WCHAR text[kCtlTextChars];
  for (int d = 0; ctx->dialogs.rows && d < ctx->dialogs.count; ++d) {
    const DialogRecord* dialog = &ctx->dialogs.rows[d];
    VxFormatW(text, kCtlTextChars, u"%hs", dialog->name ? dialog->name : "");
    HTREEITEM root = insert(TVI_ROOT, text);
    // The walk has no count: it ends when the lookup by index returns null.
    for (int32_t n = 0; const ControlRecord* c = CtxGetDialogControl(dialog, n); ++n) {
      const SymbolEntry* symbol = ItemFindSymbolByNumber(c->symbol);
      // The value is printed as an unsigned number, so a setting of -5 is listed as 65531. A
      // control whose symbol has no entry or no name is still listed, as "none".
      if (symbol && symbol->name)
        VxFormatW(text, kCtlTextChars, u"%hs\uFF1A%u", symbol->name, static_cast<unsigned>(CtlGetValue(ctx, c)));
      else
        VxFormatW(text, kCtlTextChars, u"none");
      insert(root, text);
    }
  }
  return 0;
}

LRESULT CtlTreeNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
