// `voxt control PRINTER DIALOG CONTROL [--select N] [--click]`: one control of
// a dialog made headless, as a context of the printer binds it, and what it
// shows: its text, check state, rows with their option ids and the selection.
// A radio button comes with the other buttons of its setting. With --select or
// --click the row is chosen or the button pressed, and the settings that
// changed are listed.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/control-host.h"

namespace voxt {
namespace {

struct Options {
  std::string printer;
  int dialog = 0;
  int control = 0;
  int select = -2;  // -2: no --select
  bool click = false;
  std::vector<int> scroll;  // --scroll CODE [POS]
  std::string png;          // --png FILE: the hosted controls' picture at the end
};

// The type codes shown as a position: spins, scroll bars and trackbars.
bool IsPositionType(uint16_t type) { return type == 23 || type == 81 || type == 82 || type == 84 || type == 85; }

// One hosted control's window as a person would see it.
void Describe(HWND dialog, const ControlRecord& c) {
  std::printf("  %u type %u", c.controlId, c.type);
  const std::u16string text = VxWinText(c.window);
  if (!text.empty()) std::printf(", text \"%s\"", VxWideToUtf8(text).c_str());
  const int checked = VxWinChecked(dialog, c.controlId);
  if (checked >= 0 && (c.type == 22 || c.type == 41)) std::printf(", %s", checked ? "checked" : "not checked");
  int pos = 0, min = 0, max = 0;
  if (IsPositionType(c.type) && VxWinScrollPos(dialog, c.controlId, &pos, &min, &max))
    std::printf(", position %d of %d..%d", pos, min, max);
  std::printf("\n");
  const auto rows = VxWinRows(dialog, c.controlId);
  const int selected = VxWinSelection(dialog, c.controlId);
  for (size_t i = 0; i < rows.size(); ++i)
    std::printf("    %c %zu: option %lld \"%s\"\n", static_cast<int>(i) == selected ? '>' : ' ', i,
                static_cast<long long>(VxWinItemData(dialog, c.controlId, static_cast<int>(i))),
                VxWideToUtf8(rows[i]).c_str());
  if (!rows.empty() && selected < 0) std::printf("    (no row selected)\n");
}

void Show(const Options& o) {
  // The requests a spin, bar or trackbar takes: SB_LINEUP (0) to SB_ENDSCROLL (8).
  if (!o.scroll.empty() && (o.scroll[0] < 0 || o.scroll[0] > SB_ENDSCROLL))
    Fail("control: scroll request " + std::to_string(o.scroll[0]) + " is not one of 0 to 8", 2);
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(o.printer), &handle, "control: no model for " + o.printer);
  ContextCloser closer{ctx, handle};
  if (!UiDialogRows(ctx, nullptr)) Fail("control: the context has no dialog rows of its own");
  DlgBindAll(ctx, nullptr);
  auto* dialog = const_cast<DialogRecord*>(CtxFindDialog(ctx, o.dialog));
  if (!dialog) Fail("control: no dialog " + std::to_string(o.dialog));
  ControlRecord* controls = UiControls(dialog);
  ControlRecord* target = nullptr;
  for (int i = 0; i < dialog->controlCount && !target; ++i)
    if (controls[i].controlId == o.control) target = &controls[i];
  if (!target) Fail("control: dialog " + std::to_string(o.dialog) + " has no control " + std::to_string(o.control));

