// The job-settings carry-over: user values across the document-start reload,
// collate, the saved output-paper sets, and what a reset to a new device takes
// from the old one.
#include <cstring>
#include <string>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/settings/devmode.h"
#include "core/settings/store.h"
#include "graphics-fixture.h"
#include "graphics/job/carry-over.h"
#include "graphics/job/forms.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class CarryOver : public GraphicsContextTest {
 protected:
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Set(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  std::string Text(uint32_t item, DriverContext* c = nullptr) {
    WCHAR buf[200] = {};
    ItemReadText(c ? c : ctx, ItemFindById(c ? c : ctx, item), buf, 200);
    return VxWideToUtf8(buf);
  }
  void SetText(uint32_t item, const char16_t* text, DriverContext* c = nullptr) {
    ItemWriteText(c ? c : ctx, ItemFindById(c ? c : ctx, item), text);
  }
  // The field filled to its last byte: a text one byte longer than any kept.
  void Fill(uint32_t item, char ch) {
    ItemRecord* r = ItemFindById(ctx, item);
    std::vector<char> bytes(ItemGetSize(r), ch);
    ItemWriteBytes(ctx, r, bytes.data());
  }
};

// A text shorter than its limit survives the reload; a longer one, or an empty
// one, leaves what the reload brought (here the application DEVMODE's). The
// telephone line is always kept.
TEST_F(CarryOver, UserValuesSurviveTheReload) {
  std::vector<BYTE> app(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
  auto put = [&](uint32_t item, const char* text) {
    const ItemRecord* r = ItemFindById(ctx, item);
    std::memset(app.data() + r->offset, 0, ItemGetSize(r));
    std::memcpy(app.data() + r->offset, text, std::strlen(text));
  };
  put(kItemQdmUserCode, "APPCODE");
  put(kItemQdmDocumentName, "app doc");
  put(kItemQdmOwnerName, "app owner");
  auto reload = [&] {
    ASSERT_EQ(JobReloadSettings(ctx, reinterpret_cast<const DEVMODEW*>(app.data()), app.size(), kGrMergeDocument,
                                printer, 0),
              1);
  };
  SetText(kItemQdmUserCode, u"ABCDEFGH");
  SetText(kItemQdmOwnerName, u"owner");
  SetText(kItemQdmJOBPassword, u"1234");
  SetText(kItemQdmTelNo, u"0123-456");
  SetText(kItemQdmDocumentName, u"");
  Set(kItemQdmTelLine, 0);
  reload();
  EXPECT_EQ(Text(kItemQdmUserCode), "ABCDEFGH");
  EXPECT_EQ(Text(kItemQdmOwnerName), "owner");
  EXPECT_EQ(Text(kItemQdmJOBPassword), "1234");
  EXPECT_EQ(Text(kItemQdmTelNo), "0123-456");
  EXPECT_EQ(Text(kItemQdmDocumentName), "app doc");
  EXPECT_EQ(Get(kItemQdmTelLine), 0u);
  EXPECT_EQ(Get(kItemQdmFunc2SelectPreviewFlag), 1u);
  Fill(kItemQdmUserCode, 'X');
  reload();
  EXPECT_EQ(Text(kItemQdmUserCode), "APPCODE");
}

// Sorting follows the DEVMODE's collate field only when the field is present.
TEST_F(CarryOver, Collate) {
  struct Case {
    bool field;
    uint64_t collate, before, after;
  } cases[] = {{true, 1, 0, 1}, {true, 0, 1, 1}, {true, 0, 0, 0}, {false, 1, 1, 0}};
  for (const Case& c : cases) {
    const uint64_t fields = Get(kItemDmFields);
    Set(kItemDmFields, c.field ? (fields | 0x8000) : (fields & ~uint64_t{0x8000}));
    Set(kItemDmCollate, c.collate);
    Set(kItemQdmFuncSelectSort, c.before);
    JobAdjustAfterMerge(ctx);
    EXPECT_EQ(Get(kItemQdmFuncSelectSort), c.after) << c.field << c.collate << c.before;
  }
}

// With no automatic-size paper, the size set is saved at document start and
// restored unchanged; the fit bit alone only clears its mark.
TEST_F(CarryOver, OutputPaperSets) {
  if (PaperUsesAutoFit(ctx)) GTEST_SKIP() << "the sample model fits automatically";
  Set(kItemQdmFrontFunc, kFrontFuncSize | kFrontFuncFit);
  Set(kItemQdmOutPaperSize, 1024);
  Set(kItemQdmFuncSelectScale, 0);
  Set(kItemQdmScaleType, 1);
  OutPaperMarkFit(ctx, 1);
  JobAdjustAfterMerge(ctx);
  EXPECT_EQ(OutPaperFitSaved(ctx), 0u);
  ASSERT_EQ(OutPaperSizeSaved(ctx), 1u);
  const uint64_t out = Get(kItemQdmOutPaperSize), scale = Get(kItemQdmFuncSelectScale);
  Set(kItemQdmOutPaperSize, 9);
  Set(kItemQdmFuncSelectScale, 1);
  Set(kItemQdmScaleType, 2);
  OutPaperRestoreSize(ctx);
  EXPECT_EQ(Get(kItemQdmOutPaperSize), out);
  EXPECT_EQ(Get(kItemQdmFuncSelectScale), scale);
  EXPECT_EQ(Get(kItemQdmScaleType), 1u);
  EXPECT_EQ(OutPaperSizeSaved(ctx), 1u);  // the mark stays until the record is written
  OutPaperMarkSize(ctx, 0);
  Set(kItemQdmOutPaperSize, 9);
  OutPaperRestoreSize(ctx);
  EXPECT_EQ(Get(kItemQdmOutPaperSize), 9u);
  // Not an automatic output code: nothing saved.
  Set(kItemQdmFrontFunc, kFrontFuncSize);
  JobAdjustAfterMerge(ctx);
  EXPECT_EQ(OutPaperSizeSaved(ctx), 0u);
  EXPECT_EQ(OutPaperFitSaved(nullptr), 0u);
}

TEST_F(CarryOver, CredentialsCopied) {
  DriverContext* other = CtxCreate(printer, printer, nullptr, kKindGraphicsAsked);
  ASSERT_NE(other, nullptr);
  SetText(kItemQdmUserCode, u"UC1", other);
  SetText(kItemWdmAuthenticationUserName, u"user", other);
  SetText(kItemWdmAuthenticationPassword, u"pw", other);
  SetText(kItemWdmAuthenticationNetworkKey, u"key", other);
  ItemSetValue(other, kItemQdmTelLine, 2);
  JobCopyCredentials(ctx, other);
  EXPECT_EQ(Text(kItemQdmUserCode), "UC1");
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), "user");
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "pw");
  EXPECT_EQ(Text(kItemWdmAuthenticationNetworkKey), "key");
  EXPECT_EQ(Get(kItemQdmTelLine), 2u);
  CtxRelease(other);
}

