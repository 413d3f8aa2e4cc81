// Input and output paper geometry in device dots, and the finishing sizes.
#include <algorithm>
#include <utility>

#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/feed.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/units.h"
#include "core/settings/lists.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/value-check.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"

namespace {

// The DEVMODE field bits that go with items 9 (length) and 10 (width). The source path sets or
// clears the two together, so one is not announced without the other.
constexpr uint32_t kCustomFields = DM_PAPERLENGTH | DM_PAPERWIDTH;

uint32_t U32(DriverContext* ctx, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(ctx, item)); }
// 2 is DMORIENT_LANDSCAPE in the DEVMODE.
bool Landscape(DriverContext* ctx) { return ItemGetValue(ctx, kItemDmOrientation) == 2; }

// 1/1200 inch at r dpi (0 at 0 dpi; saturates rather than wraps).
uint32_t Dots(uint32_t v, uint32_t r) { return UnitMulDiv(v, kInternalPerInch, r); }

// A size less both margins, never below 0 or above 32 bits.
uint32_t Inner(uint32_t size, int32_t margin) {
  // Widened to 64 bits so that doubling the margin or going below 0 cannot wrap before the clamp:
  // 6600 dots with margin 100 give 6400, and 150 with margin 100 give 0 instead of a huge unsigned
  // number.
  const int64_t v = static_cast<int64_t>(size) - 2 * static_cast<int64_t>(margin);
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}
// The printable size between two edges, never below 0.
uint32_t Span(int32_t from, int32_t to) {
  return static_cast<uint32_t>(std::max<int64_t>(static_cast<int64_t>(to) - from, 0));
}

// Item 6 holds the DEVMODE field bits. The clear mask is applied first, so a bit passed in both
// masks ends up set, and bits in neither keep their state.
void SetFields(DriverContext* ctx, uint32_t set, uint32_t clear) {
  ItemSetValue(ctx, 6, (U32(ctx, 6) & ~clear) | set);
}

// The printable area of a paper code read through an item's option list;
// zeros when the model has none. 1 found.
int AreaOf(DriverContext* ctx, uint32_t item, uint16_t code, RECTL* rect, SIZEL* size) {
  *rect = RECTL{};
  *size = SIZEL{};
  const auto option = static_cast<uint16_t>(ItemValueToOptionId(ctx, ItemFindById(ctx, item), code));
  return PaperGetPrintableArea(ctx, rect, size, option);
}

