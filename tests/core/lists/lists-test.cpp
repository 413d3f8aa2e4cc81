// The user lists: presets, user qualities, stamps and free sizes in the
// settings ini, loaded into and saved from the context, and the per-preset
// snapshots.
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "lists-fixture.h"

namespace voxt::test {
namespace {

constexpr char16_t kPreset0[] = u"C:\\_voxt\\p0.qst";
constexpr char16_t kPreset1[] = u"C:\\_voxt\\p1.qst";
constexpr uint32_t kScale = 89;  // qdmScaleH, stored with presets

// A single-bit item stored with presets whose byte no other such item copies
// whole, so a restore can show that only its own bit comes back.
const ItemRecord* LoneBitItem(DriverContext* ctx) {
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    if (!(r->flags & 0xCC) || !ItemTypeIsBit(ItemGetType(r)) || !ItemGetFieldPtr(ctx, r)) continue;
    const BYTE* byte = ItemGetFieldPtr(ctx, r) + (ItemGetType(r) - kItemBitFirst) / 8;
    bool alone = true;
    for (int16_t k = 0; k < ctx->items.count && alone; ++k) {
      const ItemRecord* o = &ctx->items.rows[k];
      const BYTE* f = ItemGetFieldPtr(ctx, o);
      if ((o->flags & 0xCC) && !ItemTypeIsBit(ItemGetType(o)) && f && byte >= f && byte < f + ItemGetSize(o))
        alone = false;
    }
    if (alone) return r;
  }
  return nullptr;
}

TEST_F(ListsTest, PresetsAreAppendedLoadedAndCleared) {
  Put(kScale, 130);
  WriteFile(kPreset0, kSetFileUnfiltered | kSetFilePreset);
  Put(kScale, 150);
  WriteFile(kPreset1, kSetFileUnfiltered | kSetFilePreset);
  ASSERT_EQ(PresetAppendEntry(ctx, kPreset0, u"Zero", u"first"), 1);
  ASSERT_EQ(PresetAppendEntry(ctx, kPreset1, u"One", u""), 1);
  EXPECT_EQ(PresetReadCount(ctx), 2);
  EXPECT_EQ(Key(ini, section, u"PresetList1Name"), u"One");
  EXPECT_EQ(Key(ini, section, u"PresetList0Comment"), u"first");

  PresetLoadByIndex(ctx, 0);
  EXPECT_EQ(Get(kScale), 130u);
  EXPECT_EQ(CtxGetLastFileStatus(ctx), kSetFileStatusDone);
  // Indexes outside 0-15 do nothing.
  for (int32_t n : {-1, 16}) {
    PresetLoadByIndex(ctx, n);
    EXPECT_EQ(Get(kScale), 130u) << n;
  }
  // An entry without a path falls back to entry 0.
  SetIni(section, u"PresetList1", u"");
  Put(kScale, 90);
  PresetLoadByIndex(ctx, 1);
  EXPECT_EQ(Get(kScale), 130u);

  ASSERT_EQ(PresetClearList(ctx), 1);
  EXPECT_EQ(PresetReadCount(ctx), 0);
  EXPECT_EQ(Key(ini, section, u"PresetList0"), kPreset0);  // old keys stay
}

TEST_F(ListsTest, PresetListHoldsSixteen) {
  for (int n = 0; n < kPresetMax; ++n) ASSERT_EQ(PresetAppendEntry(ctx, kPreset0, u"P", u""), 1) << n;
  EXPECT_EQ(PresetAppendEntry(ctx, kPreset0, u"P", u""), 0);
  EXPECT_EQ(PresetReadCount(ctx), kPresetMax);
}

// A key the ini refuses (a line break in the name or the comment) fails the
// append and leaves the list section as it was: no new keys, the keys an
// earlier list left past the count unchanged, the count as before.
TEST_F(ListsTest, FailedPresetAppendLeavesNoHalfEntry) {
  ASSERT_EQ(PresetAppendEntry(ctx, kPreset0, u"Zero", u""), 1);
  SetIni(section, u"PresetList1Comment", u"left from before");
  struct Case {
    const char16_t* name;
    const char16_t* comment;
  } cases[] = {{u"bad\x01name\r\n[x]", u""}, {u"fine", u"two\nlines"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.name));
    EXPECT_EQ(PresetAppendEntry(ctx, kPreset1, c.name, c.comment), 0);
    EXPECT_EQ(PresetReadCount(ctx), 1);
    EXPECT_EQ(Key(ini, section, u"PresetList1"), u"<none>");
    EXPECT_EQ(Key(ini, section, u"PresetList1Name"), u"<none>");
    EXPECT_EQ(Key(ini, section, u"PresetList1Comment"), u"left from before");
    EXPECT_EQ(Key(ini, section, u"PresetList0Name"), u"Zero");
  }
}

