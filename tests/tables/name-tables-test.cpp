// The complete name tables: counts per table and family, the fixed numbers and
// names, the finders over every row, the dialog table and the option lists.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/value-list.h"
#include "tables/item-template.h"
#include "tables/name-tables.h"

namespace {

// Tests the tables that link symbols, option names, dialogs and controls to the items of the
// template. Counts per name prefix guard against lost or added rows, short lists of fixed rows pin
// numbers and names, and the finders must lead back to the row they were asked for. The chain runs
// across tables: a control or dialog holds a symbol number, a symbol may hold an item, and the
// item's option list turns a stored value into an option number that the option name tables name.
// The tests only read static tables, so their order does not matter.
bool StartsWith(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

// The symbol family of a name (longest prefix first).
std::string SymbolFamily(const char* n) {
  // QPD_ alone must be tried last, as it also begins the five longer prefixes. QPD_DitherTypeText
  // falls through to QPD_, and a name without that start, such as IDOKBUTTON, counts as a button.
  for (const char* p : {"QPD_IDC_", "QPD_IDD_", "QPD_ITEM_", "QPD_RADIOLIST_", "QPD_qdm"})
    if (StartsWith(n, p)) return p;
  return StartsWith(n, "QPD_") ? "QPD_" : "button";
}

TEST(NameTables, SymbolCountsPerFamily) {
  ASSERT_EQ(kSymbolTable.count, kSymbolCountFull);
  std::map<std::string, int> all, bound;
  std::set<int> numbers;
  for (int i = 0; i < kSymbolTable.count; ++i) {
    const SymbolEntry& e = kSymbolTable.rows[i];
    ++all[SymbolFamily(e.name)];
    // Item 0 means the symbol is not bound to an item. A family with no bound symbol gets no key
    // in this map, which is why wantBound has only four.
    if (e.item) ++bound[SymbolFamily(e.name)];
    EXPECT_EQ(e.zero, 0u);
    numbers.insert(e.symbol);
  }
  // 1952 distinct numbers between 1 and 1952 leave no gap, and the family counts also add up to
  // 1952, one row per number.
  EXPECT_EQ(numbers.size(), 1952u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 1952);
  const std::map<std::string, int> wantAll = {{"QPD_IDC_", 1125}, {"QPD_IDD_", 226}, {"QPD_ITEM_", 66}, {"QPD_RADIOLIST_", 34},
                                              {"QPD_qdm", 19},    {"QPD_", 473},     {"button", 9}};
  const std::map<std::string, int> wantBound = {{"QPD_IDC_", 339}, {"QPD_RADIOLIST_", 23}, {"QPD_qdm", 19}, {"QPD_", 388}};
  EXPECT_EQ(all, wantAll);
  EXPECT_EQ(bound, wantBound);
}

// Every item's symbol names that item in the symbol table.
TEST(NameTables, ItemSymbolsBindTheirItems) {
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  for (int i = 0; i < t.count; ++i) {
    // The check runs in one direction only. The family counts bind 339 + 23 + 19 + 388 = 769
    // symbols, more than the 629 template rows that carry a symbol, so a bound symbol need not be
    // the one its item names.
    if (!t.rows[i].symbol) continue;
    const SymbolEntry* s = ItemFindSymbolByNumber(static_cast<int32_t>(t.rows[i].symbol));
    ASSERT_NE(s, nullptr) << t.rows[i].item;
    EXPECT_EQ(s->item, t.rows[i].item) << s->name;
  }
}

TEST(NameTables, OptionNameCountsPerFamily) {
  ASSERT_EQ(kOptionNameTable1.count, kOptionName1CountFull);
  ASSERT_EQ(kOptionNameTable2.count, kOptionName2CountFull);
  const char* const families[] = {"QDMSTAVELLE_", "QDMOSKIND_", "QDMWATER_", "QDMLANG_", "QDMRESO_", "DMMEDIA_",
                                  "DMORIENT_",    "DMRESO_",    "DMRES_",    "BUILT_",   "Opt_",     "BF_",
                                  "IDS_",         "IDB_",       "IDC_"};
  std::map<std::string, int> count;
  int values = 0, sameAsValue = 0;
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      const OptionNameEntry& e = t->rows[i];
      std::string fam = "other";
      for (const char* f : families)
        if (StartsWith(e.name, f)) {
          fam = f;
          break;
        }
      ++count[fam];
      EXPECT_EQ(e.zero1 | e.zero2, 0u);
      // Only rows with a stored value count. DMMEDIA_AUTO, option 300 with value 300, raises both
      // counters; IDS_PAPERSIZE_A4, option 41 with value 9, raises only the first.
      if (e.valueFlag) ++values, sameAsValue += e.option == e.value;
      // A row without a stored value must not name an item either, so an item number other than 0
      // implies that the value field counts.
      if (!e.valueFlag) {
        EXPECT_EQ(e.item, 0) << e.name;
      }
    }
  }
  const std::map<std::string, int> want = {
      {"BF_", 1992},    {"IDS_", 1893},   {"IDB_", 1212},   {"IDC_", 95},  {"DMMEDIA_", 75},    {"BUILT_", 70},
      {"QDMLANG_", 42}, {"Opt_", 31},     {"DMRESO_", 14},  {"QDMRESO_", 14}, {"QDMSTAVELLE_", 12}, {"DMRES_", 8},
      {"QDMWATER_", 5}, {"QDMOSKIND_", 4}, {"DMORIENT_", 2}, {"other", 38}};  // two each for 19 flag items
  EXPECT_EQ(count, want);
  EXPECT_EQ(values, 4488);
  EXPECT_EQ(sameAsValue, 2320);
}

