// Stand-in configuration library: its DrvDocumentProperties answers with a device
// mode whose device name shows the printer its handle names, so a test sees both
// that it was called and that the handle it got works.
#include <cstring>

#include "platform/base.h"
#include "platform/spooler.h"

namespace {
constexpr WORD kExtra = 16;
}

extern "C" __attribute__((visibility("default"))) LONG DrvDocumentProperties(HWND, HANDLE hPrinter, LPWSTR,
                                                                              PDEVMODEW pdmOutput,
                                                                              PDEVMODEW pdmInput, DWORD fMode) {
  if (fMode == 0) return static_cast<LONG>(sizeof(DEVMODEW) + kExtra);
  BYTE info[512];
  DWORD need = 0;
  if (!GetPrinterW(hPrinter, 4, info, sizeof info, &need)) return -1;
  PRINTER_INFO_4W p4;
  std::memcpy(&p4, info, sizeof p4);
  if ((fMode & DM_OUT_BUFFER) && pdmOutput) {
    std::memset(pdmOutput, 0, sizeof(DEVMODEW) + kExtra);
    std::u16string name = u"stand-in:" + std::u16string(VxView(p4.pPrinterName));
    VxWideCopy(pdmOutput->dmDeviceName, CCHDEVICENAME, name);
    pdmOutput->dmSpecVersion = DM_SPECVERSION;
    pdmOutput->dmSize = sizeof(DEVMODEW);
    pdmOutput->dmDriverExtra = kExtra;
    pdmOutput->dmFields = DM_ORIENTATION;
    pdmOutput->dmOrientation = DMORIENT_PORTRAIT;
    if ((fMode & DM_IN_BUFFER) && pdmInput && (pdmInput->dmFields & DM_ORIENTATION))
      pdmOutput->dmOrientation = pdmInput->dmOrientation;
  }
  return IDOK;
}
