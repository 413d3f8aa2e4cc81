// Bringing DEVMODEs from outside into a context: copies between sizes, the
// settings versions and their conversion through the model's rule, and the
// merge's flags, kept bytes and follow-up steps.
#include <cstring>
#include <string>
#include <vector>

#include "default-context-fixture.h"
#include "core/model/image.h"
#include "core/model/item-option.h"
#include "core/model/rule-engine.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/public-fields.h"
#include "platform/heap.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<BYTE>;

constexpr uint32_t kVersionAt = 357;
constexpr uint32_t kMachineAt = 368;
constexpr uint32_t kTagAt = 349;

TEST(DevmodeVersions, CompareVersionsByMajorAndMinor) {
  struct Case {
    uint32_t a, b;
    int expect;
  } cases[] = {{320, 330, 1}, {329, 330, 1}, {330, 330, 0}, {331, 330, 0}, {410, 330, 0},
               {250, 330, 2}, {250, 120, 2}, {120, 250, 2}, {299, 299, 2}, {330, 410, 2}};
  for (const Case& c : cases) EXPECT_EQ(DmCompareVersions(c.a, c.b), c.expect) << c.a << " vs " << c.b;
}

class MergeTest : public DefaultContextTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DefaultContextTest::SetUp());
    ASSERT_EQ(DmValidateHeader(ctx->devmode), 1);
  }
  void TearDown() override {
    VxHeapFailAfter(-1);
    DefaultContextTest::TearDown();
  }

  BYTE* Dm() { return ctx->devmode->bytes; }
  // The context's area 1, as an application would hand it back.
  Bytes Own() { return Bytes(Dm(), Dm() + kDmExternalSize); }
  // Area 1 with one setting changed (the context itself is left as it was).
  Bytes OwnWith(uint32_t item, uint64_t option) {
    const uint64_t was = ItemGetOptionId(ctx, item);
    ItemSetOptionId(ctx, item, option);
    Bytes dm = Own();
    ItemSetOptionId(ctx, item, was);
    return dm;
  }
  int Merge(const Bytes& dm, uint32_t flags) { return DmMergeIntoContext(ctx, dm.data(), dm.size(), flags); }
  uint64_t Staple() { return ItemGetOptionId(ctx, ItemOf("QPD_IDC_FINISH_CHOICE_STAPLE")); }
  Bytes StapleOn() { return OwnWith(ItemOf("QPD_IDC_FINISH_CHOICE_STAPLE"), OptionOf("BF_FUNC_SELECT_STAPLE_ON")); }

};

class ConvertTest : public MergeTest {
 protected:
  void SetUp() override {
    convertRule = CountingRule(stopAtFour);
    MergeTest::SetUp();
  }
  // A data file cannot name item 1049 (the catalogue gives it no symbol), so
  // the test points the marker action of the loaded rule at it.
  void PointMarkerAtConvertVersion() {
    const RuleSet* rules = RuleFindSetBySymbol(ItemFindSymbolByName("QPD_ConvertDevmode")->symbol, ctx);
    ASSERT_NE(rules, nullptr);
    int patched = 0;
    // Image records may stand at unaligned addresses: read and write by copy.
    for (auto* s = ImageLoad<RuleSet>(rules).transactRef ? reinterpret_cast<const SetRuleStep*>(
                                                              ImageLoad<RuleSet>(rules).transactRef)
                                                        : nullptr;
         s; s = ImageLoad<const SetRuleStep*>(s))
      for (auto* a = reinterpret_cast<ActionStep*>(ImageLoad<SetRuleStep>(s).action); a;
           a = ImageLoad<ActionStep*>(a)) {
        ActionStep step = ImageLoad<ActionStep>(a);
        if (step.target != kItemDmCopies || step.value != 4321) continue;
        step.target = kItemWdmConvertVersion;
        step.value = 330;
        std::memcpy(static_cast<void*>(a), &step, sizeof step);
        ++patched;
      }
    ASSERT_EQ(patched, 1);
  }
  bool stopAtFour = false;
};

class ConvertStopTest : public ConvertTest {
 protected:
  void SetUp() override {
    stopAtFour = true;
    ConvertTest::SetUp();
  }
};

// ---- copies

