// `voxt sheet PRINTER [document|device] [--ok|--cancel|--apply-cancel] [--page ID]`:
// opens the document or device sheet of a printer through the common
// property-sheet library, headless, and closes it as a person would: the pages
// it added, each reason the library called with its answer, what the sheet
// showed and how it ended, the result and, after OK on the document sheet, the
// settings the output DEVMODE changed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "interface-steps.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/sheet-test.h"
#include "tables/devmode-layout.h"
#include "tool-util.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/property-sheets.h"
#include "ui/host/sheet-setup.h"

namespace voxt {
namespace {

struct SheetRun {
  bool device = false;
  int pageId = 0;   // the page to show before closing, 0: the first
  int pagePos = -1;  // its position among the pages added
};
SheetRun* gRun = nullptr;

const char* ReasonName(WORD reason) {
  const char* name = VxSheetReasonName(reason);
  return name ? name : "other";
}

// After INIT: the pages the sheet added, in order.
void ListPages(PPROPSHEETUI_INFO info) {
  auto* ctx = reinterpret_cast<DriverContext*>(info->UserData);
  const uint16_t mask = gRun->device ? kDlgKindDevicePage : kDlgKindDocumentPage;
  int cursor = 0, pos = 0;
  while (const DialogRecord* d = PageNextShown(ctx, mask, &cursor)) {
    std::printf("    page %d: %u %s\n", pos, d->dialogId, d->name ? d->name : "?");
    if (d->dialogId == gRun->pageId) gRun->pagePos = pos;
    ++pos;
  }
  if (pos == 0) std::printf("    no page\n");
}

LONG Logged(PPROPSHEETUI_INFO info, LPARAM lParam, PFNPROPSHEETUI body) {
  const WORD reason = info ? info->Reason : 0;
  const LONG r = body(info, lParam);
  std::printf("  %s -> %ld\n", ReasonName(reason), static_cast<long>(r));
  if (reason == PROPSHEETUI_REASON_INIT && r == 1) ListPages(info);
  return r;
}
LONG CALLBACK LoggedDocument(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return Logged(info, lParam, UiDocumentPropertySheets);
}
LONG CALLBACK LoggedDevice(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return Logged(info, lParam, UiDevicePropertySheets);
}


// The settings the output DEVMODE changed against the printer's own.
void PrintChanges(const std::u16string& printer, const std::vector<BYTE>& out) {
  DEVMODEW head;
  std::memcpy(&head, out.data(), sizeof head);
  if (head.dmSize == 0) {
    std::printf("output DEVMODE: not written\n");
    return;
  }
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(printer, &handle, "sheet: no model for the printer");
  ContextCloser closer{ctx, handle};
  SettingsSnapshot before(ctx);
  std::memcpy(ctx->devmode->bytes, out.data(), kDmExternalSize);
  std::printf("output DEVMODE: %u + %u bytes\n", head.dmSize, head.dmDriverExtra);
  if (PrintChangedItems(ctx, before) == 0) std::printf("  no setting changed\n");
}

void Run(const std::string& printerName, const std::string& kind, const std::string& close, int pageId) {
  const InterfaceStepsScope steps;  // as in the interface's own library
  SheetRun run;
  run.device = kind == "device";
  run.pageId = pageId;
  gRun = &run;
  struct Clear {
    ~Clear() { gRun = nullptr; }
  } clear;
  const std::u16string printer = VxUtf8ToWide(printerName);
  HANDLE handle = OpenPrinterOrFail(printer);
  struct Closer {
    HANDLE h;
    ~Closer() { ClosePrinter(h); }
  } closer{handle};
  std::u16string name = printer;

  // What the person does once the sheet shows.
  VxWinReset();
  // The page's position is known once INIT has added the pages.
  auto script = [&close](HWND sheet) {
    if (gRun->pageId && gRun->pagePos >= 0) SendMessageW(sheet, PSM_SETCURSEL, gRun->pagePos, 0);
    VxWinPump();
    if (close == "apply-cancel") {
      SendMessageW(sheet, PSM_APPLY, 0, 0);
      VxWinPump();
    }
    SendMessageW(sheet, PSM_PRESSBUTTON, close == "ok" ? PSBTN_OK : PSBTN_CANCEL, 0);
    VxWinPump();
  };
  VxSheetOnShowCall(script);

  std::printf("%s sheet of %s\n", run.device ? "device" : "document", printerName.c_str());
  DWORD result = 0;
  int r = 0;
  std::vector<BYTE> out(kDmExternalSize);
  if (run.device) {
    DEVICEPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = handle;
    h.pszPrinterName = name.data();
    r = UiCallCommonPropertySheet(nullptr, LoggedDevice, reinterpret_cast<LPARAM>(&h), &result);
  } else {
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = handle;
    h.pszPrinterName = name.data();
    h.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    h.fMode = kDmPrompt | kDmCopy;
    r = UiCallCommonPropertySheet(nullptr, LoggedDocument, reinterpret_cast<LPARAM>(&h), &result);
  }
  if (r < 0) Fail("sheet: the common property-sheet library cannot be loaded (run ./voxt setup)");
  // What the sheet itself did (pages shown, how it ended).
  for (const std::string& line : VxSheetLog())
    if (line.rfind("sheet ", 0) == 0) std::printf("  %s\n", Printable(line).c_str());
  if (pageId && run.pagePos < 0)
    Fail("sheet: page " + std::to_string(pageId) + " is not on the " + kind + " sheet");
  std::printf("result: %lu (%s)\n", static_cast<unsigned long>(result), result ? "changed" : "not changed");
  if (!run.device && close == "ok") PrintChanges(printer, out);
}

void Register(CLI::App& app) {
  static std::string printer, kind = "document", close = "cancel";
  static int page = 0;
  static bool ok = false, cancel = false, applyCancel = false;
  auto* c = app.add_subcommand("sheet", "Open a printer's document or device sheet headless and close it");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("KIND", kind, "document (default) or device")->check(CLI::IsMember({"document", "device"}));
  auto* o = c->add_flag("--ok", ok, "Close with OK");
  auto* x = c->add_flag("--cancel", cancel, "Close with Cancel (the default)");
  auto* a = c->add_flag("--apply-cancel", applyCancel, "Apply, then Cancel");
  o->excludes(x, a);
  x->excludes(a);
  c->add_option("--page", page, "Show this page (dialog identifier) before closing")->check(CLI::Range(1, 0xFFFF));
  c->callback([] { Run(printer, kind, ok ? "ok" : applyCancel ? "apply-cancel" : "cancel", page); });
}

void Demo() { Run(VxWideToUtf8(kDemoPrinter), "document", "ok", 0); }

CommandRegistrar reg(100, Register);
DemoRegistrar demo(100, "document sheet", Demo);

}  // namespace
}  // namespace voxt
