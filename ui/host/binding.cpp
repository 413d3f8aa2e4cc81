// DlgBindAll and the sheet state's life.
#include "ui/host/binding.h"

#include <algorithm>

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/paths.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/control-types.h"
#include "ui/host/page-wiring.h"
#include "ui/host/pictures.h"
#include "ui/host/sheet-state.h"
#include "ui/pages/preset-pages.h"

namespace {

constexpr uint32_t kPresetOptionFirst = 119;  // option of preset slot 0
constexpr int32_t kPresetSlots = 16;
constexpr uint32_t kIniTextChars = 1025;
constexpr uint64_t kUserQualityOptionFirst = 32;
// Cursors of the language library: the hand over what a click changes, and
// the grab while the button is held on it.
constexpr uint16_t kCursorHand = 8000;
constexpr uint16_t kCursorGrab = 8001;

void ReleaseSheet(DriverContext* ctx) {
  if (ctx->work->sheet) SysFree(ctx->work->sheet->savedDevmode);
  if (ctx->work->sheet && ctx->work->sheet->helpMenu) DestroyMenu(ctx->work->sheet->helpMenu);  // the help popup menu
  PicReleaseSheetPictures(ctx->work->sheet);  // a composition or preview bitmap left over
  if (ctx->work->sheet && ctx->work->sheet->faceBrush) DeleteObject(ctx->work->sheet->faceBrush);
  if (ctx->work->sheet && ctx->work->sheet->whiteBrush) DeleteObject(ctx->work->sheet->whiteBrush);
  if (ctx->work->sheet) SysFree(ctx->work->sheet->presetDeviceValues);  // a maintenance refresh's values
  SysFree(ctx->work->sheet);
  ctx->work->sheet = nullptr;
}

// Step 1: the start flag, written without counting as a user change.
void MarkUiStart(DriverContext* ctx) {
  ItemRecord* r = nullptr;
  if (ItemGetValue(ctx, kItemWdmUIStart, &r) != 0 || !r) return;
  ItemWriteValue(ctx, r, 1);
  r->flags &= ~kItemChangeMask;
}

// Step 2: the chapter buffer, one entry past the chapter maximum, which is
// bounded as the chapter functions bound it. Retried at the next binding when
// memory ran out. The work items are asked for whenever the buffer was
// missing, also when it could not be had: they are settings of their own,
// and the chapters module reaches its table through its own allocation.
void EnsureChapterBuffer(DriverContext* ctx) {
  if (ctx->work->chapterTable) return;
  const auto max = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterMax));
  const uint32_t entries = static_cast<uint32_t>(std::clamp<int64_t>(max, 0, kChapterMaxLimit)) + 1;
  ChapterAllocTable(ctx, entries);
  StoreEnsureWorkItems(ctx);
}

bool AnyBound(const DialogRecord* d) {
  for (int i = 0; d && d->controls && i < d->controlCount; ++i)
    if (d->controls[i].node) return true;
  return false;
}

// Step 5 for one dialog.
void BindDialog(DriverContext* ctx, DialogRecord* d) {
  ControlRecord* controls = UiControls(d);
  for (int i = 0; controls && i < d->controlCount; ++i) {
    ControlRecord& c = controls[i];
    c.item = ItemFindBySymbol(ctx, c.symbol);
    uint16_t symbol = c.symbol;
    if (c.type == kCtlTypeSpin && c.link) {
      for (int j = 0; j < d->controlCount; ++j)
        if (controls[j].controlId == c.link) {
          symbol = controls[j].symbol;
          break;
        }
    }
    c.node = ctx->model ? ModelGetSymbolNode(ctx, static_cast<int16_t>(symbol)) : nullptr;
    if (c.firstId == 0) c.firstId = c.controlId;
  }
}

// Step 7: the hand and grab cursors of the language library, the button-face
// colour and its brush and the white brush, made once for the sheet state's
// life. No cursor is saved.
void LoadCursorsAndBrushes(DriverContext* ctx, SheetState* sheet) {
  HMODULE library = ResLoadLanguageDll(ctx);
  if (library && !sheet->handCursor) sheet->handCursor = LoadCursorW(library, MAKEINTRESOURCEW(kCursorHand));
  if (library && !sheet->grabCursor) sheet->grabCursor = LoadCursorW(library, MAKEINTRESOURCEW(kCursorGrab));
  sheet->savedCursor = nullptr;
  sheet->faceColour = GetSysColor(COLOR_BTNFACE);
  if (!sheet->faceBrush) sheet->faceBrush = CreateSolidBrush(sheet->faceColour);
  if (!sheet->whiteBrush) sheet->whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
}

