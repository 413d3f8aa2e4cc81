// Change words, paper rules, input characters, lock predicates, charset class
// and decimal-comma languages.
#include "core/model/predicates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "context-fixture.h"
#include "core/model/change-flags.h"
#include "platform/codepage.h"
#include "support/test-root.h"

namespace {

using ChangeWord = ContextTest;

// The change word holds a code in its low 16 bits and flags above them. Raising ORs the flags in,
// replaces the code when the new one is non-zero, and returns the resulting word.
TEST_F(ChangeWord, CodeReplacesFlagsAccumulate) {
  EXPECT_EQ(CtxRaiseChangeFlags(&ctx, 0x3), 0x3u);
  EXPECT_EQ(CtxRaiseChangeFlags(&ctx, 0x10000), 0x10003u);  // a flag keeps the code
  // A plain OR would give 0x10007 here; 0x10005 shows that code 5 displaced code 3 while bit 16
  // stayed.
  EXPECT_EQ(CtxRaiseChangeFlags(&ctx, 0x10005), 0x10005u);  // a code replaces the code
  EXPECT_EQ(CtxRaiseChangeFlags(&ctx, 0x200000), 0x210005u);
  EXPECT_EQ(CtxGetChangeFlags(&ctx), 0x210005u);
  // Raising 0 resets code and flags together; it is not a call that changes nothing.
  EXPECT_EQ(CtxRaiseChangeFlags(&ctx, 0), 0u);
  EXPECT_EQ(CtxGetChangeFlags(&ctx), 0u);
}

TEST_F(ChangeWord, ClearReachesSavedWordsOnlyAboveMask) {
  for (uint32_t& w : ctx.work->savedChangeFlags) w = 0x10010001;
  CtxRaiseChangeFlags(&ctx, 0x10010001);
  // This mask strips the low 28 bits of the live word, leaving 0x10000000, and the saved words
  // stay whole. Clearing bit 28 next does reach them: each 0x10010001 becomes 0x00010001.
  CtxClearChangeFlags(&ctx, 0x0FFFFFFF);
  EXPECT_EQ(CtxGetChangeFlags(&ctx), 0x10000000u);
  for (uint32_t w : ctx.work->savedChangeFlags) EXPECT_EQ(w, 0x10010001u);
  CtxClearChangeFlags(&ctx, 0x10000000);
  EXPECT_EQ(CtxGetChangeFlags(&ctx), 0u);
  for (uint32_t w : ctx.work->savedChangeFlags) EXPECT_EQ(w, 0x00010001u);
}

TEST_F(ChangeWord, FileStatusAndSignedEditItem) {
  CtxSetLastFileStatus(&ctx, 7);
  EXPECT_EQ(CtxGetLastFileStatus(&ctx), 7u);
  ctx.work->signedEditItem = 89;
  EXPECT_EQ(CtxGetSignedEditItem(&ctx), 89);
  // This context never went through CtxInitItems and has no work area, so the status 3 is dropped
  // and reads back as 0.
  DriverContext bare{};
  CtxSetLastFileStatus(&bare, 3);
  EXPECT_EQ(CtxGetLastFileStatus(&bare), 0u);
  EXPECT_EQ(CtxGetSignedEditItem(nullptr), 0);
}

TEST(ChangeWordBare, ContextWithoutWorkArea) {
  DriverContext bare{};
  EXPECT_EQ(CtxRaiseChangeFlags(&bare, 5), 0u);
  EXPECT_EQ(CtxGetChangeFlags(nullptr), 0u);
  CtxClearChangeFlags(nullptr, 0xFFFFFFFF);
}

using PaperRules = ContextTest;

TEST_F(PaperRules, AutomaticOutputSize) {
  EXPECT_EQ(PaperGetAutoOutputSize(&ctx), kPaperA4);
  Set(242, 1);
  EXPECT_EQ(PaperGetAutoOutputSize(&ctx), kPaperA4);  // both items are needed
  Set(172, 1);
  EXPECT_EQ(PaperPrefersLetter(&ctx), 1);
  EXPECT_EQ(PaperGetAutoOutputSize(&ctx), kPaperLetter);
  // Item 365 inverts the choice: with 242 and 172 both set it turns Letter back to A4, and once
  // 242 is cleared it gives Letter.
  Set(365, 1);
  EXPECT_EQ(PaperGetAutoOutputSize(&ctx), kPaperA4);
  Set(242, 0);
  EXPECT_EQ(PaperGetAutoOutputSize(&ctx), kPaperLetter);
}

// Item 46 selects the output paper: 1024 falls through to item 8, here 5, 1026 takes the automatic
// size, and a code such as 3 stands for itself.
TEST_F(PaperRules, OutputCodeAndAutoFit) {
  Set(8, 5);
  Set(46, 1024);
  EXPECT_EQ(PaperGetOutputCode(&ctx), 5u);
  Set(46, 1026);
  EXPECT_EQ(PaperGetOutputCode(&ctx), kPaperA4);
  Set(46, 3);
  EXPECT_EQ(PaperGetOutputCode(&ctx), 3u);
  // Every other condition of fitting holds; the empty automatic-size list
  // keeps the answer 0.
  Set(348, 0x8);
  Set(383, 1);
  Set(46, 1024);
  EXPECT_EQ(PaperUsesAutoFit(&ctx), 0);
  EXPECT_EQ(PaperGetOutputCode(&ctx), 5u);
}

TEST_F(PaperRules, ZoomAfterPaperChange) {
  Set(46, 1024);
  // The result is 1 when the zoom items were written and 0 when they were left alone.
  EXPECT_EQ(PaperSyncZoom(&ctx, false), 1);
  EXPECT_EQ(Get(89), 100u);
  EXPECT_EQ(Get(90), 100u);

  Set(41, 2000);  // input width
  Set(40, 3000);  // input length
  Set(48, 1000);  // output width
  Set(47, 2000);  // output length
  EXPECT_EQ(PaperSyncZoom(&ctx, true), 1);
  // 1000 * 100 / 2000 is 50 and 2000 * 100 / 3000 is 66 rounded down; the smaller zoom fits both
  // dimensions.
  EXPECT_EQ(Get(89), 50u);  // the smaller of 50 and 66
  EXPECT_EQ(Get(90), 50u);

  // A zero input width gives no candidate (not a zoom of -1).
  Set(41, 0);
  EXPECT_EQ(PaperSyncZoom(&ctx, true), 1);
  EXPECT_EQ(Get(89), 66u);
  Set(40, 0);
  // With both input dimensions zero there is no candidate, so the earlier 66 stays.
  EXPECT_EQ(PaperSyncZoom(&ctx, true), 0);
  EXPECT_EQ(Get(89), 66u);

  // Scaling on with scale type 2 takes the computed zoom; free scaling keeps it.
  Set(41, 1000);
  Set(55, 1);
  Set(87, 2);
  // The input length is still 0, so the width alone counts: 1000 * 100 / 1000 is 100.
  EXPECT_EQ(PaperSyncZoom(&ctx, false), 1);
  EXPECT_EQ(Get(89), 100u);
  Set(87, 0);
  Set(89, 70);
  EXPECT_EQ(PaperSyncZoom(&ctx, false), 0);
  EXPECT_EQ(Get(89), 70u);
}

TEST(InputChars, ByKindAndSwitch) {
  // The extended column is the answer with the switch on, plain with it off. A quote is refused
  // for kind 1 but taken for kind 2, and 0x10041 passes where 0x100 fails, which fits a test of
  // the low 16 bits, 0x41.
  struct Case {
    uint32_t ch, kind;
    int extended, plain;
  } cases[] = {
      {0xE9, 1, 1, 0}, {0x22, 1, 0, 0}, {8, 1, 1, 1},     {':', 1, 1, 0},   {0x20, 1, 1, 1},
      {0x1F, 1, 0, 0}, {0x7E, 1, 1, 1}, {0x7F, 1, 1, 0},  {0x100, 1, 0, 0}, {0x10041, 1, 1, 1},
      {0x22, 2, 1, 1}, {0xFF, 2, 1, 0}, {0x100, 2, 0, 0}, {8, 2, 1, 1},     {0x0A, 2, 0, 0},
      {'a', 3, 0, 0},  {8, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SysIsValidInputCharFor(c.ch, c.kind, true), c.extended)
        << std::hex << c.ch << " kind " << c.kind;
    EXPECT_EQ(SysIsValidInputCharFor(c.ch, c.kind, false), c.plain) << std::hex << c.ch << " kind " << c.kind;
    EXPECT_EQ(SysIsValidInputChar(c.ch, c.kind), c.extended);  // the switch is on in this build
  }
}

using Locks = ContextTest;

TEST_F(Locks, EachPredicateReadsItsItem) {
  // Entry i must be the predicate for item 10418 + i, because the loop below pairs them by index.
  int (*const preds[])(DriverContext*) = {
      ItemIsLockDefaultOn, ItemIsTrayLocked,         ItemIsMediaLocked,     ItemIsNupLocked,
      ItemIsNupAllLocked,  ItemIsDuplexLocked,       ItemIsPrintTypeLocked, ItemIsResolutionLocked,
      ItemIsColorLocked,   ItemIsHeaderFooterLocked,
  };
  for (uint32_t i = 0; i < std::size(preds); ++i) {
    for (uint32_t k = 0; k < std::size(preds); ++k) EXPECT_EQ(preds[k](&ctx), 0);
    Set(10418 + i, 1);
    for (uint32_t k = 0; k < std::size(preds); ++k)
      EXPECT_EQ(preds[k](&ctx), k == i ? 1 : 0) << i << " " << k;
    EXPECT_EQ(ItemIsAnyLockSet(&ctx), 1);
    Set(10418 + i, 0);
  }
  EXPECT_EQ(ItemIsAnyLockSet(&ctx), 0);
  Set(10433, 1);  // the last lock bit counts too
  EXPECT_EQ(ItemIsAnyLockSet(&ctx), 1);
}

using Charsets = ContextTest;

TEST_F(Charsets, ClassOfTheAnsiCodePage) {
  EXPECT_EQ(SysCharsetClassOf(128), 1u);
  EXPECT_EQ(SysCharsetClassOf(130), 13u);
  EXPECT_EQ(SysCharsetClassOf(129), 13u);
  EXPECT_EQ(SysCharsetClassOf(222), 12u);
  EXPECT_EQ(SysCharsetClassOf(1), 0u);

  // The code page outlasts this test unless it is put back, so the old one is kept for the last
  // line.
  UINT before = GetACP();
  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  EXPECT_EQ(SysGetAnsiCharsetClass(), 2u);
  // Bit 0 of the mask governs item 613 and bit 1 item 614: a set bit stores the current class, a
  // clear one stores 0.
  ItemStoreAuthCharsets(&ctx, 0x2);
  EXPECT_EQ(Get(613), 0u);
  EXPECT_EQ(Get(614), 2u);
  if (VxSetAnsiCodePage(932)) {
    EXPECT_EQ(SysGetAnsiCharsetClass(), 1u);
    ItemStoreAuthCharsets(&ctx, 0x3);
    EXPECT_EQ(Get(613), 1u);
    EXPECT_EQ(Get(614), 1u);
  }
  VxSetAnsiCodePage(before);
}

TEST_F(Charsets, DecimalCommaLanguages) {
  for (uint32_t lang : {0u, 1u, 16u, 21u}) {
    Set(169, lang);
    EXPECT_EQ(ResUsesDecimalComma(&ctx), 0) << lang;
  }
  for (uint32_t lang : {2u, 9u, 15u}) {
    Set(169, lang);
    EXPECT_EQ(ResUsesDecimalComma(&ctx), 1) << lang;
  }
}

class DriverId : public ContextTest {
 protected:
  voxt::test::TempRoot root;
};

TEST_F(DriverId, ReadFromTheModelListOnADrivePathOnly) {
  const WCHAR* ini = u"C:\\Drivers\\QD41E172.ini";
  std::filesystem::create_directories(root.file("c/Drivers"));
  voxt::test::WriteAll(root.file("c/Drivers/QD41E172.ini"), "[DrvA]\r\nDriverID=7\r\n");
  ItemLoadDriverIdFrom(&ctx, ini, u"DrvA");
  EXPECT_EQ(Get(684), 7u);
  ItemLoadDriverIdFrom(&ctx, ini, u"DrvB");  // no such section: the default
  EXPECT_EQ(Get(684), 0u);
  // Storing 7 again makes the 0 below proof of a write, not a leftover from the call before.
  Set(684, 7);
  ItemLoadDriverIdFrom(&ctx, u"\\\\server\\share\\QD41E172.ini", u"DrvA");
  EXPECT_EQ(Get(684), 0u);
  Set(684, 7);
  ItemLoadDriverIdFrom(&ctx, u"", u"DrvA");
  EXPECT_EQ(Get(684), 0u);
}

}  // namespace
