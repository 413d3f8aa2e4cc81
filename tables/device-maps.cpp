// Bidirectional device codes and maps (see device-maps.h).
#include "tables/device-maps.h"

#include <array>
#include <cstddef>

namespace {

// The codes are a scattered set, so membership needs a full scan: 132 to 134 are in, 135 and 136
// are not, and 12 lies far from the rest.
constexpr uint32_t kFinisherCodes[] = {132, 133, 134, 142, 137, 138, 12, 145};

// Codes 132, 133 and 134 each stand in three rows. A first-match search for 132 answers item 10098
// and does not reach 10090 or 10094, so moving these rows changes the result.
constexpr DeviceMapRow kOptionItemMap[kOptionItemMapRows + 1] = {
    {10018, 0, 104}, {10021, 0, 16},  {10047, 0, 6},   {10049, 0, 8},   {10066, 0, 31},  {10102, 0, 115},
    {10083, 0, 114}, {10085, 0, 41},  {10014, 0, 1},   {10070, 0, 3},   {10290, 0, 113}, {10084, 0, 21},
    {10072, 0, 12},  {10098, 0, 132}, {10099, 0, 133}, {10100, 0, 134}, {10090, 0, 132}, {10091, 0, 133},
    {10092, 0, 134}, {10094, 0, 132}, {10095, 0, 133}, {10096, 0, 134}, {10059, 0, 22},  {0, 0, 0},
};

// Tray presence bit items; the orientation, paper, media and lock maps carry the
// same codes in the same order with the item moved by 32, 64, 96 and 128.
constexpr DeviceMapRow kTrayFieldMap[kTrayMapRows + 1] = {
    {10111, 0, 3},  {10112, 0, 4},   {10112, 0, 12},  {10113, 0, 5}, {10114, 0, 6}, {10116, 0, 8},
    {10117, 0, 9},  {10136, 0, 7},   {10136, 0, 11},  {10138, 0, 1}, {10139, 0, 2}, {10140, 0, 101},
    {10124, 0, 70}, {10141, 0, 103}, {10142, 0, 102}, {0, 0, 0},
};

// Builds a sibling of kTrayFieldMap at compile time by shifting each item and keeping its code.
// With offset 32 the first row {10111, 0, 3} becomes {10143, 0, 3}.
constexpr std::array<DeviceMapRow, kTrayMapRows + 1> TrayMapAt(uint16_t offset) {
  // The empty braces zero all sixteen rows. The loop fills fifteen, and the last stays zero as the
  // terminator.
  std::array<DeviceMapRow, kTrayMapRows + 1> out{};
  for (std::size_t i = 0; i < kTrayMapRows; ++i)
    out[i] = {static_cast<uint16_t>(kTrayFieldMap[i].value + offset), 0, kTrayFieldMap[i].code};
  return out;
}
constexpr auto kTrayOrientMap = TrayMapAt(32);
constexpr auto kTrayPaperMap = TrayMapAt(64);
constexpr auto kTrayMediaMap = TrayMapAt(96);
constexpr auto kTrayLockMap = TrayMapAt(128);

// Several trays can share one bin value: codes 11 and 7 both give 11, and codes 1 and 2 both give
// 4. The rows are ordered differently from kTrayFieldMap, so the two must not be paired by index.
constexpr DeviceMapRow kTrayBinMap[kTrayMapRows + 1] = {
    {1, 0, 3},  {3, 0, 4}, {5, 0, 12}, {2, 0, 5},     {256, 0, 6},   {262, 0, 8},   {263, 0, 9},  {11, 0, 11},
    {11, 0, 7}, {4, 0, 1}, {4, 0, 2},  {286, 0, 101}, {300, 0, 103}, {299, 0, 102}, {298, 0, 70}, {0, 0, 0},
};

constexpr DeviceMapRow kPaperMap[kPaperMapRows + 1] = {
    {2048, 0, 0},  {1, 0, 23},    {3, 0, 58},    {5, 0, 21},    {6, 0, 27},    {7, 0, 25},    {512, 0, 69},
    {66, 0, 72},   {8, 0, 5},     {9, 0, 9},     {11, 0, 13},   {269, 0, 73},  {12, 0, 7},    {13, 0, 11},
    {518, 0, 75},  {14, 0, 62},   {28, 0, 31},   {31, 0, 33},   {37, 0, 52},   {43, 0, 34},   {82, 0, 70},
    {70, 0, 17},   {88, 0, 15},   {513, 0, 28},  {514, 0, 60},  {20, 0, 53},   {27, 0, 32},   {517, 0, 64},
    {93, 0, 66},   {2049, 0, 1},  {449, 0, 2},   {267, 0, 90},  {268, 0, 91},  {270, 0, 92},  {271, 0, 93},
    {538, 0, 257}, {533, 0, 258}, {529, 0, 259}, {527, 0, 260}, {525, 0, 261}, {536, 0, 270}, {532, 0, 271},
    {528, 0, 272}, {526, 0, 273}, {541, 0, 103}, {542, 0, 104}, {544, 0, 106}, {545, 0, 108}, {546, 0, 110},
    {547, 0, 111}, {548, 0, 112}, {552, 0, 274}, {553, 0, 275}, {554, 0, 276}, {555, 0, 277}, {556, 0, 278},
    {557, 0, 279}, {558, 0, 280}, {559, 0, 281}, {560, 0, 282}, {561, 0, 283}, {562, 0, 284}, {0, 0, 0},
};

// Holds codes that kPaperMap lacks but that lead to the same paper values. Code 23 gives value 1
// there, and code 22 gives value 1 here.
constexpr DeviceMapRow kPaperMapRotated[kPaperMapRotatedRows + 1] = {
    {2048, 0, 0},  {1, 0, 22},    {3, 0, 57},   {5, 0, 20},   {6, 0, 26},  {7, 0, 24},
    {512, 0, 76},  {268, 0, 88},  {66, 0, 86},  {8, 0, 4},    {9, 0, 8},   {11, 0, 12},
    {271, 0, 89},  {269, 0, 87},  {12, 0, 6},   {13, 0, 10},  {14, 0, 61}, {28, 0, 81},
    {31, 0, 82},   {37, 0, 80},   {43, 0, 78},  {82, 0, 71},  {70, 0, 16}, {88, 0, 14},
    {514, 0, 59},  {20, 0, 79},   {27, 0, 83},  {517, 0, 63}, {93, 0, 65}, {542, 0, 105},
    {544, 0, 107}, {545, 0, 109}, {518, 0, 74}, {2049, 0, 1}, {449, 0, 2}, {0, 0, 0},
};

// Codes 4 and 6 appear twice; the first row wins.
constexpr auto kMediaMap = [] {
  // These 49 rows and the 16 custom ones below make up the 65 of kMediaMapRows, so a row added
  // here needs that constant raised too.
  constexpr DeviceMapRow listed[] = {
      {2048, 0, 0}, {1, 0, 1},    {2, 0, 3},    {257, 0, 6},  {258, 0, 5},  {260, 0, 2},  {262, 0, 13},
      {263, 0, 4},  {264, 0, 9},  {265, 0, 10}, {266, 0, 11}, {267, 0, 12}, {268, 0, 14}, {269, 0, 15},
      {270, 0, 16}, {271, 0, 20}, {513, 0, 18}, {515, 0, 19}, {272, 0, 8},  {3, 0, 21},   {264, 0, 22},
      {279, 0, 23}, {263, 0, 4},  {274, 0, 24}, {517, 0, 25}, {280, 0, 26}, {281, 0, 27}, {282, 0, 28},
      {283, 0, 29}, {284, 0, 30}, {285, 0, 31}, {286, 0, 32}, {287, 0, 33}, {288, 0, 34}, {294, 0, 7},
      {292, 0, 6},  {293, 0, 17}, {297, 0, 39}, {291, 0, 40}, {298, 0, 41}, {276, 0, 36}, {275, 0, 37},
      {259, 0, 38}, {302, 0, 43}, {519, 0, 44}, {299, 0, 42}, {520, 0, 45}, {303, 0, 46}, {387, 0, 47},
  };
  std::array<DeviceMapRow, kMediaMapRows + 1> out{};
  std::size_t i = 0;
  for (const DeviceMapRow& r : listed) out[i++] = r;
  // Custom media 1-16.
  for (uint16_t n = 0; n < 16; ++n) out[i++] = {static_cast<uint16_t>(1025 + n), 0, 100u + n};
  // Being a constant expression, the whole map is computed by the compiler, and a write beyond the
  // array would stop the build.
  return out;
}();
// Checks the fill from both ends: the last used row must be custom medium 16 (code 115) and the
// row after it the terminator. One listed row too many would leave code 114 there and fail the
// build.
static_assert(kMediaMap[kMediaMapRows - 1].code == 115 && kMediaMap[kMediaMapRows].value == 0);

// A lone terminator. Searches stop on it at once, and OrOverride takes it as no override.
constexpr DeviceMapRow kEmptyMap[1] = {};

// A tray map yields to its override once the override holds a row.
const DeviceMapRow* OrOverride(const DeviceMapRow* map, const DeviceMapRow* over) {
  // Only the first row is looked at, and one nonzero word in it is enough to replace the whole
  // built-in map; the two are never merged.
  return (over[0].value != 0 || over[0].zero != 0 || over[0].code != 0) ? over : map;
}

}  // namespace

