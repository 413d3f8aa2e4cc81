// `voxt controls`: the dialogs of the user interface and the control rows of
// one dialog (type, bound setting, link, update code and the other fields).
#include <cstdio>
#include <memory>
#include <string>

#include "command.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "platform/base.h"
#include "tables/item-template.h"
#include "tables/name-tables.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The empty text, a sign or a hex prefix makes this false, so "1001" is looked up by identifier
// and "0x3E9" by name.
bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The static table's dialog by identifier or name.
const DialogRecord* FindDialog(const std::string& which) {
  // No printer is opened for this command, so the lookups here and in RunDialog pass a null
  // context.
  if (!IsNumber(which)) return CtxFindDialogByName(nullptr, which.c_str());
  uint64_t id = ParseNumberOrFail(which, 1, 0xFFFF, "dialog");
  for (int i = 0; i < kDialogTable.count; ++i)
    if (kDialogTable.rows[i].dialogId == id) return &kDialogTable.rows[i];
  // Null means that no row has this identifier; the callers turn it into their own error message.
  return nullptr;
}

// "item N name" for a row whose symbol binds a setting, else empty.
std::string ItemText(const ControlRecord& c) {
  const SymbolEntry* e = ItemFindSymbolByNumber(c.symbol);
  // A symbol without an entry and an entry with item 0 both count as unbound. The empty result
  // lets PrintControl append it without a test.
  if (!e || !e->item) return "";
  std::string s = "  item " + std::to_string(e->item);
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  // The loop does not stop at the first match: each template row of this item that has a name adds
  // it. Without such a row the number stands alone.
  for (int i = 0; i < t.count; ++i)
    if (t.rows[i].item == e->item && t.rows[i].name) s += " " + VxWideToUtf8(t.rows[i].name);
  return s;
}

// The fields a row fills beyond its identifier, symbol, type and setting.
std::string Extras(const ControlRecord& c) {
  std::string s;
  // Zero counts as not filled in and is left out. The two leading spaces of each label separate
  // the fields, so they can be appended in any number.
  auto add = [&s](const char* label, unsigned v) {
    if (v) s += std::string("  ") + label + " " + std::to_string(v);
  };
  add("link", c.link);
  add("update", c.updateCode);
  add("help", c.helpId);
  add("tooltip", c.tooltipStringId);
  add("info", c.infoStringId);
  add("lock-string", c.lockStringId);
  add("lock-item", c.lockItem);
  if (c.extra) s += "  extra kind " + std::to_string(c.extra->kind);
  if (c.flags) {
    // The longest text is "0x" with eight hex digits and the terminator, 11 bytes, so 16 are
    // enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(c.flags));
    s += std::string("  flags ") + buf;
  }
  return s;
}

void PrintControl(const ControlRecord& c) {
  std::printf("%5d  %-44s type %3u%s%s\n", c.controlId, SymbolName(c.symbol).c_str(), static_cast<unsigned>(c.type),
              ItemText(c).c_str(), Extras(c).c_str());
}

void RunList() {
  int total = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    std::printf("%5d  %-40s %3d controls\n", d.dialogId, d.name, d.controlCount);
    total += d.controlCount;
  }
  std::printf("%d dialogs, %d controls\n", kDialogTable.count, total);
}

// One dialog's rows, or its controls with one identifier.
void RunDialog(const std::string& which, const std::string& control) {
  // The dialog is settled before the control, so an unknown dialog is reported even if the control
  // text is wrong too.
  const DialogRecord* d = FindDialog(which);
  if (!d) Fail("no dialog " + Printable(which));
  if (!control.empty()) {
    uint64_t id = ParseNumberOrFail(control, 1, 0xFFFF, "control");
    const ControlRecord* c = CtxFindControlById(nullptr, d, static_cast<int32_t>(id));
    if (!c) Fail("dialog " + std::to_string(d->dialogId) + " has no control " + control);
    PrintControl(*c);
    return;
  }
  std::printf("dialog %d %s: %d controls\n", d->dialogId, d->name, d->controlCount);
  for (int i = 0; i < d->controlCount; ++i) PrintControl(d->controls[i]);
}

void Register(CLI::App& app) {
  // The options write into these strings while the command line is parsed, after Register has
  // returned. The callback's copies of the shared pointers keep them alive until then.
  auto dialog = std::make_shared<std::string>();
  auto control = std::make_shared<std::string>();
  auto* c = app.add_subcommand("controls", "The dialogs, or the control rows of one dialog");
  c->add_option("dialog", *dialog, "Dialog identifier or QPD_IDD_ name");
  c->add_option("control", *control, "Control identifier");
  c->callback([dialog, control] {
    if (dialog->empty()) RunList();
    else RunDialog(*dialog, *control);
  });
}

// The preset page's telling rows.
void Demo() {
  const DialogRecord* d = FindDialog("1001");
  if (!d) Fail("dialog 1001 is missing");
  // Each of the three must exist; a missing one fails the demo instead of shortening its output.
  for (int id : {2001, 2029, 2030}) {
    const ControlRecord* c = CtxFindControlById(nullptr, d, id);
    if (!c) Fail("control " + std::to_string(id) + " of dialog 1001 is missing");
    PrintControl(*c);
  }
}

CommandRegistrar reg(43, Register);
DemoRegistrar demo(43, "control rows", Demo);

}  // namespace
}  // namespace voxt
