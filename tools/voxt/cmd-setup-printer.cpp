// `voxt setup-printer PRINTER [--type N]`: the driver's set-up of a type, as
// the printer events and the DEVMODE conversion run it, with the shared folder
// it secured, the printer data and settings-ini keys it wrote, and the install
// stamp. `voxt readiness PRINTER [--user U] [--apply]`: the user's copy of the
// settings against the machine's (state 0-4), and what the entry check does.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/core-variant.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "driver-install.h"
#include "ini-lines.h"
#include "platform/base.h"
#include "platform/file-security.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tool-util.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"

namespace voxt {
namespace {

// Runs a driver set-up or the per-user entry check on one printer and shows the outcome.
// SetupPrinter copies the printer data and the printer's ini section before the set-up, then
// prints only what is new or different after it. Readiness prints the install state with the
// machine's and the user's stamps, and when asked to apply, runs the entry check and prints them
// again. The helpers turn raw values, SIDs and access masks into text. In both commands the order
// matters: a snapshot or first state taken later would hide the change.
const char* TypeName(uint32_t type) {
  switch (type) {
    case kSetupDefaultDevmode: return "the driver's default DEVMODE";
    case kSetupInitialize: return "printer initialisation";
    case kSetupConnection: return "connection to a server printer";
    case kSetupBatchDevmode: return "default DEVMODE with a batch install pending";
    case kSetupUserRebuild: return "rebuild of a terminal-server user's settings";
    case kSetupFirstUse: return "first use of a connection";
    default: return "not a set-up type";
  }
}

// Closes the printer however the command ends.
struct PrinterCloser {
  // Taken over from the function that opened it, which must not close it as well; a copy of this
  // struct would close the same handle twice.
  HANDLE h;
  ~PrinterCloser() { ClosePrinter(h); }
};

using DataMap = std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>>;

// Asks for index 0, 1, 2 and so on until the call returns something other than ERROR_SUCCESS,
// which is also how the end of the values shows. Keyed by name, so two snapshots can be compared
// whatever order the values came in.
DataMap PrinterData(HANDLE h) {
  DataMap out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    BYTE data[4096];
    DWORD nameBytes = 0, type = 0, dataBytes = 0;
    // Both buffer sizes are in bytes, not characters, so sizeof is right for the wide name too.
    if (EnumPrinterDataW(h, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) != ERROR_SUCCESS)
      break;
    // The type is kept beside the bytes, so a value that changes only its type still counts as
    // changed. Only the dataBytes that were filled are copied.
    out[name] = {type, std::vector<BYTE>(data, data + dataBytes)};
  }
  return out;
}

// Strings are quoted, other values of up to four bytes are shown as a number, and longer ones only
// by their size.
std::string ValueText(DWORD type, const std::vector<BYTE>& v) {
  if (type == REG_SZ && v.size() >= 2) {
    // Copied into a string of its own because the bytes need not be aligned for wide characters.
    // Six bytes holding AB and a null make three units, and c_str() below cuts the text at the
    // null, leaving "AB".
    std::u16string s(v.size() / 2, u'\0');
    std::memcpy(s.data(), v.data(), s.size() * 2);
    return "\"" + Printable(VxWideToUtf8(std::u16string(s.c_str()))) + "\"";
  }
  // Zeroed first, so a shorter value fills the low bytes and the rest stay 0: the bytes 05 00
  // print as "5 (2 bytes)".
  uint32_t n = 0;
  if (v.size() <= 4) {
    std::memcpy(&n, v.data(), v.size());
    return std::to_string(n) + " (" + std::to_string(v.size()) + " bytes)";
  }
  return std::to_string(v.size()) + " bytes";
}

// Names an account by the last number of its SID. A SID is eight bytes of header, the last of them
// the low byte of the authority, then four bytes per sub-authority, so twelve is the least with
// one number in it. S-1-5-32-544 ends in 544 and prints as Administrators; an unlisted ending
// prints as a shortened SID. The length must end exactly at the SID, or the last four bytes are
// not its last number.
std::string SidName(const BYTE* sid, DWORD length) {
  if (length < 12) return "?";
  uint32_t rid = 0;
  std::memcpy(&rid, sid + length - 4, 4);
  if (sid[7] == 1) return "Everyone";
  if (rid == 544) return "Administrators";
  if (rid == 545) return "Users";
  if (rid == 18) return "SYSTEM";
  return "S-…-" + std::to_string(rid);
}

// Only exact masks get a word; one bit more or less and the mask is printed in hex.
std::string Rights(uint32_t mask) {
  if (mask == FILE_ALL_ACCESS_RIGHTS) return "full";
  if (mask == 0x1301BF) return "modify";
  char b[16];
  std::snprintf(b, sizeof b, "0x%x", mask);
  return b;
}

void PrintSecurity(const std::u16string& path) {
  std::string owner, dacl;
  VxGetFileSecurityBytes(path.c_str(), OWNER_SECURITY_INFORMATION, &owner);
  VxGetFileSecurityBytes(path.c_str(), DACL_SECURITY_INFORMATION, &dacl);
  std::printf("  owner   %s\n", owner.empty() ? "(none recorded)"
                                               : SidName(reinterpret_cast<const BYTE*>(owner.data()),
                                                         static_cast<DWORD>(owner.size())).c_str());
  // Too short for even the ACL header means no access list was recorded, and the cast below needs
  // a whole header.
  if (dacl.size() < sizeof(ACL)) {
    std::printf("  access  (none recorded)\n");
    return;
  }
  const auto* acl = reinterpret_cast<const ACL*>(dacl.data());
  size_t at = sizeof(ACL);
  // AceCount comes from the data itself, so each entry is also checked against the buffer's end
  // before it is read.
  for (WORD i = 0; i < acl->AceCount && at + sizeof(ACCESS_ALLOWED_ACE) <= dacl.size(); ++i) {
    const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(dacl.data() + at);
    // Below 8 the subtraction in the next call would turn into a huge unsigned length, and an
    // entry reaching past the buffer would be read beyond its end.
    if (ace->Header.AceSize < 8 || at + ace->Header.AceSize > dacl.size()) break;
    // The SID starts after four bytes of header and four of mask. An entry for Everyone is 20
    // bytes long, so SidName gets the last 12, and the walk moves from offset 8 to 28.
    std::printf("  access  %-15s %-7s%s\n",
                SidName(reinterpret_cast<const BYTE*>(dacl.data() + at + 8), ace->Header.AceSize - 8).c_str(),
                Rights(ace->Mask).c_str(),
                (ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ? " inherited" : "");
    at += ace->Header.AceSize;
  }
}

// Readiness uses mode 0 for the machine's ini and mode 1 for the user's. An empty result means
// there is no path, and the callers test for that before they read.
std::u16string SettingsIniOf(HANDLE h, uint16_t mode) {
  WCHAR p[261] = {};
  return IniGetSettingsPathForApi(p, 261, mode, h) ? std::u16string(p) : std::u16string();
}

void PrintStamp(const char* who, const std::u16string& name, const std::u16string& ini) {
  std::printf("%s install stamp (%s):", who, ini.empty() ? "no settings ini" : Printable(VxWideToUtf8(ini)).c_str());
  bool any = false;
  for (const char16_t* key : {u"DrvInstTime", u"DrvFirstInstTime", u"DrvInstType", u"DrvInstVersion"}) {
    WCHAR v[64] = {};
    // An empty ini is skipped before the read. A missing key and an empty one both return length
    // 0, so neither is printed, and with none found the line ends in "none".
    if (ini.empty() || !GetPrivateProfileStringW(name.c_str(), key, u"", v, 64, ini.c_str())) continue;
    std::printf(" %s=%s", VxWideToUtf8(key).c_str(), Printable(VxWideToUtf8(v)).c_str());
    any = true;
  }
  std::printf("%s\n", any ? "" : " none");
}

void SetupPrinter(const std::string& printer, uint32_t type) {
  const std::u16string name = VxUtf8ToWide(printer);
  HANDLE h = OpenPrinterOrFail(name);
  const PrinterCloser closer{h};
  const std::u16string ini = SettingsIniOf(h, 0);
  // Both snapshots must be taken before the set-up runs, or its writes would look old below.
  const DataMap dataBefore = PrinterData(h);
  const std::vector<std::u16string> iniBefore =
      ini.empty() ? std::vector<std::u16string>{} : IniSectionLines(name, ini);
  const DriverSetupRun run = RunDriverSetupAsEvents(h, type);
  std::printf("set-up type %u (%s) of \"%s\": %s\n", type, TypeName(type), Printable(printer).c_str(),
              run.ran ? "done" : "failed (not a set-up type, or no context: nothing written)");
  if (!run.ran) Fail("setup-printer: the set-up did not run");
  WCHAR dir[261] = {};
  UiPathGetSharedDir(dir, 261, h, nullptr);
  std::printf("shared folder %s\n", Printable(VxWideToUtf8(dir)).c_str());
  PrintSecurity(dir);
  std::printf("printer data written:\n");
  int count = 0;
  for (const auto& [key, value] : PrinterData(h)) {
    auto was = dataBefore.find(key);
    // Old only if type and bytes are both the same. The loop goes through the new data, so a value
    // the set-up removed is not listed.
    if (was != dataBefore.end() && was->second == value) continue;
    std::printf("  %-22s %s\n", Printable(VxWideToUtf8(key)).c_str(), ValueText(value.first, value.second).c_str());
    ++count;
  }
  if (!count) std::printf("  (nothing new)\n");
  std::printf("settings ini %s [%s] written:\n", Printable(VxWideToUtf8(ini)).c_str(), Printable(printer).c_str());
  count = 0;
  for (const std::u16string& line : ini.empty() ? std::vector<std::u16string>{} : IniSectionLines(name, ini)) {
    bool old = false;
    // Whole lines are compared, wherever they stood: a key with a changed value is listed again,
    // while a line that only moved is not.
    for (const std::u16string& b : iniBefore) old = old || b == line;
    if (old) continue;
    std::printf("  %s\n", Printable(VxWideToUtf8(line)).c_str());
    ++count;
  }
  if (!count) std::printf("  (nothing new)\n");
  if (!SysIsTerminalServer(h)) {
    std::printf("install stamp: none (not a terminal server)\n");
  } else {
    PrintStamp("machine", name, ini);
    // Tested after the stamp is printed, so what the ini holds can be seen even when this fails.
    if (!run.stamped) Fail("setup-printer: the install stamp could not be written");
  }
}

const char* StateText(uint16_t s) {
  switch (s) {
    case kStampCurrent: return "current: nothing to do";
    case kStampMissing: return "no settings ini of the user: migrate from the machine's";
    case kStampRebuildUpgrade: return "rebuild: no stamps yet, or an upgrade the user's copy has not seen";
    case kStampRebuildNewer: return "rebuild: the machine's stamp is newer";
    case kStampRebuildNoUser: return "rebuild: only the machine has a stamp";
    default: return "?";
  }
}

void Readiness(const std::string& printer, const std::string& user, bool apply) {
  // Done before the printer is opened, so the calls after it run with this user set. An empty name
  // leaves the current user in place.
  if (!user.empty() && !VxSettingSet("user", user, false)) Fail("readiness: \"" + Printable(user) + "\" is not a user name");
  const std::u16string name = VxUtf8ToWide(printer);
  HANDLE h = OpenPrinterOrFail(name);
  const PrinterCloser closer{h};
  std::printf("user %s on a %s\n", Printable(VxWideToUtf8(VxUserName())).c_str(),
              SysIsTerminalServer(h) ? "terminal server" : "machine that is not a terminal server");
  // Shared by the look before and the look after the entry check, so both print in the same form.
  // It works out the state anew each time.
  auto show = [&] {
    uint16_t state = 0;
    if (!SetupClassifyInstallForPrinter(h, &state)) Fail("readiness: the printer's information cannot be read");
    std::printf("state %u: %s%s\n", state, StateText(state),
                SysIsTerminalServer(h) ? "" : " (only a terminal server acts on it)");
    PrintStamp("machine", name, SettingsIniOf(h, 0));
    PrintStamp("user", name, SettingsIniOf(h, 1));
  };
  show();
  // Without --apply the command ends here, and the entry check is not run.
  if (!apply) return;
  const int ready = SetupCheckUserOnEntry(h);
  std::printf("entry check: %s\n", ready ? "ready" : "a step failed");
  // Shown before the failure is raised, so the state a failed step left behind is still printed.
  show();
  if (!ready) Fail("readiness: the user's settings are not ready");
}

void Register(CLI::App& app) {
  static std::string printer;
  static uint32_t type = kSetupInitialize;
  auto* c = app.add_subcommand("setup-printer", "Run the driver's set-up of a type and show what it wrote");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("--type", type, "0 default DEVMODE, 1 initialisation (default), 2 connection, 5 batch DEVMODE, "
                                "6 user rebuild, 7 first use");
  c->callback([] { SetupPrinter(printer, type); });

  // Separate variables from those above, as both subcommands are registered in one function and
  // each callback reads its own.
  static std::string rprinter, user;
  static bool apply = false;
  auto* r = app.add_subcommand("readiness", "A user's copy of a printer's settings against the machine's");
  r->add_option("PRINTER", rprinter, "Printer name")->required();
  r->add_option("--user", user, "The user (default: the platform's current user)");
  r->add_flag("--apply", apply, "Run the entry check that makes the user's settings ready");
  r->callback([] { Readiness(rprinter, user, apply); });
}

void Demo() {
  const std::string name = VxWideToUtf8(kDemoPrinter);
  SetupPrinter(name, kSetupInitialize);
  // The empty user keeps the current one, and false leaves the entry check out.
  Readiness(name, "", false);
}

CommandRegistrar reg(101, Register);
DemoRegistrar demo(102, "Driver set-up and per-user readiness", Demo);

}  // namespace
}  // namespace voxt
