// `voxt page PRINTER DIALOG [--click ID] [--select ID ROW] [--type ID TEXT]
// [--key ID up|down] [--hold ID MS] [--png FILE]`:
// makes one page of the dialog table headless from a template laid out in a
// grid, runs the engine's initialisation on it and prints its window tree and
// each control's state and setting; then each step in the order given, with
// the messages the feature modules were offered on the way. With --png the
// page's picture, as it stands after the steps, goes to FILE.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "grid-page.h"
#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "platform/time.h"
#include "platform/window-input.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc.h"

namespace voxt {
namespace {

// Lines gathered by TraceHook for the current step. Show empties the list before a step and prints
// it afterwards; it is global because the hook is a plain function.
std::vector<std::string> g_routed;

// Records what the feature modules are offered for a control, handling nothing.
LRESULT TraceHook(DriverContext*, DialogRecord*, ControlRecord* control, UINT message, WPARAM, LPARAM, void*) {
  // Only commands, notifications and scroll messages that belong to a control record are noted;
  // the rest pass without a line.
  if (control && (message == WM_COMMAND || message == WM_NOTIFY || message == WM_HSCROLL || message == WM_VSCROLL))
    g_routed.push_back("  modules offered message " + std::to_string(message) + " for control " +
                       std::to_string(control->controlId));
  return 0;
}

void PrintControls(DriverContext* ctx, const DialogRecord* d) {
  for (int i = 0; i < d->controlCount; ++i) {
    const ControlRecord& c = d->controls[i];
    // The low two bits of the state must equal 1 for "hidden", so 0, 2 and 3 all print as shown.
    // Either of the next two bits means greyed. State 5, for example, has low bits 1 and bit 4
    // set, and prints as hidden and greyed.
    std::printf("  %5u type %3u %-7s%-8s", c.controlId, c.type, (c.state & 3u) == 1 ? "hidden" : "shown",
                (c.state & 0xCu) ? " greyed" : "");
    if (c.item) {
      // The buffer starts zeroed, so a setting for which no text is written prints as empty
      // quotes.
      WCHAR text[128] = {};
      UiFormatItemValue(ctx, c.symbol, text, std::size(text));
      std::printf(" setting %llu \"%s\"", static_cast<unsigned long long>(c.item->item),
                  Printable(VxWideToUtf8(text)).c_str());
    }
    if (c.flags) std::printf(" flags 0x%X", c.flags);
    if (c.runFlags & 1u) std::printf(" locked");
    std::printf("%s\n", c.window ? "" : " (no window)");
  }
}

// Settings that read and write another's storage (the page wiring's twins),
// and the change bits writing a setting of the dialog raises.
void PrintWiring(DriverContext* ctx, const DialogRecord* d) {
  const ItemRecord* rows = ctx->items.rows;
  // Each pair of rows is compared once, with the later row named first. Both layout and offset
  // must match, and a row without an area is left out. Three settings on one storage therefore
  // give three lines: second with first, third with first, third with second.
  for (int i = 0; rows && i < ctx->items.count; ++i)
    for (int k = 0; k < i; ++k)
      if (ItemGetArea(&rows[i]) && rows[i].layout == rows[k].layout && rows[i].offset == rows[k].offset)
        std::printf("  setting %llu shares the storage of setting %llu\n",
                    static_cast<unsigned long long>(rows[i].item), static_cast<unsigned long long>(rows[k].item));
  for (int i = 0; i < d->controlCount; ++i) {
    const ItemRecord* r = d->controls[i].item;
    if (r && r->notifyMask)
      std::printf("  control %u: writing setting %llu raises 0x%llX\n", d->controls[i].controlId,
                  static_cast<unsigned long long>(r->item), static_cast<unsigned long long>(r->notifyMask));
  }
}

void PrintTree(HWND page) {
  std::string tree = VxWinDescribe(page);
  // Each line is printed separately so that it gets its own indent. A last line without a newline
  // ends at the string's size; moving one past that ends the loop, and a trailing newline adds no
  // empty line.
  for (size_t at = 0; at < tree.size();) {
    size_t end = tree.find('\n', at);
    if (end == std::string::npos) end = tree.size();
    std::printf("  %s\n", Printable(tree.substr(at, end - at)).c_str());
    at = end + 1;
  }
}

// The arguments of the steps, one list per option in command-line order. Clicks hold one ID each;
// the other lists are flat, with ID and value side by side, so selecting row 2 of list 9 and row 0
// of list 11 is stored as "9", "2", "11", "0".
struct Steps {
  std::vector<int> clicks;
  std::vector<std::string> selects, types, keys, holds;
};

// Types `text` a key at a time, as a person would; the characters the control
// refused (its text did not change, or changed back) are gathered.
bool TypeKeys(HWND page, int id, const std::u16string& text, std::string* refused) {
  HWND edit = GetDlgItem(page, id);
  for (size_t i = 0; i < text.size(); ++i) {
    const std::u16string before = edit ? VxWinText(edit) : u"";
    const std::u16string key = text.substr(i, 1);
    if (!VxWinType(page, id, key, i == 0)) return false;
    // Unchanged text normally means the key was refused. The first key is the exception, as it is
    // typed with the flag set: if the edit already shows "5" and "5" is typed, the same text is
    // the right result. Refused keys don't stop the typing; only a failed VxWinType does.
    if (VxWinText(edit) == before && !(i == 0 && before == key)) *refused += " '" + VxWideToUtf8(key) + "'";
  }
  return true;
}

void Show(const std::string& printer, int dialogId, const Steps& steps, const std::vector<char>& order,
          const std::string& png) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "page: no model for " + printer);
  ContextCloser closer{ctx, handle};
  if (!UiDialogRows(ctx, nullptr)) Fail("page: the context has no dialog rows of its own");
  const DialogRecord* d = CtxFindDialog(ctx, dialogId);
  if (!d) Fail("page: no dialog " + std::to_string(dialogId));
  // The trace borrows the message hook of the last module row, and only when that slot is empty.
  // If it is taken, the pointer is set to null so that the clean-up at the end doesn't clear a
  // hook that isn't ours, and the steps run without trace lines.
  FeatureModule* traced = ctx->work && ctx->work->modules && ctx->work->modules->count > 0
                              ? &ctx->work->modules->rows[ctx->work->modules->count - 1]
                              : nullptr;
  if (traced && !traced->messageHook) traced->messageHook = reinterpret_cast<void*>(&TraceHook);
  else traced = nullptr;
  VxWinReset();
  PROPSHEETPAGEW psp{};
  HWND page = OpenGridPage(ctx, d, &psp, "page");
  std::printf("%u %s: %d controls, %s\n", d->dialogId, d->name ? d->name : "?", d->controlCount,
              IsWindowEnabled(page) ? "enabled" : "disabled");
  PrintTree(page);
  PrintControls(ctx, d);
  PrintWiring(ctx, d);
  // One position per step kind, so each letter in the order takes the next unused arguments of its
  // own list. Clicks advance by one and the rest by two: with four select strings the first step
  // reads 0 and 1, the next 2 and 3, and then the bound check fails.
  size_t click = 0, select = 0, type = 0, key = 0, hold = 0;
  VxSetTickCount(GetTickCount());  // holds wait on the window model's clock
  for (char step : order) {
    // Also drops what the hook recorded while the page was being made, so the lines printed belong
    // to this step alone.
    g_routed.clear();
    bool done = false;
    std::string what;
    if (step == 'c' && click < steps.clicks.size()) {
      const int id = steps.clicks[click++];
      what = "click " + std::to_string(id);
      done = VxWinClick(page, id);
    } else if (step == 's' && select + 1 < steps.selects.size()) {
      // The numbers are parsed when their step is reached, so a bad one fails after the earlier
      // steps have already run and printed. Rows may be 0, control IDs may not.
      const auto id = static_cast<int>(ParseNumberOrFail(steps.selects[select], 1, 0xFFFF, "control"));
      const auto row = static_cast<int>(ParseNumberOrFail(steps.selects[select + 1], 0, 0xFFFF, "row"));
      select += 2;
      what = "select " + std::to_string(id) + " row " + std::to_string(row);
      done = VxWinSelect(page, id, row);
    } else if (step == 't' && type + 1 < steps.types.size()) {
      const auto id = static_cast<int>(ParseNumberOrFail(steps.types[type], 1, 0xFFFF, "control"));
      what = "type " + std::to_string(id) + " \"" + steps.types[type + 1] + "\"";
      std::string refused;
      done = TypeKeys(page, id, VxUtf8ToWide(steps.types[type + 1]), &refused);
      // The position moves only now because both the label and the typing above still index with
      // it.
      type += 2;
      if (done) {
        what += ": shows \"" + VxWideToUtf8(VxWinText(GetDlgItem(page, id))) + "\"";
        if (!refused.empty()) what += ", refused" + refused;
      }
    } else if (step == 'k' && key + 1 < steps.keys.size()) {
      const auto id = static_cast<int>(ParseNumberOrFail(steps.keys[key], 1, 0xFFFF, "control"));
      const std::string& dir = steps.keys[key + 1];
      if (dir != "up" && dir != "down") Fail("page: --key takes up or down, not " + dir);
      key += 2;
      what = "key " + std::to_string(id) + " " + dir;
      done = VxWinKey(page, id, dir == "up" ? VK_UP : VK_DOWN);
      if (done) what += ": shows \"" + VxWideToUtf8(VxWinText(GetDlgItem(page, id))) + "\"";
    } else if (step == 'h' && hold + 1 < steps.holds.size()) {
      const auto id = static_cast<int>(ParseNumberOrFail(steps.holds[hold], 1, 0xFFFF, "control"));
      const auto ms = static_cast<DWORD>(ParseNumberOrFail(steps.holds[hold + 1], 0, 60000, "milliseconds"));
      hold += 2;
      what = "hold " + std::to_string(id) + " for " + std::to_string(ms) + " ms";
      HWND button = GetDlgItem(page, id);
      const DWORD start = GetTickCount();
      // The order of these conditions matters. A missing, hidden or greyed button stops the chain
      // before any input is queued. The release is queued before the press is sent, so that it is
      // already waiting if the button's own handling of the press runs until the release arrives.
      done = button && IsWindowVisible(button) && IsWindowEnabled(button) &&
             VxWinQueueInput(ms, nullptr, WM_LBUTTONUP, 0, 0) &&
             VxWinMouse(page, id, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
      // This is the time measured between the two clock readings, not the time asked for.
      if (done) what += ", released after " + std::to_string(GetTickCount() - start) + " ms";
    } else {
      // Reached for options that are not steps, which carry 0, and for a letter whose list has no
      // arguments left. Nothing is printed for either.
      continue;
    }
    // A step that fails is reported but doesn't end the run; the controls are printed and the next
    // step follows.
    std::printf("%s: %s\n", Printable(what).c_str(), done ? "done" : "no such shown, enabled control");
    for (const std::string& line : g_routed) std::printf("%s\n", line.c_str());
    PrintControls(ctx, d);
  }
  for (const std::string& line : VxWinLog()) std::printf("log: %s\n", Printable(line).c_str());
  std::string error;
  // The picture needs the live window, so it is drawn before DestroyWindow. A failure is only
  // remembered here and reported after the page is gone and the hook is cleared. An empty file
  // name counts as drawn.
  const bool drawn = png.empty() || VxGdiWritePng(page, png, &error);
  DestroyWindow(page);
  VxWinReset();
  if (traced) traced->messageHook = nullptr;
  if (!drawn) Fail("page: " + error);
  if (!png.empty()) std::printf("picture: %s\n", png.c_str());
}

void Register(CLI::App& app) {
  // Static because CLI11 holds references to these variables and the callback runs after Register
  // has returned.
  static std::string printer, png;
  static int dialog = 0;
  static Steps steps;
  auto* c = app.add_subcommand("page", "Open one dialog of the table as a page headless and drive it");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("DIALOG", dialog, "Dialog identifier (1001 the preset page)")
      ->required()
      ->check(CLI::Range(1, 0xFFFF));
  // Lets an option be repeated with all its values kept, which the flat lists in Steps depend on.
  const auto all = CLI::MultiOptionPolicy::TakeAll;
  auto* click = c->add_option("--click", steps.clicks, "Click the button ID")->expected(1)->multi_option_policy(all);
  auto* select = c->add_option("--select", steps.selects, "Select row ROW of list ID (ID ROW)");
  select->expected(2)->multi_option_policy(all);
  auto* type = c->add_option("--type", steps.types, "Type TEXT into edit ID (ID TEXT)");
  type->expected(2)->multi_option_policy(all);
  auto* key = c->add_option("--key", steps.keys, "Press Up or Down in numeric edit ID (ID up|down)");
  key->expected(2)->multi_option_policy(all);
  auto* hold = c->add_option("--hold", steps.holds, "Hold button ID down for MS milliseconds (ID MS)");
  hold->expected(2)->multi_option_policy(all);
  c->add_option("--png", png, "Write the page's picture, after the steps, to FILE");
  // The values alone don't show how clicks, selects and the others were mixed, so the parse order
  // is turned into letters by comparing option pointers. PRINTER, DIALOG and --png match none of
  // them and become 0, which Show skips. A new step option needs a letter here and a branch there.
  c->callback([c, click, select, type, key, hold] {
    std::vector<char> order;
    for (const CLI::Option* o : c->parse_order())
      order.push_back(o == click    ? 'c'
                      : o == select ? 's'
                      : o == type   ? 't'
                      : o == key    ? 'k'
                      : o == hold   ? 'h'
                                    : 0);
    // The path is resolved as an argument, so a bad one is reported before Show opens the printer.
    Show(printer, dialog, steps, order, HostPathOrFail("page --png", png, PathUse::kWrite));
  });
}

CommandRegistrar reg(99, Register);

}  // namespace
}  // namespace voxt
