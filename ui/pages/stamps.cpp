// Stamps: the list operations on the settings ini (delete, resave), the
// default stamps of the model-list ini and of any settings file, and the font
// combos of the stamp, margin and copy-guard dialogs.
//
// Invariants: a stamp section is read by lending its name to the printer name
// for the one import, given back on every path; a rebuild of the list runs
// under the settings mutex inside a settings snapshot restored afterwards.
#include "ui/pages/stamps.h"

#include <algorithm>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "ui/pages/fonts.h"
#include "ui/setup/ui-setfile.h"

namespace {

constexpr int32_t kDialogMargin = 1024;
constexpr uint32_t kSectionChars = 64;

// The face of a text setting (narrow, 32 bytes) as wide text.
void ReadFace(DriverContext* ctx, uint32_t setting, WCHAR* out, size_t capacity) {
  out[0] = 0;
  if (ItemRecord* r = ItemFindById(ctx, setting)) ItemReadText(ctx, r, out, capacity);
}

void WriteFace(DriverContext* ctx, uint32_t setting, const WCHAR* face) {
  if (ItemRecord* r = ItemFindById(ctx, setting)) ItemWriteText(ctx, r, face);
}

// The row of a combo whose text equals `face` exactly; -1 when none does.
LRESULT FindFaceRow(HWND combo, const WCHAR* face) {
  const LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT r = 0; r < rows; ++r) {
    WCHAR text[kFontNameChars];
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(r), 0);
    if (length < 0 || static_cast<size_t>(length) >= std::size(text)) continue;
    if (SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(text)) < 0) continue;
    if (VxView(text) == VxView(face)) return r;
  }
  return -1;
}

// Row `row` of the combo chosen and its text into the setting.
void ChooseRow(DriverContext* ctx, HWND combo, LRESULT row, uint32_t textSetting) {
  WCHAR text[kFontNameChars] = {};
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0 || static_cast<size_t>(length) >= std::size(text)) return;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  WriteFace(ctx, textSetting, text);
}

// The settings ini's stamp section n imported or exported; 0 on failure.
bool MoveStamp(DriverContext* ctx, int32_t from, int32_t to) {
  return StampLoadByIndex(ctx, from) == 1 && StampSaveByIndex(ctx, to) == 1;
}

}  // namespace

// ---- list operations

namespace {

// "StampCount" as the settings ini gives it, within the 32 stamps a list
// holds: a count past them names no further stamps (the file is anyone's to
// edit, and set-up rewrites every stamp under the settings mutex).
int32_t StampCountInList(DriverContext* ctx) { return std::clamp(StampReadCount(ctx), 0, kStampMax); }

}  // namespace

// StampDelete: the count is 0 while the later stamps move down, so each save
// raises it again; the settings mutex keeps other writers out meanwhile and a
// failed move puts the old count back rather than leaving it at 0.
int StampDelete(DriverContext* ctx, int32_t n) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  const SettingsMutexHold hold(ctx);
  const int32_t count = StampCountInList(ctx);
  if (n < 0 || n >= count) return 0;
  if (!CtxPushDevmodeSnapshot(ctx)) return 0;
  StampWriteCount(ctx, 0);
  bool moved = true;
  for (int32_t k = n + 1; k < count && moved; ++k) moved = MoveStamp(ctx, k, k - 1);
  CtxPopDevmodeSnapshot(ctx, 1);
  StampWriteCount(ctx, moved ? count - 1 : count);
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  return moved ? 1 : 0;
}

