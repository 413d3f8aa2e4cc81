// The two stores that tell whether device information is kept.
#include "core/settings/bidi.h"

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kPathChars = 260;
// "BidiFlag" read with this default means the key is missing.
constexpr int kFlagMissing = 7;

int ReadIni(DriverContext* ctx, const WCHAR* key, int defaultValue) {
  WCHAR path[kPathChars];
  if (!BidiIniPath(ctx, path, kPathChars)) return defaultValue;
  return IniReadInt(SysGetPrinterName(ctx), key, defaultValue, path);
}

}  // namespace

WCHAR* BidiIniPath(DriverContext* ctx, WCHAR* buffer, uint32_t capacity) {
  if (!ctx || !buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  PathJoinSharedDir(buffer, capacity, kBidiIniName, ctx);
  return buffer[0] ? buffer : nullptr;
}

int BidiIsFlagOn(HANDLE printer, DriverContext*) {
  DWORD flag = 0;
  return SysGetPrinterData(printer, &flag, sizeof flag, u"BidiFlag") && (flag & 1) ? 1 : 0;
}

int BidiIniHasFlag(DriverContext* ctx) { return ReadIni(ctx, u"BidiFlag", kFlagMissing) != kFlagMissing ? 1 : 0; }

int BidiIniFlagOn(DriverContext* ctx) { return ReadIni(ctx, u"BidiFlag", 0) != 0 ? 1 : 0; }

int BidiLoadFuncFromSharedIni(DriverContext* ctx) {
  if (!ctx) return 1;
  ItemSetValue(ctx, kItemQdmBidiFunc, static_cast<uint32_t>(ReadIni(ctx, u"BidiFunc", 0)));
  return 1;
}
