// Small stores beside the item store: the user-information function flags, the
// values behind the administrator locks and the custom-media block.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/memini.h"
#include "core/settings/paths.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "tables/value-lists.h"

namespace {

// Fills items from places outside the settings files and writes some of them back. The function
// flags only come in, from an ini file that the model list names or from the current user's
// registry; the lock values and the custom-media block travel both ways as printer data, each
// saved in the layout its load expects. Nothing is kept between calls, so every load reads its
// source again. The lock bits must already be in the items when LockLoadAdminValues runs, because
// they decide which groups it reads.
constexpr uint32_t kItemFunctionFlagFirst = 1200;
constexpr uint32_t kFunctionFlagCount = 16;
// Lies inside the flag range: it is the item of flag n = 1, so UserInfoLoadFunctionFlags and
// UserInfoLoadEnabledFlag both write it and the later call wins.
constexpr uint32_t kItemEnabledFlag = 1201;
constexpr uint32_t kItemCustomMediaMax = 1535;
constexpr uint32_t kItemCustomMediaNum = 1536;
constexpr int16_t kCmdCaptureLocks = 312;

// Writes a wide text into a text item, cut to the item's size.
void SetItemText(DriverContext* ctx, uint32_t item, const WCHAR* text) {
  if (ItemRecord* record = ItemFindById(ctx, item)) ItemWriteText(ctx, record, text);
}

// The section of the user-information file that holds the flags; empty on a
// failure. Each piece is looked up once per walk.
struct UserInfoSource {
  // Set with ok still false, this records a failed lookup, so a second call returns at once and
  // does not search again.
  bool tried = false;
  bool ok = false;
  WCHAR file[261] = {};
  WCHAR section[261] = {};
};

bool LoadUserInfoSource(DriverContext* ctx, UserInfoSource* src) {
  if (src->tried) return src->ok;
  src->tried = true;
  const WCHAR* modelList = IniGetModelListPath(ctx);
  const WCHAR* printer = SysGetPrinterName(ctx);
  if (!modelList || !modelList[0] || !printer) return false;
  IniReadString(printer, u"UserInfomationFile", u"", src->file, 261, modelList);
  // Expands the path in place and accepts only a drive path or one of the two folder macros. With
  // Windows in C:\Windows, %SYSTEMROOT%\a.ini becomes C:\Windows\a.ini.
  if (!src->file[0] || !PathExpandSystemMacros(src->file, 261, ctx)) return false;
  WCHAR which[32] = {};
  IniReadString(u"Common", u"SectionName", u"", which, 32, src->file);
  if (!which[0]) return false;
  // The word in the file, case ignored, picks whose name is the section: the logged-on user, the
  // driver or the printer. Another word is a failure, not a default.
  if (lstrcmpiW(which, u"User") == 0) {
    DWORD size = 257;
    if (!GetUserNameW(src->section, &size)) return false;
  } else if (lstrcmpiW(which, u"Driver") == 0) {
    const WCHAR* name = SysGetDriverName(ctx);
    if (!name) return false;
    lstrcpynW(src->section, name, 261);
  } else if (lstrcmpiW(which, u"Printer") == 0) {
    lstrcpynW(src->section, printer, 261);
  } else {
    return false;
  }
  src->ok = src->section[0] != 0;
  return src->ok;
}

}  // namespace

// UserInfoLoadFunctionFlags: only the flags this build offers are read; a
// missing piece clears the rest.
void UserInfoLoadFunctionFlags(DriverContext* ctx) {
  if (!ctx) return;
  UserInfoSource src;
  for (uint32_t n = 0; n < kFunctionFlagCount; ++n) {
    int32_t value = 0;
    // A flag the build lacks gets 0 without a lookup, so a build with none of them never opens the
    // file.
    if (BuildHasFeatureBit(n)) {
      if (!LoadUserInfoSource(ctx, &src)) {
        // Only the first offered flag can fail, since a success is remembered. The items below n
        // were already set to 0, so all sixteen end at 0.
        for (uint32_t k = n; k < kFunctionFlagCount; ++k) ItemSetValue(ctx, kItemFunctionFlagFirst + k, 0);
        return;
      }
      WCHAR key[16];
      // Keys count from 1 and items from 0: n = 0 reads Function1 into item 1200, n = 15 reads
      // Function16 into item 1215.
      VxFormatW(key, 16, u"Function%u", n + 1);
      value = IniReadInt(src.section, key, 0, src.file);
    }
    ItemSetValue(ctx, kItemFunctionFlagFirst + n, static_cast<uint32_t>(value));
  }
}

