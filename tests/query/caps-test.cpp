// Capability queries: the entry point as a program sees it, the dispatcher's
// gates and printer handling, the room of a caller's buffer, and the list
// builders.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/item.h"
#include "handle-fixture.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-lists.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr uint32_t kCapsSourceNames = 3;
constexpr uint32_t kCapsOutputTrays = 6;
constexpr uint32_t kCapsColorModes = 61;
constexpr uint32_t kCapsDuplexTypes = 104;
constexpr uint32_t kCapsColorMachine = 0x30000;
constexpr int32_t kFill = 0x5A5A5A5A;

// The names of a name-list buffer.
std::vector<std::string> Names(const std::vector<char>& slots, int32_t count, uint32_t width) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < count; ++i) out.emplace_back(slots.data() + size_t{width} * i, strnlen(slots.data() + size_t{width} * i, width));
  return out;
}

// Through the loaded library: the bitmap's size and bit order per version,
// and ids that never answer.
TEST_F(QueryTest, CapabilityEntryPointByVersion) {
  ASSERT_NE(getCaps, nullptr);
  for (int32_t version : {5, 6, 18}) {
    SCOPED_TRACE(version);
    Reload();
    Settle(version);
    VOXTDRV_HANDLE h = enable("P1");
    ASSERT_NE(h, 0u);
    const int32_t size = version < 6 ? 32 : 64;
    EXPECT_EQ(getCaps(h, VOXTDRV_CAPS_STATUS_BITMAP, nullptr), size);
    uint8_t bitmap[72];
    std::memset(bitmap, 0xEE, sizeof bitmap);
    EXPECT_EQ(getCaps(h, VOXTDRV_CAPS_STATUS_BITMAP, bitmap), size);
    EXPECT_EQ(bitmap[0] & 0x80, 0x80);  // status 1, most significant bit first
    EXPECT_EQ(bitmap[4] & 0x08, 0);     // status 37 is not supported
    if (size == 64) {
      EXPECT_EQ(bitmap[32] & 0x80, 0x80);  // status 257
    }
    EXPECT_EQ(bitmap[size], 0xEE);
    for (uint32_t id : {58u, 59u, 68u, 273u, 128u, 300u, 1000u}) EXPECT_EQ(getCaps(h, id, nullptr), 0) << id;
    EXPECT_EQ(getCaps(0, VOXTDRV_CAPS_STATUS_BITMAP, nullptr), -1);
    EXPECT_EQ(getCaps(0, kCapsOutputTrays, nullptr), -1);
    disable(h);
    EXPECT_EQ(getCaps(h, kCapsOutputTrays, nullptr), -1);  // closed
  }
}

// The acceptance checks as a C program makes them.
TEST_F(QueryTest, ACProgramAsksCapabilities) {
  GrantVersion(18);
  int status = -1;
  std::string out = RunClient("caps", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("caps ok\n"), std::string::npos) << out;
}

class Caps : public QueryHandleTest {};

// The dispatcher: the printer opened for the query and the context's own
// handles given back, a printer that cannot be opened, and the last error a
// handler's -1 leaves.
TEST_F(Caps, DispatcherPrinterAndLastError) {
  HANDLE outer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &outer, nullptr));
  ApiSetLastError(ctx, 7);
  EXPECT_GT(ApiGetCaps(ctx, kCapsOutputTrays, nullptr), 0);
  EXPECT_EQ(ctx->printer, outer);
  EXPECT_EQ(ctx->printer2, outer);
  EXPECT_EQ(LastError(), 7);  // an answer puts the last error back
  // Media-type names: the sample model has no media-type node, so the list
  // cannot be formed.
  std::vector<char> mediaNames(size_t{kCapsNameBytes} * 64);
  EXPECT_GT(ApiGetCaps(ctx, 5, nullptr), 0);
  EXPECT_EQ(ApiGetCaps(ctx, 5, mediaNames.data(), 64), -1);
  EXPECT_EQ(LastError(), 100);
  ApiEndPrinterCall(ctx, outer);

  WCHAR name[kApiPrinterNameMax];
  std::memcpy(name, ctx->work->printerName, sizeof name);
  VxWideCopy(ctx->work->printerName, kApiPrinterNameMax, u"No Such Printer");
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiGetCaps(ctx, kCapsOutputTrays, nullptr), -1);
  EXPECT_EQ(LastError(), 100);
  std::memcpy(ctx->work->printerName, name, sizeof name);

  // The extra capabilities answer at every version; the availability gate
  // answers 0 while the colour-mode control is not shown.
  ItemSetValue(ctx, kItemQdmMachineTypeColor, 1);
  Use(1);
  EXPECT_EQ(ApiGetCaps(ctx, kCapsColorMachine, nullptr), 1);
  Use(18);
  EXPECT_EQ(ApiGetCaps(ctx, kCapsColorModes, nullptr), 0);
}

