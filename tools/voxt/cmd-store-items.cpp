// `voxt store PRINTER save|load`: saves a context's settings items to the
// printer data and the settings ini, or loads them and shows what changed.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "command.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/files.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Moves the settings items of one printer between an open model context and their stored form, and
// reports the outcome on standard output. Register and Demo both go through WithContext, which
// opens the context and passes it with the printer handle to a callback. Save only writes out what
// the context holds, while Load overwrites the context's items and compares them with a snapshot
// taken first.
void Save(DriverContext* ctx, HANDLE h) {
  SaveSettingsOrFail(ctx, h, "store");
  std::printf("saved the device items to printer data and the document and work items to %s\n",
              U8(IniGetSettingsPath(ctx)).c_str());
}

// Loads every area and lists the items whose value changed.
int Load(DriverContext* ctx, HANDLE h) {
  // Must come before the load, which replaces the values in ctx; a later snapshot would match them
  // and show no change.
  const SettingsSnapshot before(ctx);
  StoreLoadItems(h, -1, ctx);
  const int changed = PrintChangedItems(ctx, before);
  std::printf("loaded: %d item%s changed\n", changed, changed == 1 ? "" : "s");
  // Collected over the whole item table, so that one failure names each unreadable item, after the
  // changes and their count are already printed.
  std::string unreadable;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    if (StoreSecretUnreadable(r))
      unreadable += " " + std::to_string(r->item) + " " + U8(r->info ? r->info->name : nullptr, "?");
  }
  if (!unreadable.empty())
    Fail("store load: sealed values could not be opened (key file lost or replaced, or the value altered); a save "
         "keeps them as stored:" + unreadable);
  return changed;
}

// ctx and h belong to closer, so fn must not keep either beyond its own return.
template <typename Fn>
void WithContext(const std::u16string& printer, Fn fn) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(printer, &h, "store: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  fn(ctx, h);
}

void Register(CLI::App& app) {
  static std::string printer, action;
  auto* c = app.add_subcommand("store", "Save a printer's settings items, or load them and show what changed");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "save or load")->required()->check(CLI::IsMember({"save", "load"}));
  c->callback([] {
    WithContext(VxUtf8ToWide(printer), [](DriverContext* ctx, HANDLE h) {
      if (action == "save")
        Save(ctx, h);
      else
        Load(ctx, h);
    });
  });
}

// Saves the demo context's items, changes one, and loads the stored value back.
void Demo() {
  WithContext(kDemoPrinter, [](DriverContext* ctx, HANDLE h) {
    // Saving first puts the original value in the store. The change below is made in the context
    // alone, so the load has something to bring back.
    Save(ctx, h);
    ItemRecord* r = nullptr;
    uint64_t logging = ItemGetValue(ctx, 10275, &r);
    if (!r) Fail("store: the demo model has no item qdmLogging");
    ItemWriteValue(ctx, r, logging + 1);
    std::printf("changed qdmLogging from %llu to %llu, then loaded:\n", static_cast<unsigned long long>(logging),
                static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmLogging)));
    Load(ctx, h);
    std::printf("qdmLogging is %llu again\n", static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmLogging)));
  });
}

CommandRegistrar reg(84, Register);
DemoRegistrar demo(84, "item store", Demo);

}  // namespace
}  // namespace voxt
