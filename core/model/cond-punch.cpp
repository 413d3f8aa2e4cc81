// PunchTypeSupport: whether the punch position can be made on the paper as it
// arrives. The first variant item set (base, NA, EU, NE, no-punch, other)
// fixes which positions the unit has; the position then asks for the paper
// fed along or across the printed sheet, and three or four holes along the
// short edge need an edge long enough (N).
#include "core/model/cond-internal.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"

namespace {

// The values are the item indices handed to FinReadVariant, and their order is also the priority
// in PositionExists, so reordering them changes which positions a unit has. Fin100Ex does not
// follow these names; its indices 0 to 3 are its own items V1 to V4.
enum Variant : int { kBase, kNA, kEU, kNE, kNoPunch, kOther };

bool Var(DriverContext* ctx, int family, int n) { return FinReadVariant(ctx, family, n) != 0; }

// In each group of three the first number (1, 17, 33, 49) is the top position and the next two are
// the side positions; the rules below split them that way.
bool IsTwoHole(uint32_t k) { return k >= 1 && k <= 3; }
bool IsThreeHole(uint32_t k) { return k >= 17 && k <= 19; }
bool IsFourHole(uint32_t k) { return k >= 33 && k <= 35; }
bool IsFourHoleNE(uint32_t k) { return k >= 49 && k <= 51; }

// The positions of the deciding variant (Fin100Ex: its items V1-V4).
bool PositionExists(const CondView& v, int family, uint32_t k) {
  DriverContext* ctx = v.ctx;
  if (family == kFamFin100Ex) {
    // V1 and V3 are tested first, so with V1 and V2 both set position 17 is refused.
    if (Var(ctx, family, 0) || Var(ctx, family, 2)) return IsTwoHole(k);
    if (Var(ctx, family, 1)) return IsThreeHole(k);
    return Var(ctx, family, 3) && IsFourHole(k);
  }
  const int count = FinFamilyItemCount(family);
  // The first item that is set decides alone, since each case returns. With base and NA both set,
  // 17 is judged by base and NA is not asked. With no item set, no position exists.
  for (int n = 0; n < count; ++n) {
    if (!Var(ctx, family, n)) continue;
    switch (n) {
      case kBase:
        if (family == kFamFin100 && v.machine == kMachine144 && IsThreeHole(k)) return true;
        // Position 66 belongs to none of the four groups, so this is the one place that lets it
        // through to the rule in Fin100.
        if (family == kFamFin100 && v.machine == kMachine165 && k == 66) return true;
        return IsTwoHole(k);
      case kNA: return IsTwoHole(k) || IsThreeHole(k);
      // FinDom with EU stops at two holes, so its four-hole rules are reached through kOther.
      case kEU: return IsTwoHole(k) || (family != kFamFinDom && IsFourHole(k));
      case kNE: return IsFourHoleNE(k);
      case kOther: return IsFourHole(k);
      default: return false;  // no-punch
    }
  }
  return false;
}

// A top or side position of three or four holes: along the sheet when fed
// landscape (unless `except`), otherwise fed portrait with a long enough edge
// and `extra`.
bool Top(const CondView& v, bool except, bool n, bool extra = true) {
  // The exception counts only for landscape feed, and the edge test and `extra` only for portrait
  // feed. An excepted HLT is thus refused fed landscape for a landscape sheet, yet passes fed
  // portrait for a portrait sheet when `n` and `extra` hold.
  return v.lf && v.land ? !except : v.pf && !v.land && n && extra;
}
bool Side(const CondView& v, bool except, bool n, bool extra = true) {
  return v.lf && !v.land ? !except : v.pf && v.land && n && extra;
}

// Fin50, Fin4Dom, FIN1 and FinMF; `except` is the family's exception X.
bool Common(const CondView& v, uint32_t k, bool except, bool n) {
  // Two-hole and 49 to 51 positions depend on feed direction alone; neither `except` nor `n`
  // touches them.
  if (k == 1 || k == 49) return v.Same();
  if (k == 2 || k == 3 || k == 50 || k == 51) return v.Cross();
  if (k == 17 || k == 33) return Top(v, except, n);
  if (IsThreeHole(k) || IsFourHole(k)) return Side(v, except, n);
  return false;
}

bool Fin100(const CondView& v, uint32_t k, bool n) {
  DriverContext* ctx = v.ctx;
  const uint32_t m = v.machine, p = v.paper;
  // These are read one by one, not as the deciding variant. On machine 144 with base and NA set,
  // base admits 17, and the NA exception for HLT still applies.
  const bool na = Var(ctx, kFamFin100, kNA), eu = Var(ctx, kFamFin100, kEU), ne = Var(ctx, kFamFin100, kNE);
  const bool hlt = p == kPaperHLT, a5OrHlt = p == kPaperA5 || hlt;
  if (k == 1) return v.Same();
  if (k == 2 || k == 3) return v.Cross();
  // Blocks only the portrait feed of HLT; the landscape feed stays allowed.
  const bool neHlt = m == kMachine144 && ne && hlt;
  if (k == 49) return (v.lf && v.land) || (v.pf && !v.land && !neHlt);
  if (k == 50 || k == 51) return (v.lf && !v.land) || (v.pf && v.land && !neHlt);
  const bool x3 = (m == kMachine144 && na && hlt) || (m == kMachine165 && na && a5OrHlt);
  if (k == 17) return Top(v, x3, n);
  if (k == 18 || k == 19) return Side(v, x3, n);
  const bool x4 = (m == kMachine144 && eu && (hlt || p == kPaperB5)) || (m == kMachine165 && eu && a5OrHlt);
  // On machine 144 four holes from portrait feed need EU and a paper other than B4. With only
  // kOther set, 33 therefore passes for landscape feed but not for portrait feed.
  const bool edge144 = m != kMachine144 || (eu && p != kPaperB4);
  if (k == 33) return Top(v, x4, n, edge144);
  if (k == 34 || k == 35) return Side(v, x4, n, edge144);
  if (k == 66)
    return v.pf && !v.land &&
           (p == kPaperA4 || p == kPaperCustomInput || (p >= kPaperFreeFirst && p <= kPaperFreeLast) ||
            p == kPaperCustomPrint || p == kPaperFreeSize);
  return false;
}

bool Fin100Ex(const CondView& v, uint32_t k, bool n) {
  DriverContext* ctx = v.ctx;
  const uint32_t m = v.machine, p = v.paper;
  const bool v2 = Var(ctx, kFamFin100Ex, 1), v4 = Var(ctx, kFamFin100Ex, 3);
  const bool hlt = p == kPaperHLT, a5OrHlt = p == kPaperA5 || hlt;
  // Machine 162 is in the side list only. With V2 and A5 fed landscape, 17 passes on a landscape
  // sheet while 18 is refused on a portrait one.
  const bool topMachines = CondOneOf(m, {kMachine165, kMachine186, kMachine115}),
             sideMachines = CondOneOf(m, {kMachine162, kMachine165, kMachine186, kMachine115});
  if (k == 1) return v.Same();
  if (k == 2 || k == 3) return v.Cross();
  if (k == 17) return Top(v, (m == kMachine144 && v2 && hlt) || (topMachines && v2 && a5OrHlt), n);
  if (k == 18 || k == 19) return Side(v, (m == kMachine144 && v2 && hlt) || (sideMachines && v2 && a5OrHlt), n);
  const bool hltOrB5 = hlt || p == kPaperB5;
  const bool edge144 = m != kMachine144 || (v4 && p != kPaperB4);
  if (k == 33) return Top(v, (m == kMachine144 && v4 && hltOrB5) || (topMachines && v4 && a5OrHlt), n, edge144);
  if (k == 34 || k == 35)
    return Side(v, (m == kMachine144 && v4 && hltOrB5) || (sideMachines && v4 && a5OrHlt), n, edge144);
  return false;
}

bool FinDom(const CondView& v, uint32_t k, bool n) {
  const uint32_t p = v.paper;
  const bool na = Var(v.ctx, kFamFinDom, kNA);
  const bool a4OrLetter = p == kPaperA4 || p == kPaperLetter;
  const bool naB4 = na && p == kPaperB4;
  // The NA item narrows both feeds: landscape feed to A4 and Letter, portrait feed to anything but
  // B4. Without it the rule is the same as Same().
  if (k == 1) return v.lf && v.land ? !(na && !a4OrLetter) : v.pf && !v.land && !naB4;
  if (k == 2 || k == 3) return v.lf && !v.land ? !(na && !a4OrLetter) : v.pf && v.land && !naB4;
  if (k == 17) return v.lf && v.land ? a4OrLetter : v.pf && !v.land && n;
  if (k == 18 || k == 19) return v.lf && !v.land ? a4OrLetter : v.pf && v.land && n;
  // Four holes take one paper per feed: A4 fed landscape, or A3 fed portrait with a long enough
  // edge.
  if (k == 33) return v.lf && v.land ? p == kPaperA4 : v.pf && !v.land && p == kPaperA3 && n;
  if (k == 34 || k == 35) return v.lf && !v.land ? p == kPaperA4 : v.pf && v.land && p == kPaperA3 && n;
  if (k == 49) return v.Same();
  if (k == 50 || k == 51) return v.Cross();
  return false;
}

}  // namespace

