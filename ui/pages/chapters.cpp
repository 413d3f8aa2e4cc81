// Covers, slip sheets and chapters: the page-list parser of the chapter
// dialog, its merge into the chapter table through the shared chapter
// functions, Delete and Delete all, the chapter lists, the tray lists with
// their default-tray notes, and the module's commands and events.
//
// Invariants: the parser reads at most kChapterTextMax characters, keeps at
// most kChapterListMax values and never accumulates a number past 30000;
// range texts are written bounded inside their 16-character fields. A refused
// Add leaves the table and the use-tray items as they were.
#include "ui/pages/chapters.h"

#include <bitset>
#include <cstring>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/settings/modules.h"
#include "core/settings/public-fields.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-types.h"
#include "ui/host/message-box.h"
#include "ui/host/value-change.h"

namespace {

constexpr int32_t kDialogCover = 1030;
constexpr int32_t kDialogSlipSheet = 1031;
constexpr int32_t kDialogChapterTab = 1042;
constexpr int32_t kDialogBackCover = 1043;
constexpr int32_t kDialogChapter = 1044;
constexpr int32_t kDialogReverseCover = 4014;

constexpr int32_t kCtlChapterCheck = 2726;
constexpr int32_t kCtlChapterTray = 2771;
constexpr int32_t kCtlPageEdit = 2776;
constexpr int32_t kCtlChapterList = 2800;
constexpr int32_t kCtlDelete = 2802;
constexpr int32_t kCtlTabChapterList = 2813;

constexpr int16_t kCmdAdd = 300;
constexpr int16_t kCmdDelete = 301;
constexpr int16_t kCmdDeleteAll = 302;
constexpr int16_t kCmdMediaFirst = 303;
constexpr int16_t kCmdMediaLast = 307;

// The main paper source that is not a tray (dmDefaultSource 7: automatic).
constexpr uint64_t kSourceAuto = 7;
// Pseudo-message of a control's initialisation and of a command.
constexpr UINT kMsgControlInit = 272;
constexpr UINT kMsgControlCommand = 273;

// Spaces and signs are outside this set, so "1, 3" is refused as a bad character rather than read
// as two pages.
bool IsPageCharacter(WCHAR c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'-'; }

// The digits [p, end) as a number; past 30000 it stops at 30001.
int32_t Number(const WCHAR* p, const WCHAR* end) {
  // The test inside the loop keeps the sum small enough not to overflow, however many digits
  // follow: "99999999999" reaches 99999 at its fifth digit and returns 30001, which the callers'
  // range tests refuse. An empty span gives 0, which they refuse as well.
  int32_t v = 0;
  for (; p < end; ++p) {
    v = v * 10 + (*p - u'0');
    if (v > kChapterPageMax) return kChapterPageMax + 1;
  }
  return v;
}

// The values one Add collects, with a bit per page for the duplicate test.
struct Collector {
  // The caller owns the list, and Push makes no checks itself. A caller must first see that the
  // count is below the list's size and that the page is within 1 to 30000, because the bitset
  // throws on an index past its end.
  ChapterPageList* list;
  std::bitset<kChapterPageMax + 1> seen;
  bool Has(int32_t page) const { return seen.test(static_cast<size_t>(page)); }
  void Push(int32_t page) {
    const int32_t n = list->count++;
    list->pages[n] = page;
    // The label is emptied, so a value pushed without range text carries an empty string;
    // PushLabelled fills it afterwards.
    std::memset(list->labels[n], 0, sizeof list->labels[n]);
    seen.set(static_cast<size_t>(page));
  }
  // A value with its range text ("%d", or "%d-%d" for two pages or more).
  void PushLabelled(int32_t first, int32_t last) {
    // The index is taken before Push, which raises the count and clears that same label. Just the
    // first page of the range gets its bit in the duplicate set.
    const int32_t n = list->count;
    Push(first);
    ModFormatChapterRange(first, last, list->labels[n], kChapterRangeChars);
  }
};

// One comma-separated item: a range "a-b" (a single "-" between two numbers).
// 0, or the refusing message.
uint32_t TakeRange(Collector& c, const WCHAR* begin, const WCHAR* end, uint8_t kind, int32_t limit) {
  // Works in the first of the two passes. For the range kind "3-5" becomes one value, page 3 with
  // the label "3-5"; for the other kinds it becomes the three pages 3, 4 and 5.
  const WCHAR* dash = begin;
  while (dash < end && *dash != u'-') ++dash;
  // An item without a dash is not refused here; it is left for the second pass, which reads the
  // single numbers.
  if (dash == end) return 0;
  // Both sides need at least one digit, so "-5" and "5-" are refused; the loop below refuses a
  // second dash, as in "1-2-3".
  if (dash == begin || dash + 1 == end) return kMsgChapterBadPage;
  for (const WCHAR* p = dash + 1; p < end; ++p)
    if (*p == u'-') return kMsgChapterBadPage;
  int32_t first = Number(begin, dash), last = Number(dash + 1, end);
  // A reversed range is accepted: "7-3" is read as "3-7". After the swap one lower test on first
  // and one upper test on last cover both ends, and Number has already capped an oversized end at
  // 30001.
  if (first > last) std::swap(first, last);
  if (first < 1 || last > kChapterPageMax) return kMsgChapterBadPage;
  if (kind == kChapterKindRange) {
    if (c.list->count >= limit) return kMsgChapterTooMany;
    c.PushLabelled(first, last);
    return 0;
  }
  // Pages already collected are skipped before the limit is tested, so overlapping ranges use no
  // extra room: "1-4,3-6" gives six values, not eight.
  for (int32_t page = first; page <= last; ++page) {
    if (c.Has(page)) continue;
    if (c.list->count >= limit) return kMsgChapterTooMany;
    c.Push(page);
  }
  return 0;
}

// The text's items in order, the comma at the very end dropped.
template <class Visit>
uint32_t ForEachItem(const WCHAR* text, const WCHAR* end, Visit&& visit) {
  // The visitor also receives empty items, so "1,,2" yields an empty span between the commas,
  // which the single-number pass refuses as page 0. A nonzero result from the visitor ends the
  // walk and is handed back unchanged.
  for (const WCHAR* p = text;;) {
    const WCHAR* q = p;
    while (q < end && *q != u',') ++q;
    if (const uint32_t refusal = visit(p, q)) return refusal;
    if (q >= end) return 0;
    p = q + 1;
  }
}

// Lets the second pass skip the items that TakeRange has already handled.
bool HasDash(const WCHAR* begin, const WCHAR* end) {
  for (; begin < end; ++begin)
    if (*begin == u'-') return true;
  return false;
}

// ---- the dialogs' controls

ControlRecord* FindControl(DriverContext* ctx, int32_t dialog, int32_t control) {
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  return d ? const_cast<ControlRecord*>(CtxFindControlById(ctx, d, control)) : nullptr;
}

// Gives null when the dialog or the control is not found, as well as when the control has no
// window; callers test for null before they send messages.
HWND ControlWindow(DriverContext* ctx, int32_t dialog, int32_t control) {
  const ControlRecord* c = FindControl(ctx, dialog, control);
  return c ? c->window : nullptr;
}

HWND DialogWindow(DriverContext* ctx, int32_t dialog) {
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  return d ? d->window : nullptr;
}

void Repaint(HWND window) {
  if (window) InvalidateRect(window, nullptr, TRUE);
}

// The page text: the edit's window while it is shown, else item 1021.
void ReadPageText(DriverContext* ctx, WCHAR (&text)[kChapterTextMax + 1]) {
  // The buffer is emptied first, so a missing edit and a missing item together give an empty text,
  // which adds nothing.
  text[0] = 0;
  if (HWND edit = ControlWindow(ctx, kDialogChapter, kCtlPageEdit)) {
    GetWindowTextW(edit, text, static_cast<int>(std::size(text)));
    return;
  }
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmChapterPage)) ItemReadText(ctx, r, text, std::size(text));
  // The last element is forced to zero, so the text ends inside the buffer even when the item's
  // text fills it.
  text[kChapterTextMax] = 0;
}

