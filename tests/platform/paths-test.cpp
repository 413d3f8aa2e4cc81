// Mapping of Windows-form paths into the root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "support/test-root.h"

namespace {

using voxt::test::RootTest;

// The tests map Windows paths and compare the result with root.file() of the expected relative
// name, or check a refusal through GetLastError. Where spelling or links matter, a test first
// creates folders and links under the root, because the mapping depends on what is on disk.
class PathsTest : public RootTest {};

struct MapCase {
  const char16_t* win;
  const char* host;  // relative to the root; null when refused
  // Compared only in rows whose host is null; the 0 in the other rows is not checked.
  DWORD error;
};

TEST_F(PathsTest, MapsDrivesAndSharesAndRefusesTheRest) {
  // In the fourth row the doubled separator and the dot vanish, the two dots cancel c, and the
  // last separator is dropped, which leaves c/a/b/d. A climb out of a well-formed drive or share
  // is denied access, while two dots in the place of the share name make the name itself invalid.
  const MapCase cases[] = {
      {u"C:\\Windows\\System32\\x.ini", "c/Windows/System32/x.ini", 0},
      {u"d:/Data/a.txt", "d/Data/a.txt", 0},
      {u"C:\\", "c", 0},
      {u"C:\\a\\\\b\\.\\c\\..\\d\\", "c/a/b/d", 0},
      {u"\\\\server\\share\\p\\q.txt", "unc/server/share/p/q.txt", 0},
      {u"//server/share", "unc/server/share", 0},
      {u"\\\\server\\share\\a\\..\\b", "unc/server/share/b", 0},
      // Climbing above the drive or the share.
      {u"C:\\..\\x", nullptr, ERROR_ACCESS_DENIED},
      {u"C:\\a\\..\\..\\..\\etc\\passwd", nullptr, ERROR_ACCESS_DENIED},
      {u"\\\\server\\share\\..\\other", nullptr, ERROR_ACCESS_DENIED},
      {u"\\\\server\\..\\x", nullptr, ERROR_INVALID_NAME},
      // Relative, device, stream and malformed names.
      {u"", nullptr, ERROR_INVALID_NAME},
      {u"x.ini", nullptr, ERROR_INVALID_NAME},
      {u"\\Windows\\x.ini", nullptr, ERROR_INVALID_NAME},
      {u"/etc/passwd", nullptr, ERROR_INVALID_NAME},
      {u"C:x.ini", nullptr, ERROR_INVALID_NAME},
      {u"\\\\?\\C:\\x", nullptr, ERROR_INVALID_NAME},
      {u"\\\\.\\PhysicalDrive0", nullptr, ERROR_INVALID_NAME},
      {u"\\\\server", nullptr, ERROR_INVALID_NAME},
      {u"C:\\a.txt:stream", nullptr, ERROR_INVALID_NAME},
      {u"C:\\a\\b*.txt", nullptr, ERROR_INVALID_NAME},
      {u"1:\\a", nullptr, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.win));
    // A non-empty start value gives the later empty() check its meaning: a refusal has to clear
    // the output, not just leave it alone.
    std::string host = "unchanged";
    // Cleared so that the code of an earlier row cannot pass for this one's.
    SetLastError(0);
    bool ok = VxMapPath(c.win, &host);
    if (c.host) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(host, root.file(c.host));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_TRUE(host.empty());
    }
  }
}

