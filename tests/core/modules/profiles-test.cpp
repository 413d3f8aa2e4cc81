// The colour-matching profile list: entries in the settings ini, moved through
// the dialog's name and file items.
#include <gtest/gtest.h>

#include <string>

#include "core/context/context-fixture.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/settings/ini.h"
#include "core/settings/modules-profiles.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Drives the colour-matching list through a real settings ini. Each test seeds CmmCount, CmmMax or
// numbered sections with Fill or Put, calls the Cmm functions on the context, and checks the
// result through them or straight in the ini. SetUp has to come first, because the helpers build
// on the ini path and language code it takes from the context. The stored count decides which
// sections belong to the list, so keys found past it are not entries.
class ProfilesTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
    ini = IniGetSettingsPath(ctx);
    lang = CmmGetLanguageCode(ctx);
    ASSERT_NE(ini, nullptr);
    ASSERT_NE(lang, nullptr);
    // Non-null is not enough: an empty language code would leave the general keys without a
    // section name and the entry sections without their suffix.
    ASSERT_NE(ini[0], 0);
    ASSERT_NE(lang[0], 0);
    CreateDirectoryW(u"C:\\_voxt", nullptr);  // the settings ini's folder
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    ContextTest::TearDown();
  }
  // The index becomes one character, u'0' + n, so n must be 0 to 9.
  std::u16string Section(int n) { return u"ColorMatching" + std::u16string(1, u'0' + n) + lang; }
  void Put(const std::u16string& section, const char16_t* key, const std::u16string& value) {
    // ASSERT leaves Put only, so the calling test runs on with the failure recorded.
    ASSERT_EQ(IniWriteString(section.c_str(), key, value.c_str(), ini), 1) << VxWideToUtf8(VxView(ini));
  }
  std::u16string Get(const std::u16string& section, const char16_t* key) {
    WCHAR out[300] = {};
    IniReadString(section.c_str(), key, u"<none>", out, 300, ini);
    return out;
  }
  // A list of `count` entries "Pn" / "Cn.icc" with the given maximum.
  void Fill(int count, int max) {
    // Both numbers are written as one digit, so neither may exceed 9; the copy test writes its 16
    // with Put.
    Put(lang, u"CmmCount", std::u16string(1, u'0' + count));
    Put(lang, u"CmmMax", std::u16string(1, u'0' + max));
    for (int i = 0; i < count; ++i) {
      Put(Section(i), u"qdmColorMatchingMode", u"P" + std::u16string(1, u'0' + i));
      Put(Section(i), u"wdmColorProfilePath", u"C" + std::u16string(1, u'0' + i) + u".icc");
    }
  }
  std::u16string NameOf(int n) {
    WCHAR name[kCmmTextMax + 1] = {}, file[kCmmTextMax + 1] = {};
    // Joins name and file so one comparison covers both; "-" means that the index was refused.
    return CmmReadProfile(ctx, n, name, file) ? std::u16string(name) + u"|" + file : u"-";
  }

  DriverContext* ctx = nullptr;
  const WCHAR* ini = nullptr;
  const WCHAR* lang = nullptr;
};

TEST_F(ProfilesTest, AddStopsAtTheMaximum) {
  Fill(2, 3);
  EXPECT_EQ(CmmAddProfile(ctx, u"Mine", u"C:\\Profiles\\mine.icc"), 1);
  EXPECT_EQ(CmmReadCount(ctx), 3);
  EXPECT_EQ(NameOf(2), u"Mine|C:\\Profiles\\mine.icc");
  EXPECT_EQ(CmmJudgeHook(ctx, 1), 1);  // full
  EXPECT_EQ(CmmAddProfile(ctx, u"More", u"more.icc"), 0);
  EXPECT_EQ(CmmReadCount(ctx), 3);
  // Section 3 is where the refused entry would have gone, so it must not exist either.
  EXPECT_EQ(Get(Section(3), u"qdmColorMatchingMode"), u"<none>");
}

TEST_F(ProfilesTest, AddRefusesFilesOutsideTheirFolderAndOverlongTexts) {
  Fill(0, 4);
  // One character over the limit.
  const std::u16string longName(kCmmTextMax + 1, u'n');
  EXPECT_EQ(CmmAddProfile(ctx, u"Up", u"C:\\Profiles\\..\\secret.icc"), 0);
  EXPECT_EQ(CmmAddProfile(ctx, u"Up", u"../x.icc"), 0);
  EXPECT_EQ(CmmAddProfile(ctx, u"Empty", u""), 0);
  EXPECT_EQ(CmmAddProfile(ctx, longName.c_str(), u"x.icc"), 0);
  EXPECT_EQ(CmmReadCount(ctx), 0);
  // Here the dots are part of a folder name; the refused paths above have ".." as a whole
  // component.
  EXPECT_EQ(CmmAddProfile(ctx, u"Dots", u"a..b\\x.icc"), 1);
}

