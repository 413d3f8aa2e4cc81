// Printer and driver names, the help's language and kind.
#include <iterator>
#include <string_view>

#include "core/model/language.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"

namespace {

// Copies a name only when it fits whole (shorter than size characters).
WCHAR* CopyWhenShorter(WCHAR* buffer, uint32_t size, const WCHAR* name) {
  if (name && VxWideLen(name) < size) VxWideCopy(buffer, size, name);
  return buffer;
}

const DriverConstants* Constants(const DriverContext* ctx) {
  return ctx && ctx->constants ? ctx->constants : CtxGetTemplate()->constants;
}

}  // namespace

// SysQueryPrinterName
WCHAR* SysQueryPrinterName(HANDLE printer, WCHAR* buffer, uint32_t size) {
  if (!buffer) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  SysCopyPrinterInfoName(buffer, size, info);
  SysFree(info);
  return buffer;
}

// SysCopyPrinterInfoName
WCHAR* SysCopyPrinterInfoName(WCHAR* buffer, uint32_t size, const PRINTER_INFO_2W* info) {
  if (!buffer) return nullptr;
  return info ? CopyWhenShorter(buffer, size, info->pPrinterName) : buffer;
}

// SysGetPrinterDriverName: the copy is bounded by size, like every other.
WCHAR* SysGetPrinterDriverName(HANDLE printer, WCHAR* buffer, uint32_t size) {
  if (!buffer || size == 0) return buffer;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  if (info) CopyWhenShorter(buffer, size, info->pDriverName);
  SysFree(info);
  const DriverConstants* k = Constants(nullptr);
  if (!buffer[0] && k && k->fallbackDriverName) VxWideCopy(buffer, size, k->fallbackDriverName);
  return buffer;
}

// CtxInitHelpLanguageCode: while a printer is being installed (creation mode
// 1) its printer data has no help file name yet, so the driver's is asked.
const WCHAR* CtxInitHelpLanguageCode(DriverContext* ctx) {
  if (!ctx || !ctx->work) return u"us";
  WorkArea* w = ctx->work;
  const WCHAR* code = nullptr;
  if (w->creationMode == 1) {
    WCHAR help[kPathMax + 1];
    SysGetDriverHelpFileName(ctx, help, std::size(help));  // emptied when there is none
    code = ResLanguageCodeFromFileName(help);
  } else {
    code = ResGetHelpLanguageCode(ctx);
  }
  VxWideCopy(w->helpLanguageCode, std::size(w->helpLanguageCode), code && code[0] ? code : u"us");
  return w->helpLanguageCode;
}

// UiHelpIsHtml: bit 0 of the constants' last 32-bit word.
int UiHelpIsHtml(DriverContext* ctx) {
  const DriverConstants* k = Constants(ctx);
  return k && ((k->htmlHelp >> 32) & 1) ? 1 : 0;
}

// UiHelpLanguageStep: the interface library's language step of context
// creation keeps the shared step's language section and adds the help code.
void UiHelpLanguageStep(DriverContext* ctx) {
  IniSetLanguageSectionFromHelp(ctx);
  CtxInitHelpLanguageCode(ctx);
}
