// The fallback validator kinds and the pass over items 35-654.
#include "core/settings/validators.h"

#include <array>

#include "core/model/language.h"
#include "core/model/units.h"
#include "core/model/value-list.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "tables/item-ids.h"

namespace {

// The value as the item's type reads it: signed types sign-extended.
int64_t TypedValue(const ItemRecord* record, uint64_t raw) {
  const uint32_t type = ItemGetType(record);
  const uint32_t low = static_cast<uint32_t>(raw);
  if (type == kItemS8 || type == kItemS16) return static_cast<int32_t>(low);
  return low;
}

int Write(DriverContext* ctx, ItemRecord* record, uint64_t value) {
  ItemWriteValue(ctx, record, value);
  return 0;
}

bool InAllowedRow(uint32_t item, int64_t x) {
  return x >= INT32_MIN && x <= INT32_MAX && ItemIsValueAllowed(static_cast<uint16_t>(item), static_cast<int32_t>(x));
}

// K: an allowed value stays in mode 2.
int ValidateAllowed(uint32_t item, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  if (m == 2 && InAllowedRow(item, x)) return 1;
  return Write(ctx, r, d);
}

// K': as K, with the build's default for the item.
int ValidateAllowedConstant(uint32_t item, int64_t x, ItemRecord* r, uint32_t, uint32_t m, DriverContext* ctx) {
  if (m == 2 && InAllowedRow(item, x)) return 1;
  const DriverConstants& c = ctx->constants ? *ctx->constants : kDriverConstants;
  return Write(ctx, r, item == 171 ? c.item171Default : c.item173Default);
}

// W: a fixed value in every mode.
int ValidateWrite(uint32_t item, int64_t, ItemRecord* r, uint32_t d, uint32_t, DriverContext* ctx) {
  const DriverConstants& c = ctx->constants ? *ctx->constants : kDriverConstants;
  return Write(ctx, r, item == 233 ? c.item233Default : d);
}

// R(lo, hi): a value inside the range stays in mode 2.
template <int32_t Lo, int32_t Hi>
int ValidateRange(uint32_t, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  if (m == 2 && x >= Lo && x <= Hi) return 1;
  return Write(ctx, r, d);
}

// M: the build's machine number.
int ValidateMachine(uint32_t, int64_t x, ItemRecord* r, uint32_t, uint32_t m, DriverContext* ctx) {
  const DriverConstants& c = ctx->constants ? *ctx->constants : kDriverConstants;
  if (m == 2 && x == c.machineNumber) return 1;
  return Write(ctx, r, c.machineNumber);
}

// P: a preset number 0-127, or one whose low byte is 255.
int ValidatePreset(uint32_t, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  if (m == 2 && ((x >= 0 && x <= 127) || (x & 0xFF) == 0xFF)) return 1;
  return Write(ctx, r, d);
}

// Q: a resolution falls back to the DEVMODE's print quality when that is valid.
int ValidateResolution(uint32_t item, int64_t x, ItemRecord* r, uint32_t, uint32_t m, DriverContext* ctx) {
  if (m == 2 && InAllowedRow(item, x)) return 1;
  const int32_t quality = ctx->devmode ? DmReadShort(ctx->devmode->bytes, kDmOffPrintQuality) : 0;
  if (DmIsValidPrintQuality(quality, ctx)) return Write(ctx, r, static_cast<uint32_t>(quality));
  const DriverConstants& c = ctx->constants ? *ctx->constants : kDriverConstants;
  return Write(ctx, r, item == 38 ? c.item38Default : c.item39Default);
}

// O: an output paper code that names a paper, or 1024 (same as input).
int ValidateOutPaper(uint32_t, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  // A value wider than 16 bits is no code, whatever its low bits say.
  if (m == 2 && x >= 0 && x <= 0xFFFF && (x == 1024 || DmIsPlausiblePaperCode(static_cast<uint16_t>(x), ctx))) return 1;
  return Write(ctx, r, d);
}

// T: any value stays in mode 2.
int ValidateKeep(uint32_t, int64_t, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  if (m == 2) return 1;
  return Write(ctx, r, d);
}

// S: a paper source 1-15 or one of item 13's allowed values.
int ValidateSource(uint32_t, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  if (m == 2 && ((x >= 1 && x <= 15) || InAllowedRow(13, x))) return 1;
  return Write(ctx, r, d);
}

// L: a language index of the language table.
int ValidateLanguage(uint32_t item, int64_t x, ItemRecord* r, uint32_t, uint32_t m, DriverContext* ctx) {
  if (m == 2 && x >= INT32_MIN && x <= INT32_MAX && ResIsLanguageIndex(static_cast<int32_t>(x))) return 1;
  const DriverConstants& c = ctx->constants ? *ctx->constants : kDriverConstants;
  return Write(ctx, r, item == 169 ? c.item169Default : c.item170Default);
}

// G: a gutter of at most 50 mm at the resolution of item 38.
int ValidateGutter(uint32_t, int64_t x, ItemRecord* r, uint32_t d, uint32_t m, DriverContext* ctx) {
  const uint32_t limit =
      UnitDisplayToInternal(kUnitTenthMm, 500, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmDstResolutionW)));
  if (m == 2 && x >= 0 && x <= limit) return 1;
  return Write(ctx, r, d);
}

