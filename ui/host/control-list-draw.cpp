// Painting the owner-drawn list and combo types: rows of option texts (grey
// for greyed options, with the greyed picture where the control refuses them),
// rows of option bitmaps, the check list with its check-box bitmaps (and its
// toggling clicks), and the preset icon list, each row a preview of its
// preset's settings.
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/snapshot.h"
#include "core/settings/lists.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/previews.h"
#include "ui/pages/preset-list.h"
#include "ui/host/control-types.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace {

// Check-box bitmaps of the check list rows.
constexpr uint16_t kBitmapUnchecked = 7001;
constexpr uint16_t kBitmapUncheckedGreyed = 7002;
constexpr uint16_t kBitmapChecked = 7003;
constexpr uint16_t kBitmapCheckedGreyed = 7004;
// The check list's item block is a plain array without a count: one item per
// row of the one check list, and no more rows are ever read from it.
constexpr LRESULT kCheckListMaxRows = 16;
// Bitmap flags: transparent, and a bitmap list's row picture.
constexpr uint32_t kDrawTransparent = 1;
constexpr uint32_t kDrawListBitmap = 9;
// Settings a preset row keeps from the current settings when it is the
// selected row: source tray, media type, output tray and colour.
constexpr uint32_t kPresetKeptItems[] = {13, 54, 53, 15};

constexpr UINT kPaintActions = ODA_DRAWENTIRE | ODA_SELECT;

bool IsFocusDraw(const DRAWITEMSTRUCT* draw) {
  return (draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS);
}
void DrawFocus(const DRAWITEMSTRUCT* draw) {
  if (IsFocusDraw(draw)) DrawFocusRect(draw->hDC, &draw->rcItem);
}

// The row's background: button face for a greyed control, the highlight for
// a selected row, else the window colour.
int RowColour(const ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if (CtlIsGreyed(control)) return COLOR_BTNFACE;
  return (draw->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW;
}

// A list's brush for WM_CTLCOLORLISTBOX of the control's own window, answered
// through the dialog's message result.
LRESULT AnswerListColour(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != control->window || !dialog || !dialog->window) return 0;
  SheetState* sheet = UiGetSheetState(ctx);
  HGDIOBJ brush = CtlIsGreyed(control) && sheet ? static_cast<HGDIOBJ>(sheet->faceBrush) : GetStockObject(WHITE_BRUSH);
  SetWindowLongPtrW(dialog->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
  return 1;
}

}  // namespace

// `text` at `x`, vertically centred in the row, clipped and on the background
// colour.
void CtlDrawRowText(HDC dc, const RECT& row, int x, const WCHAR* text) {
  int length = 0;
  while (text[length]) ++length;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  const int y = row.top + ((row.bottom - row.top) - extent.cy) / 2;
  ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &row, text, static_cast<UINT>(length), nullptr);
}

namespace {

// One text row of an owner-drawn list or combo: a greyed option the control
// refuses shows grey beside its greyed picture; any other shows in the colour
// of its state, beside its own picture when the combo table gives one.
void DrawOptionRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw,
                   const WCHAR* text) {
  HDC dc = draw->hDC;
  const RECT& row = draw->rcItem;
  const auto option = static_cast<uint16_t>(draw->itemData);
  const int height = row.bottom - row.top;
  const auto* limits = CtlGetExtraAs<ExtraLimits>(control, kExtraLimits);
  uint16_t picture = 0;
  if (limits && limits->refuseGreyed && limits->greyedPicture && CtlIsOptionGreyed(ctx, control->node, option)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    picture = static_cast<uint16_t>(limits->greyedPicture);
  } else {
    picture = CtlGetOptionPicture(control, option);
    const int colour = CtlIsGreyed(control)                   ? COLOR_GRAYTEXT
                       : (draw->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                              : COLOR_MENUTEXT;
    SetTextColor(dc, GetSysColor(colour));
  }
  CtlDrawRowText(dc, row, picture ? row.left + height : row.left, text);
  if (picture) {
    const RECT square{row.left, row.top, row.left + height, row.bottom};
    PicDrawPicture(ctx, dialog, control, dc, &square, picture, kDrawTransparent, 1);
  }
}

// The item a check-list row toggles, or 0.
uint16_t CheckListItem(const ControlRecord* control, LRESULT row) {
  if (!control->extra || row < 0 || row >= kCheckListMaxRows) return 0;
  return reinterpret_cast<const uint16_t*>(control->extra)[row];
}

}  // namespace

