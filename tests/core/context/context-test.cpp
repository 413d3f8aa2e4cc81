// Context creation, destruction and the context cache.
#include <vector>

#include "context-fixture.h"
#include "core/model/cache.h"
#include "core/model/context-modules.h"
#include "core/model/module-events.h"
#include "platform/heap.h"
#include "support/alloc-failure.h"

namespace voxt::test {
namespace {

TEST_F(ContextTest, BareContextHasPrinterFactsButNoDevmode) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->devmode, nullptr);
  EXPECT_EQ(ctx->model, nullptr);
  EXPECT_EQ(VxView(ctx->work->printerName), u"P1");
  EXPECT_EQ(VxView(ctx->work->driverName), u"DrvA");
  EXPECT_EQ(ctx->work->remote, 2u);
  EXPECT_NE(CtxIsBidiEnabled(ctx), 0u);
  EXPECT_EQ(ctx->work->kind, kKindVoxtDrv);
  EXPECT_EQ(ctx->work->creationMode, 4);
  EXPECT_EQ(ItemSetValue(ctx, 169, 6), 0u);  // no DEVMODE: writes do nothing
  EXPECT_EQ(ItemGetValue(ctx, 169), 0u);
  EXPECT_NE(ctx->dialogs.rows, kDialogTable.rows);  // its own copy
  EXPECT_NE(ctx->constants, &kDriverConstants);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, FullModeBuildsDevmodeAndDefaultCopy) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->devmode, nullptr);
  EXPECT_NE(ctx->model, nullptr);
  EXPECT_EQ(std::memcmp(ctx->devmode, ctx->defaultDevmode, sizeof(DriverDevmode)), 0);
  ItemSetValue(ctx, 169, 6);
  EXPECT_EQ(ItemGetValue(ctx, 169), 6u);
  EXPECT_EQ(ItemGetDefaultValue(ctx, 169), 0u);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, FullModeWithoutModelIsNotCreatedNorCached) {
  CtxSetModelAttachForTests(nullptr);  // the compiled model has not landed
  EXPECT_EQ(Create(0), nullptr);
  EXPECT_EQ(CtxPurgeCache(1), 0);
}

TEST_F(ContextTest, InstallSwitchMarksTheKind) {
  CoreSetInstallSwitch(1);
  DriverContext* ctx = Create(4, kKindUi);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->work->kind, kKindUi | kKindInstalling);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, ReleasedContextIsReusedUnchangedWithin500ms) {
  DriverContext* a = Create(0);
  ASSERT_NE(a, nullptr);
  ItemSetValue(a, 169, 6);
  CtxRelease(a);
  VxAdvanceTickCount(500);
  DriverContext* b = Create(0);
  EXPECT_EQ(b, a);
  EXPECT_EQ(ItemGetValue(b, 169), 6u);
  CtxRelease(b);
  DriverContext* c = Create(kCtxNoMutex);  // any flag: a new context
  EXPECT_NE(c, nullptr);
  EXPECT_NE(c, a);
  CtxDestroy(c, kCtxFreeNow);
  VxAdvanceTickCount(501);
  EXPECT_EQ(CtxPurgeCache(0), 1);  // a was older than 500 ms
}

// Kind 0x2000000 asked for with caller mode 2 takes a cached context only when
// that context's request flags are 2; other caller modes do not compare them.
TEST_F(ContextTest, UiRequestKindWithCallerMode2ComparesRequestFlags) {
  auto create = [&](uint32_t callerMode) {
    return CtxCreateEx(printer, printer, nullptr, 0, kKindUiRequest, callerMode, nullptr);
  };
  DriverContext* a = create(0);
  ASSERT_NE(a, nullptr);
  a->work->requestFlags = 1;
  CtxRelease(a);
  DriverContext* other = create(2);
  EXPECT_NE(other, a);
  EXPECT_EQ(create(0), a);  // mode 0 takes it whatever its flags
  a->work->requestFlags = 2;
  CtxRelease(a);
  EXPECT_EQ(create(2), a);
  CtxDestroy(a, kCtxFreeNow);
  CtxDestroy(other, kCtxFreeNow);
}