// CondPunchTypeSupport: the entry tests in order, then the family's rule.
int CondPunchTypeSupport(DriverContext* ctx, int family) {
  if (!CondOneOf(static_cast<uint32_t>(family),
                 {kFamFinMF, kFamFin50, kFamFinDom, kFamFin100, kFamFIN1, kFamFin100Ex, kFamFin4Dom}))
    return 0;
  // Must come before PositionExists, whose loop would stop at an earlier set item and not see
  // no-punch. Fin100Ex is exempt because its items are not laid out by Variant.
  if (family != kFamFin100Ex && Var(ctx, family, kNoPunch)) return 0;
  if (!FinHasFamily(ctx, family)) return 0;
  CondView v = CondRead(ctx);
  if (!FinIsPaperInList(ctx, family, v.paper, 1)) return 0;
  if ((family == kFamFin50 || family == kFamFinMF) && v.machine == kMachine162 && v.paper == kPaperA3Wide) return 0;
  // Every family rule needs one of the two feeds, so nothing below could succeed.
  if (!v.pf && !v.lf) return 0;
  // Cut to 16 bits; a value of 0 is in no group and is refused by PositionExists.
  const uint32_t k = static_cast<uint16_t>(GetterRead(ctx, kGetPunchType));
  if (!PositionExists(v, family, k)) return 0;
  if ((family == kFamFIN1 || family == kFamFin50 || family == kFamFin100) &&
      (v.machine == kMachine158 || v.machine == kMachine165) && (v.paper == kPaper8K || v.paper == kPaper16K))
    return 0;
  // The edge list names the papers whose edge is too short, hence the negation.
  const bool n = !FinIsPaperInEdgeList(ctx, family, v.paper);
  const uint32_t m = v.machine, p = v.paper;
  bool ok = false;
  switch (family) {
    case kFamFin100: ok = Fin100(v, k, n); break;
    case kFamFin100Ex: ok = Fin100Ex(v, k, n); break;
    case kFamFinDom: ok = FinDom(v, k, n); break;
    default: {
      // Fin50 and Fin4Dom also come here and keep `except` false; FIN1 and FinMF have an exception
      // only with NA or EU set.
      const bool naOrEu = Var(ctx, family, kNA) || Var(ctx, family, kEU);
      bool except = false;
      if (family == kFamFIN1)
        except =
            naOrEu && ((m == kMachine144 && p == kPaperHLT) || (m == kMachine165 && (p == kPaperA5 || p == kPaperHLT)));
      else if (family == kFamFinMF) except = naOrEu && m == kMachine144 && p == kPaperHLT;
      ok = Common(v, k, except, n);
    }
  }
  return ok ? 1 : 0;
}