// A message of the chapter dialog: a warning, or a confirmation without icon.
int Tell(DriverContext* ctx, uint32_t message, bool confirm) {
  HWND owner = DialogWindow(ctx, kDialogChapter);
  return confirm ? UiMessageBoxStyled(ctx, owner, static_cast<uint16_t>(message), 0, MB_OKCANCEL)
                 : UiWarnOk(ctx, owner, static_cast<uint16_t>(message));
}

// There are four outcomes: out of memory ends silently; a refusal warns and puts the focus back in
// the edit; an empty text changes nothing; success selects the last used row. The list needs no
// new rows, since they are placeholders painted from the table, so a repaint is enough.
void Add(DriverContext* ctx) {
  WCHAR text[kChapterTextMax + 1];
  ReadPageText(ctx, text);
  int32_t values = 0;
  const uint32_t refusal = ChapterAddText(ctx, text, &values);
  HWND list = ControlWindow(ctx, kDialogChapter, kCtlChapterList);
  if (refusal == kChapterNoMemory) return;
  if (refusal) {
    Tell(ctx, refusal, false);
    if (HWND edit = ControlWindow(ctx, kDialogChapter, kCtlPageEdit)) SetFocus(edit);
    Repaint(list);
    return;
  }
  if (!values) return;
  if (list) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(ChapterGetCount(ctx) - 1), 0);
  Repaint(list);
}

