// TrueType font substitution: the device-font accessors, the substitution
// table of the session, the family enumeration and the two owner-drawn lists
// of dialogs 1009 and 4004.
//
// Invariants: the table named by item 10005 is a heap block of the context's
// buffer table holding item 10004's records; the table in force when the
// first replacement since a snapshot pop was made stays in the work area
// (fontSubstCount, fontSubstBuffer) until the pop frees or restores it, so at
// most two tables exist at a time. Every line read from a list is bounded
// before it is copied.
#include "ui/pages/fonts.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/value-change.h"
#include "ui/setup/font-tables.h"

namespace {

constexpr int32_t kDialogSubstitution = 1009;
constexpr int32_t kDialogUserTrueType = 4004;
constexpr int32_t kCtlTrueTypeList = 2385;
constexpr int32_t kCtlDeviceList = 2384;
constexpr int32_t kCtlFamilyEdit = 2383;
constexpr int32_t kCtlUserFamilyEdit = 2291;
constexpr int32_t kCtlDefault = 2386;
// Windows puts '@' before the face name of a font's vertical variant. Both lists test the first
// character against this mark and leave such names out.
constexpr WCHAR kVerticalMark = u'@';

// Null when the dialog is null or has no such control, so callers test the result instead of the
// dialog. The const_cast lets them pass the record on to functions that take a mutable one.
ControlRecord* Find(DriverContext* ctx, DialogRecord* dialog, int32_t id) {
  return const_cast<ControlRecord*>(dialog ? CtxFindControlById(ctx, dialog, id) : nullptr);
}

HWND WindowOf(DriverContext* ctx, DialogRecord* dialog, int32_t id) {
  const ControlRecord* c = Find(ctx, dialog, id);
  return c ? c->window : nullptr;
}

// One list's entries, bounded by the block that holds them.
const DeviceFontEntry* FontList(DriverContext* ctx, uint32_t countItem, uint32_t listItem, int32_t* count) {
  *count = 0;
  // Starts at 0 so that the bound below comes out as no entries if the lookup leaves it untouched.
  uint32_t size = 0;
  const auto* entries = static_cast<const DeviceFontEntry*>(ItemGetBuffer(ctx, listItem, &size));
  // The count is read as a signed 16-bit number, so a stored value of 0x8000 or more turns
  // negative and the list counts as empty.
  const auto n = static_cast<int16_t>(ItemGetValue(ctx, countItem));
  if (!entries || n <= 0) return nullptr;
  // The stored count is not relied on alone: with a count of 10 and a block that holds 6 whole
  // entries, callers get 6 and never index past the block.
  const auto held = static_cast<int32_t>(size / sizeof(DeviceFontEntry));
  *count = n < held ? n : held;
  return entries;
}

// The text of a list row into `out`, or false when it does not fit.
bool RowText(HWND list, int32_t row, WCHAR* out, size_t capacity) {
  out[0] = 0;
  // LB_GETTEXTLEN leaves out the terminating null, so a length equal to the capacity is already
  // too long. LB_GETTEXT takes no buffer size, which is why the length must be checked before it.
  // LB_ERR is negative and fails the same test.
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0 || static_cast<size_t>(length) >= capacity) return false;
  return SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(out)) >= 0;
}

// The substitute part of a line ("" when the line is short).
const WCHAR* SubstituteOf(const WCHAR* line) {
  // Walks up to the offset instead of jumping there: a terminator found on the way means the line
  // has no substitute part, and the pointer would otherwise land behind the end of the string.
  for (size_t i = 0; i < kFontSubstituteAt; ++i)
    if (!line[i]) return u"";
  return line + kFontSubstituteAt;
}

// The first kFontFamilyShown characters of a line (trailing blanks kept).
void FamilyShown(const WCHAR* line, WCHAR* out) {
  size_t i = 0;
  for (; i < kFontFamilyShown && line[i]; ++i) out[i] = line[i];
  out[i] = 0;
}

// Tries both edit ids and skips the one that the dialog lacks or whose window does not exist, so
// one routine serves both dialogs.
void SetEditTexts(DriverContext* ctx, DialogRecord* dialog, const WCHAR* text) {
  for (int32_t id : {kCtlFamilyEdit, kCtlUserFamilyEdit})
    if (HWND edit = WindowOf(ctx, dialog, id)) SetWindowTextW(edit, text);
}