  VxWinReset();
  if (!UiHostOpen(ctx, dialog)) Fail("control: no window for the dialog");
  // A radio button shows with every button of its setting.
  bool shown = false;
  for (int i = 0; i < dialog->controlCount; ++i) {
    ControlRecord& c = controls[i];
    const bool radioMate = target->type == 41 && c.type == 41 && c.symbol == target->symbol;
    if (&c == target || radioMate) shown = UiHostAdd(ctx, dialog, &c) || shown;
  }
  if (!shown) {
    UiHostClose(ctx, dialog);
    Fail("control: type " + std::to_string(target->type) + " of control " + std::to_string(o.control) +
         " is not one this command shows");
  }
  VxWinPump();
  const auto print = [&] {
    for (int i = 0; i < dialog->controlCount; ++i)
      if (controls[i].window) Describe(dialog->window, controls[i]);
    if (target->item)
      std::printf("  setting %llu = option %llu\n", static_cast<unsigned long long>(target->item->item),
                  static_cast<unsigned long long>(ItemReadOptionId(ctx, target->item)));
    else
      std::printf("  no setting\n");
  };
  std::printf("%u %s, control %u:\n", dialog->dialogId, dialog->name ? dialog->name : "?", target->controlId);
  print();
  const bool scroll = !o.scroll.empty();
  // The picture of the hosted controls as they stand when the command ends.
  const auto close = [&] {
    std::string error;
    if (!o.png.empty() && !VxGdiWritePng(dialog->window, o.png, &error)) {
      UiHostClose(ctx, dialog);
      Fail("control: " + error);
    }
    if (!o.png.empty()) std::printf("picture %s\n", o.png.c_str());
    UiHostClose(ctx, dialog);
  };
  if (o.select == -2 && !o.click && !scroll) {
    close();
    return;
  }
  SettingsSnapshot before(ctx);
  VxWinClearLog();
  const int code = scroll ? o.scroll[0] : 0, pos = o.scroll.size() > 1 ? o.scroll[1] : 0;
  const bool done = scroll    ? VxWinScroll(dialog->window, target->controlId, code, pos)
                    : o.click ? VxWinClick(dialog->window, target->controlId)
                              : VxWinSelect(dialog->window, target->controlId, o.select);
  if (!done) {
    UiHostClose(ctx, dialog);
    const std::string step = scroll    ? "scroll request " + std::to_string(code)
                             : o.click ? std::string("a click")
                                       : "selecting row " + std::to_string(o.select);
    Fail("control: " + step + " is not possible on control " + std::to_string(target->controlId));
  }
  if (scroll)
    std::printf("scrolled %u with request %d (position %d):\n", target->controlId, code, pos);
  else if (o.click)
    std::printf("clicked %u:\n", target->controlId);
  else
    std::printf("selected row %d:\n", o.select);
  for (const std::string& line : VxWinLog()) std::printf("  %s\n", line.c_str());
  print();
  if (PrintChangedItems(ctx, before) == 0) std::printf("  no setting changed\n");
  close();
}

void Register(CLI::App& app) {
  static Options o;
  auto* c = app.add_subcommand("control", "One control of a dialog made headless: what it shows, and what a choice does");
  c->add_option("PRINTER", o.printer, "Printer name")->required();
  c->add_option("DIALOG", o.dialog, "Dialog identifier (1001 the preset page)")->required()->check(CLI::Range(1, 0xFFFF));
  c->add_option("CONTROL", o.control, "Control identifier")->required()->check(CLI::Range(1, 0xFFFF));
  auto* select = c->add_option("--select", o.select, "Choose row N of a list or combo (-1: none)")->check(CLI::Range(-1, 0xFFFF));
  auto* click = c->add_flag("--click", o.click, "Press the button")->excludes(select);
  c->add_option("--scroll", o.scroll, "Send scroll request CODE (0-8; 4 and 5 move the thumb to POS) to a spin, bar or trackbar")
      ->expected(1, 2)
      ->check(CLI::Range(-0x8000, 0x7FFF))
      ->excludes(select)
      ->excludes(click);
  c->add_option("--png", o.png, "Write the picture of the shown controls, as they stand at the end, to FILE");
  c->callback([] {
    o.png = HostPathOrFail("control --png", o.png, PathUse::kWrite);
    Show(o);
  });
}

void Demo() {
  Options o;
  o.printer = VxWideToUtf8(kDemoPrinter);
  o.dialog = 1001;  // the preset page's paper-size combo lists the papers
  o.control = 2017;
  o.select = 0;
  Show(o);
}

CommandRegistrar reg(99, Register);
DemoRegistrar demo(99, "one control", Demo);

}  // namespace
}  // namespace voxt
