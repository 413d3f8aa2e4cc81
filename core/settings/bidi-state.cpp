// Stored device-query state and the remote-management service (bidi-state.h).
#include "core/settings/bidi-state.h"

#include "core/settings/bidi.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/build-switches.h"

namespace {

// Machine-wide registry key whose QMBIDI_FLG or WEXCOM_FLG value BidiIsServiceInstalled reads.
constexpr const WCHAR* kServiceKey = u"Software\\TAVRO\\Umbrella Printer Driver";

// The fallback ini's path into `path` (260 characters); false without one.
bool FallbackPath(DriverContext* ctx, WCHAR* path) { return ctx && ctx->work && BidiIniPath(ctx, path, 260); }

// The section is the printer's name, so printers share one ini without touching each other's keys.
// Without a path nothing is written and the answer is 0; the flag writers below ignore that and
// still answer 1.
int WriteIniKey(DriverContext* ctx, const WCHAR* key, const WCHAR* value) {
  WCHAR path[260] = {};
  if (!FallbackPath(ctx, path)) return 0;
  IniWriteString(ctx->work->printerName, key, value, path);
  return 1;
}

// The caller's default also stands in for a missing path, so a printer without a fallback ini
// reads like one whose section lacks the key.
int ReadIniFlag(DriverContext* ctx, int defaultValue) {
  WCHAR path[260] = {};
  if (!FallbackPath(ctx, path)) return defaultValue;
  return IniReadInt(ctx->work->printerName, u"BidiFlag", defaultValue, path);
}

bool IsServerConnection(const DriverContext* ctx) { return CtxGetDmServerClientMode(ctx) == 1; }

// The lock switches keep their values through an import of a file any user
// can write.
int ImportKeepingLocks(const WCHAR* path, DriverContext* ctx) {
  return NoThrow<int>(0, [&] {
    // The kept record pointers are used again after the import, so the item table must not be
    // reallocated while it runs.
    std::vector<std::pair<ItemRecord*, uint64_t>> kept;
    for (int16_t i = 0; i < ctx->items.count; ++i) {
      ItemRecord* r = &ctx->items.rows[i];
      if (StoreIsAdminOnlyItem(static_cast<uint32_t>(r->item))) kept.emplace_back(r, ItemReadValue(ctx, r));
    }
    const int result = SetFileImport(ctx->printer, path, kSetFileDeviceItems, ctx);
    // The lock values go back whatever result the import returned, which covers a file applied
    // only in part.
    for (const auto& [r, v] : kept) ItemWriteValue(ctx, r, v);
    return result;
  });
}

}  // namespace

int BidiReadFlag(HANDLE printer, uint32_t* value, DriverContext*) {
  uint32_t v = 0;
  if (!value || !SysGetPrinterData(printer, &v, 4, u"BidiFlag")) return 0;
  *value = v;
  return 1;
}

// Only bit 0 counts: a stored 3 answers 1, a stored 2 answers 0, and a value that cannot be read
// answers 0 as well.
int BidiIsFlagOn(HANDLE printer, DriverContext* ctx) {
  uint32_t v = 0;
  return BidiReadFlag(printer, &v, ctx) && (v & 1) ? 1 : 0;
}

int BidiWriteFlag(HANDLE printer, uint32_t value, DriverContext*) {
  return SysSetPrinterData(printer, &value, 4, u"BidiFlag") ? 1 : 0;
}

int BidiWriteFunc(HANDLE printer, uint8_t value, DriverContext*) {
  return SysSetPrinterData(printer, &value, 1, u"BidiFunc") ? 1 : 0;
}

int BidiCanWritePrinterData(DriverContext* ctx) {
  if (!ctx) return 0;
  uint32_t v = 0;
  return BidiReadFlag(ctx->printer, &v, ctx) && BidiWriteFlag(ctx->printer, v, ctx) ? 1 : 0;
}

