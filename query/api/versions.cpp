// Interface versions, id ranges, the model's and the supported id bitmaps.
#include "query/api/versions.h"

#include <cstring>
#include <mutex>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"

namespace {

// {last low id, highest id} per version 0-18.
struct IdLimits {
  int32_t lastLow;
  int32_t highest;
};
constexpr IdLimits kStatusIdLimits[kApiVersionMax + 1] = {
    {0, 0},    {35, 35},  {35, 35},  {35, 35},  {36, 36},  {36, 36},  {45, 264},
    {46, 264}, {47, 264}, {47, 264}, {54, 269}, {56, 269}, {60, 269}, {67, 269},
    {72, 269}, {78, 269}, {79, 269}, {79, 269}, {79, 269}};
constexpr IdLimits kCapsIdLimits[kApiVersionMax + 1] = {
    {0, 0},    {55, 55},  {56, 56},  {56, 56},  {57, 57},  {57, 57},  {69, 275},
    {70, 275}, {71, 275}, {71, 275}, {83, 282}, {86, 282}, {92, 282}, {100, 282},
    {117, 282}, {123, 282}, {127, 282}, {127, 282}, {127, 282}};

// The ids this driver model offers, as inclusive ranges.
struct IdRange {
  uint32_t first;
  uint32_t last;
};
constexpr IdRange kModelStatusIds[] = {{1, 36}, {38, 43}, {45, 79}, {257, 262}, {264, 269}};
constexpr IdRange kModelCapsIds[] = {{1, 57}, {60, 67}, {69, 127}, {257, 272}, {274, 282}};

// The process-wide state, all of it under g_lock.
std::mutex g_lock;
int32_t g_current = kApiVersionAtLoad;
int32_t g_granted = kApiGrantedAtLoad;
uint8_t g_supportedStatus[kApiBitmapBytes];
uint8_t g_supportedCaps[kApiBitmapBytes];

void BitmapSet(uint8_t* bitmap, uint32_t id) {
  if (id >= 1 && id <= kApiIdMax) bitmap[(id - 1) / 8] |= static_cast<uint8_t>(0x80u >> ((id - 1) % 8));
}

const IdLimits& LimitsOf(const IdLimits* table, int32_t version) {
  if (version < 0) version = 0;
  if (version > kApiVersionMax) version = kApiVersionMax;
  return table[version];
}

int32_t LimitOf(const IdLimits* table, int32_t version, int index) {
  const IdLimits& l = LimitsOf(table, version);
  return index == 0 ? l.lastLow : l.highest;
}

// A version knows 1 to last low, and 257 to highest when that is above 256.
bool Knows(const IdLimits& l, uint32_t id, uint32_t highFirst) {
  if (id >= 1 && id <= static_cast<uint32_t>(l.lastLow)) return true;
  return l.highest > 256 && id >= highFirst && id <= static_cast<uint32_t>(l.highest);
}

const StatusTableEntry* FindStatusUnder(int32_t version, uint32_t id) {
  const IdLimits& l = LimitsOf(kStatusIdLimits, version);
  if (!Knows(l, id, kStatusHighFirst)) return nullptr;
  return id < kStatusHighFirst ? StatusTableLow(id - 1) : StatusTableHigh(id - kStatusHighFirst);
}

const CapsTableEntry* FindCapsUnder(int32_t version, uint32_t id) {
  const IdLimits& l = LimitsOf(kCapsIdLimits, version);
  if (Knows(l, id, kCapsHighFirst))
    return id < kCapsHighFirst ? CapsTableLow(id - 1) : CapsTableHigh(id - kCapsHighFirst);
  return ApiFindExtraCaps(id);
}

// Both supported bitmaps for a version; the caller holds g_lock.
void BuildBitmapsLocked(int32_t version) {
  uint8_t modelCaps[kApiBitmapBytes], modelStatus[kApiBitmapBytes];
  ModelGetApiBitmap(kApiKindCaps, modelCaps);
  ModelGetApiBitmap(kApiKindStatus, modelStatus);
  std::memset(g_supportedCaps, 0, sizeof g_supportedCaps);
  std::memset(g_supportedStatus, 0, sizeof g_supportedStatus);
  for (uint32_t id = 1; id <= kCapsHighLast; ++id) {
    const CapsTableEntry* row = FindCapsUnder(version, id);
    if (row && row->enabled && ApiBitmapTest(modelCaps, id)) BitmapSet(g_supportedCaps, id);
  }
  for (uint32_t id = 1; id <= kStatusHighLast; ++id) {
    const StatusTableEntry* row = FindStatusUnder(version, id);
    if (row && row->enabled && ApiBitmapTest(modelStatus, id)) BitmapSet(g_supportedStatus, id);
  }
}

// The granted version from the printer's driver ini: absent -> 3 (0 without
// job-information support), above 18 -> 18.
int32_t ReadGrantedVersion(const char* printerName) {
  int32_t v = ApiReadDriverIniInt(printerName, kApiIniSection, kApiIniVersionKey);
  if (v == -1) v = BuildHasJobInfo() ? 3 : 0;
  if (v > kApiVersionMax) v = kApiVersionMax;
  return v;
}

// The driver ini's path as the profile functions take it, for a printer name;
// the ini name alone when the printer cannot be opened.
bool DriverIniPathByName(const char* printerName, WCHAR* out, uint32_t capacity) {
  WCHAR wide[257];
  HANDLE h = nullptr;
  if (ApiWidenName(printerName, wide, 257) && !OpenPrinterW(wide, &h, nullptr)) h = nullptr;
  int ok = ApiGetDriverIniPath(h, out, capacity);
  if (h) ClosePrinter(h);
  return ok != 0;
}

}  // namespace

