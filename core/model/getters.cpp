// Cached item reads: the slot table and the read routine.
#include "core/model/getters.h"

#include <cstring>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/machine.h"
#include "tables/item-ids.h"

static_assert(kGetterSlotCount == sizeof(WorkArea::getterSlots) / sizeof(ItemRecord*), "one work-area slot per cached read");

namespace {

// Item of each slot; 0 marks a slot whose item depends on the machine.
constexpr uint16_t kSlotItems[kGetterSlotCount] = {
    7, 13, 56, 58, 62, 63, 92, 94, 120, 121, 123, 125,
    // papers
    10175, 10176, 10177, 10178, 0, 10180, 10181, 10200, 10202, 10203, 10204,
    // orientation bits
    10143, 10144, 10145, 10146, 0, 10148, 10149, 10168, 10170, 10171, 10172,
    // locks
    10239, 10240, 10241, 10242, 0, 10244, 10245, 10264, 10266, 10267,
    // source options
    10018, 10021, 10022,
    // Fin2000, Fin3000
    10058, 10074, 10075, 10076, 10077, 10050, 10078, 10079, 10080, 10081,
    // Fin1000, FinBF, Type14, Type15
    10049, 10059, 10060, 10061,
    // FIN1
    10082, 10086, 10087, 10088, 10089,
    // Fin100Ex V1-V4
    0, 0, 0, 0,
    // Fin50, Fin100
    10083, 10090, 10091, 10092, 10093, 10084, 10094, 10095, 10096, 10097,
    // FinDom, FinMF, Fin3Dom, Fin4Dom
    10102, 10098, 10099, 10100, 10101, 10103, 10102, 10098, 10099, 10100, 10101, 10104, 10105, 10098, 10099,
    10100, 10101,
};

struct FamilyRow {
  int first;
  int count;
  const char* name;
};
constexpr FamilyRow kFamilies[kFamCount] = {
    {kGetFin2000First, 5, "Fin2000"}, {kGetFin3000First, 5, "Fin3000"}, {kGetFin1000, 1, "Fin1000"},
    {kGetFinBF, 1, "FinBF"},          {kGetType14, 1, "Type14"},        {kGetType15, 1, "Type15"},
    {kGetFIN1First, 5, "FIN1"},       {kGetFin100ExFirst, 4, "Fin100Ex"}, {kGetFin50First, 5, "Fin50"},
    {kGetFin100First, 5, "Fin100"},   {kGetFinDomFirst, 6, "FinDom"},   {kGetFinMFFirst, 5, "FinMF"},
    {kGetFin3Dom, 1, "Fin3Dom"},      {kGetFin4DomFirst, 5, "Fin4Dom"},
};

bool FamilyOk(int family) { return family >= 0 && family < kFamCount; }

}  // namespace

// GetterItemOf: the fixed item, or the machine's choice for tray 5 and Fin100Ex.
uint32_t GetterItemOf(const DriverContext* ctx, int slot) {
  if (slot < 0 || slot >= kGetterSlotCount) return 0;
  if (kSlotItems[slot]) return kSlotItems[slot];
  bool tray5 = MachineUsesTray5Items(ctx);
  switch (slot) {
    case kGetTray5Paper: return tray5 ? 10179 : 10200;
    case kGetTray5Orient: return tray5 ? 10147 : 10168;
    case kGetTray5Lock: return tray5 ? 10243 : 10264;
    default: break;
  }
  uint16_t v[4];
  MachineGetFin100ExItems(MachineGetId(ctx), v);
  return v[slot - kGetFin100ExFirst];
}

// GetterRead: a kept record is read directly; otherwise the lookup fills the
// slot (or leaves it null for an item the table lacks).
uint64_t GetterRead(DriverContext* ctx, int slot) {
  uint32_t item = GetterItemOf(ctx, slot);
  if (!ctx || item == 0) return 0;
  WorkArea* w = ctx->work;
  if (!w) return ItemGetValue(ctx, item);
  // A rebuilt item table would leave the kept records pointing at freed rows.
  if (w->getterRows != ctx->items.rows) {
    std::memset(w->getterSlots, 0, sizeof(w->getterSlots));
    w->getterRows = ctx->items.rows;
  }
  ItemRecord*& kept = w->getterSlots[slot];
  if (kept) return ItemReadValue(ctx, kept);
  return ItemGetValue(ctx, item, &kept);
}

uint64_t GetBackCoverInputTray(DriverContext* ctx) { return ItemGetValue(ctx, kItemQdmBackCoverInputTray); }
uint64_t GetChapterTray(DriverContext* ctx) { return ItemGetValue(ctx, kItemWdmChapterTray); }
uint64_t GetReverseCoverInputTray(DriverContext* ctx) { return ItemGetValue(ctx, kItemQdmReverseCoverInputTray); }

int FinFamilyFirstSlot(int family) { return FamilyOk(family) ? kFamilies[family].first : -1; }
int FinFamilyItemCount(int family) { return FamilyOk(family) ? kFamilies[family].count : 0; }
const char* FinFamilyName(int family) { return FamilyOk(family) ? kFamilies[family].name : "?"; }

// FinReadVariant: variant n through the family's own slot.
uint64_t FinReadVariant(DriverContext* ctx, int family, int n) {
  if (!FamilyOk(family) || n < 0 || n >= kFamilies[family].count) return 0;
  return GetterRead(ctx, kFamilies[family].first + n);
}

// FinHasFamily: the OR of the family's option bits, in order.
int FinHasFamily(DriverContext* ctx, int family) {
  if (!FamilyOk(family)) return 0;
  for (int i = 0; i < kFamilies[family].count; ++i)
    if (GetterRead(ctx, kFamilies[family].first + i) != 0) return 1;
  return 0;
}

int FinHasFin2000(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin2000); }
int FinHasFin3000(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin3000); }
int FinHasFin2000Or3000(DriverContext* ctx) { return FinHasFin2000(ctx) || FinHasFin3000(ctx) ? 1 : 0; }
int FinHasFin1000(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin1000); }
int FinHasFinBF(DriverContext* ctx) { return FinHasFamily(ctx, kFamFinBF); }
int FinHasType14(DriverContext* ctx) { return FinHasFamily(ctx, kFamType14); }
int FinHasType15(DriverContext* ctx) { return FinHasFamily(ctx, kFamType15); }
int FinHasFIN1(DriverContext* ctx) { return FinHasFamily(ctx, kFamFIN1); }
int FinHasFin100Ex(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin100Ex); }
int FinHasFin50(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin50); }
int FinHasFin100(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin100); }
int FinHasFinDom(DriverContext* ctx) { return FinHasFamily(ctx, kFamFinDom); }
int FinHasFinMF(DriverContext* ctx) { return FinHasFamily(ctx, kFamFinMF); }
int FinHasFin3Dom(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin3Dom); }
int FinHasFin4Dom(DriverContext* ctx) { return FinHasFamily(ctx, kFamFin4Dom); }
