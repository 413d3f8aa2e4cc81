// Narrow text for outside parties, and the small tables of the device records.
#include <string>

#include "graphics-fixture.h"
#include "graphics/text/narrow.h"

namespace voxt::test {
namespace {

std::string Narrow(std::u16string_view s, size_t capacity = 64, uint32_t mode = kTextNarrowMode) {
  char out[64];
  std::memset(out, 0x55, sizeof out);
  uint32_t n = TextToNarrow(out, capacity, s.data(), static_cast<uint32_t>(s.size() * 2), mode);
  EXPECT_EQ(out[n], 0x55) << "wrote past its count";
  return std::string(out, n);
}

TEST(TextToNarrow, CopiesLowUnitsAndConvertsTheRest) {
  TempRoot root;
  EXPECT_EQ(Narrow(u"ABC"), "ABC");
  EXPECT_EQ(Narrow(u"\u0080"), "\x80");  // 0x80 itself is copied, not converted
  EXPECT_EQ(Narrow(u"\u00E9"), "\xE9");   // through code page 1252
  EXPECT_EQ(Narrow(u""), "");
  char untouched = 0x55;
  EXPECT_EQ(TextToNarrow(&untouched, 1, u"A", 0, kTextNarrowMode), 0u);
  EXPECT_EQ(untouched, 0x55);
  EXPECT_EQ(Narrow(u"ABC", 64, 1), "");  // no other mode
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  EXPECT_EQ(Narrow(u"C:\\\u660E\u671D"), "C:\\\x96\xBE\x92\xA9");
  // The capacity stops before a character that does not fit whole.
  EXPECT_EQ(Narrow(u"A\u660E\u671D", 4), "A\x96\xBE");
  EXPECT_EQ(Narrow(u"A\u660E", 2), "A");
  VxSetAnsiCodePage(1252);
}

TEST(GraphicsTables, HalftoneSizeByTheSmallerResolution) {
  struct Case {
    ULONG x, y;
    int plain;
    ULONG size;
  } cases[] = {{2400, 2400, 0, 15}, {1800, 1800, 0, 13}, {1200, 1200, 0, 11}, {900, 900, 0, 9},
               {600, 600, 0, 7},    {400, 400, 0, 7},    {399, 399, 0, 5},    {300, 300, 0, 5},
               {180, 180, 0, 5},    {179, 179, 0, 3},    {150, 150, 0, 3},    {1200, 600, 0, 7},
               {600, 2400, 0, 7},   {600, 600, 1, 5},    {150, 150, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(GrHalftoneSizeForDpi(c.x, c.y, c.plain), c.size) << c.x << "x" << c.y;
}

TEST(GraphicsTables, CharsetsAndCodePages) {
  uint32_t out = 99;
  EXPECT_TRUE(GrCharsetForCodePage(2, 932, &out));
  EXPECT_EQ(out, 128u);
  EXPECT_TRUE(GrCharsetForCodePage(2, 1252, &out));
  EXPECT_EQ(out, 0u);
  EXPECT_TRUE(GrCharsetForCodePage(2, 874, &out));
  EXPECT_EQ(out, 222u);
  EXPECT_FALSE(GrCharsetForCodePage(2, 437, &out));
  EXPECT_TRUE(GrCharsetForCodePage(1, 130, &out));
  EXPECT_EQ(out, 1361u);
  EXPECT_FALSE(GrCharsetForCodePage(1, 1252, &out));  // a code page is not a charset
  EXPECT_FALSE(GrCharsetForCodePage(3, 932, &out));
}

TEST(DevicePool, BlocksAreListedAndFreedTogether) {
  TempRoot root;
  DevicePool* pool = PoolCreate();
  ASSERT_NE(pool, nullptr);
  void* a = PoolAlloc(pool, 16);
  void* b = PoolAlloc(pool, 0);
  void* c = PoolCopy(pool, "xyz", 4);
  ASSERT_TRUE(a && b && c);
  EXPECT_STREQ(static_cast<char*>(c), "xyz");
  EXPECT_EQ(pool->first + 1, c);  // the newest block first
  int outside = 0;
  PoolFree(pool, &outside);  // not the pool's: ignored
  PoolFree(pool, b);
  EXPECT_EQ(pool->first->next + 1, a);  // b is unlinked
  EXPECT_EQ(PoolAlloc(pool, SIZE_MAX - 4), nullptr);
  VxHeapFailAfter(0);
  EXPECT_EQ(PoolAlloc(pool, 8), nullptr);
  EXPECT_EQ(pool->first + 1, c);  // a failed allocation leaves the list as it was
  PoolDestroy(pool);  // a and c go with it (the leak check would tell)
  PoolDestroy(nullptr);
}

}  // namespace
}  // namespace voxt::test
