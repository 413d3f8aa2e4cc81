// The library's own tables and services: id ranges per version, the model's
// and the supported bitmaps, the driver ini, last errors and the printer a
// call opens again.
#include <memory>

#include "query-fixture.h"
#include "query/api/session.h"
#include "query/api/versions.h"
#include "reset.h"

namespace voxt::test {
namespace {

// The version chosen and the support bitmaps built from it outlive a test, as neither call takes
// an object to hold them. Resetting on both sides keeps a test from starting with, or leaving
// behind, another one's version.
class QueryTables : public ::testing::Test {
 protected:
  void SetUp() override { ApiResetVersionsForTests(); }
  void TearDown() override { ApiResetVersionsForTests(); }
};

// Expected highest ids for one version. The low pair member bounds the ids counted from 1, the
// high one those from 257; equal members mean the version has no high range. Version 12 gives 60
// and 269 for status, so 60 and 257 have rows while 61 and 270 have none.
struct LimitsCase {
  int32_t version;
  int32_t statusLow, statusHigh, capsLow, capsHigh;
};
// The cases sit at the edges: -1 and 0 allow no ids, 5 still has the low range only, 6 brings the
// high one, and 25 gets the same limits as 18.
const LimitsCase kLimits[] = {
    {-1, 0, 0, 0, 0},      {0, 0, 0, 0, 0},        {1, 35, 35, 55, 55},    {5, 36, 36, 57, 57},
    {6, 45, 264, 69, 275}, {9, 47, 264, 71, 275},  {12, 60, 269, 92, 282}, {15, 78, 269, 123, 282},
    {18, 79, 269, 127, 282}, {25, 79, 269, 127, 282},
};

TEST_F(QueryTables, IdRangesPerVersion) {
  for (const LimitsCase& c : kLimits) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(ApiStatusIdLimitOf(c.version, 0), c.statusLow);
    EXPECT_EQ(ApiStatusIdLimitOf(c.version, 1), c.statusHigh);
    EXPECT_EQ(ApiCapsIdLimitOf(c.version, 0), c.capsLow);
    EXPECT_EQ(ApiCapsIdLimitOf(c.version, 1), c.capsHigh);
  }
  EXPECT_EQ(ApiCapsIdLimit(2), 3);  // the extra capability rows
}

TEST_F(QueryTables, RowsUnderTheVersionInEffect) {
  ApiChooseVersion(12);
  EXPECT_NE(ApiFindStatusEntry(60), nullptr);
  EXPECT_EQ(ApiFindStatusEntry(61), nullptr);
  EXPECT_EQ(ApiFindStatusEntry(257)->id, 257u);
  EXPECT_EQ(ApiFindStatusEntry(270), nullptr);
  EXPECT_EQ(ApiFindStatusEntry(0), nullptr);
  // A row can exist and still be disabled, so a non-null result alone does not mean the id is
  // supported; 37 is also refused by the bitmap test below.
  EXPECT_EQ(ApiFindStatusEntry(37)->enabled, 0u);
  EXPECT_EQ(ApiFindCapsEntry(92)->id, 92u);
  EXPECT_EQ(ApiFindCapsEntry(93), nullptr);
  EXPECT_EQ(ApiFindCapsEntry(68)->enabled, 0u);
  ApiChooseVersion(5);
  EXPECT_EQ(ApiFindStatusEntry(36)->id, 36u);
  EXPECT_EQ(ApiFindStatusEntry(257), nullptr);  // versions below 6 know the low range only
  ApiChooseVersion(0);
  EXPECT_EQ(ApiFindCapsEntry(1), nullptr);
  EXPECT_EQ(ApiFindCapsEntry(0x40000)->id, 0x40000u);  // the extra ones at every version
}

// Id n within the bitmap sits in byte (n - 1) / 8, highest bit first, under mask 0x80 >> ((n - 1)
// % 8). Id 37 gives byte 4 and mask 0x08, so a byte full but for it reads 0xF7; counting from the
// lowest bit would give 0xEF.
TEST_F(QueryTables, ModelBitmapsKeepTheByteAndBitOrder) {
  uint8_t status[kApiBitmapBytes], caps[kApiBitmapBytes];
  ModelGetApiBitmap(kApiKindStatus, status);
  ModelGetApiBitmap(kApiKindCaps, caps);
  EXPECT_EQ(status[0], 0xFF);   // ids 1-8
  EXPECT_EQ(status[4], 0xF7);   // ids 33-40 without 37
  EXPECT_EQ(status[5], 0xEF);   // ids 41-48 without 44
  EXPECT_EQ(status[32], 0xFD);  // ids 257-264 without 263
  EXPECT_EQ(status[33], 0xF8);  // ids 265-269
  EXPECT_EQ(caps[7], 0x9F);     // ids 57-64 without 58, 59
  EXPECT_EQ(caps[8], 0xEF);     // ids 65-72 without 68
  EXPECT_EQ(caps[34], 0x7F);    // ids 273-280 without 273
}

TEST_F(QueryTables, SupportedIdsAreBuiltForOneVersionAndAskedUnderAnother) {
  // Built for the granted 18, rows looked up under 12: status 61 passes the
  // supported test but has no row.
  ApiChooseVersion(18);
  // The build takes the version in effect at this moment. Choosing 12 afterwards changes the row
  // lookups at once but leaves the bitmaps as they are.
  ApiBuildSupportBitmaps();
  ApiChooseVersion(12);
  EXPECT_EQ(ApiIsIdSupported(kApiKindStatus, 61), 1);
  EXPECT_EQ(ApiFindStatusEntry(61), nullptr);
  // 37, 44 and 263 lie within the limits but are clear in the model's bitmap, while 270 is one
  // past the limit of 269.
  for (uint32_t never : {0u, 37u, 44u, 263u, 270u, 600u}) EXPECT_EQ(ApiIsIdSupported(kApiKindStatus, never), 0) << never;
  for (uint32_t never : {0u, 58u, 59u, 68u, 273u, 283u}) EXPECT_EQ(ApiIsIdSupported(kApiKindCaps, never), 0) << never;
  EXPECT_EQ(ApiIsIdSupported(2, 1), 0);

  ApiChooseVersion(5);
  // Building again replaces the earlier result instead of adding to it, so the high range is gone
  // under version 5.
  ApiBuildSupportBitmaps();
  EXPECT_EQ(ApiIsIdSupported(kApiKindStatus, 36), 1);
  EXPECT_EQ(ApiIsIdSupported(kApiKindStatus, 257), 0);
  ApiChooseVersion(0);
  ApiBuildSupportBitmaps();
  EXPECT_EQ(ApiIsIdSupported(kApiKindCaps, 1), 0);
  EXPECT_EQ(ApiIsIdSupported(kApiKindCaps, 0x30000), 1);
}

TEST_F(QueryTables, LastErrorsAreKeptFromVersionNine) {
  DriverContext ctx{};
  auto work = std::make_unique<WorkArea>();
  ApiSessionBlock block{};
  // A starting value different from the 7 passed below shows whether a refused call left the field
  // alone.
  block.lastError = 4;
  EXPECT_EQ(ApiSetLastError(&ctx, 7), 0);  // no work area
  ctx.work = work.get();
  EXPECT_EQ(ApiSetLastError(&ctx, 7), 0);  // no block
  work->apiSession = &block;
  ApiChooseVersion(8);
  EXPECT_EQ(ApiSetLastError(&ctx, 7), 0);
  EXPECT_EQ(block.lastError, 4);
  ApiChooseVersion(9);
  EXPECT_EQ(ApiSetLastError(&ctx, 7), 1);
  EXPECT_EQ(block.lastError, 7);
  EXPECT_EQ(ApiSetLastError(nullptr, 7), 0);
}

TEST_F(QueryTables, HandleValuesAreNeverZeroOrReused) {
  DriverContext a{}, b{};
  // Handles stand for context pointers. Removing one hands its pointer back once, and a second
  // removal gives null. Adding the same context again yields a new value, so an old handle cannot
  // reach it.
  uint32_t ha = ApiHandleAdd(&a), hb = ApiHandleAdd(&b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(hb, ha);
  EXPECT_EQ(ApiHandleAdd(nullptr), 0u);
  EXPECT_EQ(ApiHandleGet(hb), &b);
  EXPECT_EQ(ApiHandleRemove(ha), &a);
  EXPECT_EQ(ApiHandleGet(ha), nullptr);
  EXPECT_EQ(ApiHandleRemove(ha), nullptr);
  uint32_t hc = ApiHandleAdd(&a);
  EXPECT_NE(hc, ha);
  EXPECT_EQ(ApiHandleGet(0), nullptr);
  // The contexts are locals of this test, so their handles must go before it returns or the table
  // would keep dangling pointers.
  ApiHandleRemove(hb);
  ApiHandleRemove(hc);
}

// Services that reach the printer: the driver ini through the printer's
// driver path, and the printer each call opens again and closes.
class QueryPrinterServices : public QueryTest {};

TEST_F(QueryPrinterServices, DriverIniValuesAndOptionalFunctions) {
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P1", &h, nullptr));
  DriverContext ctx{};
  ctx.printer = h;
  // Before the key is written, the reader by name reports -1 and the reader by handle 0, so the
  // flag tests see no bits. The later reads must find the new value, so a miss may not be
  // remembered.
  EXPECT_EQ(ApiReadDriverIniInt("P1", kApiIniSection, kApiIniFunc1Key), -1);
  EXPECT_EQ(ApiReadDriverIniValue(h, kApiIniSection, kApiIniFunc1Key), 0);
  EXPECT_EQ(ApiFunc1HasAny(&ctx, 0xFFFFFFFF), 0);
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIFunc1=1539\r\n");  // 0x603
  EXPECT_EQ(ApiReadDriverIniInt("P1", kApiIniSection, kApiIniFunc1Key), 0x603);
  // 0x603 is 0x400 + 0x200 + 2 + 1: bits 0 and 1 are set and bit 2 is clear, as is 0x800.
  EXPECT_EQ(ApiFunc1Bit0(&ctx), 1);
  EXPECT_EQ(ApiFunc1Bit1(&ctx), 1);
  EXPECT_EQ(ApiFunc1Bit2(&ctx), 0);
  EXPECT_EQ(ApiFunc1HasAny(&ctx, 0x200), 1);
  EXPECT_EQ(ApiFunc1HasAny(&ctx, 0x400), 1);
  EXPECT_EQ(ApiFunc1HasAny(&ctx, 0x800), 0);
  EXPECT_EQ(ApiFunc1HasAny(nullptr, 1), 0);
  ClosePrinter(h);
}

TEST_F(QueryPrinterServices, ACallsPrinterIsClosedAndForgottenAtItsEnd) {
  DriverContext ctx{};
  auto work = std::make_unique<WorkArea>();
  HANDLE h = nullptr;
  EXPECT_EQ(ApiReopenPrinter(&ctx, &h, nullptr), 0);  // no work area
  ctx.work = work.get();
  EXPECT_EQ(ApiReopenPrinter(&ctx, &h, nullptr), 0);  // no name
  // The name is filled in before the null output pointer is tried, so that refusal can only come
  // from the pointer.
  VxWideCopy(work->printerName, kApiPrinterNameMax, u"P1");
  EXPECT_EQ(ApiReopenPrinter(&ctx, nullptr, nullptr), 0);
  ASSERT_EQ(ApiReopenPrinter(&ctx, &h, nullptr), 1);
  EXPECT_EQ(ctx.printer, h);
  EXPECT_EQ(ctx.printer2, h);
  ApiEndPrinterCall(&ctx, h);
  EXPECT_EQ(ctx.printer, nullptr);
  EXPECT_EQ(ctx.printer2, nullptr);
  // A failing close proves that ending the call released the handle itself, beyond clearing the
  // two context fields.
  EXPECT_FALSE(ClosePrinter(h));  // closed already
  VxWideCopy(work->printerName, kApiPrinterNameMax, u"No Such Printer");
  EXPECT_EQ(ApiReopenPrinter(&ctx, &h, nullptr), 0);
}

}  // namespace
}  // namespace voxt::test
