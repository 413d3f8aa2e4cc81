// `voxt message PRINTER ID [...]`: shows a message box of the interface library as a
// descriptor describes it (the bundle text ID, optionally filled with one text
// or up to eight numbers, framed by a prefix and a suffix, captioned by a
// bundle string or the printer's name) and prints the box as the window model
// logged it. `--system CODE` shows the system's text for an error code instead,
// `--progress` the progress window with string ID.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/res-strings.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/message-box.h"

namespace voxt {
namespace {

// Shows one message box or progress window through the interface library and prints what the
// window model holds of it. Register collects the options in a static MessageRun, its callback
// sorts out the positional arguments, and Run does the work; Demo fills a MessageRun by hand and
// calls Run twice. In Run the progress window goes before a system error, and a system error
// before a bundle message. The window model is reset before anything is shown, so the printed log
// belongs to this run.
struct MessageRun {
  std::string printer;
  int id = 0;
  std::string text, prefix, suffix;
  std::vector<int> numbers;
  int caption = 0;
  // Wider than a DWORD, so that -1 can mean "not given" while each code up to 0xFFFFFFFF remains
  // usable.
  long long system = -1;
  bool progress = false;
};

std::string Quoted(const std::u16string& s) { return "\"" + Printable(VxWideToUtf8(s)) + "\""; }

void Run(const MessageRun& r) {
  // An empty name stands for the demo printer; Demo depends on this, as it sets no name.
  const std::u16string printer = r.printer.empty() ? std::u16string(kDemoPrinter) : VxUtf8ToWide(r.printer);
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(printer, &h, "printer '" + VxWideToUtf8(printer) + "' has no printer model");
  const ContextCloser closer{ctx, h};
  if (!ResLoadLanguageDll(ctx))
    Fail("printer '" + VxWideToUtf8(printer) + "' has no language bundle for its interface language");
  if (r.progress || r.system < 0) {
    // A box of a string the bundle lacks would show nothing at all.
    WCHAR probe[2] = {};
    // Two units hold one character and the terminator, enough to see whether the string has any
    // text. The buffer starts zeroed, so a load that writes nothing also counts as missing.
    ResLoadString(ctx, static_cast<uint32_t>(r.id), probe, 2, 0);
    if (!probe[0]) Fail("message: the language bundle has no string " + std::to_string(r.id));
  }
  VxWinReset();
  if (r.progress) {
    HWND window = UiShowProgressBox(ctx, nullptr, static_cast<uint16_t>(r.id));
    if (!window) Fail("message: the bundle has no progress dialog " + std::to_string(kDialogStatus));
    // The sizes include the terminator, so at most 260 characters of title and 1024 of text are
    // printed.
    WCHAR title[261], text[1025];
    GetWindowTextW(window, title, 261);
    GetDlgItemTextW(window, kControlStatusText, text, 1025);
    std::printf("progress window: title %s\n  control %d: %s\n", Quoted(title).c_str(), kControlStatusText,
                Quoted(text).c_str());
    // Both texts have to be read before this call, because the window should be gone afterwards;
    // the next line prints whether it is.
    UiCloseProgressBox(ctx, window);
    std::printf("closed: %s\n", IsWindow(window) ? "no" : "yes");
    return;
  }
  int answer = 0;
  if (r.system >= 0) {
    answer = UiShowSystemError(ctx, static_cast<DWORD>(r.system), nullptr);
  } else {
    // The descriptor holds plain pointers into this vector and the strings below, so they have to
    // live until UiMessageBox returns. Narrowing to 16 bits loses nothing for --numbers, which is
    // checked against 0 to 0xFFFF.
    std::vector<uint16_t> numbers(r.numbers.begin(), r.numbers.end());
    const std::u16string text = VxUtf8ToWide(r.text), prefix = VxUtf8ToWide(r.prefix), suffix = VxUtf8ToWide(r.suffix);
    MessageBoxDescriptor d;
    d.textId = static_cast<uint16_t>(r.id);
    d.captionId = static_cast<uint16_t>(r.caption);
    d.iconFlags = MB_ICONWARNING;
    d.prefix = r.prefix.empty() ? nullptr : prefix.c_str();
    d.suffix = r.suffix.empty() ? nullptr : suffix.c_str();
    // With --numbers 3 7 the kind is numbers, the count 2 and arg points at {3, 7}. With --text
    // the kind is string, the count 0 and arg points at the text; with neither, arg is null.
    d.argKind = numbers.empty() ? kMsgArgString : kMsgArgNumbers;
    d.argCount = static_cast<uint16_t>(numbers.size());
    d.arg = !numbers.empty() ? static_cast<const void*>(numbers.data())
                             : (r.text.empty() ? nullptr : static_cast<const void*>(text.c_str()));
    answer = UiMessageBox(ctx, &d, nullptr);
  }
  const std::vector<VxMsgBoxShown> log = VxMsgBoxLog();
  if (log.empty()) std::printf("no box shown\n");
  for (const VxMsgBoxShown& box : log)
    std::printf("box: caption %s, type 0x%X\n  text %s\n", Quoted(box.caption).c_str(), box.type,
                Quoted(box.text).c_str());
  std::printf("answer: %d\n", answer);
}

void Register(CLI::App& app) {
  static MessageRun run;
  auto* c = app.add_subcommand("message", "Show a message box of the interface library as it is logged");
  static std::string alias, idText;
  auto* printer = c->add_option("PRINTER", run.printer, "Printer name");
  auto* id = c->add_option("ID", idText, "Bundle string of the message (or of the progress text), 0 to 65535");
  AddPrinterAlias(c, alias);
  auto* t = c->add_option("--text", run.text, "The one text the message's format takes");
  auto* n = c->add_option("--numbers", run.numbers, "Numbers the message's format takes")->check(CLI::Range(0, 0xFFFF));
  // The descriptor has a single arg pointer, so a message can take a text or numbers but not both.
  t->excludes(n);
  c->add_option("--prefix", run.prefix, "Text before the message");
  c->add_option("--suffix", run.suffix, "Text after the message");
  c->add_option("--caption", run.caption, "Bundle string of the caption (default: the printer's name)")
      ->check(CLI::Range(0, 0xFFFF));
  auto* system = c->add_option("--system", run.system, "Show the system's text for this error code instead")
                     ->check(CLI::Range(0LL, 0xFFFFFFFFLL));
  c->add_flag("--progress", run.progress, "Show the progress window with string ID, then close it");
  c->callback([printer, id, system] {
    // With the alias option, the parser still puts the first positional into PRINTER although it
    // is the ID. Putting the alias in front restores the order: alias P and a lone 10031 become
    // {P, 10031}, while alias P with two positionals makes three and is refused.
    std::vector<std::string> given = GivenArguments({printer, id});
    if (!alias.empty()) given.insert(given.begin(), alias);
    RefuseExtraArguments(given, 2);
    if (given.empty()) MissingArgument("PRINTER");
    run.printer = given[0];
    // Tests whether --system was given, not its value, so code 0 counts too.
    if (given.size() < 2 && !system->count()) Fail("message: give the message's bundle string ID, or --system CODE", 2);
    if (given.size() == 2) run.id = static_cast<int>(ParseNumberOrFail(given[1], 0, 0xFFFF, "string ID"));
    Run(run);
  });
}

void Demo() {
  MessageRun r;
  r.id = 10031;  // a warning of the rules
  r.suffix = "Preset 1";
  Run(r);
  // The suffix set above stays in r, but the progress path does not read it.
  r.id = kStringAskingDevice;
  r.progress = true;
  Run(r);
}

CommandRegistrar reg(89, Register);
DemoRegistrar demo(89, "message boxes", Demo);

}  // namespace
}  // namespace voxt
