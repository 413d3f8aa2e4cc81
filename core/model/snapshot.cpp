// The DEVMODE undo stack.
//
// Invariant: levels 0..2 are work->undo[0..2] with savedChangeFlags[0..2];
// level 3 and below are undoMore[undoMoreCount-1] downwards. undoDepth counts
// the levels in use; undoMoreCount is max(0, undoDepth - 3).
#include "core/model/snapshot.h"

#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"

namespace {

constexpr uint32_t kFontTableItem = 10005;

// The font-table handle a snapshot buffer holds, read as if it were the
// context's DEVMODE.
uint32_t FontTableIn(const DriverContext* ctx, DriverDevmode* dm) {
  DriverContext view = *ctx;
  view.devmode = dm;
  return static_cast<uint32_t>(ItemGetValue(&view, kFontTableItem));
}

// Whether a level that stays after dropping the newest one names the table.
bool KeptLevelNames(const DriverContext* ctx, uint32_t table) {
  const WorkArea* w = ctx->work;
  if (w->undoDepth == 1) return w->undo[0] && FontTableIn(ctx, w->undo[0]) == table;  // the last level stays
  for (uint32_t i = 1; i < 3 && i < w->undoDepth; ++i)
    if (w->undo[i] && FontTableIn(ctx, w->undo[i]) == table) return true;
  for (uint32_t i = 0; i < w->undoMoreCount; ++i)
    if (w->undoMore[i].dm && FontTableIn(ctx, w->undoMore[i].dm) == table) return true;
  return false;
}

// Room for one more deeper level.
bool ReserveDeeper(WorkArea* w) {
  if (w->undoMoreCount < w->undoMoreCapacity) return true;
  uint32_t cap = w->undoMoreCapacity ? w->undoMoreCapacity * 2 : 4;
  auto* more = static_cast<UndoLevel*>(SysAllocZero(static_cast<int64_t>(cap) * sizeof(UndoLevel)));
  if (!more) return false;
  if (w->undoMoreCount) std::memcpy(more, w->undoMore, w->undoMoreCount * sizeof(UndoLevel));
  SysFree(w->undoMore);
  w->undoMore = more;
  w->undoMoreCapacity = cap;
  return true;
}

}  // namespace

// CtxPushDevmodeSnapshot: the newest level goes to buffer 0; with three levels
// in use the oldest of them moves down to a deeper level.
int CtxPushDevmodeSnapshot(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  WorkArea* w = ctx->work;
  if (!w->undo[0] || !w->undo[1] || !w->undo[2]) return 0;
  DriverDevmode* top;
  if (w->undoDepth >= 3) {
    top = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    if (!top || !ReserveDeeper(w)) {
      SysFree(top);
      return 0;
    }
    w->undoMore[w->undoMoreCount++] = UndoLevel{w->undo[2], w->savedChangeFlags[2]};
  } else {
    top = w->undo[2];  // the spare buffer
  }
  w->undo[2] = w->undo[1];
  w->savedChangeFlags[2] = w->savedChangeFlags[1];
  w->undo[1] = w->undo[0];
  w->savedChangeFlags[1] = w->savedChangeFlags[0];
  w->undo[0] = top;
  std::memcpy(top->bytes, ctx->devmode->bytes, sizeof(DriverDevmode));
  w->savedChangeFlags[0] = w->changeFlags;
  ++w->undoDepth;
  CtxBroadcastEvent(ctx, kModEventSnapshotPushed, nullptr);
  return 1;
}

// CtxPopDevmodeSnapshot: the font page may have given the DEVMODE a new font
// table since the push; restoring the recorded one frees the newer one, unless
// both are the same buffer (it would leave the restored DEVMODE naming a freed
// buffer). Accepting frees the recorded table unless a level that stays names
// it.
int CtxPopDevmodeSnapshot(DriverContext* ctx, int restore) {
  if (!ctx || !ctx->work) return 0;
  WorkArea* w = ctx->work;
  if (restore && w->undoDepth > 0 && ctx->devmode && w->undo[0]) {
    uint32_t recorded = w->fontSubstBuffer;
    if (recorded && FontTableIn(ctx, w->undo[0]) == recorded) {
      uint32_t current = static_cast<uint32_t>(ItemGetValue(ctx, kFontTableItem));
      if (current != recorded) ItemBufferFree(ctx, current);
      w->fontSubstBuffer = 0;
    }
    std::memcpy(ctx->devmode->bytes, w->undo[0]->bytes, sizeof(DriverDevmode));
    w->changeFlags = w->savedChangeFlags[0];
    w->dirty = 0;
    for (int i = 0; i < ctx->items.count; ++i) ctx->items.rows[i].flags &= ~kItemChangeMask;
    CtxBroadcastEvent(ctx, kModEventSnapshotRestored, nullptr);
  } else if (!restore && w->fontSubstBuffer) {
    // A level that stays (an outer dialog's, which its Cancel restores) may
    // still name the recorded table: it is then only forgotten.
    if (!KeptLevelNames(ctx, w->fontSubstBuffer)) ItemBufferFree(ctx, w->fontSubstBuffer);
    w->fontSubstBuffer = 0;
  }
  if (w->undoDepth == 0) return 0;
  if (w->undoDepth == 1) return 1;  // the last level stays for the next pop
  DriverDevmode* old = w->undo[0];
  w->undo[0] = w->undo[1];
  w->savedChangeFlags[0] = w->savedChangeFlags[1];
  w->undo[1] = w->undo[2];
  w->savedChangeFlags[1] = w->savedChangeFlags[2];
  if (w->undoMoreCount) {
    UndoLevel next = w->undoMore[--w->undoMoreCount];
    w->undo[2] = next.dm;
    w->savedChangeFlags[2] = next.savedChange;
    SysFree(old);
  } else {
    w->undo[2] = old;  // back to being the spare
  }
  --w->undoDepth;
  return 1;
}

// CtxClearDeeperSavedChangeFlags.
void CtxClearDeeperSavedChangeFlags(DriverContext* ctx, uint32_t mask) {
  if (!ctx || !ctx->work) return;
  for (uint32_t i = 0; i < ctx->work->undoMoreCount; ++i) ctx->work->undoMore[i].savedChange &= ~mask;
}

// CtxFreeDeeperSnapshots.
void CtxFreeDeeperSnapshots(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  WorkArea* w = ctx->work;
  for (uint32_t i = 0; i < w->undoMoreCount; ++i) SysFree(w->undoMore[i].dm);
  SysFree(w->undoMore);
  w->undoMore = nullptr;
  w->undoMoreCount = w->undoMoreCapacity = 0;
  if (w->undoDepth > 3) w->undoDepth = 3;
}