// BidiIsFinisherCode - true when the device option code names a finisher.
bool BidiIsFinisherCode(uint32_t code) {
  for (uint32_t c : kFinisherCodes)
    if (c == code) return true;
  return false;
}

const DeviceMapRow* BidiGetOptionItemMap() { return kOptionItemMap; }

// An override returned from here must carry its own zero row at the end, because searches have no
// other bound. The five getters below follow the same rule.
const DeviceMapRow* BidiGetTrayFieldMapOverride() { return kEmptyMap; }
const DeviceMapRow* BidiGetTrayOrientMapOverride() { return kEmptyMap; }
const DeviceMapRow* BidiGetTrayPaperMapOverride() { return kEmptyMap; }
const DeviceMapRow* BidiGetTrayMediaMapOverride() { return kEmptyMap; }
const DeviceMapRow* BidiGetTrayLockMapOverride() { return kEmptyMap; }
const DeviceMapRow* BidiGetTrayBinMapOverride() { return kEmptyMap; }

const DeviceMapRow* BidiGetTrayFieldMap() { return OrOverride(kTrayFieldMap, BidiGetTrayFieldMapOverride()); }
const DeviceMapRow* BidiGetTrayOrientMap() {
  return OrOverride(kTrayOrientMap.data(), BidiGetTrayOrientMapOverride());
}
const DeviceMapRow* BidiGetTrayPaperMap() {
  return OrOverride(kTrayPaperMap.data(), BidiGetTrayPaperMapOverride());
}
const DeviceMapRow* BidiGetTrayMediaMap() {
  return OrOverride(kTrayMediaMap.data(), BidiGetTrayMediaMapOverride());
}
const DeviceMapRow* BidiGetTrayLockMap() {
  return OrOverride(kTrayLockMap.data(), BidiGetTrayLockMapOverride());
}
const DeviceMapRow* BidiGetTrayBinMap() { return OrOverride(kTrayBinMap, BidiGetTrayBinMapOverride()); }