// A saved item table gives back every record as it was, sharing the context's
// ItemInfo blocks; a copy that could not get its rows restores nothing.
TEST_F(ContextTest, ItemTableCopyRestoresDescriptors) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  ItemRecord* r = ItemFindById(ctx, 973);
  ASSERT_NE(r, nullptr);
  const ItemRecord before = *r;
  ItemTable* copy = ItemSaveTable(ctx);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->rows, nullptr);
  EXPECT_EQ(copy->count, ctx->items.count);
  EXPECT_EQ(copy->rows[r - ctx->items.rows].info, r->info);
  r->key = u"wdmOvlPath";
  r->source = 1;
  r->layout = ItemLayout(4, kItemU32, 2);
  ItemRestoreTable(ctx, copy);
  EXPECT_EQ(r->key, before.key);
  EXPECT_EQ(r->source, before.source);
  EXPECT_EQ(r->layout, before.layout);

  VxHeapFailAfter(1);  // the header, then no rows
  copy = ItemSaveTable(ctx);
  VxHeapFailAfter(-1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->rows, nullptr);
  r->source = 1;
  ItemRestoreTable(ctx, copy);
  EXPECT_EQ(r->source, 1u);
  VxHeapFailAfter(0);
  EXPECT_EQ(ItemSaveTable(ctx), nullptr);
  VxHeapFailAfter(-1);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, GraphicsKindsMeetInTheCache) {
  DriverContext* a = Create(0, kKindGraphicsAsked);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->work->kind, kKindGraphics);
  CtxRelease(a);
  ASSERT_EQ(Create(0, kKindGraphics), a);
  CtxRelease(a);
  DriverContext* b = Create(0, kKindVoxtDrv);  // another kind misses
  EXPECT_NE(b, a);
  CtxDestroy(b, kCtxFreeNow);
}

