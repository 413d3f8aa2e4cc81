// The information icon, the tooltip, the alert box and help.
#include "ui/host/help-tooltip.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/sheet.h"
#include "tables/build-switches.h"
#include "ui/host/binding.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/control-state.h"
#include "ui/host/help-topics.h"
#include "ui/host/ui-paths.h"
#include "ui/host/sheet-state.h"
#include "ui/pages/preset-list.h"

namespace {

using Text = std::u16string;

// Controls and types the tooltip treats apart.
constexpr uint16_t kCtlPrinterPictureA = 2067, kCtlPrinterPictureB = 3203;
constexpr uint16_t kTypeComboA = 43, kTypeComboB = 48;
constexpr uint16_t kTypeIconList = 50;
constexpr uint16_t kTypeGroupFrame = 4;
// Room around the tooltip: its border and inset, and the distance to the
// usable area's edges.
constexpr int kTipPadX = 8, kTipPadY = 6, kTipInset = 2;
constexpr int kEdgeX = 16, kEdgeY = 12;
// The information icon's picture; the feature that shows lock strings.
constexpr uint16_t kPictureInfoIcon = 7006;
constexpr uint32_t kFeatureLockStrings = 2;
constexpr UINT kMsgContextHelp = WM_HELP;

// The icon that last gained the focus on this thread: WM_SETFOCUS sets it, and the paint that
// draws the focus rectangle clears it.
thread_local HWND t_focusedIcon = nullptr;

SheetState* Sheet(DriverContext* ctx) { return ctx ? UiGetSheetState(ctx) : nullptr; }

Text LoadText(DriverContext* ctx, uint32_t id) {
  // Zeroed beforehand, so a load that writes nothing gives an empty text.
  WCHAR buffer[1025] = {};
  ResLoadString(ctx, id, buffer, std::size(buffer), 1);
  return buffer;
}

// Lines of `text` ended by `end`.
std::vector<Text> Lines(const Text& text, WCHAR end) {
  std::vector<Text> lines;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(end, at);
    // The piece after the last end mark is kept even when empty: "a\nb\n" gives "a", "b" and "",
    // and an empty text gives one empty line.
    lines.push_back(text.substr(at, next == Text::npos ? Text::npos : next - at));
    if (next == Text::npos) break;
    at = next + 1;
  }
  return lines;
}

// The comment of the list row's preset.
Text PresetRowComment(DriverContext* ctx, HWND list, int32_t row) {
  WCHAR comment[kPresetTextChars] = {};
  if (!PresetReadListEntryText(ctx, list, row, 2, comment)) return Text();
  return comment;
}

// The help file, or an empty name (the viewer then says it has none).
Text HelpFile(DriverContext* ctx) {
  const WCHAR* path = UiGetHelpFilePath(ctx);
  return path ? path : u"";
}

// The text the tooltip of `control` shows, and the anchor it moves to. Empty
// when it has none.
struct Tip {
  Text text;
  WCHAR lineEnd = u'\n';
};

