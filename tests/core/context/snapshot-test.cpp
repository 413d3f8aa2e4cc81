// The undo stack, the default copy's own font buffers, and the library variants.
#include <cstdlib>
#include <cstring>

#include "context-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/item-buffer.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"

namespace voxt::test {
namespace {

// One counter for each module event number. The array outlives a test, so SetUp clears it, and
// CountEvent drops numbers of 28 and above to stay inside it.
int g_events[28];
uint32_t CountEvent(DriverContext*, uint32_t event, void*, void*) {
  if (event < 28) ++g_events[event];
  return 0;
}

class SnapshotTest : public ContextTest {
 protected:
  // The module row has to be in place before Create, because the template applies to new contexts
  // only. With the row set later, CountEvent would not hear this context's events.
  void SetUp() override {
    ContextTest::SetUp();
    std::memset(g_events, 0, sizeof g_events);
    CtxSetModuleTemplateForTests(rows, 1);
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
  }
  // The context goes first, while the fixture's root and printer are still there.
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    ContextTest::TearDown();
  }
  // Hands a zeroed block to the context and returns its buffer id. The tests keep the id alone and
  // do not free the block themselves.
  uint32_t Buffer(uint32_t bytes) { return ItemBufferAdd(ctx, std::calloc(1, bytes), bytes); }

