// Install defaults of a new printer (install-defaults.h).
//
// The user code of the answers is a secret: "UserCodeString" and
// "MRUUserCode" are kept sealed for the user who wrote them (as the core's
// user-code loader reads them). A code an installer left in the clear is taken
// once with the answers and sealed in its place; clearing the code empties
// the key instead of leaving the old code behind.
#include "ui/setup/install-defaults.h"

#include <cstring>
#include <string_view>

#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "core/settings/user-code.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "ui/host/ui-resources.h"

namespace {

constexpr WCHAR kDefaultsIni[] = u"QD00C170.ini";
constexpr WCHAR kMruSection[] = u"TAVRO UserCode";
constexpr int kKeyAbsent = 0x7FFF;
constexpr uint16_t kPaperLetter = 1;
constexpr uint16_t kPaperA4 = 9;
constexpr uint32_t kUserCodeChars = 8;

// "QD00C170.ini" of the shared settings folder into `path` (261); false when
// there is no folder.
bool DefaultsIniPath(WCHAR* path, DriverContext* ctx) {
  path[0] = 0;
  PathJoinSharedDir(path, kPathMax + 1, kDefaultsIni, ctx);
  return path[0] != 0;
}

void WriteNumber(const WCHAR* section, const WCHAR* key, uint32_t value, const WCHAR* path) {
  IniWriteInt(path, section, static_cast<int32_t>(value), key);
}

// Paper, unit and region of a region code (the locale's rule).
void FromRegion(uint16_t region, InstallDefaults* block) {
  block->region = region;
  block->paper = region ? kPaperLetter : kPaperA4;
  block->unit = region ? 1 : 0;
}

// The user code of the answers: sealed for this user, or an installer's
// clear digits (then sealed in place). At most 8 characters are kept.
void TakeUserCode(const WCHAR* section, const WCHAR* path, InstallDefaults* block) {
  WCHAR code[kUserCodeIniChars] = {};
  if (!UserCodeIniReadSealed(section, u"UserCodeString", path, code)) {
    // Not sealed for this user: an installer's clear digits are taken and
    // sealed in their place; anything else (another user's sealed code) is no
    // code and stays as it is.
    IniReadString(section, u"UserCodeString", u"", code, kUserCodeIniChars, path);
    bool digits = code[0] != 0;
    for (const WCHAR* c = code; *c && digits; ++c) digits = *c >= u'0' && *c <= u'9';
    if (digits) {
      code[kUserCodeChars] = 0;
      UserCodeIniWriteSealed(section, u"UserCodeString", code, path);
    } else {
      std::memset(code, 0, sizeof code);
    }
  }
  code[kUserCodeChars] = 0;
  VxWideCopy(block->userCode, std::size(block->userCode), VxView(code));
  std::memset(code, 0, sizeof code);
}

void SetSettings(const InstallDefaults& b, DriverContext* ctx) {
  ItemSetValue(ctx, kItemQdmLanguageID, b.languageIndex);
  ItemSetValue(ctx, kItemQdmDspLanguageID, b.languageIndex);
  ItemSetValue(ctx, kItemQdmLocaleID, b.region);
  ItemSetValue(ctx, kItemQdmDspUnit, b.unit);
  for (uint32_t item : {kItemDmPaperSize, kItemQdmPfectBindFinSize, kItemQdmBodyPrint})
    ItemSetValue(ctx, item, b.paper);
}

}  // namespace

int SetupReadInstallDefaultsInto(const WCHAR* section, DriverContext* ctx, InstallDefaults* block) {
  if (!section || !ctx || !block) return 0;
  WCHAR path[kPathMax + 1] = {};
  if (!DefaultsIniPath(path, ctx) || !FileExists(path)) return 0;
  if (IniReadInt(section, u"VoxtInstDone", kKeyAbsent, path) != 0 ||
      IniReadInt(section, u"DispLang", kKeyAbsent, path) == kKeyAbsent)
    return 0;
  block->userCodeUse = static_cast<uint8_t>(IniReadInt(section, u"UserCode", 0, path));
  block->userCodeFixed = static_cast<uint8_t>(IniReadInt(section, u"UserCodeFIX", 0, path));
  TakeUserCode(section, path, block);
  block->languageIndex = static_cast<uint16_t>(IniReadInt(section, u"DispLang", 0, path));
  block->paper = static_cast<uint16_t>(IniReadInt(section, u"DefPaper", 0, path));
  block->unit = static_cast<uint16_t>(IniReadInt(section, u"DefUnit", 0, path));
  IniWriteString(section, u"VoxtInstDone", u"1", path);
  return 1;
}

int SetupReadInstallDefaults(const WCHAR* section, DriverContext* ctx) {
  InstallDefaults block;
  const int taken = SetupReadInstallDefaultsInto(section, ctx, &block);
  std::memset(block.userCode, 0, sizeof block.userCode);
  return taken;
}

int SetupLocaleInstallDefaultsInto(DriverContext* ctx, InstallDefaults* block) {
  if (!ctx || !block) return 1;
  uint16_t index = ResGetUserLocaleLanguageIndex();
  if (index == kLanguageIndexNone) index = static_cast<uint16_t>(ResGetDriverHelpLanguageIndex(ctx));
  block->languageIndex = index;
  FromRegion(static_cast<uint16_t>(LocaleGetRegionCode(ctx)), block);
  return 1;
}

