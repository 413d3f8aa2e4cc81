// Upkeep of the per-user lists after a driver change, of the default preset
// and quality files from the sections of the driver's default list, and of
// the printer-information key of the settings ini.
//
// The default list names the files it fills; each is written only when it
// expands below the folders default files live in (settings, shared or driver
// folder), so a list value never makes the set-up write elsewhere.
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "ui/pages/custom-sizes.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/stamps.h"
#include "ui/pages/user-qualities.h"
#include "ui/setup/font-tables.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/scenario-export.h"

namespace {

// Characters of the section buffer of the default list's copies.
constexpr uint32_t kListSectionChars = 30720;
constexpr uint32_t kKeyChars = 64;
// More entries than any default list holds: a larger count is read as this.
constexpr int32_t kMaxListEntries = 1024;

// A list path made absolute: a path without a drive is taken below the
// folder of the printer's driver file (and may not climb out of it).
bool MakeAbsolute(DriverContext* ctx, const WCHAR* value, WCHAR* out) {
  out[0] = 0;
  if (!value || !value[0]) return false;
  if (value[1] == u':') return VxWideCopy(out, kScnPathChars, VxView(value));
  if (!PathStaysBelow(value)) return false;
  PathJoinPrinterDriverDir(out, kScnPathChars, value, ctx->printer);
  return out[0] != 0;
}

// The sections "<S><file name>" of the collection written as sections S of
// each file the list names under "<prefix><i>", i = 1 .. "<countKey>".
void ApplySections(DriverContext* ctx, const WCHAR* list, const WCHAR* language, const WCHAR* prefix,
                   const WCHAR* countKey, std::initializer_list<const WCHAR*> sections, WCHAR* buffer) {
  WCHAR key[kKeyChars], value[kScnPathChars] = {}, collection[kScnPathChars];
  if (VxFormatW(key, kKeyChars, u"%s0", prefix) <= 0) return;
  IniReadString(language, key, u"", value, kScnPathChars, list);
  if (!MakeAbsolute(ctx, value, collection)) return;
  int32_t count = IniReadInt(language, countKey, 0, list);
  if (count > kMaxListEntries) count = kMaxListEntries;
  for (int32_t i = 1; i <= count; ++i) {
    WCHAR file[kScnPathChars] = {};
    if (VxFormatW(key, kKeyChars, u"%s%d", prefix, i) <= 0) continue;
    IniReadString(language, key, u"", file, kScnPathChars, list);
    if (!file[0] || !PathExpandSettingsFile(file, kScnPathChars, ctx) || !file[0] ||
        !ListPathIsConfined(ctx, file, true))
      continue;
    for (const WCHAR* section : sections) {
      WCHAR named[kScnPathChars], cleaned[kScnPathChars];
      if (VxFormatW(named, kScnPathChars, u"%s%s", section, PathFindFileName(file)) < 0 ||
          !IniCleanSectionName(named, cleaned, kScnPathChars))
        continue;
      const DWORD n = GetPrivateProfileSectionW(cleaned, buffer, kListSectionChars, collection);
      if (n > 0 && n < kListSectionChars - 2) WritePrivateProfileSectionW(section, buffer, file);
    }
  }
}

}  // namespace

int SetupResetUserLists(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 1;
  if (!CtxIsRemotePrinter(ctx)) StoreSaveDeviceAreaAndFonts(ctx->printer, ctx);
  SetupCopySettingsIniKeys(ctx, kCopyKeysVersionChange);
  PresetResaveAll(ctx);
  QualityResaveAll(ctx);
  StampResaveAll(ctx);
  FreeSizeResaveAll(ctx);
  return 1;
}

int SetupApplyDefaultListSections(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[kListSectionChars]());
  if (!buffer) return 0;
  WCHAR named[kScnPathChars] = {}, list[kScnPathChars];
  if (!PresetGetDefaultQstPath(named, ctx) || !MakeAbsolute(ctx, named, list)) return 1;
  WCHAR language[kKeyChars];
  const WCHAR* code = IniGetLanguageSection(ctx);
  if (!code || !code[0] || !VxWideCopy(language, kKeyChars, VxView(code))) return 1;
  ApplySections(ctx, list, language, u"Deficonfiles", u"NumDeficonfiles", {u"condition", u"disable", language},
                buffer.get());
  ApplySections(ctx, list, language, u"Defqualityfiles", u"NumDefqualityfiles", {language}, buffer.get());
  return 1;
}

int SetupCopyPrinterInfoKey(void*, const WCHAR* target, const WCHAR* source) {
  if (!target || !source) return 0;
  WCHAR value[kScnPathChars] = {};
  IniReadString(u"PrinterInformation", u"TAVROINFO", u"", value, kScnPathChars, source);
  return IniWriteString(u"PrinterInformation", u"TAVROINFO", value, target);
}
