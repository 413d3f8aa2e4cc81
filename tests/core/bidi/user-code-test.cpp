// The user code from the maker-wide user-code ini: inert behind its build
// switch; created when missing; codes kept sealed, never adopted from clear text.
#include "core/settings/user-code.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/context/context-fixture.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/paths.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Each test gets a fresh context and the ini path in two forms: ini as the driver's own functions
// take it, and mapped as the host path for std::filesystem. Tests seed the file, run the load,
// then compare both sides of the result: the items through Code and ItemGetValue, the file through
// Read.
class UserCodeTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(PathJoinSharedDir(ini, 260, u"QD00C170.ini", ctx), nullptr);
    std::string dir;
    ASSERT_TRUE(VxMapPath(ini, &dir));
    // Just the parent folder is made here. The ini must stay absent, because one test checks that
    // nothing creates it and another that the load does.
    std::filesystem::create_directories(std::filesystem::path(dir).parent_path());
    mapped = dir;
  }
  void TearDown() override {
    // ctx is still null when SetUp stopped at a failed Create, and TearDown runs even then.
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    ContextTest::TearDown();
  }
  std::u16string Read(const char16_t* section, const char16_t* key) {
    WCHAR buf[2048] = {};
    IniReadString(section, key, u"<none>", buf, 2048, ini);
    return buf;
  }
  std::u16string Code(uint32_t item) {
    WCHAR buf[64] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), buf, 64);
    return buf;
  }
  std::u16string Sealed(const char16_t* code) {
    // The whole zero-filled buffer is sealed, 261 characters or 522 bytes, not just the code. The
    // unsealing check further down uses a buffer of the same size.
    WCHAR text[261] = {};
    std::char_traits<char16_t>::copy(text, code, std::char_traits<char16_t>::length(code));
    WCHAR out[2048] = {};
    EXPECT_TRUE(StoreSealToHex(reinterpret_cast<const BYTE*>(text), sizeof text, out, 2048));
    return out;
  }
  const WCHAR* Printer() const { return ctx->work->printerName; }
  DriverContext* ctx = nullptr;
  WCHAR ini[260] = {};
  std::string mapped;
};

TEST_F(UserCodeTest, OffInThisBuildTouchesNothing) {
  // Set to 1 first because the load from a missing file would turn it to 0; a 1 afterwards shows
  // that the load did not run.
  ItemSetValue(ctx, kItemQdmLogCodeUse, 1);
  EXPECT_EQ(UserCodeLoadIfEnabled(ctx), 1);
  EXPECT_FALSE(std::filesystem::exists(mapped));
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 1u);
}

TEST_F(UserCodeTest, MissingFileIsCreatedWithEmptyKeys) {
  ItemSetValue(ctx, kItemQdmLogCodeUse, 1);
  EXPECT_EQ(UserCodeLoadFromIni(ctx), 1);
  EXPECT_EQ(Read(Printer(), u"UserCode"), u"0");
  EXPECT_EQ(Read(Printer(), u"UserCodeString"), u"");
  EXPECT_EQ(Read(u"TAVRO UserCode", u"MRUUserCode"), u"");
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 0u);
  EXPECT_EQ(Code(kItemQdmLogCode), u"");
}

// What an existing file says, and what the items and file hold afterwards.
TEST_F(UserCodeTest, ExistingFileGivesSealedCodesOnly) {
  struct Case {
    const char* what;
    const char16_t* use;     // "UserCode" of the printer, null: absent
    const char16_t* code;    // the printer's code, sealed
    const char16_t* clear;   // the printer's code, in the clear
    const char16_t* mru;     // the most recent code, sealed
    const char16_t* fix;
    uint64_t wantUse;
    const char16_t* want;
    uint32_t wantFix;
  } cases[] = {
      {"most recent code adopted", nullptr, nullptr, nullptr, u"12345678", nullptr, 0, u"12345678", 0},
      {"own keys, code cut to 8", u"1", u"123456789012", nullptr, u"99", u"1", 1, u"12345678", 1},
      {"clear text is no code", u"1", nullptr, u"12345678", nullptr, nullptr, 1, u"", 0},
      {"altered seal is no code", u"1", nullptr, u"00ff00ff", nullptr, nullptr, 1, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file starts anew for each case but the context does not: items keep the previous case's
    // values. The empty code wanted by the third case therefore also proves that the load clears
    // the 12345678 left by the second.
    std::filesystem::remove(mapped);
    // Written in every case, empty when the case has no recent code, so that the load meets an
    // existing file.
    IniWriteString(u"TAVRO UserCode", u"MRUUserCode", c.mru ? Sealed(c.mru).c_str() : u"", ini);
    if (c.use) IniWriteString(Printer(), u"UserCode", c.use, ini);
    if (c.code) IniWriteString(Printer(), u"UserCodeString", Sealed(c.code).c_str(), ini);
    // Same key as the sealed code above, so a case may set code or clear but not both.
    if (c.clear) IniWriteString(Printer(), u"UserCodeString", c.clear, ini);
    if (c.fix) IniWriteString(Printer(), u"UserCodeFIX", c.fix, ini);
    EXPECT_EQ(UserCodeLoadFromIni(ctx), 1);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), c.wantUse);
    EXPECT_EQ(Code(kItemQdmLogCode), c.want);
    EXPECT_EQ(Code(kItemQdmDllLogCode), c.want);
    EXPECT_EQ(CtxGetDmUserCodeFIX(ctx), c.wantFix);
    const std::u16string stored = Read(Printer(), u"UserCodeString");
    // Only the first case gets here: the printer had no keys, so the load itself stored the
    // adopted code.
    if (!c.use) {  // the printer's keys written, the code sealed, never in the clear
      EXPECT_EQ(Read(Printer(), u"UserCode"), u"0");
      EXPECT_EQ(stored.find(c.want), std::u16string::npos);
      WCHAR back[261] = {};
      ASSERT_TRUE(StoreUnsealHex(stored.c_str(), reinterpret_cast<BYTE*>(back), sizeof back, 2));
      EXPECT_EQ(std::u16string(back), c.want);
    }
  }
}

}  // namespace
}  // namespace voxt::test