// ApiWidenName: MultiByteToWideChar with the ANSI code page; a name that does
// not fit is refused rather than cut, so a shortened name never opens another
// printer.
int ApiWidenName(const char* name, WCHAR* out, int capacity) {
  if (!name || !*name || !out || capacity < 2) return 0;
  int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, out, capacity);
  if (n <= 1) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

int32_t ApiGetVersion() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_current;
}

int32_t ApiGetGrantedVersion() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_granted;
}

// ApiCheckVersion: VOXTDrvCheckAPIVer's work. The ini is read outside the lock.
int32_t ApiCheckVersion(const char* printerName) {
  if (!printerName || !*printerName) return 0;
  int32_t v = ReadGrantedVersion(printerName);
  std::lock_guard<std::mutex> lock(g_lock);
  g_granted = v;
  if (v <= 3) g_current = v;
  return v;
}

// ApiChooseVersion: VOXTDrvInit's work.
void ApiChooseVersion(int32_t requested) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_current = g_granted > requested ? requested : g_granted;
}

int32_t ApiStatusIdLimitOf(int32_t version, int index) { return LimitOf(kStatusIdLimits, version, index); }
int32_t ApiCapsIdLimitOf(int32_t version, int index) { return LimitOf(kCapsIdLimits, version, index); }
int32_t ApiStatusIdLimit(int index) { return ApiStatusIdLimitOf(ApiGetVersion(), index); }
int32_t ApiCapsIdLimit(int index) {
  if (index != 0 && index != 1) return static_cast<int32_t>(kCapsExtraRows);
  return ApiCapsIdLimitOf(ApiGetVersion(), index);
}

const StatusTableEntry* ApiFindStatusEntry(uint32_t id) { return FindStatusUnder(ApiGetVersion(), id); }
const CapsTableEntry* ApiFindCapsEntry(uint32_t id) { return FindCapsUnder(ApiGetVersion(), id); }

// ModelGetApiBitmap: constant for this build, filled again at each call.
void ModelGetApiBitmap(int kind, uint8_t out[kApiBitmapBytes]) {
  std::memset(out, 0, kApiBitmapBytes);
  auto fill = [out](const IdRange* ranges, size_t n) {
    for (size_t i = 0; i < n; ++i)
      for (uint32_t id = ranges[i].first; id <= ranges[i].last; ++id) BitmapSet(out, id);
  };
  if (kind == kApiKindCaps) fill(kModelCapsIds, std::size(kModelCapsIds));
  if (kind == kApiKindStatus) fill(kModelStatusIds, std::size(kModelStatusIds));
}

