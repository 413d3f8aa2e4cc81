// What a printer-interface library gets besides the spooler's calls: the
// loader's thread-notification switch.
#include "platform/printer-events.h"

#include "platform/base.h"

// DisableThreadLibraryCalls: no thread notifications are ever sent here, so
// there is nothing to turn off for a module that is given.
BOOL DisableThreadLibraryCalls(HMODULE module) {
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
