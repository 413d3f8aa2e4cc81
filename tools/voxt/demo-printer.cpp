// Setting up the demo printer from the build's output folder.
#include "demo-printer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "command.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/helpers.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "driver-install.h"
#include "install-file.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tables/devmode-layout.h"
#include "tool-util.h"

namespace voxt {
namespace {

namespace fs = std::filesystem;

// The driver's libraries and the companion stand-ins, as setup looks for them
// beside the voxt program.
const char* const kDriverFiles[] = {"QD41E100.so", "QD41E130.so", "QD41E140.so"};
const char* const kCompanionFiles[] = {"QD00C150.so", "TAVZV64.so",    "QD41E1US.so", "QD41C1XX.so",
                                         "QD41C124.so", "PassFilter.so", "qd4man64.so"};
// Companions the driver loads from the system folder.
const char* const kSystemCompanionFiles[] = {"ZEZEDar.so", "compstui.so", "UxTheme.so", "DARUROVE.so"};
// The sample model, copied beside the voxt program by the build.
const char* const kDataFiles[] = {kDemoDataFile};

std::string OutputFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) Fail("cannot find the voxt program's folder");
  return exe.parent_path().string();
}

std::string Utf8(std::u16string_view s) { return VxWideToUtf8(s); }

[[noreturn]] void FailWith(const std::string& what) {
  DWORD e = GetLastError();
  if (e == ERROR_ACCESS_DENIED) Fail(what + ": access denied (setup needs an administrator: voxt platform set admin 1)");
  Fail(what + " (error " + std::to_string(e) + ")");
}

// The file name of the data file the demo driver names (empty: no such driver).
std::u16string DemoDataFileName() {
  HANDLE h = nullptr;
  std::u16string name = kDemoPrinter;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return u"";
  DWORD need = 0;
  std::vector<BYTE> buf(4096);
  bool ok = GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &need);
  ClosePrinter(h);
  if (!ok) return u"";
  DRIVER_INFO_3W d;
  std::memcpy(&d, buf.data(), sizeof d);
  if (!d.pDataFile || VxWideCompareI(d.pName, kDemoDriver) != 0) return u"";
  std::u16string data(VxView(d.pDataFile));
  return data.substr(data.find_last_of(u'\\') + 1);
}

// Whether the printer exists and is bound to the demo driver with its files
// (`dataFile`: the data file it must name).
bool Complete(const std::u16string& dataFile = VxUtf8ToWide(kDemoDataFile)) {
  HANDLE h = nullptr;
  std::u16string name = kDemoPrinter;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return false;
  DWORD need = 0;
  std::vector<BYTE> buf(4096);
  bool ok = GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &need);
  ClosePrinter(h);
  if (!ok) return false;
  DRIVER_INFO_3W d;
  std::memcpy(&d, buf.data(), sizeof d);
  std::u16string dir = VxPrinterDriverFilesDirectory(nullptr);
  return VxWideCompareI(d.pName, kDemoDriver) == 0 &&
         VxWideCompareI(VxView(d.pDriverPath), dir + u"\\QD41E100.dll") == 0 &&
         VxWideCompareI(VxView(d.pConfigFile), dir + u"\\QD41E130.dll") == 0 &&
         VxWideCompareI(VxView(d.pDataFile), dir + u"\\" + dataFile) == 0;
}

void Remove() {
  HANDLE h = nullptr;
  std::u16string name = kDemoPrinter;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name.c_str(), &h, &def)) {
    bool ok = DeletePrinter(h);
    ClosePrinter(h);
    if (!ok) FailWith("cannot remove the printer \"VOXT Demo\"");
  } else if (GetLastError() != ERROR_INVALID_PRINTER_NAME) {
    FailWith("cannot open the printer \"VOXT Demo\"");
  }
  if (!DeletePrinterDriverW(nullptr, nullptr, kDemoDriver) && GetLastError() != ERROR_UNKNOWN_PRINTER_DRIVER)
    FailWith("cannot remove the driver \"VOXT Demo Driver\"");
}

void AddDriverAndPrinter(std::u16string drv = kDemoDriver, std::u16string name = kDemoPrinter,
                         std::u16string data = VxUtf8ToWide(kDemoDataFile)) {
  std::u16string env = u"Windows x64", path = u"QD41E100.dll", config = u"QD41E130.dll", help = u"", deps;
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = drv.data();
  d.pEnvironment = env.data();
  d.pDriverPath = path.data();
  d.pDataFile = data.data();
  d.pConfigFile = config.data();
  d.pHelpFile = help.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) FailWith("cannot record the driver");

  HANDLE h = nullptr;
  if (OpenPrinterW(name.c_str(), &h, nullptr)) {
    ClosePrinter(h);
    return;
  }
  std::u16string port = u"FILE:";
  PRINTER_INFO_2W p{};
  p.pPrinterName = name.data();
  p.pDriverName = drv.data();
  p.pPortName = port.data();
  p.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
  h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (!h) FailWith("cannot add the printer \"" + Utf8(name) + "\"");
  ClosePrinter(h);
}

