// The context cache. Ticks wrap after 49.7 days, so ages are unsigned
// differences, never sums compared with the tick.
#include "core/model/cache.h"

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/time.h"
#include "tables/item-ids.h"

namespace {

struct CacheTable {
  DriverContext* slot[kCacheSlots];
  uint32_t stamp[kCacheSlots];
};

// Index 0 is table 1, index 1 table 2.
CacheTable g_tables[2] = {};

int TableFor(uint32_t kind) { return kind == kKindUiCapabilities ? 1 : 2; }

}  // namespace

// CtxCacheInit: every slot and stamp cleared.
void CtxCacheInit() {
  for (int t = 1; t <= 2; ++t) {
    SysEnterCacheLock(t);
    g_tables[t - 1] = CacheTable{};
    SysLeaveCacheLock(t);
  }
}

// CtxPurgeCache: one tick for both tables; the contexts are freed outside the
// locks.
int CtxPurgeCache(int all) {
  uint32_t now = GetTickCount();
  DriverContext* taken[2 * kCacheSlots] = {};
  int n = 0;
  for (int t = 1; t <= 2; ++t) {
    SysEnterCacheLock(t);
    CacheTable& table = g_tables[t - 1];
    for (int i = 0; i < kCacheSlots; ++i) {
      if (table.slot[i] && (all || now - table.stamp[i] > kCacheKeepMs)) {
        taken[n++] = table.slot[i];
        table.slot[i] = nullptr;
        table.stamp[i] = 0;
      }
    }
    SysLeaveCacheLock(t);
  }
  for (int i = 0; i < n; ++i) CtxFree(taken[i], kCtxFreeNow);
  return n;
}

// CtxCacheFindSlot: same handle, kind and printer name, flags 0; kind 0x2000000
// asked with caller mode 2 also needs request flags 2.
DriverContext* CtxCacheFindSlot(int table, HANDLE printer, uint32_t kind, const WCHAR* name, uint32_t flags,
                                uint32_t callerMode) {
  if ((table != 1 && table != 2) || !name || flags != 0) return nullptr;
  CacheTable& t = g_tables[table - 1];
  for (int i = 0; i < kCacheSlots; ++i) {
    DriverContext* c = t.slot[i];
    if (!c || !c->work || c->printer != printer || c->work->kind != kind) continue;
    if (VxView(c->work->printerName) != VxView(name)) continue;
    if (kind == kKindUiRequest && callerMode == 2 && c->work->requestFlags != 2) continue;
    t.slot[i] = nullptr;
    t.stamp[i] = 0;
    return c;
  }
  return nullptr;
}

// CtxCacheLookup: purge, then search the kind's table by printer name.
DriverContext* CtxCacheLookup(HANDLE printer, uint32_t kind, uint32_t flags, uint32_t callerMode,
                              const PRINTER_INFO_2W* info) {
  CtxPurgeCache(0);
  if (flags != 0) return nullptr;  // only a plain request takes a cached context
  WCHAR* name = nullptr;
  if (info && info->pPrinterName) {
    size_t n = VxWideLen(info->pPrinterName);
    name = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>((n + 1) * sizeof(WCHAR))));
    if (name) VxWideCopy(name, n + 1, info->pPrinterName);
  } else {
    name = SysGetPrinterNameAlloc(printer);
  }
  if (!name) return nullptr;
  int t = TableFor(kind);
  SysEnterCacheLock(t);
  DriverContext* hit = CtxCacheFindSlot(t, printer, kind, name, flags, callerMode);
  SysLeaveCacheLock(t);
  SysFree(name);
  return hit;
}

// CtxCacheStoreSlot: an empty slot first; else the oldest (the first on a tie).
DriverContext* CtxCacheStoreSlot(int table, DriverContext* ctx, uint32_t tick) {
  if (table != 1 && table != 2) return ctx;
  CacheTable& t = g_tables[table - 1];
  for (int i = 0; i < kCacheSlots; ++i) {
    if (!t.slot[i]) {
      t.slot[i] = ctx;
      t.stamp[i] = tick;
      return nullptr;
    }
  }
  // The oldest is the one released longest ago, by unsigned age.
  int victim = 0;
  for (int i = 1; i < kCacheSlots; ++i) {
    if (tick - t.stamp[i] > tick - t.stamp[victim]) victim = i;
  }
  DriverContext* evicted = t.slot[victim];
  t.slot[victim] = ctx;
  t.stamp[victim] = tick;
  return evicted;
}

// CtxCacheOffer: only types 4 and 0, and never a context whose item 724 bit 0
// is set. Only a plain request (flags 0) takes a cached context, so only a
// context made by one is kept: a bare one, or one that skips the mutex or the
// administrator test, would otherwise reach a caller that asked for neither.
DriverContext* CtxCacheOffer(DriverContext* ctx, uint32_t type) {
  if (!ctx) return nullptr;
  if (type != kCtxReleaseToCache1 && type != kCtxReleaseToCache2) return ctx;
  const WorkArea* w = ctx->work;
  if (!w || w->creationMode != 0 || !w->useMutex || !w->checkAdmin) return ctx;
  if (ItemGetValue(ctx, kItemQdmStavelle) & 1) return ctx;
  int t = type == kCtxReleaseToCache1 ? 1 : 2;
  uint32_t tick = GetTickCount();
  SysEnterCacheLock(t);
  DriverContext* back = CtxCacheStoreSlot(t, ctx, tick);
  SysLeaveCacheLock(t);
  return back;
}

// CtxResetCacheForTests: frees everything cached.
void CtxResetCacheForTests() { CtxPurgeCache(1); }
