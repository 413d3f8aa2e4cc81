// `voxt misc-dialog PRINTER DIALOG [STEP...] [ok|cancel]`: one of the small
// dialogs (job type 1019, authentication 4022, version 1025 or 4027, disk
// limit 4029, hidden functions 1065, printer configuration 1010 ...) run
// headless with its input rules and confirmations. Steps, in order:
//   ITEM:=VALUE      a setting before the dialog opens (a number, or the text
//                    of a text setting), e.g. 209:=5 for a merge job
//   CONTROL=TEXT     TEXT typed into the control, character by character
//   paste:CONTROL=TEXT  TEXT pasted into the control from the clipboard
//   click:CONTROL    the control clicked
//   confirm=TEXT     what a confirmation dialog (password, network key) is
//                    answered with; confirm=cancel cancels it
// then OK (the default) or Cancel. It prints what each step left in the
// control, the messages shown, whether the dialog closed, and the dialog's
// settings afterwards; secrets only as set or empty.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "platform/sheet-test.h"
#include "platform/spooler.h"
#include "platform/window-input.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/jobinfo/job-info.h"
#include "ui/pages/misc-dialogs.h"

namespace voxt {
namespace {

// The confirmation dialogs and their edits.
constexpr struct {
  uint16_t dialog;
  // The control that receives the confirm= text before OK is clicked.
  int edit;
} kConfirmations[] = {{4005, 2527}, {4020, 2996}, {4021, 2999}};

// Settings never printed in the clear.
constexpr uint32_t kSecretItems[] = {kItemQdmJOBPassword,
                                     kItemQdmStoredPassword,
                                     kItemWdmAuthenticationPassword,
                                     kItemWdmAuthenticationNetworkKey,
                                     kItemWdmChkAuthenticationPassword,
                                     kItemWdmChkAuthenticationNetworkKey,
                                     kItemIdcPasswordInputEditPassword,
                                     kItemQdmUserCode};

// One scripted action. For kSet the target is a setting and the step is applied before the dialog
// opens, wherever it stands among the arguments; for the other kinds the target is a control of
// the open dialog. A click leaves text empty.
struct Step {
  enum Kind { kSet, kType, kPaste, kClick } kind;
  uint32_t target;
  std::string text;
};

// Holds the printer handle and the bound model context for one run. Copying is deleted because
// each copy's destructor would close the same context again.
struct Session {
  // Being the first member, it is constructed before the constructor body runs and destroyed after
  // the destructor body has closed the context.
  InterfaceStepsScope steps;
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  explicit Session(const std::string& name) {
    // Starts from the current variant and replaces two hooks, which leaves its other fields as
    // they were. This comes before the context is opened, so that the opening already runs with
    // the interface's hooks.
    CoreVariant v = CoreGetVariant();
    v.builtInFunc = UiRaiseUpdate;
    v.resLoadString = UiResLoadString;
    CoreSetVariant(&v);
    ctx = OpenModelContext(VxUtf8ToWide(name), &printer, "misc-dialog: the printer's model could not be loaded");
    VxWinReset();
    if (DlgBindAll(ctx, nullptr) <= 0) Fail("misc-dialog: the dialogs could not be bound");
  }
  ~Session() {
    // Clears the window model while the context its dialogs were opened with still exists.
    VxWinReset();
    CloseContext(ctx, printer);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

bool IsSecret(uint32_t item) {
  for (uint32_t s : kSecretItems)
    if (s == item) return true;
  return false;
}

// The upper bound of 0xFFFF means that Run's cast of the dialog number to uint16_t drops no bits.
uint32_t Number(const std::string& text, const char* what) {
  return static_cast<uint32_t>(ParseNumberOrFail(text, 0, 0xFFFF, what));
}

// Sorts the arguments into steps and the two settings of the whole run, confirm and ok. The order
// of the tests matters: ":=" is tried before "=", because 209:=5 contains both and would otherwise
// be taken as typing into a control named "209:".
std::vector<Step> ParseSteps(const std::vector<std::string>& args, std::string* confirm, bool* ok) {
  std::vector<Step> steps;
  for (const std::string& a : args) {
    // May stand anywhere among the arguments; it does not end the script, and the last one given
    // decides.
    if (a == "ok" || a == "cancel") {
      *ok = a == "ok";
    } else if (a.rfind("confirm=", 0) == 0) {
      *confirm = a.substr(8);
    } else if (a.rfind("click:", 0) == 0) {
      steps.push_back({Step::kClick, Number(a.substr(6), "misc-dialog: control"), ""});
    } else if (const size_t set = a.find(":="); set != std::string::npos) {
      // Splits at the first ":=", so 209:=a=b sets 209 to "a=b".
      steps.push_back({Step::kSet, Number(a.substr(0, set), "misc-dialog: setting"), a.substr(set + 2)});
    } else if (const size_t eq = a.find('='); eq != std::string::npos) {
      const bool paste = a.rfind("paste:", 0) == 0;
      // Skips the six characters of "paste:". For paste:2527=a=b the first '=' is at 10, which
      // gives control 2527 and the text "a=b".
      const size_t from = paste ? 6 : 0;
      steps.push_back({paste ? Step::kPaste : Step::kType, Number(a.substr(from, eq - from), "misc-dialog: control"),
                       a.substr(eq + 1)});
    } else {
      Fail("misc-dialog: unknown step " + Printable(a) +
           " (ITEM:=VALUE, CONTROL=TEXT, paste:CONTROL=TEXT, click:CONTROL, confirm=TEXT, ok, cancel)");
    }
  }
  return steps;
}

// Writes one setting in the form its type asks for: text as it was given, anything else as a
// number. A setting the model lacks ends the run before the dialog opens.
void SetItem(DriverContext* ctx, const Step& s) {
  ItemRecord* r = ItemFindById(ctx, s.target);
  if (!r) Fail("misc-dialog: the model has no setting " + std::to_string(s.target));
  const uint32_t type = ItemGetType(r);
  if (ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
    ItemWriteText(ctx, r, VxUtf8ToWide(s.text).c_str());
  } else {
    // The parser is given a range that starts at 0, so the sign is taken off first and applied
    // again below.
    const bool negative = !s.text.empty() && s.text[0] == '-';
    const uint64_t v = ParseNumberOrFail(negative ? s.text.substr(1) : s.text, 0, 0xFFFFFFFFu, "misc-dialog: value");
    // Negative values are stored as 32-bit two's complement: -1 becomes 0xFFFFFFFF, which
    // PrintSettings turns back into -1.
    ItemWriteValue(ctx, r, negative ? static_cast<uint32_t>(-static_cast<int64_t>(v)) : v);
  }
}

// Whether the dialog's control is bound to a secret.
bool ShowsSecret(const DialogRecord* dialog, uint32_t controlId) {
  // A dialog record without a control array counts as having no secrets, since the loop then does
  // not run.
  for (int i = 0; dialog->controls && i < dialog->controlCount; ++i) {
    const ControlRecord& c = dialog->controls[i];
    if (c.controlId == controlId && c.item && IsSecret(static_cast<uint32_t>(c.item->item))) return true;
  }
  return false;
}

// What a step left in its control (a secret's edit as one '*' a character).
void Report(HWND d, const DialogRecord* dialog, const Step& s) {
  HWND control = GetDlgItem(d, static_cast<int>(s.target));
  if (!control) {
    std::printf("control %u: not in the dialog\n", s.target);
    return;
  }
  // Either sign is enough to hide the text: the control's password style, or a secret setting
  // bound to it. An edit without the style is therefore still masked when its setting is secret.
  const bool password = (GetWindowLongPtrW(control, GWL_STYLE) & ES_PASSWORD) != 0 || ShowsSecret(dialog, s.target);
  const std::string text = VxWideToUtf8(VxWinText(control));
  std::printf("control %u: \"%s\"\n", s.target, password ? std::string(text.size(), '*').c_str() : Printable(text).c_str());
}

// Called from the hook that Run places on the dialog's modal call, so it works on the open window
// while DlgOpen is still waiting. It ends by pressing a button, because the dialog has to close
// before DlgOpen can return.
void RunScript(HWND d, const DialogRecord* dialog, const std::vector<Step>& steps, bool ok) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::kType: VxWinType(d, static_cast<int>(s.target), VxUtf8ToWide(s.text)); break;
      case Step::kPaste:
        // The text goes through the clipboard and WM_PASTE, so the control's paste handling is
        // exercised rather than its handling of single characters.
        VxWinSetClipboardText(VxUtf8ToWide(s.text));
        SendMessageW(GetDlgItem(d, static_cast<int>(s.target)), WM_PASTE, 0, 0);
        VxWinPump();
        break;
      case Step::kClick: VxWinClick(d, static_cast<int>(s.target)); break;
      // Run applied these before opening the dialog; continue also skips the report, as the target
      // is not a control.
      case Step::kSet: continue;
    }
    // A step may itself close the dialog, for instance a click on Cancel. This break is outside
    // the switch, so it leaves the loop and drops the remaining steps, whose window no longer
    // exists.
    if (!IsWindow(d)) break;
    Report(d, dialog, s);
  }
  if (IsWindow(d)) VxWinClick(d, ok ? IDOK : IDCANCEL);
  if (IsWindow(d)) VxWinClick(d, IDCANCEL);  // ends a dialog that refused OK
}

// The settings of the dialog's controls, one line each.
void PrintSettings(DriverContext* ctx, const DialogRecord* dialog) {
  const ControlRecord* controls = dialog->controls;
  // Settings already printed, so that one bound to several controls appears once, at its first
  // control.
  std::vector<uint32_t> shown;
  for (int i = 0; controls && i < dialog->controlCount; ++i) {
    const ItemRecord* r = controls[i].item;
    if (!r) continue;
    const auto item = static_cast<uint32_t>(r->item);
    if (std::find(shown.begin(), shown.end(), item) != shown.end()) continue;
    shown.push_back(item);
    const uint32_t type = ItemGetType(r);
    std::string value;
    if (ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
      WCHAR text[300] = {};
      ItemReadText(ctx, r, text, 300);
      // A fixed wording for secrets, so that not even the length shows.
      value = IsSecret(item) ? (text[0] ? "(set, not shown)" : "(empty)") : "\"" + Printable(U8(text)) + "\"";
    } else {
      // Goes through int32_t so that a stored 0xFFFFFFFF prints as -1 and not as 4294967295.
      value = std::to_string(static_cast<int64_t>(static_cast<int32_t>(ItemReadValue(ctx, r))));
    }
    std::printf("  %-5u %-40s %s\n", item, U8(ItemGetName(ctx, item), "?").c_str(), value.c_str());
  }
}

void PrintPrinterData(HANDLE printer) {
  for (const char16_t* name : {u"DiskLimit", u"QMFSave", u"QDFSave"}) {
    DWORD type = 0, v = 0, needed = 0;
    // A value larger than a DWORD makes the call fail, and a smaller one of another kind is caught
    // by the type test, so "(absent)" also covers values that are not a REG_DWORD.
    const DWORD r = GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&v), sizeof v, &needed);
    std::printf("  printer data %-10s %s\n", VxWideToUtf8(name).c_str(),
                r == ERROR_SUCCESS && type == REG_DWORD ? std::to_string(v).c_str() : "(absent)");
  }
}