// Completes a default DEVMODE of the printer with what the driver's sheet
// derives at every opening rather than stores: the job-end and job-error
// notices the printer supports and the region of the user's locale. Without
// them the first OK of a sheet would report them as changed settings.
void AddSessionDefaults(const std::u16string& name, std::vector<BYTE>* dm) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(name, &h, "the model of \"" + Utf8(name) + "\" could not be loaded");
  const ContextCloser closer{ctx, h};
  if (!DmMergeIntoContext(ctx, dm->data(), dm->size(), kMergeFromSpooler)) Fail("out of memory for the default DEVMODE");
  NotifyLoadSettings(ctx, 1);
  LocaleApplyDefaults(ctx);
  DmUpdateFromItems(ctx->devmode, ctx, 2);
  std::memcpy(dm->data(), ctx->devmode->bytes, std::min<size_t>(dm->size(), DmGetExternalSize()));
}

// Asks the configuration library, once it is built, for the printer's default
// device mode, as installing a printer does.
void StoreDefaultDevmode(std::u16string name = kDemoPrinter) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.c_str(), &h, &def)) return;
  DWORD need = 0;
  GetPrinterW(h, 8, nullptr, 0, &need);
  std::vector<BYTE> info(need ? need : 1);
  PRINTER_INFO_8W p8{};
  if (GetPrinterW(h, 8, info.data(), need, &need)) std::memcpy(&p8, info.data(), sizeof p8);
  if (!p8.pDevMode) {
    LONG size = DocumentPropertiesW(nullptr, h, name.data(), nullptr, nullptr, 0);
    if (size >= static_cast<LONG>(sizeof(DEVMODEW)) && size < 0x20000) {
      std::vector<BYTE> dm(static_cast<size_t>(size));
      if (DocumentPropertiesW(nullptr, h, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                              DM_OUT_BUFFER) == IDOK) {
        AddSessionDefaults(name, &dm);
        PRINTER_INFO_8W set{reinterpret_cast<DEVMODEW*>(dm.data())};
        SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&set), 0);
      }
    }
  }
  ClosePrinter(h);
}

// The demo driver grants every interface version of the query library, unless
// its driver ini says otherwise already.
void GrantQueryVersion() {
  std::u16string ini = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E172.ini";
  if (static_cast<int>(GetPrivateProfileIntW(u"VOXTAPI", u"VOXTAPIVer", -1, ini.c_str())) == -1 &&
      !WritePrivateProfileStringW(u"VOXTAPI", u"VOXTAPIVer", u"18", ini.c_str()))
    FailWith("cannot write the driver ini " + Utf8(ini));
}

// The model list names the model the demo driver serves, the one the
// bidirectional stand-in reports by default, unless it names one already.
void NameDemoModel() {
  std::u16string ini = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E172.ini";
  WCHAR alias[40] = {};
  GetPrivateProfileStringW(u"Models", kDemoDriver, u"", alias, 40, ini.c_str());
  if (!alias[0] && !WritePrivateProfileStringW(u"Models", kDemoDriver, u"VOXT Device", ini.c_str()))
    FailWith("cannot write the driver ini " + Utf8(ini));
}

// The demo printer answers its driver's device queries with the units its
// model installs (duplex unit, large-capacity and bypass trays, finisher,
// punch and folding units, hard disk) and 1 GiB of memory, unless its
// description in the stand-in device's ini says otherwise already. Without
// it the first answer would take every unit away, and the rules with them
// the settings saved for them.
void DescribeDemoDevice() {
  WCHAR sys[261] = {};
  const UINT n = GetSystemDirectoryW(sys, 261);
  if (n == 0 || n >= 261) Fail("cannot find the system folder");
  const std::u16string ini = std::u16string(sys, n) + u"\\qd4man64.ini";
  WCHAR options[8] = {};
  GetPrivateProfileStringW(kDemoPrinter, u"Options", u"", options, 8, ini.c_str());
  if (options[0]) return;
  // Device option codes: duplex 1, hard disk 3, punch 12, bypass 16, finisher 22, fold 113, LCT 104.
  if (!WritePrivateProfileStringW(kDemoPrinter, u"Options", u"1,3,12,16,22,104,113", ini.c_str()) ||
      !WritePrivateProfileStringW(kDemoPrinter, u"Memory", u"1048576", ini.c_str()))
    FailWith("cannot write the device description " + Utf8(ini));
}

