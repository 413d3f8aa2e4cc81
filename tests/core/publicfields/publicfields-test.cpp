// The public DEVMODE fields: the defaults pass, the merge of a caller's fields,
// the push into the settings and the derivation back.
#include <cstring>
#include <vector>

#include "../merge/default-context-fixture.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/model-query.h"
#include "core/settings/devmode.h"
#include "core/settings/public-fields.h"

namespace voxt::test {
namespace {

class PublicFieldsTest : public DefaultContextTest {
 protected:
  void BeforeContext() override {
    if (!extra.empty()) InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") + extra);
  }
  BYTE* Dm() { return ctx->devmode->bytes; }
  int16_t S(uint32_t off) { return DmReadShort(Dm(), off); }
  uint32_t K() { return DmReadFields(Dm()); }
  // A caller's public part (220 bytes) with the given dmFields.
  static std::vector<BYTE> Incoming(uint32_t fields) {
    std::vector<BYTE> in(kDmPublicSize, 0);
    DmWriteShort(in.data(), kDmOffSize, static_cast<int16_t>(kDmPublicSize));
    DmWriteFields(in.data(), fields);
    return in;
  }
  void Merge(const std::vector<BYTE>& in) { DmMergePublicFields(ctx->devmode, in.data(), in.size(), ctx); }

