// Ini files through the profile functions.
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/alloc-failure.h"
#include "support/test-root.h"

namespace {

using voxt::test::ReadAll;
using voxt::test::RootTest;
using voxt::test::WriteAll;

// A literal with its embedded terminators (the implicit last one left out).
template <size_t N>
std::u16string L(const char16_t (&s)[N]) {
  return std::u16string(s, N - 1);
}

const char kSample[] =
    "; settings of the sample\r\n"
    "[General]\r\n"
    "Name =  Value with blanks  \r\n"
    "Quoted=\" padded \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Empty=\r\n"
    "NoValue\r\n"
    ";Hidden=1\r\n"
    "\r\n"
    "[a,b]\r\n"
    "k=1\n"  // LF-only lines read alike
    "[ Spaced ]\n"
    "K2 = v2\n"
    "[general]\r\n"
    "Name=second\r\n";

class ProfileTest : public RootTest {
 protected:
  void SetUp() override {
    WCHAR dir[MAX_PATH];
    GetWindowsDirectoryW(dir, MAX_PATH);
  }
  std::string Host(const char* name) { return root.file(std::string("c/Windows/") + name); }
  std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* def = nullptr,
                     const char16_t* file = u"C:\\Windows\\sample.ini") {
    WCHAR buf[256];
    DWORD n = GetPrivateProfileStringW(section, key, def, buf, 256, file);
    return std::u16string(buf, n);
  }
};

TEST_F(ProfileTest, ReadsValuesAsTheSystemDoes) {
  WriteAll(Host("sample.ini"), kSample);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"General", u"Name", nullptr, u"Value with blanks"},
      {u"GENERAL", u"QUOTED", nullptr, u" padded "},
      {u"general", u"single", nullptr, u"x"},
      {u"General", u"Half", nullptr, u"\"abc"},
      {u"General", u"Empty", u"def", u""},  // present but empty: not the default
      {u"General", u"NoValue", u"def", u""},
      {u"General", u"Hidden", u"def", u"def"},  // a comment is no key
      {u"General", u"Missing", u"def  ", u"def"},  // trailing blanks of a default go
      {u"General", u"Missing", nullptr, u""},
      {u"a,b", u"K", nullptr, u"1"},
      {u"Spaced", u"k2", nullptr, u"v2"},
      {u"Nope", u"Name", u"d", u"d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.section) + "/" + VxWideToUtf8(c.key));
    EXPECT_EQ(Get(c.section, c.key, c.def), c.want);
  }
  // A missing file gives the default with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Get(u"General", u"Name", u"dflt", u"C:\\Windows\\none.ini"), u"dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A bare file name lives in the Windows folder.
  EXPECT_EQ(Get(u"General", u"Name", nullptr, u"sample.ini"), u"Value with blanks");
}

// Reads keep a settled file's lines and remember missing files; every change
// is still seen: at once when made through the file functions or when the
// file or its folder shows it, else when the last lookup batch ends.
TEST_F(ProfileTest, KeptReadsAndRememberedLookupsStillSeeChanges) {
  const char16_t* kept = u"C:\\Windows\\kept.ini";
  WriteAll(Host("kept.ini"), "[s]\r\nk=old\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the file's and folder's times settled
  EXPECT_EQ(Get(u"s", u"k", nullptr, kept), u"old");
  WriteAll(Host("kept.ini"), "[s]\r\nk=new\r\n");  // rewritten in place, same size
  EXPECT_EQ(Get(u"s", u"k", nullptr, kept), u"new");

  // A file missing from a settled folder is remembered while the folder is unchanged.
  EXPECT_EQ(Get(u"s", u"k", u"none", u"C:\\Windows\\late.ini"), u"none");
  WriteAll(Host("LATE.INI"), "[s]\r\nk=made\r\n");  // another program, in another case
  EXPECT_EQ(Get(u"s", u"k", u"none", u"C:\\Windows\\late.ini"), u"made");

  auto missingThenMadeElsewhere = [&](const char* name, const char16_t* file) {
    EXPECT_EQ(Get(u"s", u"k", u"none", file), u"none");
    WriteAll(Host(name), "[s]\r\nk=there\r\n");
  };
  {
    VxLookupBatch batch;
    missingThenMadeElsewhere("a.ini", u"C:\\Windows\\a.ini");
    EXPECT_EQ(Get(u"s", u"k", u"none", u"C:\\Windows\\a.ini"), u"none") << "a batch reads one state";
    // A write of this process is seen at once, and ends what the batch remembered.
    ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"mine", u"C:\\Windows\\b.ini"));
    EXPECT_EQ(Get(u"s", u"k", nullptr, u"C:\\Windows\\b.ini"), u"mine");
    EXPECT_EQ(Get(u"s", u"k", u"none", u"C:\\Windows\\a.ini"), u"there");
    missingThenMadeElsewhere("c.ini", u"C:\\Windows\\c.ini");
  }
  EXPECT_EQ(Get(u"s", u"k", u"none", u"C:\\Windows\\c.ini"), u"there") << "seen once the batch ended";

  // A write into a folder the batch found missing works once the folder is made.
  {
    VxLookupBatch batch;
    const char16_t* deep = u"C:\\Windows\\Later\\d.ini";
    EXPECT_EQ(Get(u"s", u"k", u"none", deep), u"none");
    EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", deep));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_EQ(mkdir(Host("Later").c_str(), 0755), 0);  // another program
    EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", deep));
    EXPECT_EQ(Get(u"s", u"k", nullptr, deep), u"v");
  }
}

