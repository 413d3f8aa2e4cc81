// `voxt items`: the settings items, where each lives and how it is stored.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/context.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// "-" for a text the item has not.
std::string Text(const WCHAR* s) { return U8(s, "-"); }

// The item's name, else its symbol's name in parentheses, else "-".
std::string DisplayName(const ItemTemplate& r) {
  if (r.name) return VxWideToUtf8(r.name);
  if (r.symbol) {
    // The lookup can give null for a number without an entry; the item then ends as "-" like one
    // with no symbol.
    if (const SymbolEntry* s = ItemFindSymbolByNumber(static_cast<int32_t>(r.symbol))) return std::string("(") + s->name + ")";
  }
  return "-";
}

// Names the type number that ItemLayoutType takes out of an item's layout. Several numbers share a
// text (3 and 6, 7 and 10, 8 and 11); 20 gives "bit", while 9 or 48 gives "raw bytes".
const char* TypeText(uint32_t t) {
  switch (t) {
    case 1: return "signed 8-bit";
    case 2: return "signed 16-bit";
    case 3:
    case 6: return "unsigned 32-bit";
    case 4: return "unsigned 8-bit";
    case 5: return "unsigned 16-bit";
    case 7:
    case 10: return "narrow text";
    case 8:
    case 11: return "wide text";
    default: return t >= 16 && t <= 47 ? "bit" : "raw bytes";
  }
}

const char* AreaText(uint32_t a) {
  static const char* const names[] = {"none", "document", "device", "work"};
  // The mask keeps the index inside the four names, whatever number comes in.
  return names[a & 3];
}

const char* SourceText(uint64_t s) {
  static const char* const names[] = {"not stored", "printer data", "settings ini"};
  // The source is a plain number from the table row, so it is checked before it indexes the names.
  return s < 3 ? names[s] : "?";
}

void PrintLine(const ItemTemplate& r) {
  // Columns: item, name, type, size in bytes, area:offset, source, section, key. The name is
  // padded to 40 characters but not cut, so a longer one pushes the rest to the right. The casts
  // make the 64-bit fields match %llu on platforms where uint64_t is another type.
  std::printf("%5llu  %-40s t%-2u %4uB a%u:%-5llu s%llu  %s  %s\n", static_cast<unsigned long long>(r.item),
              DisplayName(r).c_str(), ItemLayoutType(r.layout), ItemLayoutSize(r.layout), ItemLayoutArea(r.layout),
              static_cast<unsigned long long>(r.offset), static_cast<unsigned long long>(r.source),
              Text(r.section).c_str(), Text(r.key).c_str());
}

// Prints one option list up to its terminator; returns the entry after it.
const OptionMapEntry* PrintList(const char* title, const OptionMapEntry* e, int count) {
  // The loop relies on kOptionEnd alone and is not bounded by count. A list that starts with its
  // terminator counts 0, and only then is the table's own count printed.
  int n = 0;
  for (const OptionMapEntry* p = e; p->option != kOptionEnd; ++p) ++n;
  if (n == 0) {
    std::printf("  %s: %d entries (not filled in yet)\n", title, count);
  } else {
    std::printf("  %s: %d entries\n", title, n);
    for (; e->option != kOptionEnd; ++e) {
      // kOptionNone is an ordinary entry, a value that maps to no option; it does not end the
      // list.
      if (e->option == kOptionNone)
        std::printf("    %10u -> no option\n", e->value);
      else
        std::printf("    %10u -> option %u\n", e->value, e->option);
    }
  }
  // Both branches leave e on the terminator: the empty list never moved it, the loop stopped
  // there. One further is where a second list begins.
  return e + 1;
}

void PrintDetails(const ItemTemplate& r) {
  uint32_t type = ItemLayoutType(r.layout), area = ItemLayoutArea(r.layout);
  // Start of each area in the whole block, indexed by area number: offset 10 in area 2 is byte
  // 1246, in area 3 byte 6510.
  static const uint32_t bases[] = {0, 0, 1236, 6500};
  std::printf("item %llu: %s\n", static_cast<unsigned long long>(r.item), DisplayName(r).c_str());
  std::printf("  type %u (%s), size %u\n", type, TypeText(type), ItemLayoutSize(r.layout));
  std::printf("  area %u (%s), offset %llu (byte %llu of the whole block)\n", area, AreaText(area),
              static_cast<unsigned long long>(r.offset), static_cast<unsigned long long>(bases[area] + r.offset));
  std::printf("  store: %s, section %s, key %s\n", SourceText(r.source), Text(r.section).c_str(), Text(r.key).c_str());
  std::printf("  symbol %llu, special code %llu, flags %llu\n", static_cast<unsigned long long>(r.symbol),
              static_cast<unsigned long long>(r.special), static_cast<unsigned long long>(r.flags));
  if (!r.options) {
    std::printf("  option list: none\n");
    return;
  }
  // The landscape list lies directly behind the portrait list's terminator, so its start is known
  // only from what PrintList returns. A nonzero optionCount2 is the sign that it exists.
  const OptionMapEntry* next = PrintList(r.optionCount2 ? "option list (portrait)" : "option list", r.options, r.optionCount);
  if (r.optionCount2) PrintList("option list (landscape)", next, r.optionCount2);
}

