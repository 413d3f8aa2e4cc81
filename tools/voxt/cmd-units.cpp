// `voxt units` converts a length between the internal unit and the two display
// units; `voxt lists` prints the constant value lists, device maps and the PJL
// command table.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/units.h"
#include "core/model/value-list.h"
#include "tables/pjl-table.h"

namespace voxt {
namespace {

// ---- units ----

enum class Unit { kInternal, kTenthMm, kHundredthInch, kAll };

// Each unit has two spellings. allowAll is set only for the target, since a source length must
// have exactly one unit. Fail does not return, so nothing follows it.
Unit ParseUnit(const std::string& s, bool allowAll) {
  if (s == "internal" || s == "1200") return Unit::kInternal;
  if (s == "mm10" || s == "0.1mm") return Unit::kTenthMm;
  if (s == "in100" || s == "0.01in") return Unit::kHundredthInch;
  if (allowAll && s == "all") return Unit::kAll;
  Fail("unknown unit '" + s + "' (use internal, mm10, in100" + (allowAll ? ", all)" : ")"));
}

// A length: decimal digits only, at most 4294967295.
uint32_t ParseLength(const std::string& s) {
  // The digit test refuses signs and spaces, which stoull would accept; "-1" would otherwise wrap
  // to a huge number. Ten digits at most also keeps stoull from overflowing and throwing.
  if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
    Fail("length '" + s + "' is not a whole number from 0 to 4294967295");
  unsigned long long v = std::stoull(s);
  // Ten digits can still be too large: 4294967296 passes the length test and is stopped here,
  // before the cast would turn it into 0.
  if (v > 0xFFFFFFFFull) Fail("length '" + s + "' is not a whole number from 0 to 4294967295");
  return static_cast<uint32_t>(v);
}

// A value already in internal units is returned unchanged. For example, 100 x 0.01 inch is one
// inch, or 1200 internal units.
uint32_t ToInternal(Unit from, uint32_t v) {
  if (from == Unit::kTenthMm) return UnitDisplayToInternal(kUnitTenthMm, v, kInternalPerInch);
  if (from == Unit::kHundredthInch) return UnitDisplayToInternal(kUnitHundredthInch, v, kInternalPerInch);
  return v;
}

// Converts through the internal unit even when both units are the same. That unit is a whole
// number, and 0.1 mm is about 4.72 of them, so a shown value has been through that rounding.
void PrintUnits(uint32_t value, Unit from, Unit to) {
  uint32_t internal = ToInternal(from, value);
  if (to == Unit::kInternal || to == Unit::kAll) std::printf("%u x 1/1200 inch\n", internal);
  if (to == Unit::kTenthMm || to == Unit::kAll)
    std::printf("%u x 0.1 mm\n", UnitInternalToDisplay(kUnitTenthMm, internal, kInternalPerInch));
  if (to == Unit::kHundredthInch || to == Unit::kAll)
    std::printf("%u x 0.01 inch\n", UnitInternalToDisplay(kUnitHundredthInch, internal, kInternalPerInch));
}

// ---- lists ----

// "a-b, c, ..." for a run of integers.
template <class T>
std::string Ranges(const T* values, size_t count) {
  // The values 1, 2, 3, 7, 9, 10 become "1-3, 7, 9-10". The input is not sorted and a repeated
  // value starts a new run, so 5, 5 stays "5, 5". A count of 0 gives an empty string.
  std::string out;
  for (size_t i = 0; i < count;) {
    size_t j = i;
    while (j + 1 < count && values[j + 1] == values[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(values[i]);
    if (j > i) out += "-" + std::to_string(values[j]);
    // Continues after the last value of the run, so no value is printed twice.
    i = j + 1;
  }
  return out;
}

void PrintValueRow(const char* label, const ValueListRow* row) {
  std::printf("%s: %u values {%s}\n", label, row->count, Ranges(row->values, row->count).c_str());
}

void PrintMap(const DeviceMapRow* map, const char* what) {
  // A value of 0 ends the map, not a code of 0, so a row for code 0 can still be printed.
  for (const DeviceMapRow* r = map; r->value != 0; ++r)
    std::printf("code %u -> %s %u\n", r->code, what, r->value);
}

const char* KindName(uint64_t kind) {
  switch (kind) {
    case kPjlKindList:
      return "list";
    case kPjlKindBoolean:
      return "boolean";
    case kPjlKindNumber:
      return "number";
    case kPjlKindString:
      return "string";
  }
  // An unknown kind is shown as "?" so that the rest of the table still prints.
  return "?";
}

void PrintPjl() {
  const PjlCommandTable* t = PjlGetCommandTable();
  for (uint64_t i = 0; i < t->count; ++i) {
    const PjlCommandRow& r = t->rows[i];
    std::printf("%2llu %-18s item %-5llu class %llu %-6s flags 0x%llx",
                static_cast<unsigned long long>(i + 1), r.name, static_cast<unsigned long long>(r.item),
                static_cast<unsigned long long>(r.classMask), KindName(r.kind),
                static_cast<unsigned long long>(r.flags));
    // A row's own value list comes first. The model note appears only for a row without one that
    // has the flag; a row with neither ends after its flags.
    if (r.values) {
      std::printf(":");
      for (uint64_t k = 0; k < r.values->count; ++k)
        std::printf(" %s=%lld", r.values->rows[k].text, static_cast<long long>(r.values->rows[k].value));
    } else if (r.flags & kPjlFromModel) {
      std::printf(": words from the model");
    }
    std::printf("\n");
  }
}

// Holds a getter instead of a table pointer, so a map is fetched only when its list is asked for.
// The what text labels the right-hand side of each printed row.
struct MapEntry {
  const char* name;
  const DeviceMapRow* (*get)();
  const char* what;
};
const MapEntry kMaps[] = {
    {"option-map", BidiGetOptionItemMap, "item"},       {"tray-field", BidiGetTrayFieldMap, "item"},
    {"tray-orient", BidiGetTrayOrientMap, "item"},      {"tray-paper", BidiGetTrayPaperMap, "item"},
    {"tray-media", BidiGetTrayMediaMap, "item"},        {"tray-lock", BidiGetTrayLockMap, "item"},
    {"tray-bin", BidiGetTrayBinMap, "source"},          {"paper", BidiGetPaperMap, "paper"},
    {"paper-rotated", BidiGetPaperMapRotated, "paper"}, {"media", BidiGetMediaMap, "media"},
};

// Used only to print the names. A new name also needs its own branch in ShowList, or it would be
// listed and then refused as unknown.
const char* const kOtherLists[] = {
    "allowed",      "value-lists",  "resolutions", "custom-media", "lock-commands", "custom-size-limits",
    "ui-locations", "driver-types", "finishers",   "pjl",          "watermark"};

void ListNames() {
  std::printf("value lists (voxt lists NAME [KEY]):\n");
  for (const char* n : kOtherLists) std::printf("  %s\n", n);
  for (const MapEntry& m : kMaps) std::printf("  %s\n", m.name);
}

uint32_t ParseKey(const std::string& s) { return ParseLength(s); }

// Maps are tried first, so a name in kMaps would hide a branch of the same name below. The key is
// used by the maps, "allowed" and "lock-commands"; the other lists are printed whole.
void ShowList(const std::string& name, const std::string& key) {
  if (name.empty()) return ListNames();
  for (const MapEntry& m : kMaps) {
    if (name != m.name) continue;
    if (key.empty()) return PrintMap(m.get(), m.what);
    uint32_t code = ParseKey(key);
    std::printf("code %u -> %s %u\n", code, m.what, BidiMapFind(m.get(), code));
    return;
  }
  if (name == "allowed") {
    if (!key.empty()) {
      uint32_t item = ParseKey(key);
      // The range test must come before the cast: 65544 cut to 16 bits is 8 and would show the row
      // of another item.
      const ValueListRow* row = item <= 0xFFFF ? ItemFindAllowedValues(static_cast<uint16_t>(item)) : nullptr;
      if (!row) Fail("item " + key + " has no allowed-values row");
      return PrintValueRow(("item " + key).c_str(), row);
    }
    for (const ValueListRow* r = ItemGetAllowedValuesTable(); r->item != 0; ++r)
      PrintValueRow(("item " + std::to_string(r->item)).c_str(), r);
  } else if (name == "value-lists") {
    // The lists have no count here; the first number that gives null ends the loop.
    for (uint32_t n = 0; ItemGetValueList(n); ++n)
      PrintValueRow(("list " + std::to_string(n)).c_str(), ItemGetValueList(n));
  } else if (name == "resolutions") {
    for (const ResolutionRow* r = CapGetResolutionTable(); r->code != 0; ++r)
      std::printf("code %u: %u x %u dpi\n", r->code, r->dpiX, r->dpiY);
  } else if (name == "custom-media") {
    for (const CustomMediaRow* r = ItemGetCustomMediaTable(); r->slot != 0; ++r)
      std::printf("slot %u: name string %u, items %u %u %u\n", r->slot, r->nameString, r->quotItem,
                  r->nameItem, r->charsetItem);
  } else if (name == "lock-commands") {
    if (!key.empty()) {
      uint32_t command = ParseKey(key);
      // Same guard as for items: 65537 would otherwise be looked up as command 1.
      const LockCommandRow* r = command <= 0xFFFF ? LockFindCommand(static_cast<uint16_t>(command)) : nullptr;
      if (!r) Fail("command " + key + " has no lock row");
      std::printf("command %u -> item %u\n", r->command, r->item);
      return;
    }
    const LockCommandRow* r = LockGetCommandItemTable();
    while (r->command != 0) {
      // Remembers the start of a run while r moves to its last row. Both numbers must rise by one:
      // rows 10 to 50, 11 to 51 and 12 to 60 print as 10-11 with 50-51, then 12-12 with 60-60. The
      // closing row with command 0 cannot extend a run.
      const LockCommandRow* s = r;
      while (r[1].command == r->command + 1 && r[1].item == r->item + 1) ++r;
      std::printf("commands %u-%u -> items %u-%u\n", s->command, r->command, s->item, r->item);
      // Steps from the last row of the run to the start of the next one, or to the closing row.
      ++r;
    }
  } else if (name == "custom-size-limits") {
    for (const CustomSizeLimitRow* r = ItemGetCustomSizeLimitTable(); r->tray != 0; ++r) {
      std::printf("class %u tray %u orientation %u:", r->platformClass, r->tray, r->orientation);
      for (int32_t v : r->limits) std::printf(" %d", v);
      std::printf("\n");
    }
  } else if (name == "ui-locations") {
    const UiLocationRow* r = ItemGetUiLocationTable();
    // Bounded by a count, unlike the tables above that end with a zero row.
    for (int i = 0; i < ItemGetUiLocationCount(); ++i)
      std::printf("item %u: dialog %u control %u\n", r[i].item, r[i].dialog, r[i].control);
  } else if (name == "driver-types") {
    std::printf("type 0: %s\nother: %s\n", ItemGetDriverTypeCode(0), ItemGetDriverTypeCode(1));
  } else if (name == "finishers") {
    // Finisher codes are found by testing each number, so a code of 1024 or more would not be
    // shown.
    for (uint32_t c = 0; c < 1024; ++c)
      if (BidiIsFinisherCode(c)) std::printf("%u\n", c);
  } else if (name == "pjl") {
    PrintPjl();
  } else if (name == "watermark") {
    const PjlWatermarkTable* t = PjlGetWatermarkTable();
    for (uint32_t i = 0; i < t->count; ++i) {
      const PjlWatermarkRow& r = t->rows[i];
      std::printf("filter 0x%x skip %d kind %u item %d\n", r.kindFilter, r.skip, r.valueKind, r.item);
    }
    std::printf("order line: %s = %s\n", PjlGetWatermarkOrderWord(0), PjlGetWatermarkOrderWord(1));
  } else {
    Fail("unknown list '" + name + "' (voxt lists shows the names)");
  }
}

// ---- registration ----

struct UnitsArgs {
  // "all" stays in force when neither form of the target unit is given.
  std::string value, from, to = "all";
};
// Kept outside Register because the callbacks read these after it has returned.
UnitsArgs unitsArgs;
std::string listName, listKey;

void Register(CLI::App& app) {
  auto* units = app.add_subcommand("units", "Convert a length between 1/1200 inch, 0.1 mm and 0.01 inch");
  units->add_option("value", unitsArgs.value, "The length (a whole number)")->required();
  units->add_option("from", unitsArgs.from, "Its unit: internal, mm10 or in100");
  units->add_option("to", unitsArgs.to, "The unit to show: internal, mm10, in100 or all (default)");
  // Bound to the same strings as the positional forms, so "units 2100 mm10" and "units 2100 --from
  // mm10" do the same.
  units->add_option("--from", unitsArgs.from, "Its unit: internal, mm10 or in100");
  units->add_option("--to", unitsArgs.to, "The unit to show: internal, mm10, in100 or all");
  units->callback([] {
    // The source unit can come in either form, so neither is marked required and its absence is
    // caught here.
    if (unitsArgs.from.empty()) Fail("give the length's unit (--from internal, mm10 or in100)");
    Unit from = ParseUnit(unitsArgs.from, false);
    Unit to = ParseUnit(unitsArgs.to, true);
    PrintUnits(ParseLength(unitsArgs.value), from, to);
  });

  auto* lists = app.add_subcommand("lists", "Print the value lists, device maps and PJL commands");
  lists->add_option("name", listName, "A list (none: the names)");
  lists->add_option("key", listKey, "An item, command or device code to look up in the list");
  // Both arguments are optional; with no name, ShowList prints the names.
  lists->callback([] { ShowList(listName, listKey); });
}

void Demo() {
  std::printf("A4 width, 2100 x 0.1 mm:\n");
  PrintUnits(2100, Unit::kTenthMm, Unit::kAll);
  // The last argument is the number of target units per inch, so 600 gives dots directly. 297 mm
  // is about 11.69 inches, or roughly 7016 dots.
  std::printf("A3 width at 600 dpi: %u dots\n", UnitDisplayToInternal(kUnitTenthMm, 2970, 600));
  std::printf("paper size 517 allowed: %s; 516: %s\n", ItemIsValueAllowed(8, 517) ? "yes" : "no",
              ItemIsValueAllowed(8, 516) ? "yes" : "no");
  std::printf("device media code 105 -> media %u\n", BidiMapFind(BidiGetMediaMap(), 105));
}

CommandRegistrar reg(45, Register);
DemoRegistrar demo(45, "units and value lists", Demo);

}  // namespace
}  // namespace voxt
