// Fuzz target: settings synchronisation with a print server, and the batch
// install's control ini. The input describes a fictitious server and the
// control ini in parts separated by NUL bytes:
//   0  the management stand-in's description of the server (its answers: the
//      server's type, printer name, system version, the entry that fails, the
//      server printer's device values)
//   1  the server's fallback ini
//   2  the server's settings ini: the preset and quality lists to pull
//   3  the server's preset file C:\_voxt\office.qst
//   4  the server's quality file C:\_voxt\fine.qsq
//   5  the control ini "VOXT.ini" of the system folder
//   6  the server's default DEVMODE (the rest of the input, NUL bytes and all)
// A missing part is a missing file. For each input the printer's state values
// are cleared so a pull is due, then the per-printer pull, the import at sheet
// open, the older pull, the server's DEVMODE and the clearing run on a
// terminal server with the management service; then the control ini's
// requests are applied. The context's settings are put back afterwards.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/settings/paths.h"
#include "fuzz-support.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tables/devmode-layout.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/readiness.h"
#include "ui/setup/server-sync.h"

// Forgets the cached operating-system class and terminal-server answers
// (defined in the core).
void SysResetVersionCachesForTests();

namespace {

using voxt::fuzz::Host;
using voxt::fuzz::PutFile;

constexpr char16_t kServerRoot[] = u"C:\\VoxtServer";

// The terminal server with the management service, where the synchronisation runs.
struct Server {
  voxt::fuzz::Session* session = nullptr;
  std::u16string system, settingsName, control, folder;
};

void Prepare(HANDLE) {
  WCHAR sys[261] = {};
  GetSystemDirectoryW(sys, 261);
  voxt::fuzz::Install(sys, {"DARUROVE.so"});
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVRO\\Umbrella Printer Driver", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &k, nullptr) == 0) {
    const DWORD one = 1;
    RegSetValueExW(k, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(k);
  }
  VxSettingSet("terminal-server", "1", false);
  SysResetVersionCachesForTests();
}

// The user's settings as a finished installation leaves them, so the import
// at sheet open takes what a pull brought.
void Installed(HANDLE printer) {
  SetupWriteInstallStamp(printer, 1, 0);
  SetupCheckUser(printer, 0, nullptr);
}

Server* Open() {
  static Server* s = []() -> Server* {
    static Server o;
    o.session = voxt::fuzz::InterfaceSession({"QD00C150.so", "QD41E1US.so"}, Prepare);
    if (!o.session) return nullptr;
    WCHAR sys[261] = {}, control[261] = {};
    GetSystemDirectoryW(sys, 261);
    if (!SetupGetControlIniPathInto(control, 261)) return nullptr;
    o.system = sys;
    o.control = control;
    o.settingsName = PathFindFileName(IniGetSettingsPath(o.session->ctx));
    o.folder = u"C:\\_voxt\\F1";
    Installed(o.session->printer);
    return &o;
  }();
  return s;
}

// A server file by the server's own path ("%SystemDrive%\..." or "C:\..."),
// written, or removed when the input has no such part.
void ServerFile(const std::u16string& path, bool present, std::string_view bytes) {
  static const std::u16string kDrive = u"%SystemDrive%";
  const std::u16string rest =
      path.rfind(kDrive, 0) == 0 ? u"SystemDrive" + path.substr(kDrive.size()) : path.substr(0, 1) + path.substr(2);
  const std::u16string win = std::u16string(kServerRoot) + u"\\" + rest;
  if (present)
    PutFile(win, bytes);
  else
    std::remove(Host(win).c_str());
}

void LocalFile(const std::u16string& win, bool present, std::string_view bytes) {
  if (present)
    PutFile(win, bytes);
  else
    std::remove(Host(win).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Server* s = Open();
  if (!s) return 0;
  voxt::fuzz::Bytes in{data, size};
  std::string_view parts[7];
  bool present[7] = {};
  for (int i = 0; i < 7 && in.more(); ++i) {
    present[i] = true;
    parts[i] = i < 6 ? in.text() : in.rest();
  }
  LocalFile(s->system + u"\\DARUROVE.ini", present[0], parts[0]);
  ServerFile(u"%SystemDrive%\\_voxt\\QD00C171.ini", present[1], parts[1]);
  ServerFile(u"%SystemDrive%\\_voxt\\" + s->settingsName, present[2], parts[2]);
  ServerFile(u"C:\\_voxt\\office.qst", present[3], parts[3]);
  ServerFile(u"C:\\_voxt\\fine.qsq", present[4], parts[4]);
  LocalFile(s->control, present[5], parts[5]);
  LocalFile(std::u16string(kServerRoot) + u"\\devmode.bin", present[6], parts[6]);

  // A pull is due again: no state values, no per-printer folder, no log.
  for (const char16_t* name : {u"WexcomConnection", u"WexcomIni", u"PresetRefresh"})
    DeletePrinterDataW(s->session->printer, name);
  std::error_code ec;
  std::filesystem::remove_all(Host(s->folder), ec);
  std::remove(Host(s->system + u"\\DARUROVE.log").c_str());

  DriverContext* ctx = s->session->ctx;
  SyncRunForFeature(ctx, 7);
  SyncImportServerSettings(ctx);
  SyncRunForFeature(ctx, 0);
  std::vector<BYTE> dm(kDmExternalSize);
  uint32_t type = 0;
  SyncFetchServerDevmode(ctx, dm.data(), &type);
  SyncClearServerInformation(ctx);
  SetupApplyControlIni(ctx);
  s->session->Restore();
  return 0;
}