TEST_F(ProfileTest, ListsAreDoubleTerminatedAndCutAsDocumented) {
  WriteAll(Host("sample.ini"), kSample);
  const char16_t* file = u"C:\\Windows\\sample.ini";
  WCHAR buf[128];
  DWORD n = GetPrivateProfileSectionNamesW(buf, 128, file);
  EXPECT_EQ(std::u16string(buf, n + 1), L(u"General\0a,b\0Spaced\0\0"));
  n = GetPrivateProfileStringW(u"general", nullptr, nullptr, buf, 128, file);
  EXPECT_EQ(std::u16string(buf, n + 1), L(u"Name\0Quoted\0Single\0Half\0Empty\0NoValue\0\0"));
  n = GetPrivateProfileSectionW(u"a,b", buf, 128, file);
  EXPECT_EQ(std::u16string(buf, n + 1), L(u"k=1\0\0"));

  // Too small: the list is cut, double-terminated, and size - 2 is returned.
  for (WCHAR& c : buf) c = u'#';
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 10, file), 8u);
  EXPECT_EQ(std::u16string(buf, 10), L(u"General\0\0\0"));
  EXPECT_EQ(buf[10], u'#');
  // A single value: size - 1 characters, terminated, size - 1 returned.
  EXPECT_EQ(GetPrivateProfileStringW(u"General", u"Name", nullptr, buf, 6, file), 5u);
  EXPECT_EQ(std::u16string(buf), u"Value");
  EXPECT_EQ(GetPrivateProfileStringW(u"General", u"Name", nullptr, buf, 0, file), 0u);
  EXPECT_EQ(buf[0], u'V');  // size 0 writes nothing

  // Empty lists: a missing file, a missing section.
  n = GetPrivateProfileSectionNamesW(buf, 128, u"C:\\Windows\\none.ini");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(GetPrivateProfileSectionW(u"Nope", buf, 128, file), 0u);
  EXPECT_EQ(buf[1], 0);
}

TEST_F(ProfileTest, IntegersParseLeadingDigitsSignAndHex) {
  WriteAll(Host("n.ini"),
           "[N]\r\na=12\r\nb=  -7\r\nc=0x1F\r\nd=0X1fz\r\ne=12abc\r\nf=abc\r\ng=\r\nh=\"42\"\r\ni=+5\r\n"
           "j=4294967295\r\n");
  struct Case {
    const char16_t* key;
    UINT want;
  };
  const Case cases[] = {{u"a", 12},        {u"b", static_cast<UINT>(-7)}, {u"c", 31}, {u"d", 31}, {u"e", 12},
                        {u"f", 0},         {u"g", 99},  // empty: the default
                        {u"h", 42},        {u"i", 5},   {u"j", 0xFFFFFFFFu},
                        {u"missing", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.key));
    EXPECT_EQ(GetPrivateProfileIntW(u"n", c.key, 99, u"C:\\Windows\\n.ini"), c.want);
  }
  EXPECT_EQ(GetPrivateProfileIntA("N", "c", 0, "n.ini"), 31u);
}

