// The capability rows: ids 1-127 (indexed by id - 1), 257-282 (by id - 257)
// and the three extra ids, found by search.
#include <array>
#include <initializer_list>

#include "query/api/caps-handlers.h"
#include "query/api/status-table.h"

namespace {

struct IdItem {
  uint32_t id;
  uint32_t item;
};
struct IdHandler {
  uint32_t id;
  CapsHandler handler;
};

// The item each gated capability's control stands for.
constexpr IdItem kRowItems[] = {
    {8, 15},     {55, 144},   {61, 134},  {64, 140},  {65, 141},  {70, 163},  {72, 193},  {75, 78},
    {76, 388},   {77, 1110},  {78, 1127}, {79, 103},  {80, 530},  {81, 531},  {82, 10354}, {84, 79},
    {85, 37},    {101, 679},  {102, 680}, {126, 543}, {262, 140}, {263, 140}, {264, 141}, {265, 141},
    {266, 177},  {267, 177},  {268, 178}, {269, 178}, {276, 130}, {277, 131}, {278, 132}, {279, 132},
    {280, 196},  {281, 133},  {282, 133},
};

// The handlers of this build; every other enabled row answers 0.
constexpr IdHandler kHandlers[] = {
    {2, CapsPaperSources},    {3, CapsPaperSourceNames},  {4, CapsMediaTypes},     {5, CapsMediaTypeNames},
    {6, CapsOutputTrays},     {7, CapsOutputTrayNames},   {13, CapsCustomMaxPacked}, {14, CapsCustomMinPacked},
    {25, CapsDuplex},         {34, CapsShiftMargins},     {61, CapsColorModes},    {76, CapsSeparationSheets},
    {104, CapsDuplexTypes},   {124, CapsCustomMaxLimits}, {125, CapsCustomMinLimits}, {270, CapsUserMacros},
};
constexpr CapsHandler kColorMachine = CapsColorMachine;

// Capability rows in id order from `first`, every one enabled except those listed.
template <uint32_t N>
constexpr std::array<CapsTableEntry, N> MakeCapsRows(uint32_t first, std::initializer_list<uint32_t> disabled) {
  std::array<CapsTableEntry, N> rows{};
  for (uint32_t i = 0; i < N; ++i) {
    CapsTableEntry& row = rows[i];
    row.id = first + i;
    row.enabled = 1;
    row.revision = 1;
    for (uint32_t d : disabled)
      if (d == row.id) row.enabled = 0;
    for (const IdItem& x : kRowItems)
      if (x.id == row.id) row.item = x.item;
    for (const IdHandler& h : kHandlers)
      if (h.id == row.id && row.enabled) row.handler = h.handler;
  }
  return rows;
}

// Capabilities 58, 59 and 68 exist but answer nothing.
constexpr auto kCapsLow = MakeCapsRows<kCapsLowRows>(1, {58, 59, 68});
constexpr auto kCapsHigh = MakeCapsRows<kCapsHighLast - kCapsHighFirst + 1>(kCapsHighFirst, {});
constexpr std::array<CapsTableEntry, kCapsExtraRows> kCapsExtra{
    {{0x30000, 1, 1, 0, kColorMachine}, {0x40000, 1, 1, 0, nullptr}, {0x50000, 1, 1, 0, nullptr}}};

template <class A>
const typename A::value_type* At(const A& rows, uint32_t index) {
  return index < rows.size() ? &rows[index] : nullptr;
}

}  // namespace

const CapsTableEntry* CapsTableLow(uint32_t index) { return At(kCapsLow, index); }
const CapsTableEntry* CapsTableHigh(uint32_t index) { return At(kCapsHigh, index); }

// ApiFindExtraCaps: a linear search of the three extra rows.
const CapsTableEntry* ApiFindExtraCaps(uint32_t id) {
  for (const auto& row : kCapsExtra)
    if (row.id == id) return &row;
  return nullptr;
}