void Run(const std::string& printer, const std::string& dialogText, const std::vector<std::string>& args) {
  const auto dialogId = static_cast<uint16_t>(Number(dialogText, "misc-dialog: dialog"));
  std::string confirm;
  bool ok = true;
  // Parsed before the session is opened, so a malformed step fails without touching the printer.
  const std::vector<Step> steps = ParseSteps(args, &confirm, &ok);
  Session s(printer);
  const DialogRecord* dialog = CtxFindDialog(s.ctx, dialogId);
  if (!dialog) Fail("misc-dialog: the model has no dialog " + dialogText);
  // The settings are written in the order given, so for a repeated one the last write stands when
  // the dialog opens.
  for (const Step& step : steps)
    if (step.kind == Step::kSet) SetItem(s.ctx, step);
  for (const auto& c : kConfirmations) {
    const std::u16string answer = VxUtf8ToWide(confirm);
    const int edit = c.edit;
    // Captures by value, because the hook runs later, when this loop's variables are gone. Without
    // a confirm= argument the answer is empty, and OK is pressed on an edit into which nothing was
    // typed.
    VxWinOnModalCall(c.dialog, [answer, edit](HWND d) {
      if (answer == u"cancel") return;
      VxWinType(d, edit, answer);
      VxWinClick(d, IDOK);
    });
  }
  VxMsgBoxAnswer(IDOK);
  // Remembers how many boxes were logged before the dialog, so that only those it raised are
  // printed.
  const size_t seen = VxMsgBoxLog().size();
  // Capturing by reference works here because DlgOpen runs the script before it returns, while
  // these locals still exist.
  VxWinOnModalCall(dialogId, [&](HWND d) { RunScript(d, dialog, steps, ok); });
  const INT_PTR result = DlgOpen(s.ctx, kDlgOpenModal, dialogId, nullptr);
  const auto boxes = VxMsgBoxLog();
  for (size_t i = seen; i < boxes.size(); ++i)
    std::printf("message: %s\n", Printable(VxWideToUtf8(boxes[i].text)).c_str());
  std::printf("dialog %u: %s\n", dialogId,
              result == IDOK ? "closed with OK" : ok ? "OK refused, the dialog stayed open (then cancelled)" : "cancelled");
  std::printf("settings:\n");
  PrintSettings(s.ctx, dialog);
  // Read after the dialog has closed, so the values include what it stored with the printer.
  PrintPrinterData(s.printer);
}

void Register(CLI::App& app) {
  static std::string printer, dialog;
  static std::vector<std::string> args;
  auto* c = app.add_subcommand("misc-dialog", "A job type, authentication, version or other small dialog, scripted");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("DIALOG", dialog, "Dialog number (1019 job type, 4022 authentication, 4029 disk limit ...)")
      ->required();
  c->add_option("STEPS", args, "ITEM:=VALUE, CONTROL=TEXT, paste:CONTROL=TEXT, click:CONTROL, confirm=TEXT, ok|cancel");
  c->callback([] { Run(printer, dialog, args); });
}

CommandRegistrar reg(89, Register);

}  // namespace
}  // namespace voxt
