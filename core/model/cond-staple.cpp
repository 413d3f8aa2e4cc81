// Staple condition items: whether the staple position can be made on the
// paper as it arrives (StapleTypeSupport of each family, the FinBF block).
#include "core/model/cond-internal.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"

namespace {

// Papers the saddle stitch (2M) refuses, by family and machine.
bool Excluded2M(const CondView& v, int family) {
  // The last return in each family is the list for machines its tests do not name. True means
  // refused, so ByPosition negates the result.
  const uint32_t m = v.machine, p = v.paper;
  switch (family) {
    case kFamFIN1:
      if (m == kMachine144)
        return CondOneOf(p, {kPaperLegal, kPaperExecutive, kPaperB5, kPaperFolio, kPaper16K, kPaperFoolscap, kPaperF,
                             kPaper8K});
      if (m == kMachine162) return CondOneOf(p, {kPaperB5, kPaperA3Wide});
      // The same papers as on machine 144 except Legal, which these two machines accept.
      if (m == kMachine158 || m == kMachine165)
        return CondOneOf(p, {kPaperExecutive, kPaperB5, kPaperFolio, kPaper16K, kPaperFoolscap, kPaperF, kPaper8K});
      return CondOneOf(p, {kPaperB5, kPaperLegal});
    case kFamFin100:
    case kFamFin100Ex:
      if (m == kMachine144) return CondOneOf(p, {kPaperExecutive, kPaperB5, kPaper16K, kPaperFoolscap, kPaperF});
      if (m == kMachine186 || m == kMachine115)
        return CondOneOf(p, {kPaperLegal, kPaperExecutive, kPaperB4, kPaperB5, kPaperFolio, kPaper16K, kPaperFoolscap,
                             kPaperF, kPaper8K});
      return CondOneOf(p, {kPaperLegal, kPaperB5});
    case kFamFinMF:
      if (m == kMachine162 || m == kMachine186 || m == kMachine115)
        return CondOneOf(p, {kPaperExecutive, kPaperFolio, kPaperFoolscap, kPaperF});
      return CondOneOf(p, {kPaperLegal, kPaperB5});
    default: return false;
  }
}

// The answer for staple position `s` once the family, paper and feed passed.
bool ByPosition(const CondView& v, int family, uint32_t s) {
  const bool b5 = v.paper == kPaperB5;
  // In every family below 49 and 50 share one answer, and so do 66 and 67, so the cases test the
  // pairs.
  const bool single = s == 49 || s == 50, two = s == 66 || s == 67;
  switch (family) {
    case kFamFinMF:
    case kFamFin50:
    case kFamFin100:
    case kFamFin100Ex:
    case kFamFIN1:
      if (s == 33 || s == 65) return v.Same();
      if (s == 34 || two) return v.Cross();
      if (single) return true;
      // Only position 68 gets past this line, and never for Fin50, which is why Excluded2M has no
      // case for that family.
      if (s != 68 || family == kFamFin50) return false;
      // Saddle stitch: portrait feed whatever the sheet; Fin100 needs FinBF.
      if ((family == kFamFin100 || family == kFamFin100Ex) && !FinHasFinBF(v.ctx)) return false;
      return v.pf && !Excluded2M(v, family);
    case kFamType15:
      // Positions 33, 34 and 68 match no test in this family and end as false.
      if (single) return true;
      if (s == 65) return v.Same();
      return two && v.Cross();
    case kFamFinDom: {
      // B5 counts only when fed landscape, so this family works out its own orientation tests.
      // With both feeds available and a landscape page, B5 gives same = true and cross = false, so
      // 65 passes and 66 fails; any other paper would pass both.
      const bool same = (v.pf && !v.land && !b5) || (v.lf && v.land);
      const bool cross = (v.pf && v.land && !b5) || (v.lf && !v.land);
      if (s == 33 || s == 65) return same;
      if (s == 34 || two) return cross;
      // The caller has already made sure that at least one feed exists, so a paper other than B5
      // needs no further test.
      if (single) return v.lf || !b5;
      return s == 68 && v.pf && !b5;
    }
    case kFamFin3Dom:
      // 33 and 34 pass in either orientation here, while 49, 50 and 68 fall through to false.
      if (s == 33 || s == 34) return true;
      if (s == 65) return v.Same();
      return two && v.Cross();
    case kFamFin4Dom:
      if (single) return true;
      if (s == 65) return v.Same();
      if (two) return v.Cross();
      // One refusal list serves every machine in this family, so Excluded2M is not consulted.
      return s == 68 && v.pf &&
             !CondOneOf(v.paper, {kPaperLegal, kPaperExecutive, kPaperFolio, kPaperFoolscap, kPaperF});
    default: return false;
  }
}

bool Large(const CondView& v) { return PaperIsLargeNoLandFeed(v.ctx, v.paper) != 0; }
bool A4OrLetter(const CondView& v) { return v.paper == kPaperA4 || v.paper == kPaperLetter; }

}  // namespace