// x and y are in the dialog's client coordinates. The icon-list branch uses them to find the cell
// and moves them to its centre; the other branches leave them alone.
Tip TipText(DriverContext* ctx, ControlRecord* control, HWND dialog, int* x, int* y, int entry) {
  Tip tip;
  const uint16_t type = control->type;
  if ((type == kTypeComboA || type == kTypeComboB) && control->window) {
    // A negative entry stands for the current selection. If nothing is selected either, the combo
    // falls through to the control's own tooltip string at the end.
    if (entry < 0) entry = static_cast<int>(SendMessageW(control->window, CB_GETCURSEL, 0, 0));
    if (entry >= 0) {
      const LRESULT data = SendMessageW(control->window, CB_GETITEMDATA, entry, 0);
      const uint16_t string = data == CB_ERR ? 0 : CtlGetOptionTooltip(control, static_cast<uint16_t>(data));
      if (string) {
        tip.text = LoadText(ctx, string);
      } else {
        const LRESULT n = SendMessageW(control->window, CB_GETLBTEXTLEN, entry, 0);
        // The length must leave room for the terminator, as CB_GETLBTEXT takes no buffer size.
        if (n > 0 && n < 1024) {
          WCHAR row[1025] = {};
          SendMessageW(control->window, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(row));
          tip.text = row;
        }
      }
      const size_t cut = tip.text.find(u'\n');  // one line
      if (cut != Text::npos) tip.text.resize(cut);
      return tip;
    }
  }
  if (type == kTypeIconList && control->window) {
    RECT r{};
    GetWindowRect(control->window, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    int cellWidth = 0, cellHeight = 0;  // the list's item size
    if (!PicItemSize(control->controlId, &cellWidth, &cellHeight) || cellWidth <= 0 ||
        cellHeight <= 0)
      return tip;
    // One row of cells is considered: a point below the first cell's height gets no tip.
    if (*x < r.left || *y < r.top || *y >= r.top + cellHeight) return tip;
    const LRESULT top = SendMessageW(control->window, LB_GETTOPINDEX, 0, 0);
    const LRESULT count = SendMessageW(control->window, LB_GETCOUNT, 0, 0);
    const LRESULT column = (*x - r.left) / cellWidth;
    // With the list's left edge at 10, cells 40 wide and x at 95, the column is 85 / 40 = 2; if
    // the list is scrolled to row 3 the item is 5, and the anchor becomes 10 + 80 + 20 = 110. The
    // max turns an LB_ERR of -1 into 0.
    const LRESULT item = column + std::max<LRESULT>(top, 0);
    if (item >= count) return tip;
    *x = r.left + static_cast<int>(column) * cellWidth + cellWidth / 2;
    *y = r.top + cellHeight / 2;
    // Reading the row's comment takes place inside a snapshot that is popped straight after, so
    // the settings being edited stay as they were.
    if (!CtxPushDevmodeSnapshot(ctx)) return tip;
    Text comment = PresetRowComment(ctx, control->window, static_cast<int32_t>(item));
    CtxPopDevmodeSnapshot(ctx, 1);
    // Comments hold line breaks as the two characters backslash and n. They become "\r", the line
    // end this tip announces; the loop ends because the replacement adds no new match.
    for (size_t at; (at = comment.find(u"\\n")) != Text::npos;) comment.replace(at, 2, u"\r");
    tip.text = comment;
    tip.lineEnd = u'\r';
    return tip;
  }
  if (control->tooltipStringId) tip.text = LoadText(ctx, control->tooltipStringId);
  return tip;
}

// The dialog's font, made again from its description.
HFONT DialogFont(HWND dialog) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof lf, &lf)) return nullptr;
  // A new font that the caller must delete; null when the window reports no font, and callers then
  // draw with the device context's default.
  return CreateFontIndirectW(&lf);
}

SIZE Measure(HWND dialog, const Tip& tip) {
  SIZE size{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return size;
  HFONT font = DialogFont(dialog);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  for (const Text& line : Lines(tip.text, tip.lineEnd)) {
    SIZE s{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &s);
    size.cx = std::max(size.cx, s.cx);
    // An empty line has no height of its own, so the font height stands in. Lines of 80, 120 and 0
    // pixels in a 16-pixel font measure 120 by 48.
    size.cy += std::max<LONG>(s.cy, tm.tmHeight);
  }
  // The old font goes back first, because a font still selected into a device context must not be
  // deleted.
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
  DeleteDC(dc);
  return size;
}

// The screen less the taskbar, by the side of the screen it stands on.
RECT UsableArea() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND bar = FindWindowW(u"Shell_TrayWnd", nullptr);
  RECT b{};
  if (!bar || !GetWindowRect(bar, &b)) return area;
  // An edge moves only when the bar lies wholly on one side of the middle. On a 1920 by 1080
  // screen, a bar from y 1040 to 1080 across the full width passes the last test alone, so the
  // bottom becomes 1040.
  const int midX = area.right / 2, midY = area.bottom / 2;
  if (b.left > midX) area.right = b.left;
  if (b.right < midX) area.left = b.right;
  if (b.bottom < midY) area.top = b.bottom;
  if (b.top > midY) area.bottom = b.top;
  return area;
}