  std::string extra;  // statements added to the sample model
};

// The sample model with range nodes for the paper length and the print quality.
class PublicRangeTest : public PublicFieldsTest {
 protected:
  void SetUp() override {
    extra =
        "\n*OpenUI *QPD_PaperLength: Numeric\n*NumericValue: 0 \"3 1 1 9999 0 0 1 1\"\n*CloseUI: *QPD_PaperLength\n"
        "*OpenUI *QPD_PrintQuality: Numeric\n*NumericValue: 0 \"3 1 300 1200 0 0 1 1\"\n"
        "*CloseUI: *QPD_PrintQuality\n";
    PublicFieldsTest::SetUp();
  }
};

// ---- defaults pass

TEST_F(PublicFieldsTest, ValidateWritesHeaderFieldsWithoutNodes) {
  for (uint16_t i = 2; i <= 6; ++i) ASSERT_EQ(ModelFindNode(i, ctx), nullptr) << i;
  std::memset(Dm() + kDmOffSpecVersion, 0xEE, 12);
  DmWriteShort(Dm(), kDmOffScale, 0);
  DmValidatePublicFields(nullptr, ctx);
  EXPECT_EQ(S(kDmOffSpecVersion), 0x401);
  EXPECT_EQ(S(kDmOffDriverVersion), 0x400);
  EXPECT_EQ(S(kDmOffSize), 220);
  EXPECT_EQ(S(kDmOffDriverExtra), 1016);
  // The rows after dmFields leave exactly these bits here; the sample model
  // offers collation, so its bit is among them.
  EXPECT_EQ(K(), 0x7F03u | kDmfCollate);
  EXPECT_EQ(S(kDmOffScale), 100);  // no node for item 11; DM_SCALE untouched (clear)
}

TEST_F(PublicFieldsTest, ValidateReplacesBadValuesKeepingBitsAsSpecified) {
  struct Case {
    uint32_t off;
    int16_t bad, expect;
    uint32_t bit;
    bool bitAfter;
  } cases[] = {
      {kDmOffColor, 0, 1, kDmfColor, true},            // kept set from 0x7F03
      {kDmOffOrientation, 3, 1, kDmfOrientation, true},
      {kDmOffPaperSize, 200, 9, kDmfPaperSize, true},   // 119-255 is no paper
      {kDmOffCopies, 1000, 1, kDmfCopies, true},        // outside the model's 1-999
      {kDmOffDefaultSource, 16, 7, kDmfDefaultSource, true},
      {kDmOffTTOption, 7, 3, kDmfTTOption, true},
      {kDmOffPaperWidth, -5, 0, kDmfPaperWidth, false},
  };
  for (const Case& c : cases) {
    DmWriteShort(Dm(), c.off, c.bad);
    DmValidatePublicFields(nullptr, ctx);
    EXPECT_EQ(S(c.off), c.expect) << c.off;
    EXPECT_EQ((K() & c.bit) != 0, c.bitAfter) << c.off;
  }
}

TEST_F(PublicRangeTest, PaperLengthZeroWithRangeNodeIsLeftAlone) {
  ASSERT_EQ(ModelGetNodeKind(9, ctx), 8);
  DmWriteShort(Dm(), kDmOffPaperLength, 0);
  DmValidatePublicFields(nullptr, ctx);
  EXPECT_EQ(S(kDmOffPaperLength), 0);
  EXPECT_FALSE(K() & kDmfPaperLength);  // as row 6 left it (0x7F03)
  // Positive: kept, and the bit follows the width the row sees (item 10 has no
  // node, so its own row zeroes the width afterwards).
  DmWriteShort(Dm(), kDmOffPaperLength, 2970);
  DmWriteShort(Dm(), kDmOffPaperWidth, 2100);
  DmValidatePublicFields(nullptr, ctx);
  EXPECT_EQ(S(kDmOffPaperLength), 2970);
  EXPECT_TRUE(K() & kDmfPaperLength);
  EXPECT_EQ(S(kDmOffPaperWidth), 0);
  EXPECT_FALSE(K() & kDmfPaperWidth);
  // Without a range node the length is reset.
  DmWriteShort(Dm(), kDmOffPaperWidth, 2970);
  DmValidatePublicFields(nullptr, ctx);
  EXPECT_EQ(S(kDmOffPaperWidth), 0);
}

TEST_F(PublicFieldsTest, ResetKeepsNameAndIccFieldsZeroesDisplayFields) {
  DmWriteName(Dm(), kDmOffDeviceName, u"P1");
  for (uint32_t off = kDmOffLogPixels; off < kDmPublicSize; ++off) Dm()[off] = 0x5A;
  DmWriteName(Dm(), kDmOffFormName, u"Letter");
  DmWriteFields(Dm(), 0xFFFFFFFF);
  DmResetPublicFields(ctx->devmode, ctx);
  WCHAR name[kDmNameChars];
  DmReadName(Dm(), kDmOffDeviceName, name);
  EXPECT_EQ(std::u16string(name), u"P1");
  EXPECT_EQ(DmReadLong(Dm(), kDmOffReserved1), 0x5A5A5A5A);
  EXPECT_EQ(DmReadLong(Dm(), kDmOffReserved2), 0x5A5A5A5A);
  EXPECT_EQ(S(kDmOffLogPixels), 0);
  for (uint32_t off : {kDmOffBitsPerPel, kDmOffPelsWidth, kDmOffPelsHeight, kDmOffDisplayFlags,
                       kDmOffDisplayFrequency, kDmOffPanningWidth, kDmOffPanningHeight})
    EXPECT_EQ(DmReadLong(Dm(), off), 0) << off;
  DmReadName(Dm(), kDmOffFormName, name);
  EXPECT_EQ(std::u16string(name), u"A4");
  EXPECT_FALSE(K() & kDmfFormName);
  EXPECT_EQ(S(kDmOffPaperSize), 9);
}

// ---- merge

TEST_F(PublicFieldsTest, MergeRepairsFieldsAndKeepsBitsInStep) {
  struct Case {
    const char* what;
    uint32_t bit, off;
    int16_t in, expect;
    bool bitAfter;
  } cases[] = {
      {"scale 0", kDmfScale, kDmOffScale, 0, 100, false},
      {"scale 2000", kDmfScale, kDmOffScale, 2000, 100, false},
      {"scale 250", kDmfScale, kDmOffScale, 250, 250, false},  // DM_SCALE never stays
      {"duplex 9", kDmfDuplex, kDmOffDuplex, 9, 1, true},
      {"copies 0", kDmfCopies, kDmOffCopies, 0, 1, true},
      {"colour 5", kDmfColor, kDmOffColor, 5, 1, true},
      {"print quality -3", kDmfPrintQuality, kDmOffPrintQuality, -3, 600, true},  // no node for item 14
  };
  for (const Case& c : cases) {
    DmWriteFields(Dm(), K() | kDmfScale);
    auto in = Incoming(c.bit);
    DmWriteShort(in.data(), c.off, c.in);
    Merge(in);
    EXPECT_EQ(S(c.off), c.expect) << c.what;
    EXPECT_EQ((K() & c.bit) != 0, c.bitAfter) << c.what;
    EXPECT_FALSE(K() & kDmfScale) << c.what;
  }
  // A bad TrueType option becomes 3 without setting its bit.
  DmWriteFields(Dm(), K() & ~kDmfTTOption);
  auto in = Incoming(kDmfTTOption);
  DmWriteShort(in.data(), kDmOffTTOption, 7);
  Merge(in);
  EXPECT_EQ(S(kDmOffTTOption), 3);
  EXPECT_FALSE(K() & kDmfTTOption);
}

TEST_F(PublicRangeTest, DmresQualityResetsToModelDefault) {
  ASSERT_NE(ModelFindNode(14, ctx), nullptr);
  DmWriteShort(Dm(), kDmOffPrintQuality, 1234);
  auto in = Incoming(kDmfPrintQuality);
  DmWriteShort(in.data(), kDmOffPrintQuality, -3);
  Merge(in);
  // Reset to the model's default, which no resolution offers; the resolution
  // check then takes the model's default resolution (600 dpi in the sample),
  // as the public-default event answers it.
  EXPECT_EQ(S(kDmOffPrintQuality), 600);
  EXPECT_EQ(S(kDmOffYResolution), S(kDmOffPrintQuality));
}

TEST_F(PublicFieldsTest, CollationOfferedTakesTheCallersChoice) {
  ASSERT_EQ(DmIsCollateAvailable(ctx), 1);  // the sample's sorting allows several values
  for (int16_t v : {0, 1}) {
    DmWriteShort(Dm(), kDmOffCollate, 1 - v);
    DmWriteFields(Dm(), K() & ~kDmfCollate);
    auto in = Incoming(kDmfCollate);
    DmWriteShort(in.data(), kDmOffCollate, v);
    Merge(in);
    EXPECT_EQ(S(kDmOffCollate), v);
    EXPECT_TRUE(K() & kDmfCollate);
  }
}

TEST_F(PublicFieldsTest, CustomSizeMergesWithItsItems) {
  auto in = Incoming(kDmfPaperSize | 0xC);
  DmWriteShort(in.data(), kDmOffPaperSize, 256);
  DmWriteShort(in.data(), kDmOffPaperLength, 2540);  // 10 inches
  DmWriteShort(in.data(), kDmOffPaperWidth, 1270);   // 5 inches
  Merge(in);
  EXPECT_EQ(S(kDmOffPaperSize), 256);
  EXPECT_EQ(S(kDmOffPaperLength), 2540);
  EXPECT_EQ(S(kDmOffPaperWidth), 1270);
  EXPECT_EQ(K() & 0xC, 0xCu);
  EXPECT_EQ(ItemGetValue(ctx, 341), 12000u);
  EXPECT_EQ(ItemGetValue(ctx, 340), 6000u);
}

TEST_F(PublicFieldsTest, FormNameOnlyWithoutPaperBitsAndAlwaysBounded) {
  std::vector<BYTE> in = Incoming(kDmfFormName);
  for (uint32_t i = 0; i < kDmNameChars; ++i) DmWriteShort(in.data(), kDmOffFormName + 2 * i, 'x');  // no terminator
  Merge(in);
  WCHAR name[kDmNameChars];
  DmReadName(Dm(), kDmOffFormName, name);
  EXPECT_EQ(std::u16string(name), std::u16string(31, u'x'));
  EXPECT_EQ(DmReadShort(Dm(), kDmOffFormName + 62), 0);  // terminated inside the field
  EXPECT_TRUE(K() & kDmfFormName);
  // With the orientation bit the name stays as it was.
  in = Incoming(kDmfFormName | kDmfOrientation);
  DmWriteShort(in.data(), kDmOffOrientation, 1);
  DmWriteName(in.data(), kDmOffFormName, u"Letter");
  Merge(in);
  DmReadName(Dm(), kDmOffFormName, name);
  EXPECT_EQ(std::u16string(name), std::u16string(31, u'x'));
  // An empty incoming name empties the context's.
  in = Incoming(kDmfFormName);
  Merge(in);
  DmReadName(Dm(), kDmOffFormName, name);
  EXPECT_EQ(name[0], 0);
  EXPECT_FALSE(K() & kDmfFormName);
}

TEST_F(PublicFieldsTest, ShortIncomingIsReadOnlyWithinItsBytes) {
  // A caller's DEVMODE that ends at byte 100 (its dmSize) flags fields beyond it.
  std::vector<BYTE> in = Incoming(kDmfICMMethod | kDmfDitherType | kDmfFormName | kDmfDuplex);
  in.resize(100);
  DmWriteShort(in.data(), kDmOffSize, 100);
  DmWriteShort(in.data(), kDmOffDuplex, 2);
  DmWriteLong(Dm(), kDmOffICMMethod, 4);
  Merge(in);
  EXPECT_EQ(S(kDmOffDuplex), 2);
  EXPECT_EQ(DmReadLong(Dm(), kDmOffICMMethod), 4);  // not read from past the end
  // A stated dmSize larger than the bytes handed in is not trusted either.
  in = Incoming(kDmfDitherType);
  DmWriteLong(in.data(), kDmOffDitherType, 2);
  in.resize(150);
  Merge(in);
  EXPECT_NE(DmReadLong(Dm(), kDmOffDitherType), 2);
  // Null and tiny inputs change nothing.
  std::vector<BYTE> before(Dm(), Dm() + kDmPublicSize);
  DmMergePublicFields(ctx->devmode, nullptr, 220, ctx);
  DmMergePublicFields(ctx->devmode, in.data(), 10, ctx);
  EXPECT_EQ(std::vector<BYTE>(Dm(), Dm() + kDmPublicSize), before);
}

// ---- apply and derive

TEST_F(PublicFieldsTest, DuplexBindingFollowsEdgeAndOrientation) {
  struct Case {
    int16_t duplex, orientation;
    uint64_t on, binding, expectOn, expectBinding;
  } cases[] = {
      {2, 1, 1, 17, 1, 19},  // long edge in portrait: 17 turns into 19
      {2, 2, 1, 17, 1, 17},  // landscape keeps list 0
      {3, 1, 1, 20, 1, 20},
      {3, 2, 1, 20, 1, 22},
      {2, 1, 1, 5, 1, 3},    // unknown: the plain default of the edge
      {2, 1, 0, 0, 1, 3},    // off: switched on with the edge's default
      {3, 1, 0, 0, 1, 1},
      {1, 1, 1, 17, 0, 17},  // simplex switches duplex off
  };
  for (const Case& c : cases) {
    ItemSetValue(ctx, 58, c.on);
    ItemSetValue(ctx, 94, c.binding);
    DmWriteShort(Dm(), kDmOffDuplex, c.duplex);
    DmWriteShort(Dm(), kDmOffOrientation, c.orientation);
    DmWriteFields(Dm(), K() | kDmfDuplex);
    auto in = Incoming(kDmfDuplex);
    DmApplyPublicFields(ctx->devmode, in.data(), in.size(), ctx);
    EXPECT_EQ(ItemGetValue(ctx, 58), c.expectOn) << c.duplex << "/" << c.orientation << "/" << c.binding;
    EXPECT_EQ(ItemGetValue(ctx, 94), c.expectBinding) << c.duplex << "/" << c.orientation << "/" << c.binding;
  }
}

TEST_F(PublicFieldsTest, DeriveDuplexAndMediaType) {
  struct Case {
    uint64_t on, binding;
    int16_t orientation, expect;
  } cases[] = {{0, 17, 1, 1}, {1, 0, 1, 1}, {1, 17, 1, 3}, {1, 17, 2, 2}, {1, 19, 1, 2}, {1, 19, 2, 3}};
  for (const Case& c : cases) {
    ItemSetValue(ctx, 58, c.on);
    ItemSetValue(ctx, 94, c.binding);
    DmWriteShort(Dm(), kDmOffOrientation, c.orientation);
    DmDeriveDuplexField(ctx->devmode, ctx);
    EXPECT_EQ(S(kDmOffDuplex), c.expect) << c.on << "/" << c.binding << "/" << c.orientation;
  }
  ItemSetValue(ctx, 54, 3);
  DmDeriveMediaType(ctx->devmode, ctx);
  EXPECT_EQ(DmReadLong(Dm(), kDmOffMediaType), 3);
}

// The values on the edges of what the sample model allows stay as the caller
// wrote them, and their bits come on: landscape, the first and last standard
// paper, the first user-defined size, the model's highest copy count.
TEST_F(PublicFieldsTest, ValidateKeepsValuesOnTheEdgesOfWhatIsAllowed) {
  struct Case {
    uint32_t off;
    int16_t value;
    uint32_t bit;
  } cases[] = {
      {kDmOffOrientation, 2, kDmfOrientation}, {kDmOffPaperSize, 1, kDmfPaperSize},
      {kDmOffPaperSize, 118, kDmfPaperSize},   {kDmOffPaperSize, 256, kDmfPaperSize},
      {kDmOffCopies, 999, kDmfCopies},         {kDmOffCopies, 1, kDmfCopies},
      {kDmOffDefaultSource, 15, kDmfDefaultSource}, {kDmOffDefaultSource, 256, kDmfDefaultSource},
  };
  for (const Case& c : cases) {
    DmWriteShort(Dm(), c.off, c.value);
    DmWriteFields(Dm(), K() & ~c.bit);
    DmValidatePublicFields(nullptr, ctx);
    EXPECT_EQ(S(c.off), c.value) << c.off;
    EXPECT_TRUE(K() & c.bit) << c.off << " " << c.value;
  }
}


}  // namespace
}  // namespace voxt::test
