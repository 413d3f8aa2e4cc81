// The administrator test as the driver runs it, answering from the identity.
#include <vector>

#include "platform/base.h"
#include "platform/security.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// Settings are reset before and after, since the admin setting is what the answers depend on.
class Security : public RootTest {
 protected:
  void SetUp() override { VxSettingsReset(); }
  void TearDown() override { VxSettingsReset(); }
};

// Impersonate, take the token, build a descriptor whose DACL allows `sidRid`
// (2 sub-authorities: 32, rid), and check access 1.
bool CheckAlias(DWORD rid) {
  if (!ImpersonateSelf(SecurityImpersonation)) return false;
  HANDLE token = nullptr;
  // After ImpersonateSelf the thread should have a token of its own. The process token is taken
  // only when the error says there is none; any other error ends the test with access refused.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      RevertToSelf();
      return false;
    }
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  // Starts as FALSE so that a failure in any step below reads as "not a member".
  BOOL status = FALSE;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &sid)) {
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so that is taken off again:
    // 8 + 12 + 16 - 4 = 32 bytes for a SID with two sub-authorities.
    DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid) - sizeof(DWORD);
    std::vector<BYTE> aclBuf(aclSize);
    std::vector<BYTE> sdBuf(SECURITY_DESCRIPTOR_MIN_LENGTH);
    PACL acl = reinterpret_cast<PACL>(aclBuf.data());
    PSECURITY_DESCRIPTOR sd = sdBuf.data();
    // Read maps to 1, write to 2, execute to 0 and all to 3. The entry added below allows 3, which
    // covers the access 1 that is asked for.
    GENERIC_MAPPING map{1, 2, 0, 3};
    PRIVILEGE_SET ps{};
    DWORD psLen = sizeof ps, granted = 0;
    // The order counts: the list must be initialized before an entry goes in, and the descriptor
    // before it is pointed at the list. Owner and group are set because AccessCheck refuses a
    // descriptor without them.
    if (InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, 3, sid) &&
        InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE) && SetSecurityDescriptorOwner(sd, sid, FALSE) &&
        SetSecurityDescriptorGroup(sd, sid, FALSE) && IsValidSecurityDescriptor(sd)) {
      // The return value says whether the check could be made, status whether access was granted;
      // both have to hold.
      if (!AccessCheck(sd, token, 1, &map, &ps, &psLen, &granted, &status)) status = FALSE;
    }
    // The descriptor only points at the SID as its owner and group, so the SID is freed after the
    // check.
    FreeSid(sid);
  }
  CloseHandle(token);
  RevertToSelf();
  return status != FALSE;
}

TEST_F(Security, AdministratorTestAnswersFromTheIdentity) {
  VxSettingSet("admin", "1", false);
  EXPECT_TRUE(CheckAlias(DOMAIN_ALIAS_RID_ADMINS));
  // Losing the admin setting takes away the administrators' group alone; the same identity is
  // still in the users' group.
  VxSettingSet("admin", "0", false);
  EXPECT_FALSE(CheckAlias(DOMAIN_ALIAS_RID_ADMINS));
  EXPECT_TRUE(CheckAlias(DOMAIN_ALIAS_RID_USERS));
}

TEST_F(Security, TokensAndListsRefuseWhatTheSystemRefuses) {
  HANDLE token = nullptr;
  // Nothing impersonates on this thread, so it has no token. CheckAlias relies on exactly this
  // error to fall back to the process.
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));

  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &sid));
  // 8 bytes of fixed fields and two sub-authorities of 4 bytes each.
  EXPECT_EQ(GetLengthSid(sid), 16u);
  // Room for the 8-byte list header and 8 bytes more, while the entry needs 12 + 16 - 4 = 24.
  // Initializing works; adding the entry must not.
  std::vector<BYTE> small(sizeof(ACL) + 8);
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(small.data()), static_cast<DWORD>(small.size()), ACL_REVISION));
  EXPECT_FALSE(AddAccessAllowedAce(reinterpret_cast<PACL>(small.data()), ACL_REVISION, 3, sid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  FreeSid(sid);
}

}  // namespace
}  // namespace voxt::test