void DropTooltip(SheetState* s, HWND dialog) {
  // A window with a timer is still hidden and waiting; a window without one is past its delay. In
  // the second case the dialog is asked to repaint once the window is gone.
  const bool shown = s->tooltipWindow && !s->tooltipTimer;
  if (s->tooltipTimer) KillTimer(dialog, s->tooltipTimer);
  s->tooltipTimer = 0;
  if (s->tooltipWindow) {
    DestroyWindow(s->tooltipWindow);
    if (shown) PostMessageW(dialog, WM_PAINT, 0, 0);
  }
  s->tooltipWindow = nullptr;
  // All tooltip fields are reset together, since UiShowTooltip compares the id and index to
  // recognise a tip that already exists.
  s->tooltipControlId = 0;
  s->tooltipIndex = -1;
  s->tooltipTarget = nullptr;
}

}  // namespace

// ---- tooltip

void UiShowTooltip(DriverContext* ctx, ControlRecord* control, HWND dialogWindow, int x, int y, int entry) {
  SheetState* s = Sheet(ctx);
  if (!s) return;
  // The key tells positions within one control apart, so a repeated call for the same spot keeps
  // the present tip and its running delay. It is taken before TipText moves x, because the next
  // call compares it with an unmoved x.
  int key = x;
  if (control) {
    if (control->controlId == kCtlPrinterPictureA || control->controlId == kCtlPrinterPictureB) key = y;
    if ((control->type == kTypeComboA || control->type == kTypeComboB) && entry >= 0) key = entry;
    if (s->tooltipWindow && s->tooltipControlId == control->controlId && s->tooltipIndex == key) return;
  } else if (s->tooltipWindow && s->tooltipTimer) {
    return;  // armed: its timer decides
  }
  // From here on the former tip is gone, even if the new control turns out to have no text.
  DropTooltip(s, dialogWindow);
  if (!control || !dialogWindow) return;
  const bool combo = (control->type == kTypeComboA || control->type == kTypeComboB);
  if (!control->tooltipStringId && !combo && control->type != kTypeIconList) return;
  // Strings and vectors can throw when memory runs out; the tip is then given up, and no exception
  // passes into the window code that called.
  try {
    const Tip tip = TipText(ctx, control, dialogWindow, &x, &y, entry);
    if (tip.text.empty()) return;
    // Measured while the line ends still match tip.lineEnd; they are converted for display further
    // down.
    const SIZE size = Measure(dialogWindow, tip);
    POINT at{x, y};
    ClientToScreen(dialogWindow, &at);
    const RECT area = UsableArea();
    // With the right limit at 1920, a 200-pixel text at x 1850 would need 2066, so it moves to
    // 1920 - 200 - 16 = 1704. A text too wide to fit starts 16 pixels from the left limit.
    if (at.x + size.cx + kEdgeX > area.right) at.x = std::max<LONG>(area.right - size.cx - kEdgeX, area.left + kEdgeX);
    if (at.y + size.cy + kEdgeY > area.bottom)
      at.y = std::max<LONG>(area.bottom - size.cy - kEdgeY, area.top + kEdgeY);
    Text shown = tip.text;
    if (tip.lineEnd == u'\r') std::replace(shown.begin(), shown.end(), u'\r', u'\n');
    // Created without WS_VISIBLE, so it stays hidden until UiTooltipTimerExpired shows it. With a
    // one-pixel border and the inset of 2 on both sides, the padding of 8 and 6 leaves the text 2
    // spare pixels in width and none in height.
    HWND popup = CreateWindowExW(0, u"STATIC", shown.c_str(), WS_POPUP | WS_BORDER, at.x, at.y, size.cx + kTipPadX,
                                 size.cy + kTipPadY, dialogWindow, nullptr,
                                 reinterpret_cast<HINSTANCE>(ResLoadLanguageDll(ctx)), nullptr);
    if (!popup) return;
    // UiPaintTooltip asks the popup for its font, so it must carry the dialog's, the one used for
    // measuring.
    SendMessageW(popup, WM_SETFONT, SendMessageW(dialogWindow, WM_GETFONT, 0, 0), FALSE);
    s->tooltipWindow = popup;
    s->tooltipControlId = control->controlId;
    s->tooltipIndex = key;
    s->tooltipTimer = SetTimer(dialogWindow, kTooltipTimerId, kTooltipDelayMs, nullptr);
    s->tooltipTarget = control->window;
    // Without a timer nothing would ever show the window, so it is destroyed again.
    if (!s->tooltipTimer) DropTooltip(s, dialogWindow);
  } catch (...) {
  }
}