TEST_F(ListsTest, SnapshotRestoresOnlyWhatWasStored) {
  const WCHAR* key = u"PresetList2";
  EXPECT_EQ(PresetSnapshot(ctx, key, kSnapshotRestore), 0);  // nothing stored yet
  const ItemRecord* bit = LoneBitItem(ctx);
  ASSERT_NE(bit, nullptr);
  const uint32_t type = ItemGetType(bit);
  BYTE* field = ItemGetFieldPtr(ctx, bit) + (type - kItemBitFirst) / 8;
  const BYTE mask = static_cast<BYTE>(1u << ((type - kItemBitFirst) % 8));
  // The bits of this byte that snapshot items own come back; the others keep
  // their live values.
  BYTE owned = 0;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    const uint32_t t = ItemGetType(r);
    if ((r->flags & 0xCC) && ItemTypeIsBit(t) && ItemGetFieldPtr(ctx, r) + (t - kItemBitFirst) / 8 == field)
      owned = static_cast<BYTE>(owned | (1u << ((t - kItemBitFirst) % 8)));
  }
  *field = static_cast<BYTE>(*field & ~mask);
  const BYTE stored = *field;
  Put(kScale, 40);
  EXPECT_EQ(PresetSnapshot(ctx, key, kSnapshotStore), 0);
  *field = static_cast<BYTE>(~*field | mask);  // the bit set, every other bit flipped
  const BYTE live = *field;
  Put(kScale, 80);
  EXPECT_EQ(PresetSnapshot(ctx, key, kSnapshotRestore), 1);
  EXPECT_EQ(*field & mask, 0);
  EXPECT_EQ(*field & owned, stored & owned);
  EXPECT_EQ(*field & ~owned & 0xFF, live & ~owned & 0xFF);
  EXPECT_EQ(Get(kScale), 40u);
  // Keys of no preset entry, and freed snapshots, restore nothing.
  EXPECT_EQ(PresetSnapshot(ctx, u"PresetList16", kSnapshotStore), 0);
  EXPECT_EQ(PresetSnapshot(ctx, u"PresetList16", kSnapshotRestore), 0);
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  EXPECT_EQ(PresetSnapshot(ctx, key, kSnapshotRestore), 0);
}

TEST_F(ListsTest, UserQualityRoundTripWithItsName) {
  const std::u16string file = u"C:\\_voxt\\q0.qst";
  Put(137, 3);  // qdmDitherType, quality class
  WriteFile(file, kSetFileQuality);
  SetIni(section, u"QualityCount", u"1");
  SetIni(section, u"QualityList0", file);
  SetIni(section, u"QualityList0Name", u"Fine");
  Put(137, 1);
  EXPECT_EQ(QualitySaveByIndex(ctx, 0), 1);
  Put(137, 2);
  EXPECT_EQ(QualityLoadByIndex(ctx, 0), 1);
  EXPECT_EQ(Get(137), 1u);
  WCHAR name[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmUserSetName), name, 40);
  EXPECT_EQ(std::u16string(name), u"Fine");
}

// A list value names the file to write: only existing files in the settings
// folders are written.
TEST_F(ListsTest, QualitySaveRefusesFilesOutsideTheSettingsFolder) {
  std::filesystem::create_directories(Host(u"C:\\Other"));
  WriteFile(u"C:\\Other\\q.qst", kSetFileQuality);
  const std::string before = ReadAll(Host(u"C:\\Other\\q.qst"));
  SetIni(section, u"QualityCount", u"4");
  const char16_t* paths[] = {u"C:\\Other\\q.qst", u"C:\\_voxt\\..\\Other\\q.qst", u"C:\\_voxt\\missing.qst",
                             u"C:\\_voxt"};
  for (int n = 0; n < 4; ++n) {
    SetIni(section, u"QualityList" + std::u16string(1, u'0' + n), paths[n]);
    EXPECT_EQ(QualitySaveByIndex(ctx, n), 0) << n;
  }
  EXPECT_EQ(ReadAll(Host(u"C:\\Other\\q.qst")), before);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_voxt\\missing.qst")));
}

