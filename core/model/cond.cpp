// The condition-item dispatcher: an item number to its routine.
#include <cstdio>
#include <iterator>

#include "core/model/cond-internal.h"
#include "core/model/dots.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"

namespace {

// A family's block: seven roles in role order, or the four of the simple
// families (PortSet, LandSet, StapleSupportSize, StapleTypeSupport).
struct FamilyBlock {
  int family;
  // Item number of the block's first role; the others follow without gaps.
  uint16_t first;
  bool full;
};
// Ranges must not overlap, because FindRole takes the first match. Type15 covers 791 to 794 and
// FinDom starts right after it at 795.
constexpr FamilyBlock kBlocks[] = {
    {kFamFinMF, 750, true},  {kFamFin50, 779, true},     {kFamType15, 791, false},
    {kFamFinDom, 795, true}, {kFamFin100, 815, true},    {kFamFIN1, 823, true},
    {kFamFin100Ex, 831, true}, {kFamFin3Dom, 892, false}, {kFamFin4Dom, 896, true},
};
// Maps an offset in a short block to its role. The order must match the item numbers, since the
// fourth item of a short block is StapleTypeSupport, not PunchTypeSupport.
constexpr int kShortRoles[] = {kRolePortSet, kRoleLandSet, kRoleStapleSupportSize, kRoleStapleTypeSupport};
// Indexed by role value, so the names must stay in the order of the role constants.
constexpr const char* kRoleNames[kRoleCount] = {"PortSet",           "LandSet",
                                                "StapleSupportSize", "PunchTypeSupport",
                                                "StapleTypeSupport", "PunchSupportSize",
                                                "NAEUPunchSupportSize"};

// The family and role of an item of a block; false for other items.
bool FindRole(uint32_t item, int* family, int* role) {
  for (const FamilyBlock& b : kBlocks) {
    uint32_t n = b.full ? static_cast<uint32_t>(kRoleCount) : static_cast<uint32_t>(std::size(kShortRoles));
    // Testing the lower bound first keeps the unsigned subtraction below from wrapping. Item 793
    // has offset 2 in the block at 791, which kShortRoles turns into StapleSupportSize.
    if (item < b.first || item >= b.first + n) continue;
    *family = b.family;
    *role = b.full ? static_cast<int>(item - b.first) : kShortRoles[item - b.first];
    return true;
  }
  // The outputs are left untouched here, so callers may use them only after a true result.
  return false;
}

// The kind selects the routine in EvalRow and decides how the row's arg is read.
enum Kind : uint8_t {
  kLandscape, kSameSize, kForced, kResolution, kSamePaper, kAutoFit, kFoldClass, kFoldPossible, kLockDefault, kFinBF
};
struct Row {
  uint16_t item;
  Kind kind;
  uint16_t arg;  // tray code, feed value, insert-tray item, class, side or locked item
  const char* label;
};
// Item numbers here must stay outside the ranges of kBlocks: the block lookup runs first, so a row
// inside such a range would never be reached. Gaps such as 851 and 854 have no routine and
// evaluate to 0.
constexpr Row kRows[] = {
    {807, kFinBF, 0, "FinBFLargePort"},
    {808, kFinBF, 0, "FinBFSmallLand"},
    {809, kFinBF, 0, "FinBFA4LetterPort"},
    {810, kFinBF, 0, "FinBFSaddlePort"},
    {811, kFinBF, 0, "FinBFSupportSize"},
    {812, kFinBF, 0, "FinBFStapleTypeSupport"},
    {839, kLandscape, 0, "PrintPaperOrient"},
    {840, kSameSize, kTrayAuto, "SameSizeAuto"},
    {841, kSameSize, kTray1, "SameSizeTray1"},
    {842, kSameSize, kTray2, "SameSizeTray2"},
    {843, kSameSize, kTray3, "SameSizeTray3"},
    {844, kSameSize, kTray4, "SameSizeTray4"},
    {845, kSameSize, kTrayLct, "SameSizeLCT"},
    {846, kSameSize, kTrayManual, "SameSizeManual"},
    {847, kForced, kFeedPort, "ForceFeedPort"},
    {848, kForced, kFeedLand, "ForceFeedLand"},
    {849, kSameSize, kTray4, "SameSizeTray4"},
    {850, kSameSize, kTray5, "SameSizeTray5"},
    {852, kSameSize, kTray6, "SameSizeTray6"},
    {853, kSameSize, kTray7, "SameSizeTray7"},
    {855, kResolution, 1, "ResolutionOverCheck"},
    {856, kSamePaper, 125, "SamePaperCoverSrcTray"},
    {857, kSamePaper, 123, "SamePaperMarkSrcTray"},
    {858, kSamePaper, 127, "SamePaperBackCoverSrcTray"},
    {859, kSamePaper, 1023, "SamePaperChapterSrcTray"},
    {860, kSamePaper, 408, "SamePaperReverseCoverSrcTray"},
    {861, kAutoFit, 0, "AutoFit"},
    {862, kFoldClass, 1, "FoldPaperTypeOneselfandNotDouble"},
    {863, kFoldClass, 2, "FoldPaperTypeOneselfandDouble"},
    {864, kFoldClass, 3, "FoldPaperTypeNotOneselfandDouble"},
    {865, kFoldPossible, 1, "FoldRightLeft"},
    {866, kFoldPossible, 0, "FoldBottom"},
    {890, kLockDefault, 79, "IllegalProtectDefMode"},
    {891, kLockDefault, 68, "TonerSaveDefMode"},
};

// A linear search that returns a pointer into the constant table, so the result stays valid and
// must not be freed.
const Row* FindRow(uint32_t item) {
  for (const Row& r : kRows)
    if (r.item == item) return &r;
  return nullptr;
}

int Bit(bool b) { return b ? 1 : 0; }

int EvalRole(DriverContext* ctx, int family, int role) {
  switch (role) {
    case kRolePortSet: return CondPortSet(ctx, family);
    case kRoleLandSet: return CondLandSet(ctx, family);
    case kRoleStapleSupportSize: return CondStapleSupportSize(ctx, family);
    case kRolePunchTypeSupport: return CondPunchTypeSupport(ctx, family);
    case kRoleStapleTypeSupport: return CondStapleTypeSupport(ctx, family);
    case kRolePunchSupportSize: return CondPunchSupportSize(ctx, family);
    case kRoleNAEUPunchSupportSize: return CondNAEUPunchSupportSize(ctx, family);
    default: return 0;
  }
}

int EvalRow(DriverContext* ctx, const Row& r) {
  switch (r.kind) {
    // Passes the item number itself, because CondFinBF switches on it; arg is unused for this
    // kind.
    case kFinBF: return CondFinBF(ctx, r.item);
    case kLandscape: return Bit(RuleIsPrintPaperLandscape(ctx) == 1);
    case kSameSize: return Bit(TrayHasPaper(ctx, r.arg, PaperGetOutputCode(ctx)) != 0);
    case kForced: return Bit(RuleGetForcedFeed(ctx) == r.arg);
    // The sense is inverted: the item is 1 when the limit routine returns 0.
    case kResolution: return Bit(RuleGetResolutionLimitStrict(ctx, r.arg) == 0);
    case kSamePaper: return CondSamePaper(ctx, r.arg);
    case kAutoFit: return Bit(PaperUsesAutoFit(ctx) != 0);
    // Classes are matched exactly, so a class 2 paper sets 863 and leaves 862 and 864 at 0. Class
    // 0 matches no row.
    case kFoldClass: return Bit(FoldGetPaperClass(ctx, PaperGetOutputCode(ctx)) == r.arg);
    case kFoldPossible: return FoldIsPossible(ctx, r.arg);
    // The locked copy is read only while the lock is on.
    case kLockDefault: return Bit(ItemIsLockDefaultOn(ctx) && ItemGetLockDefaultValue(ctx, r.arg) != 0);
  }
  return 0;
}

}  // namespace

