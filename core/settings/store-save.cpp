// Saving areas of items to printer data and the settings ini. Unlike a plain
// walk that ignores its writes, a save reports 0 when any write failed, so a
// refused write is never taken for a stored value.
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/module-events.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/memini.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

bool CustomMediaOn(const DriverContext* ctx) { return BuildHasFeatureBit(12) && ModelHasFeature(ctx, 1); }

// Whether the item still holds the default copy's value.
bool SameAsDefault(const DriverContext* ctx, const ItemRecord* r) {
  if (ItemTypeIsBit(ItemGetType(r))) return ItemReadValue(ctx, r) == ItemReadDefaultValue(ctx, r);
  const BYTE* a = ItemGetFieldPtr(ctx, r);
  const BYTE* b = ItemGetDefaultFieldPtr(ctx, r);
  return a && b && std::memcmp(a, b, ItemGetSize(r)) == 0;
}

// The walk of StoreSaveArea, with the settings mutex held by the caller; 0 when
// a write failed.
int SaveAreaHeld(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t flags) {
  bool all = flags & kStoreSaveAll;
  uint32_t mode = flags & ~kStoreSaveAll;
  const WCHAR* path = IniGetSettingsPath(ctx);
  bool media = CustomMediaOn(ctx);
  int count = 0;
  const PackedItemGroup* groups = StorePackedGroups(&count);
  ItemRecord* action = nullptr;
  int ok = 1;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    ItemRecord* r = &ctx->items.rows[i];
    uint32_t n = static_cast<uint32_t>(r->item);
    if ((mode & kStoreSaveMediaItems) && (n < kItemWdmCustomFunc0 || n > kItemWdmCustomFunc31)) continue;
    if (mode & kStoreSavePrinterOptions) {
      bool mediaItem = media && n >= kItemWdmCustomMediaDataNum && n <= kItemWdmMedia16NameCharSet;
      if (!StoreIsPrinterOptionItem(r) && !mediaItem) continue;
      if (mediaItem && r->source != 2) continue;
    }
    if (mode == kStoreSaveOwnName) {
      uint64_t record[3] = {mode, reinterpret_cast<uint64_t>(r), 0};
      CtxBroadcastEvent(ctx, kModEventStoreSaveItem, record);
      if (record[2]) continue;
      StoreSwitchToOwnName(r);
    }
    if (ItemGetArea(r) != static_cast<uint32_t>(area)) continue;
    if (n >= kItemQdmFontTableNum && n <= kItemQdmOptionFont) continue;
    bool grouped = false;
    for (int g = 1; g < count; ++g)
      if (n >= groups[g].first && n <= groups[g].last) {
        grouped = true;
        if (n == groups[g].first && !StoreSavePackedGroup(printer, ctx, r, groups[g].where, groups[g].type, groups[g].key))
          ok = 0;
      }
    if (grouped) continue;
    if (StoreIsAdminOnlyItem(n) && !SysIsAdministrator()) continue;
    if ((n == kItemQdmLogCodeUse || n == kItemQdmLogCode) && CtxIsRemotePrinter(ctx) &&
        ItemGetValue(ctx, kItemQdmServerLogCode) == 0)
      continue;
    if (ctx->work->creationMode == 0 && area == 2 && ctx->defaultDevmode && !all && SameAsDefault(ctx, r)) continue;
    if (n >= kItemQdmActionSecurity && n <= kItemQdmAction15) {
      if (n == kItemQdmActionSecurity) action = r;
      continue;
    }
    if (!StoreWriteItem(printer, ctx, r, path)) ok = 0;
  }
  if (action && !StoreSavePackedGroup(printer, ctx, action, groups[0].where, groups[0].type, groups[0].key)) ok = 0;
  if (media && (mode & kStoreSavePrinterOptions) && !CustomMediaSave(printer, ctx)) ok = 0;
  uint64_t event[2] = {static_cast<uint64_t>(static_cast<int64_t>(area)), mode};
  CtxBroadcastEvent(ctx, kModEventStoreSaved, event);
  return ok;
}

}  // namespace

// StoreSaveArea: writes one area's items (1 to 3) under the settings mutex. Out
// of memory ends the walk and answers 0, as a refused write does.
int StoreSaveArea(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t flags) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  int ok;
  {
    SettingsMutexHold hold(ctx);
    ok = NoThrow(0, [&] { return SaveAreaHeld(printer, ctx, area, flags); });
  }
  // The chapter work items go to the ini under their own names.
  if (area == 3 && (flags & ~kStoreSaveAll) == 0 && !StoreSaveArea(printer, ctx, 3, kStoreSaveOwnName)) ok = 0;
  return ok;
}

// StoreSaveDocumentItems: the work area, then the document area.
int StoreSaveDocumentItems(HANDLE printer, DriverContext* ctx) {
  int a = StoreSaveArea(printer, ctx, 3, 0);
  int b = StoreSaveArea(printer, ctx, 1, 0);
  return a && b;
}