void Delete(DriverContext* ctx) {
  if (Tell(ctx, kMsgChapterDeleteAsk, true) != IDOK) return;
  HWND list = ControlWindow(ctx, kDialogChapter, kCtlChapterList);
  // Without a list window the row becomes LB_ERR, which is negative, so the test below returns
  // before the list is used again.
  const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  // The count is read before the entry is deleted, because the comparison below needs the old last
  // row: with 5 entries and row 4 deleted, the selection moves to row 3. Deleting row 0 leaves the
  // selection alone.
  const int32_t count = ChapterGetCount(ctx);
  if (row < 0 || ChapterDeleteEntry(ctx, static_cast<int32_t>(row)) != 0) return;
  if (row == count - 1 && row > 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row - 1), 0);
  Repaint(list);
}

void DeleteAll(DriverContext* ctx) {
  if (Tell(ctx, kMsgChapterDeleteAllAsk, true) != IDOK) return;
  ChapterClearAll(ctx);
  HWND list = ControlWindow(ctx, kDialogChapter, kCtlChapterList);
  // The placeholder rows stay in the list; the selection returns to the first one and the repaint
  // shows them without entries.
  if (list) SendMessageW(list, LB_SETCURSEL, 0, 0);
  Repaint(list);
}

// ---- the row's state: the table saved at a settings snapshot

struct SavedTable {
  // The header and its entries share one allocation, and table[1] marks where the entries start.
  // The count is kept apart from the table copy because ChapterDialogClosing puts it back on
  // Cancel.
  int32_t count;    // item 1016 when it was saved
  int32_t entries;  // entries that follow
  ChapterEntry table[1];
};

// The module's state is a single pointer slot that owns the saved block. ChapterUiEvent clears it
// on creation and frees the block on destruction.
SavedTable** SavedSlot(void* state) { return static_cast<SavedTable**>(state); }

void SaveTable(DriverContext* ctx, void* state) {
  if (!state || !ctx->work) return;
  const int32_t max = ChapterGetMax(ctx);
  const auto* table = static_cast<const ChapterEntry*>(ctx->work->chapterTable);
  if (!table) return;
  SavedTable*& saved = *SavedSlot(state);
  // A block is reused while it has room for the present maximum. If it holds 8 entries and the
  // maximum is now 10, it is freed, and the slot is set to null so that a failed allocation leaves
  // no dangling pointer.
  if (saved && saved->entries < max) {
    SysFree(saved);
    saved = nullptr;
  }
  if (!saved) {
    saved = static_cast<SavedTable*>(SysAllocZero(sizeof(SavedTable) + int64_t{max} * sizeof(ChapterEntry)));
    if (!saved) return;
    saved->entries = max;
  }
  // The whole table is copied, unused entries included, so a restore also brings back the empty
  // ones.
  std::memcpy(saved->table, table, size_t(max) * sizeof(ChapterEntry));
  saved->count = ChapterGetCount(ctx);
}

void RestoreTable(DriverContext* ctx, void* state) {
  const SavedTable* saved = state ? *SavedSlot(state) : nullptr;
  auto* table = ctx->work ? static_cast<ChapterEntry*>(ctx->work->chapterTable) : nullptr;
  if (!saved || !table) return;
  const int32_t max = ChapterGetMax(ctx);
  // The smaller size bounds the copy, because the maximum may have changed since the save: 8 saved
  // entries against a maximum of 10 restore 8, and 10 against 8 also restore 8. The saved count is
  // not written here.
  const int32_t n = saved->entries < max ? saved->entries : max;
  std::memcpy(table, saved->table, size_t(n) * sizeof(ChapterEntry));
}

