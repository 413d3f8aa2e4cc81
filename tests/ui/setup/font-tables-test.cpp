// The font-substitution table in printer data as the interface library keeps
// it: a write replaces the previous table whole, the default table is written
// once and loaded by the substitution dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/model/core-variant.h"
#include "core/model/item-buffer.h"
#include "printer-data-fixture.h"
#include "tables/item-ids.h"
#include "ui/setup/font-tables.h"

namespace voxt::test {
namespace {

class FontTablesTest : public PrinterDataTest {
 protected:
  // Records "TT<n>" -> "Dev<n>" for n = 1 .. count.
  static std::vector<FontTableRecord> Table(int count, const char16_t* tag = u"") {
    std::vector<FontTableRecord> t(count);
    for (int i = 0; i < count; ++i) {
      const std::u16string tt = u"TT" + std::u16string(tag) + static_cast<char16_t>(u'1' + i);
      const std::u16string dev = u"Dev" + std::u16string(tag) + static_cast<char16_t>(u'1' + i);
      std::memcpy(t[i].trueTypeName, tt.c_str(), tt.size() * 2);
      std::memcpy(t[i].deviceName, dev.c_str(), dev.size() * 2);
    }
    return t;
  }
  int Count(const char16_t* name) {
    int16_t n = 0;
    return StoreGetPrinterDataExact(printer, name, &n, 2) == ERROR_SUCCESS ? n : -1;
  }
  // The numbers n of the stored "<prefix>n" values.
  std::vector<int> Pairs(const std::u16string& prefix) {
    std::vector<int> out;
    for (const std::u16string& n : Names())
      if (n.starts_with(prefix) && n.size() > prefix.size() && n[prefix.size()] >= u'0' && n[prefix.size()] <= u'9')
        out.push_back(std::stoi(std::string(n.begin() + prefix.size(), n.end())));
    return out;
  }
  const FontTableRecord* Loaded(uint32_t* size) {
    return static_cast<const FontTableRecord*>(
        ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable)), size));
  }
};

TEST_F(FontTablesTest, AWriteReplacesThePreviousTableWhole) {
  std::vector<FontTableRecord> five = Table(5), three = Table(3, u"b");
  ASSERT_EQ(UiStoreWriteFontTables(printer, five.data(), 5, 0), 1);
  EXPECT_EQ(Count(u"LastFontTableNum"), 5);
  ASSERT_EQ(UiStoreWriteFontTables(printer, three.data(), 3, 0), 1);
  EXPECT_EQ(Pairs(u"TTFontTable"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Pairs(u"DevFontTable"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Count(u"LastFontTableNum"), 3);
  EXPECT_EQ(StoredText(u"DevFontTable2"), u"Devb2");
  EXPECT_EQ(Stored(u"TTFontTable1").bytes.size(), 64u);

  // An empty table (records given, none counted) deletes every pair.
  ASSERT_EQ(UiStoreWriteFontTables(printer, three.data(), 0, 0), 1);
  EXPECT_TRUE(Pairs(u"TTFontTable").empty());
  EXPECT_TRUE(Pairs(u"DevFontTable").empty());
  EXPECT_EQ(Count(u"LastFontTableNum"), 0);

  // No records at all: nothing happens.
  ASSERT_EQ(UiStoreWriteFontTables(printer, five.data(), 2, 0), 1);
  EXPECT_EQ(UiStoreWriteFontTables(printer, nullptr, 0, 0), 0);
  EXPECT_EQ(Pairs(u"TTFontTable"), (std::vector<int>{1, 2}));
}

TEST_F(FontTablesTest, TheDefaultFormLeavesTheCurrentTableAlone) {
  std::vector<FontTableRecord> two = Table(2), four = Table(4, u"d");
  ASSERT_EQ(UiStoreWriteFontTables(printer, two.data(), 2, 0), 1);
  ASSERT_EQ(UiStoreWriteFontTables(printer, four.data(), 4, kFontTableDefault), 1);
  EXPECT_EQ(Count(u"DefFontTableNum"), 4);
  EXPECT_EQ(Pairs(u"TTFontDefTable"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Pairs(u"TTFontTable"), (std::vector<int>{1, 2}));
  EXPECT_EQ(Count(u"LastFontTableNum"), 2);
}

TEST_F(FontTablesTest, ARefusedWriteIsReported) {
  std::vector<FontTableRecord> two = Table(2);
  HANDLE user = UserHandle();
  EXPECT_EQ(UiStoreWriteFontTables(user, two.data(), 2, 0), 0);
  ClosePrinter(user);
}

TEST_F(FontTablesTest, LoadingTheDefaultTable) {
  // No default table: the context's table goes and the answer is 1.
  const uint32_t old = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable));
  ASSERT_NE(old, 0u);  // context creation loaded the model's table
  EXPECT_EQ(StoreLoadDefaultFontTable(printer, ctx), 1);
  EXPECT_EQ(ItemBufferGet(ctx, old), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTableNum), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTable), 0u);

  // A stored default table of 0 records: an empty table.
  std::vector<FontTableRecord> two = Table(2, u"x");
  ASSERT_EQ(UiStoreWriteFontTables(printer, two.data(), 0, kFontTableDefault), 1);
  EXPECT_EQ(StoreLoadDefaultFontTable(printer, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTableNum), 0u);

  ASSERT_EQ(UiStoreWriteFontTables(printer, two.data(), 2, kFontTableDefault), 1);
  ASSERT_EQ(StoreLoadDefaultFontTable(printer, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTableNum), 2u);
  uint32_t size = 0;
  const FontTableRecord* t = Loaded(&size);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(size, 2 * sizeof(FontTableRecord));
  EXPECT_EQ(std::memcmp(t, two.data(), size), 0);

  // A default table that cannot be read leaves the context without one.
  ASSERT_EQ(DeletePrinterDataW(printer, u"DevFontDefTable2"), 0u);
  EXPECT_EQ(StoreLoadDefaultFontTable(printer, ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTableNum), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFontTable), 0u);
}

