// Loading areas of items from printer data and the settings ini into the
// context's DEVMODE. A value that is missing or unreadable leaves its item as
// it was and the load goes on.
#include "core/model/context-modules.h"
#include "core/model/module-events.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/fonts.h"
#include "core/settings/memini.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/files.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Items never loaded: the public DEVMODE fields and the private header.
bool NeverLoaded(uint32_t n) {
  return (n >= kItemDmDeviceName && n <= kItemDmPanningHeight) || (n >= kItemQdmIniFileName && n <= kItemQdmBidiFunc);
}

// Creation modes and kinds that take the DEVMODE as given, not the ini.
bool IniReadsAllowed(const DriverContext* ctx) {
  const WorkArea* w = ctx->work;
  return (w->creationMode & 0xFF) != 1 && !(w->kind & (0x1000000u | 0x2000000u | 0x10000u));
}

bool CustomMediaOn(const DriverContext* ctx) { return BuildHasFeatureBit(12) && ModelHasFeature(ctx, 1); }

const PackedItemGroup* GroupAt(uint32_t n, bool* first) {
  int count = 0;
  const PackedItemGroup* g = StorePackedGroups(&count);
  for (int i = 1; i < count; ++i)  // the ini group "qdmAction" is read after the walk
    if (n >= g[i].first && n <= g[i].last) {
      *first = n == g[i].first;
      return &g[i];
    }
  return nullptr;
}

// Raises a module event with {mode; record; veto}; true when a module vetoed.
bool Vetoed(DriverContext* ctx, uint32_t event, uint64_t mode, ItemRecord* r) {
  uint64_t record[3] = {mode, reinterpret_cast<uint64_t>(r), 0};
  CtxBroadcastEvent(ctx, event, record);
  return record[2] != 0;
}

}  // namespace

// StoreSwitchToOwnName: the item is kept in the ini under its own name from now
// on (for the rest of the context's life).
void StoreSwitchToOwnName(ItemRecord* r) {
  if (r->info && r->info->name) r->key = r->info->name;
  r->source = 2;
}

namespace {

// The walk of StoreLoadAreaFrom, with the settings mutex held by the caller.
void LoadAreaHeld(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t mode, const StoreRemoteReader* reader) {
  const WCHAR* path = IniGetSettingsPath(ctx);
  bool iniOk = IniReadsAllowed(ctx);
  bool media = CustomMediaOn(ctx);
  ItemRecord* action = nullptr;
  int wantedFlags = 0;
  bool captureLocks = false;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    ItemRecord* r = &ctx->items.rows[i];
    uint32_t n = static_cast<uint32_t>(r->item);
    if (NeverLoaded(n)) continue;
    if (mode == kStoreLoadOwnName) {
      if (Vetoed(ctx, kModEventStoreLoadItem, mode, r)) continue;
      StoreSwitchToOwnName(r);
    }
    uint32_t a = ItemGetArea(r);
    if (area != -1 && a != static_cast<uint32_t>(area)) continue;
    if (n >= kItemWdmSpecial1 && n <= kItemWdmSpecial16) {
      if (a == 3 && BuildHasFeatureBit(n - kItemWdmSpecial1)) ++wantedFlags;
      continue;
    }
    if (n >= kItemWdmLock000Info && n <= kItemWdmLock015Info) {
      captureLocks = captureLocks || n == kItemWdmLock000Info;
      continue;
    }
    if (n >= kItemWdmSpecial1Func0 && n <= kItemWdmSpecial2Func7) {
      ItemWriteValue(ctx, r, BuildHasFeatureBit(n - kItemWdmSpecial1Func0) ? 1 : 0);
      continue;
    }
    if (a == 1 || a == 3 || (a == 2 && r->source == 2)) {
      if (r->source != 2 || !iniOk) continue;
      if (a == 1 && n >= kItemQdmActionSecurity && n <= kItemQdmAction15) {
        if (n == kItemQdmActionSecurity) action = r;
        continue;
      }
      StoreReadItemIni(ctx, r, path, nullptr, nullptr);
      continue;
    }
    if (a != 2 || r->source != 1) continue;
    bool isFirst = false;
    if (const PackedItemGroup* g = GroupAt(n, &isFirst)) {
      if (isFirst) StoreLoadPackedGroup(printer, ctx, r, g->where, g->type, g->key, g->first, g->last);
      continue;
    }
    if (media && n >= kItemWdmCustomMediaDataNum && n <= kItemWdmMedia16NameCharSet) {
      if (n == kItemWdmCustomMediaDataNum) CustomMediaLoad(printer, ctx);
      continue;
    }
    StoreReadItemPrinterData(printer, ctx, r, mode, reader);
  }
  if (action) {
    const PackedItemGroup* g = StorePackedGroups(nullptr);
    StoreLoadPackedGroup(printer, ctx, action, g->where, g->type, g->key, g->first, g->last);
  }
  // The lock information is captured once the walk is done: the values it
  // takes (the device's locked resolution among them) come after it in item
  // order, and a capture made on the way took them as they were before the load.
  if (captureLocks) CtxDispatchCommand(ctx, 312);
  uint64_t event[2] = {static_cast<uint64_t>(static_cast<int64_t>(area)), mode};
  CtxBroadcastEvent(ctx, kModEventStoreLoaded, event);
  ItemRecord* lockOn = ItemFindById(ctx, kItemQdmLock000InfoBitDefault);
  if (lockOn && ItemReadValue(ctx, lockOn)) LockLoadDefaultDevmode(printer, ctx);
  if (wantedFlags) {
    UserInfoLoadFunctionFlags(ctx);
    UserInfoLoadEnabledFlag(ctx);
  }
}

}  // namespace

// StoreLoadAreaFrom: loads one area (or all, -1) under the settings mutex. Out
// of memory ends the walk (items not reached keep their values) and answers 0.
int StoreLoadAreaFrom(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t mode,
                      const StoreRemoteReader* reader) {
  if (!ctx || !ctx->work || !ctx->devmode) return 1;
  SettingsMutexHold hold(ctx);
  VxStoreReadBatch batch;  // every stored value in one read of the store
  VxLookupBatch lookups;  // and each settings ini looked for once
  return NoThrowRan([&] { LoadAreaHeld(printer, ctx, area, mode, reader); }) ? 1 : 0;
}

// StoreLoadArea: StoreLoadAreaFrom without a remote reader.
int StoreLoadArea(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t mode) {
  return StoreLoadAreaFrom(printer, ctx, area, mode, nullptr);
}

// StoreLoadItems: -1 every area and the font lists; 1 work then document; 2
// the device area and the font lists; anything else nothing.
int StoreLoadItems(HANDLE printer, int32_t what, DriverContext* ctx) {
  if (what == -1) {
    StoreLoadArea(printer, ctx, -1, 0);
    StoreLoadFontLists(printer, ctx);
  } else if (what == 1) {
    StoreLoadArea(printer, ctx, 3, 0);
    StoreLoadArea(printer, ctx, 1, 0);
  } else if (what == 2) {
    StoreLoadArea(printer, ctx, 2, 0);
    StoreLoadFontLists(printer, ctx);
  }
  return 1;
}

// StoreLoadOnCreate lives with the stored device-query state (bidi-state.cpp).
