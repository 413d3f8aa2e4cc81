// `voxt query PRINTER versions [--request N]`: the query library QD41E140 of
// the printer's driver folder, loaded and called as another program would:
// the granted version, the version in effect, a handle opened and closed, and
// the statuses and capabilities that version supports.
// `voxt query PRINTER open [--times N]`: N handles opened and closed in a row,
// with the process's open files counted before and after.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "core/model/sys-services.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/module.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The library's exports, resolved by name.
struct QueryLibrary {
  HMODULE module = nullptr;
  PFN_VOXTDrvCheckAPIVer checkApiVer = nullptr;
  PFN_VOXTDrvInit init = nullptr;
  PFN_VOXTDrvEnable enable = nullptr;
  PFN_VOXTDrvDisable disable = nullptr;
  PFN_VOXTDrvGetLastError getLastError = nullptr;
  QueryLibrary() = default;
  QueryLibrary(const QueryLibrary&) = delete;
  QueryLibrary& operator=(const QueryLibrary&) = delete;
  ~QueryLibrary() {
    if (module) FreeLibrary(module);
  }
};

template <class F>
void Resolve(HMODULE m, const char* name, F* out) {
  *out = reinterpret_cast<F>(GetProcAddress(m, name));
  if (!*out) Fail(std::string("the query library does not export ") + name);
}

// Loads QD41E140 from the folder of the printer's driver.
void Load(const std::u16string& printer, QueryLibrary* lib) {
  HANDLE h = OpenPrinterOrFail(printer);
  auto* info = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(h, 3));
  ClosePrinter(h);
  if (!info) Fail("the driver of " + VxWideToUtf8(printer) + " cannot be read");
  std::u16string path(VxView(info->pDriverPath));
  SysFree(info);
  size_t slash = path.rfind(u'\\');
  path = (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + u"QD41E140.dll";
  lib->module = LoadLibraryW(path.c_str());
  if (!lib->module) Fail("the query library " + VxWideToUtf8(path) + " cannot be loaded (run voxt setup)");
  Resolve(lib->module, "VOXTDrvCheckAPIVer", &lib->checkApiVer);
  Resolve(lib->module, "VOXTDrvInit", &lib->init);
  Resolve(lib->module, "VOXTDrvEnable", &lib->enable);
  Resolve(lib->module, "VOXTDrvDisable", &lib->disable);
  Resolve(lib->module, "VOXTDrvGetLastError", &lib->getLastError);
}

// The printer name as the library takes it: narrow, in the ANSI code page.
std::string Narrow(const std::u16string& name) {
  char out[520];
  int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, out, sizeof out, nullptr, nullptr);
  if (n <= 0) Fail("the printer name cannot be written in the ANSI code page");
  return out;
}

// The ids of a bitmap as ranges: "1-36, 38-43, 257".
std::string Ranges(const uint8_t* bitmap) {
  std::string out;
  for (uint32_t id = 1; id <= kApiIdMax; ++id) {
    if (!ApiBitmapTest(bitmap, id)) continue;
    uint32_t last = id;
    while (last < kApiIdMax && ApiBitmapTest(bitmap, last + 1)) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(id) + (last > id ? "-" + std::to_string(last) : "");
    id = last;
  }
  return out.empty() ? "none" : out;
}

