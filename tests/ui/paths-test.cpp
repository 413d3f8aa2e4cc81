// The interface library's paths, printer and driver names, help language and
// kind, authentication fields and build switches.
#include <gtest/gtest.h>

#include <string>

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/model-query.h"
#include "core/settings/paths.h"
#include "setup/printer-data-fixture.h"
#include "tables/item-ids.h"
#include "ui/host/ui-paths.h"

namespace voxt::test {
namespace {

// Adds to the printer fixture a way to swap the constants of the context for a changed copy during
// one test. own_ stays null until a test swaps them, so TearDown knows whether there is anything
// to put back.
class UiPathsTest : public PrinterDataTest {
 protected:
  std::u16string DriverDir() { return PathGetDriverDir(ctx); }
  // The constants of the context with the help-kind word changed.
  void UseHtmlHelp(bool on) {
    // Only the first call saves the original pointer. A second call finds the context already
    // pointing at constants_, and saving that would lose the original. Each call copies from
    // *own_, so no earlier change carries over.
    if (!own_) own_ = ctx->constants;
    constants_ = *own_;
    // The flag is bit 32 of a 64-bit word, so the low 32 bits are zero in both cases. The uint64_t
    // operand is needed because shifting a 32-bit int by 32 is undefined.
    constants_.htmlHelp = on ? uint64_t{1} << 32 : 0;
    ctx->constants = &constants_;
  }
  void TearDown() override {
    // constants_ is a member of the fixture, so the context must stop pointing at it before the
    // base class tears down and the fixture is destroyed.
    if (own_) ctx->constants = own_;
    PrinterDataTest::TearDown();
  }
  const DriverConstants* own_ = nullptr;
  DriverConstants constants_{};
};

TEST_F(UiPathsTest, PrinterNameIsCopiedOnlyWhenItFits) {
  WCHAR buf[8] = u"before";
  EXPECT_EQ(SysQueryPrinterName(printer, nullptr, 8), nullptr);
  // The buffer comes back even when nothing was copied, so the return value does not tell success
  // from failure. Only the unchanged text does.
  EXPECT_EQ(SysQueryPrinterName(printer, buf, 2), buf);  // "P1" needs 3 characters
  EXPECT_EQ(std::u16string(buf), u"before");
  EXPECT_EQ(SysQueryPrinterName(nullptr, buf, 8), buf);  // the query fails
  EXPECT_EQ(std::u16string(buf), u"before");
  // Three characters is the smallest size that works: two letters and the terminator.
  SysQueryPrinterName(printer, buf, 3);
  EXPECT_EQ(std::u16string(buf), u"P1");

  WCHAR name[261] = {};
  EXPECT_EQ(std::u16string(SysGetPrinterDriverName(printer, name, 261)), u"DrvM");
  // Emptied before each call so that the "DrvM" of the call before cannot pass for a result.
  name[0] = 0;
  EXPECT_EQ(std::u16string(SysGetPrinterDriverName(nullptr, name, 261)), u"US");  // the build's fallback
  name[0] = 0;
  EXPECT_EQ(std::u16string(SysGetPrinterDriverName(printer, name, 4)), u"US");  // "DrvM" does not fit 4
}

TEST_F(UiPathsTest, FilesOfTheDriverFolder) {
  const std::u16string dir = DriverDir();
  ASSERT_FALSE(dir.empty());
  // The driver folder ends with a backslash, so file names are appended directly. The shared and
  // user folders further down come without one, and the checks add it.
  ASSERT_EQ(dir.back(), u'\\');
  EXPECT_EQ(std::u16string(PathGetInstallIni(ctx)), dir + u"QDINST.INI");
  WCHAR buf[kPathMax];
  EXPECT_EQ(std::u16string(PathGetModelListIni(printer, buf, kPathMax)), dir + u"QD41E172.ini");
  EXPECT_EQ(std::u16string(PathJoinDriverDirForPrinter(printer, buf, kPathMax, u"x.ini")), dir + u"x.ini");
  // A name that climbs out of the folder gives an empty string, not a null pointer, hence the look
  // at the first character.
  EXPECT_EQ(PathJoinDriverDirForPrinter(printer, buf, kPathMax, u"..\\x.ini")[0], 0);
  EXPECT_EQ(PathJoinDriverDirForPrinter(printer, buf, 10, u"x.ini")[0], 0);  // does not fit: empty

  // The settings ini: per user in mode 1, shared otherwise.
  WCHAR user[kPathMax], shared[kPathMax], dirBuf[kPathMax];
  ASSERT_EQ(UiPathGetSettingsIniAt(shared, kPathMax, 0, printer, nullptr), 1);
  ASSERT_GT(PathGetSharedDirForPrinter(dirBuf, kPathMax, printer), 0);
  EXPECT_EQ(std::u16string(shared), std::u16string(dirBuf) + u"\\QD41E170.ini");
  // The per-user path is compared only when the call succeeds; a failure here does not fail the
  // test.
  if (UiPathGetSettingsIniAt(user, kPathMax, 1, printer, nullptr)) {
    ASSERT_GT(PathGetUserDirDefault(dirBuf, kPathMax), 0);
    EXPECT_EQ(std::u16string(user), std::u16string(dirBuf) + u"\\QD41E170.ini");
  }
}

TEST_F(UiPathsTest, HelpFileFromPrinterDataElseBesideTheLanguageLibrary) {
  PutText(u"HelpFileName", u"QD41Efr.chm");
  EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), DriverDir() + u"QD41Efr.chm");

