// Validity tests of the public fields and the small getters around them. A
// test asks the model first; when the item is not bound or has no node, the
// build's fallback range decides.
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/value-list.h"
#include "core/settings/public-fields.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/value-check.h"
#include "tables/item-ids.h"

namespace {

// The model's answer for a short field (stored as its 16-bit pattern): 1, 0, or
// -1 when the fallback must decide.
int AskShort(uint32_t item, int32_t v, DriverContext* ctx, bool repair = false) {
  // Going through 16 bits keeps a negative value from being sign-extended to 64: -1 is looked up
  // as 65535.
  const uint64_t stored = static_cast<uint16_t>(v);
  const int r = repair ? DmCheckItemValueNotHiddenRepair(item, stored, ctx) : DmCheckItemValueNotHidden(item, stored, ctx);
  // Only a missing item or node hands the choice to the fallback; any other result but allowed is
  // a firm 0.
  if (r == kValueNoItem || r == kValueNotAvailable) return -1;
  return r == kValueAllowed ? 1 : 0;
}

// The same answers as AskShort for 32-bit fields: -1 is looked up as 4294967295.
int AskLong(uint32_t item, int32_t v, DriverContext* ctx) {
  const int r = DmCheckItemValueNotHidden(item, static_cast<uint32_t>(v), ctx);
  if (r == kValueNoItem || r == kValueNotAvailable) return -1;
  return r == kValueAllowed ? 1 : 0;
}

// The model's 0 beats a fallback that would accept. The fallback is an argument, so it is worked
// out even when it is not used.
int Decide(int asked, bool fallback) { return asked >= 0 ? asked : (fallback ? 1 : 0); }

}  // namespace

// The Windows DMRES codes, from draft (-1) to high (-4).
int DmIsDmresCode(int32_t v) { return v >= -4 && v <= -1; }

int DmIsValidSource(int32_t v, DriverContext* ctx) {
  return Decide(AskShort(13, v, ctx), (v >= 1 && v <= 15) || ItemIsValueAllowed(13, v));
}
// The only test that uses the repairing check.
int DmIsValidOrientation(int32_t v, DriverContext* ctx) { return Decide(AskShort(7, v, ctx, true), v == 1 || v == 2); }
// There is no fallback range, so without an answer from the model every code is refused and
// MergePaper takes the default paper. Free-size codes are handled there before this test.
int DmIsValidPaperSize(int32_t v, DriverContext* ctx) { return Decide(AskShort(8, v, ctx), false); }
// Takes no DMRES codes in its fallback range; DmMergePrintQuality sorts those out first.
int DmIsValidPrintQuality(int32_t v, DriverContext* ctx) { return Decide(AskShort(14, v, ctx), ItemIsValueAllowed(14, v)); }
int DmIsValidDuplex(int32_t v, DriverContext* ctx) { return Decide(AskShort(16, v, ctx), v >= 1 && v <= 3); }
int DmIsValidColor(int32_t v, DriverContext* ctx) { return Decide(AskShort(15, v, ctx), v == 1 || v == 2); }
int DmIsValidTTOption(int32_t v, DriverContext* ctx) { return Decide(AskShort(18, v, ctx), v >= 1 && v <= 4); }
int DmIsValidIcmMethod(int32_t v, DriverContext* ctx) {
  return Decide(AskLong(27, v, ctx), (v >= 1 && v <= 4) || ItemIsValueAllowed(27, v));
}
int DmIsValidIcmIntent(int32_t v, DriverContext* ctx) {
  return Decide(AskLong(28, v, ctx), v == 1 || v == 2 || ItemIsValueAllowed(28, v));
}
int DmIsValidMediaType(int32_t v, DriverContext* ctx) {
  return Decide(AskLong(29, v, ctx), (v >= 1 && v <= 3) || ItemIsValueAllowed(29, v));
}
// The fallback takes 1 to 4 and 10, and beyond these whatever the item's value list allows.
int DmIsValidDitherType(int32_t v, DriverContext* ctx) {
  return Decide(AskLong(30, v, ctx), (v >= 1 && v <= 4) || v == 10 || ItemIsValueAllowed(30, v));
}
// Accepts every name, so a caller must do its own check for an empty one.
int DmIsValidFormName(const WCHAR*, DriverContext*) { return 1; }

int32_t DmGetSelectedStampId(DriverContext* ctx) {
  return ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) ? static_cast<int32_t>(ItemGetValue(ctx, kItemQdmWmID)) : -1;
}

int32_t DmGetSelectedUserQuality(DriverContext* ctx) {
  if (ItemGetValue(ctx, kItemQdmUseUserMacro) != 1) return -1;
  // Option number 135 is the first user quality: 135 gives 0 and 137 gives 2.
  return static_cast<int32_t>(ItemGetOptionId(ctx, 179)) - 135;
}

// Reduces any nonzero answer to 1, as the header promises.
int DmIsCollateAvailable(DriverContext* ctx) { return CmdIsCollateAvailable(ctx) ? 1 : 0; }

void ModRaiseChapterRecheck(DriverContext* ctx) { ModRaiseEvent(ctx, kModEventChapterRecheck, nullptr, nullptr); }
void ModRaiseChapterLoad(DriverContext* ctx) { ModRaiseEvent(ctx, kModEventChapterLoad, nullptr, nullptr); }
