// _lopen and friends over the file handles of files.cpp.
#include "platform/lfile.h"

#include <cstdint>

#include "platform/base.h"
#include "platform/files.h"
#include "handles.h"

namespace {

// Offers the old integer file calls on top of the handle-based ones. _lopen narrows a new handle
// to an HFILE, and the other calls widen it back here before passing it on, so the number must
// survive both conversions unchanged.
HANDLE HandleOf(HFILE f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }

}  // namespace

HFILE _lopen(LPCSTR name, int mode) {
  // Only the low two bits choose the access; sharing bits in mode are ignored, and both kinds of
  // sharing are always allowed.
  DWORD access = (mode & 3) == OF_WRITE ? GENERIC_WRITE : (mode & 3) == OF_READWRITE ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE h = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return HFILE_ERROR;
  intptr_t n = reinterpret_cast<intptr_t>(h);
  if (n <= 0 || n > INT32_MAX) {  // handles are small numbers; refuse one that is not
    // Closing comes first so that the error set next is the one the caller sees.
    CloseHandle(h);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return HFILE_ERROR;
  }
  return static_cast<HFILE>(n);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  DWORD read = 0;
  if (file == HFILE_ERROR || !ReadFile(HandleOf(file), buffer, count, &read, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return read;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (file == HFILE_ERROR || origin < 0 || origin > 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  DWORD at = SetFilePointer(HandleOf(file), offset, nullptr, static_cast<DWORD>(origin));
  return at == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
  return file != HFILE_ERROR && VxHandleClose(HandleOf(file), VxKind::File) ? 0 : HFILE_ERROR;
}