// Symbols the driver fixes by number and name.
TEST(NameTables, FixedSymbols) {
  struct {
    const char* name;
    int symbol;
    int item;
  } const cases[] = {
      {"QPD_IDC_PRESET_ICONLIST", 564, 37},       {"QPD_RADIOLIST_1", 583, 7},
      {"QPD_IDD_PRESET", 484, 0},                 {"QPD_ITEM_1090", 1507, 0},
      {"QPD_qdmStavelle", 10, 724},               {"QPD_qdmCallSrc", 12, 726},
      {"QPD_qdmBidiFunc", 28, 742},               {"QPD_ConvertDevmode", 29, 0},
      {"QPD_ConditionOption", 30, 0},             {"QPD_SrcPaperLength", 31, 40},
      {"QPD_IDC_BASIC_BMP_PRINTER", 627, 1585},   {"QPD_IDC_HIDDEN_FUNC", 1458, 1596},
      {"QPD_IDC_USER_QUALITY_CHOICE_RESOLUTION", 1076, 38},
      {"QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE", 798, 68},
      {"QPD_DitherTypeText", 128, 987},           {"QPD_ContrastImage", 136, 995},
      {"QPD_IniFileName", 83, 717},               {"QPD_iQPJLVersion", 85, 719},
      {"QPD_CoverDefaultTray", 101, 10276},       {"QPD_MarkDefaultTray", 102, 10277},
      {"IDOKBUTTON", 1, 0},                       {"IDHELPBUTTON", 9, 0},
  };
  for (const auto& c : cases) {
    const SymbolEntry* e = ItemFindSymbolByName(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->symbol, c.symbol) << c.name;
    EXPECT_EQ(e->item, c.item) << c.name;
    EXPECT_EQ(ItemFindSymbolByNumber(c.symbol), e) << c.name;
  }
  // Names the data file uses, bound where they name a setting.
  ASSERT_NE(ItemFindSymbolByName("QPD_Tray1PaperSize"), nullptr);
  EXPECT_EQ(ItemFindSymbolByName("QPD_Tray1PaperSize")->item, 10175);
  ASSERT_NE(ItemFindSymbolByName("QPD_LanguageID"), nullptr);
  EXPECT_EQ(ItemFindSymbolByName("QPD_LanguageID")->item, 169);
  // Message keys 419 to 483 are symbol numbers as well, and both tables must give the same name.
  // Renaming a message means changing both.
  for (int key = 419; key <= 483; ++key) EXPECT_STREQ(ItemFindSymbolByNumber(key)->name, ResFindMessage(nullptr, key)->name);
}