// A list that grew after the caller asked for its count is cut at that
// count: the caller's buffer has no size of its own.
TEST_F(Caps, ABufferGetsNoMoreThanTheCountTheCallerAskedFor) {
  // The bitmap: asked at version 5 (32 bytes), filled after the version in
  // effect became 6 (64).
  Use(5);
  ASSERT_EQ(ApiGetCapsByHandle(handle, kCapsStatusBitmap, nullptr), 32);
  Use(6);
  uint8_t bitmap[64];
  std::memset(bitmap, 0xEE, sizeof bitmap);
  EXPECT_EQ(ApiGetCapsByHandle(handle, kCapsStatusBitmap, bitmap), 32);
  EXPECT_EQ(bitmap[32], 0xEE);

  // Duplex types: none while duplex is locked, a leading 0 once unlocked.
  Use(18);
  ItemSetValue(ctx, 10423, 1);
  ASSERT_EQ(ApiGetCapsByHandle(handle, kCapsDuplexTypes, nullptr), 0);
  ItemSetValue(ctx, 10423, 0);
  int32_t types[4] = {kFill, kFill, kFill, kFill};
  EXPECT_EQ(ApiGetCapsByHandle(handle, kCapsDuplexTypes, types), 0);
  EXPECT_EQ(types[0], kFill);
  // Asked again, the count and the list agree.
  ASSERT_EQ(ApiGetCapsByHandle(handle, kCapsDuplexTypes, nullptr), 1);
  EXPECT_EQ(ApiGetCapsByHandle(handle, kCapsDuplexTypes, types), 1);
  EXPECT_EQ(types[0], 0);
  EXPECT_EQ(types[1], kFill);
  // The library's own queries leave the caller's count alone.
  ItemSetValue(ctx, 10423, 1);
  EXPECT_EQ(ApiGetCaps(ctx, kCapsDuplexTypes, nullptr), 0);
  ItemSetValue(ctx, 10423, 0);
  EXPECT_EQ(ApiGetCapsByHandle(handle, kCapsDuplexTypes, types), 1);
}

// Names of PJL values: an option's name where its code matches, string 204
// where none does, and -1 when the two listers disagree.
int32_t TwoCodes(DriverContext*, uint16_t* buffer, uint32_t capacity, uint16_t) {
  const uint16_t codes[] = {301, 1};
  for (uint32_t i = 0; buffer && i < capacity && i < 2; ++i) buffer[i] = codes[i];
  return 2;
}
int32_t TwoNames(DriverContext*, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t) {
  const char16_t* names[] = {u"Automatic", u"Plain"};
  for (uint32_t i = 0; buffer && i < capacity && i < 2; ++i) VxWideCopy(buffer + size_t{slotChars} * i, slotChars, names[i]);
  return 2;
}
int32_t OneName(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item) {
  TwoNames(ctx, buffer, capacity < 1 ? capacity : 1, slotChars, item);
  return 1;
}