// The default 7 marks a missing key. BidiWriteIniFlag stores only 0 or 1, so neither value it
// writes is mistaken for an absent flag.
int BidiIniHasFlag(DriverContext* ctx) { return ReadIniFlag(ctx, 7) != 7 ? 1 : 0; }
int BidiIniFlagOn(DriverContext* ctx) { return ReadIniFlag(ctx, 0) != 0 ? 1 : 0; }

int BidiWriteIniFlag(DriverContext* ctx, int flag) {
  WriteIniKey(ctx, u"BidiFlag", flag ? u"1" : u"0");
  return 1;
}

int BidiWriteIniExFlag(DriverContext* ctx, int flag) {
  WriteIniKey(ctx, u"BidiExFlag", flag ? u"1" : u"0");
  return 1;
}

int BidiWriteIniFunc(DriverContext* ctx, uint32_t value) {
  // Four characters hold the longest byte value, "255", and its terminator; the mask below keeps
  // the number in that range (0x1FF is written as 255).
  WCHAR text[4] = {};
  VxFormatW(text, 4, u"%u", value & 0xFFu);
  WriteIniKey(ctx, u"BidiFunc", text);
  return 1;
}

int BidiDeleteIniSection(DriverContext* ctx) {
  WCHAR path[260] = {};
  if (!FallbackPath(ctx, path)) return 0;
  IniWriteString(ctx->work->printerName, nullptr, nullptr, path);
  return 1;
}

int BidiLoadFuncFromIni(const WCHAR* path, DriverContext* ctx) {
  if (!ctx || !ctx->work || !path) return 1;
  const int v = IniReadInt(ctx->work->printerName, u"BidiFunc", 0, path);
  // A missing key reads as 0 and so clears the function byte. A larger number keeps its low byte:
  // 257 becomes 1.
  CtxSetDmBidiFunc(ctx, static_cast<uint32_t>(v) & 0xFFu);
  return 1;
}

int BidiLoadFuncFromSharedIni(DriverContext* ctx) {
  WCHAR path[260] = {};
  if (FallbackPath(ctx, path)) BidiLoadFuncFromIni(path, ctx);
  return 1;
}

int BidiImportIniFile(const WCHAR* path, DriverContext* ctx) {
  if (!ctx || !ctx->work || !path) return 0;
  // The answer reports the item import alone; BidiFunc is read from the file whatever that import
  // returned.
  const int result = ImportKeepingLocks(path, ctx);
  BidiLoadFuncFromIni(path, ctx);
  return result;
}

int BidiImportIni(DriverContext* ctx) {
  WCHAR path[260] = {};
  if (!FallbackPath(ctx, path)) return 0;
  return BidiImportIniFile(path, ctx);
}

int BidiExportIni(DriverContext* ctx) {
  WCHAR path[260] = {};
  if (!FallbackPath(ctx, path)) return 0;
  const int result = SetFileExport(ctx->printer, path, kSetFileDeviceItems, ctx);
  BidiWriteIniFlag(ctx, 1);
  BidiWriteIniFunc(ctx, CtxGetDmBidiFunc(ctx));
  BidiWriteIniExFlag(ctx, 1);
  return result;
}

void BidiPersistQueryResult(DriverContext* ctx) {
  if (!ctx) return;
  // The flag goes out before the probe below. BidiCanWritePrinterData needs a value it can read,
  // so on a printer without one the probe would fail even for a user with the right to write.
  BidiWriteFlag(ctx->printer, 1, ctx);
  BidiWriteFunc(ctx->printer, static_cast<uint8_t>(CtxGetDmBidiFunc(ctx)), ctx);
  if (BidiCanWritePrinterData(ctx))
    BidiDeleteIniSection(ctx);
  else if (!IsServerConnection(ctx))
    BidiExportIni(ctx);
}

int BidiHasStoredInfo(DriverContext* ctx) {
  if (!ctx) return 0;
  // An ini flag that is present decides alone, even when it is 0: with "BidiFlag" = 0 in the
  // section the answer is 0 although printer data may have bit 0 set.
  if (IsServerConnection(ctx) || !BidiIniHasFlag(ctx)) return BidiIsFlagOn(ctx->printer, ctx);
  return BidiIniFlagOn(ctx);
}