// RegReadDriverSettingsEnabled
int RegReadDriverSettingsEnabled(uint32_t* value) {
  // Cleared first, so a caller that ignores the return value gets 0 for every failure.
  if (value) *value = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TAVRO\\DRIVER\\SETTINGS", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return 0;
  DWORD type = 0, data = 0, size = sizeof data;
  LONG rc = RegQueryValueExW(key, u"Enabled", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return 0;
  // Shifted by one to keep 0 for "no setting": a stored 0 becomes 1 and a stored 1 becomes 2.
  // Other numbers also give 0, but the function still returns 1.
  if (value) *value = data == 1 ? 2 : data == 0 ? 1 : 0;
  return 1;
}

// UserInfoLoadEnabledFlag
void UserInfoLoadEnabledFlag(DriverContext* ctx) {
  if (!ctx || !BuildHasFeatureBit(1)) return;
  uint32_t value = 0;
  RegReadDriverSettingsEnabled(&value);
  ItemSetValue(ctx, kItemEnabledFlag, value);
}

namespace {

enum LockValueKind : uint8_t { kLockNumber, kLockText };

struct LockValue {
  const WCHAR* name;
  uint16_t item;
  // Filled on load only; LockSaveAdminValues takes the value from item alone. For
  // LockPrnMethodData, 209 is saved and both 209 and 689 are loaded.
  uint16_t alsoItem;  // a second item that takes the same value, or 0
  LockValueKind kind;
};

struct LockGroup {
  // The id of the item that holds the lock state, not a mask. A nonzero value there means locked.
  uint16_t bit;
  uint16_t selectItem;  // set to 1 when the group is locked, or 0
  const LockValue* values;
  // Must match the array behind values, as it is the only bound the load and save loops have.
  int count;
};

constexpr LockValue kTray[] = {{u"LockTrayData", 13, 0, kLockNumber}};
constexpr LockValue kMedia[] = {{u"LockMediaData", 54, 0, kLockNumber}};
constexpr LockValue kPrintType[] = {{u"LockPrnMethodData", 209, 689, kLockNumber}};
constexpr LockValue kColor[] = {{u"LockColorData", 15, 0, kLockNumber}};
constexpr LockValue kNup[] = {{u"LockNUPPOSTKindData", 91, 0, kLockNumber}, {u"LockNUPTypeData", 92, 0, kLockNumber}};
constexpr LockValue kDuplex[] = {{u"LockDuplexTypeData", 94, 0, kLockNumber}};
constexpr LockValue kHeaderFooter[] = {
    {u"LockHFChoiceDateData", 100, 0, kLockNumber},      {u"LockHFChoiceDatePosData", 108, 0, kLockNumber},
    {u"LockHFChoiceDateFormData", 109, 0, kLockNumber},  {u"LockHFChoicePageData", 101, 0, kLockNumber},
    {u"LockHFChoicePageFormData", 111, 0, kLockNumber},  {u"LockHFChoiceStrData", 102, 0, kLockNumber},
    {u"LockHFChoiceStrPosData", 112, 0, kLockNumber},    {u"LockHFChoiceStrFormData", 113, 0, kLockNumber},
    {u"LockHFChoiceStrStringData", 114, 0, kLockText},   {u"LockHFChoiceFontData", 1008, 0, kLockNumber},
    {u"LockHFChoiceFontDataName", 115, 0, kLockText},    {u"LockHFChoiceSizeData", 116, 0, kLockNumber},
};

constexpr uint16_t kLockBitResolution = kItemQdmLock000InfoBitResolution;

constexpr LockGroup kLockGroups[] = {
    {kItemQdmLock000InfoBitTray, 0, kTray, 1},
    {kItemQdmLock000InfoBitMedia, 0, kMedia, 1},
    {kItemQdmLock000InfoBitPrintType, 0, kPrintType, 1},
    {kItemQdmLock001InfoBitColor, 0, kColor, 1},
    {kItemQdmLock000InfoBitNupKind, kItemQdmFuncSelectNup, kNup, 2},
    {kItemQdmLock000InfoBitDuplex, kItemQdmFuncSelectDuplex, kDuplex, 1},
    {kLockBitResolution, 0, nullptr, 0},
    {kItemQdmLock001InfoBitHeaderFooter, kItemQdmFuncSelectMargin, kHeaderFooter, 12},
};

// Reads one lock value into its items; false when it is missing.
bool LoadLockValue(HANDLE printer, DriverContext* ctx, const LockValue& v) {
  if (v.kind == kLockText) {
    // 260 bytes of wide text; the last character is kept for a terminator.
    WCHAR text[131] = {};
    if (!SysGetPrinterData(printer, text, 260, v.name)) return false;
    text[130] = 0;
    SetItemText(ctx, v.item, text);
    return true;
  }
  uint32_t value = 0;
  if (!SysGetPrinterData(printer, &value, sizeof value, v.name)) return false;
  ItemSetValue(ctx, v.item, value);
  if (v.alsoItem) ItemSetValue(ctx, v.alsoItem, value);
  return true;
}

}  // namespace

// LockLoadAdminValues: groups in their fixed order; the first missing value
// stops the walk and the capture command is not run.
int LockLoadAdminValues(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  for (const LockGroup& group : kLockGroups) {
    if (ItemGetValue(ctx, group.bit) == 0) continue;
    if (group.bit == kLockBitResolution) {
      // The resolution lock has no printer data; its value is copied from another item, so this
      // group cannot stop the walk.
      ItemSetValue(ctx, kItemQdmDstResolutionBoth, ItemGetValue(ctx, kItemQdmLockDstResolutionBoth));
      continue;
    }
    // Set before the values are read, so it stays 1 even if one of them turns out to be missing.
    if (group.selectItem) ItemSetValue(ctx, group.selectItem, 1);
    for (int i = 0; i < group.count; ++i)
      if (!LoadLockValue(printer, ctx, group.values[i])) return 0;
  }
  // Reached only when every locked group was read in full. After an early return the items already
  // written keep their new values.
  ModRaiseCommand(ctx, kCmdCaptureLocks);
  return 1;
}

// LockSaveAdminValues: the values of one group from the current settings, in
// the form LockLoadAdminValues reads them back.
int LockSaveAdminValues(HANDLE printer, DriverContext* ctx, uint16_t bit) {
  if (!ctx) return 0;
  for (const LockGroup& group : kLockGroups) {
    if (group.bit != bit) continue;
    for (int i = 0; i < group.count; ++i) {
      const LockValue& v = group.values[i];
      int ok;
      if (v.kind == kLockText) {
        // 130 characters of two bytes are the 260 bytes LoadLockValue asks for. The whole zeroed
        // buffer is written, whatever the length of the text.
        WCHAR text[130] = {};
        if (ItemRecord* record = ItemFindById(ctx, v.item)) ItemReadText(ctx, record, text, 130);
        ok = SysSetPrinterData(printer, text, sizeof text, v.name);
      } else {
        const uint32_t value = static_cast<uint32_t>(ItemGetValue(ctx, v.item));
        ok = SysSetPrinterData(printer, &value, sizeof value, v.name);
      }
      if (!ok) return 0;
    }
    // The resolution group has no values, so it arrives here with nothing written and still
    // reports success. A bit that is in no group returns 0 below.
    return 1;
  }
  return 0;
}

namespace {

// Records the block holds: item 1535, never more than the table's slots.
uint32_t CustomMediaRecordCount(DriverContext* ctx) {
  uint64_t n = ItemGetValue(ctx, kItemCustomMediaMax);
  // Compared at 64 bits before the cast, so a huge item value is capped and cannot wrap to a small
  // count.
  return static_cast<uint32_t>(n > kCustomMediaRows ? kCustomMediaRows : n);
}

}  // namespace

// CustomMediaIsEnabled
int CustomMediaIsEnabled(const DriverContext* ctx) {
  return BuildHasFeatureBit(12) && ModelHasFeature(ctx, 1) ? 1 : 0;
}

// CustomMediaReset
void CustomMediaReset(DriverContext* ctx) {
  if (!ctx) return;
  // Starts at the maximum, not at 0; CustomMediaLoad replaces it only once the block has been
  // read.
  ItemSetValue(ctx, kItemCustomMediaNum, ItemGetValue(ctx, kItemCustomMediaMax));
  for (const CustomMediaRow* row = ItemGetCustomMediaTable(); row && row->slot; ++row) {
    ItemSetOptionId(ctx, row->quotItem, 1);
    SetItemText(ctx, row->nameItem, u"");
    ItemSetOptionId(ctx, row->charsetItem, 0);
  }
}

// CustomMediaSave: the count (2 bytes) and one record per slot.
int CustomMediaSave(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  uint32_t count = CustomMediaRecordCount(ctx);
  size_t bytes = static_cast<size_t>(count) * kCustomMediaRecordSize;
  // At least one byte is requested, because calloc may return null for size 0 and that would look
  // like a lack of memory.
  auto* records = static_cast<CustomMediaRecord*>(std::calloc(bytes ? bytes : 1, 1));
  if (!records) return 0;
  const CustomMediaRow* row = ItemGetCustomMediaTable();
  // Ends at the count or at the table's closing row with slot 0, whichever comes first; records
  // not reached stay zero.
  for (uint32_t k = 0; k < count && row && row->slot; ++k, ++row) {
    CustomMediaRecord& r = records[k];
    r.quotient = static_cast<uint32_t>(ItemGetValue(ctx, row->quotItem));
    r.charSet = static_cast<uint32_t>(ItemGetValue(ctx, row->charsetItem));
    WCHAR name[260] = {};
    if (ItemRecord* record = ItemFindById(ctx, row->nameItem)) ItemReadText(ctx, record, name, 260);
    SysWideToAnsi(r.name, name, sizeof r.name - 1);
    r.name[sizeof r.name - 1] = 0;
  }
  uint16_t used = static_cast<uint16_t>(ItemGetValue(ctx, kItemCustomMediaNum));
  // The count goes first, and if that fails the records are not written. CustomMediaLoad reads the
  // two in the same order.
  int ok = SysSetPrinterData(printer, &used, sizeof used, u"CustomMediaDataNum") &&
           SysSetPrinterData(printer, records, static_cast<DWORD>(bytes), u"CustomMediaData");
  std::free(records);
  return ok ? 1 : 0;
}

// CustomMediaLoad: only records actually read fill slots, and the count never
// names more media than the block holds.
int CustomMediaLoad(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  // Done before anything is read, so each failure further down leaves the slots at their defaults
  // and not at the previous printer's media.
  CustomMediaReset(ctx);
  uint16_t used = 0;
  if (!SysGetPrinterData(printer, &used, sizeof used, u"CustomMediaDataNum") || used == 0) return 0;
  uint32_t count = CustomMediaRecordCount(ctx);
  size_t bytes = static_cast<size_t>(count) * kCustomMediaRecordSize;
  if (bytes == 0) return 0;
  auto* records = static_cast<CustomMediaRecord*>(std::calloc(bytes, 1));
  if (!records) return 0;
  DWORD type = 0, need = 0;
  // Called directly because need reports how many bytes are stored. A block larger than the buffer
  // comes back as an error, and the slots then keep their defaults.
  bool ok = GetPrinterDataW(printer, u"CustomMediaData", &type, reinterpret_cast<BYTE*>(records),
                            static_cast<DWORD>(bytes), &need) == ERROR_SUCCESS;
  if (ok) {
    // Whole records only: the division drops a partial one at the end. The smaller of this and the
    // stored count is used, so a count of 5 with 3 records read fills 3 slots.
    uint32_t read = (need < bytes ? need : static_cast<uint32_t>(bytes)) / kCustomMediaRecordSize;
    uint32_t fill = used < read ? used : read;
    ItemSetValue(ctx, kItemCustomMediaNum, fill);
    const CustomMediaRow* row = ItemGetCustomMediaTable();
    for (uint32_t k = 0; k < fill && row && row->slot; ++k, ++row) {
      const CustomMediaRecord& r = records[k];
      ItemSetValue(ctx, row->quotItem, r.quotient);
      ItemSetValue(ctx, row->charsetItem, r.charSet);
      // One byte longer than the stored field, so a name that fills the field without a closing 0
      // is still terminated before the conversion.
      char name[sizeof r.name + 1] = {};
      std::memcpy(name, r.name, sizeof r.name);
      WCHAR wide[261] = {};
      SysAnsiToWide(wide, name, 261);
      SetItemText(ctx, row->nameItem, wide);
    }
  }
  std::free(records);
  return ok ? 1 : 0;
}
