// `voxt subdialog PRINTER DIALOG [--set ITEM VALUE] [--ok|--cancel] [--file NAME]`:
// opens one dialog of the table through the launcher, headless, as a page
// would: a modal dialog or nested sheet is answered with OK or Cancel (after
// the optional change of a setting inside it), a file dialog with NAME (none
// cancels it); then prints whether the settings snapshot was kept or restored.
//
// `voxt help PRINTER DIALOG [CONTROL]`: the help topics of the dialog and of one
// control, and the control's tooltip, information and lock texts.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "command.h"
#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "platform/base.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"

namespace voxt {
namespace {

// Opens one dialog of the model with its answer armed beforehand, or prints the help texts of a
// dialog and a control. Open gets its input from the options the parser fills, copies the DEVMODE
// and the undo depth, arms the answer that fits the dialog's kind, calls the launcher and then
// reports what differs. The answer must be armed before the launcher is called, because the code
// after that call only reads results. Help shares just the model context and the dialog lookup
// with Open; it opens no window and changes no setting.
struct SubOptions {
  std::string printer;
  int dialog = 0;
  bool ok = false, cancel = false;
  std::string file;
  bool haveFile = false;
  std::vector<std::string> set;
};

// Checks the printer, the dialog and the --set pair before anything is opened. The lines after
// each Fail use what was just checked, so they rely on Fail not returning.
void Open(const SubOptions& o) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(o.printer), &handle, "subdialog: no model for " + o.printer);
  ContextCloser closer{ctx, handle};
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  if (!rows) Fail("subdialog: the context has no dialog rows of its own");
  const DialogRecord* d = CtxFindDialog(ctx, o.dialog);
  if (!d) Fail("subdialog: no dialog " + std::to_string(o.dialog));
  VxWinReset();
  DlgBindAll(ctx, &rows[0]);
  uint32_t item = 0;
  uint64_t value = 0;
  // The parser takes --set with exactly two values, so the vector holds either none or both. Item
  // 0 means "no change" from here on: the read, the change and the printed setting line are all
  // skipped for it.
  if (o.set.size() == 2) {
    item = ParseItemOrFail(ctx, o.set[0]);
    value = ParseNumberOrFail(o.set[1], 0, UINT32_MAX, "value");
  }
  const uint64_t itemBefore = item ? ItemGetValue(ctx, item) : 0;
  // Raw copy for the comparison after the dialog. It covers the whole DriverDevmode, so a
  // difference in a byte that no printed setting shows still counts as "changed".
  std::vector<BYTE> before(sizeof(DriverDevmode));
  std::memcpy(before.data(), ctx->devmode, before.size());
  const uint32_t depth = ctx->work->undoDepth;
  // Without --cancel the answer is IDOK, so --ok only spells out the default.
  const int end = o.cancel ? IDCANCEL : IDOK;
  // Held back until the dialog is up, so that the change falls inside the settings snapshot and
  // Cancel has something to take back. The callbacks capture this by value.
  const auto change = [ctx, item, value] {
    if (item) ItemSetValue(ctx, item, value);
  };
  // The row's kind decides how the dialog is answered: a file dialog gets a name, a detail tab or
  // user-quality row is answered through the sheet call, and the rest through the modal call for
  // this dialog number. The change runs only in the two callbacks.
  if (DlgIsFileDialog(d)) {
    VxFileDialogAnswer(o.haveFile ? VxUtf8ToWide(o.file) : u"");
  } else if (d->kind & (kDlgKindDetailTab | kDlgKindUserQuality)) {
    VxSheetOnShowCall([change, end](HWND sheet) {
      // The change has to come before the click, since the click ends the sheet.
      change();
      VxWinClick(sheet, end);
    });
  } else {
    VxWinOnModalCall(static_cast<UINT>(o.dialog), [change, end](HWND dialog) {
      change();
      VxWinClick(dialog, end);
    });
  }
  // Only a detail tab is opened under its own kind. A user-quality row goes to the launcher as
  // kDlgOpenModal, although its answer was armed on the sheet call above.
  const uint32_t kind = (d->kind & kDlgKindDetailTab) ? kDlgKindDetailTab : kDlgOpenModal;
  const INT_PTR result = DlgOpen(ctx, kind, static_cast<uint16_t>(o.dialog), nullptr);
  const bool same = std::memcmp(before.data(), ctx->devmode, before.size()) == 0;
  std::printf("%u %s: result %lld\n", d->dialogId, d->name ? d->name : "?", static_cast<long long>(result));
  // An error takes precedence over the result, and an empty result without an error prints as
  // "cancelled". The temporary strings behind the c_str() calls live until the printf statement
  // ends.
  for (const VxFileDialogShown& f : VxFileDialogLog())
    std::printf("  %s dialog %u flags 0x%lx title \"%s\" first name \"%s\" -> %s\n", f.save ? "save" : "open",
                f.dialogId, static_cast<unsigned long>(f.flags), Printable(VxWideToUtf8(f.title)).c_str(),
                Printable(VxWideToUtf8(f.initialFile)).c_str(),
                f.error ? ("error " + std::to_string(f.error)).c_str()
                        : f.result.empty() ? "cancelled"
                                           : ("\"" + Printable(VxWideToUtf8(f.result)) + "\"").c_str());
  // Three values tell whether the change survived: with 1 before and 2 set inside, a kept change
  // reads 1, 2, 2 and one taken back reads 1, 2, 1.
  if (item)
    std::printf("  setting %u: %llu before, %llu set inside, %llu after\n", item,
                static_cast<unsigned long long>(itemBefore), static_cast<unsigned long long>(value),
                static_cast<unsigned long long>(ItemGetValue(ctx, item)));
  // A context without sheet state prints "restored", the same as a cleared okFlag.
  const SheetState* sheet = UiGetSheetState(ctx);
  std::printf("  snapshot %s; settings %s; undo depth %u -> %u\n", sheet && sheet->okFlag ? "kept" : "restored",
              same ? "as before" : "changed", depth, ctx->work->undoDepth);
  for (const VxMsgBoxShown& b : VxMsgBoxLog())
    std::printf("  message box: \"%s\"\n", Printable(VxWideToUtf8(b.text)).c_str());
  for (const std::string& line : VxWinLog()) std::printf("log: %s\n", Printable(line).c_str());
  VxWinReset();
}

