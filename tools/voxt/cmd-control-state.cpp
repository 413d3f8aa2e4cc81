// `voxt control-state PRINTER DIALOG [CONTROL]`: each bound control of a dialog
// with its setting's label, what the rules say of it now (hidden, greyed,
// locked) and the text it shows. `voxt change PRINTER CONTROL VALUE`: one
// change through the change road on a headless page, with the rule check's
// outcome and the hide and grey lists of the refresh that follows.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/core-variant.h"
#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/settings/value-check.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "setting-texts.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace voxt {
namespace {

// Gives "?" for a symbol the table does not know or holds without a name, so callers can print the
// result without a check.
std::string SymbolName(uint16_t symbol) {
  const SymbolEntry* e = ItemFindSymbolByNumber(symbol);
  return e && e->name ? e->name : "?";
}

// What the control is about: its setting's label, else its symbol's name.
std::string ControlLabel(DriverContext* ctx, const ControlRecord& c) {
  const std::string label = c.item ? SettingLabel(ctx, static_cast<uint32_t>(c.item->item)) : std::string();
  return label.empty() ? SymbolName(c.symbol) : label;
}

// Shows the setting as the interface would format it. The formatter is asked by the item's symbol,
// not by its item number; a control without a setting gives "-".
std::string DisplayText(DriverContext* ctx, const ControlRecord& c) {
  if (!c.item) return "-";
  WCHAR text[1025] = {};
  UiFormatItemValue(ctx, static_cast<uint16_t>(c.item->symbol), text, std::size(text));
  return Printable(VxWideToUtf8(text));
}

// The interface library's settings steps for as long as a command runs: set
// rules on the update item raise updates instead of storing a value.
struct InterfaceVariant {
  // The initializer runs before the constructor body, so this holds the variant that was active
  // before the body replaces it. The destructor depends on that order.
  CoreVariant saved = CoreGetVariant();
  InterfaceVariant() {
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    v.builtInFunc = UiRaiseUpdate;
    CoreSetVariant(&v);
  }
  ~InterfaceVariant() { CoreSetVariant(&saved); }
};

// Gives the first row with this identifier, or null when the context has no rows or none matches.
// The row belongs to the context, so changes made through the pointer are seen by later calls on
// it.
DialogRecord* FindRow(DriverContext* ctx, int dialogId) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].dialogId == dialogId) return &rows[i];
  return nullptr;
}

// A headless page for the dialog: a window with one child per control, laid
// out in a column, so the refresh has windows to hide, grey and show.
HWND OpenHeadlessPage(DialogRecord* d) {
  // The page grows with its column: three controls make it 40 + 24 * 3 = 112 high, with the
  // children at 10, 34 and 58, each 16 high, so none overlap.
  HWND page = CreateWindowExW(0, u"#32770", u"page", WS_VISIBLE, 0, 0, 600, 40 + 24 * d->controlCount, nullptr,
                              nullptr, nullptr, nullptr);
  if (!page) Fail("change: no window for the page");
  // The windows are stored in the dialog's own records, where the refresh finds them; Change also
  // looks for the deferred alert on this window.
  d->window = page;
  ControlRecord* controls = UiControls(d);
  // For a child window the menu argument carries the control identifier, so each child can be
  // found by the number its record has.
  for (int i = 0; i < d->controlCount; ++i)
    controls[i].window = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 10 + 24 * i, 200,
                                         16, page, reinterpret_cast<HMENU>(static_cast<intptr_t>(controls[i].controlId)),
                                         nullptr, nullptr);
  return page;
}

// Reads the state without changing a setting: binds the dialogs, finds the row and asks the rules
// about each control. A controlId of 0 means the whole dialog.
void ShowState(const std::string& printer, int dialogId, int controlId) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "control-state: no model for " + printer);
  ContextCloser closer{ctx, handle};
  // Binding comes before the row is searched, since the loop below tells a bound control by its
  // node or item.
  DlgBindAll(ctx, nullptr);
  DialogRecord* d = FindRow(ctx, dialogId);
  if (!d) Fail("control-state: no dialog " + std::to_string(dialogId));
  std::printf("%u %s\n", d->dialogId, d->name ? d->name : "?");
  ControlRecord* controls = UiControls(d);
  int shown = 0;
  for (int i = 0; i < d->controlCount; ++i) {
    ControlRecord& c = controls[i];
    // A control asked for by number is listed even when it is bound to nothing; in a full listing,
    // controls with neither node nor item are left out.
    if (controlId ? c.controlId != controlId : !c.node && !c.item) continue;
    ++shown;
    std::printf("  %5u %-32s %-6s %-6s %-6s %s\n", c.controlId, ControlLabel(ctx, c).c_str(),
                CtlEvalHidden(ctx, c.node, c.controlId) ? "hidden" : "shown",
                CtlEvalGreyed(ctx, d, &c) ? "greyed" : "-", CtlIsLocked(ctx, &c) ? "locked" : "-",
                DisplayText(ctx, c).c_str());
  }
  // Only a missing single control is an error. A dialog with no bound controls prints just its
  // heading.
  if (controlId && !shown) Fail("control-state: no control " + std::to_string(controlId) + " in this dialog");
}