TEST_F(ListsTest, StampsCountAndTheScratchEntry) {
  const std::u16string lang = SetFileGetLanguageSection(ctx);
  SetIni(lang, u"StampCount", u"2");
  Put(964, 45);  // wdmWmAngle, stamp class
  EXPECT_EQ(StampSaveByIndex(ctx, 5), 1);
  EXPECT_EQ(StampReadCount(ctx), 6);
  EXPECT_EQ(Key(ini, u"Stamp5" + lang, u"wdmWmAngle"), u"45");
  Put(964, 30);
  EXPECT_EQ(StampSaveByIndex(ctx, kStampScratch), 1);
  EXPECT_EQ(StampReadCount(ctx), 6);
  EXPECT_EQ(Key(ini, u"Stamp256" + lang, u"wdmWmAngle"), u"30");
  EXPECT_EQ(StampLoadByIndex(ctx, 5), 1);
  EXPECT_EQ(Get(964), 45u);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmWmID), 5u);
  EXPECT_EQ(SysGetPrinterName(ctx), section);  // the section name was given back
}

TEST_F(ListsTest, FreeSizeSlotsAndPaperCodes) {
  struct Case {
    uint16_t paper;
    int slot;
  } slots[] = {{448, 11}, {384, 0}, {393, 9}, {256, 10}, {999, 0}};
  for (const Case& c : slots) EXPECT_EQ(FreeSizeSlotFromPaper(c.paper, ctx), c.slot) << c.paper;
  EXPECT_EQ(FreeSizePaperFromSlot(11, 12, ctx), 448);
  EXPECT_EQ(FreeSizePaperFromSlot(11, 10, ctx), 0);
  EXPECT_EQ(FreeSizePaperFromSlot(3, 12, ctx), 387);
  const auto* rows = FreeSizeGetSlotItemTable();
  EXPECT_EQ(rows[9][3], kItemWdmFreeSize1Width + 39);
  EXPECT_EQ(rows[10][0], 0);
}

TEST_F(ListsTest, FreeSizeCacheIsReadOnceAndLeavesTheSettings) {
  Put(kItemWdmFreeSizeWidth, 4000);
  Put(kItemWdmFreeSizeLength, 5000);
  Put(kItemWdmFreeSizeTray, 3);
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmFreeSizeName), u"Card");
  ASSERT_EQ(FreeSizeSaveByIndex(ctx, 2), 1);
  EXPECT_EQ(Get(kItemWdmFreeSize1Width + 8), 4000u);  // slot items of row 2
  Put(kItemWdmFreeSizeWidth, 1);
  CtxClearChangeFlags(ctx, kChangeFreeSizesCached);
  const std::vector<BYTE> before(ctx->devmode->bytes, ctx->devmode->bytes + 1236);
  FreeSizeRefreshCache(ctx);
  const FreeSizeRecord* r = FreeSizeGetRecord(ctx, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width, 4000);
  EXPECT_EQ(r->length, 5000);
  EXPECT_EQ(r->tray, 3);
  EXPECT_STREQ(r->name, "Card");
  EXPECT_EQ(std::memcmp(before.data(), ctx->devmode->bytes, before.size()), 0);
  // A second refresh without a change in between reads nothing.
  const std::u16string sec = u"FreeSize2" + std::u16string(SetFileGetLanguageSection(ctx));
  SetIni(sec, u"wdmFreeSizeWidth", u"7777");
  FreeSizeRefreshCache(ctx);
  EXPECT_EQ(FreeSizeGetRecord(ctx, 2)->width, 4000);
  CtxClearChangeFlags(ctx, kChangeFreeSizesCached);
  FreeSizeRefreshCache(ctx);
  EXPECT_EQ(FreeSizeGetRecord(ctx, 2)->width, 7777);
}

}  // namespace
}  // namespace voxt::test
