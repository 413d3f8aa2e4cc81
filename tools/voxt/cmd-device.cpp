// `voxt device PRINTER show`: where the printer's stored device information
// lives (printer data or the pending fallback section) and the
// remote-management service. `voxt usercode PRINTER [--set]`: the user code
// from the maker-wide user-code ini, the code read from standard input and
// kept sealed; the code itself is never shown.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "command.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "core/settings/user-code.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

void ShowDevice(DriverContext* ctx) {
  uint32_t flag = 0;
  const bool read = BidiReadFlag(ctx->printer, &flag, ctx);
  std::printf("printer data BidiFlag: %s\n", read ? std::to_string(flag).c_str() : "(none)");
  std::printf("printer data writable: %s\n", BidiCanWritePrinterData(ctx) ? "yes" : "no");
  std::printf("fallback section: %s\n",
              !BidiIniHasFlag(ctx) ? "(none)" : BidiIniFlagOn(ctx) ? "pending (BidiFlag=1)" : "BidiFlag=0");
  std::printf("device information stored: %s\n", BidiHasStoredInfo(ctx) ? "yes" : "no");
  std::printf("bidirectional functions (qdmBidiFunc): %u\n", CtxGetDmBidiFunc(ctx));
  std::printf("printer memory (qdmPrinterMemory): %llu MB\n",
              static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmPrinterMemory)));
  const int served = BidiGetWexcomConnection(ctx);
  std::printf("management service: %s\n", served == 0 ? "not applicable" : served == 1 ? "serves it" : "not serving");
}

// Writes the code sealed for the current user as the printer's code.
void SetCode(DriverContext* ctx, std::string code) {
  WCHAR path[260] = {};
  if (!PathJoinSharedDir(path, 260, u"QD00C170.ini", ctx)) Fail("no shared settings directory");
  WCHAR text[261] = {};
  const std::u16string wide = VxUtf8ToWide(code);
  std::memcpy(text, wide.data(), (wide.size() < 260 ? wide.size() : 260) * sizeof(WCHAR));
  std::fill(code.begin(), code.end(), '\0');
  WCHAR sealed[2048] = {};
  const bool ok = StoreSealToHex(reinterpret_cast<const BYTE*>(text), sizeof text, sealed, 2048);
  std::memset(text, 0, sizeof text);
  if (!ok) Fail("the user code could not be sealed; nothing written");
  IniWriteString(ctx->work->printerName, u"UserCode", u"1", path);
  IniWriteString(ctx->work->printerName, u"UserCodeString", sealed, path);
}

void ShowUserCode(DriverContext* ctx) {
  if (!UserCodeLoadFromIni(ctx)) Fail("the user-code ini could not be read");
  WCHAR code[16] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemQdmLogCode), code, 16);
  size_t n = 0;
  while (code[n]) ++n;
  std::memset(code, 0, sizeof code);
  std::printf("user code used: %s\n", ItemGetValue(ctx, kItemQdmLogCodeUse) ? "yes" : "no");
  std::printf("user code: %s\n", n ? ("set, " + std::to_string(n) + " characters (kept sealed)").c_str() : "(none)");
}

void Register(CLI::App& app) {
  static std::string printer, what = "show";
  auto* d = app.add_subcommand("device", "Show where the printer's device information is stored");
  d->add_option("PRINTER", printer, "Printer name")->required();
  d->add_option("WHAT", what, "show")->check(CLI::IsMember({"show"}));
  d->callback([] { PrintWithContext(printer, ShowDevice); });

  static std::string ucPrinter;
  static bool set = false;
  auto* u = app.add_subcommand("usercode", "Load the user code from the user-code ini (the code is never shown)");
  u->add_option("PRINTER", ucPrinter, "Printer name")->required();
  u->add_flag("--set", set, "Read a code from standard input and store it sealed first");
  u->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(ucPrinter), &h);
    const ContextCloser closer{ctx, h};
    if (set) {
      std::string code;
      std::getline(std::cin, code);
      SetCode(ctx, std::move(code));
    }
    ShowUserCode(ctx);
  });
}

CommandRegistrar reg(88, Register);

}  // namespace
}  // namespace voxt