// Every row is found by its name and by its number; misses answer null.
TEST(NameTables, FindersOverEveryRow) {
  for (int i = 0; i < kSymbolTable.count; ++i) {
    const SymbolEntry& e = kSymbolTable.rows[i];
    // Because the address must match, a repeated name or number fails: a finder can return just
    // one of the two rows.
    ASSERT_EQ(ItemFindSymbolByName(e.name), &e) << e.name;
    ASSERT_EQ(ItemFindSymbolByNumber(e.symbol), &e) << e.symbol;
  }
  EXPECT_EQ(ItemFindSymbolByNumber(1953), nullptr);
  EXPECT_EQ(ItemFindSymbolByName("QPD_IDC_NO_SUCH"), nullptr);
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      const OptionNameEntry& e = t->rows[i];
      const OptionNameEntry* byName = ItemFindOptionByName(e.name);
      ASSERT_NE(byName, nullptr) << e.name;
      // Option names are compared by content, so a name may appear in more than one row as long as
      // the option number agrees. Likewise, a repeated pair of item and option must agree on the
      // value.
      EXPECT_EQ(byName->option, e.option) << e.name;
      if (e.valueFlag) {
        const OptionNameEntry* byNumber = ItemFindOptionName(e.item, e.option);
        ASSERT_NE(byNumber, nullptr) << e.name;
        EXPECT_EQ(byNumber->value, e.value) << e.name;
      }
    }
  }
  EXPECT_EQ(ItemFindOptionByName("IDS_NO_SUCH"), nullptr);
  // Item 7 uses options 2026 and 2027 for the values 1 and 2, so the next number must miss.
  EXPECT_EQ(ItemFindOptionName(7, 2028), nullptr);
}

// Option names the driver fixes: {item, option, stored value} and their names.
TEST(NameTables, FixedOptionNames) {
  struct {
    const char* name;
    uint16_t item;
    uint32_t option;
    uint32_t value;
  } const cases[] = {
      {"QDMSTAVELLE_OFF", 724, 0, 0},        {"DMMEDIA_AUTO", 29, 300, 300},   {"IDS_PAPERSIZE_A4", 10175, 41, 9},
      {"IDS_FREESIZE", 10175, 13027, 449},   {"Opt_LCT1", 0, 8, 0},            {"IDS_PRESET_KEY1", 37, 119, 0},
      {"IDS_PRESET_KEY16", 37, 134, 15},     {"IDS_QUALITY_KEY1", 179, 135, 32}, {"IDS_QUALITY_KEY8", 179, 142, 39},
      {"IDB_Q_E_CUS_1", 948, 6137, 0},       {"IDB_Q_E_CUS_8", 948, 6144, 7},  {"IDS_CHAPTER_KIND_COPY", 1022, 900, 0},
      {"IDS_CHAPTER_KIND_BREAK", 1022, 901, 1}, {"IDS_HF_PAGE_FORM_ALPHABET", 111, 731, 0},
      {"IDS_HF_PAGE_FORM_CHAR", 111, 735, 4}, {"QDMWATER_PELDRAN", 117, 128, 128}, {"IDS_STAPLE_2M", 121, 0, 68},
      {"IDS_PUNCH_L4_NE", 120, 0, 51},       {"IDS_PRINTTYPE_HOLD", 209, 13360, 8}, {"IDS_SOURCE_TRAY1", 13, 2, 2},
  };
  for (const auto& c : cases) {
    const OptionNameEntry* e = ItemFindOptionByName(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->item, c.item) << c.name;
    // An option of 0 in a case leaves the option number unchecked; item and value are still
    // compared.
    if (c.option) {
      EXPECT_EQ(e->option, c.option) << c.name;
    }
    EXPECT_EQ(e->value, c.value) << c.name;
  }
  EXPECT_EQ(ItemFindOptionByName("Opt_LCT1")->symbol, 30);
  EXPECT_EQ(ItemFindOptionByName("IDS_PAPERSIZE_A4"), ItemFindOptionName(10175, 41));
}