// A null control removes a tip whose delay has passed; one still waiting is left for its timer to
// settle.
void UiHideTooltip(DriverContext* ctx, HWND dialogWindow) { UiShowTooltip(ctx, nullptr, dialogWindow, 0, 0, -1); }

int UiTooltipTimerExpired(DriverContext* ctx, HWND dialogWindow) {
  SheetState* s = Sheet(ctx);
  if (!s || !s->tooltipTimer) return 0;
  // Windows timers repeat, so this one is stopped at its first tick; the zero also marks the delay
  // as over.
  KillTimer(dialogWindow, s->tooltipTimer);
  s->tooltipTimer = 0;
  HWND target = s->tooltipTarget;
  if (!target || !s->tooltipWindow || !IsWindow(target)) return 0;
  RECT r{};
  GetWindowRect(target, &r);
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND parent = GetParent(target);
  HWND focus = GetFocus();
  HWND focusParent = focus ? GetParent(focus) : nullptr;
  // The focus may be on a sibling of the target, on a child of such a sibling, or on a control of
  // the window that contains the dialog, such as the buttons of a property sheet. With the focus
  // in another thread's window GetFocus is null and the tip stays hidden.
  const bool focusInside =
      focusParent && (focusParent == parent || (GetParent(focusParent) && GetParent(focusParent) == parent) ||
                      focusParent == GetParent(parent));
  if (!PtInRect(&r, cursor) || !focusInside) return 0;
  ShowWindow(s->tooltipWindow, SW_SHOWNOACTIVATE);
  UiPaintTooltip(ctx);
  // 1 means the tip is now on screen; the other exits return 0.
  return 1;
}

