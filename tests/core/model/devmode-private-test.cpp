// Private DEVMODE accessors and the area accessors of a context.
#include <gtest/gtest.h>

#include "context-fixture.h"
#include "core/model/devmode-private.h"

namespace {

using voxt::test::TestContext;

// Both setters change one bit of the dword at offset 1020 and take it from the same bit of their
// argument, not from whether the argument is nonzero. Bit 8 is a neighbour that must survive:
// 0x101 becomes 0x103, then 0x102, then 0x100.
TEST(DevmodePrivate, SupportBitsKeepTheirNeighbours) {
  DriverDevmode dm{};
  DmWrite32(dm.bytes, 1020, 0x101);
  DmSetSupportJobErr(dm.bytes, 2);
  EXPECT_EQ(DmGetSupportFunc2Bits(dm.bytes), 0x103u);
  DmSetSupportJobComplete(dm.bytes, 0xFE);  // bit 0 of the argument is 0
  EXPECT_EQ(DmGetSupportFunc2Bits(dm.bytes), 0x102u);
  DmSetSupportJobErr(dm.bytes, 1);  // bit 1 of the argument is 0
  EXPECT_EQ(DmGetSupportFunc2Bits(dm.bytes), 0x100u);
}

TEST(DevmodePrivate, WidthsOfTheFields) {
  DriverDevmode dm{};
  dm.bytes[578] = 0x77;
  // The field is 16 bits wide, so 0x12345 loses its top digit and the marker in byte 578 must stay
  // 0x77.
  DmSetQualityFuncBits(dm.bytes, 0x12345);
  EXPECT_EQ(DmGetQualityFuncBits(dm.bytes), 0x2345u);
  EXPECT_EQ(dm.bytes[578], 0x77);
  DmSetFrontFunc(dm.bytes, 0xA1B2C3D4);
  EXPECT_EQ(DmGetFrontFunc(dm.bytes), 0xA1B2C3D4u);
  EXPECT_EQ(dm.bytes[852], 0xD4);
  DmSetHidden2FuncBits(dm.bytes, 0x80000001);
  EXPECT_EQ(DmRead32(dm.bytes, 896), 0x80000001u);
  DmSetLockPrnMethod(dm.bytes, 0x305);
  EXPECT_EQ(DmGetLockPrnMethod(dm.bytes), 5u);
  DmWrite32(dm.bytes, 349, 0x76697270);
  DmWrite32(dm.bytes, 353, 1016);
  DmWrite32(dm.bytes, 357, 330);
  dm.bytes[368] = 115;
  dm.bytes[811] = 1;
  EXPECT_EQ(DmGetHeaderTag(dm.bytes), 0x76697270u);
  EXPECT_EQ(DmGetHeaderPrivateSize(dm.bytes), 1016u);
  EXPECT_EQ(DmGetHeaderVersion(dm.bytes), 330u);
  EXPECT_EQ(DmGetMachineId(dm.bytes), 115u);
  EXPECT_EQ(DmGetDriverType(dm.bytes), 1u);
  EXPECT_EQ(DmGetMachineId(nullptr), 0u);
  DmSetFrontFunc(nullptr, 1);  // ignored
}

// These setters write straight into the DEVMODE: neither the item's two low flag bits nor the
// context's dirty state changes, although item 726 reads the same byte. A wider argument is cut to
// that byte, 0x1FF to 0xFF.
TEST(DevmodePrivate, RuntimeFlagsMarkNothing) {
  TestContext t;
  CtxSetDmCallSrc(&t.ctx, 0x1FF);
  EXPECT_EQ(t.bytes()[1219], 0xFF);
  EXPECT_EQ(CtxGetDmCallSrc(&t.ctx), 0xFFu);
  EXPECT_EQ(ItemGetValue(&t.ctx, 726), 0xFFu);  // the same byte as item 726
  EXPECT_EQ(t.rec(726)->flags & 3, 0u);
  EXPECT_EQ(t.ctx.work->dirty, 0u);
  CtxSetDmJJInstalled(&t.ctx, 1);
  EXPECT_EQ(t.bytes()[1230], 1);
  DmSetBidiFunc(t.bytes(), 3);
  EXPECT_EQ(CtxGetDmBidiFunc(&t.ctx), 3u);
  EXPECT_EQ(DmGetAdmin(t.bytes()), 0u);
  CtxSetDmAdmin(&t.ctx, 1);
  EXPECT_EQ(t.bytes()[1234], 1);
}

TEST(ContextAreas, BasesFromTheHeader) {
  TestContext t;
  // Offset 68 is dmSize, which the fixture leaves at zero; the private part starts that many bytes
  // into the DEVMODE.
  DmWrite16(t.bytes(), 68, 220);
  EXPECT_EQ(CtxGetDevmode(&t.ctx), t.dm.get());
  EXPECT_EQ(CtxGetDriverExtra(&t.ctx), t.bytes() + 220);
  EXPECT_EQ(CtxGetPrivatePart(&t.ctx), t.bytes() + 220);
  EXPECT_EQ(CtxGetArea2(&t.ctx), t.bytes() + 1236);
  EXPECT_EQ(CtxGetArea3(&t.ctx), t.bytes() + 6500);
}

// A context without a DEVMODE answers null rather than an address near 0.
TEST(ContextAreas, NoDevmodeGivesNull) {
  TestContext t(false);
  EXPECT_EQ(CtxGetDevmode(&t.ctx), nullptr);
  EXPECT_EQ(CtxGetDriverExtra(&t.ctx), nullptr);
  EXPECT_EQ(CtxGetArea2(&t.ctx), nullptr);
  EXPECT_EQ(CtxGetArea3(&t.ctx), nullptr);
  EXPECT_EQ(CtxGetArea3(nullptr), nullptr);
  // With no DEVMODE to write to, the setter drops the value and the getter answers 0.
  CtxSetDmTSE(&t.ctx, 1);
  EXPECT_EQ(CtxGetDmTSE(&t.ctx), 0u);
}

}  // namespace