// Decides whether the argument is looked up as a number or as a name; with a sign in it, such as
// "-5", it counts as a name.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The defaults mean no restriction: an empty which lists the whole table, a negative area lets
// items of every area through.
struct ItemsArgs {
  std::string which;
  int area = -1;
};

void RunItems(const ItemsArgs& a) {
  if (a.area > 3) Fail("area must be 0 to 3, not " + std::to_string(a.area));
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  auto inArea = [&](const ItemTemplate& r) { return a.area < 0 || static_cast<int>(ItemLayoutArea(r.layout)) == a.area; };
  if (a.which.empty()) {
    for (int i = 0; i < t.count; ++i)
      if (inArea(t.rows[i])) PrintLine(t.rows[i]);
    return;
  }
  std::vector<const ItemTemplate*> found;
  if (AllDigits(a.which)) {
    // More than six digits are not converted but taken as 0, so strtoul cannot overflow. Leading
    // zeros within that length do no harm: "0038" finds item 38.
    unsigned long n = a.which.size() > 6 ? 0 : std::strtoul(a.which.c_str(), nullptr, 10);
    for (int i = 0; i < t.count; ++i)
      if (t.rows[i].item == n) found.push_back(&t.rows[i]);
  } else {
    std::u16string want = VxUtf8ToWide(a.which);
    for (int i = 0; i < t.count; ++i) {
      const ItemTemplate& r = t.rows[i];
      // A symbol's name matches with or without its parentheses. "-" matches the items that have
      // neither name nor symbol name. Several rows may match, and they are kept in table order.
      if ((r.name && want == r.name) || DisplayName(r) == a.which || DisplayName(r) == "(" + a.which + ")")
        found.push_back(&r);
    }
  }
  std::vector<const ItemTemplate*> shown;
  for (const ItemTemplate* r : found)
    if (inArea(*r)) shown.push_back(r);
  // The area filter runs after the search, so an item that exists in another area ends here too;
  // the message then names the area.
  if (shown.empty()) Fail("no item " + a.which + (a.area >= 0 ? " in area " + std::to_string(a.area) : ""));
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i) std::printf("\n");
    PrintDetails(*shown[i]);
  }
}

void Register(CLI::App& app) {
  // The parser fills these fields and runs the callback after Register has returned. The
  // callback's copy of the shared pointer keeps them alive until then.
  auto args = std::make_shared<ItemsArgs>();
  auto* cmd = app.add_subcommand("items", "List the settings items, or show one by number or name");
  cmd->add_option("item", args->which, "Item number or name");
  cmd->add_option("--area", args->area, "Only items of this area (1 document, 2 device, 3 work)");
  cmd->callback([args] { RunItems(*args); });
}

// A context over an all-zero DEVMODE: counts per area and two items read back.
void Demo() {
  DriverContext ctx{};
  auto dm = std::make_unique<DriverDevmode>();
  // The zeroed block has no area offsets yet, so they are set before the context points to it and
  // items are read.
  DmSetAreaOffsets(dm->bytes);
  if (!CtxInitItems(&ctx)) Fail("cannot build the item table");
  // The context only borrows the block; dm has to outlive the last item access below.
  ctx.devmode = dm.get();
  int perArea[4] = {};
  // Items of area 0 are counted but not printed, so the three figures can add up to less than the
  // total.
  for (int i = 0; i < ctx.items.count; ++i) ++perArea[ItemGetArea(&ctx.items.rows[i])];
  std::printf("%d items: %d document, %d device, %d work\n", ctx.items.count, perArea[1], perArea[2], perArea[3]);
  for (uint32_t item : {7u, 38u}) {
    ItemRecord* r = nullptr;
    // A statement of its own, because it fills r for ItemReadOptionId; inside the printf the order
    // of the two calls would not be fixed.
    uint64_t v = ItemGetValue(&ctx, item, &r);
    std::printf("item %u %s = %llu (option %llu)\n", item, Text(ItemGetName(&ctx, item)).c_str(),
                static_cast<unsigned long long>(v), static_cast<unsigned long long>(ItemReadOptionId(&ctx, r)));
  }
  ItemSetValue(&ctx, 38, 600);
  std::printf("after writing 600: item 38 = %llu (option %llu)\n",
              static_cast<unsigned long long>(ItemGetValue(&ctx, 38)),
              static_cast<unsigned long long>(ItemGetOptionId(&ctx, 38)));
  // Counterpart of CtxInitItems above.
  CtxFreeItems(&ctx);
}

CommandRegistrar reg(40, Register);
DemoRegistrar demo(40, "settings items", Demo);

}  // namespace
}  // namespace voxt