void Redraw(HWND window, bool on) { SendMessageW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

// List 2385 filled from the screen's families, row 0 chosen, the device list
// scrolled to its top without a selection.
void FillTrueTypeList(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  HWND list = control->window;
  if (!list) return;
  // Drawing is off while the rows are replaced, so the list does not repaint for each added
  // family. Each call with false needs its matching true further down.
  Redraw(list, false);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  FontEnumTarget target{ctx, control, {}};
  if (HDC dc = GetDC(nullptr)) {
    // With a null family name GDI reports one font of each family. FontEnumProc adds the rows and
    // looks up each substitute in the table in force, so a new table must be set before this list
    // is filled.
    EnumFontFamiliesW(dc, nullptr, FontEnumProc, reinterpret_cast<LPARAM>(&target));
    ReleaseDC(nullptr, dc);
  }
  Redraw(list, true);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the edits are filled by hand below. In an empty list
  // the row read fails and the edits keep their text.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  WCHAR line[kFontLineChars], family[kFontFamilyShown + 1];
  if (RowText(list, 0, line, std::size(line))) {
    FamilyShown(line, family);
    SetEditTexts(ctx, dialog, family);
  }
  if (HWND devices = WindowOf(ctx, dialog, kCtlDeviceList)) {
    SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
    SendMessageW(devices, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
  if (dialog->window) InvalidateRect(dialog->window, nullptr, TRUE);
}

// List 2384: every device font whose name does not begin with '@'.
void FillDeviceList(DriverContext* ctx, HWND list) {
  if (!list) return;
  Redraw(list, false);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const int32_t count = FontCountDeviceFonts(ctx);
  for (int32_t n = 0; n < count; ++n) {
    WCHAR name[kFontNameChars];
    FontGetDeviceFontName(ctx, n, name, std::size(name));
    // Skipped names make the row numbers differ from the font indexes: if font 1 begins with '@',
    // font 2 stands in row 1. Code that uses this list therefore goes by the row's text, not by
    // its number.
    if (name[0] == kVerticalMark) continue;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  Redraw(list, true);
  InvalidateRect(list, nullptr, TRUE);
}

// A family chosen: its name in the edits, its substitute chosen in the device
// list (scrolled into view while that list is greyed).
void TrueTypeRowChosen(DriverContext* ctx, DialogRecord* dialog, HWND list) {
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  WCHAR line[kFontLineChars], family[kFontFamilyShown + 1];
  if (row < 0 || !RowText(list, static_cast<int32_t>(row), line, std::size(line))) return;
  FamilyShown(line, family);
  SetEditTexts(ctx, dialog, family);
  ControlRecord* devices = Find(ctx, dialog, kCtlDeviceList);
  if (!devices || !devices->window) return;
  const WCHAR* substitute = SubstituteOf(line);
  const LRESULT rows = SendMessageW(devices->window, LB_GETCOUNT, 0, 0);
  // The substitute is searched by comparing the row texts, and the first equal row wins. Without
  // an equal row the selection in the device list stays as it was.
  for (int32_t r = 0; r < rows; ++r) {
    WCHAR name[kFontLineChars];
    if (!RowText(devices->window, r, name, std::size(name)) || VxView(name) != VxView(substitute)) continue;
    SendMessageW(devices->window, LB_SETCURSEL, static_cast<WPARAM>(r), 0);
    if (CtlIsGreyed(devices)) SendMessageW(devices->window, LB_SETTOPINDEX, static_cast<WPARAM>(r), 0);
    return;
  }
}

// A device font chosen for the selected family: its line rewritten, the
// table rebuilt, the sheet told of the change.
void DeviceRowChosen(DriverContext* ctx, DialogRecord* dialog, HWND devices) {
  // Needs a selected row in both lists, and both texts must fit their buffers; otherwise nothing
  // changes. The list's text is the working copy of the assignment, from which FontRebuildTable
  // then derives the table.
  HWND list = WindowOf(ctx, dialog, kCtlTrueTypeList);
  const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  const LRESULT chosen = SendMessageW(devices, LB_GETCURSEL, 0, 0);
  WCHAR line[kFontLineChars], name[kFontLineChars];
  if (row < 0 || chosen < 0 || !RowText(list, static_cast<int32_t>(row), line, std::size(line)) ||
      !RowText(devices, static_cast<int32_t>(chosen), name, std::size(name)))
    return;
  name[kFontNameChars - 1] = 0;
  WCHAR family[kFontFamilyShown + 1];
  // The family goes into a buffer of its own because FontFormatLine below writes its result over
  // the line it came from.
  FamilyShown(line, family);
  FontFormatLine(family, name, line, std::size(line));
  // LB_INSERTSTRING puts the text at the given row even in a sorted list, where LB_ADDSTRING would
  // sort it in. The old line moves down by one, so it is deleted at row + 1: new text for row 4
  // goes in at 4 and the old text goes out at 5. The deletion and insertion disturb the selection,
  // which is set again afterwards.
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(line));
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row + 1), 0);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  FontRebuildTable(ctx, list);
  // The page's parent is the property sheet; PSM_CHANGED marks this page as changed there, which
  // enables Apply.
  if (dialog->window) SendMessageW(GetParent(dialog->window), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
}

// One row of either list: the face colour and grey text while greyed,
// highlight colours while selected, else window and menu-text colours.
LRESULT PaintRow(ControlRecord* control, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // For an empty list Windows sends item -1 to have the focus shown; there is no row to read then,
  // and the message still counts as handled.
  if (!item || !item->hDC || !control->window || static_cast<int>(item->itemID) < 0) return 1;
  HDC dc = item->hDC;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const bool greyed = CtlIsGreyed(control), selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(GetSysColor(greyed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT r = item->rcItem;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    WCHAR line[kFontLineChars];
    if (RowText(control->window, static_cast<int32_t>(item->itemID), line, std::size(line))) {
      constexpr UINT kText = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
      if (control->controlId == kCtlDeviceList) {
        // Cuts the text to at most kFontNameChars characters before it is drawn.
        line[kFontNameChars] = 0;
        DrawTextW(dc, line, -1, &r, kText);
      } else {
        WCHAR family[kFontFamilyShown + 1];
        FamilyShown(line, family);
        // Splits the row into two columns. For a row from x = 0 to 200 the middle is 100: the
        // family is drawn within 0 to 99, the divider stands at x = 99 and the substitute starts
        // at 101.
        const int middle = (r.left + r.right) / 2;
        RECT left{r.left, r.top, middle - 1, r.bottom}, right{middle + 1, r.top, r.right, r.bottom};
        DrawTextW(dc, family, -1, &left, kText);
        DrawTextW(dc, SubstituteOf(line), -1, &right, kText);
        MoveToEx(dc, middle - 1, r.top, nullptr);
        LineTo(dc, middle - 1, r.bottom);
        // The bottom edge of a RECT lies outside it, so the lowest pixel row that belongs to the
        // item is bottom - 1.
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - 1);
      }
    }
  }
  // DrawFocusRect works by XOR, so a second call on the same rectangle removes it. An item that
  // only loses the focus arrives with ODA_FOCUS and without a repaint, and this call then erases
  // the old frame.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &item->rcItem);
  return 1;
}

}  // namespace

// Adds the two bounded counts, the same ones FontGetDeviceFontName indexes with, so each n below
// the result names an entry there. 0 without a context or devmode.
int32_t FontCountDeviceFonts(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return 0;
  int32_t devices = 0, options = 0;
  FontList(ctx, kItemQdmDeviceFontNum, kItemQdmDeviceFont, &devices);
  FontList(ctx, kItemQdmOptionFontNum, kItemQdmOptionFont, &options);
  return devices + options;
}

void FontGetDeviceFontName(DriverContext* ctx, int32_t n, WCHAR* out, size_t capacity) {
  if (!out || !capacity) return;
  out[0] = 0;
  if (!ctx || !ctx->devmode || n < 0) return;
  int32_t devices = 0, options = 0;
  const DeviceFontEntry* first = FontList(ctx, kItemQdmDeviceFontNum, kItemQdmDeviceFont, &devices);
  const DeviceFontEntry* second = FontList(ctx, kItemQdmOptionFontNum, kItemQdmOptionFont, &options);
  // One index runs through both lists, the device fonts first. With 3 device and 2 option fonts, n
  // = 3 gives the first option font and n = 5 gives no entry, so the result stays empty.
  const DeviceFontEntry* e = n < devices ? &first[n] : n - devices < options ? &second[n - devices] : nullptr;
  if (!e) return;
  WCHAR name[kFontNameChars];
  std::memcpy(name, e->name, sizeof name);
  // The name is copied out and terminated here, since a record may fill its whole field without a
  // terminator.
  name[kFontNameChars - 1] = 0;
  VxWideCopy(out, capacity, VxView(name));
}

// Takes ownership of `records` on each path, so callers must not free or use them afterwards. Null
// records ask for the printer's default table, whatever the count; an empty table needs a non-null
// block with count 0.
int FontSetSubstitutionTable(DriverContext* ctx, int32_t count, FontTableRecord* records) {
  if (!ctx || !ctx->work || !ctx->devmode) {
    std::free(records);
    return 0;
  }
  WorkArea* w = ctx->work;
  const auto current = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable));
  // Say table 5 is in force and none is saved: the first call keeps 5 aside and installs 8; the
  // next call finds 8 in the item, frees it and installs 9, while 5 remains for the pop.
  if (!w->fontSubstBuffer) {
    // The table in force survives the replacement until the snapshot pop.
    w->fontSubstCount = static_cast<uint32_t>(static_cast<int16_t>(ItemGetValue(ctx, kItemQdmFontTableNum)));
    w->fontSubstBuffer = current;
    ItemSetValue(ctx, kItemQdmFontTable, 0);
  } else if (current) {
    // The saved table must outlive the replacement, so it is not freed even when the item still
    // names it.
    if (current != w->fontSubstBuffer) ItemBufferFree(ctx, current);  // the replacement replaced
    ItemSetValue(ctx, kItemQdmFontTable, 0);
  }
  if (!records) return StoreLoadDefaultFontTable(ctx->printer, ctx);
  // The count is 0 until the new block is in the buffer table. If adding it fails, the items
  // describe an empty table and not an old count without a block.
  ItemSetValue(ctx, kItemQdmFontTableNum, 0);
  const int32_t n = count > 0 ? count : 0;
  // An empty table still gets a block of one record's size, which matches the minimum
  // FontRebuildTable allocates.
  const uint32_t size = static_cast<uint32_t>(n > 0 ? n : 1) * sizeof(FontTableRecord);
  const uint32_t id = ItemBufferAdd(ctx, records, size);  // frees the records when it fails
  if (!id) return 0;
  ItemSetValue(ctx, kItemQdmFontTableNum, static_cast<uint16_t>(n));
  ItemSetValue(ctx, kItemQdmFontTable, id);
  return 1;
}

