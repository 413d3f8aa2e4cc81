// Where the driver's files live: the shared and per-user settings folders, the
// driver folder, the per-printer settings ini and the model-list ini, the path
// macros of default-settings lists, the printer and driver names, the language
// section and resource library, and the region defaults.
//
// Paths stay in Windows form ("C:\..."); the platform maps them. Results that
// the text calls work-area fields point into the context's WorkArea: they stay
// valid for the context's life but change with the next call that fills the
// same field, so callers copy what they keep. Nothing here creates a file or a
// folder.
//
// Buffers always come with their capacity in characters and are always
// terminated; a path that would not fit is an empty result, never a cut one.
//
// Folders that outside values name (printer data, the registry, a print server)
// are used only when they pass PathIsSafeFolder; names and remainders that
// default-settings lists append to a folder may not climb out of it.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kPathMax = 260;

// ---- folders (paths-dirs.cpp)

// The shared settings folder; its length, 0 on failure (buffer emptied).
int PathGetSharedDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx);
int PathGetSharedDirForPrinter(WCHAR* buffer, uint32_t capacity, HANDLE printer);
// The shared folder as newer systems find it: printer data of a remote printer,
// the driver's registry value, else "_voxt" at the root of the system drive.
int PathResolveSharedDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx);
int PathResolveSharedDirForPrinter(WCHAR* buffer, uint32_t capacity, HANDLE printer);
// The per-user settings folder: the folder of the context's settings path once
// that is absolute, else PathGetUserDirDefault. Length, or 0.
int PathGetUserDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx);
int PathGetUserDirDefault(WCHAR* buffer, uint32_t capacity);
// The calling user's profile folder / LocalAppDataLow folder: non-zero when written.
int SysGetUserProfileDir(WCHAR* buffer, uint32_t capacity);
int SysGetLocalAppDataLowDir(WCHAR* buffer, uint32_t capacity);
// GetSystemDirectoryW's answer (0 when it does not fit).
int PathGetSystemDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx);

// 1 when a folder named from outside may be used: "X:\..." with a drive letter,
// no ".." step, no ':' after the drive (stream suffix), and it maps into the root.
int PathIsSafeFolder(const WCHAR* path);
// 1 when text appended below a folder stays below it: no ".." step (also ". ."
// forms the system would trim to it) and no ':'.
int PathStaysBelow(const WCHAR* rest);
// 1 for a bare file name: not empty, no separator, no ':', not "." or "..".
int PathIsPlainFileName(const WCHAR* name);

// ---- settings and model-list ini (paths-ini.cpp)

// The per-printer settings ini in the work area (recomputed on every call); an
// empty path when no folder was found. Null without a work area.
WCHAR* IniGetSettingsPath(DriverContext* ctx);
// For the query interface, without a context: mode 1 (terminal server) the
// per-user folder, else the shared folder of the printer. 1 and the path, or 0.
// The buffer holds `capacity` characters (at most 260 are used).
int IniGetSettingsPathForApi(WCHAR* buffer, uint32_t capacity, uint16_t mode, HANDLE printer);
// The model-list ini in the work area (recomputed on every call).
WCHAR* IniGetModelListPath(DriverContext* ctx);
// The key named by the driver in section "Models" of the model-list ini, in the
// work area (at most 32 characters); null when empty.
WCHAR* IniGetModelAlias(DriverContext* ctx);

// ---- driver folder and joins (paths-driver.cpp)

// The context's driver folder with its trailing backslash, in the work area (the
// spooler's default driver folder when the driver information cannot be read).
const WCHAR* PathGetDriverDir(DriverContext* ctx);
// The same for a printer handle into a buffer of 260 characters; returns the
// buffer (null without one).
WCHAR* PathGetDriverDirForPrinter(HANDLE printer, WCHAR* buffer, void* unused);
// Driver folder + a plain name in the work area's driver-folder buffer; empty
// when the name is not plain or does not fit.
WCHAR* PathJoinDriverDir(DriverContext* ctx, const WCHAR* fileName);
// Folder + "\" + name into the buffer, or an empty buffer when the folder is
// missing or the whole does not fit. A null buffer or name or capacity 0 leaves
// the buffer untouched.
WCHAR* PathJoinSharedDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName, DriverContext* ctx);
WCHAR* PathJoinWindowsDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName);
WCHAR* PathJoinSystemDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName);
// The driver file's folder (with its backslash) + remainder; the buffer is left
// as it was when the driver information cannot be read, emptied when the whole
// does not fit.
WCHAR* PathJoinPrinterDriverDir(WCHAR* buffer, uint32_t capacity, const WCHAR* remainder, HANDLE printer);
// "..\" groups resolved upward from the system folder: with C:\Windows\System32,
// "..\x.ini" -> "C:\Windows\x.ini". Empty when there are more groups than
// levels or the result does not fit.
WCHAR* PathJoinSystemDirUp(WCHAR* buffer, uint32_t capacity, const WCHAR* path);
// Expands the macros of a default-settings list entry in place ("%windir%",
// "%sysdir%", "..\", ".\", bare names; full paths stay). Mode 1 on NT 5 and
// later takes the driver-folder forms. 1 success, 0 failure (buffer emptied).
int PathExpandMacros(WCHAR* path, uint32_t capacity, uint16_t mode, DriverContext* ctx);
// Mode 1 expansion, then a base name and an extension of 1 to 3 characters.
int PathExpandSettingsFile(WCHAR* path, uint32_t capacity, DriverContext* ctx);

// ---- names (paths-names.cpp)

// 1 for "X:\..." and "\\..."; 0 for null.
int PathIsAbsolute(const WCHAR* path);
// Behind the last backslash (the whole path without one); null for null.
const WCHAR* PathFindFileName(const WCHAR* path);
// Behind the last dot of the file-name part, *length its length; the file-name
// part and 0 when there is no dot.
const WCHAR* PathFindExtension(const WCHAR* path, uint32_t* length);
// The file-name part, *length the characters before its first dot.
const WCHAR* PathGetBaseName(const WCHAR* path, uint32_t* length);
// 1 when the base name is not empty and the extension has 1 to 3 characters.
int PathHasShortExtension(const WCHAR* path);
int PathCheckShortExtension(const WCHAR* path);

// The work-area printer name / driver name, read from the spooler when empty;
// the driver name falls back to the constants' name ("US").
const WCHAR* SysGetPrinterName(DriverContext* ctx);
const WCHAR* SysGetDriverName(DriverContext* ctx);
// The language section from the interface-language item / the help file.
const WCHAR* IniSetLanguageSectionFromItem(DriverContext* ctx);
void IniSetLanguageSectionFromHelp(DriverContext* ctx);
// Driver folder + the model's resource library name with the two letters before
// its extension set to the interface language (in the driver-folder buffer);
// null when there is no model name or it is not a plain "name.ext" file name.
const WCHAR* ResGetLanguageDllPath(DriverContext* ctx);
// The model's resource library name that path is made from (through the
// installed model link when there is one); may be null.
const WCHAR* ResGetLanguageDllName(DriverContext* ctx);
// 1 when that library is the Japanese one ("..jp.xxx").
int ResIsJapaneseLanguageDll(DriverContext* ctx);

// ---- region (paths-region.cpp)

// 1, 2 or 5 from the first digit of the user locale's calling code, else 0.
int LocaleGetRegionCode(DriverContext* ctx);
// Region, display unit and paper into the work area; item 172 := region.
// ItemSetValue's result (0 without a work area).
uint32_t LocaleApplyDefaults(DriverContext* ctx);
