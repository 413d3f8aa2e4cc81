// The capability handlers by id: the one-test families as templates over the
// item they test, the rest one function each (caps-ids.cpp, caps-ids-more.cpp).
// Every handler has the CapsHandler form and the list builders' buffer rule
// (caps-lists.h): a null buffer asks for the count, a buffer gets at most
// `capacity` elements.
#pragma once

#include <cstdint>

#include "core/model/caps.h"
#include "core/model/context.h"
#include "query/api/caps-lists.h"
#include "query/api/value-checks.h"

// ---- one-test families

// 1 while the item's option 0 is usable under `Flags` (kUsableNotHidden,
// kUsableNotDisabled or both).
template <uint32_t Item, uint32_t Flags = kUsableNotHidden>
int32_t CapsUsable(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiIsOptionUsable(ctx, Item, 0, Flags) ? 1 : 0;
}

// 1 while the model has a node for the item.
template <uint16_t Item>
int32_t CapsAvailable(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return CapIsItemAvailable(ctx, 0, Item) ? 1 : 0;
}

// A constant answer.
template <int32_t Answer>
int32_t CapsConstant(DriverContext*, uint32_t, void*, uint32_t) {
  return Answer;
}

// The values of the item's PJL command row that the settings allow.
template <uint16_t Item>
int32_t CapsPjlValues(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueList(ctx, id, static_cast<int32_t*>(buffer), capacity, Item);
}

// The stored values of the item's options the rules do not hide; -1 when the
// list cannot be formed (or 0 with `FailAsZero`).
template <uint16_t Item, bool FailAsZero = false>
int32_t CapsItemValues(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  const int32_t n = CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, Item);
  return FailAsZero && n < 0 ? 0 : n;
}

// The names of those values in 64-byte slots (mode 0 short names, 1 the
// options' own texts).
template <uint16_t Item, int Mode>
int32_t CapsItemNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsItemValueNames(ctx, id, static_cast<char*>(buffer), capacity, Item, kCapsNameBytes, Mode);
}

// A limit of an item's model range as a length in 0.1 mm (rounded to the
// next larger 0.1 mm); -1 without a numeric range.
int32_t CapsRangeTenthMm(DriverContext* ctx, uint16_t item, bool maximum);
template <uint16_t Item, bool Maximum>
int32_t CapsLengthLimit(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return CapsRangeTenthMm(ctx, Item, Maximum);
}

// A limit of an item's model range as an unsigned 16-bit number; 65535
// without model data.
int32_t CapsRangeWord(DriverContext* ctx, uint16_t item, bool maximum);
template <uint16_t Item, bool Maximum>
int32_t CapsWordLimit(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return CapsRangeWord(ctx, Item, Maximum);
}

// The largest text the model lets the item hold (its string entry's length);
// 0 without a node.
int32_t CapsTextLimit(DriverContext* ctx, uint16_t item);
template <uint16_t Item>
int32_t CapsMaxTextLength(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return CapsTextLimit(ctx, Item);
}

// ---- ids 1-64 (caps-ids.cpp)

int32_t CapsColorPrinting(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 8
int32_t CapsLandscape(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);           // 9
int32_t CapsPapers(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);              // 10
int32_t CapsPaperNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 11
int32_t CapsPaperSizes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 12
int32_t CapsOutPaperNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 16
int32_t CapsMaxCopies(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);           // 17
int32_t CapsPrintMethods(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);        // 18
int32_t CapsScaling(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);             // 19
int32_t CapsScaleMax(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);            // 20
int32_t CapsScaleMin(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);            // 21
int32_t CapsCollate(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);             // 22
int32_t CapsSeveralSources(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 23
int32_t CapsWatermarkKinds(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 30
int32_t CapsWatermarkIds(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);        // 32
int32_t CapsWatermarkNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 33
int32_t CapsEmulations(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 45
int32_t CapsJobJoining(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 49
int32_t CapsHardDisk(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);            // 50, 51
int32_t CapsResolutionCodes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);     // 54
int32_t CapsMarkPaperTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 56
int32_t CapsApiFunc1Bit2(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);        // 57

// ---- ids 65-127, 257-282 and the extra ids (caps-ids-more.cpp)

int32_t CapsModelStapleTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);    // 66
int32_t CapsModelPunchTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);     // 67
int32_t CapsVersionAbove9(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 74
int32_t CapsFolding(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);             // 75
int32_t CapsNotificationKinds(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);   // 77
int32_t CapsAuthentication(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 82
int32_t CapsPresets(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);             // 85
int32_t CapsPresetNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);         // 86
int32_t CapsAuthenticationMode(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);  // 89
int32_t CapsAuthenticationModes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity); // 92
int32_t CapsLoadShare(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);           // 93
int32_t CapsVersionAbove12(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 95
int32_t CapsCoverMedia(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 98
int32_t CapsChapterMax(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 100
int32_t CapsDuplexTypesOn(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 103
int32_t CapsNupTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);            // 105
int32_t CapsNupTypesPerKind(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);     // 106
int32_t CapsColorModeCodes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 107
int32_t CapsCornerPositions(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);     // 109
int32_t CapsMarginOverlap(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 110
int32_t CapsApiFunc1Bit9(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);        // 118
int32_t CapsFoldingKinds(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);        // 126
int32_t CapsMediaTypeLongNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);  // 127
int32_t CapsUserQualities(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 271
int32_t CapsUserQualityNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);    // 272
int32_t CapsTonerSave(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);           // 274
int32_t CapsTonerSaveValues(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);     // 275
int32_t CapsColorMatching(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 276
int32_t CapsIcmTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);            // 277
int32_t CapsIcmIntents(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);          // 278
int32_t CapsIcmIntentNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);      // 279
int32_t CapsMatchingModes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 281
int32_t CapsMatchingModeNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);   // 282
int32_t CapsApiFunc1Bit10(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);       // 0x40000
int32_t CapsHeaderFooterLock(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);    // 0x50000