TEST_F(ProfileTest, WritesKeepEverythingElseAndUseCrLf) {
  const char16_t* file = u"C:\\Windows\\w.ini";
  // Created with the section when missing.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", file));
  EXPECT_EQ(ReadAll(Host("w.ini")), "[S]\r\nk=v\r\n");

  WriteAll(Host("w.ini"), "; top\n[A]\nx=1\n; note\n\n[B]\ny=2\nz=3\n");
  struct Step {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    const char* after;
  };
  const Step steps[] = {
      {u"a", u"new", u"3", "; top\r\n[A]\r\nx=1\r\n; note\r\nnew=3\r\n\r\n[B]\r\ny=2\r\nz=3\r\n"},
      {u"A", u"X", u"9", "; top\r\n[A]\r\nx=9\r\n; note\r\nnew=3\r\n\r\n[B]\r\ny=2\r\nz=3\r\n"},
      {u"b", u"Y", nullptr, "; top\r\n[A]\r\nx=9\r\n; note\r\nnew=3\r\n\r\n[B]\r\nz=3\r\n"},
      {u"B", u"gone", nullptr, "; top\r\n[A]\r\nx=9\r\n; note\r\nnew=3\r\n\r\n[B]\r\nz=3\r\n"},
      {u"A", nullptr, nullptr, "; top\r\n[B]\r\nz=3\r\n"},
      {u"C", u"q", u"\"quoted\"", "; top\r\n[B]\r\nz=3\r\n[C]\r\nq=\"quoted\"\r\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.after);
    EXPECT_TRUE(WritePrivateProfileStringW(s.section, s.key, s.value, file));
    EXPECT_EQ(ReadAll(Host("w.ini")), s.after);
  }
  EXPECT_EQ(Get(u"C", u"q", nullptr, file), u"quoted");

  // All null flushes and answers FALSE; nothing changes.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));
  EXPECT_EQ(ReadAll(Host("w.ini")), "; top\r\n[B]\r\nz=3\r\n[C]\r\nq=\"quoted\"\r\n");
}

TEST_F(ProfileTest, NamesThatCouldNotBeReadBackAreRefused) {
  const char16_t* file = u"C:\\Windows\\r.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"a,b", u"k", u"1", file));
  EXPECT_EQ(Get(u"A,B", u"K", nullptr, file), u"1");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  };
  const Case bad[] = {
      {u"a]b", u"k", u"v"},          // would read back as section "a"
      {u"S", u"k=x", u"v"},          // would read back as key "k"
      {u"S", u"[T]", u"v"},          // would read as a section
      {u"S", u"k", u"v\r\n[T]\r\nk=evil"},  // would add lines of its own
      {u"S\nT", u"k", u"v"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(VxWideToUtf8(c.section) + "/" + VxWideToUtf8(c.key));
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(ReadAll(Host("r.ini")), "[a,b]\r\nk=1\r\n");
  // A path out of the root neither writes nor reads.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\..\\..\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(u"S", u"k", u"d", u"C:\\..\\..\\x.ini"), u"d");
  // A read-only file stays as it is.
  ASSERT_TRUE(SetFileAttributesW(file, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"a,b", u"k", u"2", file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(u"a,b", u"k", nullptr, file), u"1");
}

TEST_F(ProfileTest, SectionsAreReadAndReplacedWhole) {
  const char16_t* file = u"C:\\Windows\\s.ini";
  WriteAll(Host("s.ini"), "[A]\r\nx = 1\r\n;c\r\ny=\"2\"\r\n\r\n[B]\r\nz=3\r\n");
  WCHAR buf[64];
  DWORD n = GetPrivateProfileSectionW(u"a", buf, 64, file);
  EXPECT_EQ(std::u16string(buf, n + 1), L(u"x=1\0y=\"2\"\0\0"));
  EXPECT_EQ(GetPrivateProfileSectionW(u"a", buf, 6, file), 4u);  // cut: size - 2
  EXPECT_EQ(std::u16string(buf, 6), L(u"x=1\0\0\0"));

  ASSERT_TRUE(WritePrivateProfileSectionW(u"A", u"p=7\0q=8\0", file));
  EXPECT_EQ(ReadAll(Host("s.ini")), "[A]\r\np=7\r\nq=8\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"New", u"r=9\0", file));
  ASSERT_TRUE(WritePrivateProfileSectionA("B", nullptr, "s.ini"));
  EXPECT_EQ(ReadAll(Host("s.ini")), "[A]\r\np=7\r\nq=8\r\n\r\n[New]\r\nr=9\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("New", "", "s.ini"));
  EXPECT_EQ(ReadAll(Host("s.ini")), "[A]\r\np=7\r\nq=8\r\n\r\n[New]\r\n");
  EXPECT_FALSE(WritePrivateProfileSectionW(u"A", u"[X]\0", file));
}

TEST_F(ProfileTest, EncodingsAnsiAndUtf16) {
  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  // Narrow files are written in the ANSI code page; what does not fit becomes '?'.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"Gr\u00FC\u00DFe \u20AC \u65E5", u"C:\\Windows\\a.ini"));
  EXPECT_EQ(ReadAll(Host("a.ini")), "[S]\r\nk=Gr\xFC\xDF" "e \x80 ?\r\n");
  EXPECT_EQ(Get(u"S", u"k", nullptr, u"C:\\Windows\\a.ini"), u"Gr\u00FC\u00DFe \u20AC ?");
  char nb[32];
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", nb, 32, "a.ini"), 9u);
  EXPECT_EQ(std::string(nb), "Gr\xFC\xDF" "e \x80 ?");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "n", "\xE9t\xE9", "a.ini"));
  EXPECT_EQ(Get(u"S", u"n", nullptr, u"C:\\Windows\\a.ini"), u"\u00E9t\u00E9");

  // A file that starts with FF FE is UTF-16LE and stays so.
  std::u16string text = u"[S]\r\nk=\u65E5\u672C\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  WriteAll(Host("u.ini"), bytes);
  EXPECT_EQ(Get(u"s", u"K", nullptr, u"C:\\Windows\\u.ini"), u"\u65E5\u672C");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"\u00E9", u"C:\\Windows\\u.ini"));
  text = u"[S]\r\nk=\u65E5\u672C\r\nj=\u00E9\r\n";
  bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(ReadAll(Host("u.ini")), bytes);
}

TEST_F(ProfileTest, AFailedRewriteLeavesTheFileWhole) {
  const std::string before = "[S]\r\nk=" + std::string(100, 'a') + "\r\n";
  WriteAll(Host("f.ini"), before);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {150, 150};  // the new text will not fit
    setrlimit(RLIMIT_FSIZE, &lim);
    std::u16string big(200, u'b');
    BOOL ok = WritePrivateProfileStringW(u"S", u"k", big.c_str(), u"C:\\Windows\\f.ini");
    _exit(!ok && GetLastError() == ERROR_DISK_FULL ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(Host("f.ini")), before);
  for (const auto& e : std::filesystem::directory_iterator(root.file("c/Windows")))
    EXPECT_EQ(e.path().filename().string().find("vxtmp"), std::string::npos);
}

// The temporary files of writers killed before their rename go when the folder
// is next written: one whose writer is gone (after a minute's grace) and any
// stale one; a live writer's and a fresh one stay.
TEST_F(ProfileTest, TemporaryFilesOfDeadWritersAreRemoved) {
  const std::string dir = root.file("c/Windows");
  WriteAll(Host("k.ini"), "[S]\r\nk=1\r\n");
  auto temps = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().find(".vxtmp-") != std::string::npos) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto age = [&](const std::string& name, int seconds) {
    struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0), 0);
  };
  // A writer killed in the middle of its rewrite (the file-size limit's signal).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit none = {0, 0}, small = {10, 10};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &small);
    WritePrivateProfileStringW(u"S", u"k", std::u16string(100, u'x').c_str(), u"C:\\Windows\\k.ini");
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> killed = temps();
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_NE(killed[0].find(".vxtmp-" + std::to_string(pid) + "-"), std::string::npos);
  const std::string live = ".o.ini.vxtmp-" + std::to_string(getpid()) + "-abcdef";
  WriteAll(dir + "/" + live, "x");
  WriteAll(dir + "/.p.ini.vxtmp-ghijkl", "x");  // no writer named
  WriteAll(dir + "/.q.ini.vxtmp-mnopqr", "x");
  age(live, 120);
  age(".q.ini.vxtmp-mnopqr", 2 * 3600);

  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"2", u"C:\\Windows\\k.ini"));
  EXPECT_EQ(temps(), (std::vector<std::string>{killed[0], live, ".p.ini.vxtmp-ghijkl"}));  // the killed one too young
  age(killed[0], 120);
  ASSERT_TRUE(WritePrivateProfileStringW(u"T", u"k", u"3", u"C:\\Windows\\other.ini"));
  EXPECT_EQ(temps(), (std::vector<std::string>{live, ".p.ini.vxtmp-ghijkl"}));
  EXPECT_EQ(ReadAll(Host("k.ini")), "[S]\r\nk=2\r\n");
}

