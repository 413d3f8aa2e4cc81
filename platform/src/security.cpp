// Security identifiers, access lists, descriptors, tokens and the access check.
//
// Tokens know one thing: whether their identity is an administrator, read from
// the identity settings when the token is opened. SIDs, ACLs and descriptors are
// the documented byte layouts, built in the caller's memory (SIDs in ours).
#include "platform/security.h"
#include "platform/printer-events.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "handles.h"
#include "platform/base.h"
#include "platform/sysinfo.h"

namespace {

// The admin flag is set once in NewToken, before the handle is given out, and nothing here writes
// it later, so an open token keeps its answer even if the identity settings change.
struct TokenObject : VxObject {
  TokenObject() : VxObject(VxKind::Token) {}
  bool admin = false;
};

// Both flags are per thread, so one thread's impersonation does not show in another.
thread_local bool t_impersonating = false;
// Has meaning only while t_impersonating is true; RevertToSelf leaves the old value behind, so
// test the other flag first.
thread_local bool t_impersonatingAdmin = false;

// Revision, sub-authority count and the six authority bytes; the 4-byte sub-authorities follow.
constexpr size_t kSidHeader = 8;

// A SID's bytes, checked: revision 1, at most 15 sub-authorities.
bool SidOk(const BYTE* sid) { return sid && sid[0] == SID_REVISION && sid[1] <= SID_MAX_SUB_AUTHORITIES; }
// Trusts the count byte, so call SidOk first. Two sub-authorities give 8 + 4 * 2 = 16 bytes.
size_t SidLen(const BYTE* sid) { return kSidHeader + 4u * sid[1]; }

// Whether the sid (of at most avail bytes) is one the token belongs to.
bool TokenHasSid(bool admin, const BYTE* sid, size_t avail) {
  // The order matters: the header must fit before SidOk reads it, and the count must be valid
  // before SidLen uses it. A SID with two sub-authorities in 12 available bytes needs 16 and is
  // refused.
  if (avail < kSidHeader || !SidOk(sid) || SidLen(sid) > avail) return false;
  // Copied out with memcpy because a SID inside an access list need not be aligned for a DWORD.
  // The callers below test the count in sid[1] before asking for an index.
  auto sub = [&](int i) {
    DWORD v;
    std::memcpy(&v, sid + kSidHeader + 4 * i, 4);
    return v;
  };
  const BYTE* auth = sid + 2;
  // The authority is a big-endian 6-byte number, so a small value such as 1 or 5 sits in the last
  // byte.
  bool world = auth[0] == 0 && auth[1] == 0 && auth[2] == 0 && auth[3] == 0 && auth[4] == 0 && auth[5] == 1;
  bool nt = auth[0] == 0 && auth[1] == 0 && auth[2] == 0 && auth[3] == 0 && auth[4] == 0 && auth[5] == 5;
  if (world) return sid[1] == 1 && sub(0) == SECURITY_WORLD_RID;
  if (!nt) return false;
  if (sid[1] == 1) return sub(0) == SECURITY_AUTHENTICATED_USER_RID;
  // S-1-5-32-545 (users) matches every token, while S-1-5-32-544 (administrators) matches only one
  // opened with admin set.
  if (sid[1] == 2 && sub(0) == SECURITY_BUILTIN_DOMAIN_RID) {
    if (sub(1) == DOMAIN_ALIAS_RID_USERS) return true;
    if (sub(1) == DOMAIN_ALIAS_RID_ADMINS) return admin;
  }
  return false;
}

// Turns an exception into a null handle with the last error set, so none escapes through the
// C-style functions that call it.
HANDLE NewToken(bool admin) {
  try {
    auto t = std::make_shared<TokenObject>();
    t->admin = admin;
    return VxHandleAdd(t);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

SECURITY_DESCRIPTOR* Sd(PSECURITY_DESCRIPTOR p) { return static_cast<SECURITY_DESCRIPTOR*>(p); }

// Looks at the header only. The entries are checked by the code that walks them, in
// AddAccessAllowedAce and AccessCheck.
bool AclOk(const ACL* acl) {
  return acl && (acl->AclRevision == ACL_REVISION || acl->AclRevision == ACL_REVISION_DS) &&
         acl->AclSize >= sizeof(ACL);
}

}  // namespace

// Weak: the process functions may give these pseudo-handles too.
__attribute__((weak)) HANDLE GetCurrentProcess() {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}
__attribute__((weak)) HANDLE GetCurrentThread() {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

// The level is ignored. The administrator state is read here and kept, so tokens opened while
// impersonating repeat this answer rather than asking the settings again.
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL) {
  t_impersonating = true;
  t_impersonatingAdmin = VxIsAdministrator();
  return TRUE;
}

BOOL RevertToSelf() {
  t_impersonating = false;
  return TRUE;
}

// Fails with ERROR_NO_TOKEN unless the calling thread is impersonating; callers can then fall back
// to OpenProcessToken. The thread handle is ignored: the answer is about the calling thread.
BOOL OpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE token) {
  if (!token) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = nullptr;
  if (!t_impersonating) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  *token = NewToken(t_impersonatingAdmin);
  return *token ? TRUE : FALSE;
}

// Reads the identity settings at each call and takes no notice of impersonation or of the process
// handle.
BOOL OpenProcessToken(HANDLE, DWORD, PHANDLE token) {
  if (!token) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = NewToken(VxIsAdministrator());
  return *token ? TRUE : FALSE;
}

BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1, DWORD sub2,
                              DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid) {
  // The limit is 8, not the 15 SidOk accepts, because only eight sub-authority values can be
  // passed in.
  if (!sid || !authority || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *sid = nullptr;
  BYTE* p = static_cast<BYTE*>(std::calloc(1, kSidHeader + 4u * count));
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  p[0] = SID_REVISION;
  p[1] = count;
  std::memcpy(p + 2, authority->Value, 6);
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  for (BYTE i = 0; i < count; ++i) std::memcpy(p + kSidHeader + 4 * i, &subs[i], 4);
  *sid = p;
  return TRUE;
}

// Pairs with the calloc in AllocateAndInitializeSid, so pass only SIDs made there, never one that
// lies inside an access list. Null is harmless.
PVOID FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

DWORD GetLengthSid(PSID sid) {
  const BYTE* p = static_cast<const BYTE*>(sid);
  return SidOk(p) ? static_cast<DWORD>(SidLen(p)) : 0;
}

BOOL IsValidSid(PSID sid) { return SidOk(static_cast<const BYTE*>(sid)) ? TRUE : FALSE; }

BOOL EqualSid(PSID a, PSID b) {
  const BYTE* x = static_cast<const BYTE*>(a);
  const BYTE* y = static_cast<const BYTE*>(b);
  // Both must be valid before SidLen reads their counts; two invalid SIDs are therefore never
  // equal, even when their bytes match.
  if (!SidOk(x) || !SidOk(y)) return FALSE;
  return SidLen(x) == SidLen(y) && std::memcmp(x, y, SidLen(x)) == 0;
}

BOOL InitializeAcl(PACL acl, DWORD aclLength, DWORD aclRevision) {
  // AclSize is a 16-bit field, hence the upper limit of 0xFFFF.
  if (!acl || aclLength < sizeof(ACL) || aclLength > 0xFFFF) {
    SetLastError(aclLength < sizeof(ACL) ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (aclRevision != ACL_REVISION && aclRevision != ACL_REVISION_DS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(acl, 0, sizeof(ACL));
  acl->AclRevision = static_cast<BYTE>(aclRevision);
  // Rounded down to a multiple of 4, so a 30-byte buffer is used as 28.
  acl->AclSize = static_cast<WORD>(aclLength & ~3u);
  return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD aceRevision, DWORD accessMask, PSID sid) {
  // An entry revision may not be newer than the list's: revision 4 into a list of revision 2 is a
  // mismatch.
  if (!AclOk(acl) || aceRevision > acl->AclRevision) {
    SetLastError(!AclOk(acl) ? ERROR_INVALID_ACL : ERROR_REVISION_MISMATCH);
    return FALSE;
  }
  const BYTE* s = static_cast<const BYTE*>(sid);
  if (!SidOk(s)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // Find the end of the entries already there.
  BYTE* base = reinterpret_cast<BYTE*>(acl);
  size_t off = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER h;
    // Leaving the loop here still ends in failure, since the space check below cannot pass with so
    // little room.
    if (off + sizeof h > acl->AclSize) break;
    std::memcpy(&h, base + off, sizeof h);
    // A size below the header's would put the next offset inside this entry, and a size of 0 would
    // not advance at all.
    if (h.AceSize < sizeof h) {
      SetLastError(ERROR_INVALID_ACL);
      return FALSE;
    }
    off += h.AceSize;
  }
  // With a 16-byte SID the entry takes 4 + 4 + 16 = 24 bytes, so the first one fills offsets 8 to
  // 31 and needs an AclSize of at least 32.
  size_t aceSize = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + SidLen(s);
  if (off + aceSize > acl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  ACE_HEADER h{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(aceSize)};
  std::memcpy(base + off, &h, sizeof h);
  std::memcpy(base + off + sizeof h, &accessMask, sizeof accessMask);
  std::memcpy(base + off + sizeof h + sizeof accessMask, s, SidLen(s));
  // Counted only after its bytes are written, so a failed call leaves the list as it was.
  ++acl->AceCount;
  return TRUE;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (!sd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  // Leaves owner, group and DACL empty. AccessCheck refuses such a descriptor until the owner and
  // group are set.
  std::memset(sd, 0, sizeof(SECURITY_DESCRIPTOR));
  Sd(sd)->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL daclPresent, PACL dacl, BOOL daclDefaulted) {
  if (!sd || Sd(sd)->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  SECURITY_DESCRIPTOR* d = Sd(sd);
  // Both bits are cleared first, so a repeated call replaces the earlier setting instead of adding
  // to it.
  d->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (daclPresent) {
    d->Control |= SE_DACL_PRESENT;
    if (daclDefaulted) d->Control |= SE_DACL_DEFAULTED;
    // Only the pointer is stored, so the list must outlive the descriptor. A null list marked
    // present makes AccessCheck grant everything asked for.
    d->Dacl = dacl;
  } else {
    d->Dacl = nullptr;
  }
  return TRUE;
}

BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL ownerDefaulted) {
  if (!sd || Sd(sd)->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  // Keeps the caller's pointer without checking the SID; IsValidSecurityDescriptor does that
  // later.
  Sd(sd)->Owner = owner;
  Sd(sd)->Control = static_cast<WORD>((Sd(sd)->Control & ~SE_OWNER_DEFAULTED) | (ownerDefaulted ? SE_OWNER_DEFAULTED : 0));
  return TRUE;
}

BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL groupDefaulted) {
  if (!sd || Sd(sd)->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  Sd(sd)->Group = group;
  Sd(sd)->Control = static_cast<WORD>((Sd(sd)->Control & ~SE_GROUP_DEFAULTED) | (groupDefaulted ? SE_GROUP_DEFAULTED : 0));
  return TRUE;
}

BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  if (!sd) return FALSE;
  const SECURITY_DESCRIPTOR* d = Sd(sd);
  if (d->Revision != SECURITY_DESCRIPTOR_REVISION) return FALSE;
  // A missing owner or group is valid here, though AccessCheck demands both.
  if (d->Owner && !IsValidSid(d->Owner)) return FALSE;
  if (d->Group && !IsValidSid(d->Group)) return FALSE;
  if ((d->Control & SE_DACL_PRESENT) && d->Dacl && !AclOk(d->Dacl)) return FALSE;
  return TRUE;
}

void MapGenericMask(PDWORD mask, PGENERIC_MAPPING m) {
  if (!mask || !m) return;
  DWORD v = *mask;
  if (v & GENERIC_READ) v |= m->GenericRead;
  if (v & GENERIC_WRITE) v |= m->GenericWrite;
  if (v & GENERIC_EXECUTE) v |= m->GenericExecute;
  if (v & GENERIC_ALL) v |= m->GenericAll;
  // The generic bits go last, once each has been replaced by its specific rights. AccessCheck
  // relies on this when comparing entry masks with a request that holds no generic bits.
  v &= ~static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  *mask = v;
}

BOOL AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE clientToken, DWORD desiredAccess, PGENERIC_MAPPING genericMapping,
                 PPRIVILEGE_SET privilegeSet, LPDWORD privilegeSetLength, LPDWORD grantedAccess,
                 LPBOOL accessStatus) {
  if (!genericMapping || !privilegeSetLength || !grantedAccess || !accessStatus) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsValidSecurityDescriptor(sd) || !Sd(sd)->Owner || !Sd(sd)->Group) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  auto token = VxHandleGetAs<TokenObject>(clientToken, VxKind::Token);
  if (!token) return FALSE;
  if (desiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL)) {
    SetLastError(ERROR_GENERIC_NOT_MAPPED);
    return FALSE;
  }
  // Supports asking for the size first: the needed length is written back before the call fails.
  if (*privilegeSetLength < sizeof(PRIVILEGE_SET) || !privilegeSet) {
    *privilegeSetLength = sizeof(PRIVILEGE_SET);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  privilegeSet->PrivilegeCount = 0;
  privilegeSet->Control = 0;

  DWORD want = desiredAccess & ~static_cast<DWORD>(MAXIMUM_ALLOWED);
  if (desiredAccess & MAXIMUM_ALLOWED) want |= genericMapping->GenericAll;
  const SECURITY_DESCRIPTOR* d = Sd(sd);
  bool granted = false;
  if (!(d->Control & SE_DACL_PRESENT) || !d->Dacl) {
    granted = true;  // no DACL: no restriction
  } else {
    const BYTE* base = reinterpret_cast<const BYTE*>(d->Dacl);
    size_t size = d->Dacl->AclSize, off = sizeof(ACL);
    DWORD remaining = want;
    // Entries count in order, and the walk stops once nothing remains. Wanting 0x3, an allow of
    // 0x1 leaves 0x2; a later deny of 0x1 changes nothing, but a deny of 0x2 ends the walk with
    // access refused.
    for (WORD i = 0; i < d->Dacl->AceCount && remaining; ++i) {
      ACE_HEADER h;
      if (off + sizeof h > size) break;
      std::memcpy(&h, base + off, sizeof h);
      // A malformed entry ends the walk with rights still remaining, so the result is a refusal.
      if (h.AceSize < sizeof h + sizeof(ACCESS_MASK) || off + h.AceSize > size) break;
      DWORD mask;
      std::memcpy(&mask, base + off + sizeof h, sizeof mask);
      // Maps a local copy; the list itself is not changed.
      MapGenericMask(&mask, genericMapping);
      const BYTE* sid = base + off + sizeof h + sizeof mask;
      size_t avail = h.AceSize - sizeof h - sizeof mask;
      if (TokenHasSid(token->admin, sid, avail)) {
        if (h.AceType == ACCESS_ALLOWED_ACE_TYPE) remaining &= ~mask;
        if (h.AceType == ACCESS_DENIED_ACE_TYPE && (mask & remaining)) break;
      }
      off += h.AceSize;
    }
    granted = want != 0 && remaining == 0;
  }
  *accessStatus = granted ? TRUE : FALSE;
  *grantedAccess = granted ? want : 0;
  // A refusal still returns TRUE, because the check itself worked. Callers must read accessStatus,
  // not the return value.
  if (!granted) SetLastError(ERROR_ACCESS_DENIED);
  return TRUE;
}

// ---- the spooler's identity switch around printer events

// RevertToPrinterSelf: the client's token (to give back), the thread as itself.
HANDLE RevertToPrinterSelf() {
  if (!t_impersonating) return nullptr;
  HANDLE token = NewToken(t_impersonatingAdmin);
  // If no token could be made the thread keeps impersonating, as the client's identity could not
  // be given back later. Null thus means either this or that there was nothing to revert.
  if (token) t_impersonating = false;
  return token;
}

// ImpersonatePrinterClient: the thread takes the token's identity; the token is closed.
BOOL ImpersonatePrinterClient(HANDLE token) {
  auto t = VxHandleGetAs<TokenObject>(token, VxKind::Token);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t_impersonating = true;
  t_impersonatingAdmin = t->admin;
  // Closed only on success; with an invalid handle the thread's identity stays unchanged.
  CloseHandle(token);
  return TRUE;
}