void FontFindSubstitute(DriverContext* ctx, const WCHAR* family, WCHAR* out, size_t capacity) {
  if (!out || !capacity) return;
  out[0] = 0;
  if (!ctx || !ctx->devmode) return;
  uint32_t size = 0;
  const auto* records = static_cast<const FontTableRecord*>(ItemGetBuffer(ctx, kItemQdmFontTable, &size));
  const auto count = static_cast<int16_t>(ItemGetValue(ctx, kItemQdmFontTableNum));
  const int32_t held = static_cast<int32_t>(size / sizeof(FontTableRecord));
  // Bounded by the stored count and by the records the block really holds. The first record with
  // an equal family name wins if there are duplicates.
  for (int32_t i = 0; records && family && i < count && i < held; ++i) {
    WCHAR name[kFontNameChars];
    std::memcpy(name, records[i].trueTypeName, sizeof name);
    name[kFontNameChars - 1] = 0;
    if (VxView(name) != VxView(family)) continue;
    std::memcpy(name, records[i].deviceName, sizeof name);
    name[kFontNameChars - 1] = 0;
    VxWideCopy(out, capacity, VxView(name));
    return;
  }
  // A family without a record gets device font 0. FontRebuildTable relies on this and writes no
  // record for rows that show that font.
  FontGetDeviceFontName(ctx, 0, out, capacity);
}

