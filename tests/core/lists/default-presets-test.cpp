// Default presets: installed from the default settings list, and the preset
// list reconciled with them.
#include "core/settings/presets-default.h"
#include "lists-fixture.h"

namespace voxt::test {
namespace {

constexpr char16_t kList[] = u"C:\\_voxt\\defaults.ini";

// Sets up three default presets and a list file naming them. The settings ini points to that list
// through DefaultQst, which is how PresetInstallDefaults, called without a path, gets to it.
class DefaultPresetsTest : public ListsTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function; without this wrapper the
    // lines below would go on with an unusable context.
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    lang = SetFileGetLanguageSection(ctx);
    SetIni(section, u"DefaultQst", kList);
    // Entries are numbered from 1. The name shown in the preset list comes from "setname" in each
    // file, not from the list.
    for (int i = 1; i <= 3; ++i) {
      const std::u16string file = DefaultFile(i);
      WriteFile(file, kSetFileUnfiltered | kSetFilePreset);
      IniWriteString(lang.c_str(), u"setname", (u"Default " + std::u16string(1, u'0' + i)).c_str(), file.c_str());
      IniWriteString(lang.c_str(), (u"Deficonfiles" + std::u16string(1, u'0' + i)).c_str(), file.c_str(), kList);
    }
    IniWriteString(lang.c_str(), u"NumDeficonfiles", u"3", kList);
  }
  static std::u16string DefaultFile(int i) { return u"C:\\_voxt\\default" + std::u16string(1, u'0' + i) + u".qst"; }
  std::u16string Names() { return PresetNames(); }

  std::u16string lang;
};

TEST_F(DefaultPresetsTest, InstallationAddsEveryDefaultAndRecordsIt) {
  const uint32_t flags = kPresetInstallAdd | kPresetInstallApplicable | kPresetInstallSetup;
  EXPECT_EQ(PresetInstallFromList(kList, lang.c_str(), flags, ctx, 0, nullptr), 1);
  EXPECT_EQ(Names(), u"Default 1|Default 2|Default 3");
  WCHAR path[kListPathMax + 1] = {};
  PresetReadEntry(ctx, 0, path, nullptr, nullptr);
  // The entry names the .qsr copy, not the .qst default it was made from.
  EXPECT_EQ(std::u16string(path), u"C:\\_voxt\\default1.qsr");  // the user copy
  EXPECT_EQ(Key(kList, lang, u"DrvInstPresetDone"), u"1");
}

TEST_F(DefaultPresetsTest, ReconcilingAddsEachLaterDefaultOnce) {
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 1);
  EXPECT_EQ(Names(), u"Default 2|Default 3");  // the first default is never added
  // A second run must add nothing, although the first default is still absent from the list.
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 1);
  EXPECT_EQ(Names(), u"Default 2|Default 3");
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_voxt\\default2.qsr")));
}

TEST_F(DefaultPresetsTest, AFullListTakesNoDefault) {
  // All sixteen places are filled with entries named "Mine", so any "Default" in the names would
  // mean an entry was replaced.
  for (int n = 0; n < kPresetMax; ++n) ASSERT_EQ(PresetAppendEntry(ctx, DefaultFile(1).c_str(), u"Mine", u""), 1);
  // A full list is not an error: the call still reports 1.
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 1);
  EXPECT_EQ(PresetReadCount(ctx), kPresetMax);
  EXPECT_EQ(Names().find(u"Default"), std::u16string::npos);
}

TEST_F(DefaultPresetsTest, BrokenDefaultListsLeaveThePresetListAlone) {
  ASSERT_EQ(PresetAppendEntry(ctx, DefaultFile(1).c_str(), u"Mine", u""), 1);
  // The count still says 3, but the second entry is empty. The call fails as a whole, and not even
  // the intact third default is added.
  IniWriteString(lang.c_str(), u"Deficonfiles2", u"", kList);
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 0);
  // A null value deletes the key, so the list now has no count at all.
  IniWriteString(lang.c_str(), u"NumDeficonfiles", nullptr, kList);
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 0);
  EXPECT_EQ(Names(), u"Mine");
}

TEST_F(DefaultPresetsTest, APresetOfAnotherDriverIsKept) {
  const std::u16string foreign = u"C:\\_voxt\\foreign.qst";
  // Writing this key creates the file, which holds nothing but a differing version number.
  IniWriteString(section.c_str(), u"QstVersion", u"999", foreign.c_str());
  ASSERT_EQ(PresetAppendEntry(ctx, foreign.c_str(), u"Foreign", u""), 1);
  EXPECT_TRUE(PresetIsApplicable(foreign.c_str(), ctx));
  EXPECT_EQ(PresetInstallDefaults(ctx, 0), 1);
  // The foreign entry keeps its place at the front, and the defaults are appended behind it.
  EXPECT_EQ(Names(), u"Foreign|Default 2|Default 3");
}

}  // namespace
}  // namespace voxt::test
