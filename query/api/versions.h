// Interface versions and the supported functions.
//
// A caller states the version it was written for (VOXTDrvInit); the driver's
// ini states the highest version this driver grants (VOXTDrvCheckAPIVer). The
// version in effect decides which status and capability ids exist; the
// supported bitmaps, rebuilt by every VOXTDrvEnable for the granted version of
// the printer opened last, decide which ids a call may ask for.
//
// Invariants:
// - The two versions and both supported bitmaps are process-wide and change
//   only under one lock, which every read takes too, so no reader sees a
//   half-built bitmap or a version in the middle of a change.
// - Id n of every bitmap is bit 0x80 >> ((n - 1) % 8) of byte (n - 1) / 8; ids
//   1-256 fill bytes 0-31, ids 257-512 bytes 32-63.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

inline constexpr int32_t kApiVersionMax = 18;
inline constexpr int32_t kApiVersionAtLoad = 3;
inline constexpr int32_t kApiGrantedAtLoad = 18;
inline constexpr int32_t kApiLastErrorVersion = 9;  // last errors are kept from here on
inline constexpr uint32_t kApiBitmapBytes = 64;
inline constexpr uint32_t kApiIdMax = 512;

// Id kinds of ApiIsIdSupported and ModelGetApiBitmap.
inline constexpr int kApiKindCaps = 0;
inline constexpr int kApiKindStatus = 1;

// The [VOXTAPI] section of the driver ini and its keys.
inline constexpr char16_t kApiIniSection[] = u"VOXTAPI";
inline constexpr char16_t kApiIniVersionKey[] = u"VOXTAPIVer";
inline constexpr char16_t kApiIniFunc1Key[] = u"VOXTAPIFunc1";

// ---- version values

int32_t ApiGetVersion();
int32_t ApiGetGrantedVersion();
// The granted version from the printer's driver ini, stored as granted (and as
// in effect when it is 3 or less). Answers it; 0 for a null or empty name.
int32_t ApiCheckVersion(const char* printerName);
// The version in effect := min(granted, requested).
void ApiChooseVersion(int32_t requested);

// ---- id ranges under a version (a negative version knows no ids; above 18
// counts as 18). Index 0 the last low id, 1 the highest id.

int32_t ApiStatusIdLimitOf(int32_t version, int index);
int32_t ApiCapsIdLimitOf(int32_t version, int index);
// The same under the version in effect; ApiCapsIdLimit answers 3 (the rows of
// the extra capability table) for any other index.
int32_t ApiStatusIdLimit(int index);
int32_t ApiCapsIdLimit(int index);

// ---- rows

// The row of a status or capability id under the version in effect, or null.
const StatusTableEntry* ApiFindStatusEntry(uint32_t id);
const CapsTableEntry* ApiFindCapsEntry(uint32_t id);

// ---- bitmaps

// The functions this driver model offers: kind 0 capabilities, kind 1
// statuses, into 64 bytes.
void ModelGetApiBitmap(int kind, uint8_t out[kApiBitmapBytes]);
// Rebuilds both supported bitmaps under the version in effect.
void ApiBuildSupportBitmaps();
// Settles the process for VOXTDrvEnable: the granted version of the printer,
// then both supported bitmaps built under it, the version in effect unchanged.
// Answers the granted version.
int32_t ApiSettleForEnable(const char* printerName);
// Non-zero when the id may be asked: kind 0 capabilities (the extra ones
// always), kind 1 statuses. Ids outside 1-512 are never supported.
int ApiIsIdSupported(int kind, uint32_t id);
// A copy of a supported bitmap (kind as above).
void ApiGetSupportedBitmap(int kind, uint8_t out[kApiBitmapBytes]);
// 1 when bit n is set in a 64-byte id bitmap (0 outside 1-512).
int ApiBitmapTest(const uint8_t* bitmap, uint32_t id);

// ---- driver ini

// The driver ini's path for a printer handle (null: the ini name alone), into
// `out` of `capacity` characters. 1 when it fits.
int ApiGetDriverIniPath(HANDLE printer, WCHAR* out, uint32_t capacity);
// An integer of the driver ini: by printer name (opened for the lookup and
// closed again), -1 when absent; by printer handle, 0 when absent.
int32_t ApiReadDriverIniInt(const char* printerName, const WCHAR* section, const WCHAR* key);
int32_t ApiReadDriverIniValue(HANDLE printer, const WCHAR* section, const WCHAR* key);
// "VOXTAPIFunc1" through the context's current printer handle.
int ApiFunc1Bit0(DriverContext* ctx);
int ApiFunc1Bit1(DriverContext* ctx);
int ApiFunc1Bit2(DriverContext* ctx);
int ApiFunc1HasAny(DriverContext* ctx, uint32_t mask);

// Narrow printer name to wide in the ANSI code page, at most `capacity` - 1
// characters. 0 for null, empty, unconvertible or too long names.
int ApiWidenName(const char* name, WCHAR* out, int capacity);