TEST_F(FontTablesTest, SetUpWritesTheDefaultTableOnce) {
  DeletePrinterDataW(printer, u"DefFontTableNum");
  ASSERT_EQ(Count(u"DefFontTableNum"), -1);
  ASSERT_EQ(StoreEnsureDefaultFontTable(printer, ctx), 1);
  const int model = Count(u"DefFontTableNum");
  EXPECT_GT(model, 0);
  EXPECT_EQ(static_cast<int>(Pairs(u"TTFontDefTable").size()), model);

  // A second set-up leaves an existing default table alone.
  std::vector<FontTableRecord> one = Table(1, u"own");
  ASSERT_EQ(UiStoreWriteFontTables(printer, one.data(), 1, kFontTableDefault), 1);
  ASSERT_EQ(StoreEnsureDefaultFontTable(printer, ctx), 1);
  EXPECT_EQ(Count(u"DefFontTableNum"), 1);
  EXPECT_EQ(StoredText(u"TTFontDefTable1"), u"TTown1");
}

TEST_F(FontTablesTest, TheInterfaceLibrarysSaveDeletesTheOlderPairs) {
  std::vector<FontTableRecord> nine = Table(9);
  ASSERT_EQ(UiStoreWriteFontTables(printer, nine.data(), 9, 0), 1);
  CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
  v.writeFontTables = UiStoreWriteFontTables;
  CoreSetVariant(&v);
  // The context's own table (the model's) is saved through the table writer.
  ASSERT_EQ(StoreSaveFontListsFromModel(printer, ctx), 1);
  const int model = Count(u"FontTableNum");
  ASSERT_GT(model, 0);
  ASSERT_LT(model, 9);
  EXPECT_EQ(static_cast<int>(Pairs(u"TTFontTable").size()), model);
  EXPECT_EQ(Count(u"LastFontTableNum"), model);
  EXPECT_EQ(StoreSaveDeviceAreaAndModelFonts(printer, ctx), 1);
  EXPECT_EQ(StoreSaveDeviceAreaAndFonts(printer, ctx), 1);
}

}  // namespace
}  // namespace voxt::test