// Step 8: the stored name and comment of the chosen preset slot.
void LoadPresetText(DriverContext* ctx) {
  const uint64_t slot = ItemGetOptionId(ctx, kItemQdmPresetNo) - kPresetOptionFirst;
  if (slot >= kPresetSlots) return;  // also below the first slot (wrapped)
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const WCHAR* section = SysGetPrinterName(ctx);
  if (!ini || !ini[0] || !section) return;
  const uint32_t items[2] = {kItemWdmPresetName, kItemWdmPresetComment};
  for (uint32_t type = 1; type <= 2; ++type) {
    WCHAR key[32];
    WCHAR text[kIniTextChars] = {};
    ItemRecord* r = ItemFindById(ctx, items[type - 1]);
    if (!r || !PresetFormatKey(key, std::size(key), static_cast<int32_t>(slot), type)) continue;
    IniReadString(section, key, u"", text, kIniTextChars, ini);
    ItemWriteText(ctx, r, text);
  }
}

// Step 9: a stamp of a text, picture or frame kind is loaded again; a stamp
// choice that is off or past the stored stamps is cleared.
void LoadStamp(DriverContext* ctx) {
  const auto w = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmWmID));
  const bool on = ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) != 0;
  if (on && w >= 0 && w < StampReadCount(ctx)) {
    const uint64_t kind = ItemGetValue(ctx, kItemQdmWmKind);
    if (kind >= 1 && kind <= 3) {
      StampLoadByIndex(ctx, w);
      ItemSetValue(ctx, kItemQdmWmID, static_cast<uint64_t>(w));
    }
    return;
  }
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  ItemSetValue(ctx, kItemQdmWmID, 0);
}

// Step 11.
void ClearChangeMarks(DriverContext* ctx) {
  ctx->work->dirty = 0;
  for (int i = 0; ctx->items.rows && i < ctx->items.count; ++i) ctx->items.rows[i].flags &= ~kItemChangeMask;
}

}  // namespace

SheetState* UiGetSheetState(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  if (!w->sheet) {
    w->sheet = static_cast<SheetState*>(SysAllocZero(sizeof(SheetState)));
    if (!w->sheet) return nullptr;
    w->sheet->tooltipIndex = -1;
    for (int32_t& v : w->sheet->colourAdjust) v = 50;  // neutral
    w->sheetRelease = ReleaseSheet;
  }
  return w->sheet;
}

DialogRecord* UiDialogRows(DriverContext* ctx, int* count) {
  const bool own = ctx && ctx->dialogs.rows && ctx->dialogs.rows != kDialogTable.rows && ctx->dialogs.count > 0;
  if (count) *count = own ? ctx->dialogs.count : 0;
  return own ? const_cast<DialogRecord*>(ctx->dialogs.rows) : nullptr;
}

int DlgBindAll(DriverContext* ctx, DialogRecord* dialog) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  SheetState* sheet = UiGetSheetState(ctx);
  if (!rows || !sheet) return 0;
  MarkUiStart(ctx);
  EnsureChapterBuffer(ctx);
  const DialogRecord* checked = dialog ? dialog : &rows[0];
  if (AnyBound(checked)) return checked->controlCount;
  DlgBindFixups(ctx);  // before binding, so that shared symbols are bound
  for (int i = 0; i < count; ++i) BindDialog(ctx, &rows[i]);
  CtxRaiseChangeFlags(ctx, 0);
  FreeSizeRefreshCache(ctx);
  LoadCursorsAndBrushes(ctx, sheet);
  LoadPresetText(ctx);
  LoadStamp(ctx);
  if (ItemGetValue(ctx, kItemQdmUseUserMacro) == 1)
    QualityLoadByIndex(ctx, static_cast<int32_t>(ItemGetValue(ctx, kItemQdmUserPrintMacro) - kUserQualityOptionFirst));
  ClearChangeMarks(ctx);
  return CtxPushDevmodeSnapshot(ctx);
}
