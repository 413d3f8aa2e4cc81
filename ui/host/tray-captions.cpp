// Tray captions: the static texts that name a paper tray, painted with the
// tray's paper size, its orientation picture and its media type.
#include <algorithm>
#include <iterator>
#include <new>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "platform/gdi.h"
#include "tables/item-ids.h"
#include "ui/host/pictures.h"
#include "ui/host/control-state.h"
#include "ui/host/page-wiring.h"
#include "ui/host/paint.h"
#include "ui/host/ui-resources.h"

// Control and tray bit number; the end row has control 0.
const TrayCaptionRow kTrayCaptionTable[59] = {
    {2410, 0},  {2412, 1},  {2413, 2},  {2411, 28}, {2458, 0},  {2459, 1},  {2460, 2},  {2461, 28}, {2462, 0},
    {2463, 1},  {2464, 2},  {2465, 28}, {2518, 0},  {2519, 1},  {2520, 2},  {2521, 28}, {2538, 3},  {2539, 25},
    {2540, 27}, {2541, 3},  {2542, 25}, {2543, 27}, {2544, 3},  {2545, 25}, {2546, 27}, {2547, 3},  {2548, 25},
    {2549, 27}, {2566, 25}, {2567, 25}, {2568, 25}, {2569, 25}, {2770, 4},  {2768, 4},  {2717, 4},  {2809, 29},
    {2718, 4},  {2810, 29}, {2772, 0},  {2782, 1},  {2783, 2},  {2786, 3},  {2787, 25}, {2784, 25}, {2788, 27},
    {2785, 28}, {2720, 4},  {2812, 29}, {2754, 0},  {2760, 1},  {2761, 2},  {2764, 3},  {2765, 25}, {2762, 25},
    {2766, 27}, {2763, 28}, {2719, 4},  {2811, 29}, {0, 0}};