TEST_F(ContextTest, OnlyAPlainRequestTakesACachedContext) {
  DriverContext* a = Create(0);
  CtxRelease(a);
  DriverContext* bare = Create(4);  // mode 4 is a non-zero flags word
  EXPECT_NE(bare, a);
  CtxDestroy(bare, kCtxFreeNow);
  EXPECT_EQ(Create(0), a);
  CtxDestroy(a, kCtxFreeNow);
  // A context made with any flag is never handed to a plain request: it would
  // skip the administrator test or the mutex, or have no DEVMODE.
  VxSettingSet("admin", "0", false);
  for (uint32_t flags : {4u, 1u, kCtxNoMutex, kCtxNoAdminCheck}) {
    SCOPED_TRACE(flags);
    DriverContext* flagged = Create(flags);
    ASSERT_NE(flagged, nullptr);
    CtxRelease(flagged);
    EXPECT_EQ(CtxPurgeCache(1), 0);
  }
  DriverContext* skipsAdmin = Create(kCtxNoAdminCheck);
  CtxRelease(skipsAdmin);
  DriverContext* plain = Create(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(CtxIsAdministrator(plain), 0);
  CtxDestroy(plain, kCtxFreeNow);
}

TEST_F(ContextTest, CapabilityContextsUseTableOne) {
  DriverContext* a = Create(0, kKindUiCapabilities);
  CtxDestroy(a, kCtxReleaseToCache1);
  ASSERT_EQ(Create(0, kKindUiCapabilities), a);
  CtxDestroy(a, kCtxReleaseToCache2);  // wrong table for its kind: never found
  DriverContext* b = Create(0, kKindUiCapabilities);
  EXPECT_NE(b, a);
  CtxDestroy(b, kCtxFreeNow);
  EXPECT_EQ(CtxPurgeCache(1), 1);
}

TEST_F(ContextTest, FlaggedDevmodeIsNeverCached) {
  DriverContext* a = Create(0);
  ASSERT_NE(a, nullptr);
  ItemSetValue(a, 724, 1);
  CtxRelease(a);
  EXPECT_EQ(CtxPurgeCache(1), 0);
}

// Three releases into two slots: the oldest stamp goes (the first slot on a
// tie), whatever the tick's wrap.
TEST_F(ContextTest, EvictionTakesTheOldestSlot) {
  struct Case {
    const char* name;
    DWORD t1, t2, t3;
    int evicted;  // 0 or 1: which of the first two releases
  } cases[] = {
      {"older first", 100, 200, 300, 0},
      {"older second", 200, 100, 300, 1},
      {"tie", 100, 100, 300, 0},
      {"across the wrap", 0xFFFFFF00u, 0x10, 0x20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h[3] = {Open(u"P1"), Open(u"P1"), Open(u"P1")};
    DriverContext* ctx[3];
    for (int i = 0; i < 3; ++i) ctx[i] = Create(0, kKindVoxtDrv, h[i]);
    DWORD ticks[3] = {c.t1, c.t2, c.t3};
    for (int i = 0; i < 3; ++i) {
      VxSetTickCount(ticks[i]);
      CtxRelease(ctx[i]);
    }
    int kept = 1 - c.evicted;
    ASSERT_EQ(Create(0, kKindVoxtDrv, h[kept]), ctx[kept]);
    ASSERT_EQ(Create(0, kKindVoxtDrv, h[2]), ctx[2]);
    EXPECT_EQ(CtxPurgeCache(1), 0);  // the evicted one was freed at once
    for (int i : {kept, 2}) CtxDestroy(ctx[i], kCtxFreeNow);
    for (HANDLE x : h) ClosePrinter(x);
  }
}

TEST_F(ContextTest, PurgeAgesAcrossTheTickWrap) {
  VxSetTickCount(0xFFFFFF00u);
  CtxRelease(Create(0));
  VxSetTickCount(0xFFFFFF00u + 400);  // wrapped, 400 ms later
  EXPECT_EQ(CtxPurgeCache(0), 0);
  VxSetTickCount(0xFFFFFF00u + 501);
  EXPECT_EQ(CtxPurgeCache(0), 1);
}

// Every allocation of creation in turn fails: each attempt either gives a whole
// context or nothing, and leaves nothing behind (the leak check at exit).
int g_moduleEvents[3];
uint32_t CountEvents(DriverContext*, uint32_t event, void*, void*) {
  if (event <= 2) ++g_moduleEvents[event];
  return 0;
}

TEST_F(ContextTest, AllocationFailureAtEachStepLeavesNothing) {
  const FeatureModule rows[2] = {{16, nullptr, nullptr, nullptr, CountEvents}, {32, nullptr, nullptr, nullptr, nullptr}};
  CtxSetModuleTemplateForTests(rows, 2);
  int failed = 0, made = 0;
  for (int n = 0; n < 80; ++n) {
    g_moduleEvents[1] = g_moduleEvents[2] = 0;
    VxHeapFailAfter(n);
    DriverContext* ctx = Create(0);
    VxHeapFailAfter(-1);
    if (!ctx) {
      ++failed;
    } else {
      ++made;
      EXPECT_TRUE(ctx->work && ctx->items.rows && ctx->itemInfos && ctx->defaultDevmode && ctx->work->modules &&
                  ctx->work->modules->rows && ctx->work->undo[0] && ctx->work->undo[2])
          << "half-made at " << n;
      CtxDestroy(ctx, kCtxFreeNow);
    }
    EXPECT_EQ(g_moduleEvents[1], g_moduleEvents[2]) << n;
    EXPECT_EQ(CtxPurgeCache(1), 0);
  }
  EXPECT_GT(failed, 10);
  EXPECT_GT(made, 0);
}

// The standard library's allocations failing too (strings and containers of
// the store and the platform): no exception leaves CtxCreateEx, the settings
// mutex is free again, and a context is whole or not made.
TEST_F(ContextTest, StandardAllocationFailureLeavesNothingHeld) {
  uint64_t start = NewCallCount();
  DriverContext* probe = Create(0);
  ASSERT_NE(probe, nullptr);
  CtxDestroy(probe, kCtxFreeNow);
  uint64_t calls = NewCallCount() - start;
  uint64_t step = calls / 40 + 1;
  int fired = 0;
  for (uint64_t n = 0; n <= calls; n += step) {
    FailNewAfter(static_cast<int>(n));
    DriverContext* ctx = Create(0);
    fired += NewFailureFired() ? 1 : 0;
    FailNewAfter(-1);
    ASSERT_TRUE(SettingsMutexIsFree()) << "after a fault at allocation " << n;
    if (ctx) {
      EXPECT_TRUE(ctx->work && ctx->items.rows && ctx->devmode && ctx->defaultDevmode) << n;
      CtxDestroy(ctx, kCtxFreeNow);
    }
  }
  EXPECT_GT(fired, 20);
}

// Modules: rows in order with their byte offsets, stopping at a non-zero answer.
std::vector<uint64_t> g_calls;
uint32_t Answer0(DriverContext*, int16_t, void*, uint64_t off) {
  g_calls.push_back(off);
  return 0;
}
uint32_t Answer1(DriverContext*, int16_t, void*, uint64_t off) {
  g_calls.push_back(off);
  return 1;
}

TEST_F(ContextTest, CommandsWalkRowsInOrderUntilAnswered) {
  const FeatureModule rows[4] = {{0, nullptr, Answer0, nullptr, CountEvents},
                                 {0, nullptr, nullptr, nullptr, nullptr},
                                 {8, nullptr, Answer1, nullptr, nullptr},
                                 {0, nullptr, Answer0, nullptr, nullptr}};
  CtxSetModuleTemplateForTests(rows, 4);
  g_moduleEvents[1] = g_moduleEvents[2] = 0;
  g_calls.clear();
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(g_moduleEvents[1], 1);
  EXPECT_EQ(CtxDispatchCommand(ctx, 113), 2);
  EXPECT_EQ(g_calls, (std::vector<uint64_t>{0, 2 * sizeof(FeatureModule)}));
  CtxDestroy(ctx, kCtxFreeNow);
  EXPECT_EQ(g_moduleEvents[2], 1);
}

TEST_F(ContextTest, EmptyModuleTemplateRaisesNoEvent) {
  const FeatureModule rows[1] = {{0, nullptr, nullptr, nullptr, CountEvents}};
  CtxSetModuleTemplateForTests(rows, 0);
  g_moduleEvents[1] = g_moduleEvents[2] = 0;
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(CtxBroadcastEvent(ctx, kModEventStoreLoadItem, nullptr), 0);
  CtxDestroy(ctx, kCtxFreeNow);
  EXPECT_EQ(g_moduleEvents[1] + g_moduleEvents[2], 0);
}

}  // namespace
}  // namespace voxt::test