// Event 3 for the Delete button: greyed without a selected, used entry.
uint32_t DeleteButtonState(DriverContext* ctx, ModuleSlot* s) {
  // The slots carry the control in s[0] and the dialog in s[1], and s[2] takes the answer. For
  // another control the result is 0 and nothing is touched.
  auto* control = reinterpret_cast<ControlRecord*>(static_cast<uintptr_t>(s[0]));
  if (!control || control->controlId != kCtlDelete) return 0;
  const auto* dialog = reinterpret_cast<const DialogRecord*>(static_cast<uintptr_t>(s[1]));
  const ControlRecord* list = dialog ? CtxFindControlById(ctx, dialog, kCtlChapterList) : nullptr;
  const LRESULT row = list && list->window ? SendMessageW(list->window, LB_GETCURSEL, 0, 0) : LB_ERR;
  const ChapterEntry* e = row >= 0 ? ChapterGetEntry(ctx, static_cast<int32_t>(row)) : nullptr;
  if (!e || e->page == 0) {
    // Both state bits under the mask 0xC are cleared before 0x4 is set, so an earlier value of
    // that pair does not linger. With a used entry selected, neither the state nor s[2] is
    // changed.
    control->state = (control->state & ~0xCu) | 0x4u;
    s[2] = 1;
  }
  return 1;
}

// Event 25 of the chapter dialog: OK rebuilds the tray items; Cancel puts
// back the count the dialog opened with.
void ChapterDialogClosing(DriverContext* ctx, ModuleSlot* s, void* state) {
  const auto* dialog = reinterpret_cast<const DialogRecord*>(static_cast<uintptr_t>(s[0]));
  if (!dialog || dialog->dialogId != kDialogChapter) return;
  if (s[2] == IDOK) {
    // The use-tray items are derived from the table, so they are rebuilt once the user accepts it.
    ChapterRebuildTrayItems(ctx);
  } else if (s[2] == IDCANCEL) {
    const SavedTable* saved = state ? *SavedSlot(state) : nullptr;
    if (saved) ItemSetValue(ctx, kItemWdmChapterNum, static_cast<uint32_t>(saved->count));
  }
}

// ---- the lists and combos

// Chapter lists: a placeholder row per usable entry, painted from the table.
void InitChapterList(DriverContext* ctx, ControlRecord* control) {
  if (!control->window) return;
  // The list is emptied first, so a repeated initialisation does not double the rows. The row
  // index equals the table index, which is what lets PaintRow and Delete use it directly.
  SendMessageW(control->window, LB_RESETCONTENT, 0, 0);
  ModRaiseChapterRecheck(ctx);
  const int32_t max = ChapterGetMax(ctx);
  // A negative answer means the list could not take the row, so filling stops there.
  for (int32_t i = 0; i < max; ++i)
    if (SendMessageW(control->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"ABCDEFG")) < 0) break;
  SendMessageW(control->window, LB_SETCURSEL, 0, 0);
  Repaint(control->window);
}

// The resource text of the option that item 1023's list gives for a tray.
void TrayName(DriverContext* ctx, int16_t tray, WCHAR* out, uint32_t capacity) {
  const ItemRecord* r = ItemFindById(ctx, kItemWdmChapterTray);
  const auto option = static_cast<uint16_t>(ItemValueToOptionId(ctx, r, static_cast<uint16_t>(tray)));
  // The text is emptied before the lookup result is tested, so a tray without an option paints as
  // a blank cell.
  out[0] = 0;
  if (option) CtlLoadText(ctx, option, out, capacity);
}

