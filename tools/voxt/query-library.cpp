// Loading the query library for the commands that call it as a program does.
#include "query-library.h"

#include "command.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/spooler.h"
#include "tool-util.h"

namespace voxt {

// Looks for the library beside the installed driver, whose folder comes from the printer's level 3
// driver information.
void Load(const std::u16string& printer, QueryLibrary* lib) {
  HANDLE h = OpenPrinterOrFail(printer);
  auto* info = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(h, 3));
  ClosePrinter(h);
  if (!info) Fail("the driver of " + VxWideToUtf8(printer) + " cannot be read");
  // Copied into a string of its own, because info is freed on the next line.
  std::u16string path(VxView(info->pDriverPath));
  SysFree(info);
  size_t slash = path.rfind(u'\\');
  // Keeps the backslash: C:\a\b.dll gives C:\a\QD41E140.dll. A path without one leaves the bare
  // file name.
  path = (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + u"QD41E140.dll";
  lib->module = LoadLibraryW(path.c_str());
  if (!lib->module) Fail("the query library " + VxWideToUtf8(path) + " cannot be loaded (run voxt setup)");
  if (const char* missing = ResolveQueryExports(lib->module, lib))
    Fail(std::string("the query library does not export ") + missing);
}

std::string Narrow(const std::u16string& name) {
  char out[520];
  // The length -1 includes the terminator, so out is a complete C string; a name that does not fit
  // in 520 bytes returns 0 and is refused.
  int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, out, sizeof out, nullptr, nullptr);
  if (n <= 0) Fail("the printer name cannot be written in the ANSI code page");
  return out;
}

}  // namespace voxt
