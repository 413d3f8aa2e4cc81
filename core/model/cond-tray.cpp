// Feeding condition items: a family's PortSet and LandSet (the finisher is
// installed, takes the paper and the selected source holds it in the wanted
// loading), and the same-paper items of the insert trays.
#include "core/model/cond-internal.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/item.h"
#include "core/model/machine.h"

// CondFamilyPaperOk: installed, then the family's paper test.
bool CondFamilyPaperOk(const CondView& v, int family) {
  DriverContext* ctx = v.ctx;
  if (!FinHasFamily(ctx, family)) return false;
  const uint16_t p = v.paper;
  switch (family) {
    case kFamFIN1:
    case kFamFin100Ex:
    case kFamFin50:
    case kFamFin100:
      return !(v.machine == kMachine138 && p == kPaperA5) && FinIsPaperInList(ctx, family, p, 1);
    case kFamFinMF:
    case kFamFinDom:
    case kFamFin4Dom: return FinIsPaperInList(ctx, family, p, 1) != 0;
    case kFamType15:
      return !(v.machine == kMachine142 && p == kPaperA3Wide) && FinIsPaperInList(ctx, family, p, 0);
    case kFamFin3Dom: return FinIsPaperInList(ctx, family, p, 0) != 0;
    default: return false;
  }
}

int CondPortSet(DriverContext* ctx, int family) {
  CondView v = CondRead(ctx);
  return CondFamilyPaperOk(v, family) && SourceTrayHoldsPaper(ctx, v.paper, 0) ? 1 : 0;
}

// CondLandSet: large papers are never fed in landscape.
int CondLandSet(DriverContext* ctx, int family) {
  CondView v = CondRead(ctx);
  return CondFamilyPaperOk(v, family) && !PaperIsLargeNoLandFeed(ctx, v.paper) &&
                 SourceTrayHoldsPaper(ctx, v.paper, 1)
             ? 1
             : 0;
}

// CondSamePaper: the paper and loading of the insert tray named by item
// `insertTray` are held by the main source; an insert tray without a known
// tray matches nothing.
int CondSamePaper(DriverContext* ctx, uint32_t insertTray) {
  uint32_t tray = static_cast<uint16_t>(ItemGetValue(ctx, insertTray));
  int16_t paper = -1;
  int32_t orient = -1;
  if (!TrayGetPaperAndOrient(ctx, tray, &paper, &orient)) return 0;
  return SourceTrayHoldsSamePaper(ctx, static_cast<uint32_t>(static_cast<int32_t>(paper)),
                                  static_cast<uint32_t>(orient))
             ? 1
             : 0;
}