TEST_F(MergeTest, DevmodeOf188BytesLandsAtTheDriversLayout) {
  Bytes src(188 + kDmPrivateSize);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 7 + 1);
  DmWrite16(src.data(), 64, 0x320);
  DmWrite16(src.data(), 66, 0x0123);
  DmWrite16(src.data(), kDmSizeAt, 188);
  DmWrite16(src.data(), 70, kDmPrivateSize);
  EXPECT_EQ(DmGetSpecVersion(src.data(), src.size()), 0x320);
  Bytes dst = Own();
  const uint16_t driverVersion = DmRead16(dst.data(), 66);
  EXPECT_EQ(DmCopyDriverDevmode(src.data(), src.size(), dst.data(), dst.size()),
            188 + static_cast<int>(kDmPrivateSize));
  EXPECT_TRUE(std::equal(src.begin() + 72, src.begin() + 188, dst.begin() + 72));
  EXPECT_EQ(DmRead16(dst.data(), 64), 0x401);
  EXPECT_EQ(DmRead16(dst.data(), 66), driverVersion);
  EXPECT_EQ(DmRead16(dst.data(), kDmSizeAt), 220);
  EXPECT_EQ(DmRead16(dst.data(), 70), kDmPrivateSize);
  // The private part from byte 188 lands at byte 220, with the area offsets rewritten.
  EXPECT_TRUE(std::equal(src.begin() + 188, src.begin() + 188 + 141, dst.begin() + 220));
  EXPECT_EQ(DmRead16(dst.data(), 361), 0);
  EXPECT_EQ(DmRead16(dst.data(), 363), kDmArea2Offset);
  EXPECT_EQ(DmRead16(dst.data(), 365), kDmArea3Offset);
  EXPECT_TRUE(std::equal(src.begin() + 188 + 147, src.end(), dst.begin() + 367));

  // Back into a 188-byte DEVMODE: the area offsets go where that DEVMODE's
  // private part keeps them, and nothing else of it is overwritten.
  Bytes back(188 + kDmPrivateSize);
  DmWrite16(back.data(), kDmSizeAt, 188);
  DmWrite16(back.data(), 70, kDmPrivateSize);
  EXPECT_EQ(DmConvertCopy(dst.data(), dst.size(), back.data(), back.size()), 188 + static_cast<int>(kDmPrivateSize));
  EXPECT_EQ(DmRead16(back.data(), 64), 0x320);
  EXPECT_EQ(DmRead16(back.data(), 188 + 143), kDmArea2Offset);
  EXPECT_TRUE(std::equal(dst.begin() + 367, dst.end(), back.begin() + 188 + 147));
}

TEST_F(MergeTest, CopiesRefuseSourcesTheyCannotRead) {
  const Bytes own = Own();
  struct Case {
    const char* what;
    size_t length;       // bytes handed in
    int32_t size, extra; // stated sizes (-1: as they are)
    int expect;          // DmCopyDriverDevmode
  } cases[] = {
      {"sizes beyond the buffer", 600, -1, -1, -1},
      {"dmSize short of the size fields", kDmExternalSize, 40, -1, -1},
      {"fewer bytes than the size fields", 50, -1, -1, -1},
      {"extra beyond the buffer by one", kDmExternalSize, 220, kDmPrivateSize + 1, -1},
  };
  for (const Case& c : cases) {
    Bytes src = Own();
    if (c.size >= 0) DmWrite16(src.data(), kDmSizeAt, static_cast<uint32_t>(c.size));
    if (c.extra >= 0) DmWrite16(src.data(), 70, static_cast<uint32_t>(c.extra));
    DmWrite16(src.data(), kDmOffOrientation, 2);
    Bytes dst = own;
    EXPECT_EQ(DmCopyDriverDevmode(src.data(), c.length, dst.data(), dst.size()), c.expect) << c.what;
    EXPECT_EQ(DmConvertCopy(src.data(), c.length, dst.data(), dst.size()), -1) << c.what;
    EXPECT_EQ(DmCheckVersion(src.data(), c.length), -1) << c.what;
    EXPECT_EQ(dst, own) << c.what;
  }
  // A source neither of the public size nor of dmSpecVersion 0x320 is no conversion source.
  Bytes src = Own();
  DmWrite16(src.data(), kDmSizeAt, 212);
  DmWrite16(src.data(), 64, 0x400);
  Bytes dst = own;
  EXPECT_EQ(DmConvertCopy(src.data(), src.size() - 8, dst.data(), dst.size()), -1);
  EXPECT_EQ(DmCopyDriverDevmode(nullptr, 0, dst.data(), dst.size()), -1);
  EXPECT_EQ(DmCheckVersion(nullptr, 0), -1);
}

// ---- what the merge takes

