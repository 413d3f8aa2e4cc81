// `voxt device PRINTER [query|show] [--describe FILE]`: asks the printer over
// the bidirectional link (the stand-in library answers from the description
// FILE sets), and shows where the printer's stored device information lives
// (printer data or the pending fallback section), what it holds and the
// remote-management service. `voxt usercode PRINTER [--set]`: the user code
// from the maker-wide user-code ini, the code read from standard input and
// kept sealed; the code itself is never shown.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "command.h"
#include "file-path.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/bidi-link.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "core/settings/user-code.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tables/device-maps.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

std::string ItemText(DriverContext* ctx, uint32_t item) {
  WCHAR text[64] = {};
  // The buffer is zeroed first, so an item without text is read as an empty string.
  ItemReadText(ctx, ItemFindById(ctx, item), text, 64);
  return U8(text, "(none)");
}

std::string Number(DriverContext* ctx, uint32_t item) { return std::to_string(ItemGetValue(ctx, item)); }

// What the device items hold: fitted trays with their paper, media and lock,
// installed options, memory, versions and the default trays.
void ShowDeviceItems(DriverContext* ctx) {
  std::printf("bidirectional link in use (qdmBiDirect): %u\n", CtxGetDmBiDirect(ctx));
  std::printf("bidirectional functions (qdmBidiFunc): %u\n", CtxGetDmBidiFunc(ctx));
  std::printf("fitted trays:");
  bool any = false;
  uint32_t shown[kTrayMapRows] = {};
  int count = 0;
  for (const DeviceMapRow* r = BidiGetTrayFieldMap(); r->value != 0; ++r) {
    // Several tray codes can map to one item. Only the first code of a fitted tray is printed, and
    // the list of shown items holds back the rest.
    if (std::find(shown, shown + count, r->value) != shown + count || !ItemGetValue(ctx, r->value)) continue;
    shown[count++] = r->value;
    any = true;
    // The newline comes first, so the heading's line stays open until the printf after the loop
    // ends it, either bare or with "(none)".
    std::printf("\n  tray code %u (bin %u): paper %s%s, media %s%s", r->code, BidiMapTrayBin(r->code),
                Number(ctx, BidiMapTrayPaper(r->code)).c_str(),
                ItemGetValue(ctx, BidiMapTrayOrient(r->code)) ? " (fed rotated)" : "",
                Number(ctx, BidiMapTrayMedia(r->code)).c_str(),
                ItemGetValue(ctx, BidiMapTrayLock(r->code)) ? ", locked" : "");
  }
  std::printf("%s\n", any ? "" : " (none)");
  std::printf("installed options:");
  any = false;
  for (const DeviceMapRow* r = BidiGetOptionItemMap(); r->value != 0; ++r) {
    // Only options with a nonzero value are listed; the map itself ends at a row whose value is 0.
    if (!ItemGetValue(ctx, r->value)) continue;
    ItemRecord* rec = ItemFindById(ctx, r->value);
    std::printf(" %s", rec && rec->info && rec->info->name ? U8(rec->info->name).c_str() : Number(ctx, r->value).c_str());
    any = true;
  }
  std::printf("%s\n", any ? "" : " (none)");
  std::printf("memory type (qdmMemoryType): %s\n", Number(ctx, kItemQdmMemoryType).c_str());
  std::printf("system version: %s\n", ItemText(ctx, kItemQdmSystemVersion).c_str());
  std::printf("emulation version: %s\n", ItemText(ctx, kItemQdmEmulationVersion).c_str());
  std::printf("other: %s\n", ItemText(ctx, kItemQdmOther).c_str());
  std::printf("default cover / mark / reverse-cover tray (bin): %s / %s / %s\n",
              Number(ctx, kItemQdmCoverDefTray).c_str(), Number(ctx, kItemQdmMPDefTray).c_str(),
              Number(ctx, kItemQdmReverseCoverDefTray).c_str());
}

// Replaces the printer's section of the stand-in library's description file
// with the "Key=Value" lines of FILE.
void Describe(DriverContext* ctx, const std::string& file) {
  std::string text;
  // The read is capped at 64 KB and a failure ends the command before the ini is touched.
  if (!ReadHostFile(file, &text, 64 * 1024)) Fail("cannot read the device description " + file);
  std::u16string entries;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Moves past the newline before the line is examined, so the continue below cannot loop
    // forever. For a last line without a newline, at becomes size + 1 and the loop ends.
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The section is written only after every line has passed, so one bad line leaves the old
    // description as it was.
    if (line.find('=') == std::string::npos) Fail("not a Key=Value line in " + file + ": " + line);
    // Each entry is followed by a NUL: "Model=A\r\n" is trimmed to "Model=A" and stored with one
    // terminator.
    entries += VxUtf8ToWide(line);
    entries.push_back(0);
  }
  // A second NUL after the last entry ends the list, as WritePrivateProfileSectionW requires.
  entries.push_back(0);
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  // Zero means the call failed; 261 or more means the path did not fit and the count is the needed
  // size.
  if (n == 0 || n >= 261) Fail("no system folder");
  const std::u16string ini = std::u16string(dir, n) + u"\\qd4man64.ini";
  if (!WritePrivateProfileSectionW(ctx->work->printerName, entries.c_str(), ini.c_str()))
    Fail("cannot write the device description: " + ErrorText(GetLastError()));
  std::printf("device description of %s: %s\n", U8(ctx->work->printerName).c_str(), U8(ini.c_str()).c_str());
}