TEST_F(ProfilesTest, DeleteMovesLaterEntriesDown) {
  Fill(3, 3);
  EXPECT_EQ(CmmDeleteProfile(ctx, 1), 1);
  EXPECT_EQ(CmmReadCount(ctx), 2);
  EXPECT_EQ(NameOf(0), u"P0|C0.icc");
  EXPECT_EQ(NameOf(1), u"P2|C2.icc");
  EXPECT_EQ(Get(Section(2), u"qdmColorMatchingMode"), u"P2");  // old keys stay
  // No selection (-1) and indexes past the count delete nothing.
  EXPECT_EQ(CmmDeleteProfile(ctx, -1), 0);
  // Section 2 still has its keys, but the count is now 2, so the last valid index is 1.
  EXPECT_EQ(CmmDeleteProfile(ctx, 2), 0);
  EXPECT_EQ(NameOf(0), u"P0|C0.icc");
}

TEST_F(ProfilesTest, ChoiceValuesNameEntries) {
  Fill(3, 4);
  struct Case {
    int64_t v;
    // A choice value is 200 plus the index. 203 would be index 3, which is below the maximum of 4
    // but not below the count of 3.
    int32_t n;
  } cases[] = {{199, -1}, {200, 0}, {202, 2}, {203, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(CmmValueToProfileIndex(ctx, c.v), c.n) << c.v;
}

TEST_F(ProfilesTest, TextRequestGivesEntryNamesWithinTheCapacity) {
  Fill(2, 4);
  struct Case {
    int64_t id;
    uint64_t capacity;
    int answered;
    std::u16string text;
  } cases[] = {{565, 32, 1, u"P0"}, {566, 32, 1, u"P1"}, {570, 32, 1, u"P0"}, {566, 2, 1, u"P"}, {581, 32, 0, u"x"}};
  for (const Case& c : cases) {
    // The preset "x" shows that an unanswered request leaves the buffer as it was.
    WCHAR out[32] = {u'x', 0};
    ResModuleTextRequest request{c.id, out, c.capacity};
    EXPECT_EQ(CmmRunEvent(ctx, kModEventModuleText, reinterpret_cast<ModuleSlot*>(&request)), c.answered) << c.id;
    EXPECT_EQ(std::u16string(out), c.text) << c.id;
  }
}

TEST_F(ProfilesTest, CountCopyBetweenSettingsFiles) {
  Put(lang, u"CmmMax", u"16");
  Put(lang, u"CmmDefault", u"4");
  std::u16string target = std::u16string(ini) + u".copy";
  IniWriteString(lang, u"CmmCount", u"9", target.c_str());
  struct Case {
    uint64_t flag;
    int count;
  } cases[] = {{1, 9}, {0, 4}};
  for (const Case& c : cases) {
    ModuleSlot s[3] = {reinterpret_cast<uintptr_t>(ini), reinterpret_cast<uintptr_t>(target.c_str()), c.flag};
    EXPECT_EQ(CmmRunEvent(ctx, 15, s), 1u);
    EXPECT_EQ(IniReadInt(lang, u"CmmMax", 0, target.c_str()), 16);
    EXPECT_EQ(IniReadInt(lang, u"CmmCount", 0, target.c_str()), c.count) << c.flag;
  }
}

TEST_F(ProfilesTest, RecheckWithoutUserQualityKeepsChoices) {
  Fill(1, 4);
  // With one entry only 200 names anything, yet 201 has to survive the recheck.
  ItemSetValue(ctx, kItemWdmColorMatchingText, 201);
  EXPECT_EQ(CmmRunEvent(ctx, 36, nullptr), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmColorMatchingText), 201u);
}

TEST_F(ProfilesTest, SaveSelectionFollowsTheAdjustMode) {
  ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  ItemSetValue(ctx, kItemQdmAdjustObject, 1);
  ItemSetValue(ctx, kItemWdmColorMatchingLine, 205);
  CmmSaveSelection(ctx);
  ItemSetValue(ctx, kItemQdmAdjustMode, 0);
  ItemSetValue(ctx, kItemQdmColorMatchingMode, 3);
  CmmSaveSelection(ctx);
  // Slot n sets bit n, and the second save keeps the first one's bit: slot 2 gives 4, slot 0 gives
  // 1.
  EXPECT_EQ(ctx->work->cmmSavedFlags, 1 | 4);
  EXPECT_EQ(ctx->work->cmmSaved[2], 205);
  EXPECT_EQ(ctx->work->cmmSaved[0], 3);
}

}  // namespace
}  // namespace voxt::test
