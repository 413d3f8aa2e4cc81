// The job, user and device statuses: sub-coded values, authentication,
// presets and the tray report, on the linked library's code, and the C
// program through the exports.
#include <cstring>
#include <string>

#include "core/model/item.h"
#include "core/model/item-text.h"
#include "core/settings/lists.h"
#include "core/settings/store.h"
#include "handle-fixture.h"
#include "platform/sysinfo.h"
#include "query/api/caps-dispatch.h"
#include "query/api/status-engine.h"
#include "query/api/status-user-device.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Authentication offered without the secure mode, with a user name and a
// password field, and the user-code fields.
constexpr char kAccountModel[] = R"(
*OpenUI *QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION: PickOne
*DefaultQPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION: BF_PRN_FUNC_AUTHENTICATION_MODE_ON
*QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION BF_PRN_FUNC_AUTHENTICATION_MODE_OFF: ""
*QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION BF_PRN_FUNC_AUTHENTICATION_MODE_ON: ""
*CloseUI: *QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION
*OpenUI *QPD_IDC_AUTHENTICATION_EDIT_USER: String
*StringValue: 32 ASCII
*CloseUI: *QPD_IDC_AUTHENTICATION_EDIT_USER
*OpenUI *QPD_IDC_AUTHENTICATION_EDIT_PASSWORD: String
*StringValue: 16 ASCII
*CloseUI: *QPD_IDC_AUTHENTICATION_EDIT_PASSWORD
*OpenUI *QPD_IDC_USERCODE_EDIT_USERCODE: String
*StringValue: 8 ASCII
*CloseUI: *QPD_IDC_USERCODE_EDIT_USERCODE
)";

class UserDeviceStatuses : public QueryHandleTest {
 protected:
  UserDeviceStatuses() { extraModel = kAccountModel; }
  void TearDown() override {
    ApiSetAuthModeWriterForTests(nullptr);
    VxSettingSet("admin", "1", false);
    QueryHandleTest::TearDown();
  }
  int32_t SetSub(uint32_t sub, uint32_t word, const char* text = "") {
    VOXTDRV_SUBCODE_VALUE v{};
    v.version = 1;
    v.subCode = sub;
    v.u.f.value = word;
    std::strncpy(v.text, text, sizeof v.text - 1);
    return ApiSetStatus(ctx, 50, &v, nullptr, 0);
  }
  VOXTDRV_SUBCODE_VALUE GetSub(uint32_t sub, int32_t* answer) {
    VOXTDRV_SUBCODE_VALUE v{};
    v.subCode = sub;
    *answer = ApiGetStatus(ctx, 50, &v, 0);
    return v;
  }
  std::string Text(uint32_t item) {
    ItemRecord* r = ItemFindById(ctx, item);
    const BYTE* f = r ? ItemGetFieldPtr(ctx, r) : nullptr;
    return f ? std::string(reinterpret_cast<const char*>(f)) : std::string("<none>");
  }
};

// The C program: versions, the read-only and write-only sub-codes, the
// authentication statuses and the tray report through the exports.
TEST_F(UserDeviceStatuses, ACProgramSetsAndReadsTheUserAndDeviceStatuses) {
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("accounts", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("accounts ok\n"), std::string::npos) << out;
}

// Sub-codes by interface version: below their version a set changes nothing
// and answers 1, a read leaves the struct alone.
TEST_F(UserDeviceStatuses, SubCodesFollowTheInterfaceVersion) {
  ApiSetLastError(ctx, 0);
  Use(11);
  EXPECT_EQ(SetSub(248, 0), 0);
  EXPECT_EQ(SetSub(254, 5), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmStavelle), 0u);
  int32_t answer = 0;
  VOXTDRV_SUBCODE_VALUE v = GetSub(247, &answer);
  EXPECT_EQ(answer, 300);
  Use(12);
  EXPECT_EQ(SetSub(250, 0), -1);
  EXPECT_EQ(LastError(), VOXTDRV_ERROR_SET_NEEDS_NEWER);
  v = GetSub(247, &answer);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(LastError(), VOXTDRV_ERROR_GET_NEEDS_NEWER);
  // Tracking text from version 10: 20 bytes kept, the rest cut.
  Use(10);
  EXPECT_EQ(SetSub(256, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0);
  EXPECT_EQ(Text(kItemQdmVemblin), "ABCDEFGHIJKLMNOPQRST");
  v = GetSub(256, &answer);
  EXPECT_EQ(answer, 300);
  EXPECT_STREQ(v.text, "ABCDEFGHIJKLMNOPQRST");
}

