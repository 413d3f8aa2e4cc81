// The capability ids on the sample model: what each answers, that no answer
// writes past the count it gave, and the answers that follow the device
// options, the administrator's locks, the interface version and the stored
// presets.
#include <cstring>
#include <string>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/lists.h"
#include "handle-fixture.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-handlers.h"
#include "query/api/caps-ids.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr uint8_t kGuard = 0xA5;

// Bytes of one element of the id's answer in a buffer.
uint32_t ElementBytes(uint32_t id) {
  switch (id) {
    case 3: return kCapsSourceNameBytes;
    case 127: return kCapsPathNameBytes;
    case 5: case 7: case 11: case 16: case 33: case 86: case 267: case 269: case 272: case 279: case 282:
      return kCapsNameBytes;
    case 12: case 124: case 125: return 8;
    default: return 4;
  }
}

std::vector<uint32_t> AllIds() {
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id <= 127; ++id) ids.push_back(id);
  for (uint32_t id = 257; id <= 282; ++id) ids.push_back(id);
  for (uint32_t id : {0x30000u, 0x40000u, 0x50000u}) ids.push_back(id);
  return ids;
}

// The 32-bit elements of a value list as the id answers it.
std::vector<int32_t> List(DriverContext* ctx, uint32_t id) {
  const int32_t n = ApiGetCaps(ctx, id, nullptr);
  if (n <= 0) return {};
  std::vector<int32_t> values(static_cast<size_t>(n));
  EXPECT_EQ(ApiGetCaps(ctx, id, values.data(), static_cast<uint32_t>(n)), n) << id;
  return values;
}

std::string Slot(const std::vector<char>& slots, size_t i, uint32_t width) {
  return std::string(slots.data() + i * width, strnlen(slots.data() + i * width, width));
}

class CapsIds : public QueryHandleTest {};

// Every id asked as a program asks it: the count first, then a buffer of
// exactly that many elements. The answer is the count again (or -1 for a
// name list that cannot be formed) and nothing past the buffer is touched.
TEST_F(CapsIds, NoIdWritesPastTheCountItGave) {
  for (uint32_t id : AllIds()) {
    SCOPED_TRACE(id);
    const int32_t n = ApiGetCaps(ctx, id, nullptr);
    if (n < 0 || n > 4096) continue;  // a number, not a count
    const size_t bytes = size_t{ElementBytes(id)} * static_cast<size_t>(n);
    std::vector<uint8_t> buffer(bytes + 64, kGuard);
    const int32_t m = ApiGetCaps(ctx, id, buffer.data(), static_cast<uint32_t>(n));
    EXPECT_TRUE(m == n || m == -1) << m << " after " << n;
    for (size_t i = bytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << "byte " << i;
  }
}

// Flags and numbers of the sample model, and the ids the Part makes answer
// a fixed value: -1 where a range is missing, 65535 for 16-bit limits.
TEST_F(CapsIds, SampleModelAnswers) {
  struct Case {
    uint32_t id;
    int32_t answer;
  };
  const Case cases[] = {
      {1, 1},       {9, 1},       {17, 999},    {24, 1},       {25, 1},       {26, -1},      {29, -1},
      {35, -1},     {38, -1},     {74, 1},      {95, 1},       {113, -1},     {116, -1},     {258, 65535},
      {265, 0},     {261, 65535}, {274, 1},     {0x40000, 0},  {0x50000, 0},  {58, 0},       {68, 0},
      {83, 0},      {85, 0},      {93, 0},      {100, 0},      {106, 1},      {20, -1},      {21, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ApiGetCaps(ctx, c.id, nullptr), c.answer) << c.id;
  EXPECT_EQ(List(ctx, 271), std::vector<int32_t>{160});
  EXPECT_EQ(List(ctx, 104), std::vector<int32_t>{0});
}

// A monochrome machine has no colour printing and no colour modes; a colour
// machine whose colour the administrator locked prints colour only with the
// lock's colour setting.
TEST_F(CapsIds, ColourFollowsTheMachineAndTheLock) {
  ItemSetValue(ctx, kItemQdmMachineTypeColor, 0);
  EXPECT_EQ(CapsColorPrinting(ctx, 8, nullptr, 0), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 8, nullptr), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 107, nullptr), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 0x30000, nullptr), 0);

  ItemSetValue(ctx, kItemQdmMachineTypeColor, 1);
  EXPECT_EQ(CapsColorPrinting(ctx, 8, nullptr, 0), 1);
  EXPECT_EQ(ApiGetCaps(ctx, 0x30000, nullptr), 1);
  EXPECT_GT(ApiGetCaps(ctx, 107, nullptr), 0);
  ItemSetValue(ctx, kItemQdmLock001InfoBitColor, 1);
  ItemSetValue(ctx, kItemWdmLock008Info, 1);
  EXPECT_EQ(CapsColorPrinting(ctx, 8, nullptr, 0), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 107, nullptr), 0);
  ItemSetValue(ctx, kItemWdmLock008Info, 2);
  EXPECT_EQ(CapsColorPrinting(ctx, 8, nullptr, 0), 1);
}

