// User qualities (settings files listed in the printer section) and stamps
// (sections of the settings ini counted in the language section).
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"
#include "tables/value-lists.h"
#include "core/model/value-list.h"

namespace {

// Turns numbered entries of the printer's settings ini into imports and exports of settings. For a
// quality, the index becomes a key, the key yields a path, and the file at that path is loaded or
// saved. A stamp has no file of its own: its index becomes a section name that ListRwSection reads
// or writes. No state is kept here; the ini path is looked up anew on each call, and what is
// loaded lands in the context's items. Without an ini path the counts read as 0 and the quality
// loads and saves return 0.
constexpr uint32_t kKeyMax = 40;
constexpr uint32_t kSectionMax = 64;

const WCHAR* Ini(DriverContext* ctx) {
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  return ini && ini[0] ? ini : nullptr;
}

// The path under a key of the printer section; false when there is none.
bool ReadPath(DriverContext* ctx, const WCHAR* key, WCHAR* path) {
  const WCHAR* ini = Ini(ctx);
  // Cleared before the checks, so a caller that ignores the result, as QualityReadEntry does,
  // finds an empty text and not stack contents.
  path[0] = 0;
  if (!ini || !key) return false;
  // The empty default stands in for a missing key, so true does not promise a path. The buffer
  // must hold kListPathMax + 1 characters.
  IniReadString(SysGetPrinterName(ctx), key, u"", path, kListPathMax + 1, ini);
  return true;
}

const WCHAR* LanguageCode(DriverContext* ctx) {
  const WCHAR* code = SetFileGetLanguageSection(ctx);
  return code && code[0] ? code : nullptr;
}

}  // namespace

int32_t QualityReadCount(DriverContext* ctx) {
  const WCHAR* ini = Ini(ctx);
  return ini ? IniReadInt(SysGetPrinterName(ctx), u"QualityCount", 0, ini) : 0;
}

int QualityFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n) {
  return buffer && VxFormatW(buffer, capacity, u"QualityList%d", n) >= 0 ? 1 : 0;
}

int QualityReadEntry(DriverContext* ctx, int32_t n, WCHAR* path, WCHAR* name) {
  WCHAR key[kKeyMax], nameKey[kKeyMax];
  // With a count of 2, n = 0 and 1 pass and 2 is refused; a zero or negative count refuses every
  // index.
  if (n < 0 || n >= QualityReadCount(ctx) || !QualityFormatKey(key, kKeyMax, n)) return 0;
  WCHAR scratch[kListPathMax + 1];
  // ReadPath writes to its buffer unconditionally, so a null path needs the scratch one.
  ReadPath(ctx, key, path ? path : scratch);
  if (name && VxFormatW(nameKey, kKeyMax, u"%sName", key) >= 0) ReadPath(ctx, nameKey, name);
  return 1;
}

int QualityLoadByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyMax];
  return QualityFormatKey(key, kKeyMax, n) ? QualityLoadByKey(ctx, key) : 0;
}

// QualityLoadByKey: an empty path goes to the import, which fails and leaves
// the settings as they are.
int QualityLoadByKey(DriverContext* ctx, const WCHAR* key) {
  if (!ctx || !ctx->work) return 0;
  WCHAR path[kListPathMax + 1];
  if (!ReadPath(ctx, key, path)) return 0;
  const int result = SetFileImport(ctx->printer, path, kSetFileQuality, ctx);
  // Runs whatever the import returned, and after it, so the list's name replaces one the import
  // may have set.
  QualityLoadName(ctx, key);
  return result;
}

void QualityLoadName(DriverContext* ctx, const WCHAR* key) {
  WCHAR nameKey[kKeyMax], name[kListPathMax + 1];
  // A missing name key still passes ReadPath, so the item is handed an empty text and the previous
  // quality's name does not linger.
  if (!ctx || !key || VxFormatW(nameKey, kKeyMax, u"%sName", key) < 0 || !ReadPath(ctx, nameKey, name)) return;
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmUserSetName)) ItemWriteText(ctx, r, name);
}

int QualitySaveByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyMax];
  return QualityFormatKey(key, kKeyMax, n) ? QualitySaveByKey(ctx, key) : 0;
}

// QualitySaveByKey: the listed file is written only where a list may write.
int QualitySaveByKey(DriverContext* ctx, const WCHAR* key) {
  WCHAR path[kListPathMax + 1];
  if (!ctx || !ReadPath(ctx, key, path) || !ListFileIsWritable(ctx, path)) return 0;
  return SetFileExport(ctx->printer, path, kSetFileQuality, ctx);
}

int QualityLoadQsqByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyMax];
  return QualityFormatKey(key, kKeyMax, n) ? QualityLoadQsqByKey(ctx, key) : 0;
}

int QualityLoadQsqByKey(DriverContext* ctx, const WCHAR* key) {
  WCHAR path[kListPathMax + 1], qsr[kListPathMax + 1] = {}, qsq[kListPathMax + 1] = {};
  if (!ctx || !ReadPath(ctx, key, path)) return 0;
  int result = 0;
  // The listed path gives the user's own path, which then gets the companion extension. If either
  // step fails, the result stays 0 and only the name is loaded.
  if (SetFileMakeUserQsrPath(qsr, path, kListPathMax + 1, ctx) &&
      SetFileSetQsqExtension(qsq, qsr, kListPathMax + 1, ctx))
    result = SetFileImport(ctx->printer, qsq, kSetFileConversion | kSetFileQuality, ctx);
  QualityLoadName(ctx, key);
  return result;
}

int32_t StampReadCount(DriverContext* ctx) {
  const WCHAR* ini = Ini(ctx);
  const WCHAR* section = ini ? LanguageCode(ctx) : nullptr;
  return section ? IniReadInt(section, u"StampCount", 0, ini) : 0;
}

void StampWriteCount(DriverContext* ctx, int32_t n) {
  const WCHAR* ini = Ini(ctx);
  const WCHAR* section = ini ? LanguageCode(ctx) : nullptr;
  if (!section) return;
  WCHAR text[16];
  VxFormatW(text, 16, u"%d", n);
  IniWriteString(section, u"StampCount", text, ini);
}

int StampFormatSection(WCHAR* buffer, uint32_t capacity, int32_t n, DriverContext* ctx) {
  const WCHAR* code = LanguageCode(ctx);
  return buffer && code && VxFormatW(buffer, capacity, u"Stamp%d%s", n, code) >= 0 ? 1 : 0;
}

int StampLoadByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionMax];
  if (!StampFormatSection(section, kSectionMax, n, ctx)) return 0;
  const int result = ListRwSection(ctx, section, kSetFileStamp, false);
  // Set after the import, so the item ends at n even if the section carried another number.
  ItemSetOptionId(ctx, kItemQdmWmID, static_cast<uint32_t>(n));
  return result;
}

int StampSaveByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionMax];
  if (!StampFormatSection(section, kSectionMax, n, ctx)) return 0;
  // Saving n = 5 with a count of 3 makes the count 6, so 3 and 4 count as well; saving n = 2
  // leaves it alone.
  if (n != kStampScratch && n >= StampReadCount(ctx)) StampWriteCount(ctx, n + 1);
  ItemSetOptionId(ctx, kItemQdmWmID, static_cast<uint32_t>(n));
  const int result = ListRwSection(ctx, section, kSetFileStamp, true);
  // Snapshots stored earlier may hold the stamp's former settings, so they go even when the export
  // failed.
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  return result;
}

void StampReloadCurrent(DriverContext* ctx) {
  if (!ctx || ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) == 0) return;
  const uint64_t kind = ItemGetOptionId(ctx, kItemQdmWmKind);
  if (!ItemIsValueAllowed(kItemQdmWmKind, static_cast<int32_t>(kind))) return;
  StampLoadByIndex(ctx, static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmWmID)));
}