TEST_F(MergeTest, PrivateSettingsOnlyFromThisDriversLayoutAndModel) {
  ASSERT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_OFF"));
  struct Case {
    const char* what;
    void (*change)(Bytes&);
    bool privateTaken;
  } cases[] = {
      {"the same layout", [](Bytes&) {}, true},
      {"dmDriverExtra 1024", [](Bytes& b) { b.resize(220 + 1024); DmWrite16(b.data(), 70, 1024); }, false},
      {"another driver version", [](Bytes& b) { DmWrite16(b.data(), 66, DmRead16(b.data(), 66) + 1); }, false},
      {"another machine", [](Bytes& b) { b[kMachineAt] = 116; }, false},
      {"another driver's tag", [](Bytes& b) { DmWrite32(b.data(), kTagAt, 0x12345678); }, false},
      {"version 331", [](Bytes& b) { DmWrite32(b.data(), kVersionAt, 331); }, true},
      {"version 410", [](Bytes& b) { DmWrite32(b.data(), kVersionAt, 410); }, true},
      {"version 250", [](Bytes& b) { DmWrite32(b.data(), kVersionAt, 250); }, false},
      {"version 320 without a conversion rule", [](Bytes& b) { DmWrite32(b.data(), kVersionAt, 320); }, true},
  };
  for (const Case& c : cases) {
    ItemSetOptionId(ctx, ItemOf("QPD_IDC_FINISH_CHOICE_STAPLE"), OptionOf("BF_FUNC_SELECT_STAPLE_OFF"));
    DmWrite16(Dm(), kDmOffOrientation, 1);
    DmWrite32(Dm(), kVersionAt, 330);  // a newer DEVMODE before this one brought its own
    Bytes in = StapleOn();
    c.change(in);
    DmWrite16(in.data(), kDmOffOrientation, 2);
    DmWriteFields(in.data(), kDmfOrientation);
    ASSERT_EQ(Merge(in, kMergeRun), 1) << c.what;
    EXPECT_EQ(Staple() == OptionOf("BF_FUNC_SELECT_STAPLE_ON"), c.privateTaken) << c.what;
    EXPECT_EQ(DmReadShort(Dm(), kDmOffOrientation), 2) << c.what << ": the public part is always merged";
    if (!c.privateTaken) {
      EXPECT_EQ(DmRead32(Dm(), kVersionAt), 330u) << c.what;
    }
  }
}

TEST_F(MergeTest, LyingSizesMergeNothingOfTheIncomingDevmode) {
  Bytes in = StapleOn();
  DmWrite16(in.data(), kDmOffOrientation, 2);
  DmWriteFields(in.data(), kDmfOrientation);
  DmWrite16(in.data(), 70, 4000);  // states far more than it has
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(DmReadShort(Dm(), kDmOffOrientation), 1);
  EXPECT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_OFF"));
  EXPECT_EQ(DmValidateHeader(ctx->devmode), 1);
}

TEST_F(ConvertTest, OlderVersionRunsEveryStepAndIsStampedCurrent) {
  ASSERT_EQ(DmHasConvertRule(ctx), 1);
  ItemSetValue(ctx, kItemDmCopies, 1);
  Bytes in = StapleOn();
  DmWrite32(in.data(), kVersionAt, 320);
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 11u);  // steps 321 to 330
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmConvertVersion), 330u);
  EXPECT_EQ(DmRead32(Dm(), kVersionAt), 330u);
  EXPECT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_ON"));
  EXPECT_EQ(DmValidateHeader(ctx->devmode), 1);
  EXPECT_EQ(DmRead32(in.data(), kVersionAt), 320u);  // the caller's DEVMODE is not written
  // Run directly: one pass per step, none when there is no step.
  ItemSetValue(ctx, kItemDmCopies, 1);
  EXPECT_EQ(DmRunConvertRules(325, 330, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 6u);
  EXPECT_EQ(DmRunConvertRules(330, 330, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 6u);
}

TEST_F(ConvertTest, ConvertedDevmodeDoesNotBringSessionFlags) {
  ItemSetValue(ctx, kItemQdmAdmin, 1);
  ItemSetValue(ctx, kItemQdmTSE, 1);
  Bytes in = Own();
  in[1233] = in[1234] = 0;  // QPD_qdmTSE, QPD_qdmAdmin
  DmWrite32(in.data(), kVersionAt, 320);
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmAdmin), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmTSE), 1u);
}

TEST_F(ConvertStopTest, RuleEndsTheConversionByMovingTheStepVersion) {
  PointMarkerAtConvertVersion();
  ItemSetValue(ctx, kItemDmCopies, 1);
  Bytes in = Own();
  DmWrite32(in.data(), kVersionAt, 320);
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 4u);  // three steps, then the rule moved item 1049 to 330
  EXPECT_EQ(DmRead32(Dm(), kVersionAt), 330u);
}