// Out of memory at any allocation of a write: the write fails or is whole,
// and the file never loses what it held.
TEST_F(ProfileTest, OutOfMemoryNeverLosesTheFile) {
  const std::string before = "[S]\r\na=1\r\nb=\xE9t\xE9\r\n";  // narrow text, code page 1252
  bool fired = true;
  for (int n = 0; fired && n < 5000; ++n) {
    WriteAll(Host("m.ini"), before);
    voxt::test::FailNewAfter(n);
    SetLastError(0);
    BOOL ok = WritePrivateProfileStringW(u"S", u"c", u"3", u"C:\\Windows\\m.ini");
    DWORD error = GetLastError();
    fired = voxt::test::NewFailureFired();
    voxt::test::FailNewAfter(-1);
    const std::string after = ReadAll(Host("m.ini"));
    if (ok) {
      EXPECT_EQ(after, "[S]\r\na=1\r\nb=\xE9t\xE9\r\nc=3\r\n") << n;
    } else {
      EXPECT_TRUE(fired) << n;
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << n;
      EXPECT_EQ(after, before) << n;
    }
  }
  EXPECT_FALSE(fired);
}

// A rewrite changes only the lines it edits: bytes of other lines that the
// code page cannot read (a stray byte, a broken double-byte pair) stay as they were.
TEST_F(ProfileTest, RewritingOneKeyKeepsTheBytesOfOtherLines) {
  struct Restore {
    ~Restore() { VxSetAnsiCodePage(1252); }
  } restore;
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  const std::string before = "[S]\r\nodd=a\xFD\xA0z\r\nkana=\x82\xA0\r\nk=1\r\n[T]\r\nodd=a\xFD\xA0z\r\n";
  WriteAll(Host("b.ini"), before);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"2", u"C:\\Windows\\b.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"T", u"new", u"\u3042", u"C:\\Windows\\b.ini"));
  EXPECT_EQ(ReadAll(Host("b.ini")),
            "[S]\r\nodd=a\xFD\xA0z\r\nkana=\x82\xA0\r\nk=2\r\n[T]\r\nodd=a\xFD\xA0z\r\nnew=\x82\xA0\r\n");
}

