// Which items take part in a settings file, and the check of the
// administrator-locked values a file would change.
#include <cstring>

#include "core/model/item-text.h"
#include "core/model/predicates.h"
#include "core/settings/ini.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "tables/build-switches.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

// Decides by item number which items may travel in a settings file, and compares the locked values
// in a file with the current ones. The record filters reduce a record to its number, and a null
// record counts as 0. The "not" filters turn 0 down, whereas the lock-device test accepts it, so
// its callers must exclude 0 themselves. The locked-value check walks a table that pairs items
// with lock bits and stops at the first item that fails.
uint32_t Id(const ItemRecord* r) { return r ? static_cast<uint32_t>(r->item) : 0; }
bool In(uint32_t n, uint32_t first, uint32_t last) { return n >= first && n <= last; }
bool IsHeader(uint32_t n) { return n == 0 || In(n, kItemDmDeviceName, kItemDmDriverExtra); }

// Password and file-name items that a plain import or export leaves out.
bool IsJobSecretOrFile(uint32_t n) {
  switch (n) {
    case kItemQdmJOBPassword:
    case kItemQdmStoredPassword:
    case kItemQdmPausePrintFileName:
    case kItemQdmSavePrintFileName:
    case kItemQdmSavePrintPassword:
    case kItemQdmPrintAndSavePassword:
    case kItemQdmPrintAndSaveFileName:
    case kItemWdmJOBPassword:
    case kItemWdmStoredPassword:
      return true;
    default:
      return false;
  }
}

// A locked item and the lock bit that guards it, in the order of the check.
struct LockedItem {
  uint32_t item;
  uint32_t lock;
};
constexpr uint32_t kLockTray = kItemQdmLock000InfoBitTray;
constexpr uint32_t kLockMedia = 10420;
constexpr uint32_t kLockNup = 10421;
constexpr uint32_t kLockNupAll = 10422;
constexpr uint32_t kLockDuplex = 10423;
constexpr uint32_t kLockPrintType = 10424;
constexpr uint32_t kLockResolution = 10425;
constexpr uint32_t kLockColor = 10426;
constexpr uint32_t kLockHeaderFooter = 10427;
// Several items can share one lock: 152, 38 and 39 all depend on 10425. Lock 10422 has no row,
// since it only relaxes the check of item 91.
constexpr LockedItem kLockedItems[] = {
    {kItemDmDefaultSource, kLockTray}, {54, kLockMedia},       {56, kLockNup},
    {91, kLockNup},                    {209, kLockPrintType},  {58, kLockDuplex},
    {kItemDmColor, kLockColor},        {152, kLockResolution}, {38, kLockResolution},
    {39, kLockResolution},             {67, kLockHeaderFooter}, {100, kLockHeaderFooter},
    {108, kLockHeaderFooter},          {109, kLockHeaderFooter}, {101, kLockHeaderFooter},
    {111, kLockHeaderFooter},          {102, kLockHeaderFooter}, {112, kLockHeaderFooter},
    {113, kLockHeaderFooter},          {kItemQdmHFString, kLockHeaderFooter}, {1008, kLockHeaderFooter},
    {115, kLockHeaderFooter},          {116, kLockHeaderFooter},
};
constexpr uint32_t kNupKindItem = 91;
constexpr uint32_t kHFFontNameItem = 115;

// Signed decimal as the profile functions give it; false for no digits.
bool ParseDecimal(const WCHAR* s, int64_t* out) {
  size_t i = 0;
  while (s[i] == u' ' || s[i] == u'\t') ++i;
  bool negative = false;
  // The index moves past the sign while its kind is noted; a digit must follow at once, so "- 3"
  // is refused.
  if (s[i] == u'-' || s[i] == u'+') negative = s[i++] == u'-';
  if (s[i] < u'0' || s[i] > u'9') return false;
  int64_t v = 0;
  // Digits stop being taken once the value reaches 2^40, so one more multiplication by ten stays
  // far inside 64 bits. Text after the digits is ignored: "12abc" gives 12.
  for (; s[i] >= u'0' && s[i] <= u'9' && v < (int64_t{1} << 40); ++i) v = v * 10 + (s[i] - u'0');
  *out = negative ? -v : v;
  return true;
}

}  // namespace

bool SetFileIsNotHeaderItem(const ItemRecord* r) { return !IsHeader(Id(r)); }

bool SetFileIsImportItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  // The range 10001-10434 holds the lock bits, which an import leaves to SetFileRwDeviceItems.
  return !(IsHeader(n) || In(n, 717, 934) || In(n, 1291, 1584) || In(n, 10001, 10434) || IsJobSecretOrFile(n));
}