// CondStapleTypeSupport: installed, paper in the base list, some feed.
int CondStapleTypeSupport(DriverContext* ctx, int family) {
  if (!FinHasFamily(ctx, family)) return 0;
  CondView v = CondRead(ctx);
  // ByPosition relies on this test: some of its positions return true without looking at the
  // feeds.
  if (!FinIsPaperInList(ctx, family, v.paper, 0) || !(v.pf || v.lf)) return 0;
  const uint32_t s = static_cast<uint16_t>(GetterRead(ctx, kGetStapleType));
  return ByPosition(v, family, s) ? 1 : 0;
}

// CondFinBF: items 807-812.
int CondFinBF(DriverContext* ctx, uint32_t item) {
  CondView v = CondRead(ctx);
  const bool installed = FinHasFinBF(ctx) != 0;
  // Every use stands last in its && chain, so the trays are searched only after the cheaper tests
  // pass. The final argument 0 asks for portrait loading, 1 for landscape.
  auto port = [&] { return SourceTrayHoldsPaper(ctx, v.paper, 0) != 0; };
  switch (item) {
    case 807: return installed && Large(v) && port() ? 1 : 0;
    case 808:
      return installed && CondOneOf(v.paper, {kPaperLetter, kPaperA4, kPaperB5}) &&
                     SourceTrayHoldsPaper(ctx, v.paper, 1)
                 ? 1
                 : 0;
    case 809: return installed && A4OrLetter(v) && port() ? 1 : 0;
    case 810:
      // Legal is turned away on all but two machines, even if it counts as large and a tray holds
      // it in portrait.
      return installed && (v.paper != kPaperLegal || v.machine == kMachine151 || v.machine == kMachine174) &&
                     (A4OrLetter(v) || Large(v)) && port()
                 ? 1
                 : 0;
    case 811:
      return FinIsPaperInList(ctx, kFamFinBF, v.paper, 0) ||
                     (v.paper == kPaperB5 && SourceTrayHoldsPaper(ctx, kPaperB5, 1))
                 ? 1
                 : 0;
    // Only 812 continues below the switch. It calls this function again for 807 to 810, which all
    // return inside the switch, so the recursion is one level deep.
    case 812: break;
    default: return 0;
  }
  if (!installed) return 0;
  const bool b = CondFinBF(ctx, 807), c = CondFinBF(ctx, 808), d = CondFinBF(ctx, 809);
  const uint32_t s = static_cast<uint16_t>(GetterRead(ctx, kGetStapleType));
  const bool L = v.land;
  // On this machine 50 needs a landscape page and 49 a portrait one: A4 loaded in portrait with a
  // landscape page gives 1 for 50 and 0 for 49. On other machines both reach the final 0.
  if (v.machine == kMachine174 && (s == 49 || s == 50)) return (b || d) && (s == 50) == L ? 1 : 0;
  if (s == 33 || s == 34) return b || c || d ? 1 : 0;
  // Paper that satisfies 809 alone does not count for 65, 66 or 67; only 807 and 808 do, and they
  // swap page orientations between 65 and the other two.
  if (s == 65) return (b && !L) || (c && L) ? 1 : 0;
  if (s == 66 || s == 67) return (b && L) || (c && !L) ? 1 : 0;
  if (s == 68) return CondFinBF(ctx, 810);
  return 0;
}