// N: nothing to check.
int ValidateNone(uint32_t, int64_t, ItemRecord*, uint32_t, uint32_t, DriverContext*) { return 1; }

struct Entry {
  uint16_t first, last;  // items (positions) first..last
  ItemValidator validate;
  uint32_t fallback;
};

constexpr ItemValidator K = ValidateAllowed, K2 = ValidateAllowedConstant, W = ValidateWrite, M = ValidateMachine,
                        P = ValidatePreset, Q = ValidateResolution, O = ValidateOutPaper, T = ValidateKeep,
                        S = ValidateSource, L = ValidateLanguage, G = ValidateGutter, N = ValidateNone;
constexpr ItemValidator R50 = ValidateRange<-50, 50>, R9 = ValidateRange<1, 9>, R99 = ValidateRange<1, 99>,
                        R400 = ValidateRange<20, 400>, R100 = ValidateRange<6, 100>;

// Rows with a validator, by position. Rows for unbound items act; the others
// stand for bound items, which the model validates instead.
constexpr Entry kEntries[] = {
    {35, 35, M, 115},     {36, 36, K, 1},       {37, 37, P, 0},       {38, 39, Q, 600},     {46, 46, O, 1024},
    {53, 53, T, 0},       {54, 54, K, 1},       {55, 60, W, 0},       {61, 61, W, 1},       {62, 69, W, 0},
    {87, 87, K, 2},       {88, 88, K, 0},       {89, 90, R400, 100},  {91, 93, K, 1},       {94, 94, K, 3},
    {95, 95, K, 1},       {98, 99, G, 0},       {100, 107, W, 0},     {108, 108, K, 2},     {109, 109, K, 4},
    {110, 110, K, 6},     {111, 111, K, 0},     {112, 112, K, 5},     {113, 113, K, 0},     {116, 116, R100, 10},
    {117, 117, K, 1},     {118, 118, N, 0},     {119, 119, K, 2},     {120, 122, K, 0},     {123, 123, S, 7},
    {124, 124, K, 0},     {125, 125, S, 7},     {126, 126, K, 0},     {127, 127, S, 7},     {128, 131, K, 0},
    {132, 133, K, 1},     {134, 136, K, 0},     {137, 137, K, 257},   {138, 143, R50, 0},   {144, 144, W, 1},
    {145, 145, W, 2},     {146, 146, W, 4},     {147, 147, W, 8},     {169, 170, L, 1},     {171, 171, K2, 1},
    {172, 172, N, 0},     {173, 173, K2, 0},    {174, 177, K, 0},     {178, 178, K, 18},    {179, 179, K, 32},
    {180, 180, K, 1},     {181, 181, K, 0},     {182, 182, K, 1},     {183, 184, W, 0},     {199, 200, K, 0},
    {201, 201, K, 255},   {202, 202, N, 0},     {207, 207, N, 0},     {209, 209, K, 0},     {211, 211, W, 1},
    {212, 212, W, 2},     {213, 213, W, 4},     {214, 214, W, 8},     {215, 215, W, 16},    {216, 216, W, 32},
    {217, 217, W, 64},    {227, 229, K, 0},     {231, 231, N, 0},     {232, 232, K, 1},     {233, 233, W, 16},
    {242, 243, K, 0},     {398, 398, K, 0},     {399, 402, R9, 5},    {404, 407, K, 1},     {411, 411, R99, 1},
    {445, 445, W, 2},     {446, 446, W, 3},     {512, 512, W, 0},     {513, 513, W, 3},     {514, 520, W, 0},
    {522, 523, W, 0},     {526, 526, W, 0},     {527, 527, W, 100},   {528, 531, W, 0},     {562, 563, W, 0},
    {600, 600, W, 0},     {602, 602, W, 1},     {603, 603, W, 1},     {611, 611, W, 1027},  {612, 612, W, 1},
    {617, 617, W, 3},     {618, 618, W, 2},     {625, 626, W, 1},     {627, 627, W, 0},     {628, 628, W, 1},
    {631, 631, W, 5},     {632, 634, W, 0},
};

