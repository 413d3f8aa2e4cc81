// Last error, the root folder and the wide-string helpers every part of the
// platform layer and the driver use.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

extern "C" {

// GetLastError / SetLastError: one slot per thread, shared by every library of the
// process because it lives here.
VXAPI DWORD GetLastError();
VXAPI void SetLastError(DWORD code);

// Wide-string functions with their Win32 behaviour. lstrcpynW copies at most
// max - 1 characters and always terminates (max 0 writes nothing).
VXAPI int lstrlenW(LPCWSTR s);
VXAPI int lstrlenA(LPCSTR s);
VXAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
VXAPI int lstrcmpW(LPCWSTR a, LPCWSTR b);
VXAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b);
VXAPI int lstrcmpiA(LPCSTR a, LPCSTR b);

// MulDiv: a x b / c with a 64-bit product, rounded half away from zero; -1 for
// c 0 or a result outside the 32-bit range.
VXAPI int MulDiv(int a, int b, int c);

}  // extern "C"

// The Vx helpers below that hand back a std::string or std::u16string allocate
// as the standard library does and so may throw std::bad_alloc: they are for
// the layer's own code and the tools, which catch it. The functions of the
// system's interface above and in the other headers never throw; out of
// memory makes them fail with ERROR_NOT_ENOUGH_MEMORY.

// The root folder under which every file and store of the platform lives:
// $VOXT_ROOT, or ~/.local/share/voxt. VxSetRoot overrides it for this process
// (tests, the command's --root); an empty value returns to the default.
VXAPI std::string VxGetRoot();
VXAPI void VxSetRoot(const std::string& path);
// Whether the root is `path` now: VxGetRoot() == path without making the string.
VXAPI bool VxRootIs(std::string_view path);

// UTF-8 <-> UTF-16. Invalid input is replaced with U+FFFD, never dropped silently.
VXAPI std::u16string VxUtf8ToWide(std::string_view s);
VXAPI std::string VxWideToUtf8(std::u16string_view s);

// Length of a terminated wide string; 0 for null.
VXAPI size_t VxWideLen(const WCHAR* s);
// Copies src into dst[cap], truncating, always terminated when cap > 0. Returns
// false when src did not fit.
VXAPI bool VxWideCopy(WCHAR* dst, size_t cap, std::u16string_view src);
// Case-insensitive comparison and folding as the system's names compare
// (simple per-character case mapping).
VXAPI int VxWideCompareI(std::u16string_view a, std::u16string_view b);
VXAPI WCHAR VxWideUpper(WCHAR c);
VXAPI WCHAR VxWideLower(WCHAR c);
VXAPI std::u16string VxWideToUpper(std::u16string_view s);
VXAPI std::u16string VxWideToLower(std::u16string_view s);
// A wide view of a possibly null pointer.
inline std::u16string_view VxView(const WCHAR* s) { return s ? std::u16string_view(s) : std::u16string_view(); }

extern "C" {
// CloseHandle closes a file, mapping, mutex, event or token handle.
VXAPI BOOL CloseHandle(HANDLE h);
}