LRESULT CtlOdComboDraw(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                       LPARAM lParam) {
  if (message != WM_DRAWITEM || !control || !lParam) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  HDC dc = draw->hDC;
  if (draw->itemAction & kPaintActions) {
    const int colour = RowColour(control, draw);
    if (colour == COLOR_HIGHLIGHT && control->window && dialog && dialog->window &&
        SendMessageW(control->window, CB_GETDROPPEDSTATE, 0, 0)) {
      RECT box{};
      GetWindowRect(control->window, &box);
      POINT anchor{box.right, draw->rcItem.top + box.bottom};
      ScreenToClient(dialog->window, &anchor);
      UiShowTooltip(ctx, control, dialog->window, anchor.x, anchor.y, static_cast<int>(draw->itemID));
    }
    const COLORREF background = SetBkColor(dc, GetSysColor(colour));
    WCHAR text[kCtlTextChars];
    CtlRowText(control->window, true, static_cast<int>(draw->itemID), text);
    DrawOptionRow(ctx, dialog, control, draw, text);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, background);
  }
  DrawFocus(draw);
  return 1;
}

LRESULT CtlOdListDraw(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                      LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_CTLCOLORLISTBOX) return AnswerListColour(ctx, dialog, control, lParam);
  if (message != WM_DRAWITEM || !lParam) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  HDC dc = draw->hDC;
  if ((draw->itemAction & kPaintActions) && draw->itemData) {
    const int colour = RowColour(control, draw);
    FillRect(dc, &draw->rcItem, GetSysColorBrush(colour));
    if (control->flags & kCtlFlagPictureList) {
      SheetState* sheet = UiGetSheetState(ctx);
      const DWORD face = sheet ? sheet->faceColour : 0;
      if (sheet) sheet->faceColour = GetSysColor(colour);
      PicDrawBitmap(ctx, dialog, control, dc, &draw->rcItem, 0, 0, static_cast<uint16_t>(draw->itemData),
                    kDrawListBitmap, 1);
      if (sheet) sheet->faceColour = face;
    } else {
      const COLORREF background = SetBkColor(dc, GetSysColor(colour));
      WCHAR text[kCtlTextChars];
      CtlRowText(control->window, false, static_cast<int>(draw->itemID), text);
      DrawOptionRow(ctx, dialog, control, draw, text);
      SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
      SetBkColor(dc, background);
    }
  }
  DrawFocus(draw);
  return 1;
}

LRESULT CtlCheckListDraw(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_CTLCOLORLISTBOX) return AnswerListColour(ctx, dialog, control, lParam);
  if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == u' ')) {
    const LRESULT row = control->window ? SendMessageW(control->window, LB_GETCURSEL, 0, 0) : -1;
    const uint16_t item = CtlIsGreyed(control) ? 0 : CheckListItem(control, row);
    if (item) {
      ItemSetOptionId(ctx, item, ItemGetOptionId(ctx, item) ? 0 : 1);
      InvalidateRect(control->window, nullptr, TRUE);
    }
    if (dialog && dialog->window)
      SendMessageW(GetParent(dialog->window), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
    return 0;
  }
  if (message != WM_DRAWITEM || !lParam) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (draw->CtlID != control->controlId) return 0;
  if ((draw->itemAction & kPaintActions) && draw->itemData) {
    const auto option = static_cast<uint16_t>(draw->itemData);
    const uint16_t item = CheckListItem(control, static_cast<LRESULT>(draw->itemID));
    const bool set = item && ItemGetOptionId(ctx, item) != 0;
    const bool greyed = CtlIsGreyed(control) || CtlIsOptionGreyed(ctx, control->node, option);
    CtlDrawCheckRow(ctx, dialog, control, draw, set, greyed);
  }
  DrawFocus(draw);
  return 1;
}