// A free-size length limit (item 936 width, 937 length) applied to v.
uint32_t ClampToFreeLimits(DriverContext* ctx, uint16_t item, uint32_t v) {
  int32_t min = 0, max = 0;
  // Without limits the length passes unchanged. The limits arrive in the context's display unit
  // and are converted to 1/1200 inch, the unit of v, before comparing; a negative limit counts as
  // 0.
  if (!UnitGetFreeSizeLimits(ctx, item, &min, &max)) return v;
  const uint8_t unit = UnitOfContext(ctx);
  const uint32_t lo = UnitDisplayToInternal(unit, static_cast<uint32_t>(std::max(min, 0)), kInternalPerInch);
  const uint32_t hi = UnitDisplayToInternal(unit, static_cast<uint32_t>(std::max(max, 0)), kInternalPerInch);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// The slot record's width and length (0 without one; a negative length as 0).
void FreeSizeOf(DriverContext* ctx, int slot, uint32_t* width, uint32_t* length, int16_t* orientation) {
  const FreeSizeRecord* r = FreeSizeGetRecord(ctx, slot);
  *width = r ? static_cast<uint32_t>(std::max(r->width, 0)) : 0;
  *length = r ? static_cast<uint32_t>(std::max(r->length, 0)) : 0;
  if (orientation) *orientation = r ? r->orientation : 0;
}

// Refreshes a slot's cache entry from the code's custom size and loads it into
// the free-size items; returns the slot.
int RefreshFreeSize(DriverContext* ctx, uint16_t code) {
  const int slot = FreeSizeSlotFromPaper(code, ctx);
  // The cache entry has to be refreshed before it is loaded into the items, and callers read the
  // slot's record after this returns, so they see the code's current custom size.
  FreeSizeCacheCustomSize(ctx, code, slot);
  FreeSizeLoadByIndex(ctx, slot);
  return slot;
}

// Fills items 40-45 with the input paper's length, width, printable length, printable width, left
// margin and top margin in dots, then brings items 9, 10 and the field bits into line. A free-size
// code is computed from its slot record; other codes take the model's stored area. The oriented
// flag matters just for free sizes in landscape.
void SrcGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode, bool oriented) {
  if (!ctx) return;
  RECTL rect;
  SIZEL size;
  const int found = AreaOf(ctx, item, code, &rect, &size);
  // Cleared before the branches, so a fixed paper, or one refused further down, does not inherit
  // the big-paper mark of an earlier free size.
  ItemSetValue(ctx, 85, 0);
  if (FreeSizeIsSlotPaper(code, ctx)) {
    const uint32_t r = U32(ctx, 38);
    uint32_t width, length;
    FreeSizeOf(ctx, RefreshFreeSize(ctx, code), &width, &length, nullptr);
    width = ClampToFreeLimits(ctx, 936, width);
    length = ClampToFreeLimits(ctx, 937, length);
    // The graphics library lays a landscape free size out turned in both
    // forms; the interface library keeps the turned size in the DEVMODE.
    const CoreFlavour flavour = CoreGetVariant().flavour;
    // In landscape the graphics library turns the size in both forms, the others just in the
    // oriented form. A portrait 8 x 10 inch entry thus gets a length of 8 and a width of 10. The
    // margins are not turned: top still goes with the length, left with the width.
    const bool swap = Landscape(ctx) && (oriented || flavour == kFlavourGraphics);
    const bool swapBack = swap && flavour == kFlavourQuery;
    if (swap) std::swap(length, width);
    const bool big = length > kPaperBigLimit || width > kPaperBigLimit;
    ItemSetValue(ctx, 85, big ? 1 : 0);
    const uint32_t lengthDots = Dots(length, r), widthDots = Dots(width, r);
    ItemSetValue(ctx, 40, lengthDots);
    ItemSetValue(ctx, 41, widthDots);
    // The lookup result is not tested for free sizes. When no area was found the rectangle is all
    // zeros, so the printable size equals the full size.
    ItemSetValue(ctx, 42, Inner(lengthDots, rect.top));
    ItemSetValue(ctx, 43, Inner(widthDots, rect.left));
    ItemSetValue(ctx, 44, static_cast<uint32_t>(rect.left));
    ItemSetValue(ctx, 45, static_cast<uint32_t>(rect.top));
    // The dots above keep the turned size; for the query flavour, items 9 and 10 below get the
    // unturned one.
    if (swapBack) std::swap(length, width);
    // Past the limit on either side, items 9 and 10 are zeroed and their field bits dropped, so
    // the size is carried by the dot items and item 85 alone.
    if (big) {
      ItemSetValue(ctx, 9, 0);
      ItemSetValue(ctx, 10, 0);
      SetFields(ctx, 0, kCustomFields);
    } else {
      // A module that sets done takes over items 9 and 10, which are then left as it leaves them.
      // The field bits are set either way.
      PaperCustomSizeEvent event{devmode, 0};
      CtxBroadcastEvent(ctx, kModEventCustomPaperSize, &event);
      if (!event.done) {
        ItemSetValue(ctx, 9, UnitInternalToDisplay(kUnitTenthMm, length, kInternalPerInch));
        ItemSetValue(ctx, 10, UnitInternalToDisplay(kUnitTenthMm, width, kInternalPerInch));
      }
      SetFields(ctx, kCustomFields, 0);
    }
  } else {
    // A code hidden in item 8's list, or without a stored area, stops here: items 40-45, 9, 10 and
    // the field bits keep their former values, and DM_PAPERSIZE is not added.
    if (DmCheckItemValueNotHidden(8, code, ctx) != 1 || !found) return;
    ItemSetValue(ctx, 40, static_cast<uint32_t>(size.cy));
    ItemSetValue(ctx, 41, static_cast<uint32_t>(size.cx));
    ItemSetValue(ctx, 42, Span(rect.top, rect.bottom));
    ItemSetValue(ctx, 43, Span(rect.left, rect.right));
    ItemSetValue(ctx, 44, static_cast<uint32_t>(rect.left));
    ItemSetValue(ctx, 45, static_cast<uint32_t>(rect.top));
    SIZEL model{};
    if (PaperGetModelSize(ctx, &model, 0)) {
      ItemSetValue(ctx, 9, static_cast<uint32_t>(model.cy));
      ItemSetValue(ctx, 10, static_cast<uint32_t>(model.cx));
    }
    SetFields(ctx, 0, kCustomFields);
  }
  SetFields(ctx, DM_PAPERSIZE, 0);
}