// Joins the identifiers of the picked controls with spaces, such as "1005 1007", or gives "none".
// The pick is a plain function pointer, so a lambda passed here cannot capture anything.
std::string IdList(const DialogRecord* d, bool (*pick)(const ControlRecord&)) {
  std::string out;
  for (int i = 0; i < d->controlCount; ++i)
    if (pick(d->controls[i])) out += (out.empty() ? "" : " ") + std::to_string(d->controls[i].controlId);
  return out.empty() ? "none" : out;
}

// A person can only choose what the control offers: an option of its node the
// rules do not hide or grey, a number inside the node's range, an option of the
// setting's list when it has no node. Anything else is refused as `voxt set`
// refuses it, before the change road runs.
void RefuseUnoffered(DriverContext* ctx, ControlRecord* control, uint16_t option) {
  // Needs a control with an item; Change makes sure of that before the call.
  const uint32_t type = ItemGetType(control->item);
  if (!ItemTypeIsNumber(type) && !ItemTypeIsBit(type))
    Fail("change: control " + std::to_string(control->controlId) +
         " shows a text setting; this command changes numbers and options");
  // The command takes an option identifier, while the model check judges the stored value, so the
  // identifier is translated first.
  const uint64_t value = ItemOptionIdToValue(ctx, control->item, option);
  int verdict = kValueAllowed;
  // With a node, the node's check decides. Without one, the option must survive the way to a value
  // and back: if option 7 gave a value that reads back as option 3, it is refused. A setting with
  // neither node nor option list passes.
  if (control->node)
    verdict = DmCheckValueAtNode(control->item, static_cast<uint32_t>(control->item->item), value, ctx, control->node);
  else if (ItemGetActiveOptionList(ctx, control->item) && (!ItemValueHasOptionId(ctx, control->item, value) ||
                                                             ItemValueToOptionId(ctx, control->item, value) != option))
    verdict = kValueNotAllowed;
  if (verdict == kValueAllowed) return;
  Fail("change: " + std::to_string(option) + " refused: the model says " + ValueCheckResultName(verdict) +
       " (nothing changed)");
}