// Duplex locked by the administrator without a duplex unit: duplex is
// offered, and the duplex-type lists lose their leading 0. The area copy puts
// the duplex switch back.
TEST_F(CapsIds, LockedDuplexListsHaveNoLeadingZero) {
  const uint32_t duplexBefore = ItemGetValue(ctx, kItemQdmFuncSelectDuplex);
  const std::vector<int32_t> open = List(ctx, 103);
  ASSERT_GE(open.size(), 2u);
  EXPECT_EQ(open.front(), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectDuplex), duplexBefore);

  ItemSetValue(ctx, kItemQdmSourceOptionTypeDuplex, 0);
  EXPECT_EQ(ApiGetCaps(ctx, 25, nullptr), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 103, nullptr), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 104, nullptr), 0);
  ItemSetValue(ctx, kItemQdmLock000InfoBitDuplex, 1);
  EXPECT_EQ(ApiGetCaps(ctx, 25, nullptr), 1);
  const std::vector<int32_t> locked = List(ctx, 103);
  EXPECT_EQ(locked, std::vector<int32_t>(open.begin() + 1, open.end()));
  EXPECT_EQ(ApiGetCaps(ctx, 104, nullptr), 0);  // the model's duplex types cannot be listed
}

// Folding: {0} without a folding unit, {0, 1, 2, 3} with one.
TEST_F(CapsIds, FoldingListFollowsTheUnit) {
  ItemSetValue(ctx, kItemQdmOutputOption3TypeFoldingUnit, 0);
  EXPECT_EQ(CapsFolding(ctx, 75, nullptr, 0), 1);
  int32_t list[5] = {-9, -9, -9, -9, -9};
  EXPECT_EQ(CapsFolding(ctx, 75, list, 5), 1);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], -9);
  ItemSetValue(ctx, kItemQdmOutputOption3TypeFoldingUnit, 1);
  EXPECT_EQ(CapsFolding(ctx, 75, list, 3), 3);  // cut at the caller's room
  EXPECT_EQ((std::vector<int32_t>(list, list + 4)), (std::vector<int32_t>{0, 1, 2, -9}));
}

// The emulation list is refused by this build's driver type (last error 3);
// the hard-disk and job-joining answers follow the device options.
TEST_F(CapsIds, EmulationsAreRefusedByThisBuild) {
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiGetCaps(ctx, 45, nullptr), -1);
  EXPECT_EQ(LastError(), 3);
  ItemSetValue(ctx, kItemQdmOutputOptionTypeHDD, 1);
  EXPECT_EQ(ApiGetCaps(ctx, 50, nullptr), 1);
  EXPECT_EQ(ApiGetCaps(ctx, 51, nullptr), 1);
  ItemSetValue(ctx, kItemQdmOutputOptionTypeHDD, 0);
  EXPECT_EQ(ApiGetCaps(ctx, 50, nullptr), 0);
}

