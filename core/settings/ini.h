// Ini access of the whole driver and the helpers around settings files.
//
// Every ini read and write goes through IniReadInt / IniReadString /
// IniWriteString: section names have '[' and ']' replaced by ',' (so a printer
// named with brackets still has a section of its own), and each write is
// flushed at once so other processes see it.
//
// Beside them: small file operations (exists, delete, copy, compare times,
// bring a file up to date from the driver folder), the companion names of
// settings files, and the tests that decide whether a default settings file
// is offered (version key, condition groups, disable section, stamp rule).
//
// File names that default-settings lists give are confined: a name joined to
// the driver or system folder must be a plain file name, and an absolute
// target must be a safe local path (PathIsSafeFolder). Failed deletes, copies,
// reads and writes are reported as failures.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kIniSectionMax = 260;

// ---- ini access (ini-access.cpp)

// Replaces '[' and ']' by ','. Into `out` of `capacity` characters; 0 when the
// name is null, longer than 260 characters or does not fit.
int IniCleanSectionName(const WCHAR* section, WCHAR* out, uint32_t capacity);
// GetPrivateProfileIntW with the cleaned section; the default when the section
// cannot be cleaned.
int IniReadInt(const WCHAR* section, const WCHAR* key, int defaultValue, const WCHAR* path);
// GetPrivateProfileStringW with the cleaned section: characters copied. When the
// section cannot be cleaned the buffer receives the default (cut to fit).
uint32_t IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* buffer,
                       uint32_t capacity, const WCHAR* path);
// WritePrivateProfileStringW with the cleaned section (null key deletes the
// section, null value the key), then a flush of the file. The write's result;
// 0 when nothing was written.
int IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* path);

// The "[" of the header line of a section in narrow ini text of `length` bytes
// (case ignored), or null; *sectionLength (optional) the bytes of the whole
// section up to the next header or the end. Never reads past `length`.
const char* IniFindSectionText(const char* name, const char* text, uint32_t length, uint32_t* sectionLength);
// Behind the next line feed, or at the terminating NUL; *count (optional) the
// bytes passed, the line feed included.
const char* TextSkipLine(const char* text, uint32_t* count);

// ---- files (ini-files.cpp)

int FileExists(const WCHAR* path);
// 1 when the file was deleted (its attributes are set to normal first).
int FileDelete(const WCHAR* path);
// 1 when copied and the target's attributes set to normal, then archive.
int FileCopy(const WCHAR* source, const WCHAR* target, int failIfExists);
// Mode 0: 1 when both last-write times are equal; mode 1: 1 when the second is
// not earlier than the first. Other modes and missing files: 0.
int FileCompareTimes(const WCHAR* first, const WCHAR* second, uint32_t mode);
// One read / write of `count` bytes: the count when all of it was transferred,
// else -1.
int32_t FileReadBlock(HANDLE file, void* buffer, uint32_t count);
int32_t FileWriteBlock(HANDLE file, const void* buffer, uint32_t count);
// Brings "<system folder>\fileName" up to date from the driver folder's file
// (sourceName, or fileName). Type 1: copy only when missing; other types: copy
// when the target is older or missing. 1 when present or copied (type 1) /
// copied (other types). Both names must be plain file names.
int FileInstallToSystemDir(const WCHAR* fileName, const WCHAR* sourceName, uint32_t type, DriverContext* ctx);
// The same onto an absolute target from the driver folder's file (sourceName or
// the target's own name); a bare target name goes to FileInstallToSystemDir.
// Other types refresh when FileCompareTimes(source, target, mode) is 0.
int FileRefreshFromDriverDirEx(const WCHAR* target, const WCHAR* sourceName, uint32_t type, DriverContext* ctx,
                               uint32_t mode);
int FileRefreshFromDriverDir(const WCHAR* target, const WCHAR* sourceName, uint32_t type, DriverContext* ctx);

// ---- default settings files (ini-conditions.cpp)

// 1 when the printer section holds "QstVersion".
int SetFileHasVersion(const WCHAR* path, DriverContext* ctx);
// 1 when every present "condition" group holds (or the model has no condition
// entry).
int SetFileCheckConditions(const WCHAR* path, DriverContext* ctx);
// One term of a condition: blanks, '!', a name (into token, at most
// capacity - 1 bytes, always terminated), blanks, the connector. Returns the
// bytes consumed; *notFlag 1 for '!', *andFlag 1 when '&' follows.
uint32_t SetFileParseConditionToken(const char* text, char* token, uint32_t capacity, int* notFlag, int* andFlag);
// Evaluates one condition expression left to right against the condition node.
int SetFileEvalCondition(const char* expression, const void* node, DriverContext* ctx);
// 1 unless section "disable" names the driver with a non-zero value.
int SetFileIsEnabledForDriver(const WCHAR* path, DriverContext* ctx);
// 1 when the file may be offered while the tint-block item is on.
int SetFileIsStampFree(const WCHAR* path, DriverContext* ctx);
// Always 1.
int PresetAcceptDefaultFile(const WCHAR* path, DriverContext* ctx);
// Adds a preset entry ("NoName" for an empty name); with flag 0x40 only when the
// file is enabled, its conditions hold and it is stamp-free. Always 1.
int PresetAddDefaultEntry(void* unused, const WCHAR* path, const WCHAR* name, const WCHAR* comment, uint32_t flags,
                          DriverContext* ctx);

// ---- companions and conversion (ini-companions.cpp)

// Copies source with everything after the last dot of its file-name part
// replaced by ext. 0 for a null or empty argument, a name without a dot, or a
// result that does not fit capacity.
int SetFileReplaceExtension(WCHAR* target, const WCHAR* source, const WCHAR* ext, uint32_t capacity);
// Settings-ini folder + "\" + the source's file name with extension "qsr".
int SetFileMakeCompanionInUserDir(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx);
int SetFileMakeUserQsrPath(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx);
// Driver folder + the source's file name; extension "qsd" with flag 4, "qsq"
// with flag 0x10, unchanged otherwise.
int SetFileMakeCompanionInDriverDir(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx,
                                    uint32_t flags);
int SetFileMakeDriverQsqPath(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx);
int SetFileSetQsdExtension(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx);
int SetFileSetQsqExtension(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx);
// Rebuilds target from source: its "condition" and "disable" sections, its
// settings (imported and exported with flag 0x2000, the context's own settings
// kept), and "Readonly". 1 when every step succeeded.
int SetFileConvertCopy(const WCHAR* target, const WCHAR* source, uint32_t flags, DriverContext* ctx);
