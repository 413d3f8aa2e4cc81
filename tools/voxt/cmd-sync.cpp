// `voxt sync PRINTER [serve | pull | import | devmode | clear | unserve]`: the
// settings synchronisation with a print server, against the stand-in
// management library and its fictitious server. `serve` makes the machine a
// terminal server with the management service and describes a small server
// (its fallback ini, settings ini with one preset, the preset file, a default
// DEVMODE); `pull` is the set-up's pull, `import` the sheet-open import,
// `devmode` the server's default DEVMODE, `clear` the "forget this client"
// call; `unserve` turns the terminal server off again. Without an action the
// state is shown.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "command.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "tables/devmode-layout.h"
#include "tool-util.h"
#include "ui/setup/readiness.h"
#include "ui/setup/server-sync.h"

namespace voxt {
namespace {

// Sets up a small print server out of registry values, ini files and a folder tree, and runs
// single synchronisation calls against it. Serve writes that server from the open context; the
// other actions each run one part of the exchange, and ShowState then prints the connection and
// the printer's folder. The state is kept outside the process, in settings, registry and files, so
// one run can serve and a later one pull or import. A pull needs a served printer, so serve comes
// first.
constexpr char16_t kServerRoot[] = u"C:\\VoxtServer";

// GetSystemDirectoryW returns the length without the terminator, 0 on failure, or the size needed
// when the buffer is too small. That is why a result of 261 or more is refused along with 0.
std::u16string SystemFile(const char16_t* name) {
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  if (n == 0 || n >= 261) Fail("no system folder");
  return std::u16string(dir, n) + u"\\" + name;
}

// Turns the Windows path into a host path and creates the folders above it. An error from creating
// them is not looked at separately: the stream then fails to open, and the test at the end reports
// it. Binary mode keeps the \r\n line ends as they are given.
void WriteRootFile(const std::u16string& win, const std::string& bytes) {
  std::string host;
  if (!VxMapPath(win, &host)) Fail("cannot place " + U8(win.c_str()));
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + U8(win.c_str()));
}

// Every value other than the two served states reads as not served.
const char* StateText(int state) {
  return state == kSyncPulled ? "served, pulled" : state == kSyncPullNeeded ? "served, a pull is needed"
                                                                              : "not served (no terminal server or no management service)";
}

// The machine a terminal server with the service, and a small server.
void Serve(DriverContext* ctx, HANDLE printer) {
  // The unserve action sets only this back to "0"; the registry value and the server's files stay
  // where they are.
  VxSettingSet("terminal-server", "1", true);
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVRO\\Umbrella Printer Driver", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &k, nullptr) != 0)
    Fail("cannot register the management service");
  const DWORD one = 1;
  RegSetValueExW(k, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(k);
  const std::u16string ini = SystemFile(u"DARUROVE.ini");
  // This one string is both the Printer value in the ini and the section name in the server's two
  // ini files. The three must match, or the sections would not belong to the printer named here.
  const std::u16string server = std::u16string(SysGetPrinterName(ctx)) + u" on VOXTSRV";
  WritePrivateProfileStringW(u"Server", u"Type", u"18", ini.c_str());
  WritePrivateProfileStringW(u"Server", u"Printer", server.c_str(), ini.c_str());
  WritePrivateProfileStringW(u"Server", u"Root", kServerRoot, ini.c_str());
  const std::string v = U8(server.c_str());
  const std::u16string root = kServerRoot;
  // Under the server's root, drives appear as folders: SystemDrive\_voxt here, and C\_voxt for the
  // preset that the settings ini lists as C:\_voxt\server-office.qst.
  WriteRootFile(root + u"\\SystemDrive\\_voxt\\QD00C171.ini", "[" + v + "]\r\nBidiFlag=1\r\n");
  // Only the file name of the local settings ini is used, so the server's copy carries the same
  // name in its own folder.
  const std::u16string settingsName = PathFindFileName(IniGetSettingsPath(ctx));
  // Count must agree with the PresetList entries that follow: one preset, number 0, with its path,
  // name and comment. QualityCount=0 declares an empty quality list.
  WriteRootFile(root + u"\\SystemDrive\\_voxt\\" + settingsName,
                "[" + v + "]\r\nCount=1\r\nPresetList0=C:\\_voxt\\server-office.qst\r\nPresetList0Name=Server office\r\n" +
                    "PresetList0Comment=From the print server\r\nQualityCount=0\r\n");
  const std::u16string preset = root + u"\\C\\_voxt\\server-office.qst";
  // Writing an empty file first creates the folder and the file that the export below then fills.
  WriteRootFile(preset, "");
  {
    // The export runs while the context goes by the server's printer name. The braces end the loan
    // straight after it, so the code below sees the printer's own name again.
    PrinterNameLoan loan(ctx, server.c_str());
    if (!SetFileExport(printer, preset.c_str(), kSetFilePreset, ctx)) Fail("cannot write the server's preset file");
  }
  // The file holds the raw DEVMODE bytes, DmGetExternalSize() of them, the same size the devmode
  // action allocates for its buffer.
  WriteRootFile(root + u"\\devmode.bin",
                std::string(reinterpret_cast<const char*>(ctx->devmode->bytes), DmGetExternalSize()));
  // Writing 0 asks for a fresh pull, as the pull action does for a printer already pulled, so an
  // earlier pull does not count for the server just written.
  SyncWriteWexcomConnection(ctx, 0);
  std::printf("serving: this machine is a terminal server; printer %s is served by \"%s\" (type 18)\n",
              U8(SysGetPrinterName(ctx)).c_str(), Printable(v).c_str());
  std::printf("server files under %s: fallback ini, %s with one preset, server-office.qst, devmode.bin\n",
              U8(kServerRoot).c_str(), U8(settingsName.c_str()).c_str());
  std::printf("next: `voxt setup-printer PRINTER` (the set-up pulls), then `voxt sync PRINTER import` (a sheet's open)\n");
}

void ShowState(DriverContext* ctx) {
  std::printf("connection: %s\n", StateText(BidiGetWexcomConnection(ctx)));
  std::printf("WexcomIni: %u, WexcomFlg: %d\n", SyncReadWexcomIni(ctx), SyncReadWexcomFlg(ctx));
  WCHAR folder[261] = {};
  // Without a folder name there is nothing to list, so the report ends here.
  if (!SyncGetPrinterFolder(folder, 261, ctx)) {
    std::printf("printer folder: none (the printer's name makes no folder name)\n");
    return;
  }
  std::printf("printer folder: %s\n", U8(folder).c_str());
  WIN32_FIND_DATAW found{};
  const std::u16string pattern = std::u16string(folder) + u"\\*";
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    // Skipping directories also drops the "." and ".." entries. The size printed is the low 32
    // bits of the file's size.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      std::printf("  %-24s %lu bytes\n", Printable(U8(found.cFileName)).c_str(),
                  static_cast<unsigned long>(found.nFileSizeLow));
  } while (FindNextFileW(h, &found));
  FindClose(h);
}

