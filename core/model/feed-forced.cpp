// The forced feed direction. The first installed finisher family decides; a
// top punch position, 1SR and 2T need the paper fed in the printed sheet's
// orientation, a side position, 1SL, 2R and 2L across it.
#include <initializer_list>

#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/item-option.h"
#include "core/model/predicates.h"

namespace {

constexpr int kPass = -1;  // the punch step leaves the answer to the staple step

bool OneOf(uint32_t v, std::initializer_list<uint32_t> list) {
  for (uint32_t x : list)
    if (x == v) return true;
  return false;
}

struct Inputs {
  DriverContext* ctx;
  bool landscape;
  uint32_t staple, punch;
  bool stapleOn, punchOn;
  uint16_t Along() const { return landscape ? kFeedLand : kFeedPort; }   // same as the sheet
  uint16_t Across() const { return landscape ? kFeedPort : kFeedLand; }  // turned
};

// The punch step of the punching families: `noPunch` names the no-punch
// variants that switch it off; `withNE` adds the four-hole NE positions 49-51;
// `pos66` makes position 66 a portrait feed.
int PunchStep(const Inputs& in, bool noPunch, bool withNE, bool pos66) {
  if (noPunch || !in.punchOn) return kPass;
  if (OneOf(in.punch, {1, 17, 33}) || (withNE && in.punch == 49)) return in.Along();
  if (OneOf(in.punch, {2, 3, 18, 19, 34, 35}) || (withNE && OneOf(in.punch, {50, 51}))) return in.Across();
  if (pos66 && in.punch == 66) return kFeedPort;
  return kPass;
}

// The staple step of the punching families; `single68` makes 68 a portrait feed.
uint16_t StapleStep(const Inputs& in, bool single68) {
  if (!in.stapleOn) return kFeedEither;
  if (OneOf(in.staple, {33, 65})) return in.Along();
  if (OneOf(in.staple, {34, 66, 67})) return in.Across();
  if (OneOf(in.staple, {49, 50})) return kFeedEither;
  if (single68 && in.staple == 68) return kFeedPort;
  return kFeedAny;
}

uint16_t Punching(const Inputs& in, bool noPunch, bool withNE, bool pos66, bool single68) {
  int p = PunchStep(in, noPunch, withNE, pos66);
  return p != kPass ? static_cast<uint16_t>(p) : StapleStep(in, single68);
}

bool Variant(DriverContext* ctx, int family, int n) { return FinReadVariant(ctx, family, n) != 0; }

}  // namespace

// RuleGetForcedFeed: ten families in order.
uint16_t RuleGetForcedFeed(DriverContext* ctx) {
  if (!ctx) return kFeedAny;
  Inputs in{ctx,
            RuleIsPrintPaperLandscape(ctx) == 1,
            static_cast<uint16_t>(GetterRead(ctx, kGetStapleType)),
            static_cast<uint16_t>(GetterRead(ctx, kGetPunchType)),
            GetterRead(ctx, kGetFuncStaple) != 0,
            GetterRead(ctx, kGetFuncPunch) != 0};
  const uint32_t paper = PaperGetOutputCode(ctx);
  const uint32_t s = in.staple;

  if (FinHasFin2000Or3000(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFin2000, paper, 1)) return kFeedAny;
    bool noPunch = Variant(ctx, kFamFin2000, 4) || Variant(ctx, kFamFin3000, 4);
    return Punching(in, noPunch, true, false, false);
  }
  if (FinHasFin1000(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFin1000, paper, 0)) return kFeedAny;
    if (!in.stapleOn) return kFeedEither;
    return s == 33 ? in.Along() : s == 34 ? in.Across() : kFeedAny;
  }
  if (FinHasFinBF(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFinBF, paper, 0)) return kFeedAny;
    if (!in.stapleOn || s == 33 || s == 34) return kFeedEither;
    if (s == 65) return in.Along();
    if (s == 66 || s == 67) return in.Across();
    return s == 68 ? kFeedPort : kFeedAny;
  }
  if (FinHasType14(ctx)) {
    if (!FinIsPaperInList(ctx, kFamType14, paper, 0)) return kFeedAny;
    if (!in.stapleOn) return kFeedEither;
    return s == 49 ? in.Along() : s == 50 ? in.Across() : kFeedAny;
  }
  if (FinHasType15(ctx)) {
    if (!FinIsPaperInList(ctx, kFamType15, paper, 0)) return kFeedAny;
    if (!in.stapleOn || s == 49 || s == 50) return kFeedEither;
    if (s == 65) return in.Along();
    return s == 66 || s == 67 ? in.Across() : kFeedAny;
  }
  if (FinHasFIN1(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFIN1, paper, 1)) return kFeedAny;
    return Punching(in, Variant(ctx, kFamFIN1, 4), true, false, true);
  }
  if (FinHasFin100Ex(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFin100Ex, paper, 1)) return kFeedAny;
    return Punching(in, Variant(ctx, kFamFin100, 4), false, false, true);
  }
  if (FinHasFin50(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFin50, paper, 1)) return kFeedAny;
    return Punching(in, Variant(ctx, kFamFin50, 4), true, false, false);
  }
  if (FinHasFin100(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFin100, paper, 1)) return kFeedAny;
    return Punching(in, Variant(ctx, kFamFin100, 4), true, true, true);
  }
  if (FinHasFinDom(ctx)) {
    if (!FinIsPaperInList(ctx, kFamFinDom, paper, 1)) return kFeedAny;
    return Punching(in, Variant(ctx, kFamFinDom, 4), true, false, true);
  }
  return kFeedAny;
}

int RuleIsForceFeedPort(DriverContext* ctx) { return RuleGetForcedFeed(ctx) == kFeedPort ? 1 : 0; }
int RuleIsForceFeedLand(DriverContext* ctx) { return RuleGetForcedFeed(ctx) == kFeedLand ? 1 : 0; }