void PaintColumn(HDC dc, RECT cell, const WCHAR* text) {
  if (text && text[0]) DrawTextW(dc, text, -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT PaintRow(DriverContext* ctx, const DialogRecord* dialog, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // A negative item id is what Windows sends for a list without items; there is no row to paint,
  // but the message still counts as handled.
  if (!item || !item->hDC || static_cast<int>(item->itemID) < 0) return 1;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 1;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  // The list on the tab is painted grey and without a selection bar, even when Windows reports its
  // row as selected.
  const bool tab = dialog->dialogId == kDialogChapterTab;
  const bool selected = !tab && (item->itemState & ODS_SELECTED);
  const COLORREF back = GetSysColor(tab ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(tab ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);

  const auto index = static_cast<int32_t>(item->itemID);
  const ChapterEntry* e = ChapterGetEntry(ctx, index);
  const ChapterEntry empty{};
  // A missing entry is painted like an unused one: page 0 leaves the columns blank except for the
  // row number.
  if (!e) e = &empty;
  static constexpr int kBounds[] = {0, 24, 50, 142, 246, 320};
  const int width = r.right - r.left;
  // Column edges are scaled from a width of 320, so a row 640 wide gets its edges at 0, 48, 100,
  // 284, 492 and 640. The product is formed in 64 bits before the division.
  auto edge = [&](int k) { return r.left + static_cast<int>(int64_t{width} * kBounds[k] / 320); };
  WCHAR texts[5][kCtlTextChars] = {};
  VxFormatW(texts[0], kCtlTextChars, u"%d", index + 1);
  if (e->page) {
    if (e->kind == kChapterKindRange) std::memcpy(texts[1], e->range, sizeof e->range);
    else VxFormatW(texts[1], kCtlTextChars, u"%d", e->page);
    static constexpr uint16_t kKindTexts[] = {906, 907, 908, 13770};
    if (e->kind < std::size(kKindTexts)) CtlLoadText(ctx, kKindTexts[e->kind], texts[2], kCtlTextChars);
    // Tray and print texts are shown for these two kinds alone; for the others the last two
    // columns stay blank.
    if (e->kind == kChapterKindOwnTray || e->kind == kChapterKindRange) {
      TrayName(ctx, e->tray, texts[3], kCtlTextChars);
      static constexpr uint16_t kPrintTexts[] = {915, 909, 910};
      if (e->print < std::size(kPrintTexts)) CtlLoadText(ctx, kPrintTexts[e->print], texts[4], kCtlTextChars);
    }
  }
  HPEN pen = CreatePen(PS_SOLID, 1, fore);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int k = 0; k < 5; ++k) {
    RECT cell{edge(k), r.top, edge(k + 1), r.bottom};
    PaintColumn(dc, cell, texts[k]);
    if (k > 0) {
      MoveToEx(dc, cell.left - 1, r.top, nullptr);
      LineTo(dc, cell.left - 1, r.bottom);
    }
  }
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.right, r.bottom - 1);
  // The old pen goes back into the device context before the new one is deleted, since a GDI pen
  // must not be deleted while it is selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  return 1;
}

// The note of a tray option in a cover or chapter combo; 0 for none.
struct TrayNote {
  uint32_t defaultItem;  // the device's default tray
  uint8_t reportedBit;   // the printer reported it (qdmBidiFunc)
  uint32_t separatorItem;  // chapter trays: a mask of tray bits, else 0
  uint16_t note;
};
constexpr TrayNote kChapterNotes[] = {
    {kItemQdmChapterDefTray1, 0x4, kItemQdmTrayChapterSep1, 912},
    {kItemQdmChapterDefTray2, 0x8, kItemQdmTrayChapterSep2, 913},
    {kItemQdmChapterDefTray3, 0x10, kItemQdmTrayChapterSep3, 914},
};
struct CoverCombo {
  int32_t dialog;
  int32_t control;
  TrayNote note;
};
constexpr CoverCombo kCoverCombos[] = {
    {kDialogCover, 2440, {kItemQdmCoverDefTray, 0x1, 0, 916}},
    {kDialogBackCover, 2752, {kItemQdmCoverDefTray, 0x1, 0, 916}},
    {kDialogSlipSheet, 2443, {kItemQdmMPDefTray, 0x2, 0, 911}},
    {kDialogReverseCover, 2846, {kItemQdmReverseCoverDefTray, 0x40, 0, 919}},
};

// The printer's report of default trays (the private flag byte).
uint8_t ReportedTrays(DriverContext* ctx) { return static_cast<uint8_t>(ItemGetValue(ctx, kItemQdmBidiFunc)); }

uint16_t ChapterTrayNote(DriverContext* ctx, uint64_t stored, uint32_t trayBit) {
  // The value is read as signed, so a negative maximum matches no default tray. With a maximum of
  // 2, the default test covers the first two notes and the third can apply through its separator
  // mask alone.
  const int64_t trayMax = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterTrayMax));
  const uint8_t reported = ReportedTrays(ctx);
  for (uint32_t k = 0; k < std::size(kChapterNotes); ++k) {
    const TrayNote& n = kChapterNotes[k];
    const bool isDefault = trayMax > k && (reported & n.reportedBit) && ItemGetValue(ctx, n.defaultItem) == stored;
    // The bound on trayBit keeps the shift within the mask. For tray bit 3, a separator mask of
    // 0x8 matches.
    const bool separator = trayBit < 32 && ((ItemGetValue(ctx, n.separatorItem) >> trayBit) & 1);
    // The first matching row wins, so a tray that fits several notes gets the earliest one in the
    // table.
    if (isDefault || separator) return n.note;
  }
  return 0;
}

