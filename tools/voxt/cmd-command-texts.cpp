// `voxt command-texts PRINTER [--help-file NAME]`: the command texts a document
// start hands the graphics driver, sent on a printer context of the printer as
// the printer interface sends them, with what the driver answered.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tool-util.h"
#include "ui/host/command-texts.h"
#include "ui/setup/printer-data.h"

namespace voxt {
namespace {

// Owns the open printer handle for the length of Show. The handle has to outlive the printer data
// calls, the folder lookup and the send, so the closer sits in the outermost scope of that
// function.
struct PrinterCloser {
  HANDLE printer;
  ~PrinterCloser() { ClosePrinter(printer); }
};

// Runs in three stages: an optional write of the help file name, a read-back of that name and the
// driver folder, then one send whose recorded bytes are decoded. The name written is not put back
// afterwards, so later runs without the option read it too.
void Show(const std::string& name, const std::string& helpFile) {
  const std::u16string printerName = VxUtf8ToWide(name);
  HANDLE printer = OpenPrinterOrFail(printerName);
  PrinterCloser closer{printer};
  if (!helpFile.empty()) {
    const std::u16string help = VxUtf8ToWide(helpFile);
    // The size is in bytes and counts the closing zero: "QD41E1US.chm" has 12 units, so (12 + 1) *
    // 2 = 26 bytes are stored.
    const DWORD e = SetPrinterDataW(printer, u"HelpFileName", REG_SZ, reinterpret_cast<const BYTE*>(help.c_str()),
                                    static_cast<DWORD>((help.size() + 1) * sizeof(WCHAR)));
    if (e != ERROR_SUCCESS) Fail("cannot set the help file name: " + ErrorText(e));
  }
  WCHAR help[260] = {};
  // A failed read empties the buffer, so the line below shows "(none)" and not a partly written
  // name.
  if (!PdReadHelpFileName(help, sizeof help, printer)) help[0] = 0;
  WCHAR dir[260] = {};
  PathGetDriverDirForPrinter(printer, dir, nullptr);
  std::printf("help file      %s\n", help[0] ? Printable(VxWideToUtf8(help)).c_str() : "(none)");
  std::printf("driver folder  %s\n", Printable(VxWideToUtf8(dir)).c_str());

  HDC dc = CreateDCW(u"WINSPOOL", printerName.c_str(), nullptr, nullptr);
  if (!dc) Fail("cannot make a printer context for \"" + Printable(name) + "\": " + ErrorText(GetLastError()));
  // The log is emptied first because the check below expects exactly one entry, the one made by
  // the next call.
  VxGdiClearEscapes();
  UiSendCommandTexts(printer, dc);
  DeleteDC(dc);
  // This vector is the function's own copy, so the entries stay usable after the log is cleared
  // again.
  const std::vector<VxEscapeSent> sent = VxGdiEscapesSent();
  VxGdiClearEscapes();
  if (sent.size() != 1) Fail("the command texts were not sent");
  const VxEscapeSent& e = sent[0];
  std::printf("escape %d, %zu bytes, the driver answered %d\n", e.escape, e.input.size(), e.answer);
  // Steps over whole records only: the bound leaves out a shorter piece at the end, and input
  // without an end record still stops there.
  for (size_t at = 0; at + sizeof(CommandTextRecord) <= e.input.size(); at += sizeof(CommandTextRecord)) {
    CommandTextRecord r;
    // Copied out, since a byte buffer gives no promise of the record's alignment.
    std::memcpy(&r, e.input.data() + at, sizeof r);
    if (r.key == 0) {
      std::printf("  end record\n");
      break;
    }
    // Forces a terminator into the local copy, so a text that fills the whole field cannot make
    // the conversion run past it.
    r.text[kCommandTextUnits - 1] = 0;
    std::printf("  option %u  string %u  %s\n", r.key, r.stringNumber,
                r.text[0] ? ("\"" + Printable(VxWideToUtf8(r.text)) + "\"").c_str() : "(empty)");
  }
}

void Register(CLI::App& app) {
  static std::string printer, helpFile;
  auto* c = app.add_subcommand("command-texts", "Send the job's command texts to a printer's graphics driver");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("--help-file", helpFile, "Set the printer's help file name first (printer data \"HelpFileName\")");
  c->callback([] { Show(printer, helpFile); });
}

// The demo printer's help file names the English bundle, which holds the texts.
void Demo() { Show(VxWideToUtf8(kDemoPrinter), "QD41E1US.chm"); }

CommandRegistrar reg(101, Register);
DemoRegistrar demo(101, "command texts", Demo);

}  // namespace
}  // namespace voxt