std::string Attributes(DWORD a) {
  static const struct {
    DWORD bit;
    const char* name;
  } kNames[] = {{PRINTER_ATTRIBUTE_QUEUED, "QUEUED"},        {PRINTER_ATTRIBUTE_DIRECT, "DIRECT"},
                {PRINTER_ATTRIBUTE_DEFAULT, "DEFAULT"},      {PRINTER_ATTRIBUTE_SHARED, "SHARED"},
                {PRINTER_ATTRIBUTE_NETWORK, "NETWORK"},      {PRINTER_ATTRIBUTE_HIDDEN, "HIDDEN"},
                {PRINTER_ATTRIBUTE_LOCAL, "LOCAL"},          {PRINTER_ATTRIBUTE_ENABLE_DEVQ, "ENABLE_DEVQ"},
                {PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, "KEEPPRINTEDJOBS"},
                {PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST, "DO_COMPLETE_FIRST"},
                {PRINTER_ATTRIBUTE_WORK_OFFLINE, "WORK_OFFLINE"}, {PRINTER_ATTRIBUTE_ENABLE_BIDI, "ENABLE_BIDI"},
                {PRINTER_ATTRIBUTE_RAW_ONLY, "RAW_ONLY"},    {PRINTER_ATTRIBUTE_PUBLISHED, "PUBLISHED"}};
  std::string out;
  for (const auto& n : kNames) {
    if (!(a & n.bit)) continue;
    if (!out.empty()) out += '|';
    out += n.name;
    a &= ~n.bit;
  }
  if (a) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", a);
    out += (out.empty() ? "" : "|") + std::string(hex);
  }
  return out.empty() ? "0" : out;
}

}  // namespace

bool DemoPrinterExists() { return Complete(); }

std::string PrinterLine(const std::u16string& name) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return Utf8(name) + "  (cannot open)";
  DWORD need = 0;
  GetPrinterW(h, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need ? need : 1);
  std::string line;
  if (GetPrinterW(h, 2, buf.data(), need, &need)) {
    PRINTER_INFO_2W p;
    std::memcpy(&p, buf.data(), sizeof p);
    BOOL users = FALSE;
    VxPrinterGetUsersMayWrite(p.pPrinterName, &users);
    line = Utf8(VxView(p.pPrinterName)) + "  driver \"" + Utf8(VxView(p.pDriverName)) + "\"  port " +
           Utf8(VxView(p.pPortName)) + "  attributes " + Attributes(p.Attributes) +
           (p.pDevMode ? "  devmode " + std::to_string(p.pDevMode->dmSize + p.pDevMode->dmDriverExtra) + " bytes"
                       : "  no devmode") +
           (users ? "  users may write" : "");
  } else {
    line = Utf8(name) + "  (cannot read)";
  }
  ClosePrinter(h);
  return line;
}

