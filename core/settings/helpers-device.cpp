// Device option codes the bidirectional link hands over while it stores what
// the printer reported: finisher variants and the one-step tray count.
#include "core/model/item.h"
#include "core/settings/helpers.h"
#include "tables/item-ids.h"

namespace {

// One finisher row: its generic bit, the no-punch variant and the variants
// for region codes 132, 133 and 134.
struct FinisherRow {
  uint16_t generic;
  uint16_t noPunch;
  uint16_t variants[3];
};
// In the order the rows are settled: FinMF, Fin50, Fin100.
constexpr FinisherRow kRows[3] = {
    {10102, 10101, {10098, 10099, 10100}},
    {10083, 10093, {10090, 10091, 10092}},
    {10084, 10097, {10094, 10095, 10096}},
};
// Fin100 alone has variants for 137, 138 and 142.
constexpr uint32_t kFin100Codes[3] = {137, 138, 142};
constexpr uint16_t kFin100Extra[3] = {10078, 10079, 10080};

constexpr uint32_t kOneStepTrayItem = 10023;
constexpr uint32_t kOneStepCountItem = 10110;

void Settle(DriverContext* ctx, int row, uint32_t code) {
  const FinisherRow& r = kRows[row];
  if (ItemGetValue(ctx, r.generic) != 0) {
    if (code == 0) {
      ItemSetValue(ctx, r.noPunch, 1);
      for (int other = 0; other < 3; ++other)
        if (other != row) ItemSetValue(ctx, kRows[other].noPunch, 0);
    } else if (code >= 132 && code <= 134) {
      const int column = static_cast<int>(code - 132);
      ItemSetValue(ctx, r.variants[column], 1);
      for (int other = 0; other < 3; ++other)
        if (other != row) ItemSetValue(ctx, kRows[other].variants[column], 0);
      ItemSetValue(ctx, r.noPunch, 0);
    } else if (row == 2) {
      for (int k = 0; k < 3; ++k) {
        if (code != kFin100Codes[k]) continue;
        ItemSetValue(ctx, kFin100Extra[k], 1);
        ItemSetValue(ctx, r.noPunch, 0);
      }
    }
  }
  ItemSetValue(ctx, r.generic, 0);
}

}  // namespace

void FinisherAutoSelect(uint32_t code, DriverContext* ctx) {
  if (!ctx || ItemGetValue(ctx, kItemQdmLanguageID) == 0) return;
  for (int row = 0; row < 3; ++row) Settle(ctx, row, code);
}

void BidiCountOneStepOptions(uint32_t item, uint32_t code, uint32_t* counter, DriverContext* ctx) {
  if (!counter || item != kOneStepTrayItem) return;
  if ((code == 105 || code == 30) && *counter == 0) {
    ItemSetValue(ctx, kOneStepCountItem, 1);
    *counter = 1;
  } else if (code == 106 && *counter <= 1) {
    ItemSetValue(ctx, kOneStepCountItem, 2);
    *counter = 2;
  }
}

void BidiSetItemValue(uint32_t, uint32_t item, uint64_t value, DriverContext* ctx) { ItemSetValue(ctx, item, value); }