// Fills a tray combo with the options the rules do not hide, each with its
// note where it is the device's default, then shows the current value.
void FillTrayCombo(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const TrayNote* cover) {
  HWND window = control->window;
  if (!window || !control->item) return;
  // Old rows are dropped first, as the combo may be filled again.
  SendMessageW(window, CB_RESETCONTENT, 0, 0);
  WCHAR text[kCtlTextChars] = {};
  WCHAR note[kCtlTextChars] = {};
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (o.hidden) return true;
    CtlLoadText(ctx, o.id, text, kCtlTextChars);
    const uint64_t stored = ItemOptionIdToValue(ctx, control->item, o.id);
    uint16_t noteId = 0;
    // A cover combo tests its one note against the reported default; the chapter tray combo passes
    // null and looks through the three chapter notes.
    if (cover) {
      if ((ReportedTrays(ctx) & cover->reportedBit) && ItemGetValue(ctx, cover->defaultItem) == stored)
        noteId = cover->note;
    } else {
      noteId = ChapterTrayNote(ctx, stored, TrayCodeToBit(o.id));
    }
    if (noteId) {
      CtlLoadText(ctx, noteId, note, kCtlTextChars);
      // The note is appended behind the option's own text, and the capacity passed on is what
      // remains of the buffer, so a long name shortens the note instead of running past the end.
      const size_t used = VxView(text).size();
      VxFormatW(text + used, static_cast<uint32_t>(kCtlTextChars - used), u"   %s", note);
    }
    const LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row < 0) return false;
    // The option id is stored with the row, so the row can be tied back to its option without
    // reading the text, which may carry a note.
    SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), o.id);
    return true;
  });
  CtlSelectComboValue(ctx, dialog, control);
}

// Chapters switched on while an entry takes its paper from the main source.
void WarnMainTrayUsed(DriverContext* ctx, ControlRecord* control) {
  if (ItemGetValue(ctx, kItemQdmFuncSelectChapter) != 0) return;  // only when it is being switched on
  const uint64_t source = ItemGetValue(ctx, kItemDmDefaultSource);
  if (ChapterGetCount(ctx) <= 0 || source == kSourceAuto) return;
  for (int32_t n = 0; const ChapterEntry* e = ChapterGetEntry(ctx, n); ++n) {
    // The tray is compared as an unsigned 16-bit value, so a negative code is not sign-extended
    // before it meets the 64-bit source. One match is enough for a single warning, and nothing is
    // changed here.
    if (e->page != 0 && static_cast<uint16_t>(e->tray) == source) {
      UiWarnOk(ctx, GetParent(control->window), kMsgChapterMainTrayUsed);
      return;
    }
  }
}

LRESULT CoverHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message) {
  if (message != kMsgControlInit) return 0;
  for (const CoverCombo& c : kCoverCombos) {
    // The dialog and the control must both match; other controls of these dialogs get 0.
    if (c.dialog != dialog->dialogId || c.control != control->controlId) continue;
    FillTrayCombo(ctx, dialog, control, &c.note);
    return 1;
  }
  return 0;
}

LRESULT ChapterHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                    LPARAM lParam) {
  const int32_t id = control->controlId;
  const bool list = (dialog->dialogId == kDialogChapter && id == kCtlChapterList) ||
                    (dialog->dialogId == kDialogChapterTab && id == kCtlTabChapterList);
  if (message == kMsgControlInit) {
    if (list) {
      InitChapterList(ctx, control);
      return 1;
    }
    if (dialog->dialogId == kDialogChapter && id == kCtlPageEdit) {
      if (ItemRecord* r = ItemFindById(ctx, kItemWdmChapterPage)) ItemWriteText(ctx, r, u"");
      return 0;  // the edit shows the emptied text
    }
    if (dialog->dialogId == kDialogChapter && id == kCtlChapterTray) {
      FillTrayCombo(ctx, dialog, control, nullptr);
      return 1;
    }
    return 0;
  }
  if (message == WM_DRAWITEM && list) return PaintRow(ctx, dialog, lParam);
  if (message == kMsgControlCommand || message == WM_COMMAND) {
    if (LOWORD(wParam) != id) return 0;
    if (list && HIWORD(wParam) == LBN_SELCHANGE && dialog->dialogId == kDialogChapter) {
      // The state of the Delete button depends on the selected row, so the controls are refreshed
      // when the selection moves.
      PageRefreshControls(ctx, dialog, 0);
      return 1;
    }
    // The warning does not consume the command; the function goes on to return 0.
    if (dialog->dialogId == kDialogChapterTab && id == kCtlChapterCheck) WarnMainTrayUsed(ctx, control);
  }
  return 0;
}

}  // namespace

