// `voxt values PRINTER ITEM`: the values of a setting the printer accepts as a
// PJL command under its current settings, with their option names and PJL
// value texts.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/cmdquery.h"
#include "core/model/context.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// An item number: decimal, 1 to 65535.
uint32_t ParseItem(const std::string& s) {
  return static_cast<uint32_t>(ParseNumberOrFail(s, 1, 0xFFFF, "item"));
}

// The PJL text of a value: its first row, a main row before an alternative.
const char* TextOf(const PjlCommandRow* row, int32_t value) {
  const char* alt = nullptr;
  for (uint64_t i = 0; i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    if (static_cast<int32_t>(v.value) != value) continue;
    if (!(v.flags & kPjlValueAlternative)) return v.text;
    if (!alt) alt = v.text;
  }
  return alt;
}

// Fails with one line when the item has no PJL command listing its values.
const PjlCommandRow* RowOrFail(DriverContext* ctx, uint32_t item) {
  if (!ItemFindById(ctx, item)) Fail("item " + std::to_string(item) + " is not a settings item");
  const PjlCommandRow* row = PjlFindCommandById(ctx, item, kPjlClassJob);
  if (!row || !row->values) Fail("item " + std::to_string(item) + " has no PJL command with listed values");
  return row;
}

void PrintValues(DriverContext* ctx, uint32_t item) {
  const PjlCommandRow* row = RowOrFail(ctx, item);
  uint32_t n = 0;
  const int first = PjlListAllowedValues(ctx, item, 0, nullptr, &n);
  if (first < 0) Fail("out of memory listing the values of item " + std::to_string(item));
  std::vector<int32_t> values(n);
  if (n && PjlListAllowedValues(ctx, item, n, values.data(), &n) != 0)
    Fail("the values of item " + std::to_string(item) + " changed while listing them");
  const WCHAR* name = ItemGetName(ctx, item);
  std::printf("item %u (%s), PJL %s, current value %llu: %u allowed\n", item, U8(name, "no name").c_str(), row->name,
              static_cast<unsigned long long>(ItemGetValue(ctx, item)), n);
  for (int32_t v : values)
    std::printf("  %-6d %-32s %s\n", v, ValueName(ctx, item, static_cast<uint32_t>(v)).c_str(), Shown(TextOf(row, v)).c_str());
  uint32_t size = 0;
  if (PjlListAllowedValueNames(ctx, item, 0, nullptr, &size) == 1 && size) {
    std::vector<char> texts(size);
    if (PjlListAllowedValueNames(ctx, item, size, texts.data(), &size) == 0) {
      std::printf("  PJL texts:");
      for (const char* t = texts.data(); *t; t += std::char_traits<char>::length(t) + 1) std::printf(" %s", t);
      std::printf("\n");
    }
  }
}

void Register(CLI::App& app) {
  static std::string printer, item;
  auto* c = app.add_subcommand("values", "Show the values of a setting allowed as a PJL command now");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ITEM", item, "Item number")->required();
  c->callback([] {
    const uint32_t id = ParseItem(item);
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    PrintValues(ctx, id);
  });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(kDemoPrinter, &h);
  const ContextCloser closer{ctx, h};
  PrintValues(ctx, 8);
}

CommandRegistrar reg(80, Register);
DemoRegistrar demo(80, "allowed values", Demo);

}  // namespace
}  // namespace voxt