class TakeOver : public CarryOver {
 protected:
  // The context's DEVMODE as the system sees it, with some fields changed.
  std::vector<BYTE> Copy(uint16_t color, uint16_t paper, uint16_t copies, uint8_t tonerSave) {
    Set(kItemDmColor, color);
    Set(kItemDmPaperSize, paper);
    Set(kItemDmCopies, copies);
    Set(kItemQdmTonerSave, tonerSave);
    return std::vector<BYTE>(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
  }
  uint32_t Field(const std::vector<BYTE>& dm, uint32_t item) {
    const ItemRecord* r = ItemFindById(ctx, item);
    return ItemGetSize(r) == 1 ? dm[r->offset] : DmRead16(dm.data(), r->offset);
  }
};

// Equal colour, quality and duplex: the old copy with the new page fields.
TEST_F(TakeOver, KeepsOldExceptPageFields) {
  Set(kItemQdmOwnerName, 0);
  std::vector<BYTE> old = Copy(2, 9, 1, 0);
  const ItemRecord* owner = ItemFindById(ctx, kItemQdmOwnerName);
  std::memcpy(old.data() + owner->offset, "old", 4);  // not a page field
  std::vector<BYTE> fresh = Copy(2, 11, 3, 1);
  ASSERT_EQ(JobTakeOverDevmode(ctx, old.data(), old.size(), fresh.data(), fresh.size()), 1);
  EXPECT_EQ(Field(fresh, kItemDmPaperSize), 11u);
  EXPECT_EQ(Field(fresh, kItemDmCopies), 3u);
  EXPECT_EQ(Field(fresh, kItemQdmTonerSave), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(fresh.data() + owner->offset), "old");
}

TEST_F(TakeOver, RefusedCases) {
  std::vector<BYTE> old = Copy(2, 9, 1, 0);
  std::vector<BYTE> fresh = Copy(1, 11, 3, 1);
  const std::vector<BYTE> kept = fresh;
  EXPECT_EQ(JobTakeOverDevmode(ctx, old.data(), old.size(), fresh.data(), fresh.size()), 0);  // colour differs
  EXPECT_EQ(fresh, kept);
  std::vector<BYTE> same = Copy(2, 11, 3, 1);
  EXPECT_EQ(JobTakeOverDevmode(ctx, old.data(), 220, same.data(), same.size()), 0);  // no private part
  std::vector<BYTE> foreign = old;
  std::memset(foreign.data() + kDmHeaderTagAt, 0, 4);  // not this driver's header
  EXPECT_EQ(JobTakeOverDevmode(ctx, foreign.data(), foreign.size(), same.data(), same.size()), 0);
  EXPECT_EQ(JobTakeOverDevmode(ctx, nullptr, 0, same.data(), same.size()), 0);
}

// A reset hands the user values only to a device that prints raster bands.
TEST_F(CarryOver, ResetCopiesCredentialsToRasterDevices) {
  for (int raster = 0; raster < 2; ++raster) {
    PhysicalDevice* a = Enable();
    PhysicalDevice* b = Enable();
    ASSERT_TRUE(a && b);
    a->flags |= kPdevInDocument;
    b->rasterBanding = static_cast<int16_t>(raster);
    SetText(kItemWdmAuthenticationUserName, u"alice", a->context);
    SetText(kItemWdmAuthenticationUserName, u"", b->context);
    EXPECT_TRUE(GrResetPdev(a, b));
    EXPECT_EQ(Text(kItemWdmAuthenticationUserName, b->context), raster ? "alice" : "") << raster;
    GrDisablePdev(b);
    GrDisablePdev(a);
  }
}

}  // namespace
}  // namespace voxt::test
