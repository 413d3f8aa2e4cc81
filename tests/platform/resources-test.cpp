// Resource bundles: building, checking and finding resources, and LoadStringW
// over a bundle loaded as a data file.
#include <cstring>
#include <filesystem>

#include "platform/base.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// Copies the code units in the machine's own byte order and adds no terminator: on x64, u"Tray"
// gives the 8 bytes T 0 r 0 a 0 y 0. A string resource here is just its characters, and its length
// comes from the byte count.
std::vector<BYTE> Utf16(std::u16string_view s) {
  std::vector<BYTE> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

// Strings 7 "Tray", 300 "Paper" and 5 a surrogate pair; a dialog 5 and a bitmap 9.
std::vector<BYTE> Sample() {
  std::vector<BYTE> out;
  std::string error;
  // The resources are handed over out of order, with string 300 before dialog 5 and strings 7 and
  // 5 after it, so a bundle that passes the check shows that the builder sorted by type and then
  // by id.
  EXPECT_TRUE(VxBundleBuild({{kResString, 300, Utf16(u"Paper")},
                             {kResDialog, 5, {1, 2, 3}},
                             {kResString, 7, Utf16(u"Tray")},
                             {kResString, 5, Utf16(u"ab\U0001F5A8")},
                             {kResBitmap, 9, {}}},
                            &out, &error))
      << error;
  return out;
}

std::string FindText(const std::vector<BYTE>& b, uint32_t type, uint32_t id) {
  const BYTE* data = nullptr;
  uint32_t size = 0;
  if (!VxBundleFind(b.data(), b.size(), type, id, &data, &size)) return "<none>";
  return std::string(reinterpret_cast<const char*>(data), size);
}

TEST(Bundle, BuildsSortedTypedResources) {
  const std::vector<BYTE> b = Sample();
  ASSERT_TRUE(VxBundleCheck(b.data(), b.size()));
  EXPECT_EQ(std::memcmp(b.data(), "VXRB", 4), 0);
  EXPECT_EQ(FindText(b, kResDialog, 5), std::string("\1\2\3"));
  EXPECT_EQ(FindText(b, kResBitmap, 9), "");
  // The explicit length 8 matters: without it the std::string would end at the first zero byte,
  // right after the T.
  EXPECT_EQ(FindText(b, kResString, 7), std::string("T\0r\0a\0y\0", 8));
  // Two ways to miss: here the type exists but has no id 8; on the next line id 5 exists under
  // other types but the bundle has no icons.
  EXPECT_EQ(FindText(b, kResString, 8), "<none>");
  EXPECT_EQ(FindText(b, kResIcon, 5), "<none>");

  // Starts with one byte in it, so the empty check below proves that a failed build clears the
  // output.
  std::vector<BYTE> out{1};
  std::string error;
  EXPECT_FALSE(VxBundleBuild({{kResString, 1, Utf16(u"a")}, {kResString, 1, Utf16(u"b")}}, &out, &error));
  EXPECT_NE(error.find("twice"), std::string::npos);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(VxBundleBuild({{kResString, 1, {'a'}}}, &out, &error));  // half a character
  // One character above the limit, with an even byte count, so the length is what gets it refused
  // and not half a character.
  EXPECT_FALSE(VxBundleBuild({{kResString, 1, std::vector<BYTE>((kBundleMaxString + 1) * 2)}}, &out, &error));
  EXPECT_TRUE(VxBundleBuild({}, &out, &error));
  EXPECT_TRUE(VxBundleCheck(out.data(), out.size()));
}

TEST(Bundle, DamagedBundlesAreRefusedAndNeverReadPast) {
  const std::vector<BYTE> good = Sample();
  // Every cut short of the whole file is refused; lookups stay inside the bytes
  // (the sanitizer build would stop on a read past them).
  for (size_t n = 0; n < good.size(); ++n) {
    // Copies the cut into a vector of its own size; a read at index n then leaves the allocation
    // and doesn't land on the rest of the good bundle.
    std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<long>(n));
    const BYTE* p = cut.empty() ? nullptr : cut.data();
    EXPECT_FALSE(VxBundleCheck(p, n)) << n;
    // The result is ignored on purpose: the lookup runs on bytes that failed the check, and only
    // where it reads matters.
    VxBundleFind(p, n, kResString, 300, nullptr, nullptr);
  }
  // Takes the bundle by value, so each damaged copy differs from the good one in a single 32-bit
  // field.
  auto put = [](std::vector<BYTE> b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  // Types: bitmaps, dialogs, strings (entries 5, 7, 300).
  uint32_t strings = 0;
  // The header takes 16 bytes and each type record 12: type, entry count, offset of the entries.
  // Strings are the third type, so their record starts at 16 + 24 = 40 and the offset is read at
  // 48.
  std::memcpy(&strings, good.data() + 16 + 2 * 12 + 8, 4);
  // The first string entry is id 5, so 0xFFFFFFFF there breaks the order before 7. The entry count
  // 0x40000000 also catches 32-bit arithmetic: times an entry size that is a multiple of four, it
  // wraps to 0 and would look as if it fitted.
  const std::vector<std::pair<const char*, std::vector<BYTE>>> damaged = {
      {"magic", put(good, 0, 0x42525857)},
      {"version", put(good, 4, 2)},
      {"type count past the end", put(good, 8, 0x10000000)},
      {"types out of order", put(good, 16, 99)},
      {"entries past the end", put(good, 16 + 8, 0xFFFFFFF0)},
      {"entry count past the end", put(good, 16 + 4, 0x40000000)},
      {"ids out of order", put(good, strings, 0xFFFFFFFF)},
      {"data past the end", put(good, strings + 8, 0x7FFFFFFF)},
      {"string at an odd offset", put(good, strings + 4, 17)},
  };
  for (const auto& [what, b] : damaged) {
    EXPECT_FALSE(VxBundleCheck(b.data(), b.size())) << what;
    ASSERT_EQ(b.size(), good.size());
    // Lookups are made without a passed check, for ids that exist and ids that don't under each
    // type.
    for (uint32_t type : {kResBitmap, kResDialog, kResString})
      for (uint32_t id : {5u, 7u, 9u, 300u}) VxBundleFind(b.data(), b.size(), type, id, nullptr, nullptr);
  }
}

class LoadStringTest : public RootTest {
 protected:
  // Writes the bytes to the host file behind the Windows path and loads that path. The caller
  // frees the module, and a test that installs several gives each a path of its own.
  HMODULE Install(const std::vector<BYTE>& bytes, const char16_t* name = u"C:\\lang\\texts.dll") {
    std::string host;
    EXPECT_TRUE(VxMapPath(name, &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, std::string(bytes.begin(), bytes.end()));
    HMODULE m = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(m, nullptr);
    return m;
  }
};

TEST_F(LoadStringTest, CopiesCutsAndPoints) {
  HMODULE m = Install(Sample());
  // One more than the largest max used below, so buf[c.max] is always inside the array.
  WCHAR buf[17];
  struct Case {
    UINT id;
    int max;
    int result;
    const char16_t* text;
  };
  // max counts the terminator and the result doesn't: text 300 with max 5 gives "Pape" and 4. Text
  // 5 with max 4 has room for three units, but the third would be the first half of the pair, so
  // the cut falls back to 2.
  for (const Case& c : {Case{300, 16, 5, u"Paper"}, Case{300, 6, 5, u"Paper"}, Case{300, 5, 4, u"Pape"},
                        Case{300, 1, 0, u""}, Case{5, 5, 4, u"ab\U0001F5A8"},
                        Case{5, 4, 2, u"ab"}}) {  // never half of a surrogate pair
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(LoadStringW(m, c.id, buf, c.max), c.result) << c.id << "/" << c.max;
    EXPECT_EQ(VxView(buf), c.text);
    EXPECT_EQ(buf[c.max], u'#');
  }
  // With max 0 the buffer argument receives a pointer to the text inside the module. That text has
  // no terminator, so it is read by the returned length, and before FreeLibrary.
  const WCHAR* inside = nullptr;
  EXPECT_EQ(LoadStringW(m, 7, reinterpret_cast<LPWSTR>(&inside), 0), 4);
  EXPECT_EQ(std::u16string_view(inside, 4), u"Tray");
  FreeLibrary(m);
}

TEST_F(LoadStringTest, MissingStringsAndModules) {
  HMODULE m = Install(Sample());
  // Holds old text so that the check on buf[0] shows a failed load empties the buffer.
  WCHAR buf[8] = u"old";
  EXPECT_EQ(LoadStringW(m, 8, buf, 8), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadStringW(m, 7, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A bundle without any strings gives a different error from one that merely lacks the id.
  std::vector<BYTE> pictures;
  ASSERT_TRUE(VxBundleBuild({{kResBitmap, 1, {0}}}, &pictures, nullptr));
  HMODULE p = Install(pictures, u"C:\\lang\\pictures.dll");
  EXPECT_EQ(LoadStringW(p, 1, buf, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));

  // Loading a file that is no bundle still succeeds, as Install expects a module; the error comes
  // only when a string is asked for, and is the same as for a null module.
  HMODULE junk = Install({'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'n', 'd', 'l', 'e'}, u"C:\\lang\\junk.dll");
  for (HMODULE h : {junk, static_cast<HMODULE>(nullptr)}) {
    EXPECT_EQ(LoadStringW(h, 1, buf, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
  }
  for (HMODULE h : {m, p, junk}) FreeLibrary(h);
}

}  // namespace
}  // namespace voxt::test