// Builds the family padded with blanks to kFontFamilyField, then " > ", then the substitute.
// SubstituteOf reads from kFontSubstituteAt, so the padding, the separator and that constant have
// to change together. A buffer below kFontLineChars gets an empty string, and a null family or
// substitute counts as empty.
void FontFormatLine(const WCHAR* family, const WCHAR* substitute, WCHAR* out, size_t capacity) {
  if (!out || capacity < kFontLineChars) {
    if (out && capacity) out[0] = 0;
    return;
  }
  size_t i = 0;
  for (; family && family[i] && i < kFontFamilyField; ++i) out[i] = family[i];
  for (; i < kFontFamilyField; ++i) out[i] = u' ';
  out[i++] = u' ';
  out[i++] = u'>';
  out[i++] = u' ';
  for (size_t k = 0; substitute && substitute[k] && k < kFontNameChars - 1; ++k) out[i++] = substitute[k];
  out[i] = 0;
}

// Returns 1 on each path, also for skipped fonts, because 0 would end the enumeration. List 2385
// gets formatted lines; any other control is treated as a combo box and gets the bare family name.
int CALLBACK FontEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto* target = reinterpret_cast<FontEnumTarget*>(data);
  if (!font || !target || !target->control || !target->control->window) return 1;
  if (!(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == kVerticalMark) return 1;
  WCHAR family[kFontNameChars];
  std::memcpy(family, font->lfFaceName, sizeof family);
  family[kFontNameChars - 1] = 0;
  HWND window = target->control->window;
  if (target->control->controlId == kCtlTrueTypeList) {
    WCHAR substitute[kFontNameChars];
    FontFindSubstitute(target->ctx, family, substitute, std::size(substitute));
    FontFormatLine(family, substitute, target->line, std::size(target->line));
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(target->line));
    return 1;
  }
  const LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family));
  // The item data holds the row number that CB_ADDSTRING returned; a negative result is an error
  // and leaves no row to label.
  if (row >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), row);
  return 1;
}