bool SetFileIsExportItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  // Unlike the import filter, this one lets the header items through: they are written to a file
  // but not taken from it.
  return !(n == 0 || n == kItemQdmDiskSpace || IsJobSecretOrFile(n));
}

bool SetFileIsPrinterOptionItem(const ItemRecord* r) { return StoreIsPrinterOptionItem(r) != 0; }

bool SetFileIsCustomMediaItem(const DriverContext* ctx, const ItemRecord* r) {
  return In(Id(r), kItemWdmCustomMediaDataNum, kItemWdmMedia16NameCharSet) && BuildHasFeatureBit(12) &&
         ModelHasFeature(ctx, 1);
}

bool SetFileIsNotAuthItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  return !(n == 0 || n == kItemWdmAuthenticationPassword || n == kItemWdmAuthenticationNetworkKey ||
           n == kItemWdmChkAuthenticationPassword || n == kItemWdmChkAuthenticationNetworkKey);
}

bool SetFileIsNotNotifySupportItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  return !(n == 0 || n == 562 || n == 563);
}

bool SetFileIsNotNotifyItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  return SetFileIsNotNotifySupportItem(r) && n != 530 && n != 531;
}

bool SetFileIsNotLockInfoItem(uint32_t n) { return !(n == 0 || In(n, kItemWdmLock000Info, 1247)); }

bool SetFileIsLockDeviceItem(uint32_t n) {
  return n == 0 || n == kItemQdmLockInfoLockInfo || In(n, kItemQdmLock000InfoBitDefault, kItemQdmLockDstResolutionBoth);
}

// SetFileIsNotSecretItem: the job passwords and user codes as well as the
// authentication secrets; a settings file is plain text that travels.
bool SetFileIsNotSecretItem(const ItemRecord* r) {
  const uint32_t n = Id(r);
  // User codes are refused here although the import and export filters do not name them in their
  // shared list; that list's file-name items are not in this one.
  if (n == kItemQdmJOBPassword || n == kItemQdmStoredPassword || n == kItemQdmSavePrintPassword ||
      n == kItemQdmPrintAndSavePassword || n == kItemWdmJOBPassword || n == kItemWdmStoredPassword ||
      n == kItemQdmUserCode || n == kItemQdmLogCode)
    return false;
  return SetFileIsNotAuthItem(r) && !StoreIsSecretItem(r);
}

// SetFileCheckLockedItem: a missing key counts as a difference.
bool SetFileCheckLockedItem(DriverContext* ctx, const WCHAR* path, const WCHAR* section, const WCHAR* name,
                            uint32_t item) {
  uint32_t lock = 0;
  for (const LockedItem& l : kLockedItems)
    if (l.item == item) lock = l.lock;
  // True means the file may pass: the item has no lock, or its lock bit is off. Everything below
  // runs only for an item that is really locked.
  if (!lock || ItemGetValue(ctx, lock) == 0) return true;
  if (!name) return false;
  WCHAR value[261] = {};
  if (!IniReadString(section, name, u"", value, 261, path) || !value[0]) return false;
  ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return false;
  // These two items hold text, so they are compared as strings before any number is parsed.
  if (item == kItemQdmHFString || item == kHFFontNameItem) {
    WCHAR current[1025] = {};
    ItemReadText(ctx, r, current, 1025);
    return VxView(current) == VxView(value);
  }
  int64_t v = 0;
  if (!ParseDecimal(value, &v)) return false;
  // With lock 10422 also on, any value from 1 to 4 passes. If the current value is 2, a file with
  // 4 is accepted and one with 5 is not; with 10422 off, 4 would fail the comparison below.
  if (item == kNupKindItem && ItemGetValue(ctx, kLockNupAll) != 0) return v >= 1 && v <= 4;
  // Only the low 32 bits count, so "-1" in the file equals a stored 0xFFFFFFFF.
  return static_cast<uint32_t>(v) == static_cast<uint32_t>(ItemReadValue(ctx, r));
}

// SetFileCheckLockedItems: in the table's order.
bool SetFileCheckLockedItems(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t) {
  for (const LockedItem& l : kLockedItems) {
    ItemRecord* r = ItemFindById(ctx, l.item);
    // An item without a record passes a null name, which fails only if its lock is on.
    if (!SetFileCheckLockedItem(ctx, path, section, r && r->info ? r->info->name : nullptr, l.item)) return false;
  }
  return true;
}
