// The capability rows: ids 1-127 (indexed by id - 1), 257-282 (by id - 257)
// and the three extra ids, found by search.
#include <array>
#include <initializer_list>

#include "query/api/caps-handlers.h"
#include "query/api/caps-ids.h"
#include "query/api/status-table.h"
#include "tables/item-ids.h"

namespace {

struct IdItem {
  uint32_t id;
  uint32_t item;
};
struct IdHandler {
  uint32_t id;
  CapsHandler handler;
};

// The item each gated capability's control stands for.
constexpr IdItem kRowItems[] = {
    {8, 15},     {55, 144},   {61, 134},  {64, 140},  {65, 141},  {70, 163},  {72, 193},  {75, 78},
    {76, 388},   {77, 1110},  {78, 1127}, {79, 103},  {80, 530},  {81, 531},  {82, 10354}, {84, 79},
    {85, 37},    {101, 679},  {102, 680}, {126, 543}, {262, 140}, {263, 140}, {264, 141}, {265, 141},
    {266, 177},  {267, 177},  {268, 178}, {269, 178}, {276, 130}, {277, 131}, {278, 132}, {279, 132},
    {280, 196},  {281, 133},  {282, 133},
};

// The handler of every capability id.
constexpr IdHandler kHandlers[] = {
    {1, CapsConstant<1>},
    {2, CapsPaperSources},
    {3, CapsPaperSourceNames},
    {4, CapsMediaTypes},
    {5, CapsMediaTypeNames},
    {6, CapsOutputTrays},
    {7, CapsOutputTrayNames},
    {8, CapsColorPrinting},
    {9, CapsLandscape},
    {10, CapsPapers},
    {11, CapsPaperNames},
    {12, CapsPaperSizes},
    {13, CapsCustomMaxPacked},
    {14, CapsCustomMinPacked},
    {15, CapsPjlValues<kItemQdmOutPaperSize>},
    {16, CapsOutPaperNames},
    {17, CapsMaxCopies},
    {18, CapsPrintMethods},
    {19, CapsScaling},
    {20, CapsScaleMax},
    {21, CapsScaleMin},
    {22, CapsCollate},
    {23, CapsSeveralSources},
    {24, CapsConstant<1>},
    {25, CapsDuplex},
    {26, CapsLengthLimit<kItemQdmMarginOdd, true>},
    {27, CapsLengthLimit<kItemQdmMarginOdd, false>},
    {28, CapsLengthLimit<kItemQdmMarginEven, true>},
    {29, CapsLengthLimit<kItemQdmMarginEven, false>},
    {30, CapsWatermarkKinds},
    {31, CapsUsable<kItemQdmFuncSelectWaterMark>},
    {32, CapsWatermarkIds},
    {33, CapsWatermarkNames},
    {34, CapsShiftMargins},
    {35, CapsLengthLimit<kItemQdmShiftMarginX, true>},
    {36, CapsLengthLimit<kItemQdmShiftMarginX, false>},
    {37, CapsLengthLimit<kItemQdmShiftMarginY, true>},
    {38, CapsLengthLimit<kItemQdmShiftMarginY, false>},
    {39, CapsPjlValues<kItemQdmSortType>},
    {40, CapsPjlValues<kItemQdmStapleType>},
    {41, CapsPjlValues<kItemQdmPunchType>},
    {42, CapsAvailable<kItemQdmExtOutputDirection>},
    {43, CapsUsable<kItemQdmExtOutputOrderly>},
    {44, CapsAvailable<kItemQdmExtOutputWhitePaper>},
    {45, CapsEmulations},
    {46, CapsAvailable<kItemQdmUserID>},
    {47, CapsItemValues<kItemQdmExtPrintArea>},
    {48, CapsAvailable<kItemQdmExtOutputPaperRotation>},
    {49, CapsJobJoining},
    {50, CapsHardDisk},
    {51, CapsHardDisk},
    {52, CapsUsable<kItemQdmActionStored, kUsableNotHidden | kUsableNotDisabled>},
    {53, CapsUsable<kItemQdmActionOverlay>},
    {54, CapsResolutionCodes},
    {55, CapsAvailable<kItemQdmPlaneUseCMYKCyan>},
    {56, CapsMarkPaperTypes},
    {57, CapsApiFunc1Bit2},
    {60, CapsAvailable<kItemQdmAdjustMode>},
    {61, CapsColorModes},
    {62, CapsAvailable<kItemQdmBrightness>},
    {63, CapsAvailable<kItemQdmContrast>},
    {64, CapsAvailable<kItemQdmSaturation>},
    {65, CapsAvailable<kItemQdmColorBalanceR>},
    {66, CapsModelStapleTypes},
    {67, CapsModelPunchTypes},
    {69, CapsAvailable<kItemQdmExtOutput2A4Fit>},
    {70, CapsAvailable<kItemQdmQualityFuncColorRevision>},
    {71, CapsAvailable<kItemQdmHFFuncSelectDate>},
    {72, CapsAvailable<kItemQdmExtOutputEMFSpool>},
    {73, CapsAvailable<kItemQdmImagePrint>},
    {74, CapsVersionAbove9},
    {75, CapsFolding},
    {76, CapsSeparationSheets},
    {77, CapsNotificationKinds},
    {78, CapsUsable<kItemWdmWMFuncSelectOrder>},
    {79, CapsUsable<kItemQdmHFFuncSelectOrder>},
    {80, CapsUsable<kItemQdmFunc2SelectJobComplete, kUsableNotHidden | kUsableNotDisabled>},
    {81, CapsUsable<kItemQdmFunc2SelectJobErr, kUsableNotHidden | kUsableNotDisabled>},
    {82, CapsAuthentication},
    {83, CapsMaxTextLength<kItemQdmJOBPassword>},
    {84, CapsUsable<kItemQdmFuncSelectCopyProtect>},
    {85, CapsPresets},
    {86, CapsPresetNames},
    {87, CapsUsable<kItemQdmPreviewPrint>},
    {88, CapsUsable<kItemQdmExtOutput2OrientationManualTray>},
    {89, CapsAuthenticationMode},
    {90, CapsMaxTextLength<kItemWdmAuthenticationUserName>},
    {91, CapsMaxTextLength<kItemWdmAuthenticationPassword>},
    {92, CapsAuthenticationModes},
    {93, CapsLoadShare},
    {94, CapsUsable<kItemQdmExtOutputIndexRotation>},
    {95, CapsVersionAbove12},
    {96, CapsUsable<kItemQdmFuncSelectBack>},
    {97, CapsUsable<kItemQdmFuncSelectReverseCover>},
    {98, CapsCoverMedia},
    {99, CapsUsable<kItemQdmFuncSelectChapter>},
    {100, CapsChapterMax},
    {101, CapsUsable<kItemQdmNupLayout>},
    {102, CapsUsable<kItemQdmBookLayout>},
    {103, CapsDuplexTypesOn},
    {104, CapsDuplexTypes},
    {105, CapsNupTypes},
    {106, CapsNupTypesPerKind},
    {107, CapsColorModeCodes},
    {108, CapsUsable<kItemQdmFunc2SelectEdgeCorner>},
    {109, CapsCornerPositions},
    {110, CapsMarginOverlap},
    {111, CapsUsable<kItemQdmFuncSelectCrops>},
    {112, CapsUsable<kItemQdmCreepMarginInside>},
    {113, CapsLengthLimit<kItemQdmCreepMarginInside, true>},
    {114, CapsLengthLimit<kItemQdmCreepMarginInside, false>},
    {115, CapsLengthLimit<kItemQdmCreepMarginOutside, true>},
    {116, CapsLengthLimit<kItemQdmCreepMarginOutside, false>},
    {117, CapsUsable<kItemQdmExtOutput2PaperFace>},
    {118, CapsApiFunc1Bit9},
    {119, CapsUsable<kItemQdmExtOutput2NearStandard>},
    {120, CapsUsable<kItemQdmPrnFuncReduceFont>},
    {121, CapsUsable<kItemQdmActionPause, kUsableNotHidden | kUsableNotDisabled>},
    {122, CapsUsable<kItemQdmActionSave, kUsableNotHidden | kUsableNotDisabled>},
    {123, CapsUsable<kItemQdmActionPrintAndSave, kUsableNotHidden | kUsableNotDisabled>},
    {124, CapsCustomMaxLimits},
    {125, CapsCustomMinLimits},
    {126, CapsFoldingKinds},
    {127, CapsMediaTypeLongNames},
    {257, CapsAvailable<kItemQdmAdjustObject>},
    {258, CapsWordLimit<kItemQdmBrightness, true>},
    {259, CapsWordLimit<kItemQdmBrightness, false>},
    {260, CapsWordLimit<kItemQdmContrast, true>},
    {261, CapsWordLimit<kItemQdmContrast, false>},
    {262, CapsWordLimit<kItemQdmSaturation, true>},
    {263, CapsWordLimit<kItemQdmSaturation, false>},
    {264, CapsWordLimit<kItemQdmColorBalanceR, true>},
    {265, CapsWordLimit<kItemQdmColorBalanceR, false>},
    {266, CapsItemValues<kItemQdmPrintMacro>},
    {267, CapsItemNames<kItemQdmPrintMacro, 0>},
    {268, CapsItemValues<kItemQdmBalanceMacro>},
    {269, CapsItemNames<kItemQdmBalanceMacro, 0>},
    {270, CapsUserMacros},
    {271, CapsUserQualities},
    {272, CapsUserQualityNames},
    {273, CapsAvailable<kItemQdmQualityFuncEcoColor>},
    {274, CapsTonerSave},
    {275, CapsTonerSaveValues},
    {276, CapsColorMatching},
    {277, CapsIcmTypes},
    {278, CapsIcmIntents},
    {279, CapsIcmIntentNames},
    {280, CapsAvailable<kItemQdmExtOutputprinterSide>},
    {281, CapsMatchingModes},
    {282, CapsMatchingModeNames},
};

// Capability rows in id order from `first`, every one enabled except those listed.
template <uint32_t N>
constexpr std::array<CapsTableEntry, N> MakeCapsRows(uint32_t first, std::initializer_list<uint32_t> disabled) {
  std::array<CapsTableEntry, N> rows{};
  for (uint32_t i = 0; i < N; ++i) {
    CapsTableEntry& row = rows[i];
    row.id = first + i;
    row.enabled = 1;
    row.revision = 1;
    for (uint32_t d : disabled)
      if (d == row.id) row.enabled = 0;
    for (const IdItem& x : kRowItems)
      if (x.id == row.id) row.item = x.item;
    for (const IdHandler& h : kHandlers)
      if (h.id == row.id && row.enabled) row.handler = h.handler;
  }
  return rows;
}

// Capabilities 58, 59 and 68 exist but answer nothing.
constexpr auto kCapsLow = MakeCapsRows<kCapsLowRows>(1, {58, 59, 68});
constexpr auto kCapsHigh = MakeCapsRows<kCapsHighLast - kCapsHighFirst + 1>(kCapsHighFirst, {});
constexpr std::array<CapsTableEntry, kCapsExtraRows> kCapsExtra{
    {{0x30000, 1, 1, 0, CapsColorMachine}, {0x40000, 1, 1, 0, CapsApiFunc1Bit10}, {0x50000, 1, 1, 0, CapsHeaderFooterLock}}};

template <class A>
const typename A::value_type* At(const A& rows, uint32_t index) {
  return index < rows.size() ? &rows[index] : nullptr;
}

}  // namespace

const CapsTableEntry* CapsTableLow(uint32_t index) { return At(kCapsLow, index); }
const CapsTableEntry* CapsTableHigh(uint32_t index) { return At(kCapsHigh, index); }

// ApiFindExtraCaps: a linear search of the three extra rows.
const CapsTableEntry* ApiFindExtraCaps(uint32_t id) {
  for (const auto& row : kCapsExtra)
    if (row.id == id) return &row;
  return nullptr;
}
