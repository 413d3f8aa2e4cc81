// The command texts a document start hands the graphics driver: read from the
// string library named after the printer's help file, always sent as the
// whole table, and never from a library outside the driver folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/compiled/compiled-fixture.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "ui/host/command-texts.h"

namespace voxt::test {
namespace {

std::vector<BYTE> Units(const std::u16string& s) {
  std::vector<BYTE> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

class CommandTexts : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/QD41E100.so", dir + "/QD41E100.so",
                               std::filesystem::copy_options::overwrite_existing);
    VxGdiClearEscapes();
  }
  void TearDown() override {
    if (dc) DeleteDC(dc);
    VxGdiClearEscapes();
    CompiledTest::TearDown();
  }
  // A string library in the driver folder.
  void PutLibrary(const std::string& name, const std::vector<VxBundleItem>& strings) {
    std::vector<BYTE> bytes;
    std::string error;
    ASSERT_TRUE(VxBundleBuild(strings, &bytes, &error)) << error;
    WriteAll(dir + "/" + name, std::string(bytes.begin(), bytes.end()));
  }
  void SetHelpFile(const std::u16string& name) {
    ASSERT_EQ(SetPrinterDataW(printer, u"HelpFileName", REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                              static_cast<DWORD>((name.size() + 1) * 2)),
              ERROR_SUCCESS);
  }
  // Sends the texts on a fresh printer context; the one escape sent.
  VxEscapeSent Send() {
    if (!dc) dc = CreateDCW(u"WINSPOOL", u"P1", nullptr, nullptr);
    EXPECT_NE(dc, nullptr) << GetLastError();
    VxGdiClearEscapes();
    UiSendCommandTexts(printer, dc);
    std::vector<VxEscapeSent> sent = VxGdiEscapesSent();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? VxEscapeSent{} : sent[0];
  }
  static CommandTextRecord Record(const VxEscapeSent& e, size_t i) {
    CommandTextRecord r{};
    if (e.input.size() >= (i + 1) * sizeof r) std::memcpy(&r, e.input.data() + i * sizeof r, sizeof r);
    return r;
  }
  std::string dir;
  HDC dc = nullptr;
};

// The whole table reaches the graphics driver, which takes it: each text from
// its string number, one of more than 260 characters cut to 260, a missing
// string empty, and the end record all zero.
TEST_F(CommandTexts, TheTableCarriesTheHelpNamedLibrarysTexts) {
  SetHelpFile(u"voxtus.chm");
  const std::u16string longText(300, u'x');
  PutLibrary("voxtus.dll", {{kResString, 15000, Units(u"A, B, C")}, {kResString, 15001, Units(longText)}});
  const VxEscapeSent e = Send();
  EXPECT_EQ(e.escape, kEscCommandTexts);
  ASSERT_EQ(e.input.size(), kCommandTextTableBytes);
  EXPECT_EQ(e.answer, 1);
  for (size_t i = 0; i < kCommandTextCount; ++i) {
    EXPECT_EQ(Record(e, i).key, kCommandTextKeys[i].key);
    EXPECT_EQ(Record(e, i).stringNumber, kCommandTextKeys[i].stringNumber);
  }
  EXPECT_EQ(std::u16string(Record(e, 0).text), u"A, B, C");
  EXPECT_EQ(std::u16string(Record(e, 1).text), longText.substr(0, 260));
  EXPECT_EQ(std::u16string(Record(e, 2).text), u"");
  const std::vector<BYTE> zero(sizeof(CommandTextRecord), 0);
  EXPECT_TRUE(std::equal(zero.begin(), zero.end(), e.input.begin() + 3 * sizeof(CommandTextRecord)));
}

// Where no library is found the texts are empty and the table is sent all the
// same. A name without a dot, or no name at all, names the library "dll" of
// the driver folder; a name with a folder in it loads nothing, even when the
// file it points at exists.
TEST_F(CommandTexts, WithoutALibraryTheTableIsSentEmpty) {
  PutLibrary("dll", {{kResString, 15000, Units(u"from dll")}});
  std::filesystem::create_directories(dir + "/sub");
  PutLibrary("sub/voxtus.dll", {{kResString, 15000, Units(u"from sub")}});
  struct Case {
    const char16_t* help;  // null: no printer data
    const char16_t* first;
  } cases[] = {
      {nullptr, u"from dll"}, {u"other.chm", u""}, {u"voxtus", u"from dll"}, {u"sub\\voxtus.chm", u""},
      {u"..\\voxtus.chm", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help ? std::string(c.help, c.help + std::char_traits<char16_t>::length(c.help)) : "none");
    if (c.help)
      SetHelpFile(c.help);
    else
      DeletePrinterDataW(printer, u"HelpFileName");
    const VxEscapeSent e = Send();
    ASSERT_EQ(e.input.size(), kCommandTextTableBytes);
    EXPECT_EQ(std::u16string(Record(e, 0).text), c.first);
    EXPECT_EQ(Record(e, 2).key, kCommandTextKeys[2].key);
  }
}

// A printer's context loads its driver; escapes on other contexts or bad
// handles are refused, and an unknown printer makes no context.
TEST_F(CommandTexts, EscapesNeedAPrintersContext) {
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  const char in[4] = {};
  EXPECT_EQ(ExtEscape(display, kEscCommandTexts, sizeof in, in, 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  DeleteDC(display);
  EXPECT_EQ(ExtEscape(nullptr, kEscCommandTexts, sizeof in, in, 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"no such printer", nullptr, nullptr), nullptr);
  EXPECT_TRUE(VxGdiEscapesSent().empty());
}

}  // namespace
}  // namespace voxt::test
