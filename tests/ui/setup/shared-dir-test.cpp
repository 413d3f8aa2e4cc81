// The shared settings folder: where it is, its owner and access list, links
// that must not redirect a write or a delete, and the file utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup-fixture.h"
#include "ui/setup/shared-dir.h"

namespace voxt::test {
namespace {

using SharedDirTest = SetupTest;

// Runs the folder lookup and hands back what it wrote. The return value is dropped and the buffer
// starts zeroed, so a lookup that writes nothing shows up as an empty string. Without info the
// lookup is given null and only the handle to go by.
std::u16string Resolve(HANDLE h, const PRINTER_INFO_2W* info = nullptr) {
  WCHAR dir[261] = {};
  UiPathGetSharedDir(dir, 261, h, info);
  return dir;
}

// The drive comes from the system directory passed in, so D:\WINNT\system32 gives D:\_voxt. A bare
// "C:" and a network path have no usable drive root and must give an empty string.
TEST_F(SharedDirTest, DefaultFolderIsAtTheSystemDriveRoot) {
  struct Case {
    const char16_t* system;
    const char16_t* expected;
  } cases[] = {
      {u"D:\\WINNT\\system32", u"D:\\_voxt"},
      {u"C:\\Windows\\System32", u"C:\\_voxt"},
      {u"C:", u""},
      {u"\\\\srv\\share", u""},
  };
  for (const Case& c : cases) {
    // The leading 'x' makes the empty cases meaningful: they pass only if the function itself
    // clears the buffer.
    WCHAR out[261] = {u'x'};
    PathDefaultSharedDirOf(c.system, out, 261);
    EXPECT_EQ(std::u16string(out), c.expected) << VxWideToUtf8(c.system);
  }
  // C:\_voxt takes 8 characters and a terminator, so 5 cannot hold it. The array is uninitialised,
  // which is why only the return value is checked.
  WCHAR tiny[5];
  EXPECT_EQ(PathDefaultSharedDirOf(u"C:\\Windows", tiny, 5), 0);
}

TEST_F(SharedDirTest, RegistryValueWinsUnlessEmptyAndClientFolderOnlyForServerPrinters) {
  EXPECT_EQ(Resolve(printer), kShared);
  // An empty value counts as no value, so the default folder stays in force.
  SetRegistryFolder(u"");
  EXPECT_EQ(Resolve(printer), kShared);
  SetRegistryFolder(u"D:\\Shared\\Voxt");
  EXPECT_EQ(Resolve(printer), u"D:\\Shared\\Voxt");

  HANDLE remote = AddRemotePrinter();
  ASSERT_NE(remote, nullptr);
  MakeDir(u"E:\\Client");
  SetText(remote, u"_VOXTDirectoryClient", u"E:\\Client");
  // The local printer gets the same client value, so the different results below can come only
  // from how each printer is reached. The client folder has \_voxt appended, while the registry
  // folder is used as it stands.
  SetText(printer, u"_VOXTDirectoryClient", u"E:\\Client");
  EXPECT_EQ(Resolve(remote), u"E:\\Client\\_voxt");
  EXPECT_EQ(Resolve(printer), u"D:\\Shared\\Voxt");
  // Information saying "local" keeps the client folder out.
  PRINTER_INFO_2W local{};
  EXPECT_EQ(Resolve(remote, &local), u"D:\\Shared\\Voxt");
  ClosePrinter(remote);
}

// The descriptors: owner Administrators; an access list that gives full rights
// to Administrators and SYSTEM only, and ordinary users no right to change the
// list or the owner; nothing for Everyone.
TEST_F(SharedDirTest, DescriptorsGiveFullRightsOnlyToAdministratorsAndSystem) {
  PSECURITY_DESCRIPTOR owner = SecBuildAdminOwner();
  ASSERT_NE(owner, nullptr);
  const auto* o = static_cast<SECURITY_DESCRIPTOR*>(owner);
  ASSERT_NE(o->Owner, nullptr);
  const BYTE admins[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
  // The length is asserted first because the comparison below reads that many bytes from the owner
  // SID.
  ASSERT_EQ(GetLengthSid(o->Owner), sizeof admins);
  EXPECT_EQ(std::memcmp(o->Owner, admins, sizeof admins), 0);
  EXPECT_EQ(o->Dacl, nullptr);
  SecFreeOwnerDescriptor(owner);

  PSECURITY_DESCRIPTOR sd = SecBuildSharedDacl();
  ASSERT_NE(sd, nullptr);
  const auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  ASSERT_TRUE(d->Control & SE_DACL_PRESENT);
  const ACL* acl = d->Dacl;
  ASSERT_EQ(acl->AceCount, 3);
  // The entries follow the list header directly and vary in length, so the loop can reach the next
  // one only by adding AceSize.
  const BYTE* p = reinterpret_cast<const BYTE*>(acl + 1);
  struct Want {
    DWORD lastRid;
    // The rows are in list order: Administrators, SYSTEM, users. The two masks differ by 0xC0040,
    // which includes the 0x40000 and 0x80000 bits tested after the loop.
    DWORD mask;
  } want[] = {{544, 0x1F01FF}, {18, 0x1F01FF}, {545, 0x1301BF}};
  size_t total = sizeof(ACL);
  for (const Want& w : want) {
    const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(p);
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(ace->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(ace->Mask, w.mask);
    PSID sid = const_cast<DWORD*>(&ace->SidStart);
    // An entry is a 4-byte header, a 4-byte mask and then the SID, which begins at SidStart. The
    // 16-byte Administrators SID therefore makes an entry of 24 bytes.
    EXPECT_EQ(ace->Header.AceSize, 8 + GetLengthSid(sid));
    DWORD rid;
    // The last sub-authority fills the final 4 bytes of a SID, whatever its length.
    std::memcpy(&rid, static_cast<BYTE*>(sid) + GetLengthSid(sid) - 4, 4);
    EXPECT_EQ(rid, w.lastRid);
    EXPECT_EQ(static_cast<BYTE*>(sid)[7], 5) << "no world authority";
    total += ace->Header.AceSize;
    p += ace->Header.AceSize;
  }
  // The header and the entries must add up to the declared size exactly, with no slack at the end.
  EXPECT_EQ(acl->AclSize, total);
  EXPECT_EQ(want[2].mask & (0x40000 | 0x80000), 0u) << "users may not rewrite the list or the owner";
  SecFreeDaclDescriptor(sd);
}

TEST_F(SharedDirTest, CreateSecuresTheFolderAloneAndSecureCoversItsFiles) {
  ASSERT_TRUE(SetupCreateSharedDir(printer));
  EXPECT_TRUE(Exists(kShared));
  EXPECT_FALSE(Owner(kShared).empty());
  EXPECT_FALSE(Dacl(kShared).empty());
  Put(u"C:\\_voxt\\a.ini", "x");
  MakeDir(u"C:\\_voxt\\sub");
  Put(u"C:\\_voxt\\sub\\b.ini", "x");
  // Creation puts the list on the folder alone; a file added later has none recorded until the
  // securing call below.
  EXPECT_TRUE(Dacl(u"C:\\_voxt\\a.ini").empty());

  ASSERT_TRUE(SetupSecureSharedDirNt5(printer));
  EXPECT_EQ(Dacl(u"C:\\_voxt\\a.ini"), Dacl(kShared));
  EXPECT_FALSE(Owner(u"C:\\_voxt\\a.ini").empty());
  // Folders inside inherit the list rather than being given it.
  EXPECT_TRUE(Dacl(u"C:\\_voxt\\sub").empty());
  EXPECT_TRUE(Dacl(u"C:\\_voxt\\sub\\b.ini").empty());
}

// Links planted in the shared folder, or in its place, lead nowhere: no access
// list lands on their targets and nothing behind them is deleted.
TEST_F(SharedDirTest, LinksAreNeitherSecuredNorFollowed) {
  Put(u"C:\\Windows\\secret.ini", "keep");
  MakeDir(u"C:\\Windows\\Keep");
  Put(u"C:\\Windows\\Keep\\k.ini", "keep");
  MakeDir(kShared);
  Link(u"C:\\Windows\\secret.ini", u"C:\\_voxt\\soft.ini");
  // A hard link is the same file under a second name, so a list set through hard.ini would land on
  // secret.ini. Unlike a symbolic link, it looks like an ordinary file.
  std::filesystem::create_hard_link(Host(u"C:\\Windows\\secret.ini"), Host(u"C:\\_voxt\\hard.ini"));
  Link(u"C:\\Windows\\Keep", u"C:\\_voxt\\dir");

  ASSERT_TRUE(SetupSecureSharedDirNt5(printer));
  EXPECT_TRUE(Dacl(u"C:\\Windows\\secret.ini").empty());
  EXPECT_TRUE(Dacl(u"C:\\_voxt\\hard.ini").empty());
  EXPECT_TRUE(Dacl(u"C:\\Windows\\Keep").empty());

  ASSERT_TRUE(SetupRemoveDefaultSharedDir(printer));
  // Exists does not follow links, so this also shows that no link was left behind under the
  // folder's name. The name has to be free for the link created next.
  EXPECT_FALSE(Exists(kShared));
  EXPECT_EQ(ReadAll(Host(u"C:\\Windows\\secret.ini")), "keep");
  EXPECT_EQ(ReadAll(Host(u"C:\\Windows\\Keep\\k.ini")), "keep");

  // The shared folder itself replaced by a link: not taken, not emptied.
  Link(u"C:\\Windows\\Keep", kShared);
  // DirCreate accepts a folder that is already there, but not a link that leads to one.
  EXPECT_FALSE(DirCreate(kShared));
  EXPECT_FALSE(SetupCreateSharedDir(printer));
  EXPECT_FALSE(SetupSecureSharedDirNt5(printer));
  EXPECT_FALSE(SetupRemoveDefaultSharedDir(printer));
  EXPECT_TRUE(Dacl(u"C:\\Windows\\Keep").empty());
  EXPECT_EQ(ReadAll(Host(u"C:\\Windows\\Keep\\k.ini")), "keep");
}

TEST_F(SharedDirTest, RemoveDefaultDeletesTheTreeAndFailsWhenMissing) {
  EXPECT_FALSE(SetupRemoveDefaultSharedDir(printer));
  Put(u"C:\\_voxt\\a.ini", "x");
  // The nested file and the empty folder make the removal work from the inside out, since a folder
  // can go only once it is empty.
  Put(u"C:\\_voxt\\b\\c\\d.qst", "x");
  MakeDir(u"C:\\_voxt\\empty");
  EXPECT_TRUE(SetupRemoveDefaultSharedDir(printer));
  EXPECT_FALSE(Exists(kShared));
  // A missing folder, and a secured folder that cannot be found, are failures.
  EXPECT_FALSE(SetupSecureSharedDirNt5(printer));
}

TEST_F(SharedDirTest, DirCreateAndPatternDelete) {
  EXPECT_FALSE(DirCreate(nullptr));
  EXPECT_TRUE(DirCreate(u"C:\\New"));
  // An existing folder counts as success; an existing file of that name, below, does not.
  EXPECT_TRUE(DirCreate(u"C:\\New"));
  Put(u"C:\\New\\file", "x");
  EXPECT_FALSE(DirCreate(u"C:\\New\\file"));

  Put(u"C:\\New\\a.tmp", "x");
  Put(u"C:\\New\\b.TMP", "x");
  Put(u"C:\\New\\keep.ini", "x");
  Put(u"C:\\Windows\\target.tmp", "keep");
  Link(u"C:\\Windows\\target.tmp", u"C:\\New\\c.tmp");
  // Read-only files must go too, so the delete cannot rely on the attribute being clear.
  SetFileAttributesW(u"C:\\New\\a.tmp", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(FileDeleteByPattern(u"C:\\New\\*.tmp"));
  EXPECT_FALSE(Exists(u"C:\\New\\a.tmp"));
  EXPECT_FALSE(Exists(u"C:\\New\\b.TMP"));
  // The link matches the pattern and is itself removed, while its target keeps its content.
  EXPECT_FALSE(Exists(u"C:\\New\\c.tmp"));
  EXPECT_TRUE(Exists(u"C:\\New\\keep.ini"));
  EXPECT_EQ(ReadAll(Host(u"C:\\Windows\\target.tmp")), "keep");
  // With no match left the answer is false, so false does not have to mean that a delete failed.
  EXPECT_FALSE(FileDeleteByPattern(u"C:\\New\\*.tmp"));

  SetFileAttributesW(u"C:\\New\\keep.ini", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FileClearReadOnly(u"C:\\New\\keep.ini"), 1);
  EXPECT_FALSE(GetFileAttributesW(u"C:\\New\\keep.ini") & FILE_ATTRIBUTE_READONLY);
  // A missing file also answers 1, so the result does not tell whether an attribute was changed.
  EXPECT_EQ(FileClearReadOnly(u"C:\\New\\missing"), 1);
}

TEST_F(SharedDirTest, CopyIfDifferent) {
  Put(u"C:\\s\\src.ini", "new");
  Put(u"C:\\s\\old.ini", "old");
  // The file is opened without sharing and closed again before any copy. A failed assertion leaves
  // only this lambda, not the test.
  auto touch = [](const char16_t* win, int64_t sec) {
    HANDLE h = CreateFileW(win, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME t = VxFileTimeFromUnix(sec, 0);
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  };
  touch(u"C:\\s\\src.ini", 2000000000);
  touch(u"C:\\s\\old.ini", 1000000000);
  // The rows share their files and depend on their order. Mode 1 leaves an existing target alone
  // yet answers true; mode 2 replaces old.ini and gives it the source's time, so the same call
  // repeated answers false. A target that is the source in other letter case succeeds untouched.
  struct Case {
    const char16_t* target;
    const char16_t* source;
    uint32_t mode;
    bool result;
    const char* targetAfter;  // null: missing
  } cases[] = {
      {u"s\\t.ini", u"s\\src.ini", 2, false, nullptr},
      {u"C:\\s\\t.ini", u"C:\\s\\missing.ini", 2, false, nullptr},
      {u"C:\\S\\SRC.INI", u"C:\\s\\src.ini", 2, true, "new"},
      {u"C:\\s\\old.ini", u"C:\\s\\src.ini", 1, true, "old"},
      {u"C:\\s\\old.ini", u"C:\\s\\src.ini", 2, true, "new"},
      {u"C:\\s\\old.ini", u"C:\\s\\src.ini", 2, false, "new"},  // now the same time
      {u"C:\\s\\t.ini", u"C:\\s\\src.ini", 1, true, "new"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileCopyIfDifferent(c.target, c.source, c.mode), c.result)
        << VxWideToUtf8(c.target) << " " << c.mode;
    // Relative targets have no drive to map to a host path, so only their result is checked.
    if (c.target[1] == u':') {
      if (c.targetAfter) {
        EXPECT_EQ(ReadAll(Host(c.target)), c.targetAfter) << VxWideToUtf8(c.target);
      } else {
        EXPECT_FALSE(Exists(c.target));
      }
    }
  }
}

TEST_F(SharedDirTest, IniWriteKeepsTheFileTime) {
  const std::u16string ini = u"C:\\s\\k.ini";
  Put(ini, "[P]\r\nA=1\r\n");
  HANDLE h = CreateFileW(ini.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // This time lies years before the fixture's clock of December 2026, so a write that did not
  // restore it would show.
  FILETIME before = VxFileTimeFromUnix(1500000000, 0), after{};
  SetFileTime(h, nullptr, nullptr, &before);
  // The handle allows no sharing and must be closed before the ini is written.
  CloseHandle(h);
  EXPECT_TRUE(IniWriteStringKeepTime(u"P", u"B", u"2", ini.c_str()));
  // A null value deletes the key, which Read then reports as its empty default.
  EXPECT_TRUE(IniWriteStringKeepTime(u"P", u"A", nullptr, ini.c_str()));
  EXPECT_EQ(Read(u"P", u"B", ini), u"2");
  EXPECT_EQ(Read(u"P", u"A", ini), u"");
  h = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileTime(h, nullptr, nullptr, &after);
  CloseHandle(h);
  EXPECT_EQ(after.dwLowDateTime, before.dwLowDateTime);
  EXPECT_EQ(after.dwHighDateTime, before.dwHighDateTime);
}

TEST_F(SharedDirTest, OlderSystemsSecureTheFallbackIniOfTheSystemFolder) {
  VxSettingSet("os-version", "4.0.1381", false);
  // The caches are dropped after the version changes, so that the new one is looked up.
  SysResetVersionCachesForTests();
  EXPECT_EQ(Resolve(printer), u"C:\\Windows\\System32");
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_TRUE(SetupSecureSharedDir(ctx));
  const std::u16string ini = u"C:\\Windows\\System32\\QD00C171.ini";
  // The test never writes this ini; the securing call creates it with a single blank line, which
  // gives the access list a file to land on.
  EXPECT_EQ(ReadAll(Host(ini)), "\r\n");
  EXPECT_FALSE(Dacl(ini).empty());
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
