// The library's entries: the mode query, the driver levels and the hook table.
#include <set>

#include "graphics-fixture.h"

namespace voxt::test {
namespace {

// Calls the library's exported entries directly, with no device enabled. The mode query must
// report the size it needs even when it refuses, and must then leave the caller's value alone. The
// driver entry is tried with refused levels and sizes first, then with an accepted pair, and its
// hook table is compared with a fixed set of indices.
TEST(GraphicsEntry, QueryDriverInfoAnswersUserMode) {
  DWORD value = 7, needed = 0;
  EXPECT_TRUE(DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, 4, &needed));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(needed, 4u);
  value = 7;
  needed = 0;
  EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, 3, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(value, 7u);
  EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, nullptr, 4, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(DrvQueryDriverInfo(2, &value, 4, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GraphicsEntry, EnableDriverChecksLevelAndSize) {
  // Shared by the refused calls; its count staying 0 shows that they fill in nothing.
  DRVENABLEDATA d{};
  struct Case {
    ULONG engine, size;
    DWORD error;
  } refused[] = {{0x2FFFF, 16, ERROR_BAD_DRIVER_LEVEL},
                 {DDI_DRIVER_VERSION_NT4, 64, ERROR_BAD_DRIVER_LEVEL},
                 {0x30000, 15, ERROR_INVALID_PARAMETER}};
  for (const Case& c : refused) {
    SetLastError(0);
    EXPECT_FALSE(DrvEnableDriver(c.engine, c.size, &d)) << std::hex << c.engine;
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(d.c, 0u);
  }
  EXPECT_FALSE(DrvEnableDriver(0x30000, 16, nullptr));

  // 16 bytes is the whole record on a 64-bit build: two 4-byte fields and a pointer.
  ASSERT_TRUE(DrvEnableDriver(0x30000, 16, &d));
  EXPECT_EQ(d.iDriverVersion, 0x30101u);
  ASSERT_EQ(d.c, 30u);
  const std::set<ULONG> expected = {0, 1, 2, 3, 4, 7, 12, 13, 14, 15, 16, 18, 19, 20, 23,
                                    24, 26, 27, 28, 32, 33, 34, 35, 37, 53, 57, 58, 64, 65, 69};
  // With 30 entries and 30 expected indices, equal sets also rule out duplicates.
  std::set<ULONG> seen;
  for (ULONG i = 0; i < d.c; ++i) {
    EXPECT_NE(d.pdrvfn[i].pfn, nullptr) << d.pdrvfn[i].iFunc;
    seen.insert(d.pdrvfn[i].iFunc);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(d.pdrvfn[0].pfn, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(DrvEnablePDEV)));
}

}  // namespace
}  // namespace voxt::test
