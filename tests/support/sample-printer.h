// A printer whose driver names the sample model's data file, set up in the
// current root, for the programs outside the test suite (benchmarks and fuzz
// targets) that need a context with its model. They build
// tests/support/test-printer.cpp with it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/model/context.h"
#include "core/model/datafile.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tests/support/test-printer.h"

namespace voxt::sample {

// The sample data file's bytes (tests/fixtures/QD41VXD1.DAT; the build names
// that folder in VOXT_FIXTURES).
inline std::string ReadSampleModel() {
  std::ifstream in(std::filesystem::path(VOXT_FIXTURES) / "QD41VXD1.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A new temporary folder made the root of the process (removed by the caller),
// with the identity an administrator.
inline std::string UseTemporaryRoot() {
  char dir[] = "/tmp/voxt-bench-XXXXXX";
  std::string root = mkdtemp(dir) ? dir : "/tmp";
  setenv("VOXT_ROOT", root.c_str(), 1);
  VxSetRoot(root);
  VxSettingSet("admin", "1", false);
  return root;
}

// Adds the driver and the printer (both may exist already), writes the data
// file where the driver names it and opens the printer with full access.
// Null when the printer cannot be opened; *dataFile (optional) receives the
// data file's Windows path.
inline HANDLE SetUpSamplePrinter(const std::u16string& printer, const std::u16string& driver,
                                 const std::string& dataBytes, std::u16string* dataFile = nullptr) {
  voxt::test::AddTestDriver(driver, u"QD41VXD1.DAT");
  // A plain local printer: bidirectional support would add the companion's
  // work to every context.
  voxt::test::AddTestPrinter(printer, driver, 0);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printer.c_str(), &h, &def)) return nullptr;
  WCHAR* path = ModelGetDataFilePath(h);
  const std::u16string windowsPath(VxView(path));
  SysFree(path);
  std::string host;
  if (VxMapPath(windowsPath, &host)) {
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(dataBytes.data(), static_cast<std::streamsize>(dataBytes.size()));
  }
  if (dataFile) *dataFile = windowsPath;
  return h;
}

// A context of the sample model on printer "F1", made once per process, with a
// copy of its settings block so each input of a fuzz target can start from the
// same settings. Null when the context or its DEVMODE cannot be made.
struct SampleSession {
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  DriverDevmode saved{};
};
inline SampleSession* OpenSampleSession() {
  static SampleSession s = [] {
    SampleSession o;
    VxSettingSet("admin", "1", false);
    o.printer = SetUpSamplePrinter(u"F1", u"DrvF", ReadSampleModel());
    o.ctx = o.printer ? CtxCreateEx(o.printer, o.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr) : nullptr;
    if (o.ctx && o.ctx->devmode) o.saved = *o.ctx->devmode;
    return o;
  }();
  return s.ctx && s.ctx->devmode ? &s : nullptr;
}

}  // namespace voxt::sample