void UiPaintTooltip(DriverContext* ctx) {
  SheetState* s = Sheet(ctx);
  HWND w = s ? s->tooltipWindow : nullptr;
  if (!w) return;
  WCHAR text[1025] = {};
  GetWindowTextW(w, text, 1025);
  HDC dc = GetDC(w);
  if (!dc) return;
  HFONT font = DialogFont(w);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  RECT client{};
  GetClientRect(w, &client);
  HBRUSH brush = CreateSolidBrush(kTooltipColour);
  if (brush) {
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  InflateRect(&client, -kTipInset, -kTipInset);
  DrawTextW(dc, text, -1, &client, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(w, dc);
  // The drawing used GetDC, which leaves the update region alone; without this the window would
  // still get a WM_PAINT and STATIC would draw over the result.
  ValidateRect(w, nullptr);
}

// ---- alert

int32_t UiShowAlert(DriverContext* ctx, const AlertEntry* alert, HWND window) {
  // A missing record or message gives 0 with no box shown; otherwise the result is the button's id
  // from MessageBoxW.
  if (!ctx || !alert) return 0;
  const AlertEntry a = ImageLoad<AlertEntry>(alert);
  const MessageEntry* entry = ResFindMessage(ctx, a.message);
  if (!entry) return 0;
  WCHAR text[1025] = {};
  ResLoadString(ctx, entry->stringId, text, std::size(text), 1);
  WCHAR caption[64] = {};
  VxWideCopy(caption, std::size(caption), SysGetPrinterName(ctx));
  // The low four bits choose the buttons and the next four the icon: buttons 1 with icon 0x30 give
  // 0x31, OK and Cancel with a warning sign. An icon value of 0 or less adds none.
  UINT type = static_cast<UINT>(a.buttons) & 0xF;
  if (a.icon > 0) type |= static_cast<UINT>(a.icon) & 0xF0;
  if (window) PostMessageW(window, WM_PAINT, 0, 0);
  return MessageBoxW(window, text, caption, type);
}

// ---- help

const WCHAR* UiFindHelpTopic(uint32_t helpId) {
  // The low 16 bits are the key: 0x10005 looks up 5.
  const uint32_t id = helpId & 0xFFFF;
  const HelpTopicEntry* end = kHelpTopics + kHelpTopicCount;
  const HelpTopicEntry* at =
      std::lower_bound(kHelpTopics, end, id, [](const HelpTopicEntry& e, uint32_t v) { return e.helpId < v; });
  // lower_bound needs kHelpTopics in ascending order of helpId, and stops at the next larger id
  // when the wanted one is absent, hence the equality test.
  return at != end && at->helpId == id ? at->topic : nullptr;
}

void UiShowHelp(HWND dialogWindow, HWND controlWindow, UINT message) {
  if (!dialogWindow || !controlWindow) return;
  auto* ctx = reinterpret_cast<DriverContext*>(GetWindowLongPtrW(dialogWindow, DWLP_USER));
  DialogRecord* dialog = ctx ? CtxFindDialogByHwnd(ctx, dialogWindow) : nullptr;
  ControlRecord* c = dialog ? CtxFindControlByHwnd(ctx, dialog, controlWindow) : nullptr;
  // A control without a record in this dialog, or one that is hidden, gets no help.
  if (!c || !IsWindowVisible(controlWindow)) return;
  try {
    const bool html = UiHelpIsHtml(ctx) != 0;
    const Text file = HelpFile(ctx);
    if (html) {
      // For a group frame asked about by other means than WM_HELP, the dialog owns the help window
      // in place of the frame.
      HWND target = message != kMsgContextHelp && c->type == kTypeGroupFrame ? dialogWindow : controlWindow;
      HtmlHelpW(target, file.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(UiFindHelpTopic(c->helpId)));
    } else {
      // WinHelp reads pairs of control id and help id up to a pair of zeros, so the last two
      // entries are needed.
      const DWORD pairs[4] = {c->controlId, c->helpId, 0, 0};
      WinHelpW(controlWindow, file.c_str(), message == kMsgContextHelp ? HELP_WM_HELP : HELP_CONTEXTMENU,
               reinterpret_cast<ULONG_PTR>(pairs));
    }
  } catch (...) {
  }
}

void UiShowPageHelp(HWND dialogWindow) {
  auto* ctx = dialogWindow ? reinterpret_cast<DriverContext*>(GetWindowLongPtrW(dialogWindow, DWLP_USER)) : nullptr;
  DialogRecord* dialog = ctx ? CtxFindDialogByHwnd(ctx, dialogWindow) : nullptr;
  if (!dialog) return;
  try {
    // HTML help looks the dialog's id up as a topic name, while WinHelp takes the number itself,
    // cut to 16 bits.
    const bool html = UiHelpIsHtml(ctx) != 0;
    const Text file = HelpFile(ctx);
    if (html)
      HtmlHelpW(dialogWindow, file.c_str(), HH_DISPLAY_TOPIC,
                reinterpret_cast<DWORD_PTR>(UiFindHelpTopic(static_cast<uint32_t>(dialog->helpId))));
    else
      WinHelpW(dialogWindow, file.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(dialog->helpId & 0xFFFF));
  } catch (...) {
  }
}

// ---- information icon

LRESULT CALLBACK CtlInfoIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The icon window must hold its record in GWLP_USERDATA, and its parent the context in
  // DWLP_USER; either may be null here, so each case checks what it uses.
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  HWND dialog = GetParent(window);
  auto* ctx = dialog ? reinterpret_cast<DriverContext*>(GetWindowLongPtrW(dialog, DWLP_USER)) : nullptr;
  SheetState* s = Sheet(ctx);
  // Invalidates the icon's area in the dialog and has the background erased, so an old focus
  // rectangle does not linger.
  auto invalidate = [&] {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(dialog, &r, TRUE);
  };
  switch (message) {
    case WM_NCPAINT:
      return 0;
    case WM_SETFOCUS:
      t_focusedIcon = window;
      invalidate();
      break;
    case WM_KILLFOCUS:
      invalidate();
      break;
    case WM_PAINT: {
      DialogRecord* record = ctx ? CtxFindDialogByHwnd(ctx, dialog) : nullptr;
      // Leaves before BeginPaint, so the STATIC procedure can still paint the window in full.
      if (!record || !CtxFindDialog(ctx, ctx->dialogId)) break;
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      RECT client{};
      GetClientRect(window, &client);
      PicDrawPicture(ctx, record, control, dc, &client, kPictureInfoIcon, 0, 1);
      if (t_focusedIcon == window && GetFocus() == window) {
        DrawFocusRect(dc, &client);
        t_focusedIcon = nullptr;
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCHITTEST: {
      // Screen coordinates are signed: on a monitor left of or above the primary one they are
      // negative, which an unsigned word would turn into large positive values.
      POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      RECT r{};
      GetWindowRect(window, &r);
      if (!PtInRect(&r, p)) break;
      // The former cursor is saved only when the hand is not yet showing; otherwise the hand would
      // be saved as the cursor to return to.
      if (s && s->handCursor && GetCursor() != s->handCursor) s->savedCursor = SetCursor(s->handCursor);
      // With the capture held, moves outside the icon still arrive here, which lets WM_MOUSEMOVE
      // notice the exit, release the capture and restore the cursor. HTCLIENT is needed because a
      // plain STATIC reports itself transparent to the mouse.
      SetCapture(window);
      return HTCLIENT;
    }
    case WM_MOUSEMOVE: {
      const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
      RECT client{};
      GetClientRect(window, &client);
      if (x < 0 || y < 0 || !PtInRect(&client, POINT{x, y})) {
        if (GetCapture() == window) ReleaseCapture();
        if (s && s->savedCursor) SetCursor(s->savedCursor);
        break;
      }
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (s && s->grabCursor) SetCursor(s->grabCursor);
      break;
    case WM_KEYUP:
      if (wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONUP: {
      if (s && s->handCursor) SetCursor(s->handCursor);
      if (!ctx || !control) break;
      // In a build with the lock-string feature a locked control shows its lock string, otherwise
      // its information string. There is no fallback: a locked control whose lock string is 0
      // shows no box.
      const bool locked = (control->runFlags & 1) || CtlIsLocked(ctx, control);
      const uint16_t string =
          BuildHasFeatureBit(kFeatureLockStrings) && locked ? control->lockStringId : control->infoStringId;
      if (!string) break;
      const Text text = LoadText(ctx, string);
      MessageBoxW(control->window ? control->window : window, text.c_str(), SysGetPrinterName(ctx),
                  MB_ICONINFORMATION);
      return 0;
    }
  }
  // Whatever the cases did not finish goes to the system's own STATIC procedure, looked up by
  // class name, so the window keeps its normal behaviour.
  WNDCLASSW wc{};
  if (GetClassInfoW(nullptr, u"STATIC", &wc) && wc.lpfnWndProc)
    return CallWindowProcW(wc.lpfnWndProc, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}