namespace {

constexpr uint16_t kDlgInit = 1010;           // captions there show their own window text
constexpr uint16_t kPaperSizeCombo = 2168;    // QPD_IDC_OPTION_CHOICE_PAPERSIZE
constexpr uint16_t kPaperMediaCombo = 2170;   // QPD_IDC_OPTION_CHOICE_PAPERMEDIA
constexpr uint32_t kLabelSeparator = 854;     // string after the label
constexpr uint16_t kPictureFeedMatch = 6194;  // orientation bit set exactly when the feed is 1
constexpr uint16_t kPictureFeedOther = 6193;
constexpr uint16_t kTrayLast = 31;
constexpr uint16_t kTrayFirstWithoutPicture = 29;  // trays 29 to 31 show label and paper only
constexpr uint32_t kDrawTransparent = 1;
constexpr int kChars = 1025;

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Appends `text` within the buffer's `capacity` characters.
void Append(WCHAR* buffer, int capacity, const WCHAR* text) {
  int n = Length(buffer);
  // The last place is kept for the terminator, so 1,025 places hold at most 1,024 characters of
  // text. What does not fit is dropped without notice. The buffer must already be terminated,
  // since its present length is where the new text starts.
  for (int i = 0; text[i] && n < capacity - 1; ++i) buffer[n++] = text[i];
  buffer[n] = 0;
}

// The option of the tray's setting as the combo's setting names it, as text.
void LoadTraySettingText(DriverContext* ctx, const ControlRecord* combo, uint32_t item, WCHAR* out, int capacity) {
  const ItemRecord* setting = ItemFindBySymbol(ctx, combo->symbol);
  // The tray item's own option is mapped through the setting behind the combo, and the option that
  // comes out is used as the string number. The caption therefore takes its wording from the
  // combo's setting.
  const uint64_t option = ItemValueToOptionId(ctx, setting, ItemGetOptionId(ctx, item));
  UiResLoadString(ctx, static_cast<uint32_t>(option), out, static_cast<uint32_t>(capacity), 1);
}

// On dialog 1010 the window text is taken as it is, and the early return means no separator is
// added whatever the variant. Elsewhere the control's value is the string number, and the
// separator is added only when paper or media may follow the label.
void LoadLabel(DriverContext* ctx, const DialogRecord* dialog, const ControlRecord* control, int variant,
               WCHAR* label) {
  if (dialog && dialog->dialogId == kDlgInit) {
    GetWindowTextW(control->window, label, kChars);
    return;
  }
  UiResLoadString(ctx, CtlGetValue(ctx, control), label, kChars, 1);
  if (variant == kTrayCaptionLabel) return;
  WCHAR separator[kChars] = {};
  UiResLoadString(ctx, kLabelSeparator, separator, kChars, 1);
  Append(label, kChars, separator);
}

// Draws what CtlLayoutTrayCaption has placed and measures nothing itself, so the layout must have
// been filled for the same control and variant. Font and colours are put back before returning
// because the device context belongs to the caller.
int PaintTrayCaption(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, int variant,
                     const TrayCaptionLayout& layout) {
  const bool greyed = (control->state & 0xCu) != 0;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  HGDIOBJ font = dialog && dialog->window
                     ? reinterpret_cast<HGDIOBJ>(SendMessageW(dialog->window, WM_GETFONT, 0, 0))
                     : nullptr;
  // WM_GETFONT answers null for a window that uses the system font. The font already in the device
  // context then stays selected, and there is nothing to restore at the end.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // The erase message clears nothing, it only posts a paint. Without this fill an old, longer
  // caption would show through beside a shorter new one.
  FillRect(dc, &layout.client, GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

  ExtTextOutW(dc, layout.client.left, layout.textTop, ETO_CLIPPED, &layout.client, layout.label,
              static_cast<UINT>(Length(layout.label)), nullptr);
  if (variant != kTrayCaptionLabel) {
    // DrawTextW takes a rectangle it may write to, while the layout is const, hence the copy. A
    // name too long for the box ends in an ellipsis, and DT_NOPREFIX prints an ampersand as such.
    RECT paper = layout.paperBox;
    if (layout.paper[0]) DrawTextW(dc, layout.paper, -1, &paper, DT_END_ELLIPSIS | DT_NOPREFIX);
    if (layout.picture)
      PicDrawBitmap(ctx, dialog, control, dc, &layout.pictureBox, 0, 0, layout.picture, kDrawTransparent, 1);
    if (layout.media[0])
      ExtTextOutW(dc, layout.mediaLeft, layout.textTop, ETO_CLIPPED, &layout.client, layout.media,
                  static_cast<UINT>(Length(layout.media)), nullptr);
  }
  if (oldFont) SelectObject(dc, oldFont);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  return 1;
}

}  // namespace

// Places label, paper, picture and media from left to right. Take a client area 200 wide and 20
// high, a label of 60 by 14, a paper name 50 wide and media text 40 wide. Text starts at 3, the
// paper box runs from 60 to 110, the picture from 110 to 124, and the media starts at 124. False
// means unusable arguments, and then nothing may be painted.
bool CtlLayoutTrayCaption(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, uint16_t tray,
                          int variant, TrayCaptionLayout* out) {
  // The tray number is added to item numbers further down, so one above 31 is refused before it
  // can select an unrelated item.
  if (!ctx || !control || !control->window || !dc || !out || tray > kTrayLast) return false;
  TrayCaptionLayout& l = *out;
  // Later code relies on this reset: an empty paper or media text and picture 0 mean "do not
  // draw", and the label variant returns before setting them.
  l = TrayCaptionLayout{};
  GetClientRect(control->window, &l.client);
  LoadLabel(ctx, dialog, control, variant, l.label);
  SIZE label{};
  UiMeasureText(dc, l.label, &label);
  // Negative when the text is taller than the control: a height of 10 with text of 14 gives -2, so
  // the text is cut evenly at top and bottom.
  const int offset = ((l.client.bottom - l.client.top) - label.cy) / 2;
  l.textTop = l.client.top + offset;
  if (variant == kTrayCaptionLabel) return true;

  const int right = l.client.right;
  // A label wider than the caption is cut at its right edge; what follows gets
  // no room then, never a negative one.
  int left = std::min<int>(l.client.left + label.cx, right);
  const bool picture = tray < kTrayFirstWithoutPicture;
  const ControlRecord* media = CtxFindControlById(ctx, nullptr, kPaperMediaCombo);
  if (picture && variant == kTrayCaptionFull && media) {
    // The name is loaded one character in, leaving room for the slash. If it comes back empty, the
    // first character is still 0 and the media counts as absent both in measuring and in painting.
    LoadTraySettingText(ctx, media, kItemQdmTray1Media + tray, l.media + 1, kChars);
    if (l.media[1]) l.media[0] = u'/';  // no lone separator without a media name
  }
  // Without a paper-size combo no paper box is made, and the picture follows the label directly.
  if (const ControlRecord* size = CtxFindControlById(ctx, nullptr, kPaperSizeCombo)) {
    int reserve = 0;
    if (picture) {
      // The picture is as wide as the label is high. This must agree with the width given to the
      // picture box below, or the media text would start in the wrong place.
      reserve = label.cy;
      if (l.media[0]) {
        SIZE m{};
        UiMeasureText(dc, l.media, &m);
        reserve += m.cx;
      }
    }
    // Paper code 0 is no paper: a tray that reports none shows no paper name
    // (the option of code 0 names an output tray in the strings, and every
    // such caption would read the same).
    if (ItemGetValue(ctx, kItemQdmTray1Paper + tray) != 0)
      LoadTraySettingText(ctx, size, kItemQdmTray1Paper + tray, l.paper, kChars);
    SIZE paper{};
    UiMeasureText(dc, l.paper, &paper);
    // A short paper name gives its spare room to what follows, so the picture sits right behind
    // it. With 140 free and 54 reserved, a name 50 wide raises the reserve to 90, whereas one 100
    // wide keeps 54 and is shortened to a box of 86.
    if (paper.cx < right - left - reserve) reserve = right - left - paper.cx;
    // Matters when the reserve exceeds the free room: with 30 free and 54 reserved it becomes 30,
    // so the paper box is empty instead of having its right edge before its left.
    reserve = std::clamp(reserve, 0, right - left);
    l.paperBox = RECT{left, l.client.top + offset, right - reserve, l.client.bottom + offset};
    left = right - reserve;
  }
  if (picture) {
    const bool orient = ItemGetValue(ctx, kItemQdmTrayOrient0 + tray) != 0;
    const bool feed = ItemGetValue(ctx, kItemQdmMachineTypeFeed) == 1;
    // Two false values match as well: orientation 0 with a feed of 0 gives 6194, orientation 1
    // with that feed gives 6193. A feed value other than 1 counts as false.
    l.picture = orient == feed ? kPictureFeedMatch : kPictureFeedOther;
    l.pictureBox = RECT{left, l.client.top, left + label.cy, l.client.bottom};
    left += label.cy;
    l.mediaLeft = left;
  }
  return true;
}

// Answers 1 when the message was dealt with and 0 when it was not or nothing could be drawn. An
// erase is answered by posting a paint, so both messages end in the same drawing code.
int CtlPaintTrayCaptionEx(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          uint16_t tray, int variant) {
  if (!ctx || !control || !control->window) return 0;
  if (message == WM_ERASEBKGND) {
    PostMessageW(control->window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT ps{};
  BeginPaint(control->window, &ps);
  int answer = 0;
  // Drawing does not use the device context from BeginPaint, which is clipped to the invalid area.
  // That area can be empty here, because WM_PAINT is also posted by the erase branch and passed in
  // directly by the table search.
  if (HDC dc = UiGetControlDc(ctx, control->window)) {
    // The layout carries long text buffers, so it is kept off the stack. If the allocation fails
    // the answer stays 0, and deleting null does no harm.
    auto* layout = new (std::nothrow) TrayCaptionLayout;
    if (layout && CtlLayoutTrayCaption(ctx, dialog, control, dc, tray, variant, layout))
      answer = PaintTrayCaption(ctx, dialog, control, dc, variant, *layout);
    delete layout;
    UiReleaseControlDc(ctx, control->window, dc);
  }
  // Reached on every path after BeginPaint, which must be paired. An early return added in between
  // would break that.
  EndPaint(control->window, &ps);
  return answer;
}

// This wrapper and the two below differ only in the variant: the full caption, the one without
// media, and the label alone.
int CtlPaintTrayCaption(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                        uint16_t tray) {
  return CtlPaintTrayCaptionEx(ctx, dialog, control, message, tray, kTrayCaptionFull);
}
int CtlPaintTrayCaptionSizeOnly(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                                uint16_t tray) {
  return CtlPaintTrayCaptionEx(ctx, dialog, control, message, tray, kTrayCaptionSizeOnly);
}
int CtlPaintTrayLabel(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      uint16_t tray) {
  return CtlPaintTrayCaptionEx(ctx, dialog, control, message, tray, kTrayCaptionLabel);
}

// Finds the tray from the control number, for example control 2412 for tray 1. An erase that comes
// without a control is turned into a direct paint of one caption of the dialog.
int CtlPaintTrayCaptionByTable(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message) {
  ControlRecord* controls = dialog ? const_cast<ControlRecord*>(dialog->controls) : nullptr;
  if (!control && message == WM_ERASEBKGND) {
    // Table order decides, not the dialog's order, and the search ends at the first caption whose
    // two low state bits are clear. A null dialog leaves nothing to search.
    for (const TrayCaptionRow* row = kTrayCaptionTable; row->controlId && !control; ++row)
      for (int i = 0; controls && i < dialog->controlCount; ++i)
        if (controls[i].controlId == row->controlId && (controls[i].state & 3u) == 0) {
          control = &controls[i];
          message = WM_PAINT;
          break;
        }
  }
  // Either of the two low state bits keeps a caption from being painted, including one the caller
  // passed in.
  if (!control || (control->state & 3u) != 0) return 0;
  for (const TrayCaptionRow* row = kTrayCaptionTable; row->controlId; ++row)
    if (row->controlId == control->controlId) return CtlPaintTrayCaption(ctx, dialog, control, message, row->tray);
  return 0;
}