// The item numbers the last 39 rows carry; the pass goes by position, so these
// items get no fallback validation of their own.
constexpr uint16_t kTailItems[] = {647,  679,  680,  681,  682,  683,  684,  685,  686,  687,  688,  689,  690,
                                   691,  692,  693,  694,  695,  696,  1248, 1249, 1250, 1251, 697,  707,  701,
                                   702,  703,  704,  705,  706,  708,  1252, 1253, 1254, 1255, 1256, 1257, 1258};
static_assert(sizeof(kTailItems) / sizeof(kTailItems[0]) == 39);

constexpr std::array<ItemValidatorRow, kFixupRowCount> BuildRows() {
  std::array<ItemValidatorRow, kFixupRowCount> rows{};
  for (uint32_t k = 0; k < kFixupRowCount; ++k) rows[k] = {kFixupFirstItem + k, nullptr, 0};
  for (uint32_t k = 0; k < 39; ++k) rows[kFixupRowCount - 39 + k].item = kTailItems[k];
  for (const Entry& e : kEntries)
    for (uint32_t j = e.first; j <= e.last; ++j) {
      rows[j - kFixupFirstItem].validate = e.validate;
      rows[j - kFixupFirstItem].fallback = e.fallback;
    }
  return rows;
}

constexpr std::array<ItemValidatorRow, kFixupRowCount> kRows = BuildRows();

}  // namespace

// DmGetItemValidatorRow: the row at the item's position.
const ItemValidatorRow* DmGetItemValidatorRow(uint32_t item) {
  if (item < kFixupFirstItem || item >= kFixupFirstItem + kFixupRowCount) return nullptr;
  return &kRows[item - kFixupFirstItem];
}

// DmRunItemFixups: the model check first; only an unbound item (answer 2)
// reaches its row's validator.
void DmRunItemFixups(DriverDevmode*, DriverContext* ctx, uint32_t mode) {
  if (!ctx || !ctx->devmode) return;
  for (uint32_t k = 0; k < kFixupRowCount; ++k) {
    const uint32_t item = kFixupFirstItem + k;
    ItemRecord* record = ItemFindById(ctx, item);
    if (!record) continue;
    const uint64_t value = ItemReadValue(ctx, record);
    if (DmCheckItemValueRepair(item, value, ctx) != kValueNoItem) continue;
    const ItemValidatorRow& row = kRows[k];
    if (row.validate) row.validate(item, TypedValue(record, value), record, row.fallback, mode, ctx);
  }
}
