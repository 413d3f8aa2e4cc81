// The shared settings folder of a machine and the small file utilities that
// the set-up and the settings files share.
//
// The shared folder holds the maker-wide ini files, the shared copy of each
// printer's settings ini and the exported settings bundles. It is found per
// printer (a print server's client folder, the driver's registry value, else
// "_voxt" at the root of the system drive), created hidden, owned by the
// Administrators and given the access list of `SecBuildSharedDacl`.
//
// Links are never followed by the writers here: a folder entry that is a
// symbolic link (or a file with more than one hard link) is neither given an
// access list, nor descended into, nor taken as the shared folder itself.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/file-security.h"
#include "platform/security.h"
#include "platform/spooler.h"

// Flags of the apply functions: the given path alone; otherwise the entries
// directly inside a folder too (files always, subfolders with kSecApplySubdirs,
// and their content with kSecApplyDescend).
inline constexpr uint32_t kSecApplyPathOnly = 0x1;
inline constexpr uint32_t kSecApplySubdirs = 0x2;
inline constexpr uint32_t kSecApplyDescend = 0x4;

// ---- the folder

// The shared folder for a printer (handle, and level-2 information when the
// caller holds it); the system folder before NT 5. Length, 0 on failure.
int UiPathGetSharedDir(WCHAR* buffer, uint32_t capacity, HANDLE printer, const PRINTER_INFO_2W* info);
int PathResolveSharedDirForInfo(WCHAR* buffer, uint32_t capacity, HANDLE printer, const PRINTER_INFO_2W* info);
// "_voxt" at the root of the system drive. Length, 0 on failure.
int PathGetDefaultSharedDir(WCHAR* buffer, uint32_t capacity);
// The same rule for a given system folder ("D:\WINNT\system32" -> "D:\_voxt").
int PathDefaultSharedDirOf(const WCHAR* systemDir, WCHAR* buffer, uint32_t capacity);

// Creates the printer's shared folder, hidden, with its owner and access list
// on the folder alone. The result of the creation.
bool SetupCreateSharedDir(HANDLE printer);
bool SetupCreateSharedDirForCtx(DriverContext* ctx);
// Deletes "_voxt" at the root of the system drive with its content (links are
// removed, never followed). False when it cannot be listed (missing, a link).
bool SetupRemoveDefaultSharedDir(HANDLE printer);
// Gives the shared folder and the files directly in it the owner and the
// access list. Before NT 5 the fallback device ini of the folder gets them
// (created when missing). False when the access list cannot be built or the
// folder is not there to secure.
bool SetupSecureSharedDir(DriverContext* ctx);
bool SetupSecureSharedDirNt5(HANDLE printer);

// ---- security descriptors

// Owner BUILTIN\Administrators, not defaulted, no access list.
PSECURITY_DESCRIPTOR SecBuildAdminOwner();
// The shared folder's access list, inherited by files and folders made in it:
// Administrators and SYSTEM full access, Users read, write and delete of
// content (no right to change the access list or the owner).
PSECURITY_DESCRIPTOR SecBuildSharedDacl();
void SecFreeOwnerDescriptor(PSECURITY_DESCRIPTOR sd);
void SecFreeDaclDescriptor(PSECURITY_DESCRIPTOR sd);
// Build, set on the path, then (without kSecApplyPathOnly) on its entries.
// False only when the descriptor cannot be built or the path is a link.
bool SecApplyAdminOwner(const WCHAR* path, uint32_t flags);
bool SecApplySharedDacl(const WCHAR* path, uint32_t flags);
void SecApplyToChildren(const WCHAR* dir, PSECURITY_DESCRIPTOR sd, uint32_t flags, SECURITY_INFORMATION kind);

// ---- files

// Deletes every file matching the wildcard path (read-only cleared first).
// True when at least one attribute change succeeded.
bool FileDeleteByPattern(const WCHAR* pattern);
// Removes every entry of the folder (subfolders by descending, links as links).
// True when the listing could be started.
bool DirDeleteContents(const WCHAR* dir);
// Clears the read-only attribute when set; always 1.
int FileClearReadOnly(const WCHAR* path);
// Creates the folder, or finds it there already (not a link). False for null.
bool DirCreate(const WCHAR* path);
// Copies source to target when they differ: both must be absolute ("X:...").
// Mode 1: only when the target is missing. Other modes: when the last-write
// times differ (an existing target is replaced).
bool FileCopyIfDifferent(const WCHAR* target, const WCHAR* source, uint32_t mode);
// IniWriteString that keeps the file's last-write time (null value deletes).
int IniWriteStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* path);
