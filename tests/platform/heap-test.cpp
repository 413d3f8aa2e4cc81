// Heap: zero-filled blocks, sizes, growth, and the allocation-failure hook.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base.h"
#include "platform/heap.h"

namespace {

// Exercises the process heap, the Global and Local calls, and a hook that makes allocations fail
// on demand. The hook's countdown is shared: HeapAlloc, GlobalAlloc and HeapReAlloc use it up in
// call order, and CoTaskMemAlloc obeys it too. A test that arms it must therefore count
// allocations across these families. The fixture disarms it after each test, so no leftover count
// reaches the next.
bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

class Heap : public ::testing::Test {
 protected:
  void TearDown() override { VxHeapFailAfter(-1); }
};

TEST_F(Heap, BlocksAreZeroedAndGrowZeroed) {
  HANDLE heap = GetProcessHeap();
  auto* p = static_cast<char*>(HeapAlloc(heap, 0, 100));  // no HEAP_ZERO_MEMORY asked
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 100));
  EXPECT_EQ(HeapSize(heap, 0, p), 100u);
  // The fill makes stale bytes visible: 40 to 99 held 0xAB before the shrink, so they read zero
  // after regrowth only if the heap clears them.
  std::memset(p, 0xAB, 100);
  p = static_cast<char*>(HeapReAlloc(heap, 0, p, 40));  // shrink, then grow back
  p = static_cast<char*>(HeapReAlloc(heap, 0, p, 4000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<unsigned char>(p[39]), 0xABu);
  EXPECT_TRUE(AllZero(p + 40, 4000 - 40));
  // The result is not stored in p, because a refused resize leaves the old block valid at 4000
  // bytes.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 8000), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, p), 4000u);
  EXPECT_TRUE(HeapFree(heap, 0, p));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  // A pointer that is not one of our blocks is refused, not freed.
  alignas(16) unsigned char stack[32] = {};
  EXPECT_FALSE(HeapFree(heap, 0, stack + 16));
  EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x1234), 0, 8), nullptr);
}

TEST_F(Heap, GlobalAndLocalBlocks) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 64u);
  void* p = GlobalLock(g);
  EXPECT_TRUE(AllZero(p, 64));
  EXPECT_EQ(GlobalLock(g), p);
  EXPECT_TRUE(GlobalUnlock(g));  // still locked once
  // FALSE here means the lock count reached zero; NO_ERROR tells that apart from a failed call.
  EXPECT_FALSE(GlobalUnlock(g));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFree(g), nullptr);
  HLOCAL l = LocalAlloc(LPTR, 10);
  EXPECT_EQ(LocalSize(l), 10u);
  EXPECT_EQ(LocalFree(l), nullptr);
}

TEST_F(Heap, InjectedFailureHitsOneAllocation) {
  HANDLE heap = GetProcessHeap();
  void* keep = HeapAlloc(heap, 0, 16);
  std::memset(keep, 0x5A, 16);
  // The argument is how many allocations still succeed: 2 lets a and b through, while 0 fails the
  // very next one.
  VxHeapFailAfter(2);
  void* a = HeapAlloc(heap, 0, 8);
  void* b = GlobalAlloc(GPTR, 8);
  SetLastError(0);
  EXPECT_EQ(HeapReAlloc(heap, 0, keep, 1 << 16), nullptr);  // the third allocation fails
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(static_cast<unsigned char*>(keep)[15], 0x5Au);  // the old block is intact
  void* d = HeapAlloc(heap, 0, 8);                             // and the hook is spent
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_NE(d, nullptr);
  VxHeapFailAfter(0);
  EXPECT_EQ(CoTaskMemAlloc(4), nullptr);
  HeapFree(heap, 0, a);
  GlobalFree(b);
  HeapFree(heap, 0, d);
  HeapFree(heap, 0, keep);
}

}  // namespace