// StoreLoadOnCreate: the stored items, then, for a user who may not write
// printer data, the fallback section with that user's device answers. The
// section is any user's to write, so it only ever reaches this context's
// settings: a user who may write printer data keeps what printer data holds,
// and nothing of the section is written there.
int StoreLoadOnCreate(DriverContext* ctx) {
  if (!ctx) return 0;
  StoreLoadItems(ctx->printer, -1, ctx);
  // The probe stands last because it writes to printer data; it runs only when the section's flag
  // is on and the context is no server connection.
  if (IsServerConnection(ctx) || !BidiIniFlagOn(ctx) || BidiCanWritePrinterData(ctx)) return 1;
  BidiImportIni(ctx);
  return 1;
}

// LibraryFileExists: the library as the loader finds it, which takes "X.dll"
// as the shared object "X.so" beside it first.
static bool LibraryFileExists(const WCHAR* path) {
  if (FileExists(path)) return true;
  const std::u16string_view p(path);
  if (p.size() < 4 || VxWideCompareI(p.substr(p.size() - 4), u".dll") != 0) return false;
  WCHAR object[262] = {};
  // Three characters are held back for the new ending. "X.dll" has 5 characters, so n is 1: ".so"
  // goes to places 1 to 3 and the terminator to place 4.
  if (!VxWideCopy(object, std::size(object) - 3, p.substr(0, p.size() - 4))) return false;
  const size_t n = p.size() - 4;
  object[n] = u'.';
  object[n + 1] = u's';
  object[n + 2] = u'o';
  object[n + 3] = 0;
  return FileExists(object) != 0;
}

WCHAR* BidiGetServiceDllPath(WCHAR* buffer, uint32_t capacity, DriverContext*) {
  if (!buffer || !capacity) return buffer;
  std::memset(buffer, 0, capacity * sizeof(WCHAR));
  // Bit 7 takes precedence over bit 0, in the same order as the registry value names in
  // BidiIsServiceInstalled. The two choices must stay in step, or the flag of one service would be
  // checked against the library of the other.
  const WCHAR* name = BuildHasFeatureBit(7) ? u"DARUROVE.dll" : BuildHasFeatureBit(0) ? u"DOVOVOVU.dll" : u"";
  if (!PathJoinSystemDir(buffer, capacity, name)) buffer[0] = 0;
  return buffer;
}

int BidiIsServiceInstalled(DriverContext* ctx) {
  const WCHAR* value = BuildHasFeatureBit(7) ? u"QMBIDI_FLG" : BuildHasFeatureBit(0) ? u"WEXCOM_FLG" : nullptr;
  uint32_t flag = 0;
  // Both signs are needed, the flag at exactly 1 and the library file in place, so a registry
  // value that outlives the file does not count as installed.
  if (!value || !SysReadHklmValue(kServiceKey, value, &flag, 4) || flag != 1) return 0;
  WCHAR path[260];
  BidiGetServiceDllPath(path, 260, ctx);
  return path[0] && LibraryFileExists(path) ? 1 : 0;
}

int BidiReadWexcomConnection(HANDLE printer, uint32_t* value, DriverContext*) {
  uint32_t v = 0;
  if (!value || !SysGetPrinterData(printer, &v, 4, u"WexcomConnection")) return 0;
  *value = v;
  return 1;
}

int BidiGetWexcomConnection(DriverContext* ctx) {
  if (!ctx || !SysDetectTerminalServer(ctx->printer) || !BidiIsServiceInstalled(ctx)) return 0;
  uint32_t v = 0;
  // A WexcomConnection value that is missing or unreadable gives 2, just like a stored value other
  // than 1.
  return BidiReadWexcomConnection(ctx->printer, &v, ctx) && v == 1 ? 1 : 2;
}