// The option of a stored value in the item's (first) list.
uint32_t OptionOf(uint32_t item, uint32_t value) {
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].item != item || !t.rows[i].options) continue;
    for (const OptionMapEntry* e = t.rows[i].options; e->option != kOptionEnd; ++e)
      if (e->value == value) return e->option;
  }
  // A missing item, list or value ends here. None of the options expected below is 0, so a miss
  // cannot pass as a match.
  return 0;
}

// Several cases mirror the fixed option names from the value side: value 449 of item 10175 gives
// option 13027, the number of IDS_FREESIZE. For item 38 the value 150 must give 0xFFFF, so an
// entry for it has to exist in the list.
TEST(NameTables, FixedOptionNumbers) {
  struct {
    uint32_t item, value, option;
  } const cases[] = {{7, 1, 2026},     {7, 2, 2027},     {15, 1, 39},      {15, 2, 38},      {38, 300, 84},
                     {38, 600, 86},    {38, 1200, 87},   {38, 150, 0xFFFF}, {171, 0, 2182},   {171, 1, 2183},
                     {37, 0, 119},     {37, 15, 134},    {179, 32, 135},   {948, 7, 6144},   {111, 2, 733},
                     {1022, 1, 901},   {8, 9, 41},       {10175, 9, 41},   {10175, 449, 13027}, {54, 1025, 13708},
                     {54, 1040, 13723}, {13, 8, 8},      {36, 0, 2514},    {227, 18, 2674}};
  for (const auto& c : cases) EXPECT_EQ(OptionOf(c.item, c.value), c.option) << c.item << " " << c.value;
}

// Every list is filled to its counts; stored values follow the allowed values
// where the row fits the count; options are unique, real and not the end mark.
TEST(NameTables, OptionListsFilled) {
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  int lists = 0, entries = 0;
  for (int i = 0; i < t.count; ++i) {
    const ItemTemplate& r = t.rows[i];
    if (!r.options) continue;
    ++lists;
    const OptionMapEntry* e = r.options;
    const ValueListRow* allowed = ItemFindAllowedValues(static_cast<uint16_t>(r.item));
    // e runs on across both lists: the inner loop stops on an end mark and the outer increment
    // steps over it to the second list. After the last list e stands one past its end mark and is
    // not read again.
    for (int l = 0; l < (r.optionCount2 ? 2 : 1); ++l, ++e) {
      int want = l ? r.optionCount2 : r.optionCount, n = 0;
      // A new set for each list, so the two lists of one item may share options. kOptionNone may
      // repeat within a list.
      std::set<int> options;
      for (; e->option != kOptionEnd; ++e, ++n) {
        if (e->option != kOptionNone) {
          EXPECT_TRUE(options.insert(e->option).second) << r.item << " " << e->option;
        }
        // Values are compared only when an allowed-values row exists and its count equals this
        // list's count; n < want keeps an overlong list from indexing beyond that row. For item
        // 92, with 43 and 43 entries, a row of 43 values would be held against both lists.
        if (allowed && static_cast<int>(allowed->count) == want && n < want) {
          EXPECT_EQ(static_cast<int32_t>(e->value), allowed->values[n]) << r.item;
        }
      }
      EXPECT_EQ(n, want) << r.item;
      entries += n;
    }
  }
  EXPECT_EQ(lists, 115);
  EXPECT_EQ(entries, 4382);
}

