// Bounded printf-style formatting of UTF-16 (and narrow) text.
//
// Conversions: %d %i %u %x %X %o %c %C %s %S %p %%, and %e %f %g (swprintf_s and the
// Vx forms only). Flags - 0 + space #, width and precision (also *). Sizes as on
// Windows: h = short / narrow, l = 32-bit / wide (LONG, DWORD), ll and I64 = 64-bit,
// I32 = 32-bit, I and z = pointer-sized, w = wide. In a wide format %s takes a wide
// string and %S (%hs) a narrow one, converted from the ANSI code page; in a narrow
// format the reverse. A null string prints "(null)". %n is refused (prints nothing).
//
// Every function writes at most its capacity, terminator included, and always
// terminates when the capacity is at least 1.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// _snwprintf_s count meaning "as much as fits".
#define _TRUNCATE (static_cast<size_t>(-1))

extern "C" {

// Formats into dst[cap]. Returns the characters written (terminator excluded), or -1
// when the output did not fit: dst then holds the truncated text, terminated. cap 0 or
// a null dst or format returns -1 and writes nothing (an empty string if it can).
VXAPI int VxFormatW(WCHAR* dst, size_t cap, const WCHAR* fmt, ...);
VXAPI int VxFormatWV(WCHAR* dst, size_t cap, const WCHAR* fmt, va_list args);
VXAPI int VxFormatA(char* dst, size_t cap, const char* fmt, ...);
VXAPI int VxFormatAV(char* dst, size_t cap, const char* fmt, va_list args);

// wsprintfW: the destination holds at most 1024 characters, terminator included, as
// documented. Returns the characters stored (terminator excluded); over-long output is
// cut at 1023 characters.
VXAPI int wsprintfW(LPWSTR dst, LPCWSTR fmt, ...);
VXAPI int wvsprintfW(LPWSTR dst, LPCWSTR fmt, va_list args);

// swprintf_s: returns the characters written; when the output does not fit, dst[0] is
// set to 0 and -1 is returned (the checked form's failure, without aborting).
VXAPI int swprintf_s(WCHAR* dst, size_t cap, const WCHAR* fmt, ...);
VXAPI int vswprintf_s(WCHAR* dst, size_t cap, const WCHAR* fmt, va_list args);

// _snwprintf_s: writes at most `count` characters (or, with _TRUNCATE, as many as fit
// in cap). Output cut at count or by _TRUNCATE returns -1 with the truncated text;
// output that overflows cap without _TRUNCATE returns -1 with dst[0] = 0.
VXAPI int _snwprintf_s(WCHAR* dst, size_t cap, size_t count, const WCHAR* fmt, ...);
VXAPI int _vsnwprintf_s(WCHAR* dst, size_t cap, size_t count, const WCHAR* fmt, va_list args);

}  // extern "C"

// ---- checked formatting of texts that come from outside (resource bundles)

// One argument of VxFormatFieldsW: a number for %d %i %u %x %X %o %c, a wide
// string for %s (%ls, %ws).
struct VxFormatArg {
  bool isText = false;
  long long number = 0;
  const WCHAR* text = nullptr;
};

// Fills the fields of `fmt` in order from `args` into dst[cap], checking each
// field against its argument: a field whose argument is missing or of the other
// kind, a width or precision of "*", %n, %S and any conversion not listed above
// are copied as they stand, unfilled, and take no argument. "%%" gives "%".
// Returns the characters written, or -1 when the text was cut to fit (dst is
// then terminated); a null dst or format or cap 0 writes nothing and returns -1.
VXAPI int VxFormatFieldsW(WCHAR* dst, size_t cap, const WCHAR* fmt, const VxFormatArg* args, size_t count);
