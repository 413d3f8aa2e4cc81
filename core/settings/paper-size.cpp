// Paper codes: standard, custom, free-size slot and "same as input" codes.
#include "core/model/item.h"
#include "core/model/value-list.h"
#include "core/model/feed.h"
#include "core/model/predicates.h"
#include "core/settings/paper-geometry.h"

namespace {

// The user free-size slot of a code read from `item`, else -1.
int UserFreeSlot(DriverContext* ctx, uint32_t item) {
  if (!ctx) return -1;
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, item));
  return code >= kPaperFreeFirst && code <= kPaperFreeLast ? code - kPaperFreeFirst : -1;
}

}  // namespace

int FreeSizeIsSlotPaper(uint16_t code, DriverContext*) { return code != 0 && DmIsCustomPaperCode(code); }

int DmIsPlausiblePaperCode(uint16_t code, DriverContext*) {
  if (code >= 1 && code <= 118) return 1;
  return ItemListHasValue(ItemFindAllowedValues(8), code) ? 1 : 0;
}

int DmIsAutoOutputPaper(uint16_t code, DriverContext*) { return code == kPaperSameAsInput; }

int DmIsCustomPaperCode(uint16_t code, DriverContext*) {
  return (code >= kPaperFreeFirst && code <= kPaperFreeLast) || code == kPaperCustomPrint ||
         code == kPaperCustomInput;
}

int DmGetInputFreeSizeIndex(DriverContext* ctx) { return UserFreeSlot(ctx, 8); }
int DmGetOutputFreeSizeIndex(DriverContext* ctx) { return UserFreeSlot(ctx, 46); }
