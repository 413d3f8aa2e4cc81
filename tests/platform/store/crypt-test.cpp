// Secrets at rest: round trip, tampering, entropy, the key file's mode.
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/base.h"
#include "platform/crypt.h"
#include "platform/heap.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// Every test starts with the default settings plus user alice. The user decides whose key is used,
// so the tests change it only through the settings, which TearDown resets.
class Crypt : public RootTest {
 protected:
  void SetUp() override {
    VxSettingsReset();
    VxSettingSet("user", "alice", false);
  }
  void TearDown() override { VxSettingsReset(); }

  std::vector<BYTE> Protect(const std::string& secret, const char* entropy) {
    DATA_BLOB in{static_cast<DWORD>(secret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()))};
    // A null entropy is passed on as a null blob pointer in the call below, not as a blob of
    // length 0.
    DATA_BLOB ent{entropy ? static_cast<DWORD>(std::strlen(entropy)) : 0,
                  reinterpret_cast<BYTE*>(const_cast<char*>(entropy))};
    DATA_BLOB out{};
    EXPECT_TRUE(CryptProtectData(&in, u"job password", entropy ? &ent : nullptr, nullptr, nullptr,
                                 CRYPTPROTECT_UI_FORBIDDEN, &out));
    // The call allocates the output, so the bytes are copied out before LocalFree releases them.
    std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return blob;
  }

  // The secret, or "" with *err set.
  std::string Unprotect(std::vector<BYTE> blob, const char* entropy, DWORD* err, std::u16string* desc = nullptr) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
    DATA_BLOB ent{entropy ? static_cast<DWORD>(std::strlen(entropy)) : 0,
                  reinterpret_cast<BYTE*>(const_cast<char*>(entropy))};
    DATA_BLOB out{};
    LPWSTR d = nullptr;
    *err = 0;
    // On failure nothing was handed out, so the early return has nothing to free.
    if (!CryptUnprotectData(&in, &d, entropy ? &ent : nullptr, nullptr, nullptr, 0, &out)) {
      *err = GetLastError();
      return {};
    }
    std::string s(reinterpret_cast<char*>(out.pbData), out.cbData);
    // The description is a separate allocation from the data; it is copied here and freed on its
    // own below.
    if (desc) *desc = d;
    LocalFree(out.pbData);
    LocalFree(d);
    return s;
  }
};

TEST_F(Crypt, RoundTripKeepsDataAndDescription) {
  DWORD err = 0;
  std::u16string desc;
  auto blob = Protect("s3cret", "salt");
  EXPECT_EQ(std::string(blob.begin(), blob.end()).find("s3cret"), std::string::npos);
  EXPECT_EQ(Unprotect(blob, "salt", &err, &desc), "s3cret");
  EXPECT_EQ(desc, u"job password");
  // An empty secret and a failure both come back as "", so the check that err is 0 is what proves
  // the round trip.
  EXPECT_EQ(Unprotect(Protect("", nullptr), nullptr, &err), "");
  EXPECT_EQ(err, 0u);
  // Same secret, new nonce: blobs differ.
  EXPECT_NE(Protect("s3cret", "salt"), blob);
}

TEST_F(Crypt, TamperedBlobWrongEntropyOrOtherUserIsRefused) {
  auto blob = Protect("s3cret", "salt");
  DWORD err = 0;
  // Flips one bit at a time, near the start, further in and in the very last byte. Each position
  // has to give the same error, with no part of the secret returned.
  for (size_t at : {size_t{4}, size_t{5}, size_t{10}, size_t{40}, blob.size() - 1}) {
    auto bad = blob;
    bad[at] ^= 0x01;
    EXPECT_EQ(Unprotect(bad, "salt", &err), "") << at;
    EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_DATA)) << at;
  }
  // A blob cut to its first 20 bytes is refused like a changed one.
  EXPECT_EQ(Unprotect(std::vector<BYTE>(blob.begin(), blob.begin() + 20), "salt", &err), "");
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(Unprotect(blob, "pepper", &err), "");
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_DATA));
  // Leaving the entropy out counts as wrong entropy, not as a request to skip the check.
  EXPECT_EQ(Unprotect(blob, nullptr, &err), "");
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_DATA));
  // The blob and the entropy are right here; only the current user differs from the one who
  // protected it.
  VxSettingSet("user", "bob", false);
  EXPECT_EQ(Unprotect(blob, "salt", &err), "");
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(Crypt, KeyFileIsPrivateAndAReadableOneIsRefused) {
  // Protecting something first is what makes sure that the key file exists for the stat below.
  auto blob = Protect("s3cret", nullptr);
  std::string key = root.file("users/alice/secret.key");
  struct stat st;
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  DWORD err = 0;
  // Clears what earlier calls may have recorded, so the text read below belongs to this Unprotect.
  VxKeyFileProblemClear();
  EXPECT_EQ(Unprotect(blob, nullptr, &err), "");
  // The blob itself is intact, hence access denied and not invalid data: the key was refused
  // before it could be used.
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The cause in words, apart from any store or disk failure.
  EXPECT_EQ(VxKeyFileProblem(), "the key file " + key + " has mode 0644, which lets others at it (it must be 0600)");
}

}  // namespace
}  // namespace voxt::test
