// The administrator test: an access check of the caller's token against a
// descriptor that grants access to the Administrators group only.
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/security.h"

// SysIsAdministrator: every step's resources are released on every exit.
int SysIsAdministrator() {
  constexpr DWORD kAccessRead = 1, kAccessWrite = 2;
  // AccessCheck accepts only an impersonation token, so the thread first takes on one made from
  // its own process.
  BOOL impersonating = ImpersonateSelf(SecurityImpersonation);
  HANDLE token = nullptr;
  PSID admins = nullptr;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  BOOL status = FALSE;
  // TRUE opens the token under the process's own rights, not those of the impersonated context.
  bool haveToken = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
  if (!haveToken && GetLastError() == ERROR_NO_TOKEN)
    haveToken = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  if (haveToken && AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                            0, 0, 0, &admins)) {
    // ACCESS_ALLOWED_ACE already counts the SID's first DWORD, hence the subtraction: 8 + 12 - 4 +
    // 16 = 32 bytes for this two-part SID.
    DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(admins);
    acl = static_cast<PACL>(SysAllocZero(aclSize));
    sd = SysAllocZero(SECURITY_DESCRIPTOR_MIN_LENGTH);
    // AccessCheck needs an owner and a group in the descriptor, which only points at acl and
    // admins; both must outlive the check.
    if (acl && sd && InitializeAcl(acl, aclSize, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, kAccessRead | kAccessWrite, admins) &&
        InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE) && SetSecurityDescriptorOwner(sd, admins, FALSE) &&
        SetSecurityDescriptorGroup(sd, admins, FALSE) && IsValidSecurityDescriptor(sd)) {
      GENERIC_MAPPING mapping{kAccessRead, kAccessWrite, 0, kAccessRead | kAccessWrite};
      PRIVILEGE_SET privileges{};
      DWORD privilegesSize = sizeof privileges;
      DWORD granted = 0;
      // The return value tells whether the check ran, while status holds its verdict; a failed
      // call counts as not an administrator.
      if (!AccessCheck(sd, token, kAccessRead, &mapping, &privileges, &privilegesSize, &granted, &status))
        status = FALSE;
    }
  }
  SysFree(acl);
  SysFree(sd);
  if (admins) FreeSid(admins);
  if (token) CloseHandle(token);
  if (impersonating) RevertToSelf();
  return status ? 1 : 0;
}

// CtxIsAdministrator: contexts made with flag 0x200 skip the check.
int CtxIsAdministrator(const DriverContext* ctx) {
  // A null context or one without a work area still gets the real check.
  if (ctx && ctx->work && !ctx->work->checkAdmin) return 1;
  return SysIsAdministrator();
}