void QueryDevice(DriverContext* ctx) {
  const int ok = BidiQueryDevice(ctx, nullptr, kBidiFromUi);
  // Read straight after the query, since the printing below can change the last error. The value
  // is used only if the query failed.
  const DWORD error = GetLastError();
  if (ok) std::printf("query: the printer answered; its configuration is stored\n");
  // The items are listed before a failure is reported, so the state left by a failed query can
  // still be seen.
  ShowDeviceItems(ctx);
  if (!ok) Fail("the query failed (" + ErrorText(error) + "); nothing stored, versions cleared");
}

void ShowDevice(DriverContext* ctx) {
  uint32_t flag = 0;
  // The flag is printed only when the read succeeds, so a missing value shows as "(none)" and not
  // as 0.
  const bool read = BidiReadFlag(ctx->printer, &flag, ctx);
  std::printf("printer data BidiFlag: %s\n", read ? std::to_string(flag).c_str() : "(none)");
  std::printf("printer data writable: %s\n", BidiCanWritePrinterData(ctx) ? "yes" : "no");
  // Tells three cases apart: no flag in the section, a flag that is on and still pending, and a
  // flag that is present but off.
  std::printf("fallback section: %s\n",
              !BidiIniHasFlag(ctx) ? "(none)" : BidiIniFlagOn(ctx) ? "pending (BidiFlag=1)" : "BidiFlag=0");
  std::printf("device information stored: %s\n", BidiHasStoredInfo(ctx) ? "yes" : "no");
  std::printf("printer memory (qdmPrinterMemory): %llu MB\n",
              static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmPrinterMemory)));
  const int served = BidiGetWexcomConnection(ctx);
  // 0 means the question does not apply and 1 that the printer is served; other values are shown
  // as not serving.
  std::printf("management service: %s\n", served == 0 ? "not applicable" : served == 1 ? "serves it" : "not serving");
  ShowDeviceItems(ctx);
}

// Writes the code sealed for the current user as the printer's code.
void SetCode(DriverContext* ctx, std::string code) {
  WCHAR path[260] = {};
  if (!PathJoinSharedDir(path, 260, u"QD00C170.ini", ctx)) Fail("no shared settings directory");
  WCHAR text[261] = {};
  const std::u16string wide = VxUtf8ToWide(code);
  // At most 260 of the 261 zeroed units are filled, so the text stays terminated. A longer code is
  // cut at 260.
  std::memcpy(text, wide.data(), (wide.size() < 260 ? wide.size() : 260) * sizeof(WCHAR));
  std::fill(code.begin(), code.end(), '\0');
  WCHAR sealed[2048] = {};
  // Seals the whole fixed array, 522 bytes with its zero padding, so the input size does not
  // depend on the code's length.
  const bool ok = StoreSealToHex(reinterpret_cast<const BYTE*>(text), sizeof text, sealed, 2048);
  std::memset(text, 0, sizeof text);
  // Stops before either key is written, so a failed sealing leaves the earlier code in place.
  if (!ok) Fail("the user code could not be sealed; nothing written");
  IniWriteString(ctx->work->printerName, u"UserCode", u"1", path);
  IniWriteString(ctx->work->printerName, u"UserCodeString", sealed, path);
}

void ShowUserCode(DriverContext* ctx) {
  // Loads from the ini each time. After --set, the report therefore describes what was written and
  // can be read back, not the text typed in.
  if (!UserCodeLoadFromIni(ctx)) Fail("the user-code ini could not be read");
  WCHAR code[16] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemQdmLogCode), code, 16);
  size_t n = 0;
  while (code[n]) ++n;
  // Only the count is needed from here on, so the characters are cleared before anything is
  // printed.
  std::memset(code, 0, sizeof code);
  std::printf("user code used: %s\n", ItemGetValue(ctx, kItemQdmLogCodeUse) ? "yes" : "no");
  std::printf("user code: %s\n", n ? ("set, " + std::to_string(n) + " characters (kept sealed)").c_str() : "(none)");
}

void Register(CLI::App& app) {
  // Static storage lets the captureless callbacks read the parsed values after Register has
  // returned. Without WHAT the command shows and does not query.
  static std::string printer, what = "show", describe;
  auto* d = app.add_subcommand("device", "Ask the printer for its configuration, or show what is stored");
  d->add_option("PRINTER", printer, "Printer name")->required();
  d->add_option("WHAT", what, "query or show")->check(CLI::IsMember({"query", "show"}));
  d->add_option("--describe", describe, "Set what the stand-in device answers from a file of Key=Value lines");
  d->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    if (!describe.empty()) {
      Describe(ctx, HostPathOrFail("device --describe", describe));
      // --describe takes precedence over WHAT: neither query nor show runs in the same call.
      return;
    }
    if (what == "query")
      QueryDevice(ctx);
    else
      ShowDevice(ctx);
  });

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
      // Takes one line without its newline. An empty line is accepted too and is sealed as an
      // empty text.
      std::getline(std::cin, code);
      SetCode(ctx, std::move(code));
    }
    ShowUserCode(ctx);
  });
}

CommandRegistrar reg(88, Register);

}  // namespace
}  // namespace voxt
