// Constant value lists, device maps and the PJL command rows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/model/value-list.h"
#include "tables/pjl-table.h"

namespace {

// Walks the table up to the row whose item is 0. The totals catch an added or lost value that the
// single lookups further down would miss, so a deliberate change to the table has to change them
// too.
TEST(AllowedValues, RowsOrderAndCounts) {
  const ValueListRow* t = ItemGetAllowedValuesTable();
  std::set<uint16_t> items;
  uint64_t values = 0;
  int rows = 0;
  for (; t[rows].item != 0; ++rows) {
    // The insert fails on an item seen before, so each item may have one row at most.
    EXPECT_TRUE(items.insert(t[rows].item).second) << "item " << t[rows].item << " twice";
    ASSERT_NE(t[rows].values, nullptr);
    values += t[rows].count;
  }
  EXPECT_EQ(rows, kAllowedValuesRows);
  EXPECT_EQ(values, 16092u);
  // Not sorted by item: the device rows come before 938, the custom media last.
  EXPECT_EQ(t[0].item, 8);
  EXPECT_EQ(t[rows - 1].item, 1552);
  // Both pointers lead into the same table, so comparing them compares row positions.
  EXPECT_LT(ItemFindAllowedValues(10434), ItemFindAllowedValues(938));
  EXPECT_EQ(ItemFindAllowedValues(1047)->count, 2062u);
}

// Most cases sit on the edge of a run. For item 1047, 11976 is allowed, 11977 and 11978 form a
// gap, 11979 starts the next run and 11993 ends it. Item 0 marks the end of the table and must not
// be found as a row.
TEST(AllowedValues, Lookups) {
  struct Case {
    uint16_t item;
    int32_t value;
    bool allowed;
  } cases[] = {
      {7, 1, false},  // no row
      {0, 0, false},        {8, 517, true},      {8, 516, false},     {8, 256, true},
      {8, 562, true},       {8, 563, false},     {1047, 11976, true}, {1047, 11977, false},
      {1047, 11978, false}, {1047, 11979, true}, {1047, 11993, true}, {1047, 11994, false},
      {92, 32770, true},    {92, 32773, false},  {36, 1, true},       {36, 2, false},
      {10175, 449, true},   {46, 449, false},    {1552, 1040, true},  {1553, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemIsValueAllowed(c.item, c.value), c.allowed) << c.item << "/" << c.value;
  // A null list counts as empty, so the result of a failed row search can be passed straight on.
  EXPECT_FALSE(ItemListHasValue(nullptr, 0));
}

// These lists are chosen by position, not by item: each entry carries 0xFFFF in the item field.
// The count of 14 includes the closing entry, which leaves 0 to 12 as usable numbers.
TEST(ValueLists, NumberedListsAndTheirEnds) {
  int count = 0;
  const ValueListRow* t = ItemGetValueListTable(&count);
  EXPECT_EQ(count, 14);
  // The count pointer is optional.
  EXPECT_NE(ItemGetValueListTable(), nullptr);
  for (int n = 0; n < count; ++n) EXPECT_EQ(t[n].item, 0xFFFF);
  EXPECT_EQ(t[13].count, 0u);
  EXPECT_EQ(ItemGetValueList(13), nullptr);  // exists, but only ends the table
  EXPECT_EQ(ItemGetValueList(12), &t[12]);
  // Read as a signed number this index would be -1 and pass a plain upper-bound check, so the
  // lookup must treat it as unsigned.
  EXPECT_EQ(ItemGetValueList(0xFFFFFFFF), nullptr);
  // List 7 shows a gap inside a list: 10109 is in, 10110 and 10289 are out, 10290 is in again.
  // List 13 has no values, so even 0 is not found in it.
  struct Case {
    uint32_t list;
    int32_t value;
    bool in;
  } cases[] = {
      {2, 10007, true},  {2, 10003, false}, {2, 10010, false}, {0, 17, true},    {0, 18, false},
      {5, 10011, true},  {5, 10012, false}, {5, 10354, true},  {7, 10109, true}, {7, 10110, false},
      {7, 10289, false}, {7, 10290, true},  {7, 10353, true},  {8, 10174, true}, {8, 10175, false},
      {4, 5, true},      {4, 6, false},     {12, 20, true},    {13, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemIsValueInList(c.list, c.value), c.in) << c.list << "/" << c.value;
}

TEST(ValueLists, SmallTables) {
  const ResolutionRow* res = CapGetResolutionTable();
  // The row count leaves out the closing row, so indexing with it lands on the row whose code is
  // 0.
  EXPECT_EQ(res[kResolutionRows].code, 0);
  EXPECT_EQ(CapFindResolution(6)->dpiX, 200);
  EXPECT_EQ(CapFindResolution(33)->dpiY, 150);
  EXPECT_EQ(CapFindResolution(23)->dpiX, 600);
  EXPECT_EQ(CapFindResolution(7), nullptr);

  const CustomMediaRow* media = ItemGetCustomMediaTable();
  EXPECT_EQ(media[0].slot, 1);
  EXPECT_EQ(media[0].nameString, 13708);
  // Row 15 is the last of sixteen, and its three items lie 16 apart: 1552, 1568 and 1584. The row
  // after it has slot 0 and ends the table.
  EXPECT_EQ(media[15].quotItem, 1552);
  EXPECT_EQ(media[15].nameItem, 1568);
  EXPECT_EQ(media[15].charsetItem, 1584);
  EXPECT_EQ(media[16].slot, 0);

  const CustomSizeLimitRow* lim = ItemGetCustomSizeLimitTable();
  EXPECT_EQ(lim[0].limits[kMetricLengthMax], 28346);
  EXPECT_EQ(lim[0].limits[kInchWidthMax], 14400);
  EXPECT_EQ(lim[1].orientation, 2);
  // Two rows hold limits; tray 0 in the third ends the table.
  EXPECT_EQ(lim[2].tray, 0);

  EXPECT_STREQ(ItemGetDriverTypeCode(0), "a203050007d025");
  EXPECT_STREQ(ItemGetDriverTypeCode(3), "a202050007d025");
  // A number as high as 255 still yields a string, the same one as 3, and not null.
  EXPECT_STREQ(ItemGetDriverTypeCode(255), "a202050007d025");

  EXPECT_EQ(ItemGetUiLocationCount(), 11);
  const UiLocationRow* loc = ItemFindUiLocation(37);
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(loc->dialog, 1001);
  EXPECT_EQ(loc->control, 2001);
  EXPECT_EQ(ItemFindUiLocation(129)->control, 2635);
  EXPECT_EQ(ItemFindUiLocation(38), nullptr);

  // These four tables start with their end marker, so a search in them finds nothing. The empty
  // paper list is also what keeps PaperUsesAutoFit at 0 in the predicate tests.
  EXPECT_EQ(ItemGetUnitLimitTable()[0].item, 0);
  EXPECT_EQ(ItemGetOptionSubstTable()[0].option, 0);
  EXPECT_EQ(CustomSizeGetModelTableList()[0].limits, nullptr);
  EXPECT_EQ(ItemGetAutoSizePaperList()[0], 0u);
  EXPECT_FALSE(ItemIsPaperInAutoSizeList(nullptr, 9));
}

// Within a run the item advances with the command: 10000 gives 35 and 10651 gives 686, both 651
// further on. The cases stand at the ends of such runs and in the gaps, such as 11922 between
// 11921 and 11923. The relation is not one to one, since 11910 and 11912 both lead to item 31.
TEST(LockCommands, RunsAndGaps) {
  const LockCommandRow* t = LockGetCommandItemTable();
  int rows = 0;
  while (t[rows].command != 0) ++rows;
  EXPECT_EQ(rows, kLockCommandRows);
  struct Case {
    uint16_t command, item;  // item 0: no row
  } cases[] = {
      {10000, 35},   {10651, 686}, {10652, 717}, {11413, 1534}, {11414, 10001}, {11847, 10434}, {11880, 1},
      {11910, 31},   {11911, 32},  {11912, 31},  {11915, 34},   {11921, 692},   {11922, 0},     {11923, 693},
      {11976, 1584}, {11977, 0},   {11978, 0},   {11979, 697},  {11993, 711},   {11994, 0},     {9999, 0},
  };
  for (const Case& c : cases) {
    const LockCommandRow* r = LockFindCommand(c.command);
    if (c.item == 0) {
      EXPECT_EQ(r, nullptr) << c.command;
    } else {
      // The assertion ends the test here if the row is absent, before the next line reads through
      // the pointer.
      ASSERT_NE(r, nullptr) << c.command;
      EXPECT_EQ(r->item, c.item) << c.command;
    }
  }
}

// A map ends at value 0, not at code 0, because 0 is a real code: in the media map it stands for
// 2048. A row that mapped to 0 would cut the map short.
int MapRows(const DeviceMapRow* m) {
  int n = 0;
  while (m[n].value != 0) ++n;
  return n;
}

// BidiMapFind returns 0 for an unknown code and for a null map, which is unambiguous because 0
// cannot be a mapped value.
TEST(DeviceMaps, CountsAndLookups) {
  EXPECT_EQ(MapRows(BidiGetOptionItemMap()), kOptionItemMapRows);
  EXPECT_EQ(MapRows(BidiGetTrayFieldMap()), kTrayMapRows);
  EXPECT_EQ(MapRows(BidiGetTrayBinMap()), kTrayMapRows);
  EXPECT_EQ(MapRows(BidiGetPaperMap()), kPaperMapRows);
  EXPECT_EQ(MapRows(BidiGetPaperMapRotated()), kPaperMapRotatedRows);
  EXPECT_EQ(MapRows(BidiGetMediaMap()), kMediaMapRows);

  // The map string only labels failures. Code 3 gives 10143, 10175, 10207 and 10239 in the
  // orientation, paper, media and lock maps, so these items lie 32 apart from one map to the next.
  struct Case {
    const char* map;
    const DeviceMapRow* rows;
    uint32_t code;
    uint16_t want;
  } cases[] = {
      {"media", BidiGetMediaMap(), 6, 257},  // listed twice: the first row wins
      {"media", BidiGetMediaMap(), 4, 263},          {"media", BidiGetMediaMap(), 0, 2048},
      {"media", BidiGetMediaMap(), 47, 387},         {"media", BidiGetMediaMap(), 100, 1025},
      {"media", BidiGetMediaMap(), 105, 1030},       {"media", BidiGetMediaMap(), 115, 1040},
      {"media", BidiGetMediaMap(), 116, 0},          {"media", BidiGetMediaMap(), 999, 0},
      {"paper", BidiGetPaperMap(), 0, 2048},         {"paper", BidiGetPaperMap(), 1, 2049},
      {"paper", BidiGetPaperMap(), 284, 562},        {"paper", BidiGetPaperMap(), 22, 0},
      {"rotated", BidiGetPaperMapRotated(), 22, 1},  {"rotated", BidiGetPaperMapRotated(), 2, 449},
      {"bin", BidiGetTrayBinMap(), 101, 286},        {"bin", BidiGetTrayBinMap(), 70, 298},
      {"field", BidiGetTrayFieldMap(), 12, 10112},   {"field", BidiGetTrayFieldMap(), 102, 10142},
      {"orient", BidiGetTrayOrientMap(), 3, 10143},  {"paper", BidiGetTrayPaperMap(), 3, 10175},
      {"media", BidiGetTrayMediaMap(), 3, 10207},    {"lock", BidiGetTrayLockMap(), 3, 10239},
      {"lock", BidiGetTrayLockMap(), 102, 10270},    {"option", BidiGetOptionItemMap(), 132, 10098},
      {"option", BidiGetOptionItemMap(), 22, 10059}, {"null", nullptr, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BidiMapFind(c.rows, c.code), c.want) << c.map << " " << c.code;

  // The finisher codes are scattered, not a range: 134 and 137 count but 135 does not, and 142
  // counts but 143 does not.
  for (uint32_t code : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u}) EXPECT_TRUE(BidiIsFinisherCode(code));
  for (uint32_t code : {0u, 135u, 143u, 13u}) EXPECT_FALSE(BidiIsFinisherCode(code));

  // The override maps must be real, empty maps: MapRows reads their first row, so a null pointer
  // would not do.
  for (auto get : {BidiGetTrayFieldMapOverride, BidiGetTrayOrientMapOverride, BidiGetTrayPaperMapOverride,
                   BidiGetTrayMediaMapOverride, BidiGetTrayLockMapOverride, BidiGetTrayBinMapOverride})
    EXPECT_EQ(MapRows(get()), 0);
}

// ---- PJL command rows ----

// Condition walk as the query interface reads it: flag 2 ANDs with the next node;
// flag 0 is an alternative of an OR group and flag 1 its last one; groups AND.
bool Holds(const PjlItemValueNode* n, const std::map<uint32_t, uint32_t>& values) {
  // An item missing from the map reads as 0. An empty map therefore means that all items are 0,
  // and a node asking for 0 matches without an entry.
  auto value = [&](uint32_t item) {
    auto it = values.find(item);
    return it == values.end() ? 0u : it->second;
  };
  while (n) {
    if (value(n->item) == n->value) {
      // A match on flag 2 settles nothing yet; the next node belongs to the same alternative and
      // has to match too.
      if (n->flags == 2) {
        n = n->next;
        continue;
      }
      // The group holds: skip to behind its last alternative.
      while (n && n->flags != 1) n = n->next;
      // If the list ends without a flag 1 node, no further group is left to fail, so the condition
      // holds.
      if (!n) return true;
      n = n->next;
      continue;
    }
    while (n->flags == 2 && n->next) n = n->next;  // rest of this alternative
    // A failed alternative with flag 0 has another one after it. For A (flag 0) then B (flag 1), a
    // mismatch on A moves on to B, and a mismatch on B reaches the final return false.
    if (n->flags == 0) {
      n = n->next;
      if (!n) return false;
      continue;
    }
    return false;
  }
  // A null condition comes straight here: a row without one is unconditional.
  return true;
}

// Returns null for an unknown name. Many tests read through the result unchecked, so they depend
// on the names they pass being in the table.
const PjlCommandRow* Row(const char* name) {
  const PjlCommandTable* t = PjlGetCommandTable();
  for (uint64_t i = 0; i < t->count; ++i)
    if (std::strcmp(t->rows[i].name, name) == 0) return &t->rows[i];
  return nullptr;
}

// Text alone does not identify a row: PAPER has "CUSTOM" with 448 and again with 387, so the
// number must match as well. A command without a value table gives null, like an unknown one.
const PjlValueRow* Value(const char* command, const char* text, int64_t value) {
  const PjlCommandRow* r = Row(command);
  if (!r || !r->values) return nullptr;
  for (uint64_t i = 0; i < r->values->count; ++i)
    if (std::strcmp(r->values->rows[i].text, text) == 0 && r->values->rows[i].value == value)
      return &r->values->rows[i];
  return nullptr;
}

TEST(PjlTable, ShapeOfTheRows) {
  const PjlCommandTable* t = PjlGetCommandTable();
  ASSERT_EQ(t->count, 48u);
  // The arguments do not select another table; the same pointer comes back.
  EXPECT_EQ(PjlGetCommandTable(nullptr, 7), t);
  std::set<std::string> names;
  for (uint64_t i = 0; i < t->count; ++i) {
    const PjlCommandRow& r = t->rows[i];
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(r.alias, 0u);
    EXPECT_EQ(r.condition, nullptr);
    EXPECT_TRUE(r.classMask == 1 || r.classMask == 3 || r.classMask == 4) << r.name;
    bool table = (r.flags & kPjlFromTable) != 0;
    // The flag and the pointer must agree in both directions: a command marked as table-driven has
    // a value list, and no other command carries one.
    EXPECT_EQ(table, r.values != nullptr) << r.name;
    if (r.values) {
      for (uint64_t k = 0; k < r.values->count; ++k) EXPECT_EQ(r.values->rows[k].name, nullptr);
    }
  }
  EXPECT_STREQ(t->rows[0].name, "COLLATE");
  EXPECT_STREQ(t->rows[47].name, "BOOKLET");
  // PUNCH, BINDING, PUNCHHOLE and BOOKLET share 0x10001 and differ in one added bit each: 0x200,
  // 0x800, 0x400 and 0x1000.
  EXPECT_EQ(Row("PUNCH")->flags, 0x10201u);
  EXPECT_EQ(Row("BINDING")->flags, 0x10801u);
  EXPECT_EQ(Row("PUNCHHOLE")->flags, 0x10401u);
  EXPECT_EQ(Row("BOOKLET")->flags, 0x11001u);
  EXPECT_EQ(Row("FORCEFEED")->flags, 0x10100u);
  EXPECT_EQ(Row("FORCEFEED")->item, 0u);
  // This compares pointers, not contents, so an edit to the media list shows up in both commands.
  EXPECT_EQ(Row("MEDIATYPE")->values, Row("TRAYPAPERMEDIA1")->values);  // one shared media list
  EXPECT_EQ(Row("MEDIATYPE")->values->count, 17u);
  EXPECT_EQ(Row("PAPER")->values->count, 28u);
  EXPECT_EQ(Row("OUTBIN")->values->count, 18u);
  EXPECT_EQ(Row("NUP")->values->count, 21u);

  const PjlItemValueNode* comp = Row("USERCODE")->companions;
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(comp->item, 10002u);
  EXPECT_EQ(comp->value, 1u);
  EXPECT_EQ(comp->next, nullptr);
}

// Where the two descriptions of the table differ, the rows follow the query
// interface's fuller one.
TEST(PjlTable, ReconciledRows) {
  const PjlCommandRow* mem = Row("MEMORYSIZE");
  EXPECT_EQ(mem->kind, kPjlKindList);
  EXPECT_EQ(mem->flags, kPjlFromModel);
  EXPECT_EQ(mem->classMask, 4u);

  for (const char* text : {"LEFT", "RIGHT", "TOP", "BOTTOM"}) {
    const PjlCommandRow* r = Row("SIMPLEXBINDING");
    const PjlValueRow* v = nullptr;
    // The search goes by text alone and runs to the end, so a repeated text would leave the last
    // row in v.
    for (uint64_t i = 0; i < r->values->count; ++i)
      if (std::strcmp(r->values->rows[i].text, text) == 0) v = &r->values->rows[i];
    ASSERT_NE(v, nullptr) << text;
    EXPECT_TRUE(Holds(v->condition, {{58, 0}})) << text;
    EXPECT_FALSE(Holds(v->condition, {{58, 1}})) << text;
  }
  EXPECT_TRUE(Holds(Value("PUNCHHOLE", "US3", 3)->condition, {{10094, 1}}));
  EXPECT_FALSE(Holds(Value("PUNCHHOLE", "US3", 3)->condition, {{10095, 1}}));
  EXPECT_TRUE(Holds(Value("PUNCHHOLE", "NEU4", 5)->condition, {{10100, 1}}));
  // With all items at 0 BOOKLETF is refused, so it needs some item to be set.
  EXPECT_FALSE(Holds(Value("BOOKLET", "BOOKLETF", 2)->condition, {}));
  EXPECT_TRUE(Holds(Value("BOOKLET", "BOOKLETC", 1)->condition, {{58, 1}}));
  EXPECT_EQ(Value("BOOKLET", "OFF", 0)->condition, nullptr);

  // The two model-driven scale rows are offered only with scale type 1.
  ASSERT_NE(Row("PAPERSCALEH")->range, nullptr);
  EXPECT_TRUE(Holds(Row("PAPERSCALEW")->range->condition, {{87, 1}}));
  EXPECT_FALSE(Holds(Row("PAPERSCALEW")->range->condition, {{87, 2}}));
  EXPECT_EQ(Row("COPIES")->range, nullptr);
}

TEST(PjlTable, ValueRowsSettingsAndConditions) {
  // COLLATE's second SHIFT: no booklet finisher AND any finisher.
  const PjlValueRow* shift = &Row("COLLATE")->values->rows[3];
  EXPECT_EQ(shift->flags, kPjlValueNeverOffered);
  EXPECT_TRUE(Holds(shift->condition, {{10059, 0}, {10090, 1}}));
  EXPECT_FALSE(Holds(shift->condition, {{10059, 1}, {10090, 1}}));
  // Item 10090 is missing and reads as 0, so the second half of the condition fails although the
  // first still holds.
  EXPECT_FALSE(Holds(shift->condition, {{10059, 0}}));
  EXPECT_EQ(Value("COLLATE", "OFF", 0)->flags, kPjlValueDefault);
  EXPECT_EQ(Value("COLLATE", "OFF", 0)->settings->item, 61u);

  EXPECT_TRUE(Holds(Value("STAPLE", "BOOKLET", 68)->condition, {{10059, 1}}));
  EXPECT_TRUE(Holds(Value("TRAY", "LCT", 11)->condition, {{10018, 1}}));
  EXPECT_FALSE(Holds(Value("TRAY", "LCT", 11)->condition, {}));
  EXPECT_TRUE(Holds(Value("OUTBIN", "OPTIONALOUTPUTBIN10", 23)->condition, {{10049, 1}}));
  EXPECT_EQ(Value("OUTBIN", "MANUAL", 0)->flags, kPjlValueAlternative);

  // PAPER: "CUSTOM" reads back as 448, the free sizes are alternatives.
  const PjlCommandRow* paper = Row("PAPER");
  const PjlValueRow* firstCustom = nullptr;
  // The loop condition stops the search at the first "CUSTOM", which makes the order of the rows
  // part of what is tested: 448 has to come before 387.
  for (uint64_t i = 0; i < paper->values->count && !firstCustom; ++i)
    if (std::strcmp(paper->values->rows[i].text, "CUSTOM") == 0) firstCustom = &paper->values->rows[i];
  ASSERT_NE(firstCustom, nullptr);
  EXPECT_EQ(firstCustom->value, 448);
  EXPECT_EQ(Value("PAPER", "CUSTOM", 387)->flags, kPjlValueAlternative);
  EXPECT_EQ(paper->values->rows[0].value, 1024);

  // N-up values set the N-up kind first.
  const PjlValueRow* nup = Value("NUP", "9IN1P2", 69);
  ASSERT_NE(nup, nullptr);
  EXPECT_EQ(nup->settings->item, 91u);
  // Settings form a linked list, and its order is checked here: item 91 first, then 56. The OFF
  // value has no kind to set and starts directly with 56.
  EXPECT_EQ(nup->settings->value, 3u);
  EXPECT_EQ(nup->settings->next->item, 56u);
  EXPECT_EQ(Value("NUP", "OFF", 0)->settings->item, 56u);

  // The row is found by the resolution 1200, but what it stores in the item is the code 18.
  EXPECT_EQ(Value("SRCRESOLUTIONW", "1200", 1200)->settings->value, 18u);
}

TEST(PjlTable, CompanionLists) {
  const PjlItemList* req = PjlGetRequiredItems();
  ASSERT_EQ(req->count, 4u);
  EXPECT_EQ(req->items[0], 8u);
  EXPECT_EQ(req->items[3], 13u);
  const PjlAliasList* al = PjlGetItemAliases();
  ASSERT_EQ(al->count, 1u);
  EXPECT_EQ(al->pairs[0].item, 61u);
  EXPECT_EQ(al->pairs[0].target, 119u);
  const PjlWatermarkTable* wm = PjlGetWatermarkTable();
  ASSERT_EQ(wm->count, 18u);
  EXPECT_EQ(wm->rows[2].item, 961);
  EXPECT_EQ(wm->rows[2].skip, 2);
  EXPECT_EQ(wm->rows[5].valueKind, 256u);
  EXPECT_EQ(wm->rows[17].item, 970);
  EXPECT_STREQ(PjlGetWatermarkOrderWord(0), "WMKORDER");
  EXPECT_STREQ(PjlGetWatermarkOrderWord(1), "PAPER");
  // Only two order words exist, and the index just past them gives null, so a caller can loop
  // until null.
  EXPECT_EQ(PjlGetWatermarkOrderWord(2), nullptr);
}

}  // namespace
