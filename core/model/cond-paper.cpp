// Paper-only condition items: whether a family's lists take the output paper.
// No installed test is made, so these answer with no finisher fitted.
#include "core/model/cond-internal.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"

namespace {
uint16_t Paper(DriverContext* ctx) { return static_cast<uint16_t>(PaperGetOutputCode(ctx)); }
}  // namespace

int CondStapleSupportSize(DriverContext* ctx, int family) {
  return FinIsPaperInList(ctx, family, Paper(ctx), 0) ? 1 : 0;
}

// CondPunchSupportSize: machines 158 and 165 punch no 8K or 16K with the
// four families below.
int CondPunchSupportSize(DriverContext* ctx, int family) {
  const uint16_t p = Paper(ctx);
  if (CondOneOf(static_cast<uint32_t>(family), {kFamFIN1, kFamFin100Ex, kFamFin50, kFamFin100}) &&
      CondOneOf(MachineGetId(ctx), {kMachine158, kMachine165}) && CondOneOf(p, {kPaper8K, kPaper16K}))
    return 0;
  return FinIsPaperInList(ctx, family, p, 1) ? 1 : 0;
}

// CondNAEUPunchSupportSize: the short edge takes three or four holes.
int CondNAEUPunchSupportSize(DriverContext* ctx, int family) {
  return FinIsPaperInEdgeList(ctx, family, Paper(ctx)) ? 0 : 1;
}
