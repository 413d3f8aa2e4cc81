// The smaller static tables: sizes, build switches, constants and the name
// tables' fixed rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/driver-constants.h"
#include "tables/name-tables.h"

namespace {

// Pins the values of the smaller static tables: structure sizes, devmode byte access, build
// switches, driver constants, messages and symbol numbers. Some numbers tie the groups together:
// the sizes 1236 and 5264 reappear in the area offsets, and the private tag constant is the value
// written in the byte access test. The tests read static data or a local devmode, so their order
// does not matter.
TEST(DevmodeSizes, NtAndWin9xColumns) {
  const DevmodeSizes& nt = DmSizesFor(false);
  const DevmodeSizes& w9x = DmSizesFor(true);
  // External is public plus private, 220 + 1016 = 1236, and internal adds both areas, 1236 + 5264
  // + 4084 = 10584. The Win9x column follows the same sums, starting from 148 + 1024 = 1172.
  EXPECT_EQ(nt.publicSize, 220u);
  EXPECT_EQ(nt.privateSize, 1016u);
  EXPECT_EQ(nt.externalSize, 1236u);
  EXPECT_EQ(nt.area2Size, 5264u);
  EXPECT_EQ(nt.area3Size, 4084u);
  EXPECT_EQ(nt.internalSize, 10584u);
  EXPECT_EQ(w9x.publicSize, 148u);
  EXPECT_EQ(w9x.privateSize, 1024u);
  EXPECT_EQ(w9x.externalSize, 1172u);
  EXPECT_EQ(w9x.area2Size, 5264u);
  EXPECT_EQ(w9x.area3Size, 4084u);
  EXPECT_EQ(w9x.internalSize, 10520u);
  // This platform is always of the NT class.
  EXPECT_EQ(DmGetPublicSize(), 220u);
  EXPECT_EQ(DmGetPrivateSize(), 1016u);
  EXPECT_EQ(DmGetExternalSize(), 1236u);
  EXPECT_EQ(DmGetArea2Size(), 5264u);
  EXPECT_EQ(DmGetArea3Size(), 4084u);
  EXPECT_EQ(DmGetInternalSize(), 10584u);
}

TEST(DevmodeLayout, LittleEndianAccessorsAndAreaOffsets) {
  DriverDevmode dm{};
  // Offset 349 is odd, and the lowest byte goes first: 0x70 0x72 0x69 0x76 reads as priv in
  // memory.
  DmWrite32(dm.bytes, 349, 0x76697270);
  EXPECT_EQ(std::memcmp(dm.bytes + 349, "priv", 4), 0);
  EXPECT_EQ(DmRead32(dm.bytes, 349), 0x76697270u);
  DmSetAreaOffsets(dm.bytes);
  EXPECT_EQ(DmRead16(dm.bytes, 361), 0u);
  // 1236 is 0x04D4, stored as D4 then 04; checking single bytes confirms the byte order without
  // DmRead16. The last offset is 1236 + 5264 = 6500.
  EXPECT_EQ(dm.bytes[363], 1236 & 0xFF);
  EXPECT_EQ(dm.bytes[364], 1236 >> 8);
  EXPECT_EQ(DmRead16(dm.bytes, 365), 6500u);
}

TEST(BuildSwitches, FeatureBitsAndFeatures) {
  std::set<uint32_t> on;
  for (uint32_t n = 0; n < 200; ++n)
    if (BuildHasFeatureBit(n)) on.insert(n);
  EXPECT_EQ(on, (std::set<uint32_t>{2, 6, 7, 11}));
  // Past the bitmap is off, not read from beyond it.
  EXPECT_EQ(BuildHasFeatureBit(64), 0);
  EXPECT_EQ(BuildHasFeatureBit(0xFFFFFFFFu), 0);
  EXPECT_EQ(BuildHasJobInfo(), 1);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(BuildHasFeature(nullptr, f), 1) << f;
  EXPECT_EQ(BuildHasFeature(nullptr, 6), 0);
  EXPECT_EQ(BuildHasFeature(nullptr, 0x10002), 1);  // taken as 16-bit
  // The value 2 sets bit 1 alone, so the card guard mask must include that bit and the shortcut
  // mask must not.
  EXPECT_EQ(BuildVariantFlags, 2u);
  EXPECT_FALSE(BuildVariantFlags & kBuildFlagTerminalServerShortcut);
  EXPECT_TRUE(BuildVariantFlags & kBuildFlagCardAuthGuard);
}

TEST(DriverConstants, Fields) {
  const DriverConstants& k = kDriverConstants;
  EXPECT_EQ(k.specVersion, 0x401);
  EXPECT_EQ(k.driverVersion, 0x400);
  EXPECT_EQ(std::u16string(k.settingsIniName), u"QD41E170.ini");
  EXPECT_EQ(std::u16string(k.outputLibraryName), u"QD41C124.DLL");
  EXPECT_EQ(k.fields, 0x7F03u);
  EXPECT_EQ(k.maxCopies, 999);
  EXPECT_EQ(k.paperSize, 9);
  EXPECT_EQ(k.defaultSource, 7);
  EXPECT_EQ(k.ttOption, 3);
  EXPECT_EQ(std::u16string(k.formName), u"A4");
  EXPECT_EQ(k.scaleMax, 1000u);
  EXPECT_EQ(k.privateTag, 0x76697270u);
  EXPECT_EQ(k.settingsVersion, 330u);
  EXPECT_EQ(k.machineNumber, 115u);
  EXPECT_EQ(k.driverType, 1u);
  EXPECT_EQ(k.item233Default, 16u);
  EXPECT_EQ(std::u16string(k.dataFileVersion), u"7.68");
  EXPECT_EQ(std::u16string(k.modelListIniName), u"QD41E172.ini");
  EXPECT_EQ(k.customWidthMin, 4724);
  EXPECT_EQ(k.customLengthMax, 28346);
  EXPECT_EQ(std::u16string(k.installerIniName), u"QDINST.INI");
  ASSERT_NE(k.supportedModels, nullptr);
  // The loop below reads exactly 18 rows, so a different count has to stop the test first.
  ASSERT_EQ(k.supportedModels->count, 18);
  for (int i = 0; i < 18; ++i) {
    EXPECT_NE(k.supportedModels->rows[i].driverName, nullptr);
    EXPECT_EQ(k.supportedModels->rows[i].featureMask, 0u);
  }
  EXPECT_EQ(k.htmlHelp, 0u);
}

TEST(NameTables, MessagesAreAll65WithUniqueKeys) {
  ASSERT_EQ(kMessageTable.count, 65);
  std::set<int> keys;
  for (int i = 0; i < kMessageTable.count; ++i) keys.insert(kMessageTable.rows[i].key);
  // 65 unique keys from 419 to 483 fill the range without a gap; the name table test looks up each
  // of these keys directly.
  EXPECT_EQ(keys.size(), 65u);
  EXPECT_EQ(*keys.begin(), 419);
  EXPECT_EQ(*keys.rbegin(), 483);
}

// Symbol numbers are unique; the nine buttons are the last rows.
TEST(NameTables, SymbolsUniqueAndButtonsLast) {
  const TableHeader<SymbolEntry>& t = kSymbolTable;
  ASSERT_GE(t.count, 9);
  std::set<int> seen;
  for (int i = 0; i < t.count; ++i) EXPECT_TRUE(seen.insert(t.rows[i].symbol).second) << t.rows[i].symbol;
  // The last nine rows hold the numbers 1 to 9, so the table is not in ascending number order and
  // a search by number cannot rely on one.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t.rows[t.count - 9 + i].symbol, i + 1);
  EXPECT_STREQ(t.rows[t.count - 9].name, "IDOKBUTTON");
  EXPECT_STREQ(t.rows[t.count - 1].name, "IDHELPBUTTON");
}

}  // namespace
