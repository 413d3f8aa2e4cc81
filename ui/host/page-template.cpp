#include "ui/host/page-template.h"

#include <algorithm>
#include <string>

#include "core/model/item-find.h"
#include "ui/host/control-host.h"

namespace {

struct ClassOfType {
  const char16_t* className;
  DWORD style;
  bool tall;
};

// The window class and style a control type is shown with: the stand-alone
// host's for the types it shows, else by kind (edits, scroll bars, trackbars,
// tabs, trees), a static text for any other.
ClassOfType ClassFor(const ControlRecord& control) {
  const uint16_t type = control.type;
  const WCHAR* className = nullptr;
  DWORD style = 0;
  const bool tall = type == 42 || type == 47 || type == 49 || type == 50 || type == 104 || type == 105;
  if (UiHostControlClass(&control, &className, &style))
    return {className, static_cast<DWORD>(style | WS_TABSTOP), tall};
  switch (type) {
    case 61:
    case 62:
    case 63:
      return {u"EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, false};
    case 23:
    case 81:
      return {u"SCROLLBAR", SBS_VERT, false};
    case 82:
    case 84:
      return {u"SCROLLBAR", SBS_HORZ, false};
    case 85:
      return {TRACKBAR_CLASSW, WS_TABSTOP, false};
    case 104:
      return {WC_TABCONTROLW, WS_TABSTOP, tall};
    case 105:
      return {WC_TREEVIEWW, WS_TABSTOP | WS_BORDER, tall};
    default:
      return {u"STATIC", SS_LEFT, false};
  }
}

std::u16string Ascii(const char* text) {
  std::u16string out;
  for (const char* p = text; p && *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return out;
}

}  // namespace

bool DlgMakeGridTemplate(const DialogRecord* dialog, DWORD style, VxDialogTemplate* out) {
  if (!out) return false;
  *out = VxDialogTemplate{};
  if (!dialog) return false;
  try {
    VxDialogTemplate t;
    t.caption = Ascii(dialog->name);
    t.style = style;
    int column = 0, y = kGridMargin, rowHeight = 0;
    for (int i = 0; dialog->controls && i < dialog->controlCount; ++i) {
      const ControlRecord& c = dialog->controls[i];
      const ClassOfType k = ClassFor(c);
      const int height = k.tall ? kGridTallHeight : kGridCellHeight;
      VxControlTemplate control;
      control.className = k.className;
      const SymbolEntry* symbol = ItemFindSymbolByNumber(c.symbol);
      control.text = symbol && symbol->name ? Ascii(symbol->name) : u"S#" + Ascii(std::to_string(c.controlId).c_str());
      control.style = WS_CHILD | WS_VISIBLE | k.style;
      control.x = kGridMargin + column * (kGridCellWidth + kGridMargin);
      control.y = y;
      control.cx = kGridCellWidth;
      control.cy = height;
      control.id = c.controlId;
      t.controls.push_back(std::move(control));
      rowHeight = std::max(rowHeight, height);
      if (++column == 2) {
        column = 0;
        y += rowHeight + kGridMargin / 2;
        rowHeight = 0;
      }
    }
    t.cx = 2 * kGridCellWidth + 3 * kGridMargin;
    t.cy = y + rowHeight + kGridMargin;
    *out = std::move(t);
    return true;
  } catch (...) {
    *out = VxDialogTemplate{};
    return false;
  }
}
