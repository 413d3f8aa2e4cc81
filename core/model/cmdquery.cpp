// Finding a PJL command of an item and testing one of its values under the
// current settings.
#include <cstring>

#include "core/model/cmdquery.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "tables/build-switches.h"

namespace {

// Items of the N-up lock and of the DEVMODE range a trial may write directly.
constexpr uint32_t kItemNupType = 92;
constexpr uint32_t kItemLockedNupKind = 1235;
constexpr uint32_t kLastDevmodeItem = 742;
// The rows of the table remember at most three pairs; the trial stops at 20.
constexpr int kMaxTrialPairs = 20;

struct Pair {
  uint32_t item;
  uint32_t value;
};

// Writes one setting of the trial and remembers it, while there is room.
void TrialSet(DriverContext* ctx, Pair* pairs, int* count, uint32_t item, uint32_t value) {
  if (*count >= kMaxTrialPairs) return;
  ItemSetValue(ctx, item, value);
  pairs[(*count)++] = {item, value};
}

// Tries the value on the context's settings: allowed when every setting the
// value writes still holds after the derived settings were refreshed. The
// whole settings block and the dirty state are restored afterwards, so the
// query leaves no trace (device and work settings included). 0 when there is
// nothing to try on or no memory for the copy.
int TryValue(DriverContext* ctx, const PjlCommandRow* command, const PjlValueRow* value) {
  if (!ctx->devmode) return 0;
  auto* saved = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
  if (!saved) return 0;
  std::memcpy(saved, ctx->devmode, sizeof(DriverDevmode));
  const uint32_t dirty = ctx->work ? ctx->work->dirty : 0;
  const uint32_t changeFlags = ctx->work ? ctx->work->changeFlags : 0;

  Pair pairs[kMaxTrialPairs];
  int count = 0;
  if (!(value->flags & kPjlValueDefault) && command->item <= kLastDevmodeItem)
    TrialSet(ctx, pairs, &count, static_cast<uint32_t>(command->item), static_cast<uint32_t>(value->value));
  for (const PjlItemValueNode* n = command->companions; n; n = n->next)
    TrialSet(ctx, pairs, &count, n->item & 0xFFFF, n->value);
  for (const PjlItemValueNode* n = value->settings; n; n = n->next)
    TrialSet(ctx, pairs, &count, n->item & 0xFFFF, n->value);
  RuleRefreshDerived(ctx);

  int allowed = 1;
  for (int i = count - 1; i >= 0; --i)
    if (ItemGetValue(ctx, pairs[i].item) != static_cast<uint64_t>(pairs[i].value)) {
      allowed = 0;
      break;
    }

  std::memcpy(ctx->devmode, saved, sizeof(DriverDevmode));
  SysFree(saved);
  if (ctx->work) {
    ctx->work->dirty = dirty;
    ctx->work->changeFlags = changeFlags;
  }
  return allowed;
}

}  // namespace

// PjlFindCommandById: only the first row of the item is considered.
const PjlCommandRow* PjlFindCommandById(DriverContext* ctx, uint32_t item, uint64_t classBits) {
  if (!ctx || item == 0) return nullptr;
  const PjlCommandTable* table = PjlGetCommandTable(ctx, 0);
  if (!table || !table->rows) return nullptr;
  for (uint64_t i = 0; i < table->count; ++i) {
    const PjlCommandRow* row = &table->rows[i];
    if (row->item == 0 || row->item != item) continue;
    if (!(row->classMask & classBits)) return nullptr;
    if ((row->classMask & kPjlClassOption) && row->condition && !PjlTestRowCondition(ctx, row->condition))
      return nullptr;
    return row;
  }
  return nullptr;
}

// PjlCheckNupLock: with the N-up lock on, "off" is never allowed and the other
// values only for the locked kind (or for any kind when all kinds are locked).
int PjlCheckNupLock(DriverContext* ctx, const PjlCommandRow* command, const PjlValueRow* value) {
  if (!ctx || !command || !value) return 1;
  if (!BuildHasFeature(ctx, 2) || !ItemIsAnyLockSet(ctx) || command->item != kItemNupType || !ItemIsNupLocked(ctx))
    return 1;
  if (value->value == 0) return 0;
  if (ItemIsNupAllLocked(ctx)) return 1;
  if (!value->settings) return 1;
  return ItemGetValue(ctx, kItemLockedNupKind) == static_cast<uint64_t>(value->settings->value) ? 1 : 0;
}

// PjlIsValueAllowed: a trial for commands that need one, else the value's own
// condition; the N-up lock has the last word.
int PjlIsValueAllowed(DriverContext* ctx, const PjlCommandRow* command, const PjlValueRow* value) {
  if (!ctx || !command || !value) return 0;
  const int allowed = (command->flags & kPjlTryOnCopy) ? TryValue(ctx, command, value)
                                                       : (PjlTestCondition(ctx, value->condition) ? 1 : 0);
  if (!allowed) return 0;
  return PjlCheckNupLock(ctx, command, value);
}

// PjlIsSafeValueText: a text that could end the line or the quoted value is
// refused rather than written into a command.
int PjlIsSafeValueText(const char* text) {
  if (!text) return 0;
  return std::strpbrk(text, "\r\n\"") ? 0 : 1;
}
