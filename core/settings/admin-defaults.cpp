// The administrator's default settings in printer data and in the settings
// ini, brought into step by StoreSyncLockDefaults.
#include <cstring>
#include <string>

#include "core/model/change-flags.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/fonts.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "core/settings/settings-undo.h"
#include "core/settings/value-check.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

constexpr const WCHAR* kLockDefaultData = u"LockDefaultData";
constexpr const WCHAR* kSectionSuffix = u".DefaultSection";
constexpr uint32_t kFontItemsFirst = kItemQdmFontTableNum;  // font counts and buffer ids
constexpr uint32_t kFontItemsLast = kItemQdmInstOptionFont;
constexpr uint32_t kRangeRead = kSetFileRead | kSetFileDeviceDefaults;
constexpr uint32_t kRangeWrite = kSetFileWrite | kSetFileDeviceDefaults;

bool In(uint32_t n, uint32_t first, uint32_t last) { return n >= first && n <= last; }

// "<printer>.DefaultSection"; false when it does not fit.
bool DefaultSectionName(DriverContext* ctx, WCHAR* out, uint32_t capacity) {
  const WCHAR* printer = SysGetPrinterName(ctx);
  if (!printer || !printer[0]) return false;
  std::u16string name;
  try {
    name = std::u16string(VxView(printer)) + kSectionSuffix;
  } catch (...) {
    return false;
  }
  return VxWideCopy(out, capacity, name);
}

// The device items and the mirror items of the printer options.
void RwDeviceRanges(DriverContext* ctx, uint32_t flags, const WCHAR* path, const WCHAR* section) {
  SetFileRwItemRange(path, flags, ctx, section, kItemQdmServerLogCode, kItemQdmLockDstResolutionBoth);
  SetFileRwItemRange(path, flags, ctx, section, kItemWdmPrintPostTray1Name, kItemWdmMedia16NameCharSet);
}

// Clears in `block` (a copy of the lock-default buffer) every secret and every
// font count and buffer id: printer data is readable by every user, and a
// buffer id means nothing outside the process that made it.
void ClearUnstorable(DriverContext* ctx, BYTE* block) {
  const BYTE* base = ctx->lockDefaultDevmode->bytes;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    ItemRecord* r = &ctx->items.rows[i];
    const uint32_t n = static_cast<uint32_t>(r->item);
    if (SetFileIsNotSecretItem(r) && !In(n, kFontItemsFirst, kFontItemsLast)) continue;
    const BYTE* field = ItemGetLockDefaultFieldPtr(ctx, r);
    if (!field || ItemTypeIsBit(ItemGetType(r))) continue;
    std::memset(block + (field - base), 0, ItemGetSize(r));
  }
}

}  // namespace

// LockLoadDefaultDevmode: only a value of the whole block's size is taken; the
// font ids it may carry are cleared.
int LockLoadDefaultDevmode(HANDLE printer, DriverContext* ctx) {
  if (!ctx || !ctx->lockDefaultDevmode) return 0;
  auto* block = static_cast<BYTE*>(SysAllocZero(sizeof(DriverDevmode)));
  if (!block) return 0;
  const int ok = StoreGetPrinterDataExact(printer, kLockDefaultData, block, sizeof(DriverDevmode)) == ERROR_SUCCESS;
  if (ok) {
    ClearUnstorable(ctx, block);
    std::memcpy(ctx->lockDefaultDevmode->bytes, block, sizeof(DriverDevmode));
  }
  SysFree(block);
  return ok;
}

// StoreWriteLockDefaultData
int StoreWriteLockDefaultData(HANDLE printer, DriverContext* ctx) {
  if (!ctx || !ctx->lockDefaultDevmode) return 0;
  auto* block = static_cast<BYTE*>(SysAllocZero(sizeof(DriverDevmode)));
  if (!block) return 0;
  std::memcpy(block, ctx->lockDefaultDevmode->bytes, sizeof(DriverDevmode));
  ClearUnstorable(ctx, block);
  const int ok = SysSetPrinterData(printer, block, sizeof(DriverDevmode), kLockDefaultData);
  SysFree(block);
  return ok;
}

// StoreCheckItemRange
void StoreCheckItemRange(DriverContext* ctx, uint32_t first, uint32_t last) {
  for (uint32_t n = first; n <= last; ++n)
    if (ItemFindById(ctx, n)) DmCheckItemValueRepair(n, ItemGetValue(ctx, n), ctx);
}

// StoreLoadDefaultSection: present when its "qdmMachineID" holds a value.
int StoreLoadDefaultSection(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  WCHAR section[261], path[261] = {}, machine[16] = {};
  if (!DefaultSectionName(ctx, section, 261)) return 0;
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || !VxWideCopy(path, 261, VxView(ini))) return 0;
  if (!IniReadString(section, u"qdmMachineID", u"", machine, 16, path) || !machine[0]) return 0;
  int status;
  {
    const PrinterNameLoan loan(ctx, section);
    SetFileReadWrite(ctx->printer, path, kSetFileRead, ctx);
    status = static_cast<int>(CtxGetLastFileStatus(ctx));
  }
  if (status != kSetFileStatusDone) return 0;
  RwDeviceRanges(ctx, kRangeRead, path, section);
  return 1;
}

// StoreSaveDefaultSection
int StoreSaveDefaultSection(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  WCHAR section[261], path[261] = {};
  if (!DefaultSectionName(ctx, section, 261)) return 0;
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || !VxWideCopy(path, 261, VxView(ini))) return 0;
  int ok;
  {
    const PrinterNameLoan loan(ctx, section);
    ok = SetFileReadWrite(ctx->printer, path, kSetFileWrite, ctx);
  }
  if (ok) RwDeviceRanges(ctx, kRangeWrite, path, section);
  return ok;
}

// StoreSyncLockDefaults: the section wins over the printer data; both are
// written with the result and the context's settings are put back.
int StoreSyncLockDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode || !ctx->lockDefaultDevmode) return 0;
  SettingsUndo undo(ctx);
  if (!undo.ok()) return 0;
  const uint32_t status = CtxGetLastFileStatus(ctx);
  if (!StoreLoadDefaultSection(ctx)) {
    LockLoadDefaultDevmode(ctx->printer, ctx);
    // The font ids and the area offsets stay the context's own.
    uint64_t fonts[kFontItemsLast - kFontItemsFirst + 1];
    for (uint32_t n = kFontItemsFirst; n <= kFontItemsLast; ++n) fonts[n - kFontItemsFirst] = ItemGetValue(ctx, n);
    std::memcpy(ctx->devmode->bytes, ctx->lockDefaultDevmode->bytes, sizeof(DriverDevmode));
    DmSetAreaOffsets(ctx->devmode->bytes);
    for (uint32_t n = kFontItemsFirst; n <= kFontItemsLast; ++n) ItemSetValue(ctx, n, fonts[n - kFontItemsFirst]);
    StoreCheckItemRange(ctx, kItemQdmMachineID, 716);
    StoreCheckItemRange(ctx, kItemQdmServerLogCode, kItemQdmLockDstResolutionBoth);
    StoreCheckItemRange(ctx, kItemWdmPrintPostTray1Name, kItemWdmMedia16NameCharSet);
  }
  std::memcpy(ctx->lockDefaultDevmode->bytes, ctx->devmode->bytes, sizeof(DriverDevmode));
  StoreWriteLockDefaultData(ctx->printer, ctx);
  StoreSaveDefaultSection(ctx);
  undo.Restore();
  CtxSetLastFileStatus(ctx, status);
  return 1;
}
