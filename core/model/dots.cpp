// Resolution limit and dot limits.
#include "core/settings/paper-geometry.h"
#include "core/model/dots.h"

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Item values are narrowed here, and the helper chosen fixes the sign: a negative size read
// through U32 turns huge and fails a limit test, while S32 and S16 keep it negative.
uint32_t U32(DriverContext* ctx, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(ctx, item)); }
int32_t S32(DriverContext* ctx, uint32_t item) { return static_cast<int32_t>(ItemGetValue(ctx, item)); }
int16_t S16(DriverContext* ctx, uint32_t item) { return static_cast<int16_t>(ItemGetValue(ctx, item)); }

// Both sides must pass; a side exactly at the limit still does.
bool Within(DriverContext* ctx, uint32_t widthItem, uint32_t lengthItem, uint32_t limit) {
  return U32(ctx, widthItem) <= limit && U32(ctx, lengthItem) <= limit;
}

// The shared body of both forms.
uint16_t ResolutionLimit(DriverContext* ctx, uint32_t path, bool strict) {
  if (!ctx) return 0;
  const uint32_t qualityItem = path == 1 ? 38 : 14;
  // 1. A locked resolution replaces the current value. A lock code without a
  // resolution row (0, or a stored code the table lacks) counts as no lock.
  bool locked = false;
  uint32_t lockedDpi = 0, previous = 0;
  if (BuildHasFeature(ctx, 2) && ItemIsResolutionLocked(ctx)) {
    const ResolutionRow* row =
        CapFindResolution(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmLockDstResolutionBoth)));
    if (row && row->dpiX) {
      locked = true;
      lockedDpi = row->dpiX;
      // The old value must be read before the overwrite, because steps 5-6 compare it with the
      // limit.
      previous = U32(ctx, qualityItem);
      ItemSetValue(ctx, qualityItem, lockedDpi);
    }
  }
  // 2-3. Resolution items and paper geometry for the current settings.
  DriverDevmode* dm = ctx->devmode;
  if (path == 1)
    DmSyncPrintQualityFromResolution(dm, ctx);
  else
    DmSyncResolutionFromPrintQuality(dm, ctx);
  const uint32_t customFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // Both flags are needed: with only a length or only a width set, the paper size code decides the
  // geometry.
  if (path == 0 && (U32(ctx, 6) & customFields) == customFields)
    DmComputeCustomPaperGeometry(dm, ctx);
  else DmComputeSrcPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize)), 8, ctx, dm);
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)), 46, ctx, dm);
  // 4. Within the limit at this print quality?
  bool ok = true;
  // At 600 or below no paper is tested and the limit starts from 0.
  if (U32(ctx, 14) > 600) {
    uint32_t mode = U32(ctx, 227) & 0xFF;
    if (mode <= 2) {
      // Win9x tests both papers, the input against the smaller limit; elsewhere one paper is
      // tested, the input when the output is "same as input".
      if (SysIsWin9x())
        ok = Within(ctx, 41, 40, kDotLimit) && RuleIsDstPaperInWideDotLimit(ctx);
      else if (static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)) == kPaperSameAsInput)
        ok = RuleIsSrcPaperInWideDotLimit(ctx);
      else
        ok = RuleIsDstPaperInWideDotLimit(ctx);
    } else {
      ok = RuleIsDstPaperInDotLimit(ctx) && RuleIsScaledSrcPaperInDotLimit(ctx);
    }
  }
  // 5-6.
  uint32_t limit = ok ? 0 : 600;
  // Say the limit is 600 and the previous value was 300: the strict form clears the limit, the
  // lenient one keeps 600, or the locked dpi if that is lower. A limit of 0 stays 0 in both forms.
  if (locked) {
    if ((strict && previous <= limit) || (!strict && previous == limit))
      limit = 0;
    else if (lockedDpi < limit)
      limit = lockedDpi;
  }
  return static_cast<uint16_t>(limit);
}

}  // namespace

uint16_t RuleGetResolutionLimit(DriverContext* ctx, uint32_t path) { return ResolutionLimit(ctx, path, false); }
uint16_t RuleGetResolutionLimitStrict(DriverContext* ctx, uint32_t path) { return ResolutionLimit(ctx, path, true); }

int RuleIsDstPaperInDotLimit(DriverContext* ctx) { return Within(ctx, 48, 47, kDotLimit) ? 1 : 0; }
int RuleIsDstPaperInWideDotLimit(DriverContext* ctx) { return Within(ctx, 48, 47, kWideDotLimit) ? 1 : 0; }
int RuleIsSrcPaperInWideDotLimit(DriverContext* ctx) { return Within(ctx, 41, 40, kWideDotLimit) ? 1 : 0; }

// RuleIsScaledSrcPaperInDotLimit: signed sizes, scaled in 64 bits so a large
// size times a large factor cannot wrap into a small one.
int RuleIsScaledSrcPaperInDotLimit(DriverContext* ctx) {
  if (!ctx) return 0;
  int64_t w = S32(ctx, 41), l = S32(ctx, 40);
  // Scaling takes precedence: when it is on, the poster branch is skipped, even for type 2, which
  // leaves the size as it is.
  if (ItemGetValue(ctx, kItemQdmFuncSelectScale) != 0) {
    uint32_t type = U32(ctx, 87);
    if (type != 2) {
      int64_t h = S16(ctx, 89);
      int64_t v = type == 1 ? h : S16(ctx, 90);
      // Multiplying before dividing keeps the percentage exact up to the final truncation: 4961 at
      // 141 gives 699501 / 100 = 6995.
      w = w * h / 100;
      l = l * v / 100;
    }
  } else if (ItemGetValue(ctx, kItemQdmFuncSelectNup) != 0 && U32(ctx, 91) == 9 && U32(ctx, 92) >= 0x8001) {
    // The condition ensures k is at least 1. For 0x8001 only the shorter side doubles, so 5000 x
    // 7000 becomes 10000 x 7000; for 0x8003 both sides triple.
    int64_t k = static_cast<int64_t>(U32(ctx, 92)) - 0x8000;
    if (k == 1) {
      if (w < l)
        w *= 2;
      else
        l *= 2;
    } else {
      w *= k;
      l *= k;
    }
  }
  return w <= kDotLimit && l <= kDotLimit ? 1 : 0;
}