SetupReport SetupDemoPrinter(bool force) {
  SetupReport r;
  std::u16string winDir = VxPrinterDriverFilesDirectory(nullptr);
  if (!VxMapPath(winDir, &r.driverDir)) Fail("cannot map the driver folder " + Utf8(winDir));
  std::error_code ec;
  fs::create_directories(r.driverDir, ec);
  if (ec) Fail("cannot create " + r.driverDir + ": " + ec.message());

  std::string from = OutputFolder();
  std::string systemDir;
  WCHAR sys[261] = {};
  const UINT n = GetSystemDirectoryW(sys, 261);
  if (n == 0 || n >= 261 || !VxMapPath(VxView(sys), &systemDir)) Fail("cannot map the system folder");
  fs::create_directories(systemDir, ec);
  std::vector<const char*> files(std::begin(kDriverFiles), std::end(kDriverFiles));
  files.insert(files.end(), std::begin(kCompanionFiles), std::end(kCompanionFiles));
  files.insert(files.end(), std::begin(kDataFiles), std::end(kDataFiles));
  files.insert(files.end(), std::begin(kSystemCompanionFiles), std::end(kSystemCompanionFiles));
  for (const char* f : files) {
    const bool system = std::find_if(std::begin(kSystemCompanionFiles), std::end(kSystemCompanionFiles),
                                     [&](const char* s) { return std::strcmp(s, f) == 0; }) !=
                        std::end(kSystemCompanionFiles);
    fs::path src = fs::path(from) / f, dst = fs::path(system ? systemDir : r.driverDir) / f;
    if (!fs::exists(src, ec)) {
      r.missing.push_back(f);
      continue;
    }
    if (!force && SameFileContents(src, dst)) continue;
    // Copied beside, then renamed: a process loading the library never sees
    // half a file, and setups running at once never share a temporary file.
    if (const std::string why = InstallFile(src, dst); !why.empty())
      Fail("cannot copy " + src.string() + " to " + dst.parent_path().string() + ": " + why);
    r.copied.push_back(f);
  }
  // A model installed with --model stays until setup is forced.
  const std::u16string installed = force ? u"" : DemoDataFileName();
  const bool keep = !installed.empty() && VxWideCompareI(installed.c_str(), VxUtf8ToWide(kDemoDataFile).c_str()) != 0 &&
                    fs::exists(fs::path(r.driverDir) / Utf8(installed), ec) && Complete(installed);
  if (keep) r.keptModel = Utf8(installed);
  const bool added = !keep && (force || !Complete());
  if (added) {
    if (force) Remove();
    AddDriverAndPrinter();
    r.changed = true;
  }
  GrantQueryVersion();
  NameDemoModel();
  DescribeDemoDevice();
  if (added) {
    InstallPrinter(kDemoPrinter);
    r.initialised = true;
  }
  // The default DEVMODE is asked for once the printer is installed: the
  // install sequence sets what the driver derives from the user's locale and
  // the installed units, and a default made before it would lack them, so the
  // first sheet or merge would report them as changes.
  StoreDefaultDevmode();
  r.changed = r.changed || !r.copied.empty();
  return r;
}

namespace {

// An 8.3 file name: 1-8 letters, digits, '_' or '-', then an optional dot and
// 1-3 of them.
bool Is83(const std::string& n) {
  auto ok = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
  const size_t dot = n.find('.');
  const std::string stem = n.substr(0, dot), ext = dot == std::string::npos ? "" : n.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
  return std::all_of(stem.begin(), stem.end(), ok) && std::all_of(ext.begin(), ext.end(), ok);
}

}  // namespace

SetupReport SetupModel(const std::string& file, const std::u16string& printer) {
  std::error_code ec;
  const fs::path src(file);
  if (!fs::is_regular_file(src, ec)) Fail("no model data file " + file);
  const std::string name = src.filename().string();
  if (!Is83(name)) Fail("the model data file needs an 8.3 name (like MODEL01.DAT): " + name);
  if (VxWideCompareI(VxUtf8ToWide(name).c_str(), VxUtf8ToWide(kDemoDataFile).c_str()) == 0)
    Fail(name + " is the sample model's name; give the file another name");
  SetupReport r = SetupDemoPrinter(false);
  const fs::path dst = fs::path(r.driverDir) / name;
  if (const std::string why = InstallFile(src, dst); !why.empty())
    Fail("cannot copy " + file + " to " + r.driverDir + ": " + why);
  r.copied.push_back(name);
  const std::u16string data = VxUtf8ToWide(name);
  if (printer.empty() || VxWideCompareI(printer.c_str(), kDemoPrinter) == 0) {
    AddDriverAndPrinter(kDemoDriver, kDemoPrinter, data);
  } else {
    const std::u16string driver = std::u16string(kDemoDriver) + u" (" + data + u")";
    HANDLE h = nullptr;
    if (OpenPrinterW(printer.c_str(), &h, nullptr)) {  // it must already use this model's driver
      DWORD need = 0;
      std::vector<BYTE> buf(4096);
      const bool ok = GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &need);
      ClosePrinter(h);
      DRIVER_INFO_3W d{};
      if (ok) std::memcpy(&d, buf.data(), sizeof d);
      if (!ok || VxWideCompareI(d.pName, driver.c_str()) != 0)
        Fail("the printer \"" + Utf8(printer) + "\" uses another driver; give a new printer name");
    }
    AddDriverAndPrinter(driver, printer, data);
  }
  // The printer is installed with the new model as a system's installer does,
  // so that its data holds the new model's installed units rather than those
  // of the model it had before. Recording the driver with another model
  // dropped the printer's default DEVMODE; the new one comes from the new
  // model once it is installed.
  const std::u16string target = printer.empty() ? std::u16string(kDemoPrinter) : printer;
  InstallPrinter(target);
  StoreDefaultDevmode(target);
  r.initialised = true;
  r.changed = true;
  r.keptModel = name;
  return r;
}

}  // namespace voxt
