// The item template against the catalogue's own figures: totals, per-area and
// per-source counts, special codes, symbols, option-list counts and byte
// coverage of each area.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tables/devmode-layout.h"
#include "tables/item-template.h"

namespace {

// Checks the item template table against fixed figures: row order, totals, field layout, special
// codes and option lists. The tests only read the one static table through this accessor, so they
// do not depend on each other's order. Row finds single items for spot checks, while the other
// tests walk the rows by index. CheckCoverage is the strictest part: it lays the fields of one
// area over a byte map and wants no gap and no overlap.
const TableHeader<ItemTemplate>& T() { return kItemTemplateTable; }

// Scans the rows in order and returns null for a number the table lacks, such as 1597 in the gap
// before 10001. Some callers dereference the result directly, so they may only ask for items known
// to exist.
const ItemTemplate* Row(uint64_t item) {
  for (int i = 0; i < T().count; ++i)
    if (T().rows[i].item == item) return &T().rows[i];
  return nullptr;
}

// A null string becomes an empty one, so the two compare equal. Where null itself matters, as at
// the end of SampleRows, the pointer has to be checked.
std::u16string W(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

TEST(ItemTemplate, HoldsItems1To1596Then10001To10434InOrder) {
  ASSERT_EQ(T().count, 2030);
  for (int i = 0; i < T().count; ++i) {
    // Index 1595 is item 1596; index 1596 starts the second block at 10001, and the last index,
    // 2029, gives 10001 + 433 = 10434.
    uint64_t want = i < 1596 ? static_cast<uint64_t>(i + 1) : static_cast<uint64_t>(10001 + i - 1596);
    ASSERT_EQ(T().rows[i].item, want) << "row " << i;
  }
}

TEST(ItemTemplate, CountsPerAreaSourceTypeAndFlags) {
  std::map<uint32_t, int> area, source, type, flags;
  int special = 0, noSymbol = 0, lists = 0, entries = 0;
  std::set<uint64_t> symbols;
  for (int i = 0; i < T().count; ++i) {
    const ItemTemplate& r = T().rows[i];
    ++area[ItemLayoutArea(r.layout)];
    ++source[static_cast<uint32_t>(r.source)];
    ++type[ItemLayoutType(r.layout)];
    ++flags[static_cast<uint32_t>(r.flags)];
    if (r.special) ++special;
    // Symbol 0 means the item has none and may repeat. The other 2030 - 1401 = 629 rows must each
    // have a symbol of their own.
    if (r.symbol == 0) {
      ++noSymbol;
    } else {
      EXPECT_TRUE(symbols.insert(r.symbol).second) << "symbol " << r.symbol << " used twice";
    }
    if (r.optionCount) {
      ++lists;
      entries += r.optionCount + r.optionCount2;
      EXPECT_NE(r.options, nullptr) << "item " << r.item;
    } else {
      EXPECT_EQ(r.options, nullptr) << "item " << r.item;
    }
    EXPECT_EQ(r.layout & 0xFFFFFFFF00FF0000ull, 0u) << "item " << r.item;
  }
  // 742 + 525 + 763 = 2030, so a row moved to any other area shows up as a shortfall here. The
  // three source counts add up to 2030 as well.
  EXPECT_EQ(area[1], 742);
  EXPECT_EQ(area[2], 525);
  EXPECT_EQ(area[3], 763);
  EXPECT_EQ(source[1], 1867);
  EXPECT_EQ(source[2], 29);
  EXPECT_EQ(source[0], 134);
  EXPECT_EQ(special, 15);
  EXPECT_EQ(noSymbol, 1401);
  EXPECT_EQ(lists, 115);
  EXPECT_EQ(entries, 4382);
  EXPECT_EQ(type[7], 2);
  EXPECT_EQ(type[10], 76);
  EXPECT_EQ(type[11], 2);
  EXPECT_EQ(type[3], 1);
  EXPECT_EQ(Row(10289)->layout, ItemLayout(4, 3, 2));
  // Flags are keyed by their whole value, not bit by bit: the one row with 68 = 64 + 4 adds to
  // neither the 4 nor the 64 count.
  EXPECT_EQ(flags[4], 111);
  EXPECT_EQ(flags[16], 28);
  EXPECT_EQ(flags[64], 25);
  EXPECT_EQ(flags[68], 1);
}

TEST(ItemTemplate, SpecialCodes) {
  const std::map<uint64_t, uint64_t> want = {{1, 3},    {69, 11},  {96, 9},   {97, 10},  {98, 2},
                                             {99, 2},   {111, 13}, {210, 1},  {691, 2},  {692, 2},
                                             {717, 5},  {1012, 6}, {1013, 7}, {1292, 12}, {1493, 12}};
  std::map<uint64_t, uint64_t> got;
  for (int i = 0; i < T().count; ++i)
    if (T().rows[i].special) got[T().rows[i].item] = T().rows[i].special;
  EXPECT_EQ(got, want);
}

// Fields of number types have the width of the type; bit types stay inside
// their field.
TEST(ItemTemplate, FieldWidthsFitTheirTypes) {
  const std::map<uint32_t, uint32_t> width = {{1, 1}, {2, 2}, {3, 4}, {4, 1}, {5, 2}, {6, 4}};
  for (int i = 0; i < T().count; ++i) {
    const ItemTemplate& r = T().rows[i];
    uint32_t t = ItemLayoutType(r.layout), size = ItemLayoutSize(r.layout);
    if (auto w = width.find(t); w != width.end()) {
      EXPECT_EQ(size, w->second) << "item " << r.item;
    }
    // Type 16 + n stands for bit n of the field, so (t - 16) / 8 is the byte it lies in. Type 30
    // is bit 14, in byte 1, and needs a field of at least 2 bytes; type 47 is bit 31 and needs 4.
    if (t >= 16 && t <= 47) {
      EXPECT_LT((t - 16) / 8, size) << "item " << r.item;
    }
  }
}

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// Every byte of an area is covered by an item or reserved, never both; fields
// overlap only where items share one field (same offset and size).
void CheckCoverage(uint32_t area, uint32_t size, const Ranges& reserved) {
  // Counts fields per byte, with 100 added for a reserved range, whose two ends are inclusive. A
  // valid byte ends at 1 or 100; 0 is a gap, 2 an overlap, 101 a field inside a reserved range and
  // 200 a range listed twice.
  std::vector<int> cover(size, 0);
  std::map<uint32_t, uint32_t> fields;  // offset -> size
  for (int i = 0; i < T().count; ++i) {
    const ItemTemplate& r = T().rows[i];
    if (ItemLayoutArea(r.layout) != area) continue;
    uint32_t off = static_cast<uint32_t>(r.offset), len = ItemLayoutSize(r.layout);
    // Must stop the function on failure, because the loop below writes cover up to off + len
    // without a check of its own.
    ASSERT_LE(off + len, size) << "item " << r.item;
    // emplace keeps the first entry for an offset, so items that share a field add to cover just
    // once, and a different size at the same offset is reported.
    auto [it, fresh] = fields.emplace(off, len);
    EXPECT_EQ(it->second, len) << "item " << r.item << " shares offset " << off << " with another size";
    if (fresh)
      for (uint32_t b = off; b < off + len; ++b) ++cover[b];
  }
  for (auto [lo, hi] : reserved)
    for (uint32_t b = lo; b <= hi; ++b) cover[b] += 100;
  for (uint32_t b = 0; b < size; ++b) {
    EXPECT_TRUE(cover[b] == 1 || cover[b] == 100) << "area " << area << " byte " << b << " cover " << cover[b];
  }
}

TEST(ItemTemplate, Area1BytesAreCoveredOnce) {
  CheckCoverage(1, kDmExternalSize,
                {{220, 223}, {349, 367}, {371, 371},   {402, 403},   {430, 431},   {447, 447},   {453, 453},
                 {537, 537}, {545, 545}, {549, 549},   {553, 553},   {565, 565},   {739, 739},   {813, 815},
                 {886, 887}, {895, 895}, {1014, 1015}, {1061, 1061}, {1117, 1117}, {1126, 1127}, {1171, 1171},
                 {1211, 1217}});
}

TEST(ItemTemplate, Area2BytesAreCoveredOnce) {
  CheckCoverage(2, kDmArea2Size,
                {{11, 11}, {14, 15}, {22, 23}, {30, 31}, {38, 39}, {49, 51}, {282, 283}, {302, 303}, {318, 319},
                 {344, 859}, {1013, 1015}});
}

TEST(ItemTemplate, Area3BytesAreCoveredOnce) {
  CheckCoverage(3, kDmArea3Size,
                {{57, 59},     {105, 107},   {703, 703},   {1335, 1335}, {1381, 1381}, {1905, 1905},
                 {1921, 1921}, {1961, 1961}, {2493, 2493}, {2523, 2523}, {2527, 2527}, {2531, 2531},
                 {2559, 2559}, {3602, 3603}, {3727, 3727}, {3795, 3795}, {3810, 3811}, {3878, 3879},
                 {3974, 3975}, {3991, 3991}, {4017, 4017}, {4079, 4079}});
}

// A null name skips the name check, and a type of 0 skips layout, offset, symbol and option count,
// so the zeros in such a case are not expectations. Source, section and key are compared for each
// case.
struct RowCase {
  uint64_t item;
  const char16_t* name;
  uint32_t type, size, area;
  uint64_t offset, source;
  const char16_t* section;
  const char16_t* key;
  uint64_t symbol;
  uint16_t options;
};

TEST(ItemTemplate, SampleRows) {
  const RowCase cases[] = {
      {1, u"dmDeviceName", 11, 64, 1, 0, 1, nullptr, nullptr, 82, 0},
      {8, u"dmPaperSize", 2, 2, 1, 78, 1, nullptr, nullptr, 577, 186},
      {38, u"qdmDstResolutionW", 2, 2, 1, 372, 1, nullptr, nullptr, 1076, 7},
      {69, u"qdmFuncSelectChapter", 30, 4, 1, 436, 1, nullptr, nullptr, 747, 0},
      {203, u"qdmUserCode", 10, 9, 1, 606, 1, u"PRINTLOG", u"UserCode", 896, 0},
      {209, nullptr, 0, 0, 0, 0, 2, nullptr, u"PrnMethod", 0, 0},
      {750, nullptr, 23, 4, 3, 0, 0, nullptr, nullptr, 173, 0},
      {1145, u"wdmJOBPassword", 7, 229, 3, 3110, 1, nullptr, nullptr, 0, 0},
      {10175, u"qdmTray1Paper", 5, 2, 2, 76, 1, u"PAPERSIZE", u"Tray1Paper", 43, 186},
      {10239, nullptr, 0, 0, 0, 0, 1, u"LOCK", u"Tray1Lock", 0, 0},
      {10242, nullptr, 0, 0, 0, 0, 1, u"TRAYLOCK", u"Tray4Lock", 0, 0},
      {10289, u"qdmTotalCounter", 3, 4, 2, 320, 1, nullptr, nullptr, 0, 0},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemTemplate* r = Row(c.item);
    ASSERT_NE(r, nullptr);
    if (c.name) {
      EXPECT_EQ(W(r->name), c.name);
    }
    if (c.type) {
      EXPECT_EQ(r->layout, ItemLayout(c.size, c.type, c.area));
      EXPECT_EQ(r->offset, c.offset);
      EXPECT_EQ(r->symbol, c.symbol);
      EXPECT_EQ(r->optionCount, c.options);
    }
    EXPECT_EQ(r->source, c.source);
    EXPECT_EQ(W(r->section), W(c.section));
    EXPECT_EQ(W(r->key), W(c.key));
  }
  EXPECT_EQ(Row(750)->name, nullptr);
  EXPECT_EQ(Row(209)->section, nullptr);
}

// A settings file holds one key for the six items.
TEST(ItemTemplate, Items711To716ShareOneName) {
  for (uint64_t i = 711; i <= 716; ++i) EXPECT_EQ(W(Row(i)->name), u"qdmPBindNotCutNotCutFore") << i;
}

TEST(ItemTemplate, TwoListItemsCarryTwoCounts) {
  const std::map<uint64_t, std::pair<int, int>> want = {{92, {43, 43}}, {94, {10, 10}}, {120, {24, 24}}, {121, {13, 13}}};
  for (int i = 0; i < T().count; ++i) {
    const ItemTemplate& r = T().rows[i];
    auto w = want.find(r.item);
    if (w == want.end()) {
      EXPECT_EQ(r.optionCount2, 0) << r.item;
    } else {
      EXPECT_EQ(std::make_pair(int(r.optionCount), int(r.optionCount2)), w->second) << r.item;
    }
  }
}

// A list is either still a placeholder (no entries) or holds exactly the
// catalogued number of entries, second list included.
TEST(ItemTemplate, OptionListsMatchTheirCountsOrAreEmpty) {
  int filled = 0;
  for (int i = 0; i < T().count; ++i) {
    const ItemTemplate& r = T().rows[i];
    if (!r.options) continue;
    const OptionMapEntry* e = r.options;
    int first = 0, second = 0;
    while (e->option != kOptionEnd) ++e, ++first;
    // The two lists lie back to back, each with its own end mark. e stands on the first mark here,
    // so one step leads to the second list.
    if (r.optionCount2) {
      ++e;
      while (e->option != kOptionEnd) ++e, ++second;
    }
    if (first == 0 && second == 0) continue;
    ++filled;
    EXPECT_EQ(first, r.optionCount) << r.item;
    EXPECT_EQ(second, r.optionCount2) << r.item;
  }
  EXPECT_GE(filled, 4);  // items 7, 15, 38 and 171 at least
}

}  // namespace
