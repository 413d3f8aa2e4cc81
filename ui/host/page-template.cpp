#include "ui/host/page-template.h"

#include <algorithm>
#include <string>

#include "core/model/item-find.h"

namespace {

struct ClassOfType {
  const char16_t* className;
  DWORD style;
  bool tall;
};

// The window class and style a control type is shown with.
ClassOfType ClassFor(uint16_t type) {
  switch (type) {
    case 2:
    case 3:
      return {u"STATIC", SS_ICON, false};
    case 21:
    case 24:
      return {u"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, false};
    case 22:
      return {u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, false};
    case 41:
      return {u"BUTTON", BS_AUTORADIOBUTTON, false};
    case 42:
    case 47:
    case 49:
    case 50:
      return {u"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | WS_TABSTOP, true};
    case 43:
    case 48:
      return {u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_TABSTOP, false};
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
      return {WC_TABCONTROLW, WS_TABSTOP, true};
    case 105:
      return {WC_TREEVIEWW, WS_TABSTOP | WS_BORDER, true};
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
      const ClassOfType k = ClassFor(c.type);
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