int SetupLocaleInstallDefaults(const WCHAR*, DriverContext* ctx) {
  InstallDefaults block;
  return SetupLocaleInstallDefaultsInto(ctx, &block);
}

void SetupApplyInstallDefaults(const WCHAR* section, DriverContext* ctx) {
  if (!section || !ctx || !ctx->work) return;
  WCHAR path[kPathMax + 1] = {};
  if (!DefaultsIniPath(path, ctx)) return;
  InstallDefaults b;
  if (SetupReadInstallDefaultsInto(section, ctx, &b)) {
    ItemSetValue(ctx, kItemQdmLogCodeUse, b.userCodeUse);
    if (ItemRecord* r = ItemFindById(ctx, kItemQdmLogCode)) ItemWriteText(ctx, r, b.userCode);
    CtxSetDmUserCodeFIX(ctx, b.userCodeFixed);
    b.region = static_cast<uint16_t>(LocaleGetRegionCode(ctx));
  } else {
    SetupLocaleInstallDefaultsInto(ctx, &b);
    WriteNumber(section, u"DispLang", b.languageIndex, path);
    WriteNumber(section, u"DefPaper", b.paper, path);
    WriteNumber(section, u"DefUnit", b.unit, path);
  }
  std::memset(b.userCode, 0, sizeof b.userCode);
  // The help file's language wins; a Japanese help file also means A4 and millimetres.
  const uint16_t help = static_cast<uint16_t>(ResGetDriverHelpLanguageIndex(ctx));
  if (help != b.languageIndex) {
    b.languageIndex = help;
    WriteNumber(section, u"DispLang", help, path);
    if (help == 0) {
      b.paper = kPaperA4;
      b.unit = 0;
      WriteNumber(section, u"DefPaper", b.paper, path);
      WriteNumber(section, u"DefUnit", b.unit, path);
    }
  }
  SetSettings(b, ctx);
}

int SetupRestampInstallDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 1;
  WCHAR path[kPathMax + 1] = {};
  if (!DefaultsIniPath(path, ctx)) return 1;
  const WCHAR* section = SysGetPrinterName(ctx);
  const uint64_t region = ItemGetValue(ctx, kItemQdmLocaleID);
  WriteNumber(section, u"DispLang", static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmLanguageID)), path);
  WriteNumber(section, u"DefPaper", region == 1 || region == 2 || region == 5 ? kPaperLetter : kPaperA4, path);
  WriteNumber(section, u"DefUnit", static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmDspUnit)), path);
  SetupWriteUserCodeKeys(section, 0, ctx);
  IniWriteString(section, u"VoxtInstDone", u"0", path);
  SetupReadInstallDefaults(section, ctx);
  return 1;
}

int SetupWriteUserCodeKeys(const WCHAR* section, uint32_t mode, DriverContext* ctx) {
  if (!section || !ctx || mode > 2) return 0;
  WCHAR path[kPathMax + 1] = {};
  if (!DefaultsIniPath(path, ctx)) return 0;
  if (mode == 0 || mode == 2) {
    IniWriteString(section, u"UserCode", u"0", path);
    IniWriteString(section, u"UserCodeFIX", u"0", path);
    // No code in use: the old code does not stay behind.
    IniWriteString(section, u"UserCodeString", u"", path);
    if (mode == 2) return 1;
  }
  WCHAR code[kUserCodeIniChars] = {};
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmLogCode)) ItemReadText(ctx, r, code, kUserCodeIniChars);
  if (ItemGetValue(ctx, kItemQdmLogCodeUse) && code[0]) {
    IniWriteString(section, u"UserCode", u"1", path);
    IniWriteString(section, u"UserCodeFIX", u"1", path);
    UserCodeIniWriteSealed(section, u"UserCodeString", code, path);
    if (mode == 1) UserCodeIniWriteSealed(kMruSection, u"MRUUserCode", code, path);
  }
  std::memset(code, 0, sizeof code);
  return 1;
}

WCHAR* SetupResolveDriverPath(WCHAR* path, uint32_t size, DriverContext* ctx) {
  if (!path || !size) return path;
  if (!ctx) {
    path[0] = 0;
    return path;
  }
  const std::u16string_view p(path);
  if (p.size() >= 2 && p[1] == u':') {
    // A full local path: no ".." steps, no ':' stream, not drive-relative.
    if (!PathIsSafeFolder(path) || p.find(u'/') != std::u16string_view::npos) path[0] = 0;
    return path;
  }
  // A name below the driver folder: never rooted, never climbing out.
  if (p.empty() || p[0] == u'\\' || p[0] == u'/' || p.find(u'/') != std::u16string_view::npos ||
      !PathStaysBelow(path)) {
    path[0] = 0;
    return path;
  }
  WCHAR joined[kPathMax + 1] = {};
  PathJoinPrinterDriverDir(joined, kPathMax + 1, path, ctx->printer);
  if (joined[0] && PathIsAbsolute(joined)) {
    VxWideCopy(path, size, VxView(joined));
  } else {
    path[0] = 0;
  }
  return path;
}

int SetupExpandMacrosPath(WCHAR* path, uint32_t size, DriverContext* ctx) {
  return PathExpandMacros(path, size, 0, ctx);
}