// Items 47-52 mirror 40-45 in the same order, for example 42 (printable length) into 49. The input
// geometry must therefore be computed first.
void CopyInputToOutput(DriverContext* ctx) {
  for (uint32_t i = 0; i < 6; ++i) ItemSetValue(ctx, 47 + i, ItemGetValue(ctx, 40 + i));
}

// Fills items 47-52 for the output paper, then refreshes the finishing sizes. An automatic output
// code is first replaced by the input paper's code and may end in a plain copy of the input
// geometry.
void OutGeometry(uint16_t code, uint32_t item, DriverContext* ctx, bool oriented) {
  if (!ctx) return;
  SIZEL out{};
  if (PaperGetOutputSize(ctx, &out)) {
    ItemSetValue(ctx, 596, static_cast<uint32_t>(out.cy));
    ItemSetValue(ctx, 597, static_cast<uint32_t>(out.cx));
  }
  const CoreFlavour flavour = CoreGetVariant().flavour;
  if (DmIsAutoOutputPaper(code)) {
    code = static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize));
    const bool freeInput = FreeSizeIsSlotPaper(code, ctx);
    // The graphics library copies the input geometry for fixed and free papers alike. The others
    // copy it for free sizes and let a fixed input code go on through the lookup below. Both
    // copies return before the finishing sizes are recomputed.
    if (flavour == kFlavourGraphics) {
      if (freeInput) RefreshFreeSize(ctx, code);
      CopyInputToOutput(ctx);
      return;
    }
    if (freeInput) {
      CopyInputToOutput(ctx);
      return;
    }
  }
  ItemRecord* record = ItemFindById(ctx, item);
  // A code that the given item's list does not offer, such as an input code put in for automatic
  // output, is looked up through item 8's list instead.
  const uint32_t listItem = ItemValueHasOptionId(ctx, record, code) ? item : 8;
  RECTL rect;
  SIZEL size;
  const int found = AreaOf(ctx, listItem, code, &rect, &size);
  if (FreeSizeIsSlotPaper(code, ctx)) {
    const int slot = RefreshFreeSize(ctx, code);
    // Here the length uses item 39's resolution and the width item 38's, whereas the input side
    // uses item 38 for both.
    const uint32_t rx = U32(ctx, 38), ry = U32(ctx, 39);
    uint32_t width, length;
    int16_t entryOrientation;
    FreeSizeOf(ctx, slot, &width, &length, &entryOrientation);
    // The graphics library goes by the orientation stored in the slot entry and ignores the
    // oriented flag; the others turn the size in the oriented form when the job is landscape.
    const bool swap = flavour == kFlavourGraphics ? entryOrientation == 2 : oriented && Landscape(ctx);
    if (swap) std::swap(length, width);
    const uint32_t lengthDots = Dots(length, ry), widthDots = Dots(width, rx);
    ItemSetValue(ctx, 47, lengthDots);
    ItemSetValue(ctx, 48, widthDots);
    ItemSetValue(ctx, 49, Inner(lengthDots, rect.top));
    ItemSetValue(ctx, 50, Inner(widthDots, rect.left));
  } else {
    if (DmCheckItemValueNotHidden(8, code, ctx) != 1 || !found) return;
    ItemSetValue(ctx, 47, static_cast<uint32_t>(size.cy));
    ItemSetValue(ctx, 48, static_cast<uint32_t>(size.cx));
    ItemSetValue(ctx, 49, Span(rect.top, rect.bottom));
    ItemSetValue(ctx, 50, Span(rect.left, rect.right));
  }
  ItemSetValue(ctx, 51, static_cast<uint32_t>(rect.left));
  ItemSetValue(ctx, 52, static_cast<uint32_t>(rect.top));
  DmComputeFinishingSizes(ctx);
}

}  // namespace

