// `voxt summary PRINTER [2248|3086|2148|3164] [NAME=VALUE...]`: sets the
// settings given (a number is the value, anything else the text), then builds
// the summary into the edit headless as its dialog's refresh does and prints
// the text it shows, one line each.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "demo-printer.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/control-extra.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/pages/summary.h"

namespace voxt {
namespace {

// The summary edits and their dialogs.
struct SummaryEdit {
  // The number given on the command line; Run searches the table by it.
  int control;
  uint16_t dialog;
  // Used only as the wording of the heading line that Run prints.
  const char* what;
};
// Run accepts just these controls. Its error message and the option's help text repeat the four
// numbers by hand, so a new row needs both of them changed too.
constexpr SummaryEdit kEdits[] = {{2248, 1020, "status list"},
                                  {3086, 4027, "version list"},
                                  {2148, 1007, "preset maintenance status"},
                                  {3164, 4032, "limitation status list"}};

// Prints the text, a line each, control bytes shown as \xHH.
void PrintLines(const std::u16string& text) {
  size_t start = 0;
  // The bound is inclusive so that an empty text still prints one blank line. "A\r\n" has 3
  // characters: the first pass prints A and sets start to 3, the second finds no line end, prints
  // an empty line and stops.
  while (start <= text.size()) {
    const size_t end = text.find(u"\r\n", start);
    const std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    std::printf("  %s\n", Printable(VxWideToUtf8(line)).c_str());
    if (end == std::u16string::npos) break;
    start = end + 2;
  }
}

void Run(const std::string& printer, int controlId, const std::vector<std::string>& sets) {
  const SummaryEdit* edit = nullptr;
  for (const SummaryEdit& e : kEdits)
    if (e.control == controlId) edit = &e;
  if (!edit) Fail("summary: the summary edits are 2248, 3086, 2148 and 3164");
  // Declared before the context closer, so it is destroyed after it: the interface's steps stay in
  // place until the context has been closed.
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "summary: no model for " + printer);
  const ContextCloser closer{ctx, h};
  // Settings are assigned in the order given and before the build, because the summary shows the
  // values in force at that moment.
  for (const std::string& s : sets) AssignSettingOrFail(ctx, s, "summary");
  DialogRecord* dialog = dlg::FindDialog(ctx, edit->dialog);
  ControlRecord* control = dlg::FindControl(dialog, static_cast<uint16_t>(edit->control));
  const auto* list = CtlGetExtraAs<ExtraLimits>(control, kExtraLimits);
  // The row count in the heading comes from this list, so a control without one is refused before
  // any window is made.
  if (!list) Fail("summary: control " + std::to_string(edit->control) + " carries no row list");

  VxWinReset();
  // The edit is a WS_CHILD window, which cannot be created without a parent.
  HWND parent = CreateWindowExW(0, u"#32770", u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND window = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 0, 400, 300, parent,
                                nullptr, nullptr, nullptr);
  if (!window) Fail("summary: the edit could not be made");
  // SummaryBuildText is handed no window, so the edit is lent to it through the control record.
  // The handle is taken out again before the windows are reset, which keeps the record from
  // pointing at a window that is gone.
  control->window = window;
  SummaryBuildText(ctx, dialog, control);
  std::u16string text(kSummaryChars, u'\0');
  // GetWindowTextW returns the number of characters copied without the terminator, and the resize
  // cuts the buffer to that. At most kSummaryChars - 1 characters can arrive.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(kSummaryChars))));
  control->window = nullptr;
  VxWinReset();

  // The rows are those of the control's list, not the lines printed below; the two numbers need
  // not agree.
  std::printf("%s %d of dialog %u: %d rows, %zu characters\n", edit->what, edit->control, edit->dialog,
              list->rowCount, text.size());
  PrintLines(text);
}

void Register(CLI::App& app) {
  // The parser writes into these after Register has returned, so they must be static. A call
  // without CONTROL leaves 2248 in place.
  static std::string printer;
  static int control = 2248;
  static std::vector<std::string> sets;
  auto* c = app.add_subcommand("summary", "The settings summary of a summary edit under the current settings");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("CONTROL", control, "2248 status (default), 3086 version, 2148 presets, 3164 limitation");
  c->add_option("NAME=VALUE", sets, "Settings to set first (a number, or a text)");
  c->callback([] { Run(printer, control, sets); });
}

// The version list with a user code, which the summary shows masked.
void Demo() { Run(VxWideToUtf8(kDemoPrinter), 3086, {"qdmUserCode=U1234", "qdmEmulationVersion=E2.10"}); }

CommandRegistrar reg(104, Register);
DemoRegistrar demo(104, "Settings summary", Demo);

}  // namespace
}  // namespace voxt
