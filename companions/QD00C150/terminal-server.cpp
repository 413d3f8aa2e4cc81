// Terminal-server library stand-in. The driver loads it from the driver folder and
// asks one question with no arguments: 1 means the machine is a terminal server.
#include "platform/sysinfo.h"

extern "C" __attribute__((visibility("default"))) int _IsTSE_WMICOM_VOXT_Printer_Driver() {
  try {
    return VxIsTerminalServer() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