// Sub-code 248 copies only into a buffer named by a full pointer and large
// enough for the whole list; a 32-bit address field alone is refused.
TEST_F(UserDeviceStatuses, PunchNamesNeedAPointerAndARoom) {
  int32_t answer = 0;
  struct Case {
    uint32_t mode, size;
    bool address;
  };
  for (Case c : {Case{2, 0, false}, Case{1, 0, true}, Case{1, 64, false}}) {
    VOXTDRV_SUBCODE_VALUE v{};
    char buf[64] = {};
    v.subCode = 248;
    v.u.f.value = c.mode;
    v.u.f.size = c.size;
    v.u.f.address = c.address ? reinterpret_cast<uintptr_t>(buf) : 0;
    ApiSetLastError(ctx, 0);
    EXPECT_EQ(ApiGetStatus(ctx, 50, &v, 0), -1) << c.mode << " " << c.size;
    EXPECT_EQ(LastError(), VOXTDRV_ERROR_REFUSED);
  }
  GetSub(248, &answer);
  EXPECT_EQ(answer, 300);
}

// Status 60: a failed second printer-data write leaves both items and both
// stored values as they were; a failed first write likewise.
TEST_F(UserDeviceStatuses, AuthenticationModeWriteFailureKeepsBothValues) {
  static int writes, failAt;
  ApiSetAuthModeWriterForTests([](HANDLE printer, DriverContext* c, ItemRecord* r) {
    return ++writes == failAt ? 0 : StoreWriteItemPrinterData(printer, c, r);
  });
  auto set = [&](uint32_t mode) {
    VOXTDRV_AUTH_MODE_VALUE v{};
    v.version = 1;
    v.mode = mode;
    return ApiSetStatus(ctx, 60, &v, nullptr, 0);
  };
  writes = 0;
  failAt = 0;
  ASSERT_EQ(set(1), 0);
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    writes = 0;
    failAt = at;
    EXPECT_EQ(set(0), -1);
    EXPECT_EQ(ApiAuthenticationMode(ctx), 1u);
    // The stored values too: a fresh handle reads them back.
    ApiSetAuthModeWriterForTests(nullptr);
    uint32_t other = ApiEnable("P1");
    ASSERT_NE(other, 0u);
    EXPECT_EQ(ApiAuthenticationMode(ApiHandleGet(other)), 1u);
    ApiDisable(other);
    ApiSetAuthModeWriterForTests([](HANDLE printer, DriverContext* c, ItemRecord* r) {
      return ++writes == failAt ? 0 : StoreWriteItemPrinterData(printer, c, r);
    });
  }
  writes = 0;
  failAt = 0;
  EXPECT_EQ(set(0), 0);
  EXPECT_EQ(ApiAuthenticationMode(ctx), 0u);
  // Only an administrator changes it.
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(set(1), -1);
  EXPECT_EQ(LastError(), VOXTDRV_ERROR_ADMIN_NEEDED);
}

