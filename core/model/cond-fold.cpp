// Fold condition items. The folding unit takes its paper from the fold trays
// and needs it loaded portrait; which papers it folds, and how, depends on the
// machine the settings name (item 35), not on the build's machine.
#include <iterator>

#include "core/model/cond-internal.h"
#include "core/model/feed.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"
#include "tables/item-ids.h"

namespace {

// {paper, class, 0}, ended by paper 0; the first matching row wins.
struct FoldRow {
  uint16_t paper;
  uint8_t foldClass;
  uint8_t zero;
};
#define FOLD_CLASS3_ROWS                                                                                          \
  {kPaperHLT, 3, 0}, {kPaperA5, 3, 0}, {kPaperB5, 3, 0}, {70, 3, 0}, {88, 3, 0}, {43, 3, 0}, {82, 3, 0},         \
      {kPaperExecutive, 3, 0}, {kPaperF, 3, 0}, {kPaperFoolscap, 3, 0}, {kPaperFolio, 3, 0}, {kPaper8K, 3, 0},   \
      {kPaper16K, 3, 0}, {384, 3, 0}, {385, 3, 0}, {386, 3, 0}, {387, 3, 0}, {388, 3, 0}, {389, 3, 0},           \
      {390, 3, 0}, {391, 3, 0}, {392, 3, 0}, {393, 3, 0}, {kPaperCustomInput, 3, 0}, {kPaperCustomPrint, 3, 0}
constexpr FoldRow kFoldCommon[] = {
    {kPaperA3, 1, 0}, {kPaperB4, 1, 0}, {kPaperDLT, 1, 0}, {kPaperLegal, 1, 0},
    {kPaperA4, 2, 0}, {kPaperLetter, 2, 0}, FOLD_CLASS3_ROWS, {0, 0, 0},
};
// A3 wide folds as class 1: its first row shadows the later class-3 row.
constexpr FoldRow kFold162[] = {
    {kPaperA3Wide, 1, 0}, {kPaperA3, 1, 0}, {kPaperB4, 1, 0}, {kPaperDLT, 1, 0}, {kPaperLegal, 1, 0},
    {kPaperA4, 2, 0}, {kPaperLetter, 2, 0}, FOLD_CLASS3_ROWS, {kPaperA3Wide, 3, 0}, {0, 0, 0},
};
#undef FOLD_CLASS3_ROWS

constexpr uint32_t kFoldTrays5[] = {kTray1, kTray2, kTray3, kTray4, kTrayLct, 0};
constexpr uint32_t kFoldTrays144[] = {kTray1, kTray2, kTray3, kTray4, kTray5, kTray6, kTray7, 0};

uint32_t SettingsMachine(DriverContext* ctx) { return static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmMachineID)); }

const FoldRow* ClassTable(uint32_t machine) {
  if (machine == kMachine162) return kFold162;
  return machine == kMachine115 || machine == kMachine158 || machine == kMachine186 || machine == kMachine144
             ? kFoldCommon
             : nullptr;
}

const uint32_t* FoldTrays(uint32_t machine) {
  if (machine == kMachine144) return kFoldTrays144;
  return machine == kMachine115 || machine == kMachine158 || machine == kMachine186 || machine == kMachine162
             ? kFoldTrays5
             : nullptr;
}

uint32_t ClassIn(const FoldRow* table, uint16_t paper) {
  if (!table) return 0;
  for (; table->paper; ++table)
    if (table->paper == paper) return table->foldClass;
  return 0;
}

// 1 when a fold tray holds, loaded portrait, the paper `paper` (wantClass 0)
// or a paper of class `wantClass`. A tray the tray reads cannot name never
// matches (its paper stays -1).
bool FoldTrayHolds(DriverContext* ctx, uint16_t paper, uint32_t wantClass) {
  const uint32_t machine = SettingsMachine(ctx);
  const uint32_t* trays = FoldTrays(machine);
  if (!trays) return false;
  for (; *trays; ++trays) {
    int16_t held = -1;
    int32_t orient = -1;
    TrayGetPaperAndOrient(ctx, *trays, &held, &orient);
    if (held == -1 || orient != 0) continue;
    const uint16_t code = static_cast<uint16_t>(held);
    if (wantClass ? ClassIn(ClassTable(machine), code) == wantClass : code == paper) return true;
  }
  return false;
}

bool IsManual(uint64_t tray) { return static_cast<uint16_t>(tray) == kTrayManual; }
bool On(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item) == 1; }

// Any sheet of the job taken from the manual tray.
bool ManualInUse(DriverContext* ctx) {
  if (IsManual(ItemGetValue(ctx, kItemDmDefaultSource))) return true;
  if (On(ctx, 65) && IsManual(ItemGetValue(ctx, kItemQdmCoverInputTray))) return true;
  if (On(ctx, 64) && IsManual(ItemGetValue(ctx, kItemQdmMPInputTray))) return true;
  if (On(ctx, 66) && IsManual(ItemGetValue(ctx, kItemQdmBackCoverInputTray))) return true;
  if (On(ctx, 70) && IsManual(ItemGetValue(ctx, kItemQdmReverseCoverInputTray))) return true;
  if (On(ctx, 69))
    for (uint32_t item : {1023u, 1017u, 1018u, 1019u, 1025u, 1026u, 1027u, 1028u})
      if (IsManual(ItemGetValue(ctx, item))) return true;
  return false;
}

}  // namespace

uint32_t FoldGetPaperClass(DriverContext* ctx, uint32_t paper) {
  if (!ctx) return 0;
  return ClassIn(ClassTable(SettingsMachine(ctx)), static_cast<uint16_t>(paper));
}

// FoldIsPossible: a class-1 paper folds only on the sheet side it is printed
// for; smaller papers fold against a larger one in a fold tray.
int FoldIsPossible(DriverContext* ctx, uint32_t side) {
  if (!ctx || ManualInUse(ctx)) return 0;
  const uint16_t p = static_cast<uint16_t>(PaperGetOutputCode(ctx));
  const bool onSide = static_cast<uint32_t>(RuleIsPrintPaperLandscape(ctx) == 1) == side;
  switch (FoldGetPaperClass(ctx, p)) {
    case 1: return onSide && FoldTrayHolds(ctx, p, 0) ? 1 : 0;
    case 2: return (onSide ? FoldTrayHolds(ctx, p, 0) : FoldTrayHolds(ctx, 0, 1)) ? 1 : 0;
    case 3: return FoldTrayHolds(ctx, 0, 1) || FoldTrayHolds(ctx, 0, 2) ? 1 : 0;
    default: return 0;
  }
}