// Finds the control, refuses what it does not offer, opens a headless page, applies the value and
// reports what changed. The readings before and after go through the same calls, so they can be
// compared directly.
void Change(const std::string& printer, int controlId, int value, int dialogId, int answer) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "change: no model for " + printer);
  ContextCloser closer{ctx, handle};
  // Declared after the closer and so destroyed before it: the earlier variant is back in place by
  // the time the context closes. Binding and the change itself both run under the interface's
  // variant.
  InterfaceVariant variant;
  DlgBindAll(ctx, nullptr);
  const ControlRecord* found = CtxFindControlById(ctx, dialogId ? CtxFindDialog(ctx, dialogId) : nullptr, controlId);
  if (!found) Fail("change: no control " + std::to_string(controlId));
  DialogRecord* d = nullptr;
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  // The search gives a bare control pointer, so its row is found by address: the row whose control
  // array contains it. The end is exclusive, and the loop stops at the first hit. Without the row
  // there is no page to open and no neighbours to compare.
  for (int i = 0; rows && i < count && !d; ++i)
    if (found >= rows[i].controls && found < rows[i].controls + rows[i].controlCount) d = &rows[i];
  if (!d) Fail("change: the control has no dialog row of this context");
  auto* control = const_cast<ControlRecord*>(found);
  if (!control->item) Fail("change: control " + std::to_string(controlId) + " has no setting");
  // The command line limits the value to 0..0xFFFF, so the cast loses nothing. This runs before
  // any window exists or a setting is touched.
  RefuseUnoffered(ctx, control, static_cast<uint16_t>(value));

  VxWinReset();
  OpenHeadlessPage(d);
  // Brings the new page in line with the current settings. The window log is cleared after it, so
  // the lines printed later come from the change and not from this first refresh.
  PageRefreshControls(ctx, d, 1);
  std::printf("dialog %u %s, control %u %s\n", d->dialogId, d->name ? d->name : "?", control->controlId,
              SymbolName(control->symbol).c_str());
  std::printf("before: value %u, %s\n", CtlGetValue(ctx, control), DisplayText(ctx, *control).c_str());
  VxWinClearLog();
  // The answer must be set before the change, because a message box raised by the rule check
  // appears inside that call. 0 means that no answer was given.
  if (answer) VxMsgBoxAnswer(answer);
  // One value per control, in the order of d->controls; the comparison further down uses the same
  // index.
  std::vector<uint16_t> before;
  for (int i = 0; i < d->controlCount; ++i) before.push_back(CtlGetValue(ctx, &d->controls[i]));
  const int refused = CtlApplyNewValue(ctx, d, control, static_cast<uint16_t>(value));
  for (const std::string& line : VxWinLog()) std::printf("  %s\n", Printable(line).c_str());
  MSG deferred{};
  // The equal lower and upper bounds pick out this one message, and PM_REMOVE takes it off the
  // queue. Its lParam carries the address of the alert's entry.
  if (PeekMessageW(&deferred, d->window, kDlgMsgDeferredAlert, kDlgMsgDeferredAlert, PM_REMOVE))
    std::printf("  alert %u deferred to the dialog, answered OK for now\n",
                ImageLoad<AlertEntry>(reinterpret_cast<const void*>(deferred.lParam)).message);
  std::printf("rule check: %s\n", refused ? "refused, the change was taken back" : "accepted");
  std::printf("after: value %u, %s\n", CtlGetValue(ctx, control), DisplayText(ctx, *control).c_str());
  // An accepted change can still end elsewhere: if 5 was asked for and the control now reads 2,
  // this reports 2.
  if (!refused && CtlGetValue(ctx, control) != value) std::printf("  the rules set it to %u\n", CtlGetValue(ctx, control));
  for (int i = 0; i < d->controlCount; ++i) {
    const ControlRecord& c = d->controls[i];
    // Controls on the same item are left out, as they only mirror the change; what remains are
    // other settings that moved with it. This also runs after a refusal and would then list values
    // that did not return.
    if (c.item != control->item && CtlGetValue(ctx, &c) != before[i])
      std::printf("  dependent: control %u %s %u -> %u\n", c.controlId, SymbolName(c.symbol).c_str(), before[i],
                  CtlGetValue(ctx, &c));
  }
  // The lists below read the state bits, so this refresh has to come after the change and before
  // them.
  PageRefreshControls(ctx, d, 0);
  // The lowest two bits of the state hold the hidden verdict and the next two the grey one. A
  // state of 4 is greyed only; 9 is both, as 9 & 3 = 1 and (9 >> 2) & 3 = 2.
  std::printf("refresh: hidden %s\n", IdList(d, [](const ControlRecord& c) { return (c.state & 3) != 0; }).c_str());
  std::printf("refresh: greyed %s\n",
              IdList(d, [](const ControlRecord& c) { return ((c.state >> 2) & 3) != 0; }).c_str());
  std::string icons;
  for (int i = 0; i < d->controlCount; ++i)
    if (CtlFindInfoIcon(d, &d->controls[i])) icons += (icons.empty() ? "" : " ") + std::to_string(d->controls[i].controlId);
  std::printf("refresh: information icons %s\n", icons.empty() ? "none" : icons.c_str());
  VxWinReset();
}

void Register(CLI::App& app) {
  static std::string printer;
  // For the dialogs, the control filter and the answer, 0 means "not given"; their range checks
  // start at 1, so it cannot be typed. VALUE is different: 0 is a valid option identifier there,
  // and the argument is required.
  static int dialog = 0, control = 0, value = 0, changeDialog = 0, answer = 0;
  auto* s = app.add_subcommand("control-state", "Hidden, greyed and locked verdicts, value and text of a dialog's controls");
  s->add_option("PRINTER", printer, "Printer name")->required();
  s->add_option("DIALOG", dialog, "Dialog identifier (1001 the preset page)")->required()->check(CLI::Range(1, 0xFFFF));
  s->add_option("CONTROL", control, "Only this control")->check(CLI::Range(1, 0xFFFF));
  s->callback([] { ShowState(printer, dialog, control); });

  auto* c = app.add_subcommand("change", "One change of a control's setting through the rule check, then a refresh");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("CONTROL", control, "Control identifier")->required()->check(CLI::Range(1, 0xFFFF));
  c->add_option("VALUE", value, "New value, as option identifier")->required()->check(CLI::Range(0, 0xFFFF));
  c->add_option("--dialog", changeDialog, "The control's dialog (else its first dialog)")->check(CLI::Range(1, 0xFFFF));
  c->add_option("--answer", answer, "How the alert's message box is answered (1 OK, 2 Cancel, 6 Yes, 7 No)")
      ->check(CLI::Range(1, 11));
  c->callback([] { Change(printer, control, value, changeDialog, answer); });
}

CommandRegistrar reg(100, Register);

}  // namespace
}  // namespace voxt
