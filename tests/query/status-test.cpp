// The status engine: set and get frames through the exports and the C
// program, the gates and struct sizes in the linked library, and the changed
// report's size by interface version.
#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "query-fixture.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "reset.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

TEST_F(QueryTest, ACProgramChangesAndReadsCopies) {
  GrantVersion(18);
  int status = -1;
  std::string out = RunClient("status", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("status ok\n"), std::string::npos) << out;
}

// A refused set zeroes the report in the size of the version in effect and
// writes nothing past it; below 9 no last error is kept.
struct ReportCase {
  int32_t version;
  uint32_t zeroed;     // bytes zeroed by a refused set
  int32_t lastError;   // after the refusal
};
const ReportCase kReportCases[] = {{5, 32, -1}, {6, 64, -1}, {8, 64, -1}, {9, 64, 7}};

TEST_F(QueryTest, ARefusedSetZeroesTheReportOfItsVersion) {
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.version);
    Settle(c.version);
    VOXTDRV_HANDLE h = enable("P1");
    ASSERT_NE(h, 0u);
    VOXTDRV_ITEM_VALUE v{1, 1000, {}};
    uint8_t changed[VOXTDRV_CHANGED_BYTES];
    std::memset(changed, 0xFF, sizeof changed);
    EXPECT_EQ(setStatus(h, 9, &v, changed, 0), -1);
    for (uint32_t i = 0; i < sizeof changed; ++i) EXPECT_EQ(changed[i], i < c.zeroed ? 0 : 0xFF) << i;
    EXPECT_EQ(getLastError(h), c.lastError);
    disable(h);
  }
}

// The engine in the linked library, on a handle opened in this process.
class StatusEngine : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    ApiResetVersionsForTests();
    GrantVersion(18);
    Use(18);
    handle = ApiEnable("P1");
    ASSERT_NE(handle, 0u);
    ctx = ApiHandleGet(handle);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    ApiDisable(handle);
    ApiResetVersionsForTests();
    QueryTest::TearDown();
  }
  // The version in effect with bitmaps built for it.
  static void Use(int32_t version) {
    ApiCheckVersion("P1");
    ApiChooseVersion(version);
    ApiBuildSupportBitmaps();
  }
  int32_t LastError() { return ApiGetSession(ctx)->lastError; }

  uint32_t handle = 0;
  DriverContext* ctx = nullptr;
};

TEST_F(StatusEngine, StructSizesByVersionOfTheJobType) {
  struct Case {
    int32_t interface;
    uint32_t version;
    int32_t size;  // -1: refused
  };
  const Case cases[] = {
      {14, 1, 392}, {14, 2, 408}, {14, 3, 484}, {14, 9, 484},  // past the end: the last row
      {13, 3, -1},  {10, 2, 408}, {9, 2, -1},   {9, 1, 392},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interface << "/" << c.version);
    Use(c.interface);
    ApiSetLastError(ctx, 0);
    EXPECT_EQ(ApiGateStructVersion(ctx, 10, c.version, true), c.size);
    EXPECT_EQ(LastError(), c.size == -1 ? 6 : 0);
  }
  EXPECT_EQ(ApiFindStatusSize(56, 1)->size, 0u);  // no version-1 struct
  EXPECT_EQ(ApiFindStatusSize(56, 2)->size, 824u);
  EXPECT_EQ(ApiFindStatusSize(10, 4), nullptr);
  EXPECT_EQ(ApiFindStatusSize(9, 1), nullptr);
  EXPECT_EQ(ApiGateStructVersion(ctx, 9, 1, true), -1);
}

TEST_F(StatusEngine, GatesBeforeTheHandler) {
  VOXTDRV_SWITCH_VALUE v{1, {}, 0};
  // Job actions on a terminal server.
  CtxSetDmTSE(ctx, 1);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(29), &v), 0);
  EXPECT_EQ(LastError(), 1002);
  CtxSetDmTSE(ctx, 0);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(29), &v), 1);
  EXPECT_EQ(LastError(), 0);
  // Statuses 70 and 71 below interface 15.
  Use(14);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(70), &v), 0);
  EXPECT_EQ(LastError(), 2);
  Use(18);
  // Quality settings: the sample model offers no user print macros, so they
  // pass whatever the quality mode.
  ItemSetValue(ctx, kItemQdmUseUserMacro, 0);
  ApiSetLastError(ctx, 0);
  ApiCheckSetGates(ctx, ApiStatusRow(40), &v);
  EXPECT_NE(LastError(), 1000);
  // A main item the rules leave usable passes.
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(9), &v), 1);
}