// Free sizes stay unturned in this form, except in the graphics library, where both forms give the
// same result.
void DmComputeSrcPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode) {
  SrcGeometry(code, item, ctx, devmode, false);
}

void DmComputeSrcPaperGeometryOriented(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode) {
  SrcGeometry(code, item, ctx, devmode, true);
}

// DmComputeCustomPaperGeometry: the DEVMODE's own size at the print quality.
void DmComputeCustomPaperGeometry(DriverDevmode*, DriverContext* ctx) {
  if (!ctx) return;
  const uint32_t r = U32(ctx, 14);
  RECTL rect;
  SIZEL size;
  AreaOf(ctx, 8, kPaperCustomInput, &rect, &size);
  // Items 9 and 10 are in tenths of a millimetre; passing the dpi as units per inch yields dots
  // directly, so 254 (one inch) at 600 dpi gives 600. Item 14 serves both directions.
  const uint32_t lengthDots = UnitDisplayToInternal(kUnitTenthMm, U32(ctx, 9), r);
  const uint32_t widthDots = UnitDisplayToInternal(kUnitTenthMm, U32(ctx, 10), r);
  ItemSetValue(ctx, 40, lengthDots);
  ItemSetValue(ctx, 41, widthDots);
  ItemSetValue(ctx, 42, Inner(lengthDots, rect.top));
  ItemSetValue(ctx, 43, Inner(widthDots, rect.left));
  ItemSetValue(ctx, 44, static_cast<uint32_t>(rect.left));
  ItemSetValue(ctx, 45, static_cast<uint32_t>(rect.top));
}

void DmComputeOutPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode*) {
  OutGeometry(code, item, ctx, false);
}

void DmComputeOutPaperGeometryOriented(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode*) {
  OutGeometry(code, item, ctx, true);
}

// DmComputeFinishingSizes: body and finished custom sizes, cut positions.
void DmComputeFinishingSizes(DriverContext* ctx) {
  if (!ctx) return;
  // Each size is written just when its query succeeds; otherwise its pair of items keeps the
  // former values.
  SIZEL s{};
  if (PaperGetBodyCustomSize(ctx, &s)) {
    ItemSetValue(ctx, 1248, static_cast<uint32_t>(s.cy));
    ItemSetValue(ctx, 1249, static_cast<uint32_t>(s.cx));
  }
  s = SIZEL{};
  if (PaperGetFinishCustomSize(ctx, &s)) {
    ItemSetValue(ctx, 1250, static_cast<uint32_t>(s.cy));
    ItemSetValue(ctx, 1251, static_cast<uint32_t>(s.cx));
  }
  // Codes 1-7 land in items 1252-1258, directly after the finished width in 1251.
  for (uint32_t code = 1; code <= 7; ++code)
    ItemSetValue(ctx, 1251 + code, static_cast<uint32_t>(ItemGetCutPositionMm(ctx, code)));
}
