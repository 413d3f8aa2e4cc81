// `voxt symbols` and `voxt options`: look up the static name tables by name or
// by number.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-find.h"
#include "platform/base.h"
#include "tables/item-template.h"
#include "tables/name-tables.h"

namespace voxt {
namespace {

bool AllDigits(const std::string& s) {
  // An empty string or one longer than ten digits is not treated as a number, so the callers look
  // it up as a name instead. Ten digits can still exceed 32 bits, and callers must range-check or
  // compare before they narrow the value.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The item's display name: its own name, else its symbol's name, else "-".
std::string ItemText(uint32_t item) {
  if (item == 0) return "none";
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  for (int i = 0; i < t.count; ++i) {
    // The first row with this item decides the text: number and name, or else number and symbol
    // name in brackets. A row with neither prints the bare number, as does an item that is not in
    // the table.
    if (t.rows[i].item != item) continue;
    std::string s = std::to_string(item);
    if (t.rows[i].name) return s + " " + VxWideToUtf8(t.rows[i].name);
    if (const SymbolEntry* e = ItemFindSymbolByNumber(static_cast<int32_t>(t.rows[i].symbol))) return s + " (" + e->name + ")";
    return s;
  }
  return std::to_string(item);
}

void PrintSymbol(const SymbolEntry& e) {
  std::printf("symbol %u %s, item %s\n", e.symbol, e.name, ItemText(e.item).c_str());
}

// A symbol by number or exact name.
void RunSymbols(const std::string& which) {
  const SymbolEntry* e = nullptr;
  if (AllDigits(which)) {
    unsigned long n = std::strtoul(which.c_str(), nullptr, 10);
    // The range is checked before the cast, so 0 and anything above 65535 leave the pointer null
    // and end in the same failure as an unknown symbol.
    if (n >= 1 && n <= 0xFFFF) e = ItemFindSymbolByNumber(static_cast<int32_t>(n));
  } else {
    e = ItemFindSymbolByName(which.c_str());
  }
  // The next line dereferences the pointer, so this relies on Fail not returning.
  if (!e) Fail("no symbol " + which);
  PrintSymbol(*e);
}

// The items whose option lists hold the option number.
std::vector<uint64_t> ItemsUsingOption(uint32_t option) {
  std::vector<uint64_t> out;
  // kOptionEnd closes each list and can't be an entry in one, so it is turned away here, as is a
  // number above 16 bits.
  if (option == kOptionEnd || option > 0xFFFF) return out;
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  for (int i = 0; i < t.count; ++i) {
    const ItemTemplate& r = t.rows[i];
    if (!r.options) continue;
    const OptionMapEntry* e = r.options;
    // A non-zero second count means that a second list follows directly after the first one's end
    // marker.
    int lists = r.optionCount2 ? 2 : 1;
    bool hit = false;
    for (int l = 0; l < lists; ++l, ++e) {
      // The scan goes on after a hit because the pointer has to stop on the end marker; the outer
      // loop's ++e then steps over it to the second list. With entries 5, 6, end, 7, end, the
      // first pass stops at index 2, the step moves to index 3 and the second pass reads 7.
      // Leaving early would start the second pass inside the first list.
      for (; e->option != kOptionEnd; ++e) hit = hit || e->option == option;
    }
    // One flag covers both lists, so an item that holds the option in each of them is still listed
    // once.
    if (hit) out.push_back(r.item);
  }
  return out;
}

void PrintOption(const OptionNameEntry& e, int table) {
  std::string what = e.valueFlag ? "value of item " + ItemText(e.item) : std::string("name (no item value)");
  std::printf("option %u %s, table %d, %s, stored value %u, symbol %u\n", e.option, e.name, table, what.c_str(),
              e.value, e.symbol);
}

void PrintListUsers(uint32_t option) {
  std::vector<uint64_t> users = ItemsUsingOption(option);
  if (users.empty()) {
    std::printf("option %u is in no item's option list\n", option);
    return;
  }
  std::printf("option %u is in the option lists of %zu item(s):", option, users.size());
  // A comma goes before every number but the first, so users 8 and 46 print as " 8, 46".
  for (size_t i = 0; i < users.size(); ++i) std::printf("%s %llu", i ? "," : "", static_cast<unsigned long long>(users[i]));
  std::printf("\n");
}

// Option-name rows by number (every row with it, both tables) or by name (the
// first, table 1 before table 2, as the finder answers); then the items whose
// option lists use the number.
void RunOptions(const std::string& which) {
  const TableHeader<OptionNameEntry>* tables[] = {&kOptionNameTable1, &kOptionNameTable2};
  if (AllDigits(which)) {
    unsigned long n = std::strtoul(which.c_str(), nullptr, 10);
    int shown = 0;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < tables[t]->count; ++i)
        if (tables[t]->rows[i].option == n) PrintOption(tables[t]->rows[i], t + 1), ++shown;
    // A number must have a row in one of the name tables to get further. One that occurs only in
    // an item's option list fails here, before its users are looked up.
    if (!shown) Fail("no option " + which);
    PrintListUsers(static_cast<uint32_t>(n));
    return;
  }
  const OptionNameEntry* e = ItemFindOptionByName(which.c_str());
  if (!e) Fail("no option " + which);
  // The finder returns a pointer into one of the two tables but not which one, so the address is
  // tested against the bounds of table 1. The end bound is exclusive, and anything outside is
  // reported as table 2.
  bool first = e >= kOptionNameTable1.rows && e < kOptionNameTable1.rows + kOptionNameTable1.count;
  PrintOption(*e, first ? 1 : 2);
  // By name, the users are listed only for a row flagged as an item value; the lookup by number
  // above lists them whatever the flag.
  if (e->valueFlag) PrintListUsers(e->option);
}

void Register(CLI::App& app) {
  // The callback's copy of the shared pointer keeps the string alive after Register returns, while
  // CLI11 writes the argument into that same string.
  auto symbol = std::make_shared<std::string>();
  auto* s = app.add_subcommand("symbols", "Look up a symbol by number or name");
  s->add_option("symbol", *symbol, "Symbol number or name")->required();
  s->callback([symbol] { RunSymbols(*symbol); });
  auto option = std::make_shared<std::string>();
  auto* o = app.add_subcommand("options", "Look up an option name by number or name");
  o->add_option("option", *option, "Option number or name")->required();
  o->callback([option] { RunOptions(*option); });
}

// Table sizes and two lookups.
void Demo() {
  int controls = 0;
  for (int i = 0; i < kDialogTable.count; ++i) controls += kDialogTable.rows[i].controlCount;
  std::printf("symbols %d, option names %d + %d, dialogs %d with %d controls, messages %d\n", kSymbolTable.count,
              kOptionNameTable1.count, kOptionNameTable2.count, kDialogTable.count, controls, kMessageTable.count);
  const SymbolEntry* s = ItemFindSymbolByName("QPD_IDC_PRESET_ICONLIST");
  if (!s) Fail("symbol QPD_IDC_PRESET_ICONLIST is missing");
  PrintSymbol(*s);
  const OptionNameEntry* o = ItemFindOptionByName("IDS_PAPERSIZE_A4");
  if (!o) Fail("option IDS_PAPERSIZE_A4 is missing");
  PrintOption(*o, 1);
  PrintListUsers(o->option);
}

CommandRegistrar reg(42, Register);
DemoRegistrar demo(42, "name tables", Demo);

}  // namespace
}  // namespace voxt
