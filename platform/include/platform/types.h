// Basic types, result codes and calling conventions of the platform layer.
//
// The driver is written against the Win32 names and semantics; this layer declares
// them itself with the documented sizes and values and implements them on POSIX.
// WCHAR is UTF-16 (char16_t) everywhere, never wchar_t.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function of the platform layer is exported from libvoxtplatform.so, whatever
// visibility the including library is built with.
#define VXAPI __attribute__((visibility("default")))
#define WINAPI
#define CALLBACK
#define APIENTRY

// A 32-bit integer rather than C++ bool, so an answer such as 2 counts as true yet differs from
// TRUE; test against zero instead of comparing with TRUE.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t UCHAR;
typedef uint16_t WORD;
typedef uint16_t USHORT;
// Fixed at 32 bits because unsigned long is 64 bits wide on LP64 systems, which would change the
// layout of every record below that holds one.
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef int32_t INT;
typedef int16_t SHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef uint64_t DWORD64;
// The _PTR types are as wide as a pointer. A pointer kept in a LONG or DWORD would lose its upper
// half on a 64-bit build.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t SIZE_T;
typedef intptr_t SSIZE_T;
typedef LONG_PTR LPARAM;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LRESULT;
typedef char CHAR;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef WORD LANGID;
typedef DWORD LCID;
typedef DWORD LCTYPE;
// Signed on purpose: the top bit marks failure, which is what SUCCEEDED and FAILED test.
typedef LONG HRESULT;
typedef DWORD ACCESS_MASK;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// HMODULE and HKEY point to different incomplete structs, so the compiler refuses to mix them up,
// although either still converts silently to HANDLE, a plain void*.
typedef struct VxModule* HMODULE;
typedef HMODULE HINSTANCE;
typedef struct VxKey* HKEY;
typedef HKEY* PHKEY;
// Carries no real signature; cast it to the function's true type before calling, since a call
// through the wrong type is undefined.
typedef void (*FARPROC)();

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
// All bits set, not null, so a null check does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu

// The primary language takes the low 10 bits and the sublanguage the 6 above: primary 0x09 with
// sublanguage 0x01 gives 0x0409. A primary value of 0x400 or more would spill into the
// sublanguage.
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(l) (static_cast<WORD>(l) & 0x3ff)
#define SUBLANGID(l) (static_cast<WORD>(l) >> 10)
#define MAKELCID(l, s) (static_cast<DWORD>((static_cast<DWORD>(static_cast<WORD>(s)) << 16) | static_cast<DWORD>(static_cast<WORD>(l))))
#define LANGIDFROMLCID(l) (static_cast<WORD>(l))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high word is widened to DWORD before the shift, because a WORD promotes to signed int and
// 0x8000 << 16 would not fit it. MAKELONG(0x5678, 0x1234) gives 0x12345678; a high word from
// 0x8000 up gives a negative LONG.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))

// One 64-bit count in two halves, joined as (high << 32) | low. The record is only 4-byte aligned,
// so join the halves instead of casting its address to a ULONGLONG pointer.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  // Sits between month and day, so a positional initialiser must give it a value or the later
  // fields shift by one.
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
typedef GUID KNOWNFOLDERID;
typedef const GUID& REFKNOWNFOLDERID;

// Result codes (the documented values).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_OPEN_FAILED 110L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NOT_OWNER 288L
#define ERROR_TOO_MANY_POSTS 298L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_ARITHMETIC_OVERFLOW 534L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_CANCELLED 1223L
#define ERROR_NOT_FOUND 1168L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_NO_TOKEN 1008L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_OLD_WIN_VERSION 1150L
#define ERROR_INVALID_ACL 1336L
#define ERROR_INVALID_SID 1337L
#define ERROR_INVALID_SECURITY_DESCR 1338L
#define ERROR_INVALID_PRINTER_NAME 1801L
#define ERROR_PRINTER_ALREADY_EXISTS 1802L
#define ERROR_INVALID_PRINTER_COMMAND 1803L
#define ERROR_INVALID_DATATYPE 1804L
#define ERROR_INVALID_ENVIRONMENT 1805L
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#define ERROR_INVALID_FORM_NAME 1902L
#define ERROR_INVALID_FORM_SIZE 1903L
#define ERROR_INVALID_PRINTER_STATE 1906L
#define ERROR_UNKNOWN_PRINTPROCESSOR 1798L
#define ERROR_PRINTER_DRIVER_IN_USE 3001L
#define ERROR_OPERATION_ABORTED 995L
#define ERROR_TIMEOUT 1460L
#define ERROR_INTERNAL_ERROR 1359L

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
// The cast matters: the literal is a positive 64-bit long on LP64, while a stored HRESULT is
// negative, so the two would never compare equal without it.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
// S_FALSE counts as success too. Do not pass a plain ERROR_ code: 5 is positive and would look
// like success.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Zero and values already negative pass through; others keep their low 16 bits and gain facility 7
// and the failure bit, so 87 (0x57) becomes 0x80070057, which is E_INVALIDARG. The argument is
// evaluated twice, so pass a variable, not a call with side effects.
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000)))

// Further result codes.
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#define ERROR_BAD_ARGUMENTS 160L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_FILE_INVALID 1006L
#define ERROR_GENERIC_NOT_MAPPED 1360L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_MAPPED_ALIGNMENT 1132L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_NOT_LOCKED 158L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_PRINTER_DRIVER_ALREADY_INSTALLED 1795L
#define ERROR_REVISION_MISMATCH 1306L
#define ERROR_UNKNOWN_REVISION 1305L

// Access rights shared by files, registry keys, printers and tokens.
#define DELETE 0x00010000
#define GENERIC_ALL 0x10000000
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000
#define MAXIMUM_ALLOWED 0x02000000
#define READ_CONTROL 0x00020000
// The five rights DELETE, READ_CONTROL, WRITE_DAC, WRITE_OWNER and SYNCHRONIZE together;
// STANDARD_RIGHTS_REQUIRED is the same set without SYNCHRONIZE.
#define STANDARD_RIGHTS_ALL 0x001F0000
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_REQUIRED 0x000F0000
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define SYNCHRONIZE 0x00100000
#define WRITE_DAC 0x00040000
#define WRITE_OWNER 0x00080000

// Dialog and message-box results.
#define IDOK 1
#define IDCANCEL 2

// The halves overlay QuadPart, low half first to match little-endian order: 0x100000002 reads as
// LowPart 2 and HighPart 1. Set both halves before reading QuadPart, or the other one holds stale
// bits.
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

// Window handles are opaque to everything but the window model.
typedef struct HWND__* HWND;

typedef struct tagSIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

// Has the same fields as RECT in window.h but is a separate type, so one cannot be assigned to the
// other.
typedef struct _RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECTL, *PRECTL;

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

static_assert(sizeof(WCHAR) == 2);
// A wrong width stops the build here instead of shifting fields at run time.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WORD) == 2 && sizeof(BOOL) == 4);
static_assert(sizeof(LARGE_INTEGER) == 8 && sizeof(RECTL) == 16);
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16 && sizeof(GUID) == 16);
