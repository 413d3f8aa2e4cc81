// Files, find, mapping, copy and the standing folders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace {

using voxt::test::ReadAll;
using voxt::test::RootTest;
using voxt::test::WriteAll;

// Gives each test a C:\Windows and an empty C:\Work. The tests act through the Windows calls and
// check through the host, where C:\Work is c/Work under the root.
class FilesTest : public RootTest {
 protected:
  void SetUp() override {
    WCHAR dir[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(dir, MAX_PATH), 0u);  // creates C:\Windows
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  }
  // Writes a file under C:\Work through the host, returns its Windows path.
  std::u16string Put(const char* name, const std::string& bytes) {
    WriteAll(root.file(std::string("c/Work/") + name), bytes);
    return u"C:\\Work\\" + VxUtf8ToWide(name);
  }
  std::string Host(const char* name) { return root.file(std::string("c/Work/") + name); }
};

// The cases share one folder and run in order. The opening modes used on old.txt must not empty
// it, which the check after the loop confirms, and the failed opens of missing.txt must not create
// it.
TEST_F(FilesTest, CreationModesGiveTheDocumentedResults) {
  Put("old.txt", "old contents");
  struct Case {
    const char16_t* name;
    DWORD creation;
    bool opens;
    DWORD error;
  };
  const Case cases[] = {
      {u"C:\\Work\\old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {u"C:\\Work\\old.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"C:\\Work\\old.txt", OPEN_EXISTING, true, ERROR_SUCCESS},
      {u"C:\\Work\\missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\Work\\missing.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\Nowhere\\x.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\Nowhere\\x.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\Work\\new.txt", OPEN_ALWAYS, true, ERROR_SUCCESS},
      {u"C:\\Work\\new2.txt", CREATE_NEW, true, ERROR_SUCCESS},
      {u"C:\\Work", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
      {u"C:\\..\\x", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
      {u"Work\\x", OPEN_EXISTING, false, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.name) + " " + std::to_string(c.creation));
    HANDLE h = CreateFileW(c.name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.creation, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // The last error is checked on success too, without being cleared beforehand: an open that
    // succeeds must set it, to ERROR_ALREADY_EXISTS when OPEN_ALWAYS finds the file and to
    // ERROR_SUCCESS otherwise.
    EXPECT_EQ(GetLastError(), c.error);
    // Each case opens with share mode 0, so a handle left open would make the next open of the
    // same file a sharing violation.
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  EXPECT_EQ(ReadAll(Host("old.txt")), "old contents");

  // CREATE_ALWAYS and TRUNCATE_EXISTING empty an existing file.
  HANDLE h = CreateFileW(u"C:\\WORK\\OLD.TXT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(h);
  EXPECT_EQ(ReadAll(Host("old.txt")), "");
  EXPECT_FALSE(std::filesystem::exists(root.file("c/WORK")));  // the existing spelling was used
}

TEST_F(FilesTest, ReadWritePointerAndSize) {
  HANDLE h = CreateFileW(u"C:\\Work\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  // Four bytes back from the end of 10 gives position 6. The read below asks for 16 bytes and gets
  // the 4 that are left, with success.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, 0 bytes
  EXPECT_EQ(n, 0u);
  // Seeking before the start fails with its own error code.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER to, pos;
  to.QuadPart = 3;
  ASSERT_TRUE(SetFilePointerEx(h, to, &pos, FILE_BEGIN));
  EXPECT_EQ(pos.QuadPart, 3);
  // Cuts the file at the current pointer, which the seek above put at 3, so "012" remains.
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 3);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(ReadAll(Host("data.bin")), "012");

  // A handle opened for reading cannot write, nor a closed one do anything.
  h = CreateFileW(u"C:\\Work\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  // The closed handle value is used on purpose. No other handle is opened in between that could
  // have taken over the same value.
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FilesTest, ShortWritesAreReported) {
  std::string host = Host("big.bin");
  // The size limit holds for a whole process and a lowered hard limit cannot normally be raised
  // again, so the write runs in a child.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail with an
    // error that WriteFile can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &lim);
    HANDLE h = CreateFileW(u"C:\\Work\\big.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> data(4096, 'x');
    // Starts at a value that is neither 0 nor 1000, so the check below proves that WriteFile
    // stored the count itself.
    DWORD n = 12345;
    BOOL ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
    // Of 4096 bytes only 1000 fit: the call must fail, yet report the 1000 written. The exit code
    // carries the verdict to the parent, and _exit skips the exit handlers inherited from the test
    // program.
    _exit(!ok && GetLastError() == ERROR_DISK_FULL && n == 1000 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(host).size(), 1000u);
}

TEST_F(FilesTest, SharingModesAreHonoured) {
  std::u16string name = Put("shared.txt", "abc");
  // Sharing is checked in both directions. This handle lets others read only, so the writer below
  // is refused although it shares everything itself; a later reader with share mode 0 is refused
  // because this handle already reads.
  HANDLE reader = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // A writer is refused while the reader does not share writing...
  EXPECT_EQ(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // ... a second reader that shares reading is admitted, one that does not is not.
  HANDLE reader2 = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader2, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  // Deleting needs FILE_SHARE_DELETE from every holder.
  EXPECT_FALSE(DeleteFileW(name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(reader);
  CloseHandle(reader2);
  // Once both readers are closed, even an open that shares nothing succeeds.
  HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_TRUE(DeleteFileW(name.c_str()));
  EXPECT_FALSE(DeleteFileW(name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, AttributesAndTimes) {
  std::u16string name = Put("a.txt", "12345");
  EXPECT_EQ(GetFileAttributesW(name.c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The error tells which part is missing: the last name gives ERROR_FILE_NOT_FOUND, a folder on
  // the way gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(u"C:\\None\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Read-only refuses writing and deleting until it is lifted.
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  // Only the read-only bit was set, but the archive bit is reported beside it.
  EXPECT_EQ(GetFileAttributesW(name.c_str()), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // FILE_ATTRIBUTE_NORMAL lifts read-only. Without this the open for writing below would be
  // refused.
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));

  // Times can be set to play old files; 2001-01-01 00:00:00 UTC.
  const unsigned long long when = (978307200ULL + 11644473600ULL) * 10000000ULL;
  FILETIME old = {static_cast<DWORD>(when & 0xFFFFFFFFu), static_cast<DWORD>(when >> 32)};
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The two null pointers leave the creation and access times alone; only the last write time is
  // set, which the host shows as st_mtime.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
  FILETIME got = {};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(got.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(got.dwHighDateTime, old.dwHighDateTime);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(stat(Host("a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 978307200);
  WIN32_FILE_ATTRIBUTE_DATA info = {};
  ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &info));
  EXPECT_EQ(info.nFileSizeLow, 5u);
  EXPECT_EQ(info.ftLastWriteTime.dwHighDateTime, old.dwHighDateTime);
}

TEST_F(FilesTest, MappingReadsTheBytesAndRefusesAnEmptyFile) {
  std::u16string empty = Put("empty.bin", "");
  HANDLE h = CreateFileW(empty.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A size of 0,0 means the whole file, and an empty file leaves nothing to map.
  EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(h);

  std::u16string name = Put("data.bin", "hello mapping");
  h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);  // read-only handle
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE m = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  CloseHandle(h);  // the mapping keeps the file
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  // An offset must be a multiple of the 64 KB allocation granularity, so 4096 is refused although
  // it is a whole page on many systems.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  // The file has 13 bytes, so a view of 100 would run past the mapping. A length of 0, as below,
  // maps up to the end.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 100), nullptr);
  const void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // The view stays valid after its mapping handle is closed, as the comparison that follows shows.
  CloseHandle(m);
  EXPECT_EQ(std::memcmp(view, "hello mapping", 13), 0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The address stops being a view with the first unmap, so a second one must fail.
  EXPECT_FALSE(UnmapViewOfFile(view));

  // A read-write view writes through to the file.
  h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  m = CreateFileMappingW(h, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  // Only the first five bytes are mapped for writing. The rest of the file and its length stay as
  // they were.
  char* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 5));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "HELLO", 5);
  UnmapViewOfFile(p);
  CloseHandle(m);
  CloseHandle(h);
  EXPECT_EQ(ReadAll(Host("data.bin")), "HELLO mapping");
}

TEST_F(FilesTest, FindMatchesWildcardsWithoutCase) {
  Put("A.txt", "1");
  Put("b.TXT", "22");
  Put("c.ini", "");
  Put("long.name.txt", "");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work\\Sub", nullptr));
  // Returns the names in the order found and, through `error`, the code that ended the search:
  // from FindFirstFileW if nothing matched, otherwise from the last FindNextFileW.
  auto list = [](const char16_t* pattern, DWORD* error) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) {
      *error = GetLastError();
      return names;
    }
    // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do names.push_back(VxWideToUtf8(d.cFileName));
    while (FindNextFileW(h, &d));
    *error = GetLastError();
    // Closed only after the error has been saved, since another call may change the last error.
    FindClose(h);
    return names;
  };
  using V = std::vector<std::string>;
  DWORD err = 0;
  EXPECT_EQ(list(u"C:\\Work\\*.txt", &err), (V{"A.txt", "b.TXT", "long.name.txt"}));
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(list(u"c:\\work\\?.INI", &err), (V{"c.ini"}));
  // The expected order ignores case: "Sub" comes after "long.name.txt", while plain byte order
  // would put it before "b.TXT".
  EXPECT_EQ(list(u"C:\\Work\\*", &err), (V{".", "..", "A.txt", "b.TXT", "c.ini", "long.name.txt", "Sub"}));
  // A pattern without wildcards finds the folder itself, not its contents, and gives the name as
  // it is stored.
  EXPECT_EQ(list(u"C:\\Work\\sub", &err), (V{"Sub"}));
  EXPECT_EQ(list(u"C:\\Work\\*.bmp", &err), V{});
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(list(u"C:\\Nowhere\\*", &err), V{});
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(u"C:\\Work\\b.txt", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 2u);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
}

TEST_F(FilesTest, CopyKeepsTimesAndHonoursFailIfExists) {
  std::u16string src = Put("src.txt", "new contents");
  std::u16string dst = Put("dst.txt", "old");
  // The two entries are the access and the modification time. An old date makes a copy that merely
  // got the current time show up.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("src.txt").c_str(), times, 0), 0);

  // TRUE means fail if the target exists, and the old contents must then be untouched. With FALSE
  // the target is replaced.
  EXPECT_FALSE(CopyFileW(src.c_str(), dst.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadAll(Host("dst.txt")), "old");
  EXPECT_TRUE(CopyFileW(src.c_str(), dst.c_str(), FALSE));
  EXPECT_EQ(ReadAll(Host("dst.txt")), "new contents");
  EXPECT_TRUE(CopyFileW(src.c_str(), u"C:\\Work\\fresh.txt", TRUE));
  struct stat st;
  ASSERT_EQ(stat(Host("fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_FALSE(CopyFileW(u"C:\\Work\\none.txt", dst.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFileW(src.c_str(), u"C:\\Nowhere\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // No temporary file is left behind.
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(root.file("c/Work"))) count += !e.is_directory();
  // The three are src.txt, dst.txt and fresh.txt. The failed copies above must not have left
  // anything either.
  EXPECT_EQ(count, 3u);

  // Moves: an existing target needs MOVEFILE_REPLACE_EXISTING.
  EXPECT_FALSE(MoveFileExW(src.c_str(), dst.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(MoveFileW(dst.c_str(), u"C:\\Work\\moved.txt"));
  EXPECT_EQ(ReadAll(Host("moved.txt")), "new contents");
  EXPECT_EQ(GetFileAttributesW(src.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, FoldersAndTheirTwoCallProtocol) {
  WCHAR buf[MAX_PATH];
  // When the buffer is too small the result is the size needed, with the terminator: 11. When it
  // fits, the result is the length without it: 10.
  EXPECT_EQ(GetWindowsDirectoryW(buf, 5), 11u);  // "C:\Windows" + terminator
  EXPECT_EQ(GetWindowsDirectoryW(buf, MAX_PATH), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows");
  EXPECT_EQ(GetSystemDirectoryW(buf, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 3u);
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 16u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\Temp\\");
  EXPECT_EQ(GetFileAttributesW(buf), FILE_ATTRIBUTE_DIRECTORY);

  WCHAR name[MAX_PATH];
  // Passing 0 lets the function choose a number and create the file. The prefix is cut to three
  // characters, so "voxtmp" gives "vox", and the 19 characters compared are the 16 of the folder
  // plus these 3.
  UINT n = GetTempFileNameW(buf, u"voxtmp", 0, name);
  ASSERT_NE(n, 0u);
  EXPECT_EQ(std::u16string(name).substr(0, 19), u"C:\\Windows\\Temp\\vox");
  EXPECT_EQ(GetFileAttributesW(name), FILE_ATTRIBUTE_ARCHIVE);  // created
  // The first file still exists, so its number is taken and another must come back.
  UINT m = GetTempFileNameW(buf, u"voxtmp", 0, name);
  EXPECT_NE(m, n);
  // A number other than 0 is used as given and written in hex into the name.
  EXPECT_EQ(GetTempFileNameW(buf, u"ab", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\ab1A2B.TMP");
  EXPECT_EQ(GetTempFileNameW(u"C:\\Nowhere", u"ab", 0, name), 0u);

  EXPECT_TRUE(CreateDirectoryW(u"C:\\Work\\D", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Work\\d", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Work\\x\\y", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  Put("D/f.txt", "x");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Work\\D"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DeleteFileW(u"C:\\Work\\D\\f.txt"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\Work\\D"));
}

TEST_F(FilesTest, ExpandsTheSystemVariables) {
  std::u16string user = VxUserName();
  // Known names expand in either case. An unknown name, a lone percent sign and a doubled one all
  // stay as they are.
  const char16_t* src = u"%SystemRoot%\\x;%windir%;%TEMP%;%userprofile%;%Unknown%;50%;%%";
  std::u16string want = u"C:\\Windows\\x;C:\\Windows;C:\\Windows\\Temp;C:\\Users\\" + user + u";%Unknown%;50%;%%";
  DWORD need = ExpandEnvironmentStringsW(src, nullptr, 0);
  EXPECT_EQ(need, want.size() + 1);
  std::vector<WCHAR> buf(need);
  EXPECT_EQ(ExpandEnvironmentStringsW(src, buf.data(), need), need);
  EXPECT_EQ(std::u16string(buf.data()), want);
  WCHAR small[6];
  // Six units hold five characters and the terminator, hence "C:\Wi". The result is still the full
  // size, so a caller can allocate and call again.
  EXPECT_EQ(ExpandEnvironmentStringsW(src, small, 6), need);  // too small: the size, terminated
  EXPECT_EQ(std::u16string(small), u"C:\\Wi");
  WCHAR ud[64];
  ExpandEnvironmentStringsW(u"%APPDATA%|%USERNAME%", ud, 64);
  EXPECT_EQ(std::u16string(ud), u"C:\\Users\\" + user + u"\\AppData\\Roaming|" + user);
}

// Opening to read follows links that stay inside the root, relative or
// absolute, and finds names in another case; a link out of the root, by a
// path or by climbing, is refused as the mapping refuses it.
// A handle's stamp as its open saw it, against a look now: the same file,
// and a write since then shows only in the look now.
TEST_F(FilesTest, AFileStampAsOpenedAndNow) {
  std::u16string name = Put("a.txt", "12345");
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  VxFileStamp opened, now;
  // TRUE asks for the stamp kept from the open, FALSE for a fresh look at the file. With no write
  // in between the two agree.
  ASSERT_TRUE(VxGetFileStamp(h, &opened, TRUE));
  ASSERT_TRUE(VxGetFileStamp(h, &now, FALSE));
  FILETIME written{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  struct stat st;
  ASSERT_EQ(stat(Host("a.txt").c_str(), &st), 0);
  EXPECT_EQ(opened.size, 5u);
  EXPECT_EQ(opened.index, static_cast<uint64_t>(st.st_ino));
  EXPECT_EQ(opened.changeNanoseconds, now.changeNanoseconds);
  EXPECT_EQ(opened.lastWrite.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(opened.lastWrite.dwHighDateTime, written.dwHighDateTime);

  // Moves to the end so that the write appends: 5 + 3 = 8 bytes. Written at the start, the three
  // bytes would leave the size at 5.
  ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 5u);
  DWORD wrote = 0;
  ASSERT_TRUE(WriteFile(h, "678", 3, &wrote, nullptr));
  ASSERT_TRUE(VxGetFileStamp(h, &now, FALSE));
  EXPECT_EQ(now.size, 8u);
  EXPECT_EQ(now.index, opened.index);
  // Asking again after the write must still give the 5 bytes seen at the open, while the index
  // stays that of the same file.
  ASSERT_TRUE(VxGetFileStamp(h, &opened, TRUE));
  EXPECT_EQ(opened.size, 5u);
  CloseHandle(h);
  EXPECT_FALSE(VxGetFileStamp(h, &now, FALSE));
}

TEST_F(FilesTest, OpeningToReadFollowsOnlyLinksInsideTheRoot) {
  Put("a.txt", "inside");
  ASSERT_EQ(symlink("a.txt", Host("rel").c_str()), 0);
  ASSERT_EQ(symlink(Host("a.txt").c_str(), Host("abs").c_str()), 0);
  // A link to a folder, so the path leaves the root at a middle part and not at its last name.
  ASSERT_EQ(symlink("/etc", Host("out").c_str()), 0);
  // Steps up from the top of the host's tree stay at the top, so having more of them than the
  // folder is deep does no harm.
  ASSERT_EQ(symlink("../../../../../../../../../../etc/passwd", Host("climb").c_str()), 0);
  struct Case {
    const char16_t* path;
    bool opens;
  } cases[] = {
      {u"C:\\Work\\a.txt", true}, {u"C:\\WORK\\A.TXT", true},        {u"C:\\Work\\rel", true},
      {u"C:\\Work\\abs", true},   {u"C:\\Work\\out\\passwd", false}, {u"C:\\Work\\climb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.path));
    SetLastError(0);
    HANDLE h = CreateFileW(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (!c.opens) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    char buf[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), "inside");
    CloseHandle(h);
  }
}

// A FIFO planted where a file is expected is refused at once, never waited on:
// a reader of an ini file, a file open and a copy would otherwise block forever.
TEST_F(FilesTest, AFifoIsRefusedWithoutBlocking) {
  // A plain blocking open of a FIFO for reading waits until a writer appears. This one has no
  // writer, so a blocking open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(Host("pipe.ini").c_str(), 0644), 0);
  const std::u16string pipe = u"C:\\Work\\pipe.ini";
  SetLastError(0);
  EXPECT_EQ(CreateFileW(pipe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // OPEN_ALWAYS finds the existing FIFO, and the open for writing must be refused just as the one
  // for reading was.
  EXPECT_EQ(CreateFileW(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CopyFileW(pipe.c_str(), u"C:\\Work\\copy.ini", FALSE));
  WCHAR buf[16];
  // The profile reader treats the FIFO as a file with no such key: it copies the default and
  // returns its length, 3.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"def", buf, 16, pipe.c_str()), 3u);
  EXPECT_EQ(std::u16string(buf), u"def");
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 7, pipe.c_str()), 7u);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", pipe.c_str()));
}

}  // namespace
