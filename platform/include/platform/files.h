// Files, directories, find, mapping and the standing folders, with Win32 names and
// semantics over the root folder (every path goes through VxMapPath).
//
// Share modes are honoured between the handles of this process. Attributes: a
// read-only file is one without write permission bits; FILE_ATTRIBUTE_DIRECTORY;
// every other file reports FILE_ATTRIBUTE_ARCHIVE (hidden and system are not
// kept). The creation time cannot be set on the host and reads as the last
// status change.
#pragma once

#include <string>

#include "platform/types.h"

// Rights other areas may declare as well; identical values.
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u
#define FILE_READ_ATTRIBUTES 0x0080u
#define FILE_WRITE_ATTRIBUTES 0x0100u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Result codes of this area not in types.h.


typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(sizeof(LARGE_INTEGER) == 8);

extern "C" {

// Opens or creates a file. Security attributes and template are accepted and
// ignored (overlapped I/O is not offered). INVALID_HANDLE_VALUE on failure.
VXAPI HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                         HANDLE templateFile);
// Narrow form: the name is in the ANSI code page.
VXAPI HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                         HANDLE templateFile);
// overlapped must be null. A read at the end of the file succeeds with 0 bytes.
VXAPI BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped);
// A write the disk cannot take whole fails with ERROR_DISK_FULL and reports the
// bytes written in *written.
VXAPI BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* overlapped);
VXAPI DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method);
VXAPI BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method);
VXAPI BOOL SetEndOfFile(HANDLE h);
VXAPI DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh);
VXAPI BOOL GetFileSizeEx(HANDLE h, PLARGE_INTEGER size);
VXAPI BOOL FlushFileBuffers(HANDLE h);
VXAPI BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// Null times are left as they are; the creation time is accepted and not kept.
VXAPI BOOL SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

VXAPI DWORD GetFileAttributesW(LPCWSTR name);
VXAPI DWORD GetFileAttributesA(LPCSTR name);
VXAPI BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);
VXAPI BOOL GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);

// Mapping of a file (hFile must be a file handle; a 0-byte file with a 0 size
// cannot be mapped: ERROR_FILE_INVALID). A read-write mapping larger than the
// file grows the file. The name is accepted and not shared.
VXAPI HANDLE CreateFileMappingW(HANDLE hFile, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                LPCWSTR name);
// The offset must be a multiple of 65536; bytes 0 maps to the end of the mapping.
VXAPI LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
VXAPI BOOL UnmapViewOfFile(LPCVOID base);

// Wildcards * and ? in the last component, matched without regard to case.
// Non-root folders list "." and ".." as the system does.
VXAPI HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
VXAPI BOOL FindNextFileW(HANDLE h, LPWIN32_FIND_DATAW data);
VXAPI BOOL FindClose(HANDLE h);

// Copies through a temporary file in the target's folder renamed into place:
// a failed copy leaves no partial file. Times and the read-only attribute follow.
VXAPI BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
VXAPI BOOL DeleteFileW(LPCWSTR name);
VXAPI BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
VXAPI BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
VXAPI BOOL CreateDirectoryW(LPCWSTR name, void* security);
VXAPI BOOL RemoveDirectoryW(LPCWSTR name);

// The standing folders. Two-call protocol: a buffer too small returns the size
// needed including the terminator; otherwise the length copied without it.
VXAPI DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
VXAPI UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
VXAPI UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);
VXAPI UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
// "C:\Windows\Temp\" (created when missing).
VXAPI DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// <path>\<first 3 of prefix><hex>.TMP; unique 0 picks a free number and creates
// the file. buffer holds MAX_PATH characters. Returns the number used, 0 on failure.
VXAPI UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer);
// Expands %NAME% of the system's variables; unknown names stay as they stand.
// Returns the size needed including the terminator (0 on failure).
VXAPI DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size);

}  // extern "C"

// What one look at a file shows: which file it is (device and index), its
// length, and its last-write and change times to the nanosecond.
struct VxFileStamp {
  uint64_t device = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t writeSeconds = 0, writeNanoseconds = 0;
  int64_t changeSeconds = 0, changeNanoseconds = 0;
  FILETIME lastWrite{};  // as GetFileTime gives it
};
// The stamp of an open file: with asOpened the look its open made (no system
// call; for a handle just opened as good as a look now), else a look now.
VXAPI BOOL VxGetFileStamp(HANDLE file, VxFileStamp* out, BOOL asOpened);

// Groups lookups of files: while at least one batch lives, the process's ini
// reads and library loads by full path remember each name's host path and
// the names found missing, so a file looked for many times is looked up once.
// Anything this process does through the file functions that makes, removes
// or replaces a folder entry (an ini write included) forgets it; changes made
// by other processes are seen once the last batch has ended. Batches nest.
// Apart from batches, a file found missing under a folder whose times are
// settled is remembered while that folder is unchanged (one check of the
// folder instead of the whole lookup).
class VXAPI VxLookupBatch {
 public:
  VxLookupBatch();
  ~VxLookupBatch();
  VxLookupBatch(const VxLookupBatch&) = delete;
  VxLookupBatch& operator=(const VxLookupBatch&) = delete;

 private:
  bool counted_ = false;  // false when the batch could not be counted in
};
