// Owners and access lists of files and folders, kept per path in the
// platform's database (keyed by the path under the root and the entry's
// identity, so a record does not carry over to a new file at the same path),
// and the link-aware look at a folder entry.
#include "platform/file-security.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "file-internal.h"
#include "platform/paths.h"
#include "store.h"
#include "sys-internal.h"

namespace {

bool Fail(DWORD err) {
  SetLastError(err);
  return false;
}

// The table is ours: made on first use in whichever database the root has.
bool EnsureTable(sqlite3* db) {
  VxStmt st(db,
            "CREATE TABLE IF NOT EXISTS file_security(path TEXT NOT NULL, dev INTEGER NOT NULL,"
            " ino INTEGER NOT NULL, kind INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(path, kind))");
  return st.ok() && st.Run();
}

// The bytes of a SID (its stated length) or of an ACL (its AclSize).
bool SidBytes(PSID sid, std::string* out) {
  if (!sid || !IsValidSid(sid)) return false;
  out->assign(static_cast<const char*>(sid), GetLengthSid(sid));
  return true;
}

bool AclBytes(const ACL* acl, std::string* out) {
  if (!acl || acl->AclSize < sizeof(ACL)) return false;
  out->assign(reinterpret_cast<const char*>(acl), acl->AclSize);
  return true;
}

BOOL SetFileSecurityWUnguarded(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd) {
  std::string host;
  if (!VxMapArg(path, &host)) return FALSE;
  const auto* d = static_cast<const SECURITY_DESCRIPTOR*>(sd);
  if (!d || d->Revision != SECURITY_DESCRIPTOR_REVISION ||
      (info & ~(OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION)) || !info)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string owner, dacl;
  if ((info & OWNER_SECURITY_INFORMATION) && !SidBytes(d->Owner, &owner)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  // A null access list would open the entry to everyone: not taken.
  if ((info & DACL_SECURITY_INFORMATION) && (!(d->Control & SE_DACL_PRESENT) || !AclBytes(d->Dacl, &dacl)))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  const std::string key = host.substr(VxGetRoot().size());
  VxStoreTx tx;
  if (!tx.ok() || !EnsureTable(tx.db())) return FALSE;
  for (auto [kind, bytes] : {std::pair{OWNER_SECURITY_INFORMATION, &owner}, {DACL_SECURITY_INFORMATION, &dacl}}) {
    if (!(info & kind)) continue;
    VxStmt put(tx.db(), "INSERT OR REPLACE INTO file_security(path, dev, ino, kind, data) VALUES(?, ?, ?, ?, ?)");
    put.Bind(key).Bind(static_cast<int64_t>(st.st_dev)).Bind(static_cast<int64_t>(st.st_ino));
    put.Bind(static_cast<int64_t>(kind)).BindBlob(bytes->data(), bytes->size());
    if (!put.Run()) return Fail(ERROR_CANTOPEN);
  }
  return tx.Commit() ? TRUE : FALSE;
}

bool GetBytesUnguarded(LPCWSTR path, SECURITY_INFORMATION info, std::string* out) {
  out->clear();
  std::string host;
  if (!VxMapArg(path, &host)) return false;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  if (!db || !EnsureTable(db)) return Fail(ERROR_CANTOPEN);
  VxStmt get(db, "SELECT data FROM file_security WHERE path = ? AND dev = ? AND ino = ? AND kind = ?");
  get.Bind(host.substr(VxGetRoot().size())).Bind(static_cast<int64_t>(st.st_dev));
  get.Bind(static_cast<int64_t>(st.st_ino)).Bind(static_cast<int64_t>(info));
  if (get.Row()) {
    std::vector<BYTE> blob = get.Blob(0);
    out->assign(blob.begin(), blob.end());
  }
  return true;
}

VxEntryKind EntryKindUnguarded(LPCWSTR path) {
  std::string host;
  if (!VxMapArg(path, &host)) return kVxEntryMissing;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return kVxEntryMissing;
  if (S_ISLNK(st.st_mode)) return kVxEntryLink;
  if (S_ISDIR(st.st_mode)) return kVxEntryDir;
  return st.st_nlink > 1 ? kVxEntryLink : kVxEntryFile;
}

BOOL RemoveLinkUnguarded(LPCWSTR path) {
  std::string host;
  if (!VxMapArg(path, &host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  if (!S_ISLNK(st.st_mode)) return Fail(ERROR_INVALID_PARAMETER);
  if (unlink(host.c_str()) != 0) return Fail(VxErrorFromErrno(errno, host));
  VxNoteFileChange();
  return TRUE;
}

}  // namespace

BOOL SetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd) {
  return VxNoThrow<BOOL>(FALSE, [&] { return SetFileSecurityWUnguarded(path, info, sd); });
}

bool VxGetFileSecurityBytes(LPCWSTR path, SECURITY_INFORMATION info, std::string* out) {
  return out && VxNoThrow<bool>(false, [&] { return GetBytesUnguarded(path, info, out); });
}

VxEntryKind VxGetEntryKind(LPCWSTR path) {
  return VxNoThrow<VxEntryKind>(kVxEntryMissing, [&] { return EntryKindUnguarded(path); });
}

BOOL VxRemoveLink(LPCWSTR path) {
  return VxNoThrow<BOOL>(FALSE, [&] { return RemoveLinkUnguarded(path); });
}