// A model without a conversion rule has nothing to convert: an older DEVMODE
// of this driver's layout is taken whole, its settings as they are, and
// stamped current.
TEST_F(MergeTest, WithoutARuleAnOlderDevmodeIsTakenAndStamped) {
  EXPECT_EQ(DmHasConvertRule(ctx), 0);
  EXPECT_EQ(DmRunConvertRules(320, 330, ctx), 0);
  Bytes in = StapleOn();
  DmWrite32(in.data(), kVersionAt, 320);
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_ON"));
  EXPECT_EQ(DmRead32(Dm(), kVersionAt), 330u);
  EXPECT_EQ(DmRead32(in.data(), kVersionAt), 320u);  // the caller's DEVMODE is not written
  DmWrite32(Dm(), kVersionAt, 320);
  EXPECT_EQ(DmUpgradeVersion(in.data(), in.size(), ctx), 0);
  EXPECT_EQ(DmRead32(Dm(), kVersionAt), 330u);
}

// An application's copy turned to landscape, of a settings version that cannot
// be converted: only its public fields come in, and the repair of punch and
// staple (the model names their portrait options) stores values of their lists.
TEST_F(MergeTest, LandscapeRepairKeepsPunchAndStapleInTheirLists) {
  Bytes in = Own();
  DmWriteShort(in.data(), kDmOffOrientation, 2);
  DmWriteFields(in.data(), 0x1);
  DmWrite32(in.data(), kVersionAt, 250);
  ASSERT_EQ(Merge(in, kMergeFromSpooler), 1);
  ASSERT_EQ(RuleIsPrintPaperLandscape(ctx), 1);
  for (uint32_t item : {kItemQdmPunchType, kItemQdmStapleType}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(ItemGetValue(ctx, item), 0u);
    EXPECT_EQ(ItemValueHasOptionId(ctx, ItemFindById(ctx, item), ItemGetValue(ctx, item)), 1);
  }
}

// ---- flags and the kept bytes

TEST_F(MergeTest, FlagsGateTheMergeAndItem1039) {
  ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 1);
  const Bytes before(Dm(), Dm() + kDmInternalSize);
  ctx->work->mergeFlags = 0x77;
  EXPECT_EQ(DmMergeIntoContext(ctx, nullptr, 0, kMergeNoStored), 1);
  EXPECT_EQ(Bytes(Dm(), Dm() + kDmInternalSize), before);
  EXPECT_EQ(ctx->work->mergeFlags, 0x77u);

  struct Case {
    uint32_t flags;
    uint64_t item1039;
  } cases[] = {{kMergeSettingsFile, 1}, {kMergeRun, 0}, {kMergeRunToo | kMergePrompt, 1}, {kMergeRun, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DmMergeIntoContext(ctx, nullptr, 0, c.flags), 1);
    EXPECT_EQ(ctx->work->mergeFlags, c.flags);
    EXPECT_EQ(ItemGetValue(ctx, kItemWdmCtrlWorkPrompt), c.item1039) << std::hex << c.flags;
  }
}

// Without memory for the working copy the merge fails with its flags and
// item 1039 stored as asked; the DEVMODE's settings are left as they were.
TEST_F(MergeTest, OutOfMemoryStoresTheFlagsAndLeavesTheSettings) {
  ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 0);
  ctx->work->mergeFlags = 0;
  const Bytes before(Dm(), Dm() + kDmExternalSize);
  Bytes in = StapleOn();
  VxHeapFailAfter(0);
  EXPECT_EQ(Merge(in, kMergeFromSpooler | kMergePrompt), 0);
  VxHeapFailAfter(-1);
  EXPECT_EQ(Bytes(Dm(), Dm() + kDmExternalSize), before);
  EXPECT_EQ(ctx->work->mergeFlags, kMergeFromSpooler | kMergePrompt);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmCtrlWorkPrompt), 1u);
}

TEST_F(MergeTest, RulePassRunsOnlyForItsGroup) {
  // Staples on transparencies: the model's set rule turns stapling off.
  Bytes in = StapleOn();
  const uint16_t media = ItemOf("QPD_MediaType");
  const uint64_t transparency = ItemOptionIdToValue(ctx, ItemFindById(ctx, media), OptionOf("DMMEDIA_TRANSPARENCY"));
  DmWriteLong(in.data(), kDmOffMediaType, static_cast<int32_t>(transparency));
  DmWriteFields(in.data(), kDmfMediaType);
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  ASSERT_EQ(ItemGetOptionId(ctx, media), OptionOf("DMMEDIA_TRANSPARENCY"));
  EXPECT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_ON"));
  ASSERT_EQ(Merge(in, kMergeSettingsFile), 1);  // bit 28 is in the rule group
  EXPECT_EQ(Staple(), OptionOf("BF_FUNC_SELECT_STAPLE_OFF"));
}

