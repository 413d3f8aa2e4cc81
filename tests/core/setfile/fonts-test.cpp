// Font lists and the font-substitution table in printer data, against the
// sample model (five device fonts, one cartridge font, a substitution table).
#include <cstring>
#include <string>

#include "../merge/default-context-fixture.h"
#include "core/model/item-buffer.h"
#include "core/settings/fonts.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class FontsTest : public DefaultContextTest {
 protected:
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void PutCount(const char16_t* name, uint16_t n) { ASSERT_TRUE(SysSetPrinterData(printer, &n, 2, name)); }
  int Count(const char16_t* name) {
    uint16_t n = 0;
    return StoreGetPrinterDataExact(printer, name, &n, 2) == ERROR_SUCCESS ? n : -1;
  }
};

TEST_F(FontsTest, MissingListsAreWrittenFromTheModelAndLoaded) {
  // Context creation found no lists and wrote them from the model.
  EXPECT_EQ(Count(u"DeviceFontNum"), 5);
  EXPECT_EQ(Get(kItemQdmDeviceFontNum), 5u);
  uint32_t size = 0;
  const auto* fonts = static_cast<const DeviceFontEntry*>(
      ItemBufferGet(ctx, static_cast<uint32_t>(Get(kItemQdmDeviceFont)), &size));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(size, 5 * sizeof(DeviceFontEntry));
  EXPECT_EQ(std::u16string(fonts[0].name), u"Courier");
  EXPECT_EQ(fonts[2].number, 3u);
  EXPECT_EQ(Get(kItemQdmOptionFontNum), 1u);
  // The table: count, then each half, then the last count.
  const int table = Count(u"FontTableNum");
  ASSERT_GT(table, 0);
  EXPECT_EQ(Count(u"LastFontTableNum"), table);
  EXPECT_EQ(Get(kItemQdmFontTableNum), static_cast<uint64_t>(table));
  // Freed at teardown: the ids read as nothing.
  const uint32_t id = static_cast<uint32_t>(Get(kItemQdmDeviceFont));
  EXPECT_EQ(StoreFreeFontData(ctx), 1);
  EXPECT_EQ(ItemBufferGet(ctx, id), nullptr);
  EXPECT_EQ(Get(kItemQdmDeviceFont), 0u);
}

TEST_F(FontsTest, StoredCountsOfZeroAndDamagedValues) {
  PutCount(u"DeviceFontNum", 0);
  EXPECT_EQ(StoreLoadDeviceFonts(printer, ctx), 0);
  EXPECT_EQ(Get(kItemQdmDeviceFontNum), 0u);
  EXPECT_EQ(Get(kItemQdmDeviceFont), 0u);
  PutCount(u"FontTableNum", 0);
  EXPECT_EQ(StoreLoadFontTables(printer, ctx), 1);
  EXPECT_EQ(Get(kItemQdmFontTableNum), 0u);
  // A count the list value does not hold: nothing is taken.
  PutCount(u"DeviceFontNum", 4);
  EXPECT_EQ(StoreLoadDeviceFonts(printer, ctx), 0);
  EXPECT_EQ(Get(kItemQdmDeviceFont), 0u);
  // One entry of the table that cannot be read drops the whole table.
  PutCount(u"FontTableNum", 2);
  ASSERT_EQ(DeletePrinterDataW(printer, u"DevFontTable2"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(StoreLoadFontTables(printer, ctx), 0);
  EXPECT_EQ(Get(kItemQdmFontTableNum), 0u);
  EXPECT_EQ(Get(kItemQdmFontTable), 0u);
}

TEST_F(FontsTest, TableEntriesSplitIntoHalvesAndBack) {
  FontTableRecord in[2] = {};
  std::memcpy(in[0].trueTypeName, u"Arial", 12);
  std::memcpy(in[0].deviceName, u"Sans", 10);
  std::memcpy(in[1].trueTypeName, u"Times", 12);
  ASSERT_EQ(StoreWriteFontTableEntries(printer, in, 2, kFontTableDefault), 1);
  EXPECT_EQ(Count(u"DefFontTableNum"), 2);
  FontTableRecord out[2] = {};
  EXPECT_EQ(StoreReadFontTables(printer, out, 2, kFontTableDefault), 0u);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  EXPECT_EQ(StoreReadFontTables(printer, nullptr, 2, 0), static_cast<uint32_t>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(StoreReadFontTables(printer, out, 0, 0), 0u);
  // An unreadable entry leaves its names empty and reports the error.
  ASSERT_EQ(DeletePrinterDataW(printer, u"TTFontDefTable2"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(StoreReadFontTables(printer, out, 2, kFontTableDefault), 0u);
  EXPECT_EQ(out[1].trueTypeName[0], 0);
  EXPECT_EQ(out[1].deviceName[0], 0);
  EXPECT_EQ(std::u16string(out[0].deviceName), u"Sans");
}

}  // namespace
}  // namespace voxt::test