TEST_F(StatusEngine, SetAndGetFrames) {
  VOXTDRV_ITEM_VALUE v{1, 7, {}};
  ItemSetValue(ctx, kItemQdmPresetNo, 3);
  EXPECT_EQ(ApiSetStatus(ctx, 9, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 7u);
  DWORD fields = 0;
  std::memcpy(&fields, CtxGetDevmode(ctx)->bytes + offsetof(DEVMODEW, dmFields), 4);
  EXPECT_TRUE(fields & DM_COPIES);
  // A successful set leaves no preset selected; the printer is closed again.
  EXPECT_NE(ItemGetValue(ctx, kItemQdmPresetNo), 3u);
  EXPECT_EQ(ctx->printer, nullptr);
  // A refused set gives back areas 1 and 3 as they were, byte for byte.
  std::vector<BYTE> before(CtxGetDevmode(ctx)->bytes, CtxGetDevmode(ctx)->bytes + DmGetExternalSize());
  std::vector<BYTE> work(CtxGetArea3(ctx), CtxGetArea3(ctx) + DmGetArea3Size());
  v.value = 1000;
  EXPECT_EQ(ApiSetStatus(ctx, 9, &v, nullptr, 0), -1);
  EXPECT_EQ(std::memcmp(before.data(), CtxGetDevmode(ctx)->bytes, before.size()), 0);
  EXPECT_EQ(std::memcmp(work.data(), CtxGetArea3(ctx), work.size()), 0);
  // Rows: missing, disabled, without handlers.
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiSetStatus(ctx, 270, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 100);
  EXPECT_EQ(ApiSetStatus(ctx, 37, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 2);
  ApiSetLastError(ctx, 4);
  EXPECT_EQ(ApiGetStatus(ctx, 36, &v, 0), -1);
  EXPECT_EQ(LastError(), 4);  // no get handler: untouched
  // A read writes the version asked into word 0 and keeps the last error.
  v.version = 0xEEEE;
  EXPECT_EQ(ApiGetStatus(ctx, 9, &v, 0), 32);
  EXPECT_EQ(v.version, 1u);
  EXPECT_EQ(v.value, 7);
  EXPECT_EQ(LastError(), 4);
}

TEST_F(StatusEngine, AdjustedItemsAndTerminalServerUsers) {
  ItemSetValue(ctx, kItemQdmAdjustMode, 0);
  ItemSetValue(ctx, kItemQdmAdjustObject, 2);
  EXPECT_EQ(ApiAdjustedItem(ctx, 139), 139u);
  ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  EXPECT_EQ(ApiAdjustedItem(ctx, 139), 995u);
  EXPECT_EQ(ApiAdjustedItem(ctx, 200), 200u);

  CtxSetDmTSE(ctx, 1);
  CtxSetDmAdmin(ctx, 1);
  EXPECT_EQ(ApiIsTerminalServer(ctx), 1);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 0);
  CtxSetDmAdmin(ctx, 0);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 1);
  CtxSetDmTSE(ctx, 0);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 0);
}

TEST_F(StatusEngine, StateSlotsStopAtTheArrayMadeForTheGrantedVersion) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  ASSERT_EQ(s->stateEntries, 269u);
  EXPECT_EQ(ApiStateSlots(s, 1), s->stateArray);
  EXPECT_EQ(ApiStateSlots(s, 269), s->stateArray + 268 * kApiStateSlots);
  EXPECT_EQ(ApiStateSlots(s, 270), nullptr);
  EXPECT_EQ(ApiStateSlots(s, 0), nullptr);
  s->stateEntries = 35;  // a handle opened while only version 3 was granted
  EXPECT_EQ(ApiStateSlots(s, 36), nullptr);
  s->stateEntries = 269;
}

}  // namespace
}  // namespace voxt::test