uint32_t ChapterParsePageList(const WCHAR* text, uint8_t kind, int32_t max, ChapterPageList* out) {
  if (!out) return 0;
  // The output is made empty before the text is looked at, so a null or empty text returns 0 with
  // no values, which differs from a refusal.
  out->count = 0;
  out->pages[0] = 0;
  if (!text) return 0;
  size_t n = 0;
  while (n < kChapterTextMax && text[n]) ++n;
  if (n == 0) return 0;
  for (size_t i = 0; i < n; ++i)
    if (!IsPageCharacter(text[i])) return kMsgChapterBadCharacter;
  const WCHAR* end = text + n;
  // One comma is dropped, no more: "1,2," is accepted, while "1,2,," still ends in an empty item
  // and is refused, and so is a lone comma.
  if (end[-1] == u',') --end;  // a comma at the very end is allowed
  Collector c{out, {}};
  // The caller's maximum is held between 0 and the list's size, so a negative maximum leaves no
  // room for ranges.
  const int32_t limit = max < kChapterListMax ? (max < 0 ? 0 : max) : kChapterListMax;
  // Ranges first, left to right; then the single numbers.
  uint32_t refusal = ForEachItem(text, end, [&](const WCHAR* b, const WCHAR* e) {
    return TakeRange(c, b, e, kind, limit);
  });
  if (!refusal) {
    // Because the ranges are already collected, a single number inside an expanded range is a
    // duplicate: "4,3-5" gives 3, 4 and 5.
    refusal = ForEachItem(text, end, [&](const WCHAR* b, const WCHAR* e) -> uint32_t {
      if (HasDash(b, e)) return 0;
      const int32_t page = Number(b, e);
      if (page < 1 || page > kChapterPageMax) return kMsgChapterBadPage;
      if (c.Has(page)) return 0;
      // This value is a stop signal and no message: it ends the walk, is turned back into 0 below,
      // and the values collected so far are kept.
      if (out->count >= kChapterListMax) return UINT32_MAX;  // the list is full: parsing stops
      if (kind == kChapterKindRange) c.PushLabelled(page, page);
      else c.Push(page);
      return 0;
    });
    if (refusal == UINT32_MAX) refusal = 0;
  }
  if (refusal) {
    // A refusal discards everything collected, so callers do not see part of a list.
    out->count = 0;
    out->pages[0] = 0;
    return refusal;
  }
  ChapterSortPages(out);
  return 0;
}

void ChapterSortPages(ChapterPageList* list) {
  if (!list) return;
  const int32_t n = list->count < 0 ? 0 : (list->count > kChapterListMax ? kChapterListMax : list->count);
  // This is a Shell sort whose gap is halved down to 1. Each label moves with its page, otherwise
  // a range text would end up beside another page.
  for (int32_t gap = n / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < n; ++i)
      for (int32_t j = i - gap; j >= 0 && list->pages[j] > list->pages[j + gap]; j -= gap) {
        std::swap(list->pages[j], list->pages[j + gap]);
        std::swap(list->labels[j], list->labels[j + gap]);
      }
  // The pages have one element more than the labels, so a zero follows the last page even when the
  // list is full.
  for (int32_t i = n; i <= kChapterListMax; ++i) list->pages[i] = 0;
  for (int32_t i = n; i < kChapterListMax; ++i) std::memset(list->labels[i], 0, sizeof list->labels[i]);
}