// Status 59: the characters of each class, the lengths the capabilities give,
// and the values taken only when both pass.
TEST_F(UserDeviceStatuses, AuthenticationUserChecksBothTexts) {
  struct Case {
    const char* user;
    const char* password;
    int32_t answer, error;
  };
  const Case cases[] = {
      {"alice", "s3cret pw", 0, 0},
      {"", "pw", -1, 7},
      {"al\"ice", "pw", -1, 11},        // a double quote in a name
      {"al\xE9", "pw", -1, 11},          // a byte from 0x80 up
      {"alice", "tab\there", -1, 11},   // a control byte
      {"alice", "p\"w", 0, 0},           // a double quote in free text
      {"abcdefghijklmnopqrstuvwxyz0123456", "pw", -1, 7},  // 33 > 32
      {"alice", "0123456789abcdefg", -1, 7},               // 17 > 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    VOXTDRV_AUTH_USER_VALUE v{};
    v.version = 1;
    std::strcpy(v.userName, c.user);
    std::strcpy(v.password, c.password);
    if (ItemRecord* r = ItemFindById(ctx, kItemWdmAuthenticationUserName)) ItemWriteText(ctx, r, u"");
    ApiSetLastError(ctx, 0);
    EXPECT_EQ(ApiSetStatus(ctx, 59, &v, nullptr, 0), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(Text(kItemWdmAuthenticationUserName), c.user);
      EXPECT_EQ(Text(kItemWdmAuthenticationPassword), c.password);
    } else {
      EXPECT_EQ(LastError(), c.error);
    }
  }
  // A read gives the mode and never the texts.
  VOXTDRV_AUTH_USER_VALUE got;
  std::memset(&got, 0, sizeof got);
  EXPECT_EQ(ApiGetStatus(ctx, 59, &got, 0), 524);
  EXPECT_EQ(got.mode, 1u);
  EXPECT_EQ(got.userName[0], 0);
  EXPECT_EQ(got.password[0], 0);
}

// Presets: the current one from interface 14, the comment's line breaks,
// a number out of range; a set loads the preset and names it current.
TEST_F(UserDeviceStatuses, PresetsByNumberAndCurrent) {
  const std::u16string section = ctx->work->printerName;
  WriteIni(section, u"Count", u"2");
  WriteIni(section, u"PresetList0Name", u"Draft");
  WriteIni(section, u"PresetList1Name", u"Report");
  WriteIni(section, u"PresetList1Comment", u"x\\ny");
  auto get = [&](uint32_t n, VOXTDRV_PRESET_VALUE* v) {
    std::memset(v, 0, sizeof *v);
    v->number = n;
    ApiSetLastError(ctx, 0);
    return ApiGetStatus(ctx, 56, v, 0);
  };
  VOXTDRV_PRESET_VALUE v;
  EXPECT_EQ(get(2, &v), 824);
  EXPECT_STREQ(v.name, "Report");
  EXPECT_STREQ(v.comment, "x\r\ny");
  EXPECT_EQ(v.version, 2u);
  for (uint32_t bad : {3u, 0xFFFFFFFFu}) {
    EXPECT_EQ(get(bad, &v), -1);
    EXPECT_EQ(LastError(), VOXTDRV_ERROR_REFUSED);
  }
  // No current preset: two empty texts.
  ItemSetValue(ctx, kItemQdmPresetNo, 255);
  EXPECT_EQ(get(0, &v), 824);
  EXPECT_STREQ(v.name, "");
  EXPECT_STREQ(v.comment, "");
  Use(13);
  EXPECT_EQ(get(0, &v), -1);
  EXPECT_EQ(LastError(), VOXTDRV_ERROR_REFUSED);
  Use(14);

  VOXTDRV_PRESET_VALUE set{};
  set.version = 2;
  set.number = 1;
  EXPECT_EQ(ApiSetStatus(ctx, 56, &set, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPresetNo), 0u);
  EXPECT_EQ(get(0, &v), 824);
  EXPECT_STREQ(v.name, "Draft");
  for (uint32_t bad : {0u, 3u}) {
    set.number = bad;
    EXPECT_EQ(ApiSetStatus(ctx, 56, &set, nullptr, 0), -1);
  }
  set.version = 1;
  set.number = 1;
  EXPECT_EQ(ApiSetStatus(ctx, 56, &set, nullptr, 0), -1);
}

}  // namespace
}  // namespace voxt::test