TEST_F(Caps, PjlValueNamesFallBackToTheUnknownValueName) {
  HANDLE printer = nullptr;  // the language texts are found through it
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  const int32_t count = CapsPjlValueList(ctx, 4, nullptr, kCapsAnyCount, kItemQdmMediaType);
  ASSERT_GE(count, 3);
  std::vector<int32_t> values(count);
  ASSERT_EQ(CapsPjlValueList(ctx, 4, values.data(), count, kItemQdmMediaType), count);
  std::vector<char> slots(size_t{kCapsNameBytes} * count, 'x');
  EXPECT_EQ(CapsPjlValueNames(ctx, 5, slots.data(), count, kItemQdmMediaType, kCapsNameBytes, TwoCodes, TwoNames), count);
  std::vector<std::string> names = Names(slots, count, kCapsNameBytes);
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(names[i], values[i] == 301 ? "Automatic" : values[i] == 1 ? "Plain" : "Other") << values[i];
  EXPECT_EQ(CapsPjlValueNames(ctx, 5, slots.data(), count, kItemQdmMediaType, kCapsNameBytes, TwoCodes, OneName), -1);
  ApiEndPrinterCall(ctx, printer);

  // Paper sources through the model's own lists: the PJL values 1 and 256
  // have no tray option.
  const int32_t sources = ApiGetCaps(ctx, kCapsSourceNames, nullptr);
  ASSERT_GT(sources, 0);
  std::vector<char> sourceSlots(size_t{kCapsSourceNameBytes} * sources, 'x');
  ASSERT_EQ(ApiGetCaps(ctx, kCapsSourceNames, sourceSlots.data()), sources);
  names = Names(sourceSlots, sources, kCapsSourceNameBytes);
  EXPECT_EQ(names.front(), "Auto tray select");
  EXPECT_NE(std::find(names.begin(), names.end(), "Other"), names.end());
}

// A name longer than its slot is refused, not cut: the slot stays empty and
// the list answers -1, the other names still written.
int32_t LongName(DriverContext*, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t) {
  if (buffer && capacity >= 2) {
    VxWideCopy(buffer, slotChars, u"Short");
    for (uint32_t i = 0; i < slotChars; ++i) buffer[slotChars + i] = u'\u00E9';  // no terminator in the slot
  }
  return 2;
}

TEST_F(Caps, NameSlotsAreAlwaysTerminated) {
  std::vector<char> slots(2 * kCapsSourceNameBytes, 'x');
  EXPECT_EQ(CapsNarrowNameList(ctx, 3, slots.data(), 2, kCapsSourceNameBytes, 0, LongName), -1);
  EXPECT_EQ(Names(slots, 2, kCapsSourceNameBytes), (std::vector<std::string>{"Short", ""}));
}

// The colour-mode list runs with the adjust mode off and puts it back, also
// when the list cannot be formed (the sample model has no colour-mode node).
TEST_F(Caps, AdjustModeIsPutBackAfterAFailedColourModeList) {
  ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  {
    CapsAdjustModeOff off(ctx);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmAdjustMode), 0u);
  }
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmAdjustMode), 1u);
  EXPECT_EQ(CapsItemValueList(ctx, kCapsColorModes, nullptr, 0, kItemQdmColorMode), -1);
  const CapsTableEntry* row = ApiFindCapsEntry(kCapsColorModes);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->item, kItemQdmColorMode);
  EXPECT_EQ(row->handler(ctx, kCapsColorModes, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmAdjustMode), 1u);
}

// Names of a setting's values from its option map: mode 1 the option's own
// text, mode 0 its short name; slots past the room stay as they were.
TEST_F(Caps, ItemValueNamesByMode) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  const int32_t count = CapsItemValueNames(ctx, 0, nullptr, 0, kItemDmOrientation, kCapsNameBytes, 1);
  ASSERT_EQ(count, 2);
  std::vector<char> slots(size_t{kCapsNameBytes} * 3, 'x');
  EXPECT_EQ(CapsItemValueNames(ctx, 0, slots.data(), 2, kItemDmOrientation, kCapsNameBytes, 1), 2);
  EXPECT_EQ(Names(slots, 3, kCapsNameBytes), (std::vector<std::string>{"Portrait", "Landscape", std::string(64, 'x')}));
  std::fill(slots.begin(), slots.end(), 'x');
  EXPECT_EQ(CapsItemValueNames(ctx, 0, slots.data(), 1, kItemDmOrientation, kCapsNameBytes, 0), 1);
  EXPECT_EQ(Names(slots, 2, kCapsNameBytes), (std::vector<std::string>{"Port.", std::string(64, 'x')}));
  ApiEndPrinterCall(ctx, printer);
}

}  // namespace
}  // namespace voxt::test