TEST_F(ProfileTest, NarrowCutsNeverSplitADoubleByteCharacter) {
  struct Restore {
    ~Restore() { VxSetAnsiCodePage(1252); }
  } restore;
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  WriteAll(Host("j.ini"), "[S]\r\nk=\x82\xA0\x82\xA2\r\n");
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 4, "j.ini"), 3u);
  EXPECT_EQ(std::string(buf, 4), std::string("\x82\xA0\0\0", 4));
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 8, "j.ini"), 4u);
  EXPECT_EQ(std::string(buf), "\x82\xA0\x82\xA2");
}

TEST_F(ProfileTest, TwoProcessesWritingLoseNothing) {
  const char16_t* file = u"C:\\Windows\\shared.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"Shared", u"start", u"1", file));
  const int kWrites = 200;
  std::vector<pid_t> kids;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        std::u16string key = VxUtf8ToWide("p" + std::to_string(p) + "_" + std::to_string(i));
        ok = ok && WritePrivateProfileStringW(u"Shared", key.c_str(), u"x", file);
      }
      _exit(ok ? 0 : 1);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<WCHAR> buf(65536);
  DWORD n = GetPrivateProfileStringW(u"Shared", nullptr, nullptr, buf.data(), static_cast<DWORD>(buf.size()), file);
  int keys = 0;
  for (DWORD i = 0; i < n; ++i) keys += buf[i] == 0;
  EXPECT_EQ(keys, 2 * kWrites + 1);
  // Nothing but the ini is left in the folder.
  for (const auto& e : std::filesystem::directory_iterator(root.file("c/Windows")))
    EXPECT_EQ(e.path().filename().string().find("vxtmp"), std::string::npos);
}

}  // namespace