void StampResaveAll(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return;
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  const int32_t count = StampCountInList(ctx);
  for (int32_t n = 0; n < count; ++n) {
    StampLoadByIndex(ctx, n);
    StampSaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

int32_t UiStampReadCount(DriverContext* ctx) {
  const WCHAR* model = ctx ? IniGetModelListPath(ctx) : nullptr;
  const WCHAR* section = ctx ? SetFileGetLanguageSection(ctx) : nullptr;
  if (!model || !model[0] || !section || !section[0]) return 0;
  return std::clamp(IniReadInt(section, u"StampCount", 0, model), 0, kStampMax);
}

int StampLoadFromModelIni(DriverContext* ctx, const WCHAR* section) {
  const WCHAR* model = ctx ? IniGetModelListPath(ctx) : nullptr;
  if (!model || !model[0]) return 0;
  WCHAR path[kListPathMax + 1] = {};
  VxWideCopy(path, std::size(path), VxView(model));  // the path buffer is the context's
  return StampLoadSectionFromFile(ctx, path, section);
}

int UiStampLoadByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionChars];
  if (!ctx || n < 0 || !StampFormatSection(section, kSectionChars, n, ctx)) return 0;
  return StampLoadFromModelIni(ctx, section);
}

int32_t StampReadCountFromFile(const WCHAR* path, const WCHAR* section) {
  if (!path || !path[0] || !section || !section[0]) return 0;
  return std::clamp(IniReadInt(section, u"StampCount", 0, path), 0, kStampMax);
}

int StampLoadSectionFromFile(DriverContext* ctx, const WCHAR* path, const WCHAR* section) {
  if (!ctx || !ctx->work || !path || !path[0] || !section || !section[0]) return 0;
  const PrinterNameLoan loan(ctx, section);
  return UiSetFileImport(ctx->printer, path, kSetFileStamp, ctx);
}

int StampLoadIndexFromFile(DriverContext* ctx, const WCHAR* path, int32_t n) {
  WCHAR section[kSectionChars];
  if (!ctx || n < 0 || !StampFormatSection(section, kSectionChars, n, ctx)) return 0;
  return StampLoadSectionFromFile(ctx, path, section);
}

// ---- font combos

void FontComboFill(DriverContext* ctx, DialogRecord*, ControlRecord* combo, uint32_t textSetting) {
  if (!ctx || !combo || !combo->window) return;
  HWND window = combo->window;
  FontEnumTarget target{ctx, combo, {}};
  if (HDC dc = GetDC(nullptr)) {
    EnumFontFamiliesW(dc, nullptr, FontEnumProc, reinterpret_cast<LPARAM>(&target));
    ReleaseDC(nullptr, dc);
  }
  const LRESULT rows = SendMessageW(window, CB_GETCOUNT, 0, 0);
  for (LRESULT r = 0; r < rows; ++r) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(r), r);
  if (rows <= 0) return;
  WCHAR face[kFontNameChars];
  ReadFace(ctx, textSetting, face, std::size(face));
  LRESULT row = face[0] ? FindFaceRow(window, face) : -1;
  if (row >= 0) {
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    return;
  }
  // The face is not installed: the language's default font, else row 0.
  ResGetDefaultFontName(ctx, face, std::size(face));
  row = FindFaceRow(window, face);
  ChooseRow(ctx, window, row >= 0 ? row : 0, textSetting);
}

void FontComboSelect(DriverContext* ctx, DialogRecord*, ControlRecord* combo, uint32_t textSetting) {
  if (!ctx || !combo || !combo->window) return;
  const LRESULT row = SendMessageW(combo->window, CB_GETCURSEL, 0, 0);
  if (row < 0) return;
  if (combo->item) ItemSetOptionId(ctx, combo->item->item, static_cast<uint64_t>(row));
  ChooseRow(ctx, combo->window, row, textSetting);
}

void FontComboReset(DriverContext* ctx, DialogRecord* dialog, ControlRecord*, uint32_t textSetting, int32_t comboId) {
  if (!ctx || !dialog) return;
  const ControlRecord* combo = CtxFindControlById(ctx, dialog, comboId);
  if (!combo || !combo->window) return;
  WCHAR face[kFontNameChars];
  const bool locked =
      ItemIsLockDefaultOn(ctx) || (dialog->dialogId == kDialogMargin && ItemIsHeaderFooterLocked(ctx));
  if (locked)
    ReadFace(ctx, textSetting, face, std::size(face));
  else
    ResGetDefaultFontName(ctx, face, std::size(face));
  const LRESULT row = FindFaceRow(combo->window, face);
  ChooseRow(ctx, combo->window, row >= 0 ? row : 0, textSetting);
}