  // A stored name that climbs out of the driver folder is no name.
  PutText(u"HelpFileName", u"..\\..\\other.chm");
  // Kept as a string of its own, to compare with the path found once the value is deleted. Equal
  // paths show that the refused name counts the same as no stored name.
  const std::u16string fromLibrary = UiGetHelpFilePath(ctx);
  ASSERT_EQ(DeletePrinterDataW(printer, u"HelpFileName"), 0u);
  EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), fromLibrary);

  const std::u16string dll = ResGetLanguageDllPath(ctx);
  ASSERT_GT(dll.size(), 4u);
  // Drops the three letters of the extension but keeps the dot, so "hlp" or "chm" can be appended
  // directly.
  const std::u16string stem = dll.substr(0, dll.size() - 3);
  // Both kinds are set explicitly, so the checks do not depend on the constants the context
  // started with.
  UseHtmlHelp(false);
  EXPECT_EQ(UiHelpIsHtml(ctx), 0);
  EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), stem + u"hlp");
  UseHtmlHelp(true);
  EXPECT_EQ(UiHelpIsHtml(ctx), 1);
  EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), stem + u"chm");
}

// An accepted name has eight characters, a dot and "dll". The fifth character becomes C and the
// seventh and eighth become XX, while the sixth stays: Wb604d64.dll gives Wb60CdXX.dll.
TEST_F(UiPathsTest, PictureLibraryNameOnlyFromAnEightThreeName) {
  struct Case {
    const char16_t* name;
    const char16_t* picture;  // null: none
  } cases[] = {
      {u"ABCDEFus.dll", u"ABCDCFXX.dll"},
      {u"Wb604d64.dll", u"Wb60CdXX.dll"},
      {u"AB.dll", nullptr},
      {u"ABCDEFGHus.dll", nullptr},
      {u"ABCDEFus.dl", nullptr},
      {u"ABCDEFGus", nullptr},
      {u"..\\ABCDus.dll", nullptr},
  };
  for (const Case& c : cases) {
    // Starts as "x" so that the empty text expected for a refused name proves the function cleared
    // the buffer.
    WCHAR out[16] = u"x";
    EXPECT_EQ(ResMakePictureDllName(c.name, out, 16), c.picture ? 1 : 0) << VxWideToUtf8(c.name);
    EXPECT_EQ(std::u16string(out), c.picture ? c.picture : u"") << VxWideToUtf8(c.name);
  }
  WCHAR small[12];
  // The result is 12 characters long and needs 13 with its terminator.
  EXPECT_EQ(ResMakePictureDllName(u"ABCDEFus.dll", small, 12), 0);  // no room for the terminator

  // The model's own library, in the driver folder.
  WCHAR name[16];
  const WCHAR* path = ResGetPictureDllPath(ctx);
  const std::u16string picture = path ? path : u"";  // the driver-folder buffer is reused below
  // The model's library name may itself not fit the pattern. In that case there must be no path at
  // all.
  if (ResMakePictureDllName(ModelGetResDllName(ctx), name, 16)) {
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(picture, DriverDir() + name);
  } else {
    EXPECT_EQ(path, nullptr);
  }
}

TEST_F(UiPathsTest, HelpLanguageCode) {
  PutText(u"HelpFileName", u"QD41Efr.chm");
  EXPECT_EQ(std::u16string(CtxInitHelpLanguageCode(ctx)), u"fr");
  // The code is also kept in the work area of the context, not just returned.
  EXPECT_EQ(std::u16string(ctx->work->helpLanguageCode), u"fr");
  // While the printer is installed the driver's own help file counts.
  ctx->work->creationMode = 1;
  EXPECT_EQ(std::u16string(CtxInitHelpLanguageCode(ctx)), u"gm");
  // Back to 0 before the value is deleted, so that "us" below comes from the missing help file
  // name and not from the install mode.
  ctx->work->creationMode = 0;
  ASSERT_EQ(DeletePrinterDataW(printer, u"HelpFileName"), 0u);
  EXPECT_EQ(std::u16string(CtxInitHelpLanguageCode(ctx)), u"us");
}

// The second argument is a mask of the fields asked about; the result holds the bits of those that
// are filled and apply in the current mode. All three texts are filled first, so the 0 with
// authentication off is due to the mode alone.
TEST_F(UiPathsTest, FilledAuthenticationFields) {
  auto text = [&](uint32_t item, const char16_t* t) { ItemWriteText(ctx, ItemFindById(ctx, item), t); };
  text(kItemWdmAuthenticationUserName, u"user");
  text(kItemWdmAuthenticationPassword, u"pw");
  text(kItemWdmAuthenticationNetworkKey, u"key");
  EXPECT_EQ(AuthGetFilledFields(ctx, 7), 0u);  // authentication off
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, 1);
  EXPECT_EQ(AuthGetFilledFields(ctx, 7), kAuthUserName | kAuthPassword);  // the key needs the secure mode
  EXPECT_EQ(AuthGetFilledFields(ctx, kAuthPassword), kAuthPassword);
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode, 1);
  EXPECT_EQ(AuthGetFilledFields(ctx, 7), kAuthUserName | kAuthPassword | kAuthNetworkKey);
  // Both modes stay on here, so the two bits disappear only because their texts are empty.
  text(kItemWdmAuthenticationUserName, u"");
  text(kItemWdmAuthenticationNetworkKey, u"");
  EXPECT_EQ(AuthGetFilledFields(ctx, 7), kAuthPassword);
}

// Needs no fixture, as neither function takes a context. The numbers tried include a negative one
// and both neighbours of switch 1.
TEST(UiSwitchesTest, OnlySwitchOneIsOn) {
  for (int n : {-1, 0, 2, 3, 8, 9}) EXPECT_EQ(BuildHasUiSwitch(n), 0) << n;
  EXPECT_EQ(BuildHasUiSwitch(1), 1);
  EXPECT_EQ(UiUseGenericTrayNote(), 0);
}

}  // namespace
}  // namespace voxt::test