TEST(NameTables, DialogTable) {
  ASSERT_EQ(kDialogTable.count, kDialogCountFull);
  int controls = 0, helpless = 0;
  std::vector<int> documentPages, devicePages;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    controls += d.controlCount;
    EXPECT_EQ(CtxFindDialogByName(nullptr, d.name), &d);
    const SymbolEntry* s = ItemFindSymbolByName(d.name);  // dialogs are symbols too
    ASSERT_NE(s, nullptr) << d.name;
    EXPECT_EQ(s->item, 0) << d.name;
    EXPECT_EQ(d.symbol, s->symbol) << d.name;
    // Symbol numbers follow the row index, so inserting or moving a dialog shifts the numbers of
    // the rows after it, and the symbol table has to follow.
    EXPECT_EQ(d.symbol, kDialogSymbolBase + i) << d.name;
    // A file dialog carries exactly one file bit; the profile bit only beside one.
    const int fileBits = std::popcount(static_cast<unsigned>(d.kind & kDlgKindFileMask));
    EXPECT_LE(fileBits, 1) << d.name;
    if (d.kind & kDlgKindProfileFile) {
      EXPECT_EQ(fileBits, 1) << d.name;
    }
    if (d.helpId) {
      EXPECT_TRUE(d.helpId >= 20101 && d.helpId <= 26201) << d.name;
    }
    helpless += d.helpId == 0;
    if (d.kind & kDlgKindDocumentPage) documentPages.push_back(d.dialogId);
    if (d.kind & kDlgKindDevicePage) devicePages.push_back(d.dialogId);
    for (int c = 0; c < d.controlCount; ++c) EXPECT_NE(ItemFindSymbolByNumber(d.controls[c].symbol), nullptr) << d.name;
  }
  EXPECT_EQ(controls, 1449);
  EXPECT_EQ(helpless, 32);
  // The sheets take their pages in table order.
  EXPECT_EQ(documentPages, (std::vector<int>{1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023}));
  // Neither page list is sorted by id: 1011 comes before 1008, and 1042 between 1004 and 1005.
  // Sorting the dialog table would change the page order.
  EXPECT_EQ(devicePages, (std::vector<int>{1011, 1008, 4019}));
  struct {
    const char* dialog;
    int id;
    int count;
  } const dialogs[] = {{"QPD_IDD_PRESET", 1001, 42},      {"QPD_IDD_BASIC", 1002, 54},
                       {"QPD_IDD_DIALOG_MARGIN", 1024, 68}, {"QPD_FILEOPEN", 4001, 12},
                       {"QPD_IDD_DIALOG_LIMITATION", 4031, 22}, {"QPD_IDD_DIALOG_PERFECTBIND", 4035, 48}};
  for (const auto& c : dialogs) {
    const DialogRecord* d = CtxFindDialogByName(nullptr, c.dialog);
    ASSERT_NE(d, nullptr) << c.dialog;
    EXPECT_EQ(d->dialogId, c.id);
    EXPECT_EQ(d->controlCount, c.count);
  }
  // Controls of the preset page, by identifier and by their symbol's name.
  const DialogRecord* preset = CtxFindDialogByName(nullptr, "QPD_IDD_PRESET");
  // Controls 2026 and 2027 share the symbol QPD_RADIOLIST_1, which is bound to item 7, and their
  // identifiers equal the options that item 7 maps from the values 1 and 2. Renumbering one side
  // alone breaks that match.
  struct {
    int id;
    const char* symbol;
  } const controls1001[] = {{2001, "QPD_IDC_PRESET_ICONLIST"}, {2026, "QPD_RADIOLIST_1"}, {2027, "QPD_RADIOLIST_1"},
                            {2017, "QPD_IDC_PRESET_CHOICE_PAPERSIZE"}, {2018, "QPD_IDC_PRESET_BMP_ARROW_SCALE"}};
  for (const auto& c : controls1001) {
    const ControlRecord* byId = nullptr;
    for (int i = 0; i < preset->controlCount; ++i)
      if (preset->controls[i].controlId == c.id) byId = &preset->controls[i];
    ASSERT_NE(byId, nullptr) << c.id;
    EXPECT_EQ(byId->symbol, ItemFindSymbolByName(c.symbol)->symbol) << c.id;
  }
  // Buttons of modal dialogs keep their standard identifiers.
  const DialogRecord* init = CtxFindDialogByName(nullptr, "QPD_IDD_DIALOG_INIT");
  ASSERT_NE(init, nullptr);
  bool ok = false;
  // ok stays true once a control with identifier 1, the Windows IDOK, carries the dialog's own OK
  // symbol; its position among the controls does not matter.
  for (int i = 0; i < init->controlCount; ++i)
    ok = ok || (init->controls[i].controlId == 1 && init->controls[i].symbol == ItemFindSymbolByName("QPD_IDD_DIALOG_INIT_OK")->symbol);
  EXPECT_TRUE(ok);
}

}  // namespace
