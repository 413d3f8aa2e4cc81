// The status rows (the capability rows are in caps-table.cpp).
//
// Item numbers in the status rows are those of the item catalogue
// (tables/item-ids.h); the rows are data, so they stay numbers here.
#include "query/api/status-table.h"

#include <array>

#include "query/api/status-finishing.h"
#include "query/api/status-handlers.h"
#include "query/api/status-job-type.h"
#include "query/api/status-paper.h"
#include "query/api/status-quality.h"
#include "query/api/status-values.h"
#include "query/api/status-watermark.h"

namespace {

// Typed nulls for the handler columns. The macros below each fill three columns in the order set,
// verify, get, so row 5 expands to ApiSetSingleValue, ApiVerifySingleValue and ApiGetSingleValue
// between its main item 15 and its related list. A status with a special rule for only one
// direction names its handlers one by one and may still borrow a shared one, as row 57 does for
// its verify.
constexpr StatusSetHandler kNoSet = nullptr;
constexpr StatusGetHandler kNoGet = nullptr;
// Rows whose handlers are not in this build: their set answers "no handler"
// (last error 100) and their read -1, as rows without handlers do.
#define PENDING kNoSet, kNoSet, kNoGet
// A pending row whose verify is the shared one that accepts every value.
#define PENDING_ALWAYS kNoSet, ApiVerifyAlways, kNoGet
// A one-value status.
#define SINGLE ApiSetSingleValue, ApiVerifySingleValue, ApiGetSingleValue
// A job action.
#define JOB_ACTION ApiSetJobAction, ApiVerifySingleValue, ApiGetSingleValue
// A one-value status offered only while its capability is.
#define GATED ApiSetGatedItem, ApiVerifySingleValue, ApiGetGatedItem
// A colour setting by object.
#define OBJECT ApiSetObjectValue, ApiVerifyObjectValue, ApiGetObjectValue

// {id, enabled, latest version, main item, set, verify, get, related items}.
constexpr StatusTableEntry kStatusLow[kStatusLowRows] = {
    {1, 1, 1, 0, ApiSetSettingsFile, ApiVerifyAlways, ApiGetSettingsFile, {}},
    {2, 1, 1, 13, SINGLE, {13}},
    {3, 1, 1, 54, SINGLE, {54}},
    {4, 1, 1, 53, SINGLE, {53}},
    {5, 1, 1, 15, SINGLE, {15}},
    {6, 1, 1, 7, SINGLE, {7}},
    {7, 1, 2, 8, ApiSetPaperSize, ApiVerifyPaperSize, ApiGetPaperSize, {8, 10, 9}},
    {8, 1, 3, 46, ApiSetOutputPaperSize, ApiVerifyOutputPaperSize, ApiGetOutputPaperSize, {46}},
    {9, 1, 1, 12, SINGLE, {12}},
    {10, 1, 3, 209, ApiSetJobType, ApiVerifyJobType, ApiGetJobType, {209, 202, 207, 208, 204, 206, 205, 973}},
    {11, 1, 2, 55, ApiSetScale, ApiVerifyScale, ApiGetScale, {55, 87, 89, 90}},
    {12, 1, 1, 65, ApiSetCoverSheet, ApiVerifySheet, ApiGetSheet, {65, 124, 125}},
    {13, 1, 1, 64, ApiSetSeparatorSheet, ApiVerifySheet, ApiGetSheet, {64, 122, 123}},
    {14, 1, 2, 56, ApiSetNup, ApiVerifyNup, ApiGetNup, {56, 91, 92}},
    {15, 1, 1, 58, ApiSetDuplex, ApiVerifySwitch, ApiGetDuplex, {58, 94}},
    {16, 1, 3, 117, ApiSetWatermark, ApiVerifyAlways, ApiGetWatermark, {}},
    {17, 1, 1, 60, ApiSetWatermarkChoice, ApiVerifyAlways, ApiGetWatermarkChoice, {60, 118}},
    {18, 1, 1, 67, ApiSetMarginShift, ApiVerifySwitch, ApiGetMarginShift, {67, 95}},
    {19, 1, 2, 61, ApiSetSort, ApiVerifySort, ApiGetSort, {61, 119, 388, 411}},
    {20, 1, 1, 63, ApiSetFinishing, ApiVerifySwitch, ApiGetFinishing, {63, 121}},
    {21, 1, 1, 62, ApiSetFinishing, ApiVerifySwitch, ApiGetFinishing, {62, 120}},
    {22, 1, 1, 183, SINGLE, {183}},
    {23, 1, 1, 184, SINGLE, {184}},
    {24, 1, 1, 187, SINGLE, {187}},
    {25, 1, 1, 201, SINGLE, {201}},
    {26, 1, 1, 202, ApiSetUserId, ApiVerifyAlways, ApiGetUserId, {202}},
    {27, 1, 1, 173, SINGLE, {173}},
    {28, 1, 3, 194, ApiSetRotation, ApiVerifyRotation, ApiGetRotation, {194, 602, 679, 680}},
    {29, 1, 1, 215, JOB_ACTION, {215}},
    {30, 1, 1, 212, JOB_ACTION, {212}},
    {31, 1, 1, 211, JOB_ACTION, {211}},
    {32, 1, 1, 213, JOB_ACTION, {213}},
    {33, 1, 1, 217, JOB_ACTION, {217}},
    {34, 1, 1, 38, ApiSetResolution, ApiVerifyAlways, ApiGetResolution, {38, 152}},
    {35, 1, 1, 144, ApiSetPlanes, ApiVerifyPlanes, ApiGetPlanes, {144, 145, 146, 147}},
    {36, 1, 1, 0, PENDING, {}},
    {37, 0, 1, 0, PENDING, {}},
    {38, 1, 1, 128, SINGLE, {128}},
    {39, 1, 1, 134, ApiSetColorMode, ApiVerifyObjectValue, ApiGetObjectValue, {134}},
    {40, 1, 1, 138, OBJECT, {138}},
    {41, 1, 1, 139, OBJECT, {139}},
    {42, 1, 1, 140, OBJECT, {140}},
    {43, 1, 1, 141, ApiSetColorBalance, ApiVerifyColorBalance, ApiGetColorBalance, {141, 142, 143}},
    {44, 0, 1, 0, PENDING, {}},
    {45, 1, 1, 383, SINGLE, {383}},
    {46, 1, 1, 163, OBJECT, {163}},
    {47, 1, 2, 100, ApiSetHeaderFooter, ApiVerifyHeaderFooter, ApiGetHeaderFooter, {100, 101, 102, 108, 110, 112, 103, 114}},
    {48, 1, 1, 193, SINGLE, {193}},
    {49, 1, 1, 174, SINGLE, {174}},
    {50, 1, 1, 0, PENDING, {}},
    {51, 1, 1, 78, ApiSetFold, ApiVerifySwitchOn, ApiGetSwitchValue, {78, 511}},
    {52, 1, 1, 530, GATED, {530}},
    {53, 1, 1, 531, GATED, {531}},
    {54, 1, 1, 10354, PENDING, {10354, 10355}},
    {55, 1, 1, 79, ApiSetCopyGuard, ApiVerifyCopyGuard, ApiGetCopyGuard, {79}},
    {56, 1, 2, 37, PENDING, {37}},
    {57, 1, 1, 601, ApiSetPreview, ApiVerifySingleValue, ApiGetPreview, {601}},
    {58, 1, 1, 386, ApiSetManualOrientation, ApiVerifyManualOrientation, ApiGetPairValue, {386, 403}},
    {59, 1, 1, 10354, PENDING_ALWAYS, {10354, 10355, 1141, 1142}},
    {60, 1, 1, 10354, PENDING, {10354, 10355, 1143}},
    {61, 1, 1, 227, ApiSetLoadShare, ApiVerifyLoadShare, ApiGetLoadShare, {227}},
    {62, 1, 1, 197, ApiSetIndexRotation, ApiVerifyIndexRotation, ApiGetIndexRotation, {197, 195}},
    {63, 1, 1, 0, PENDING, {}},
    {64, 1, 1, 66, PENDING, {66, 126, 127}},
    {65, 1, 1, 70, PENDING, {70, 410, 408}},
    {66, 1, 1, 0, PENDING_ALWAYS, {404, 405, 406, 407, 409}},
    {67, 1, 2, 69, PENDING, {69, 1017, 1018, 1019, 1025, 1026, 1027, 1028}},
    {68, 1, 1, 537, ApiSetEdgeCorner, ApiVerifySwitchValue, ApiGetSwitchValue, {537, 690}},
    {69, 1, 1, 80, ApiSetMarginOverlap, ApiVerifySingleValue, ApiGetSingleValue, {80}},
    {70, 1, 1, 81, ApiSetCrops, ApiVerifyCrops, ApiGetPairValue, {81, 82}},
    {71, 1, 1, 691, ApiSetCreepMargins, ApiVerifyCreepMargins, ApiGetCreepMargins, {691, 692}},
    {72, 1, 1, 393, SINGLE, {393}},
    {73, 1, 1, 539, ApiSetPageSeparation, ApiVerifySingleValue, ApiGetPageSeparation, {539}},
    {74, 1, 1, 394, SINGLE, {394}},
    {75, 1, 1, 10358, kNoSet, kNoSet, ApiGetSingleValue, {10358}},
    {76, 1, 1, 218, ApiSetJobActionNow, ApiVerifySingleValue, ApiGetSingleValue, {218}},
    {77, 1, 1, 219, ApiSetJobActionNow, ApiVerifySingleValue, ApiGetSingleValue, {219}},
    {78, 1, 1, 220, ApiSetJobActionNow, ApiVerifySingleValue, ApiGetSingleValue, {220}},
    {79, 1, 1, 543, ApiSetFolding, ApiVerifyFolding, ApiGetFolding, {543, 544, 545, 693, 694, 695, 696}},
};

// The array length comes from the id range, 269 - 257 + 1 = 13, so a surplus row doesn't compile
// and a lacking one leaves a zero-filled entry that RowsInOrder rejects. Rows 258 to 261 have
// empty related lists: in this table a change of items 176 to 179 counts towards 262 alone. Row
// 262 has main item 0, which the shared one-value handlers refuse, so it needs handlers of its own
// that know their items.
constexpr StatusTableEntry kStatusHigh[kStatusHighLast - kStatusHighFirst + 1] = {
    {257, 1, 1, 129, SINGLE, {129}},
    // 258-261 name the quality-macro items but have no handlers at all.
    {258, 1, 1, 176, PENDING, {}},
    {259, 1, 1, 177, PENDING, {}},
    {260, 1, 1, 178, PENDING, {}},
    {261, 1, 1, 179, PENDING, {}},
    {262, 1, 1, 0, ApiSetUserQuality, ApiVerifyUserQuality, ApiGetUserQuality, {176, 177, 178, 179}},
    {263, 1, 1, 154, SINGLE, {154}},
    {264, 1, 1, 68, ApiSetTonerSave, ApiVerifyTonerSave, ApiGetSwitchValue, {68, 200}},
    {265, 1, 1, 130, GATED, {130}},
    {266, 1, 1, 131, ApiSetIcmType, ApiVerifySingleValue, ApiGetGatedItem, {131}},
    {267, 1, 1, 132, ApiSetIcmIntent, ApiVerifyObjectValue, ApiGetObjectValue, {132}},
    {268, 1, 1, 196, GATED, {196}},
    {269, 1, 1, 133, ApiSetMatchingMode, ApiVerifyObjectValue, ApiGetObjectValue, {133}},
};

#undef PENDING
#undef PENDING_ALWAYS
#undef SINGLE
#undef JOB_ACTION
#undef GATED
#undef OBJECT

// Every row sits at the index of its id.
constexpr bool RowsInOrder() {
  // Low ids start at 1, so index 6 must hold id 7. The array has a fixed length of 79; a row left
  // out at the end would stay zero-filled, and its id 0 fails this test as well.
  for (uint32_t i = 0; i < std::size(kStatusLow); ++i)
    if (kStatusLow[i].id != i + 1) return false;
  // High ids start at 257, so index 5 must hold id 262.
  for (uint32_t i = 0; i < std::size(kStatusHigh); ++i)
    if (kStatusHigh[i].id != kStatusHighFirst + i) return false;
  // Both tables were walked without a mismatch, so an index computed from an id reaches the row of
  // that id.
  return true;
}
// Evaluated while compiling: a row inserted, dropped or swapped stops the build. Without it the
// lookup by position would run another status's handlers with no sign of trouble at run time.
static_assert(RowsInOrder());

// The length is deduced from the array itself, so the bound can't drift from the table when rows
// are added.
template <class Row, size_t N>
const Row* At(const Row (&rows)[N], uint32_t index) {
  // The index is unsigned, so one test covers both ends: an id 0 turned into index 0 - 1 becomes
  // 0xFFFFFFFF and gives null instead of reading before the table.
  return index < N ? &rows[index] : nullptr;
}

}  // namespace

// Takes id - 1. A disabled row, such as 37, is returned like the others, so the caller has to look
// at `enabled` and at null handlers itself. Rows 10, 47 and 67 fill all eight related places and
// leave no room for the closing 0, so a walk over `related` must also stop at kStatusRelatedMax.
const StatusTableEntry* StatusTableLow(uint32_t index) { return At(kStatusLow, index); }
// Takes id - 257, so id 262 is index 5. The rows are constants with static lifetime: the pointer
// stays valid and nobody frees it.
const StatusTableEntry* StatusTableHigh(uint32_t index) { return At(kStatusHigh, index); }
