// The status and capability rows.
#include "query/api/status-table.h"

#include <array>

namespace {

// Rows in id order from `first`, every one enabled except those listed.
template <uint32_t N, class Row>
constexpr std::array<Row, N> MakeRows(uint32_t first, std::initializer_list<uint32_t> disabled) {
  std::array<Row, N> rows{};
  for (uint32_t i = 0; i < N; ++i) {
    rows[i].id = first + i;
    rows[i].enabled = 1;
    for (uint32_t d : disabled)
      if (d == first + i) rows[i].enabled = 0;
  }
  return rows;
}

// Statuses 37 and 44 exist but are refused.
constexpr auto kStatusLow = MakeRows<kStatusLowRows, StatusTableEntry>(1, {37, 44});
constexpr auto kStatusHigh =
    MakeRows<kStatusHighLast - kStatusHighFirst + 1, StatusTableEntry>(kStatusHighFirst, {});
// Capabilities 58, 59 and 68 exist but answer nothing.
constexpr auto kCapsLow = MakeRows<kCapsLowRows, CapsTableEntry>(1, {58, 59, 68});
constexpr auto kCapsHigh = MakeRows<kCapsHighLast - kCapsHighFirst + 1, CapsTableEntry>(kCapsHighFirst, {});
constexpr std::array<CapsTableEntry, kCapsExtraRows> kCapsExtra{{{0x30000, 1}, {0x40000, 1}, {0x50000, 1}}};

template <class A>
const typename A::value_type* At(const A& rows, uint32_t index) {
  return index < rows.size() ? &rows[index] : nullptr;
}

}  // namespace

const StatusTableEntry* StatusTableLow(uint32_t index) { return At(kStatusLow, index); }
const StatusTableEntry* StatusTableHigh(uint32_t index) { return At(kStatusHigh, index); }
const CapsTableEntry* CapsTableLow(uint32_t index) { return At(kCapsLow, index); }
const CapsTableEntry* CapsTableHigh(uint32_t index) { return At(kCapsHigh, index); }

// ApiFindExtraCaps: a linear search of the three extra rows.
const CapsTableEntry* ApiFindExtraCaps(uint32_t id) {
  for (const auto& row : kCapsExtra)
    if (row.id == id) return &row;
  return nullptr;
}