  const FeatureModule rows[1] = {{0, nullptr, nullptr, nullptr, CountEvent}};
  DriverContext* ctx = nullptr;
};

TEST_F(SnapshotTest, PopsRestoreInReverseAndKeepTheLastLevel) {
  for (uint64_t v : {1, 2, 3}) {  // A, B, C
    ItemSetValue(ctx, 169, v);
    ASSERT_EQ(CtxPushDevmodeSnapshot(ctx), 1);
  }
  EXPECT_EQ(g_events[kModEventSnapshotPushed], 3);
  ItemSetValue(ctx, 169, 9);
  // Four pops against three pushes: the values come back as 3, 2, 1, and the fourth pop restores 1
  // again, because the bottom level stays on the stack and can be restored repeatedly.
  for (uint64_t want : {3, 2, 1, 1}) {
    ASSERT_EQ(CtxPopDevmodeSnapshot(ctx, 1), 1);
    EXPECT_EQ(ItemGetValue(ctx, 169), want);
    EXPECT_EQ(ctx->work->dirty, 0u);
    EXPECT_EQ(ItemFindById(ctx, 169)->flags & kItemChangeMask, 0u);
    // 9 was in no snapshot, so the next pop must really write the item. Without this line the
    // second 1 would pass on the value left by the first.
    ItemSetValue(ctx, 169, 9);
  }
  // The repeated restore of the bottom level is announced like the others, hence 4 events for 3
  // snapshots.
  EXPECT_EQ(g_events[kModEventSnapshotRestored], 4);
}

TEST_F(SnapshotTest, DeepStackKeepsEveryLevel) {
  for (uint64_t v = 1; v <= 6; ++v) {
    ItemSetValue(ctx, 169, v);
    // The change flags live in the work area, outside the items, and have to travel with each
    // snapshot too. Each level gets its own number, so a mixed-up level shows in both checks.
    ctx->work->changeFlags = static_cast<uint32_t>(v);
    ASSERT_EQ(CtxPushDevmodeSnapshot(ctx), 1);
  }
  for (uint64_t want = 6; want >= 1; --want) {
    CtxPopDevmodeSnapshot(ctx, 1);
    EXPECT_EQ(ItemGetValue(ctx, 169), want);
    EXPECT_EQ(ctx->work->changeFlags, want);
  }
}

TEST_F(SnapshotTest, PopWithoutPushChangesNothing) {
  ItemSetValue(ctx, 169, 5);
  // With no level at all the pop reports 0 and leaves the item alone, unlike a pop that has
  // reached the bottom level.
  EXPECT_EQ(CtxPopDevmodeSnapshot(ctx, 1), 0);
  EXPECT_EQ(ItemGetValue(ctx, 169), 5u);
}

// The font page recorded the font table the snapshot names: restoring it frees
// the DEVMODE's newer table, never the one being restored.
TEST_F(SnapshotTest, RestoreNeverLeavesAFreedFontTable) {
  uint32_t recorded = Buffer(128);
  ItemSetValue(ctx, 10005, recorded);
  CtxPushDevmodeSnapshot(ctx);
  uint32_t newer = Buffer(128);
  ItemSetValue(ctx, 10005, newer);
  // At this point the DEVMODE names the newer table, while the snapshot and the font page's record
  // both name the older one. The pop may free just the newer.
  ctx->work->fontSubstBuffer = recorded;
  CtxPopDevmodeSnapshot(ctx, 1);
  EXPECT_EQ(ItemGetValue(ctx, 10005), recorded);
  EXPECT_NE(ItemBufferGet(ctx, recorded), nullptr);
  EXPECT_EQ(ItemBufferGet(ctx, newer), nullptr);

  ctx->work->fontSubstBuffer = recorded;  // the same buffer on both sides
  CtxPushDevmodeSnapshot(ctx);
  CtxPopDevmodeSnapshot(ctx, 1);
  EXPECT_NE(ItemBufferGet(ctx, recorded), nullptr);
  // The pop also clears the record, so no later step can act on an old buffer id.
  EXPECT_EQ(ctx->work->fontSubstBuffer, 0u);
}

TEST_F(SnapshotTest, DefaultCopyGetsItsOwnFontBuffers) {
  uint32_t id = Buffer(136);
  // A pattern other than zero, so that a copy that was allocated but not filled fails the
  // comparison below.
  std::memset(ItemBufferGet(ctx, id), 0x5A, 136);
  // Items 10006 and 10008 are counts for the buffers in 10007 and 10009. The first pair has 2
  // entries in 136 bytes; the second has a buffer but a count of 0, and the count decides whether
  // it is copied.
  ItemSetValue(ctx, 10006, 2);
  ItemSetValue(ctx, 10007, id);
  ItemSetValue(ctx, 10008, 0);
  ItemSetValue(ctx, 10009, Buffer(68));
  ASSERT_EQ(CtxSaveDefaultDevmode(ctx), 1);
  uint32_t copy = static_cast<uint32_t>(ItemGetDefaultValue(ctx, 10007));
  uint32_t size = 0;
  void* data = ItemBufferGet(ctx, copy, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_NE(copy, id);
  EXPECT_EQ(size, 136u);
  EXPECT_EQ(std::memcmp(data, ItemBufferGet(ctx, id), 136), 0);
  EXPECT_EQ(ItemGetDefaultValue(ctx, 10009), 0u);  // count 0: no buffer
  // Frees the buffers of the default copy alone. The current DEVMODE still uses its own, which is
  // why the two ids had to differ.
  ASSERT_EQ(CtxFreeDefaultFontData(ctx), 1);
  EXPECT_EQ(ItemBufferGet(ctx, copy), nullptr);
  EXPECT_NE(ItemBufferGet(ctx, id), nullptr);
}

// Each library's steps, by flavour, with spies.
struct Spy {
  int language = 0, create = 0, stored = 0, firstUse = 0, destroy = 0;
  // A start value that differs from mode 0, so a mode of 0 in the spy must have been passed in.
  uint32_t mode = 99;
} g_spy;
void SpyLanguage(DriverContext*) { ++g_spy.language; }
// Records the mode and still returns a usable DEVMODE, so that context creation carries on to the
// steps after it.
DriverDevmode* SpyCreate(DriverContext* c, uint32_t mode) {
  ++g_spy.create;
  g_spy.mode = mode;
  return HeaderOnlyDevmode(c, mode);
}
int SpyStored(DriverContext*) { return ++g_spy.stored; }
void SpyFirstUse(DriverContext*) { ++g_spy.firstUse; }
void SpyDestroy(DriverContext*) { ++g_spy.destroy; }

TEST_F(ContextTest, VariantTableDrivesEachLibrarysSteps) {
  for (CoreFlavour f : {kFlavourQuery, kFlavourUserInterface, kFlavourGraphics}) {
    SCOPED_TRACE(f);
    // The optional steps stay null except in the user-interface flavour, so the other two flavours
    // also show that a null step is skipped.
    CoreVariant v{f, SpyLanguage, SpyCreate, SpyStored, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (f == kFlavourUserInterface) {
      v.firstUse = SpyFirstUse;
      v.destroyExtra = SpyDestroy;
    }
    CoreSetVariant(&v);
    EXPECT_EQ(CoreGetVariant().flavour, f);
    // Flags 0 run create, stored and first use. Mode 1 runs create alone, and kCtxLoadStored adds
    // the stored step but not first use. Flags 4 run none of the three, though the language step
    // still runs.
    struct Step {
      uint32_t flags;
      int create, stored, firstUse;
    } steps[] = {{0, 1, 1, 1}, {1, 1, 0, 0}, {1 | kCtxLoadStored, 1, 1, 0}, {4, 0, 0, 0}};
    for (const Step& s : steps) {
      // Fresh counters for each context, so every expected number is 0 or 1.
      g_spy = Spy{};
      DriverContext* ctx = Create(s.flags);
      ASSERT_NE(ctx, nullptr);
      bool ui = f == kFlavourUserInterface;
      EXPECT_EQ(g_spy.language, 1);
      EXPECT_EQ(g_spy.create, s.create) << s.flags;
      if (s.create) {
        EXPECT_EQ(g_spy.mode, s.flags & kCtxModeMask);
      }
      EXPECT_EQ(g_spy.stored, s.stored) << s.flags;
      EXPECT_EQ(g_spy.firstUse, ui ? s.firstUse : 0) << s.flags;
      EXPECT_EQ(ctx->dialogs.rows == kDialogTable.rows, f == kFlavourGraphics);
      CtxDestroy(ctx, kCtxFreeNow);
      // The extra destroy step runs for each user-interface context, even one made with flags 4
      // that has no DEVMODE from the create step.
      EXPECT_EQ(g_spy.destroy, ui ? 1 : 0);
    }
  }
}

DriverDevmode* NoDevmode(DriverContext*, uint32_t) { return nullptr; }

TEST_F(ContextTest, NullDefaultDevmodeLeavesTheContextWithout) {
  // Starts from the flavour's own table and replaces one step, so the rest of the creation runs as
  // usual.
  CoreVariant v = CoreVariantDefaults(kFlavourGraphics);
  v.createDefaultDevmode = NoDevmode;  // a library whose default DEVMODE could not be made
  CoreSetVariant(&v);
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->devmode, nullptr);
  // Without a DEVMODE, reading an item gives 0 and a push reports 0; neither may touch the null
  // pointer.
  EXPECT_EQ(ItemGetValue(ctx, 169), 0u);
  EXPECT_EQ(CtxPushDevmodeSnapshot(ctx), 0);
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
