// Paper classes and the finisher families' paper lists.
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"

namespace {

// Lists are 16-bit codes ended by 0.
constexpr uint16_t kL13[] = {kPaperA3,   kPaperA4, kPaperB4,       kPaperB5,        kPaperLetter, kPaperLegal,
                             kPaperDLT,  kPaperF,  kPaperFoolscap, kPaperFolio,     kPaperExecutive, kPaper8K,
                             kPaper16K,  0};
// kL13 without 8K and 16K, which Type15 uses on machine 146.
constexpr uint16_t kL13NoK[] = {kPaperA3, kPaperA4, kPaperB4, kPaperB5, kPaperLetter, kPaperLegal, kPaperDLT,
                                kPaperF, kPaperFoolscap, kPaperFolio, kPaperExecutive, 0};
constexpr uint16_t kFinBFList[] = {kPaperA3, kPaperA4, kPaperB4, kPaperLetter, kPaperLegal, kPaperDLT, kPaperFolio, 0};
constexpr uint16_t kType14List[] = {kPaperA3, kPaperA4, kPaperB4, kPaperB5, kPaperLetter, kPaperLegal,
                                    kPaperDLT, kPaperFolio, kPaper8K, kPaper16K, kPaperExecutive, 0};
// The Type14 list without 8K and 16K, for machine 146.
constexpr uint16_t kType14List146[] = {kPaperA3,  kPaperA4,    kPaperB4,    kPaperB5,        kPaperLetter,
                                       kPaperLegal, kPaperDLT, kPaperFolio, kPaperExecutive, 0};
constexpr uint16_t kFinDomList[] = {kPaperA3, kPaperA4, kPaperB4, kPaperB5, kPaperLetter, kPaperLegal, kPaperDLT, 0};
// Adds 16K and Executive to the sizes of kFinDomList, but not 8K.
constexpr uint16_t kFin3DomList[] = {kPaperA3,    kPaperA4,  kPaperB4,  kPaperB5,       kPaperLetter,
                                     kPaperLegal, kPaperDLT, kPaper16K, kPaperExecutive, 0};
constexpr uint16_t kSmallList[] = {kPaperA4, kPaperA5,       kPaperB5,    kPaperLegal,     kPaperLetter, kPaperHLT,
                                   kPaperF,  kPaperFoolscap, kPaperFolio, kPaperExecutive, kPaper16K,    0};
// Has sizes that kFinDomList lacks, such as F and 8K, so a hit here does not mean that FinDom's
// paper list takes the paper.
constexpr uint16_t kFinDomEdge[] = {kPaperA4, kPaperB4,    kPaperB5,        kPaperLetter, kPaperLegal, kPaperF,
                                    kPaperFoolscap, kPaperFolio, kPaperExecutive, kPaper8K, kPaper16K, 0};
constexpr uint16_t kLargeList[] = {kPaperA3,    kPaperB4,       kPaperLegal, kPaperDLT,    kPaperF,
                                   kPaperFoolscap, kPaperFolio, kPaper8K,    kPaperA3Wide, 0};

// The scan stops only at the 0, so each list must end with one, and code 0 itself is never found.
// The order of the entries does not matter.
bool InList(const uint16_t* list, uint16_t code) {
  for (; *list; ++list)
    if (*list == code) return true;
  return false;
}

}  // namespace

// Only the low 16 bits count: 65792 (0x10100) is read as 256 and is custom.
int PaperIsCustomClass(DriverContext*, uint32_t code) {
  uint16_t c = static_cast<uint16_t>(code);
  return c == kPaperCustomInput || (c >= kPaperFreeFirst && c <= kPaperFreeLast) || c == kPaperCustomPrint ||
                 c == kPaperFreeSize
             ? 1
             : 0;
}

// A subset of the custom class, without 256 and 448. Tray matching relies on the difference: it
// asks whether the wanted paper is custom, then whether the tray's paper is free size.
int PaperIsFreeSizeClass(DriverContext*, uint32_t code) {
  uint16_t c = static_cast<uint16_t>(code);
  return (c >= kPaperFreeFirst && c <= kPaperFreeLast) || c == kPaperFreeSize ? 1 : 0;
}

