// Text items: narrow and wide, bounded and terminated both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "context-fixture.h"
#include "core/model/item-text.h"
#include "platform/codepage.h"

namespace {

using voxt::test::TestContext;

// Item 203 is nine bytes at offset 606. They are prefilled so that remains of a longer earlier
// text would show: the write has to zero everything after the new text.
TEST(ItemText, NarrowWriteLeavesTheRestOfTheFieldZero) {
  TestContext t;
  std::memset(t.bytes() + 606, 'x', 9);
  ASSERT_EQ(ItemWriteText(&t.ctx, t.rec(203), u"12"), t.bytes() + 606);
  const BYTE want[9] = {'1', '2', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(t.bytes() + 606, want, 9), 0);
  EXPECT_EQ(t.rec(203)->flags & 3, 1u);
  WCHAR buf[9];
  EXPECT_EQ(ItemReadText(&t.ctx, t.rec(203), buf), t.bytes() + 606);
  EXPECT_EQ(std::u16string(buf), u"12");
}

// A field of n characters keeps n - 1 of them and a terminator: item 203 stores 8 of 12, the
// device name 31 of 40. The values just past each field reveal an overrun.
TEST(ItemText, OverlongTextsAreCutInsideTheirField) {
  TestContext t;
  t.bytes()[615] = 0x5A;  // the byte after item 203
  ItemWriteText(&t.ctx, t.rec(203), u"1234567890AB");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.bytes() + 606)), "12345678");
  EXPECT_EQ(t.bytes()[615], 0x5A);

  DmWrite16(t.bytes(), 64, 0x0401);  // dmSpecVersion, right after dmDeviceName
  std::u16string longName(40, u'N');
  ItemWriteText(&t.ctx, t.rec(1), longName.c_str());
  EXPECT_EQ(DmRead16(t.bytes(), 62), 0u);  // terminator in the last character
  EXPECT_EQ(DmRead16(t.bytes(), 60), u'N');
  EXPECT_EQ(DmRead16(t.bytes(), 64), 0x0401u);
}

// A device name that fills all 32 characters carries no terminator.
TEST(ItemText, UnterminatedWideFieldReadsWithinTheBuffer) {
  TestContext t;
  for (int i = 0; i < 32; ++i) DmWrite16(t.bytes(), 2 * i, u'A' + (i % 26));
  DmWrite16(t.bytes(), 64, 0x4242);  // no terminator after it either
  WCHAR buf[40];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // Without a size argument the field's length bounds the output: 31 characters and a terminator
  // fill buf[0] to buf[31], and buf[32] keeps its marker.
  ItemReadText(&t.ctx, t.rec(1), buf);  // the buffer the field implies: 32 characters
  EXPECT_EQ(std::u16string(buf).size(), 31u);
  EXPECT_EQ(buf[32], u'#');
  WCHAR wide[260];
  // With room to spare all 32 characters come back. Reading stops at the end of the field even
  // without a terminator, so 0x4242 is not picked up.
  ItemReadText(&t.ctx, t.rec(1), wide, 260);
  EXPECT_EQ(std::u16string(wide).size(), 32u);
  WCHAR tiny[4];
  ItemReadText(&t.ctx, t.rec(1), tiny, 4);
  EXPECT_EQ(std::u16string(tiny), u"ABC");
}

TEST(ItemText, UnterminatedNarrowFieldReadsWithinTheBuffer) {
  TestContext t;
  std::memset(t.bytes() + 606, '7', 9);
  t.bytes()[615] = '8';
  WCHAR buf[12];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // Nine digits fill the field, yet eight are returned, since buf[8] takes the terminator.
  ItemReadText(&t.ctx, t.rec(203), buf);
  EXPECT_EQ(std::u16string(buf), u"77777777");
  EXPECT_EQ(buf[9], u'#');
}

TEST(ItemText, NumericItemsReadWrong) {
  TestContext t;
  WCHAR buf[16];
  EXPECT_NE(ItemReadText(&t.ctx, t.rec(12), buf), nullptr);
  EXPECT_EQ(std::u16string(buf), u"wrong");
  ItemSetValue(&t.ctx, 12, 7);
  // A returned field address does not prove that the text was stored: for this numeric item the
  // write only turns the 7 into 0.
  EXPECT_EQ(ItemWriteText(&t.ctx, t.rec(12), u"5"), t.bytes() + 86);
  EXPECT_EQ(ItemGetValue(&t.ctx, 12), 0u);  // cleared, text not stored
}

TEST(ItemText, NullArgumentsAndMissingFields) {
  TestContext t;
  WCHAR buf[16];
  EXPECT_EQ(ItemReadText(nullptr, t.rec(203), buf), nullptr);
  EXPECT_EQ(ItemReadText(&t.ctx, nullptr, buf), nullptr);
  EXPECT_EQ(ItemReadText(&t.ctx, t.rec(203), nullptr), nullptr);
  EXPECT_EQ(ItemWriteText(&t.ctx, t.rec(203), nullptr), nullptr);
  // Without a DEVMODE there is no field to read or write, so both calls answer null.
  TestContext bare(false);
  EXPECT_EQ(ItemWriteText(&bare.ctx, bare.rec(203), u"1"), nullptr);
  EXPECT_EQ(ItemReadText(&bare.ctx, bare.rec(203), buf), nullptr);
}

TEST(ItemText, NarrowTextUsesTheAnsiCodePage) {
  TestContext t;
  // Code page 1252 stores U+00E9 as the single byte 0xE9, which puts the t at offset 607. A
  // multi-byte encoding such as UTF-8 would shift it.
  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  ItemWriteText(&t.ctx, t.rec(203), u"\u00e9t\u00e9");
  EXPECT_EQ(t.bytes()[606], 0xE9);
  EXPECT_EQ(t.bytes()[607], 't');
  WCHAR buf[9];
  ItemReadText(&t.ctx, t.rec(203), buf);
  EXPECT_EQ(std::u16string(buf), u"\u00e9t\u00e9");
}

}  // namespace