// The row's option text two text heights in from the left (the row filled
// with the face colour and the text grey when greyed), under its check-box
// bitmap at the row's left edge.
void CtlDrawCheckRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw,
                     bool checked, bool greyed) {
  if (!draw) return;
  HDC dc = draw->hDC;
  const uint16_t bitmap = checked ? (greyed ? kBitmapCheckedGreyed : kBitmapChecked)
                                  : (greyed ? kBitmapUncheckedGreyed : kBitmapUnchecked);
  const COLORREF background = SetBkColor(dc, GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW));
  const COLORREF foreground = SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  WCHAR text[kCtlTextChars];
  CtlLoadText(ctx, static_cast<uint16_t>(draw->itemData), text, kCtlTextChars);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  CtlDrawRowText(dc, draw->rcItem, draw->rcItem.left + 2 * metrics.tmHeight, text);
  // The bitmap's place is relative to the row: its top-left corner.
  PicDrawBitmap(ctx, dialog, control, dc, &draw->rcItem, 0, 0, bitmap, kDrawTransparent, 1);
  SetTextColor(dc, foreground);
  SetBkColor(dc, background);
}

LRESULT CtlPresetListDraw(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                          LPARAM lParam) {
  if (message != WM_DRAWITEM || !control || !lParam) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  HDC dc = draw->hDC;
  if (draw->itemAction & kPaintActions) {
    // The row's preset is applied for the painting and the settings put back
    // afterwards; the selected row keeps the trays, media and colour in force.
    CtxPushDevmodeSnapshot(ctx);
    WCHAR key[kCtlTextChars];
    CtlRowText(control->window, false, static_cast<int>(draw->itemID), key);
    uint64_t kept[std::size(kPresetKeptItems)];
    for (size_t i = 0; i < std::size(kPresetKeptItems); ++i) kept[i] = ItemGetOptionId(ctx, kPresetKeptItems[i]);
    PresetApplyByKey(ctx, key);
    if (!(draw->itemAction & ODA_SELECT) && (draw->itemState & ODS_SELECTED))
      for (size_t i = 0; i < std::size(kPresetKeptItems); ++i) ItemSetOptionId(ctx, kPresetKeptItems[i], kept[i]);
    CtlUpdateDependents(ctx, dialog, control->node, control->updateCode);
    if (draw->itemData) {
      const COLORREF colour = CtlIsGreyed(control)                 ? GetSysColor(COLOR_BTNFACE)
                              : (draw->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT)
                                                                   : RGB(255, 255, 255);
      const COLORREF textColour = CtlIsGreyed(control)                 ? GetSysColor(COLOR_GRAYTEXT)
                                  : (draw->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                       : RGB(0, 0, 0);
      SheetState* sheet = UiGetSheetState(ctx);
      const DWORD face = sheet ? sheet->faceColour : 0;
      if (sheet) sheet->faceColour = colour;
      WCHAR name[kListPathMax + 1] = {};
      PresetReadEntry(ctx, static_cast<int32_t>(draw->itemData) - kPresetSlotFirst, nullptr, name, nullptr);
      HGDIOBJ font = dialog && dialog->window
                         ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog->window, WM_GETFONT, 0, 0)))
                         : nullptr;
      SIZE extent{};
      GetTextExtentPoint32W(dc, u"Ag", 2, &extent);
      RECT band = draw->rcItem;
      band.top = band.bottom - (extent.cy + 4);
      if (HBRUSH brush = CreateSolidBrush(colour)) {
        FillRect(dc, &band, brush);
        DeleteObject(brush);
      }
      const COLORREF oldText = SetTextColor(dc, textColour);
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, name, -1, &band, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldText);
      RECT preview = draw->rcItem;
      preview.bottom = band.top;
      auto* target = const_cast<ControlRecord*>(CtxFindControlById(ctx, nullptr, control->link));
      if (target) PreviewPaintControl(ctx, dialog, target, dc, &preview);
      if (font) SelectObject(dc, font);
      if (sheet) sheet->faceColour = face;
    }
    CtxPopDevmodeSnapshot(ctx, 1);
  }
  DrawFocus(draw);
  return 1;
}
