// The paper step after a change of the input or output paper.
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/settings/lists.h"
#include "core/settings/paper-geometry.h"
#include "tables/item-ids.h"

// PaperSyncAfterChange: the mode is compared as 16 bits.
void PaperSyncAfterChange(DriverContext* ctx, uint32_t mode) {
  if (!ctx) return;
  switch (static_cast<uint16_t>(mode)) {
    case 1: {
      DmComputeSrcPaperGeometryOriented(static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize)), kItemDmPaperSize,
                                        ctx, ctx->devmode);
      const auto out = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmOutPaperSize));
      // Code 1024, output same as input, lies outside this range and goes on to the output
      // geometry unchanged.
      const bool automatic = out >= kPaperAutoFirst && out <= kPaperAutoLast;
      // The size found for an automatic code is only passed along; this step does not write it
      // back to the item.
      DmComputeOutPaperGeometryOriented(static_cast<uint16_t>(automatic ? PaperGetAutoOutputSize(ctx) : out),
                                        kItemQdmOutPaperSize, ctx, ctx->devmode);
      PaperSyncZoom(ctx, automatic);
      return;
    }
    case 3:
    case 4: {
      // The mode needs the same 16-bit cut as in the switch: 0x10003 lands here as 3 and would
      // otherwise read the output paper.
      const auto code = static_cast<uint32_t>(ItemGetValue(ctx, static_cast<uint16_t>(mode) == 3 ? kItemDmPaperSize : kItemQdmOutPaperSize));
      // Code 386 loads entry 2; the custom codes 256 and 448 have no entry and load nothing.
      if (code >= kPaperFreeFirst && code <= kPaperFreeLast) FreeSizeLoadByIndex(ctx, static_cast<int>(code - kPaperFreeFirst));
      return;
    }
    default:
      return;
  }
}