// Bit 10 of "VOXTAPIFunc1" counts only above version 16; the header/footer
// lock only above 17; bit 9 from version 15.
TEST_F(CapsIds, FunctionBitsByVersion) {
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\nVOXTAPIFunc1=1540\r\n");  // bits 2, 9, 10
  ItemSetValue(ctx, kItemQdmLock001InfoBitHeaderFooter, 1);
  struct Case {
    int32_t version;
    int32_t bit9, bit10, headerFooter;
  };
  for (const Case& c : {Case{14, 0, 0, 0}, Case{16, 1, 0, 0}, Case{17, 1, 1, 0}, Case{18, 1, 1, 1}}) {
    SCOPED_TRACE(c.version);
    Use(c.version);
    EXPECT_EQ(ApiGetCaps(ctx, 118, nullptr), c.bit9);
    EXPECT_EQ(ApiGetCaps(ctx, 0x40000, nullptr), c.bit10);
    EXPECT_EQ(ApiGetCaps(ctx, 0x50000, nullptr), c.headerFooter);
    EXPECT_EQ(ApiGetCaps(ctx, 57, nullptr), 1);
  }
}

// Presets: the count of the settings ini and the names of the keys of preset
// numbers 0, 1 and 2; a name too long for its slot is cut at 63 bytes.
TEST_F(CapsIds, PresetNamesComeFromTheSettingsIni) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  const std::u16string section(VxView(ctx->work->printerName));
  ApiEndPrinterCall(ctx, printer);
  WriteIni(section, u"Count", u"3");
  WriteIni(section, u"PresetList0Name", u"Draft");
  WriteIni(section, u"PresetList2Name", std::u16string(100, u'n'));
  EXPECT_EQ(List(ctx, 85), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(ApiGetCaps(ctx, 86, nullptr), 3);
  std::vector<char> slots(4 * kCapsNameBytes, 'x');
  ASSERT_EQ(ApiGetCaps(ctx, 86, slots.data(), 3), 3);
  EXPECT_EQ(Slot(slots, 0, kCapsNameBytes), "Draft");
  EXPECT_EQ(Slot(slots, 1, kCapsNameBytes), "");
  EXPECT_EQ(Slot(slots, 2, kCapsNameBytes), std::string(63, 'n'));
  EXPECT_EQ(slots[3 * kCapsNameBytes], 'x');
}

// Toner save is shown in the first dialog on the sample model; the values
// list then holds the setting's values the rules allow, or only its current
// value when the dialog does not show the setting.
TEST_F(CapsIds, TonerSaveValues) {
  ASSERT_EQ(ApiGetCaps(ctx, 274, nullptr), 1);
  const std::vector<int32_t> values = List(ctx, 275);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(values[0]), ItemGetValue(ctx, kItemQdmTonerSave));
}


// The sample model with a watermark switch: the handle is opened again on a
// data file that also has the switch's node.
class WatermarkCaps : public QueryHandleTest {
 protected:
  WatermarkCaps() {
    extraModel =
        "\r\n*OpenUI *QPD_FuncSelectWaterMark: PickOne\r\n"
        "*DefaultQPD_FuncSelectWaterMark: BF_FUNC_SELECT_WATER_MARK_ON\r\n"
        "*QPD_FuncSelectWaterMark BF_FUNC_SELECT_WATER_MARK_OFF: \"\"\r\n"
        "*QPD_FuncSelectWaterMark BF_FUNC_SELECT_WATER_MARK_ON: \"\"\r\n"
        "*CloseUI: *QPD_FuncSelectWaterMark\r\n";
  }
};