TEST_F(PathsTest, RefusesNulAndOverlongPaths) {
  std::string host;
  std::u16string withNul = u"C:\\a";
  // Pushed on as a character so that the string keeps its full length of six; a mapping that
  // stopped at the NUL would accept the first four.
  withNul.push_back(0);
  withNul += u"b";
  EXPECT_FALSE(VxMapPath(withNul, &host));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));

  // The limit counts the terminator: 3 + 256 characters and a NUL fill MAX_PATH, 260, so one more
  // character has to fail.
  std::u16string longest = u"C:\\" + std::u16string(MAX_PATH - 4, u'a');  // 259 characters
  EXPECT_TRUE(VxMapPath(longest, &host));
  EXPECT_FALSE(VxMapPath(longest + u"a", &host));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(PathsTest, ExistingComponentsKeepTheirSpelling) {
  ASSERT_EQ(mkdir(root.file("c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("c/windows").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("c/windows/System32").c_str(), 0755), 0);
  std::string host;
  // The first two folders match in another case and take their spelling on disk; New and Name.INI
  // do not exist and keep the caller's.
  ASSERT_TRUE(VxMapPath(u"C:\\WINDOWS\\system32\\New\\Name.INI", &host));
  EXPECT_EQ(host, root.file("c/windows/System32/New/Name.INI"));
  // An exact spelling wins over another that differs only in case.
  ASSERT_EQ(mkdir(root.file("c/Windows").c_str(), 0755), 0);
  // Both windows and Windows now exist, so this test needs a host file system that tells case
  // apart.
  ASSERT_TRUE(VxMapPath(u"C:\\Windows", &host));
  EXPECT_EQ(host, root.file("c/Windows"));
  // Back to the Windows form.
  std::u16string win;
  // x.ini and the unc folder were never created, so the way back cannot depend on the file being
  // there.
  ASSERT_TRUE(VxUnmapPath(root.file("c/windows/System32/x.ini"), &win));
  EXPECT_EQ(win, u"C:\\windows\\System32\\x.ini");
  ASSERT_TRUE(VxUnmapPath(root.file("unc/srv/sh/a"), &win));
  EXPECT_EQ(win, u"\\\\srv\\sh\\a");
  EXPECT_FALSE(VxUnmapPath("/etc/passwd", &win));
  // This begins with the root's own path, yet two steps up from c end beside the root, so
  // comparing prefixes alone would not do.
  EXPECT_FALSE(VxUnmapPath(root.file("c/../../x"), &win));
}

TEST_F(PathsTest, LinksMayNotLeadOutOfTheRoot) {
  ASSERT_EQ(mkdir(root.file("c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("c/inside").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/etc", root.file("c/out").c_str()), 0);
  // The target does not exist, so a check that only resolves existing files would miss that a file
  // created here lands outside.
  ASSERT_EQ(symlink("/nonexistent-voxt/file", root.file("c/dangling").c_str()), 0);
  ASSERT_EQ(symlink(root.file("c/inside").c_str(), root.file("c/in").c_str()), 0);
  std::string host;
  // The link is tried as the last name, in another case, with missing names behind it, and
  // dangling.
  for (const char16_t* p : {u"C:\\out", u"C:\\OUT\\passwd", u"C:\\out\\new\\file", u"C:\\dangling"}) {
    SCOPED_TRACE(VxWideToUtf8(p));
    EXPECT_FALSE(VxMapPath(p, &host));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(VxMapPath(u"C:\\in\\x.txt", &host));
  // An accepted link stays in the result under its own name, in, and is not replaced by its
  // target.
  EXPECT_EQ(host, root.file("c/in/x.txt"));
}

// Lookups without regard to case keep a settled folder's listing; a change to
// the folder is still seen at once.
TEST_F(PathsTest, ASettledFolderStillShowsItsChanges) {
  ASSERT_EQ(mkdir(root.file("c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("c/Data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("c/Data/Alpha").c_str(), 0755), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the folder's times now settled
  std::string host;
  ASSERT_TRUE(VxMapPath(u"C:\\DATA\\ALPHA\\x", &host));
  EXPECT_EQ(host, root.file("c/Data/Alpha/x"));
  // Nothing matches beta yet, so the caller's spelling comes back; after the mkdir the same lookup
  // has to give Beta, which a stale listing would miss.
  ASSERT_TRUE(VxMapPath(u"C:\\data\\beta", &host));
  EXPECT_EQ(host, root.file("c/Data/beta"));
  ASSERT_EQ(mkdir(root.file("c/Data/Beta").c_str(), 0755), 0);
  ASSERT_TRUE(VxMapPath(u"C:\\data\\beta", &host));
  EXPECT_EQ(host, root.file("c/Data/Beta"));
  ASSERT_EQ(rmdir(root.file("c/Data/Alpha").c_str()), 0);
  ASSERT_TRUE(VxMapPath(u"C:\\DATA\\ALPHA\\x", &host));
  EXPECT_EQ(host, root.file("c/Data/ALPHA/x"));
  // A link named in another case is still followed to where it leads.
  ASSERT_EQ(symlink("/etc", root.file("c/Data/Out").c_str()), 0);
  // A check on the spelling as given would find no link called OUT, so the link test has to use
  // the name found on disk.
  EXPECT_FALSE(VxMapPath(u"C:\\data\\OUT\\passwd", &host));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The system's device names are never files: neither as a name nor as a
// folder on the way, with or without an extension, in any case. Names that
// only begin like one are ordinary.
TEST_F(PathsTest, DeviceNamesAreRefused) {
  // The part before the first dot decides, without its trailing blanks, so both nul.txt.ini and
  // "PRN .txt" count as devices.
  for (const char16_t* p : {u"C:\\_voxt\\CON", u"C:\\_voxt\\con.qst", u"C:\\a\\Nul", u"C:\\a\\nul.txt.ini",
                            u"C:\\aux\\x.ini", u"C:\\PRN .txt", u"C:\\com1", u"C:\\a\\Lpt9.ini",
                            u"\\\\server\\share\\COM5"}) {
    SCOPED_TRACE(VxWideToUtf8(p));
    std::string host = "unchanged";
    EXPECT_FALSE(VxMapPath(p, &host));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_TRUE(host.empty());
  }
  // COM0, COM10 and a bare LPT mark the edges of the numbered names; x.con and a.aux carry a
  // device name only as their extension.
  for (const char16_t* p : {u"C:\\CONSOLE.ini", u"C:\\condition.ini", u"C:\\x.con", u"C:\\COM0", u"C:\\COM10",
                            u"C:\\LPT", u"C:\\nul_", u"C:\\a.aux"}) {
    SCOPED_TRACE(VxWideToUtf8(p));
    std::string host;
    EXPECT_TRUE(VxMapPath(p, &host));
  }
  // The file functions answer in words and make nothing.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_voxt", nullptr));
  // The folder was really made above, so the failure can come only from the name.
  HANDLE f = CreateFileW(u"C:\\_voxt\\CON", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\_voxt\\Aux.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // Asks the host directly, since the mapping would refuse these names whether or not a file had
  // been made.
  EXPECT_EQ(access(root.file("c/_voxt/CON").c_str(), F_OK), -1);
  EXPECT_EQ(access(root.file("c/_voxt/Aux.ini").c_str(), F_OK), -1);
}

TEST_F(PathsTest, NarrowPathsUseTheAnsiCodePage) {
  std::string host;
  // The single byte E9 becomes U+00E9 and is stored on the host as UTF-8, C3 A9. The test sets no
  // code page itself and relies on 1252 being current.
  ASSERT_TRUE(VxMapPathA("C:\\Caf\xE9\\x.ini", &host));  // 1252: e acute
  EXPECT_EQ(host, root.file("c/Caf\xC3\xA9/x.ini"));
  EXPECT_FALSE(VxMapPathA("..\\x", &host));
}

}  // namespace