void ApiBuildSupportBitmaps() {
  std::lock_guard<std::mutex> lock(g_lock);
  BuildBitmapsLocked(g_current);
}

// ApiSettleForEnable: the bitmaps are built for the granted version directly,
// so no other thread ever sees the granted version standing in as the version
// in effect.
int32_t ApiSettleForEnable(const char* printerName) {
  int32_t v = ApiCheckVersion(printerName);
  std::lock_guard<std::mutex> lock(g_lock);
  BuildBitmapsLocked(g_granted);
  return v;
}

int ApiBitmapTest(const uint8_t* bitmap, uint32_t id) {
  if (!bitmap || id < 1 || id > kApiIdMax) return 0;
  return (bitmap[(id - 1) / 8] & (0x80u >> ((id - 1) % 8))) ? 1 : 0;
}

int ApiIsIdSupported(int kind, uint32_t id) {
  if (kind == kApiKindCaps && ApiFindExtraCaps(id)) return 1;
  std::lock_guard<std::mutex> lock(g_lock);
  if (kind == kApiKindCaps) return ApiBitmapTest(g_supportedCaps, id);
  if (kind == kApiKindStatus) return ApiBitmapTest(g_supportedStatus, id);
  return 0;
}

void ApiGetSupportedBitmap(int kind, uint8_t out[kApiBitmapBytes]) {
  std::lock_guard<std::mutex> lock(g_lock);
  std::memcpy(out, kind == kApiKindCaps ? g_supportedCaps : g_supportedStatus, kApiBitmapBytes);
}

// ApiGetDriverIniPath: the folder of the driver path (level 3) up to and
// including its last backslash, then the model-list ini name of the driver
// constants; a name with a drive is the whole path, and so is the name alone
// when the driver path cannot be read or has no folder.
int ApiGetDriverIniPath(HANDLE printer, WCHAR* out, uint32_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  const WCHAR* name = CtxGetTemplate()->constants->modelListIniName;
  if (!VxWideCopy(out, capacity, VxView(name))) return 0;
  if (printer && !(name[0] && name[1] == u':')) PathJoinPrinterDriverDir(out, capacity, name, printer);
  return out[0] ? 1 : 0;
}

int32_t ApiReadDriverIniInt(const char* printerName, const WCHAR* section, const WCHAR* key) {
  WCHAR path[261];
  if (!DriverIniPathByName(printerName, path, 261)) return -1;
  return IniReadInt(section, key, -1, path);
}

int32_t ApiReadDriverIniValue(HANDLE printer, const WCHAR* section, const WCHAR* key) {
  WCHAR path[261];
  if (!ApiGetDriverIniPath(printer, path, 261)) return 0;
  return IniReadInt(section, key, 0, path);
}

int ApiFunc1HasAny(DriverContext* ctx, uint32_t mask) {
  if (!ctx) return 0;
  auto bits = static_cast<uint32_t>(ApiReadDriverIniValue(ctx->printer, kApiIniSection, kApiIniFunc1Key));
  return (bits & mask) ? 1 : 0;
}
int ApiFunc1Bit0(DriverContext* ctx) { return ApiFunc1HasAny(ctx, 0x1); }
int ApiFunc1Bit1(DriverContext* ctx) { return ApiFunc1HasAny(ctx, 0x2); }
int ApiFunc1Bit2(DriverContext* ctx) { return ApiFunc1HasAny(ctx, 0x4); }

// ApiResetVersionsForTests: the values at load.
void ApiResetVersionsForTests() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_current = kApiVersionAtLoad;
  g_granted = kApiGrantedAtLoad;
  std::memset(g_supportedCaps, 0, sizeof g_supportedCaps);
  std::memset(g_supportedStatus, 0, sizeof g_supportedStatus);
}