void ShowVersions(const std::u16string& printer, int32_t requested) {
  QueryLibrary lib;
  Load(printer, &lib);
  std::string name = Narrow(printer);
  int32_t granted = lib.checkApiVer(name.c_str());
  VOXTDRV_INIT_RECORD init{0, requested};
  lib.init(1, &init);
  uint32_t h = lib.enable(name.c_str());
  if (!h) Fail("VOXTDrvEnable cannot open " + VxWideToUtf8(printer));
  int32_t lastError = lib.getLastError(h);
  lib.disable(h);

  // The same settling in this program's copy of the library code, for the
  // supported functions the exports do not list yet.
  ApiSettleForEnable(name.c_str());
  ApiChooseVersion(requested);
  int32_t effect = ApiGetVersion();
  uint8_t status[kApiBitmapBytes], caps[kApiBitmapBytes];
  ApiGetSupportedBitmap(kApiKindStatus, status);
  ApiGetSupportedBitmap(kApiKindCaps, caps);
  int32_t func1 = ApiReadDriverIniInt(name.c_str(), kApiIniSection, kApiIniFunc1Key);

  std::printf("printer              %s\n", name.c_str());
  std::printf("granted version      %d (driver ini [VOXTAPI] VOXTAPIVer)\n", granted);
  std::printf("requested version    %d\n", requested);
  std::printf("version in effect    %d\n", effect);
  std::printf("handle               %u opened and closed; last error %d%s\n", h, lastError,
              lastError == -1 ? " (kept from version 9 on)" : "");
  std::printf("status ids known     1-%d%s\n", ApiStatusIdLimitOf(effect, 0),
              ApiStatusIdLimitOf(effect, 1) > 256 ? (", 257-" + std::to_string(ApiStatusIdLimitOf(effect, 1))).c_str()
                                                  : "");
  std::printf("caps ids known       1-%d%s, 0x30000, 0x40000, 0x50000\n", ApiCapsIdLimitOf(effect, 0),
              ApiCapsIdLimitOf(effect, 1) > 256 ? (", 257-" + std::to_string(ApiCapsIdLimitOf(effect, 1))).c_str()
                                                : "");
  std::printf("supported statuses   %s (for the granted version)\n", Ranges(status).c_str());
  std::printf("supported caps       %s, 0x30000, 0x40000, 0x50000 (for the granted version)\n", Ranges(caps).c_str());
  std::printf("optional functions   VOXTAPIFunc1 = 0x%x%s\n", func1 < 0 ? 0 : func1,
              func1 < 0 ? " (not set)" : "");
}

size_t OpenFiles() {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != end(it); it.increment(ec)) ++n;
  return n;
}

void OpenClose(const std::u16string& printer, int times) {
  if (times < 1) Fail("--times must be at least 1");
  QueryLibrary lib;
  Load(printer, &lib);
  std::string name = Narrow(printer);
  int32_t granted = lib.checkApiVer(name.c_str());
  VOXTDRV_INIT_RECORD init{0, kApiVersionMax};
  lib.init(1, &init);
  size_t files = 0;
  uint32_t first = 0, last = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) {
    uint32_t h = lib.enable(name.c_str());
    if (!h) Fail("VOXTDrvEnable cannot open " + name + " (pair " + std::to_string(i + 1) + ")");
    if (lib.getLastError(h) != (granted >= kApiLastErrorVersion ? 0 : -1))
      Fail("handle " + std::to_string(h) + " answers last error " + std::to_string(lib.getLastError(h)));
    lib.disable(h);
    if (lib.getLastError(h) != -1) Fail("handle " + std::to_string(h) + " still answers after VOXTDrvDisable");
    if (i == 0) files = OpenFiles();
    first = first ? first : h;
    last = h;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  size_t after = OpenFiles();
  std::printf("%d handle%s opened and closed on %s in %lld ms (handles %u to %u)\n", times, times == 1 ? "" : "s",
              name.c_str(), static_cast<long long>(ms), first, last);
  std::printf("open files after the first pair %zu, at the end %zu\n", files, after);
  if (after != files) Fail("open files grew by " + std::to_string(after - files));
}

void Register(CLI::App& app) {
  static std::string printer;
  static int32_t requested = kApiVersionMax;
  static int times = 1;
  auto* c = app.add_subcommand("query", "Use the query library QD41E140 as another program would");
  c->add_option("PRINTER", printer, "Printer name")->required();
  auto* v = c->add_subcommand("versions", "Settle the interface version, open a handle, list supported functions");
  v->add_option("--request", requested, "The interface version asked for (default 18)");
  auto* o = c->add_subcommand("open", "Open and close handles in a row, counting open files");
  o->add_option("--times", times, "How many handles (default 1)");
  c->require_subcommand(1);
  v->callback([] { ShowVersions(VxUtf8ToWide(printer), requested); });
  o->callback([] { OpenClose(VxUtf8ToWide(printer), times); });
}

void Demo() { ShowVersions(kDemoPrinter, kApiVersionMax); }

CommandRegistrar reg(90, Register);
DemoRegistrar demo(90, "query library", Demo);

}  // namespace
}  // namespace voxt