const DeviceMapRow* BidiGetPaperMap() { return kPaperMap; }
const DeviceMapRow* BidiGetPaperMapRotated() { return kPaperMapRotated; }
const DeviceMapRow* BidiGetMediaMap() { return kMediaMap.data(); }

namespace {

// The position is the rank, so reordering changes which tray wins. Code 3 comes before code 4, and
// code 2 before code 1.
constexpr uint32_t kTrayPriority[kTrayPriorityCount] = {3, 4, 5, 6, 7, 8, 9, 11, 2, 1, 10, 12,
                                                        51, 52, 53, 54, 60, 61, 101, 13, 70, 102, 103, 102};

struct ErrorRow {
  // Zero is the end mark, so system error 0 cannot have a row of its own.
  uint32_t error;
  uint32_t code;
};
// Ended by error 0.
constexpr ErrorRow kErrorMap[] = {
    {2, 200},  {7, 200},  {5, 200},  {103, 200}, {59, 200}, {101, 200}, {55, 200},  {57, 200},
    {8, 200},  {9, 200},  {58, 200}, {60, 200},  {1, 200},  {6, 200},   {17, 200},  {18, 200},
    {14, 201}, {56, 201}, {10, 202}, {102, 0},   {0, 0},
};

}  // namespace

const uint32_t* BidiGetTrayPriority() { return kTrayPriority; }

// Walks the list to its end mark. Error 14 gives 201 and 102 gives 0, while an unlisted error such
// as 3, and error 0 itself, fall through to 200.
uint32_t BidiMapErrorCode(uint32_t error) {
  for (const ErrorRow* r = kErrorMap; r->error != 0; ++r)
    if (r->error == error) return r->code;
  return 200;
}
