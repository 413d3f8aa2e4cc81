// `voxt values PRINTER`: every setting the printer's model offers, one line
// each as a print administrator's option listing has it: name/Label, then the
// choices by keyword with `*` on the current one (a number's range, a text's
// current text). `voxt values PRINTER ITEM`: the values of one setting the
// printer accepts as a PJL command under its current settings, with their
// option names and PJL value texts.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/cmdquery.h"
#include "core/model/context.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/settings/store.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "setting-texts.h"
#include "tool-util.h"

namespace voxt {
namespace {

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

// What a setting holds now and may hold: every choice of the model (`set`
// refuses those the rules forbid now), a number with its range, or a text (a
// secret is never shown).
std::string OfferedValues(DriverContext* ctx, const ModelNode* node, const ItemRecord* record) {
  const ModelNode n = ModelReadNode(node);
  const auto item = static_cast<uint32_t>(record->item);
  const uint16_t kind = ModelKindMasked(n.kind);
  if (kind == kKindNumeric && n.data) {
    const ModelRangeRecord range = ImageLoad<ModelRangeRecord>(n.data);
    return "*" + std::to_string(static_cast<int32_t>(ItemGetValue(ctx, item))) + " (" +
           std::to_string(range.minimum) + " to " + std::to_string(range.maximum) + ")";
  }
  const uint32_t type = ItemGetType(record);
  if (kind == kKindString || ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
    if (StoreIsSecretItem(record)) return "(secret, not shown)";
    WCHAR text[1100] = {};
    ItemReadText(ctx, record, text, std::size(text));
    return "\"" + Printable(VxWideToUtf8(text)) + "\"";
  }
  const auto current = static_cast<uint16_t>(ItemReadOptionId(ctx, record));
  std::string out;
  for (const Choice& c : SettingChoices(ctx, node, item))
    out += (out.empty() ? "" : " ") + std::string(c.option == current ? "*" : "") + c.keyword;
  return out;
}

// One line per setting of the model, in the model's order; a setting that
// several nodes show is listed once.
void ListSettings(DriverContext* ctx) {
  if (!ctx->model) Fail("values: the printer has no model");
  std::vector<uint32_t> seen;
  for (const ModelNode* n = ctx->model->header.nodes; n; n = ImageLoad<ModelNode*>(n)) {
    const ModelNode node = ModelReadNode(n);
    if (node.kind & kKindIdentity) continue;
    ItemRecord* record = ItemFindById(ctx, node.item);
    if (!record || std::find(seen.begin(), seen.end(), node.item) != seen.end()) continue;
    seen.push_back(node.item);
    // A setting without a catalogue name is named by its number, which `set` takes too.
    const std::string name = U8(ItemGetName(ctx, node.item), std::to_string(node.item).c_str());
    std::string label = SettingLabel(ctx, node.item);
    if (label.empty()) label = name;
    std::printf("%s/%s: %s\n", name.c_str(), label.c_str(), OfferedValues(ctx, n, record).c_str());
  }
}

void Register(CLI::App& app) {
  static std::string printer, item;
  auto* c = app.add_subcommand(
      "values",
      "List every setting the printer offers (name/Label: choices, * on the current one), or one setting's values "
      "allowed as a PJL command now");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ITEM", item, "Item number, item name or symbol name (none: list every setting)");
  c->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "values: no model for " + printer);
    const ContextCloser closer{ctx, h};
    if (item.empty()) return ListSettings(ctx);
    PrintValues(ctx, ParseItemOrFail(ctx, item));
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
