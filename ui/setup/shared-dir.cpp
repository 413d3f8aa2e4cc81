// The shared settings folder: where it is, creating and securing it, removing
// the default one, and the small file utilities of the set-up.
#include "ui/setup/shared-dir.h"

#include <cstring>
#include <string>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "ui/setup/device-info.h"

namespace {

// Finds the shared settings folder for a printer, then creates, secures or empties it, and offers
// file helpers for copying, deleting and ini writing. Set-up calls resolve a path into a local
// buffer first and pass it to the two apply functions, which build a descriptor, set one part of
// it through ApplyOn and free it again. Folder walks share one pattern: list with "*.*", skip the
// dot entries, rebuild the full path with Join, and ask VxGetEntryKind before touching an entry.
// No state is kept between calls; a failed step shows in the return value, or the entry is passed
// over.
constexpr WCHAR kDefaultFolder[] = u"_voxt";

// The rights of ordinary users in the shared folder: read, write, run and
// delete what is in it; not the rights to change an access list or an owner.
constexpr DWORD kUsersModify = 0x001301BF;

// Null information, a null server name and an empty one all count as local.
bool IsRemoteInfo(const PRINTER_INFO_2W* info) { return info && info->pServerName && info->pServerName[0]; }

// "<dir>\<name>" into buffer; false when it does not fit.
bool Join(WCHAR* buffer, size_t capacity, const WCHAR* dir, const WCHAR* name) {
  // The capacity counts the separator and the terminator: "C:\_voxt" (8) with "a.ini" (5) needs 8
  // + 1 + 5 + 1 = 15 characters. Nothing is written when it does not fit.
  const size_t a = VxWideLen(dir), b = VxWideLen(name);
  if (a + 1 + b + 1 > capacity) return false;
  std::memcpy(buffer, dir, a * sizeof(WCHAR));
  buffer[a] = u'\\';
  std::memcpy(buffer + a + 1, name, b * sizeof(WCHAR));
  buffer[a + 1 + b] = 0;
  return true;
}

// Folder listings include the folder itself and its parent under these names; without this test
// the recursive walks would loop or climb out of the folder.
bool IsDotEntry(const WCHAR* name) {
  return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

// A well-known SID of up to two sub-authorities, in a block of its own.
PSID NewSid(BYTE authority, BYTE count, DWORD sub0, DWORD sub1) {
  SID_IDENTIFIER_AUTHORITY a = {{0, 0, 0, 0, 0, authority}};
  PSID sid = nullptr;
  // The block comes from the system's SID allocator, so it must go back through FreeSid and not
  // SysFree.
  if (!AllocateAndInitializeSid(&a, count, sub0, sub1, 0, 0, 0, 0, 0, 0, &sid)) return nullptr;
  return sid;
}

// Removes one folder entry that is a link: the link itself, never its target.
bool RemoveLinkEntry(const WCHAR* path) { return VxRemoveLink(path) || DeleteFileW(path); }

}  // namespace

// ---- the folder

int PathDefaultSharedDirOf(const WCHAR* systemDir, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  // Only a path that starts with a drive root such as "D:\" is taken; a network path leaves the
  // buffer empty and gives 0.
  if (!systemDir || VxWideLen(systemDir) < 3 || systemDir[1] != u':' || systemDir[2] != u'\\') return 0;
  // std::size counts the terminator of "_voxt" (6), so n is 3 + 6 - 1 = 8 and the buffer needs at
  // least 9 characters.
  const size_t n = 3 + std::size(kDefaultFolder) - 1;
  if (n + 1 > capacity) return 0;
  std::memcpy(buffer, systemDir, 3 * sizeof(WCHAR));
  // sizeof takes in the terminator, so the result is closed by this copy.
  std::memcpy(buffer + 3, kDefaultFolder, sizeof kDefaultFolder);
  return static_cast<int>(n);
}

int PathGetDefaultSharedDir(WCHAR* buffer, uint32_t capacity) {
  WCHAR system[kPathMax + 1] = {};
  if (!PathGetSystemDir(system, kPathMax + 1, nullptr)) {
    if (buffer && capacity) buffer[0] = 0;
    return 0;
  }
  return PathDefaultSharedDirOf(system, buffer, capacity);
}

int PathResolveSharedDirForInfo(WCHAR* buffer, uint32_t capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!info) return PathResolveSharedDirForPrinter(buffer, capacity, printer);
  // The client folder is asked of the printer only when it is reached through a server.
  if (IsRemoteInfo(info)) return PathResolveSharedDirForPrinter(buffer, capacity, printer);
  // A local printer is resolved without its handle.
  return PathResolveSharedDir(buffer, capacity, nullptr);
}