TEST_F(MergeTest, SessionBytesStayAndJobNoticesFollowBit22) {
  // The server-client byte is left out: the public-field step derives it again.
  const uint32_t session[] = {kItemQdmCallSrc,      kItemQdmOSKind, kItemQdmBatchInst, kItemQdmPrintLog,
                              kItemQdmBiDirect,     kItemQdmNoPermission, kItemQdmPropertyType, kItemQdmTSE,
                              kItemQdmAdmin,        kItemQdmBidiFunc};
  for (uint32_t item : session) ItemSetValue(ctx, item, 1);
  ItemSetValue(ctx, kItemQdmFrontFunc, 0x55);
  ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobComplete, 1);
  ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobErr, 0);
  Bytes in = Own();
  for (uint32_t at = 1219; at <= 1235; ++at) in[at] = 0;
  DmWrite32(in.data(), 852, 0x11);         // qdmFrontFunc
  DmWrite32(in.data(), 1020, 0x6);         // support word: job error and bit 2, no job complete
  DmWrite32(in.data(), 896, 0x00030001);   // hidden-function word
  DmWrite32(in.data(), 576, 1u << 13);     // quality-function word with the text-bitmap bit
  for (uint32_t flags : {kMergeRun, kMergeRun | kMergeKeepJobNotices}) {
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobComplete, 1);
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobErr, 0);
    ASSERT_EQ(Merge(in, flags), 1);
    for (uint32_t item : session) EXPECT_EQ(ItemGetValue(ctx, item), 1u) << item;
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmFrontFunc), 0x55u);
    const bool keep = flags & kMergeKeepJobNotices;
    EXPECT_EQ(DmRead32(Dm(), 1020), keep ? 0x5u : 0x6u) << "bit 22 " << keep;
    // The sample model has no default for items 1504 and 166: the hidden word
    // is taken as it came, the text-bitmap bit is cleared.
    EXPECT_EQ(DmRead32(Dm(), 896), 0x00030001u);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmQualityFuncTextBitmapSupport), 0u);
  }
}

TEST_F(MergeTest, ImageFormJobResetsScalingAndOutputPaper) {
  constexpr uint64_t kOutPaperA3 = 8;
  ItemSetValue(ctx, kItemWdmImageFormJob, 1);
  for (uint32_t flags : {kMergeRun, kMergeRun | kMergeImageForm}) {
    ItemSetValue(ctx, kItemQdmFuncSelectScale, 1);
    ItemSetValue(ctx, kItemQdmExtOutput2A4Fit, 1);
    ItemSetValue(ctx, kItemQdmOutPaperSize, kOutPaperA3);
    ASSERT_EQ(DmMergeIntoContext(ctx, nullptr, 0, flags), 1);
    const bool reset = flags & kMergeImageForm;
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectScale), reset ? 0u : 1u);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmExtOutput2A4Fit), reset ? 0u : 1u);
    // Reset to "as the input paper", which the derived fields then spell out.
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmOutPaperSize), reset ? ItemGetValue(ctx, kItemDmPaperSize) : kOutPaperA3);
  }
}

// A model that supports text as bitmaps sets the quality-function bit on every
// merge, whatever the incoming DEVMODE says.
class TextBitmapModelTest : public MergeTest {
 protected:
  void BeforeContext() override {
    InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") +
                    "*OpenUI *QPD_QualityFuncTextBitmapSupport: Boolean\n"
                    "*DefaultQPD_QualityFuncTextBitmapSupport: True\n"
                    "*QPD_QualityFuncTextBitmapSupport True: \"\"\n"
                    "*QPD_QualityFuncTextBitmapSupport False: \"\"\n"
                    "*CloseUI: *QPD_QualityFuncTextBitmapSupport\n");
  }
};

TEST_F(TextBitmapModelTest, TextBitmapBitFollowsTheModel) {
  ItemSetValue(ctx, kItemQdmQualityFuncTextBitmapSupport, 0);
  Bytes in = Own();
  DmWrite32(in.data(), 576, 0);  // the quality-function word without the bit
  ASSERT_EQ(Merge(in, kMergeRun), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmQualityFuncTextBitmapSupport), 1u);
}

}  // namespace
}  // namespace voxt::test
