// Driver facts in printer data: the file names of the driver's parts, the
// printer's own name and driver name, the help and log file names, and the
// probe of the right to change the printer.
#include <iterator>
#include <string_view>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"

namespace {

constexpr uint32_t kNameChars = 261;
constexpr uint32_t kEdNameChars = 26;  // at most 25 characters

// A terminated text as REG_SZ, its terminator included.
int WriteText(HANDLE printer, const WCHAR* text, const WCHAR* valueName) {
  if (!text) return 0;
  return PdWriteString(printer, text, static_cast<DWORD>((VxWideLen(text) + 1) * sizeof(WCHAR)), valueName);
}

// The non-empty part after the last backslash of a path into out; 0 (out
// emptied) without a backslash or when it does not fit.
int NameAfterBackslash(const WCHAR* path, WCHAR* out, uint32_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  const std::u16string_view p = VxView(path);
  const size_t slash = p.rfind(u'\\');
  if (slash == std::u16string_view::npos || slash + 1 == p.size()) return 0;
  if (!VxWideCopy(out, capacity, p.substr(slash + 1))) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

// One file of the driver information (level 3): the driver or the help file.
int DriverInfoFileName(DriverContext* ctx, bool help, WCHAR* out, uint32_t capacity) {
  if (out && capacity) out[0] = 0;
  if (!ctx) return 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(ctx->printer, 3));
  const int ok = info ? NameAfterBackslash(help ? info->pHelpFile : info->pDriverPath, out, capacity) : 0;
  SysFree(info);
  return ok;
}

// One name of the printer information (level 2) as REG_SZ.
int WritePrinterInfoName(HANDLE printer, bool driver, const WCHAR* valueName) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  const int ok = info ? WriteText(printer, driver ? info->pDriverName : info->pPrinterName, valueName) : 0;
  SysFree(info);
  return ok;
}

// A REG_SZ value into a buffer of `chars` characters, always terminated
// (emptied when nothing was read): a stored value longer than the buffer is no
// answer, one without a terminator is cut at the buffer's end.
int ReadText(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, uint32_t chars) {
  if (!buffer || chars == 0) return 0;
  for (uint32_t i = 0; i < chars; ++i) buffer[i] = 0;
  const int ok = SysGetPrinterData(printer, buffer, chars * sizeof(WCHAR), valueName);
  buffer[chars - 1] = 0;
  if (!ok) buffer[0] = 0;
  return ok;
}

}  // namespace

// PdWriteString
int PdWriteString(HANDLE printer, const WCHAR* text, DWORD bytes, const WCHAR* valueName) {
  if (!printer || !text || !valueName || bytes == 0) return 0;
  return SysSetPrinterDataTyped(printer, text, bytes, REG_SZ, valueName);
}

// PdWriteDriverFileNames: the graphics and extra file names do not decide the
// result.
int PdWriteDriverFileNames(HANDLE printer, DriverContext* ctx) {
  const DriverConstants* k = ctx ? ctx->constants : nullptr;
  int ok = 1;
  if (k && k->outputLibraryName && !WriteText(printer, k->outputLibraryName, u"SPLUserModePrinterDriver")) ok = 0;
  if (k && k->settingsIniName && !WriteText(printer, k->settingsIniName, u"DriverIniFileName")) ok = 0;
  PdWriteGraphicsFileName(ctx);
  PdWriteEdFileName(ctx);
  return ok;
}

// PdWriteGraphicsFileName
int PdWriteGraphicsFileName(DriverContext* ctx) {
  WCHAR name[kNameChars];
  if (!SysGetDriverFileName(ctx, name, kNameChars)) return 0;
  return WriteText(ctx->printer, name, u"DriverGRFileName");
}

// PdWriteEdFileName: written empty when the model-list ini does not name one.
int PdWriteEdFileName(DriverContext* ctx) {
  if (!ctx) return 0;
  WCHAR ini[kNameChars] = {};
  WCHAR name[kEdNameChars] = {};
  PathGetModelListIni(ctx->printer, ini, kNameChars);
  if (ini[0]) IniReadString(u"DriversFileName", u"DriverEDFileName", u"", name, kEdNameChars, ini);
  name[kEdNameChars - 1] = 0;
  return WriteText(ctx->printer, name, u"DriverEDFileName");
}

// PdWritePermissionProbe: the spooler refuses the write to a caller without
// the right to change the printer.
int PdWritePermissionProbe(HANDLE printer, const void* data, DWORD size) {
  if (!printer || !data || size != sizeof(DWORD)) return 0;
  return SysSetPrinterDataTyped(printer, data, size, REG_DWORD, u"Permission");
}

// PdWritePrinterName / PdWriteDriverName
int PdWritePrinterName(HANDLE printer) { return WritePrinterInfoName(printer, false, u"VOXTPrinterName"); }
int PdWriteDriverName(HANDLE printer) { return WritePrinterInfoName(printer, true, u"DriverName"); }

// PdReadPrinterName: without a buffer the name lands in the work area, where
// the rename check compares it with the current one.
int PdReadPrinterName(HANDLE printer, WCHAR* buffer, DriverContext* ctx) {
  static_assert(std::size(WorkArea{}.printerName) == kPdPrinterNameChars);
  WCHAR* dest = buffer ? buffer : (ctx && ctx->work ? ctx->work->printerName : nullptr);
  return ReadText(printer, u"VOXTPrinterName", dest, kPdPrinterNameChars);
}

// SysGetDriverFileName / SysGetDriverHelpFileName
int SysGetDriverFileName(DriverContext* ctx, WCHAR* out, uint32_t capacity) {
  return DriverInfoFileName(ctx, false, out, capacity);
}
int SysGetDriverHelpFileName(DriverContext* ctx, WCHAR* out, uint32_t capacity) {
  return DriverInfoFileName(ctx, true, out, capacity);
}

// PdWriteHelpFileName
int PdWriteHelpFileName(DriverContext* ctx) {
  WCHAR name[kNameChars];
  if (!SysGetDriverHelpFileName(ctx, name, kNameChars)) return 0;
  return WriteText(ctx->printer, name, u"HelpFileName");
}

// PdReadHelpFileName
int PdReadHelpFileName(WCHAR* buffer, DWORD size, HANDLE printer) {
  if (!buffer || size < sizeof(WCHAR)) return 0;
  return ReadText(printer, u"HelpFileName", buffer, size / sizeof(WCHAR));
}

// PdWriteLogFileName: "QD41E100.DLL" gives "QD41E100.log"; a name without a
// dot gets ".log". A refused write is a failure.
int PdWriteLogFileName(int flag, DriverContext* ctx) {
  RegEnsurePrintLogDefaults(ctx);
  if (!flag) return 1;
  WCHAR name[kNameChars];
  if (!SysGetDriverFileName(ctx, name, kNameChars)) return 0;
  std::u16string_view n(name);
  const size_t dot = n.rfind(u'.');
  WCHAR log[kNameChars];
  const std::u16string_view stem = dot == std::u16string_view::npos ? n : n.substr(0, dot);
  if (!VxWideCopy(log, kNameChars, stem) || stem.size() + 4 >= kNameChars) return 0;
  VxWideCopy(log + stem.size(), kNameChars - stem.size(), u".log");
  return WriteText(ctx->printer, log, u"LogFileName");
}