uint32_t ChapterAddText(DriverContext* ctx, const WCHAR* text, int32_t* values) {
  if (values) *values = 0;
  // The list is allocated rather than placed on the stack, and the single exit below frees it for
  // success and refusal alike.
  auto* list = static_cast<ChapterPageList*>(SysAllocZero(sizeof(ChapterPageList)));
  if (!list) return kChapterNoMemory;
  const auto kind = static_cast<uint8_t>(ItemGetValue(ctx, kItemWdmChapterKind));
  uint32_t refusal = ChapterParsePageList(text, kind, ChapterGetMax(ctx), list);
  if (!refusal && list->count > 0) {
    const WCHAR* ranges[kChapterListMax];
    // These pointers lead into the list's own labels, so the list must outlive the call to
    // ChapterAddPages.
    for (int32_t i = 0; i < list->count; ++i) ranges[i] = list->labels[i];
    uint32_t reason = kChapterAdded;
    ChapterAddPages(ctx, list->pages, ranges, &reason);
    // The shared function's bad-page reason is translated into the dialog's message; other reasons
    // pass through as they are.
    refusal = reason == kChapterBadPage ? kMsgChapterBadPage : reason;
    if (values && !refusal) *values = list->count;
  }
  SysFree(list);
  return refusal;
}

uint32_t ChapterUiRunCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset) {
  switch (command) {
    case kCmdAdd: Add(ctx); return 1;
    case kCmdDelete: Delete(ctx); return 1;
    case kCmdDeleteAll: DeleteAll(ctx); return 1;
    default:
      if (command >= kCmdMediaFirst && command <= kCmdMediaLast) return ChapterHandleCommand(ctx, command, state, rowOffset);
      return 0;
  }
}

LRESULT ChapterUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void*) {
  // The helpers below use the three pointers without testing them again.
  if (!ctx || !dialog || !control) return 0;
  switch (dialog->dialogId) {
    case kDialogCover:
    case kDialogSlipSheet:
    case kDialogBackCover:
    case kDialogReverseCover:
      return CoverHook(ctx, dialog, control, message);
    case kDialogChapterTab:
    case kDialogChapter:
      return ChapterHook(ctx, dialog, control, message, wParam, lParam);
    default:
      return 0;
  }
}

uint32_t ChapterUiEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  auto* s = static_cast<ModuleSlot*>(parameter);
  switch (event) {
    case kModEventCreated:
      // The slot must start as null, because SaveTable treats a non-null pointer as a block it may
      // reuse or free.
      if (state) *SavedSlot(state) = nullptr;
      return 0;
    case kModEventDestroying:
      if (state) {
        SysFree(*SavedSlot(state));
        *SavedSlot(state) = nullptr;
      }
      return 0;
    case kModEventCtlEnable:
      return s ? DeleteButtonState(ctx, s) : 0;
    case kModEventDialogClosed:
      if (s) ChapterDialogClosing(ctx, s, state);
      return 0;
    case kModEventSnapshotPushed:
      SaveTable(ctx, state);
      return 0;
    case kModEventSnapshotRestored:
      RestoreTable(ctx, state);
      return 0;
    default:
      // Events handled above do not reach the shared chapter handler; the rest go to it unchanged.
      return ChapterEvent(ctx, event, parameter, state);
  }
}

int32_t ChapterGetCount(DriverContext* ctx) { return static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterNum)); }

void ChapterRebuildTrayItems(DriverContext* ctx) {
  // Each kind keeps a bit set of trays seen and a count. Three own-tray chapters using trays A, B
  // and A give two items, in order of first use, and a count of 2.
  uint32_t own = 0, design = 0, u = 0, v = 0;
  for (int32_t n = 0; const ChapterEntry* e = ChapterGetEntry(ctx, n); ++n) {
    // The first entry without a page ends the walk, so used entries must lie together at the front
    // of the table.
    if (e->page == 0) break;
    if (e->kind != kChapterKindOwnTray && e->kind != kChapterKindRange) continue;
    const uint32_t bit = 1u << ChapterGetTrayBit(ctx, e->tray);
    const bool chapter = e->kind == kChapterKindOwnTray;
    uint32_t& seen = chapter ? own : design;
    uint32_t& count = chapter ? u : v;
    if ((seen & bit) || count >= kChapterUseTrays) continue;
    seen |= bit;
    ItemSetValue(ctx, (chapter ? kChapterUseTrayItems : kDesignUseTrayItems)[count++],
                 static_cast<uint32_t>(static_cast<int32_t>(e->tray)));
  }
  // Items past the new count are not cleared, so readers must rely on these two numbers to know
  // how many are valid.
  ItemSetValue(ctx, kItemWdmChapterTrayNum, u);
  ItemSetValue(ctx, kItemWdmDesignTrayNum, v);
}