// Identifier 0 means the control has no such text, so nothing is looked up. The final 1 asks for
// the live values, as the strings command does without --plain.
std::string Load(DriverContext* ctx, uint32_t id) {
  if (!id) return "(none)";
  WCHAR text[1025] = {};
  ResLoadString(ctx, id, text, std::size(text), 1);
  return std::to_string(id) + " \"" + Printable(VxWideToUtf8(text)) + "\"";
}

// Help number 0 skips the lookup and prints "0 (no topic)"; a number the lookup does not find
// prints the same way after its own number.
std::string Topic(uint32_t helpId) {
  const WCHAR* topic = helpId ? UiFindHelpTopic(helpId) : nullptr;
  return std::to_string(helpId) + " " + (topic ? "\"" + VxWideToUtf8(topic) + "\"" : "(no topic)");
}

void Help(const std::string& printer, int dialog, int control) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "help: no model for " + printer);
  ContextCloser closer{ctx, handle};
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  if (!d) Fail("help: no dialog " + std::to_string(dialog));
  // Only the low 16 bits of the page's helpId name the topic: 0x12345 would be looked up as
  // 0x2345.
  std::printf("%u %s: page help %s\n", d->dialogId, d->name ? d->name : "?",
              Topic(static_cast<uint32_t>(d->helpId & 0xFFFF)).c_str());
  // 0 stands for "no CONTROL given"; the option's range starts at 1, so it cannot be typed in.
  if (!control) return;
  const ControlRecord* c = CtxFindControlById(ctx, d, control);
  if (!c) Fail("help: no control " + std::to_string(control) + " in dialog " + std::to_string(dialog));
  std::printf("  control %u: help %s\n", c->controlId, Topic(c->helpId).c_str());
  std::printf("  tooltip %s\n  information %s\n  lock %s\n", Load(ctx, c->tooltipStringId).c_str(),
              Load(ctx, c->infoStringId).c_str(), Load(ctx, c->lockStringId).c_str());
}

void Register(CLI::App& app) {
  // Static because the parser keeps references to these fields and the callback runs after
  // Register has returned.
  static SubOptions o;
  auto* c = app.add_subcommand("subdialog", "Open a sub-dialog or file dialog headless inside a settings snapshot");
  c->add_option("PRINTER", o.printer, "Printer name")->required();
  c->add_option("DIALOG", o.dialog, "Dialog identifier")->required()->check(CLI::Range(1, 0xFFFF));
  auto* ok = c->add_flag("--ok", o.ok, "End the dialog with OK (the default)");
  c->add_flag("--cancel", o.cancel, "End the dialog with Cancel")->excludes(ok);
  c->add_option("--file", o.file, "The name a file dialog is given (none cancels it)");
  c->add_option("--set", o.set, "Change setting ITEM to VALUE inside the dialog (ITEM VALUE)")->expected(2);
  c->callback([c] {
    // The count records that --file was given at all, which the string alone cannot tell from its
    // empty default.
    o.haveFile = c->count("--file") > 0;
    Open(o);
  });

  static std::string printer;
  static int dialog = 0, control = 0;
  auto* h = app.add_subcommand("help", "Help topics, tooltip and information texts of a dialog and control");
  h->add_option("PRINTER", printer, "Printer name")->required();
  h->add_option("DIALOG", dialog, "Dialog identifier")->required()->check(CLI::Range(1, 0xFFFF));
  h->add_option("CONTROL", control, "Control identifier")->check(CLI::Range(1, 0xFFFF));
  h->callback([] { Help(printer, dialog, control); });
}

CommandRegistrar reg(99, Register);

}  // namespace
}  // namespace voxt