// Turns the lines of list 2385 back into records in two passes with the same test: the first
// counts the rows to store, the second fills them. Rows showing device font 0 are left out, as
// FontFindSubstitute falls back to it anyway. With 40 rows of which 3 show another font, the table
// gets 3 records.
void FontRebuildTable(DriverContext* ctx, HWND list) {
  if (!ctx || !list) return;
  const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
  if (rows < 0) return;
  WCHAR first[kFontNameChars], line[kFontLineChars];
  FontGetDeviceFontName(ctx, 0, first, std::size(first));
  int32_t count = 0;
  for (int32_t r = 0; r < rows; ++r)
    if (RowText(list, r, line, std::size(line)) && VxView(SubstituteOf(line)) != VxView(first)) ++count;
  // At least one record is allocated even when no row differs: the pointer must not be null, since
  // FontSetSubstitutionTable would then load the default table instead of an empty one.
  auto* records = static_cast<FontTableRecord*>(std::calloc(static_cast<size_t>(count > 0 ? count : 1),
                                                            sizeof(FontTableRecord)));
  if (!records) {
    FontSetSubstitutionTable(ctx, 0, nullptr);  // the printer's default table
    return;
  }
  int32_t k = 0;
  for (int32_t r = 0; r < rows && k < count; ++r) {
    if (!RowText(list, r, line, std::size(line)) || VxView(SubstituteOf(line)) == VxView(first)) continue;
    FontTableRecord& rec = records[k++];
    // The line pads the family with blanks; they are trimmed here because FontFindSubstitute
    // compares the stored name with the unpadded face name.
    size_t end = 0;
    for (; end < kFontFamilyShown && line[end]; ++end) rec.trueTypeName[end] = line[end];
    while (end > 0 && rec.trueTypeName[end - 1] == u' ') --end;
    rec.trueTypeName[end] = 0;
    VxWideCopy(rec.deviceName, kFontNameChars, VxView(SubstituteOf(line)));
  }
  FontSetSubstitutionTable(ctx, k, records);
}

LRESULT FontDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam, void*) {
  if (!ctx || !dialog || !control) return 0;
  const int32_t id = control->controlId;
  const bool command = message == WM_COMMAND;
  // The low word of a WM_COMMAND's wParam is the id of the control that sent it, so commands of
  // other controls fall through as not handled.
  if (command && LOWORD(wParam) != id) return 0;
  if (id == kCtlTrueTypeList) {
    if (message == WM_INITDIALOG) {
      FillTrueTypeList(ctx, dialog, control);
      return 1;
    }
    if (message == WM_DRAWITEM) return PaintRow(control, lParam);
    if (command && HIWORD(wParam) == LBN_SELCHANGE && control->window) {
      TrueTypeRowChosen(ctx, dialog, control->window);
      return 1;
    }
    return 0;
  }
  if (id == kCtlDeviceList) {
    if (message == WM_INITDIALOG) {
      FillDeviceList(ctx, control->window);
      return 1;
    }
    if (message == WM_DRAWITEM) return PaintRow(control, lParam);
    if (command && HIWORD(wParam) == LBN_SELCHANGE && control->window) {
      DeviceRowChosen(ctx, dialog, control->window);
      return 1;
    }
    return 0;
  }
  if (id == kCtlDefault && command && dialog->dialogId == kDialogSubstitution) {
    // The default table must be in place before the list is refilled, since the refill looks up
    // each family's substitute in it. The sheet is told of the change next, and the page's
    // controls are refreshed last.
    FontSetSubstitutionTable(ctx, 0, nullptr);
    if (ControlRecord* list = Find(ctx, dialog, kCtlTrueTypeList)) FillTrueTypeList(ctx, dialog, list);
    if (dialog->window) SendMessageW(GetParent(dialog->window), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
    PageRefreshControls(ctx, dialog, 0);
    return 1;
  }
  return 0;
}

LRESULT FontUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void* state) {
  // Keeps the control ids from being matched in other dialogs; for those, and for a null dialog,
  // the message counts as not handled.
  if (!dialog || (dialog->dialogId != kDialogSubstitution && dialog->dialogId != kDialogUserTrueType)) return 0;
  return FontDialogHook(ctx, dialog, control, message, wParam, lParam, state);
}
