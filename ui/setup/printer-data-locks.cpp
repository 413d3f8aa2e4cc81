// Values read from printer data (authentication mode, packed lock bits), the
// locked settings' values written after a device page is applied, and items
// kept in printer data under their item names.
//
// The lock values are the administrator's: they are written only for one, and
// they stay when a lock is lifted.
#include <cstring>
#include <iterator>

#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "tables/item-ids.h"
#include "ui/setup/printer-data.h"

namespace {

// The lock values' texts: 260 bytes of REG_SZ, always holding their terminator.
constexpr uint32_t kLockTextBytes = 260;
constexpr uint32_t kLockTextChars = kLockTextBytes / sizeof(WCHAR);

struct LockValue {
  const WCHAR* name;
  uint32_t item;
};
struct LockGroup {
  int (*locked)(DriverContext* ctx);
  LockValue values[12];
};

// In the order they are written.
constexpr LockGroup kLockGroups[] = {
    {ItemIsTrayLocked, {{u"LockTrayData", kItemDmDefaultSource}}},
    {ItemIsMediaLocked, {{u"LockMediaData", kItemQdmMediaType}}},
    {ItemIsPrintTypeLocked, {{u"LockPrnMethodData", kItemQdmLockPrnMethod}}},
    {ItemIsColorLocked, {{u"LockColorData", kItemDmColor}}},
    {ItemIsNupLocked, {{u"LockNUPPOSTKindData", kItemQdmNUPPOSTKind}, {u"LockNUPTypeData", kItemQdmNUPType}}},
    {ItemIsDuplexLocked, {{u"LockDuplexTypeData", kItemQdmDuplexType}}},
    {ItemIsHeaderFooterLocked,
     {{u"LockHFChoiceDateData", kItemQdmHFFuncSelectDate},
      {u"LockHFChoiceDatePosData", kItemQdmHFDatePosi},
      {u"LockHFChoiceDateFormData", kItemQdmHFDateForm},
      {u"LockHFChoicePageData", kItemQdmHFFuncSelectPage},
      {u"LockHFChoicePageFormData", kItemQdmHFPageForm},
      {u"LockHFChoiceStrData", kItemQdmHFFuncSelectString},
      {u"LockHFChoiceStrPosData", kItemQdmHFStrPosi},
      {u"LockHFChoiceStrFormData", kItemQdmHFStrForm},
      {u"LockHFChoiceStrStringData", kItemQdmHFString},
      {u"LockHFChoiceFontData", kItemWdmHFFont},
      {u"LockHFChoiceFontDataName", kItemQdmHFFontName},
      {u"LockHFChoiceSizeData", kItemQdmHFFontPoint}}},
};

// A narrow text setting widened into `text` (zero-filled) and written as 260
// bytes of REG_SZ; at most 129 characters, so the value keeps a terminator.
int WriteLockText(HANDLE printer, DriverContext* ctx, ItemRecord* r, const WCHAR* name, WCHAR* text) {
  std::memset(text, 0, kLockTextBytes);
  const BYTE* field = ItemGetFieldPtr(ctx, r);
  const uint32_t size = ItemGetSize(r);
  char narrow[kLockTextBytes + 1] = {};
  if (field) std::memcpy(narrow, field, size < kLockTextBytes ? size : kLockTextBytes);
  if (narrow[0]) SysAnsiToWide(text, narrow, kLockTextChars);
  return SysSetPrinterDataTyped(printer, text, kLockTextBytes, REG_SZ, name);
}

// A numeric setting as its value in 4 bytes (REG_BINARY).
int WriteLockNumber(HANDLE printer, DriverContext* ctx, ItemRecord* r, const WCHAR* name) {
  const uint32_t v = static_cast<uint32_t>(ItemReadValue(ctx, r));
  BYTE bytes[4];
  std::memcpy(bytes, &v, 4);  // little-endian: the low bytes first
  return SysSetPrinterData(printer, bytes, 4, name);
}

// Runs a store step with the item's key set to its item name, then restores it.
template <typename Step>
int WithItemNameAsKey(DriverContext* ctx, uint32_t item, Step step) {
  ItemRecord* r = ctx ? ItemFindById(ctx, item) : nullptr;
  const WCHAR* name = r ? ItemGetName(ctx, item) : nullptr;
  if (!r || !name || !name[0]) return 0;
  const WCHAR* key = r->key;
  r->key = name;
  const int result = step(r);
  r->key = key;
  return result;
}

}  // namespace

// PdReadAuthenticationMode
int PdReadAuthenticationMode(HANDLE printer, uint32_t* out) {
  if (!out) return 0;
  uint32_t v = 0;
  if (!SysGetPrinterData(printer, &v, sizeof v, u"AuthenticationMode")) return 0;
  *out = v;
  return 1;
}

// PdReadLockInfoBits: one byte of the eight lock bits from the item's first.
int PdReadLockInfoBits(HANDLE printer, BYTE* out, uint32_t item) {
  const WCHAR* name = item == kItemQdmLock000InfoBitDefault   ? u"qdmLock000InfoBit"
                      : item == kItemQdmLock001InfoBitColor ? u"qdmLock001InfoBit"
                                                              : nullptr;
  if (!name || !out) return 0;
  BYTE b = 0;
  if (!SysGetPrinterData(printer, &b, 1, name)) return 0;
  *out = b;
  return 1;
}

// PdWriteAdminLocks
int PdWriteAdminLocks(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  WCHAR text[kLockTextChars];
  bool checked = false;
  for (const LockGroup& g : kLockGroups) {
    if (!g.locked(ctx)) continue;
    if (!checked && !SysIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    checked = true;
    for (const LockValue& v : g.values) {
      if (!v.name) break;
      ItemRecord* r = ItemFindById(ctx, v.item);
      if (!r) return 0;
      const int ok = ItemTypeIsNarrowText(ItemGetType(r)) ? WriteLockText(printer, ctx, r, v.name, text)
                                                          : WriteLockNumber(printer, ctx, r, v.name);
      if (!ok) return 0;
    }
  }
  return 1;
}

// StoreReadItemPrinterDataAlt / StoreWriteItemPrinterDataAlt
int StoreReadItemPrinterDataAlt(HANDLE printer, DriverContext* ctx, uint32_t item) {
  return WithItemNameAsKey(ctx, item, [&](ItemRecord* r) { return StoreReadItemPrinterData(printer, ctx, r, 0, nullptr); });
}
int StoreWriteItemPrinterDataAlt(HANDLE printer, DriverContext* ctx, uint32_t item) {
  return WithItemNameAsKey(ctx, item, [&](ItemRecord* r) { return StoreWriteItemPrinterData(printer, ctx, r); });
}
