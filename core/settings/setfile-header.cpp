// The section a settings-file operation uses and the header that says which
// driver wrote a section: checked on reading, written on writing; an older
// version of the same hundreds is converted before the items are read.
#include <string>

#include "core/settings/devmode-merge.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

constexpr const WCHAR* kKeyVersion = u"QstVersion";
constexpr const WCHAR* kKeyMachine = u"QstMachine";
constexpr const WCHAR* kKeyLanguage = u"QstLanguage";
constexpr const WCHAR* kKeyOsKind = u"QstOSKind";

uint32_t DriverSettingsVersion(const DriverContext* ctx) {
  return ctx->constants ? ctx->constants->settingsVersion : kSetFileVersion;
}
uint32_t FileVersion(const DriverContext* ctx) {
  return ctx->constants && ctx->constants->settingsFileVersion ? ctx->constants->settingsFileVersion
                                                               : kSetFileVersion;
}

// A header key from the section's text, or from the file when the section has
// no body; 0xFFFF when absent.
uint32_t ReadKey(const WCHAR* key, const char* body, const WCHAR* path, const WCHAR* section) {
  if (body) {
    uint32_t cursor = 0;
    return static_cast<uint32_t>(IniTextGetInt(key, static_cast<int32_t>(kSetFileAbsent), body, &cursor));
  }
  return static_cast<uint32_t>(IniReadInt(section, key, static_cast<int>(kSetFileAbsent), path));
}

int AppendNumber(IniSectionBuffer* buffer, uint32_t* offset, const WCHAR* key, uint32_t value) {
  WCHAR text[16];
  VxFormatW(text, 16, u"%u", value);
  return IniTextAppendKey(offset, key, text, buffer);
}

// Older files of the same hundreds run the model's conversion rule up to ours.
void ConvertOlder(uint32_t version, DriverContext* ctx) {
  const uint32_t ours = DriverSettingsVersion(ctx);
  if (version >= 300 && ours >= 300 && DmCompareVersions(version, ours) == 1) DmRunConvertRules(version, ours, ctx);
}

}  // namespace

// SetFileChooseSection: the first matching row of the section table.
bool SetFileChooseSection(uint32_t flags, DriverContext* ctx, WCHAR* out, uint32_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!ctx || !ctx->work) return false;
  const bool read = flags & kSetFileRead;
  const WCHAR* name;
  if ((flags & kSetFileConversion) && read)
    name = IniGetLanguageSection(ctx);
  else if (flags & kSetFileConversion)
    name = SysGetPrinterName(ctx);
  else if ((flags & kSetFileDeviceDefaults) && read)
    name = IniGetLanguageSection(ctx);
  else if (flags & kSetFileCompanion)
    name = u"VOXTQsdSection";
  else
    name = SysGetPrinterName(ctx);
  if (!name || !name[0] || !VxWideCopy(out, capacity, VxView(name))) {
    out[0] = 0;
    return false;
  }
  IniCleanSectionName(out);
  return true;
}

// SetFileIsSameMajorVersion
bool SetFileIsSameMajorVersion(uint16_t a, uint16_t b) { return a / 100 == b / 100; }

// SetFileWriteHeader
int SetFileWriteHeader(const WCHAR*, IniSectionBuffer* buffer, DriverContext* ctx, const WCHAR*, uint32_t* offset,
                       bool versionOnly) {
  if (!buffer || !ctx || !offset) return 0;
  int ok = AppendNumber(buffer, offset, kKeyVersion, FileVersion(ctx));
  if (versionOnly) return ok;
  ok = AppendNumber(buffer, offset, kKeyMachine, ctx->constants ? ctx->constants->machineNumber : 0);
  ok = AppendNumber(buffer, offset, kKeyLanguage, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmLanguageID)));
  return AppendNumber(buffer, offset, kKeyOsKind, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmOSKind)));
}

// SetFileCheckHeader
int SetFileCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, const void*, DriverContext* ctx,
                       const char* body, IniSectionBuffer* buffer, uint32_t* offset, bool sameMajor) {
  if (!ctx) return 0;
  const bool write = flags & kSetFileWrite;
  const bool conversion = flags & kSetFileConversion;
  uint32_t version = kSetFileAbsent;
  if (flags & (kSetFileStamp | kSetFileFreeSize)) {
    if (write) return SetFileWriteHeader(path, buffer, ctx, section, offset, true) ? 1 : 0;
    if (conversion) return 1;
    // Stamps and free sizes carry the version alone: a present one goes
    // straight to the conversion, whatever its hundreds.
    version = ReadKey(kKeyVersion, body, path, section);
    if (version != kSetFileAbsent) ConvertOlder(version, ctx);
    return 1;
  } else if (flags & (kSetFileSourceFreeSize | kSetFileDeviceDefaults)) {
    return 1;
  } else if (write || conversion) {
    if (write) return SetFileWriteHeader(path, buffer, ctx, section, offset, false) ? 1 : 0;
    return 1;
  } else {
    version = ReadKey(kKeyVersion, body, path, section);
    const uint32_t machine = ReadKey(kKeyMachine, body, path, section);
    const uint32_t language = ReadKey(kKeyLanguage, body, path, section);
    if (version == kSetFileAbsent || machine == kSetFileAbsent || language == kSetFileAbsent) return 0;
    if (!ctx->constants || machine != ctx->constants->machineNumber) return 0;
    if (static_cast<uint16_t>(language) != static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmLanguageID))) return 0;
  }
  const uint32_t ours = FileVersion(ctx);
  const bool matches = sameMajor ? SetFileIsSameMajorVersion(static_cast<uint16_t>(version), static_cast<uint16_t>(ours))
                                 : version == ours;
  if (!matches) return 0;
  ConvertOlder(version, ctx);
  return 1;
}

// SetFileReadOsKind
uint32_t SetFileReadOsKind(const WCHAR* path, DriverContext* ctx) {
  const WCHAR* section = ctx ? SysGetPrinterName(ctx) : nullptr;
  if (!section || !path) return kSetFileAbsent;
  return static_cast<uint32_t>(IniReadInt(section, kKeyOsKind, static_cast<int>(kSetFileAbsent), path)) & 0xFFFF;
}
