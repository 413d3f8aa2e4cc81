// Printer and driver names, the help's language and kind.
#include "ui/host/ui-paths.h"

// Placeholders until the names land: buffers stay as they are.
WCHAR* SysQueryPrinterName(HANDLE, WCHAR* buffer, uint32_t) { return buffer; }
WCHAR* SysCopyPrinterInfoName(WCHAR* buffer, uint32_t, const PRINTER_INFO_2W*) { return buffer; }
WCHAR* SysGetPrinterDriverName(HANDLE, WCHAR* buffer, uint32_t) { return buffer; }
const WCHAR* CtxInitHelpLanguageCode(DriverContext*) { return u"us"; }
int UiHelpIsHtml(DriverContext*) { return 1; }