int PaperIsLargeNoLandFeed(DriverContext*, uint32_t code) {
  return InList(kLargeList, static_cast<uint16_t>(code)) ? 1 : 0;
}

// FinIsPaperInList: the static base table, then the additions of the extended
// list.
int FinIsPaperInList(DriverContext* ctx, int family, uint32_t paper, int extended) {
  const uint16_t p = static_cast<uint16_t>(paper);
  const uint32_t m = MachineGetId(ctx);
  const bool is146 = m == kMachine146, is162 = m == kMachine162, is165 = m == kMachine165;
  // Called only in the extended branches that need it, after the fixed codes have been tried.
  auto custom = [&] { return PaperIsCustomClass(ctx, p) != 0; };
  bool base = false;
  switch (family) {
    case kFamFin2000:
    case kFamFin3000:
      base = InList(kL13, p);
      // The extended list only adds to the base: a base hit returns at once, and without
      // `extended` a miss ends here. The other families with additions follow the same pattern.
      if (base || !extended) return base;
      // HLT counts when either of the two finishers is installed, so the answer is the same
      // whichever of them is asked about.
      return p == kPaperA5 || (p == kPaperHLT && FinHasFin2000Or3000(ctx));
    // This family has no additions, so `extended` changes nothing; the same holds for FinBF,
    // Type14, Type15 and Fin3Dom.
    case kFamFin1000: return InList(kL13, p);
    case kFamFinBF: return InList(kFinBFList, p);
    case kFamType14: return InList(is146 ? kType14List146 : kType14List, p);
    case kFamType15: return InList(is146 ? kL13NoK : kL13, p) || p == kPaperA3Wide;
    case kFamFIN1:
    case kFamFin50:
      // On machine 162 A3 wide belongs to the base list here, so it is accepted even without
      // `extended`.
      base = InList(kL13, p) || (is162 && p == kPaperA3Wide);
      if (base || !extended) return base;
      if (p == kPaperA5) return 1;
      // HLT depends on the installed options as well as the code: the family asked about must
      // itself be present.
      if (p == kPaperHLT) return FinHasFamily(ctx, family);
      return is162 && custom();
    case kFamFin100Ex:
    case kFamFin100:
      base = InList(kL13, p);
      if (base || !extended) return base;
      if (p == kPaperA5) return 1;
      if (p == kPaperHLT) return FinHasFamily(ctx, family);
      // Unlike FIN1 and Fin50, these families take A3 wide on machine 162 only in the extended
      // list.
      if (is162 && p == kPaperA3Wide) return 1;
      // Custom sizes need both Fin100 and machine 165; Fin100Ex gets 0 for them on every machine.
      return family == kFamFin100 && is165 && custom();
    case kFamFinDom:
      base = InList(kFinDomList, p);
      if (base || !extended) return base;
      // HLT is the only addition; A5 stays refused, unlike in the other extended lists.
      return p == kPaperHLT && FinHasFinDom(ctx);
    case kFamFinMF:
      // A3 wide is accepted on every machine here, while custom sizes still need machine 162 and
      // `extended`.
      base = InList(kL13, p) || p == kPaperA3Wide;
      if (base || !extended) return base;
      return p == kPaperA5 || p == kPaperHLT || (is162 && custom());
    case kFamFin3Dom: return InList(kFin3DomList, p);
    case kFamFin4Dom:
      base = InList(kL13, p);
      if (base || !extended) return base;
      // No installed check here: HLT is listed whether or not the finisher is present.
      return p == kPaperA5 || p == kPaperHLT;
    default: return 0;
  }
}

// FinIsPaperInEdgeList: FinDom has its own edge list; six families share the
// small list.
int FinIsPaperInEdgeList(DriverContext*, int family, uint32_t paper) {
  const uint16_t p = static_cast<uint16_t>(paper);
  switch (family) {
    case kFamFinDom: return InList(kFinDomEdge, p);
    case kFamFIN1:
    case kFamFin100Ex:
    case kFamFin50:
    case kFamFin100:
    case kFamFinMF:
    case kFamFin4Dom: return InList(kSmallList, p);
    // A 0 here means that the family has no edge list, not that the paper's edge was measured.
    default: return 0;
  }
}
