// `voxt dialogs PRINTER [DIALOG]`: the dialog table as a context of the
// printer binds it: every dialog with its symbol, kind and help, or one
// dialog's controls with their type, the setting and model node each is bound
// to, and the handlers its type has.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/control-types.h"

namespace voxt {
namespace {

// Lists the dialogs a printer's model context holds, or the controls of one of them. Show opens
// the context, fetches its rows and binds them before reading a record, and the text helpers turn
// kind bits, symbol numbers and control types into words. The subcommand and the demo share that
// path, the demo with dialog 1001 fixed.
std::string KindText(uint16_t kind) {
  static const struct {
    uint16_t bit;
    const char* text;
  } kBits[] = {{kDlgKindDocumentPage, "document page"}, {kDlgKindDevicePage, "device page"}, {kDlgKindModal, "modal"},
               {kDlgKindDetailTab, "detail tab"},       {kDlgKindUserQuality, "user-quality page"},
               {kDlgKindFileOpenMany, "file open"},     {kDlgKindFileManager, "settings-file manager"},
               {kDlgKindBitmapFile, "bitmap file"},     {kDlgKindOverlaySave, "overlay save"},
               {kDlgKindOverlayFile, "overlay file"},   {kDlgKindFileSave, "settings-file save"},
               {kDlgKindProfileFile, "colour profile"}, {kDlgKindSpoolFolder, "spool folder"}};
  std::string out;
  // Names come out in table order, joined by commas: the modal and detail tab bits together give
  // "modal, detail tab". A bit without a row adds nothing.
  for (const auto& b : kBits)
    if (kind & b.bit) out += (out.empty() ? "" : ", ") + std::string(b.text);
  return out.empty() ? "-" : out;
}

// The number stays in front of the name, so a symbol with no entry or no name can still be told
// apart, as in "57 ?".
std::string SymbolText(uint16_t symbol) {
  const SymbolEntry* e = ItemFindSymbolByNumber(symbol);
  return std::to_string(symbol) + " " + (e && e->name ? e->name : "?");
}

// The slots a type fills, as letters: link click, init, refresh, command,
// notify; "no type" for a code without a row.
std::string HandlerText(uint16_t type) {
  const ControlTypeEntry* e = CtlFindType(type);
  if (!e) return "no type";
  std::string s;
  // Each slot keeps its own column: a type with only init and command reads "-I-C-".
  s += e->linkClick ? 'L' : '-';
  s += e->init ? 'I' : '-';
  s += e->refresh ? 'R' : '-';
  s += e->command ? 'C' : '-';
  s += e->notify ? 'N' : '-';
  return s;
}

// A dialogId of 0 selects the whole table, any other value one dialog.
void Show(const std::string& printer, int dialogId) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "dialogs: no model for " + printer);
  ContextCloser closer{ctx, handle};
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  if (!rows) Fail("dialogs: the context has no dialog rows of its own");
  // Binding comes before both listings, because the item and node pointers printed below are read
  // straight from the records.
  DlgBindAll(ctx, nullptr);
  if (dialogId == 0) {
    for (int i = 0; i < count; ++i) {
      const DialogRecord& d = rows[i];
      std::printf("%u %-38s symbol %u, %s, help %llu, %d controls\n", d.dialogId, d.name ? d.name : "?", d.symbol,
                  KindText(d.kind).c_str(), static_cast<unsigned long long>(d.helpId), d.controlCount);
    }
    return;
  }
  const DialogRecord* d = CtxFindDialog(ctx, dialogId);
  if (!d) Fail("dialogs: no dialog " + std::to_string(dialogId));
  std::printf("%u %s (%s): %d controls\n", d->dialogId, d->name, KindText(d->kind).c_str(), d->controlCount);
  for (int i = 0; i < d->controlCount; ++i) {
    const ControlRecord& c = d->controls[i];
    std::string item = c.item ? "item " + std::to_string(c.item->item) : "no setting";
    std::printf("  %5u %-46s type %3u %s, %s, %s", c.controlId, SymbolText(c.symbol).c_str(), c.type,
                HandlerText(c.type).c_str(), item.c_str(), c.node ? "node" : "no node");
    if (c.link) std::printf(", link %u", c.link);
    std::printf("\n");
  }
}

void Register(CLI::App& app) {
  // The callback runs after Register has returned, so the parsed values need static storage; its
  // lambda captures nothing.
  static std::string printer;
  static int dialog = 0;
  auto* c = app.add_subcommand("dialogs", "The dialog table as a context binds it, or one dialog's controls");
  c->add_option("PRINTER", printer, "Printer name")->required();
  // The range starts at 1, so 0 can only mean that the argument was left out.
  c->add_option("DIALOG", dialog, "Dialog identifier (1001 the preset page)")->check(CLI::Range(1, 0xFFFF));
  c->callback([] { Show(printer, dialog); });
}

void Demo() { Show(VxWideToUtf8(kDemoPrinter), 1001); }

CommandRegistrar reg(99, Register);
DemoRegistrar demo(99, "dialog table", Demo);

}  // namespace
}  // namespace voxt
