// Identity and system facts, as settings of the platform.
//
// The user name, administrator or not, terminal server or not, the operating-
// system version, the ANSI code page and the locale are settings so tests and the
// command can play each case. They are kept in the root ("platform.ini", section
// [platform]) and read when first needed; VxSettingSet changes them for this
// process and, with persist, for later ones. The values belong to their root: when
// the root changes, the next read starts afresh from the new root's file.
//
// Names and defaults:
//   user            the login name               (default: $USER or "user")
//   admin           1 administrator, 0 not       (default 1)
//   terminal-server 1 terminal server, 0 not     (default 0)
//   os-version      major.minor.build            (default 10.0.19045)
//   os-product      1 workstation, 2 domain controller, 3 server (default 1)
//   os-service-pack service pack major number    (default 0)
//   codepage        the ANSI code page           (default 1252)
//   lcid            the user's locale identifier (default 1033)
//   computer        the computer name            (default "VOXTHOST")
#pragma once

#include <string>

#include "platform/heap.h"
#include "platform/types.h"

// The value of a setting (its default when unset); empty for an unknown name.
VXAPI std::string VxSettingGet(const std::string& name);
// Sets a setting; false with ERROR_INVALID_PARAMETER for an unknown name or a
// value of the wrong form. persist writes it to the root's platform.ini.
VXAPI bool VxSettingSet(const std::string& name, const std::string& value, bool persist);
// Forgets in-process values so the next read comes from the root again (tests).
VXAPI void VxSettingsReset();
// Every known setting name, in a stable order, ending with a null.
VXAPI const char* const* VxSettingNames();
// True when name is a setting; then *why (if given) is set to what a valid value looks
// like, for error messages.
VXAPI bool VxSettingKnown(const std::string& name, std::string* why);

// Convenience readers.
VXAPI bool VxIsAdministrator();
VXAPI bool VxIsTerminalServer();
VXAPI std::u16string VxUserName();


#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15

// ---- version

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003
#define VER_SUITE_TERMINAL 0x00000010
#define VER_SUITE_SINGLEUSERTS 0x00000100

#define VER_MINORVERSION 0x0000001
#define VER_MAJORVERSION 0x0000002
#define VER_BUILDNUMBER 0x0000004
#define VER_PLATFORMID 0x0000008
#define VER_SERVICEPACKMINOR 0x0000010
#define VER_SERVICEPACKMAJOR 0x0000020
#define VER_SUITENAME 0x0000040
#define VER_PRODUCT_TYPE 0x0000080

#define VER_EQUAL 1
#define VER_GREATER 2
#define VER_GREATER_EQUAL 3
#define VER_LESS 4
#define VER_LESS_EQUAL 5
#define VER_AND 6
#define VER_OR 7

// ---- locale

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_INVARIANT 0x007F
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_RETURN_NUMBER 0x20000000u

#define LOCALE_ILANGUAGE 0x0001
#define LOCALE_SLANGUAGE 0x0002
#define LOCALE_SABBREVLANGNAME 0x0003
#define LOCALE_ICOUNTRY 0x0005
#define LOCALE_SABBREVCTRYNAME 0x0007
#define LOCALE_IDEFAULTLANGUAGE 0x0009
#define LOCALE_IDEFAULTCOUNTRY 0x000A
#define LOCALE_IDEFAULTCODEPAGE 0x000B
#define LOCALE_IMEASURE 0x000D
#define LOCALE_SENGLANGUAGE 0x1001
#define LOCALE_SENGCOUNTRY 0x1002
#define LOCALE_IDEFAULTANSICODEPAGE 0x1004
#define LOCALE_IPAPERSIZE 0x100A
#define LOCALE_SISO639LANGNAME 0x0059
#define LOCALE_SISO3166CTRYNAME 0x005A
#define LOCALE_SNAME 0x005C

// ---- known folders (documented identifiers)

inline constexpr KNOWNFOLDERID FOLDERID_LocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
inline constexpr KNOWNFOLDERID FOLDERID_LocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
inline constexpr KNOWNFOLDERID FOLDERID_RoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
inline constexpr KNOWNFOLDERID FOLDERID_Documents = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
inline constexpr KNOWNFOLDERID FOLDERID_ProgramData = {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
inline constexpr KNOWNFOLDERID FOLDERID_Windows = {0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}};
inline constexpr KNOWNFOLDERID FOLDERID_System = {0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}};
inline constexpr KNOWNFOLDERID FOLDERID_Profile = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};
inline constexpr KNOWNFOLDERID FOLDERID_ProgramFiles = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};

#define KF_FLAG_CREATE 0x00008000u
#define KF_FLAG_DONT_VERIFY 0x00004000u

extern "C" {
// Two-call: *size in characters including the terminator; too small or a null buffer
// gives ERROR_INSUFFICIENT_BUFFER with *size set to what is needed.
VXAPI BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
// On success *size is the length without the terminator; too small gives
// ERROR_BUFFER_OVERFLOW with *size the length needed including it.
VXAPI BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

// dwOSVersionInfoSize must be the size of one of the two structures
// (ERROR_INSUFFICIENT_BUFFER otherwise).
VXAPI BOOL GetVersionExW(LPOSVERSIONINFOW info);
VXAPI ULONGLONG VerSetConditionMask(ULONGLONG mask, DWORD typeMask, BYTE condition);
// Major, minor and service pack compare as one version, in that order; the others
// compare on their own. FALSE with ERROR_OLD_WIN_VERSION when the system does not
// match, ERROR_BAD_ARGUMENTS for an empty type mask or condition.
VXAPI BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask);

VXAPI LCID GetUserDefaultLCID();
VXAPI LCID GetSystemDefaultLCID();
VXAPI LCID GetThreadLocale();
VXAPI LANGID GetUserDefaultLangID();
VXAPI LANGID GetSystemDefaultLangID();
VXAPI LANGID GetUserDefaultUILanguage();
VXAPI LANGID GetSystemDefaultUILanguage();
// Two-call: cch 0 returns the characters needed including the terminator; too small
// returns 0 with ERROR_INSUFFICIENT_BUFFER. Unknown locale: ERROR_INVALID_PARAMETER;
// unknown type: ERROR_INVALID_FLAGS. LOCALE_RETURN_NUMBER writes a DWORD (returns 2).
VXAPI int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cch);

// "C:\Users\<user>", two-call like GetUserNameW. The token is not consulted.
VXAPI BOOL GetUserProfileDirectoryW(HANDLE token, LPWSTR dir, LPDWORD size);
// The Windows-form path of a known folder, allocated with CoTaskMemAlloc (the caller
// frees it with CoTaskMemFree); *path is null on failure. KF_FLAG_CREATE creates the
// mapped folder under the root.
VXAPI HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, LPWSTR* path);

// Windows variables (USERNAME, USERPROFILE, SystemRoot, windir, APPDATA, LOCALAPPDATA,
// ProgramData, COMPUTERNAME, TEMP, TMP, and PATH, "C:\Windows\System32;C:\Windows"
// until set) come from the settings; others from variables
// set with SetEnvironmentVariableW in this process, then the host environment.
// Returns the length without terminator, or the size needed with it when the buffer
// is too small; 0 with ERROR_ENVVAR_NOT_FOUND when unset.
VXAPI DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// Sets (value null: removes) a variable for this process's Windows view only; the
// host environment is not changed.
VXAPI BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
}