// The kinds: text and image always; the background pattern only from
// version 3 with bit 0 of "VOXTAPIFunc1"; the overlay only while its control
// is usable (the sample model's dialog has none). The answer counts 4 less
// the kinds left out, also without a buffer.
TEST_F(WatermarkCaps, KindsByVersionAndFunctionBit) {
  ASSERT_EQ(ApiGetCaps(ctx, 31, nullptr), 1);
  EXPECT_EQ(List(ctx, 30), (std::vector<int32_t>{1, 2}));
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\nVOXTAPIFunc1=1\r\n");
  EXPECT_EQ(List(ctx, 30), (std::vector<int32_t>{1, 2, 128}));
  Use(2);
  EXPECT_EQ(ApiGetCaps(ctx, 30, nullptr), 2);
  EXPECT_EQ(List(ctx, 30), (std::vector<int32_t>{1, 2}));
}

// Stored watermarks: the scratch id 256 first, then the ids 1..n, and their
// names by kind (text, image, none), read on a snapshot that puts the
// settings back.
TEST_F(WatermarkCaps, IdsAndNamesOfStoredWatermarks) {
  EXPECT_EQ(List(ctx, 32), std::vector<int32_t>{256});
  std::vector<char> slots(2 * kCapsNameBytes, 'x');
  ASSERT_EQ(ApiGetCaps(ctx, 33, nullptr), 1);
  EXPECT_EQ(ApiGetCaps(ctx, 33, slots.data(), 1), 1);
  EXPECT_EQ(Slot(slots, 0, kCapsNameBytes), "");
  EXPECT_EQ(slots[kCapsNameBytes], 'x');

  // Three stored watermarks: a text, an image and one of no kind.
  struct Stamp {
    uint32_t kind, nameItem;
    const char16_t* name;
  };
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  const Stamp stamps[] = {{1, kItemWdmWmCharName, u"CONFIDENTIAL"}, {2, kItemWdmWmImageName, u"logo.bmp"},
                          {0, kItemWdmWmCharName, u"unused"}};
  for (int32_t i = 0; i < 3; ++i) {
    ItemSetValue(ctx, kItemQdmWmKind, stamps[i].kind);
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, stamps[i].nameItem), stamps[i].name), nullptr);
    ASSERT_EQ(StampSaveByIndex(ctx, i), 1);
  }
  ApiEndPrinterCall(ctx, printer);
  ItemSetValue(ctx, kItemQdmWmKind, 0);
  const uint32_t idBefore = ItemGetValue(ctx, kItemQdmWmID);
  const uint32_t kindBefore = ItemGetValue(ctx, kItemQdmWmKind);

  EXPECT_EQ(List(ctx, 32), (std::vector<int32_t>{256, 1, 2, 3}));
  slots.assign(5 * kCapsNameBytes, 'x');
  ASSERT_EQ(ApiGetCaps(ctx, 33, nullptr), 4);
  EXPECT_EQ(ApiGetCaps(ctx, 33, slots.data(), 4), 4);
  EXPECT_EQ(Slot(slots, 0, kCapsNameBytes), "");
  EXPECT_EQ(Slot(slots, 1, kCapsNameBytes), "CONFIDENTIAL");
  EXPECT_EQ(Slot(slots, 2, kCapsNameBytes), "logo.bmp");
  EXPECT_EQ(Slot(slots, 3, kCapsNameBytes), "");
  EXPECT_EQ(slots[4 * kCapsNameBytes], 'x');
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmWmID), idBefore);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmWmKind), kindBefore);

  // A caller that asked before two more were stored gets no more than it asked.
  int32_t ids[3] = {-9, -9, -9};
  EXPECT_EQ(ApiGetCaps(ctx, 32, ids, 2), 2);
  EXPECT_EQ((std::vector<int32_t>(ids, ids + 3)), (std::vector<int32_t>{256, 1, -9}));
}

}  // namespace
}  // namespace voxt::test