void Run(const std::string& name, const std::string& action) {
  // Outlives the context closer declared below it, so the steps are still there while the context
  // closes.
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(VxUtf8ToWide(name), &h);
  const ContextCloser closer{ctx, h};
  if (action == "serve") {
    Serve(ctx, h);
  } else if (action == "unserve") {
    VxSettingSet("terminal-server", "0", true);
    std::printf("this machine is no terminal server any more\n");
  } else if (action == "pull") {
    // Three cases: not served ends with advice, already pulled is first marked for another pull,
    // and pull needed goes ahead as it stands.
    const int state = BidiGetWexcomConnection(ctx);
    if (state == kSyncNotServed) Fail("printer " + Printable(name) + " is not served: run `voxt sync PRINTER serve`");
    if (state == kSyncPulled) SyncWriteWexcomConnection(ctx, 0);  // pull again on request
    std::printf("pull: %s\n", SyncRunForFeature(ctx, 7) ? "done" : "failed (state values unchanged)");
  } else if (action == "import") {
    // As at a sheet's open: the user's settings made ready first.
    SetupCheckUserOnEntry(h);
    uint16_t state = 0;
    SetupClassifyInstallForPrinter(h, &state);
    std::printf("user's settings: %s\n", state == kStampCurrent ? "current" : state == kStampMissing ? "missing" : "to be rebuilt");
    std::printf("import: %s\n", SyncImportServerSettings(ctx) ? "lists copied, preset and quality files re-created"
                                                              : "nothing to import (no new pull, or refused)");
    std::printf("settings ini: %s\n", U8(IniGetSettingsPath(ctx)).c_str());
  } else if (action == "devmode") {
    std::string buffer(DmGetExternalSize(), '\0');
    // Starts at 0, so the line below prints type 0 if the call leaves it unset.
    uint32_t type = 0;
    const int ok = SyncFetchServerDevmode(ctx, reinterpret_cast<BYTE*>(buffer.data()), &type);
    std::printf("server type %u: %s\n", type,
                ok ? "default DEVMODE taken (1,236 bytes, this driver's layout)" : "no DEVMODE taken");
  } else if (action == "clear") {
    std::printf("clear: %s\n", SyncClearServerInformation(ctx) ? "the server forgot this client's information"
                                                                : "refused (not served, or the server may not be connected)");
  } else if (!action.empty()) {
    // The parser already limits ACTION to the known words. An empty action passes all the branches
    // and just shows the state.
    Fail("unknown action: " + Printable(action));
  }
  // Reached after each action that did not end in Fail, so the printed state includes what the
  // action changed.
  ShowState(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action;
  auto* c = app.add_subcommand("sync", "Settings synchronisation with a print server (stand-in server)");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "serve | pull | import | devmode | clear | unserve")
      ->check(CLI::IsMember({"serve", "pull", "import", "devmode", "clear", "unserve"}));
  c->callback([] { Run(printer, action); });
}

CommandRegistrar reg(92, Register);

}  // namespace
}  // namespace voxt