int UiPathGetSharedDir(WCHAR* buffer, uint32_t capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  if (SysIsNt5OrLater()) return PathResolveSharedDirForInfo(buffer, capacity, printer, info);
  return PathGetSystemDir(buffer, capacity, nullptr);
}

bool SetupCreateSharedDir(HANDLE printer) {
  WCHAR dir[kPathMax + 1] = {};
  if (!PathResolveSharedDirForPrinter(dir, kPathMax + 1, printer)) return false;
  if (!DirCreate(dir)) return false;
  // The result is not checked: a folder that cannot be hidden still gets its owner and access
  // list.
  SetFileAttributesW(dir, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  // A folder left without its owner or access list is not reported as made.
  const bool owner = SecApplyAdminOwner(dir, kSecApplyPathOnly);
  // The owner result was stored beforehand, so the access list is set even when the owner step
  // failed; true needs both.
  return SecApplySharedDacl(dir, kSecApplyPathOnly) && owner;
}

bool SetupCreateSharedDirForCtx(DriverContext* ctx) { return ctx && SetupCreateSharedDir(ctx->printer); }

bool SetupRemoveDefaultSharedDir(HANDLE) {
  WCHAR dir[kPathMax + 1] = {};
  // The handle plays no part: the folder removed is the one on the system drive, even when the
  // printer resolves to another.
  if (!PathGetDefaultSharedDir(dir, kPathMax + 1)) return false;
  // A link in the folder's place is not followed: nothing is removed.
  if (VxGetEntryKind(dir) != kVxEntryDir) return false;
  // RemoveDirectoryW takes only an empty folder, so the content goes first. An entry that could
  // not be deleted makes the last call fail, and the answer is then false.
  if (!DirDeleteContents(dir)) return false;
  return RemoveDirectoryW(dir) != FALSE;
}

bool SetupSecureSharedDirNt5(HANDLE printer) {
  WCHAR dir[kPathMax + 1] = {};
  if (!PathResolveSharedDirForPrinter(dir, kPathMax + 1, printer)) return false;
  // Flags 0 reach the folder and the files directly in it, but no subfolder.
  const bool owner = SecApplyAdminOwner(dir, 0);
  return SecApplySharedDacl(dir, 0) && owner;
}

bool SetupSecureSharedDir(DriverContext* ctx) {
  if (!ctx) return false;
  if (SysIsNt5OrLater()) return SetupSecureSharedDirNt5(ctx->printer);
  return UiBidiEnsureIniFile(ctx) != 0;
}

// ---- security descriptors

PSECURITY_DESCRIPTOR SecBuildAdminOwner() {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(SysAllocZero(sizeof(SECURITY_DESCRIPTOR)));
  if (!sd) return nullptr;
  PSID admins = NewSid(5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
  // The descriptor only points at the SID, so the SID must live as long as the descriptor. FALSE
  // marks the owner as not defaulted, which SecFreeOwnerDescriptor tests before it frees the SID.
  if (!admins || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(sd, admins, FALSE)) {
    if (admins) FreeSid(admins);
    SysFree(sd);
    return nullptr;
  }
  return sd;
}

PSECURITY_DESCRIPTOR SecBuildSharedDacl() {
  struct Entry {
    PSID sid;
    DWORD mask;
  } entries[] = {
      {NewSid(5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS), FILE_ALL_ACCESS_RIGHTS},
      {NewSid(5, 1, SECURITY_LOCAL_SYSTEM_RID, 0), FILE_ALL_ACCESS_RIGHTS},
      {NewSid(5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS), kUsersModify},
  };
  DWORD size = sizeof(ACL);
  bool ok = true;
  for (const Entry& e : entries) {
    ok = ok && e.sid;
    // ACCESS_ALLOWED_ACE already contains the first DWORD of its SID, hence the subtraction. With
    // SIDs of 16, 12 and 16 bytes the entries take 24, 20 and 24, and with the 8-byte ACL header
    // the size is 76.
    if (e.sid) size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(e.sid);
  }
  // One block holds the descriptor with the list right behind it, so a single SysFree releases
  // both.
  auto* sd = ok ? static_cast<SECURITY_DESCRIPTOR*>(SysAllocZero(sizeof(SECURITY_DESCRIPTOR) + size)) : nullptr;
  auto* acl = sd ? reinterpret_cast<ACL*>(sd + 1) : nullptr;
  ok = sd && InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
       InitializeAcl(acl, size, ACL_REVISION);
  for (const Entry& e : entries) {
    if (ok) ok = AddAccessAllowedAce(acl, ACL_REVISION, e.mask, e.sid) != FALSE;
  }
  if (ok) {
    // Every entry is inherited by the files and folders made inside.
    BYTE* p = reinterpret_cast<BYTE*>(acl + 1);
    // Entries differ in length with their SIDs, so the walk steps by each entry's own AceSize
    // instead of indexing an array.
    for (WORD i = 0; i < acl->AceCount; ++i) {
      auto* header = reinterpret_cast<ACE_HEADER*>(p);
      header->AceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
      p += header->AceSize;
    }
    ok = SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE) != FALSE;
  }
  // AddAccessAllowedAce copied the SIDs into the list, so they are freed on success and on failure
  // alike.
  for (const Entry& e : entries)
    if (e.sid) FreeSid(e.sid);
  if (!ok) {
    SysFree(sd);
    return nullptr;
  }
  return sd;
}

void SecFreeOwnerDescriptor(PSECURITY_DESCRIPTOR sd) {
  if (!sd) return;
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  // The SID must go first, since its only pointer is inside the descriptor.
  if (d->Owner && !(d->Control & SE_OWNER_DEFAULTED)) FreeSid(d->Owner);
  SysFree(sd);
}

// The access list lives in the descriptor's own block.
void SecFreeDaclDescriptor(PSECURITY_DESCRIPTOR sd) { SysFree(sd); }

// Failures on single entries are not reported, and paths too long for the buffer are passed over.
// The two subfolder flags are independent: kSecApplyDescend alone treats the files inside
// subfolders but leaves the subfolders themselves unchanged.
void SecApplyToChildren(const WCHAR* dir, PSECURITY_DESCRIPTOR sd, uint32_t flags, SECURITY_INFORMATION kind) {
  WCHAR pattern[kPathMax + 1] = {};
  if (!dir || !sd || !Join(pattern, std::size(pattern), dir, u"*.*")) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    WCHAR path[kPathMax + 1] = {};
    if (!Join(path, std::size(path), dir, found.cFileName)) continue;
    // A link could carry the rights to whatever it leads to: left alone.
    const VxEntryKind entry = VxGetEntryKind(path);
    if (entry == kVxEntryFile) {
      SetFileSecurityW(path, kind, sd);
    } else if (entry == kVxEntryDir) {
      if (flags & kSecApplySubdirs) SetFileSecurityW(path, kind, sd);
      if (flags & kSecApplyDescend) SecApplyToChildren(path, sd, flags, kind);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

namespace {

// Sets the descriptor's part on the path (never a link), then on its entries.
bool ApplyOn(const WCHAR* path, PSECURITY_DESCRIPTOR sd, uint32_t flags, SECURITY_INFORMATION kind) {
  const VxEntryKind entry = VxGetEntryKind(path);
  bool ok = entry == kVxEntryFile || entry == kVxEntryDir;
  // The result speaks for the path itself; what happens on the entries below does not change it.
  ok = ok && SetFileSecurityW(path, kind, sd);
  if (ok && entry == kVxEntryDir && !(flags & kSecApplyPathOnly)) SecApplyToChildren(path, sd, flags, kind);
  return ok;
}

}  // namespace

bool SecApplyAdminOwner(const WCHAR* path, uint32_t flags) {
  PSECURITY_DESCRIPTOR sd = SecBuildAdminOwner();
  if (!sd) return false;
  // The kind limits the call to the owner, so the descriptor's lack of an access list leaves the
  // path's existing one in place.
  const bool ok = ApplyOn(path, sd, flags, OWNER_SECURITY_INFORMATION);
  SecFreeOwnerDescriptor(sd);
  return ok;
}

bool SecApplySharedDacl(const WCHAR* path, uint32_t flags) {
  PSECURITY_DESCRIPTOR sd = SecBuildSharedDacl();
  if (!sd) return false;
  const bool ok = ApplyOn(path, sd, flags, DACL_SECURITY_INFORMATION);
  SecFreeDaclDescriptor(sd);
  return ok;
}

// ---- files

bool FileDeleteByPattern(const WCHAR* pattern) {
  if (!pattern) return false;
  const size_t len = VxWideLen(pattern);
  // Ends just past the last backslash: for "C:\_voxt\*.ini" it stops at 9, and the 8 characters
  // before that backslash become the folder. A pattern without a backslash gives 0 and is refused.
  size_t slash = len;
  while (slash > 0 && pattern[slash - 1] != u'\\') --slash;
  if (slash == 0 || slash >= kPathMax) return false;
  WCHAR dir[kPathMax + 1] = {};
  std::memcpy(dir, pattern, (slash - 1) * sizeof(WCHAR));
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    WCHAR path[kPathMax + 1] = {};
    if (!Join(path, std::size(path), dir, found.cFileName)) continue;
    const VxEntryKind entry = VxGetEntryKind(path);
    // The removal stands before the "or", so an earlier success cannot short-circuit it away.
    if (entry == kVxEntryLink) {
      // Clearing the attribute would change the file the link leads to.
      any = RemoveLinkEntry(path) || any;
    } else if (entry == kVxEntryFile && SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) {
      // DeleteFileW refuses a read-only file, so the attributes are reset first. The answer
      // records that reset, not the deletion; matching folders are left alone.
      any = true;
      DeleteFileW(path);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return any;
}

bool DirDeleteContents(const WCHAR* dir) {
  WCHAR pattern[kPathMax + 1] = {};
  if (!dir || !Join(pattern, std::size(pattern), dir, u"*.*")) return false;
  // Checked before listing, because listing a link to a folder would walk, and empty, the folder
  // it leads to.
  if (VxGetEntryKind(dir) != kVxEntryDir) return false;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    WCHAR path[kPathMax + 1] = {};
    if (!Join(path, std::size(path), dir, found.cFileName)) continue;
    switch (VxGetEntryKind(path)) {
      case kVxEntryLink:
        RemoveLinkEntry(path);
        break;
      case kVxEntryDir:
        // The subfolder must be emptied before it can be removed; if something stays inside, the
        // removal fails and the walk goes on.
        DirDeleteContents(path);
        RemoveDirectoryW(path);
        break;
      case kVxEntryFile:
        DeleteFileW(path);
        break;
      case kVxEntryMissing:
        break;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return true;
}

int FileClearReadOnly(const WCHAR* path) {
  const DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass for read-only, so it is ruled out
  // first.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return 1;
}

bool DirCreate(const WCHAR* path) {
  if (!path) return false;
  // The error code is read straight after the failed creation, before the entry check can
  // overwrite it.
  if (CreateDirectoryW(path, nullptr)) return true;
  // An entry already there counts only when it is a folder, not a link to one.
  return GetLastError() == ERROR_ALREADY_EXISTS && VxGetEntryKind(path) == kVxEntryDir;
}

bool FileCopyIfDifferent(const WCHAR* target, const WCHAR* source, uint32_t mode) {
  // The lengths are tested first so that index 1 lies inside both strings.
  if (!target || !source || VxWideLen(target) < 2 || VxWideLen(source) < 2 || target[1] != u':' ||
      source[1] != u':')
    return false;
  // The same path in another letter case is the same file; going on could delete the source as the
  // target.
  if (VxWideCompareI(std::u16string_view(target), std::u16string_view(source)) == 0) return true;
  if (VxGetEntryKind(source) != kVxEntryFile) return false;
  if (mode == 1) {
    // Any entry in the target's place, a link included, counts as present and is success without a
    // copy.
    if (VxGetEntryKind(target) != kVxEntryMissing) return true;
    return FileCopy(source, target, 0) != 0;
  }
  // This test comes before the removal, so an early return leaves the target as it was.
  if (FileCompareTimes(source, target, 0) == 1) return false;
  // The link itself is removed, so that the copy makes a new file instead of writing through to
  // the link's target.
  if (VxGetEntryKind(target) == kVxEntryLink) {
    if (!RemoveLinkEntry(target)) return false;
  } else if (VxGetEntryKind(target) != kVxEntryMissing) {
    FileDelete(target);
  }
  return FileCopy(source, target, 0) != 0;
}

int IniWriteStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* path) {
  FILETIME written = {};
  bool haveTime = false;
  // The time is read (and later set) only on the file itself, never through a link.
  if (path && VxGetEntryKind(path) != kVxEntryLink) {
    // OPEN_ALWAYS creates a missing file empty, and the time kept is then that of its creation.
    // Sharing is 0, so a file open elsewhere yields no time and the value is written without
    // restoring one.
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      haveTime = GetFileTime(h, nullptr, nullptr, &written) != FALSE;
      // Closed before the ini write, which the unshared handle would otherwise block.
      CloseHandle(h);
    }
  }
  const int result = IniWriteString(section, key, value, path);
  // The kind is asked again because the write came in between; OPEN_EXISTING then keeps this step
  // from creating a file.
  if (haveTime && VxGetEntryKind(path) == kVxEntryFile) {
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      SetFileTime(h, nullptr, nullptr, &written);
      CloseHandle(h);
    }
  }
  // The answer is that of the ini write alone; a time that could not be put back does not change
  // it.
  return result;
}