// CondRead: P, the build's machine, L and the feed mask of P.
CondView CondRead(DriverContext* ctx) {
  CondView v{};
  v.ctx = ctx;
  v.machine = MachineGetId(ctx);
  v.paper = static_cast<uint16_t>(PaperGetOutputCode(ctx));
  v.land = RuleIsPrintPaperLandscape(ctx) == 1;
  // The paper must be read before this call, since the mask describes the feeds for that paper.
  // Bit 1 is portrait and bit 2 landscape, so a mask of 3 sets both pf and lf.
  uint32_t mask = TrayGetFeedMask(ctx, v.paper);
  v.pf = (mask & 1) != 0;
  v.lf = (mask & 2) != 0;
  return v;
}

// RuleEvalConditionItem: the family blocks, then the other routines.
int32_t RuleEvalConditionItem(DriverContext* ctx, uint16_t item) {
  if (!ctx) return 0;
  int family = 0, role = 0;
  // The role functions and most rows read the settings afresh through ctx, so a result holds only
  // until a setting changes.
  if (FindRole(item, &family, &role)) return EvalRole(ctx, family, role);
  const Row* r = FindRow(item);
  return r ? EvalRow(ctx, *r) : 0;
}

int CondHasRoutine(uint32_t item) {
  int family = 0, role = 0;
  // Uses the same two lookups as RuleEvalConditionItem but no context, so it tells an item without
  // a routine from one whose answer is 0.
  return FindRole(item, &family, &role) || FindRow(item) ? 1 : 0;
}

void CondItemLabel(uint32_t item, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  // Terminating first leaves an empty string when neither lookup matches. Longer labels are cut to
  // fit by snprintf, which still terminates them.
  buffer[0] = '\0';
  int family = 0, role = 0;
  if (FindRole(item, &family, &role))
    std::snprintf(buffer, capacity, "%s%s", FinFamilyName(family), kRoleNames[role]);
  else if (const Row* r = FindRow(item))
    std::snprintf(buffer, capacity, "%s", r->label);
}
