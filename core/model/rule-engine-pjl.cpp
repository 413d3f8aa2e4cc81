// Condition lists of the PJL command table.
#include "core/model/item.h"
#include "core/model/rule-engine.h"

namespace {

struct RemapRow {
  uint32_t first;
  uint32_t mapped;
};
// Device-area option items and their mirrors in the DEVMODE, 32 IDs a row.
constexpr RemapRow kRemap[] = {{10014, 244}, {10046, 276}, {10078, 308}, {10290, 412}, {10322, 479}, {0, 0}};
inline constexpr uint32_t kRemapSpan = 32;

// The walk; `remap` reads each term's item through the remap table and passes
// over terms outside it.
int Walk(DriverContext* ctx, const PjlItemValueNode* terms, bool remap) {
  int result = 1;
  const PjlItemValueNode* t = terms;
  while (t) {
    uint32_t item = t->item & 0xFFFF;
    if (remap) {
      item = PjlRemapItem(item);
      if (!item) {
        t = t->next;
        continue;
      }
    }
    const PjlItemValueNode* u = t;
    if (ItemGetValue(ctx, item) == t->value) {
      result = 1;
      if (t->flags & 0x2) {
        t = t->next;
        continue;
      }
      while (u && (u->flags == 0 || (u->flags & 0x2))) u = u->next;
      if (!u) return 1;
    } else {
      result = 0;
      while (u && (u->flags & 0x2)) u = u->next;
      if (!u || u->flags != 0) return 0;
    }
    t = u->next;
  }
  return result;
}

}  // namespace

uint32_t PjlRemapItem(uint32_t item) {
  for (const RemapRow* r = kRemap; r->first; ++r)
    if (item >= r->first && item < r->first + kRemapSpan) return r->mapped + (item - r->first);
  return 0;
}

int PjlTestCondition(DriverContext* ctx, const PjlItemValueNode* terms) { return Walk(ctx, terms, false); }

int PjlTestRowCondition(DriverContext* ctx, const PjlItemValueNode* terms) { return Walk(ctx, terms, true); }
