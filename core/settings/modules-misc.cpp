// Module 9's bodies: unit clamps, the separation-sheet cycle, public-field
// defaults, hidden plug-in controls and the colour-matching choices of a
// nested user-quality page.
#include "core/settings/modules-misc.h"

#include "core/model/context-modules.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/units.h"
#include "core/settings/bidi-link.h"
#include "core/settings/lists.h"
#include "core/settings/public-fields.h"
#include "tables/item-ids.h"
#include "tables/value-lists.h"

namespace {

// Answers the small, unrelated commands and events of module 9 by reading items from the store and
// writing results back. The two entry points only dispatch; an event's record is an array of slots
// that carries pointers and numbers in and, for some events, the answer out. The choice functions
// share the saved selections in ctx->work, which the flag bits mark as present: a cancelled page
// puts them back, an accepted one drops them.
constexpr uint32_t kNestedQualityPage = 0x20;
constexpr int32_t kDialogPlugins = 1003;
constexpr int32_t kCopyGuardControls[] = {2928, 2929, 2974};
constexpr int32_t kWatermarkControls[] = {2088, 2089, 2090, 2091, 2092, 2406, 2407};
// The colour-matching choices and their saved-selection bits.
constexpr uint32_t kChoiceItems[4] = {kItemQdmColorMatchingMode, kItemWdmColorMatchingText,
                                      kItemWdmColorMatchingLine, kItemWdmColorMatchingImage};

// The cast is unchecked, so the event number alone decides which type a slot may be read as; a
// zero slot becomes a null pointer.
template <typename T>
T* SlotPtr(ModuleSlot s) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(s));
}

// Keeps the low 16 bits as signed, so a stored 0xFFFB reads as -5 and compares correctly with
// negative limits.
int16_t Signed16(DriverContext* ctx, uint32_t item) { return static_cast<int16_t>(ItemGetValue(ctx, item)); }

bool Nested(const ModuleDialog* dialog) { return dialog && (dialog->kind & kNestedQualityPage); }

// Event 32: the model default of the record's item, as its stored value when
// the item keeps option numbers of a list node.
void PublicDefault(DriverContext* ctx, ModuleSlot* s) {
  // The item record comes in through slot 1 and the answer leaves in slot 2, which stays untouched
  // when there is no record.
  const ItemRecord* r = SlotPtr<const ItemRecord>(s[1]);
  if (!r) return;
  const uint16_t item = static_cast<uint16_t>(r->item);
  uint64_t value = ModelGetDefault(item, ctx);
  if (r->info && r->info->options && (ModelGetNodeKind(item, ctx) & 1)) value = ItemOptionIdToValue(ctx, r, value);
  s[2] = static_cast<uint32_t>(value);
}

// Event 66: controls of the plug-in page hidden while a plug-in claims them.
void HidePluginControls(DriverContext* ctx, ModuleSlot* s) {
  const ModuleDialog* d = SlotPtr<const ModuleDialog>(s[0]);
  ModuleControl* c = SlotPtr<ModuleControl>(s[1]);
  if (!d || !c || d->dialogId != kDialogPlugins) return;
  auto hide = [&](const int32_t* ids, size_t n) {
    // Replaces the low two bits of the state with 1 and keeps the others: 6 becomes 5.
    for (size_t i = 0; i < n; ++i)
      if (c->controlId == ids[i]) c->state = static_cast<uint16_t>((c->state & ~3u) | 1u);
  };
  if (ItemGetValue(ctx, kItemQdmFunc2SelectUICtrlCopyGuard)) hide(kCopyGuardControls, std::size(kCopyGuardControls));
  if (ItemGetValue(ctx, kItemQdmFunc2SelectUICtrlWaterMark)) hide(kWatermarkControls, std::size(kWatermarkControls));
}

}  // namespace

void MiscRunCommand(DriverContext* ctx, int16_t command) {
  switch (command) {
    case 329: ModClampItemToUnitLimits(ctx, kItemQdmAjstPosVer); return;
    case 330: ModClampItemToUnitLimits(ctx, kItemQdmAjstPosHor); return;
    case 331: ModClampItemToUnitLimits(ctx, kItemQdmCutPosAdjst); return;
    case 901: ModSyncSeparationCycle(ctx); return;
    default: return;
  }
}

void MiscRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* s) {
  if (!s) return;
  switch (event) {
    case kModEventQueryDevice:
      s[1] = BidiQueryDeviceForUi(ctx, s[0]);
      return;
    case kModEventPublicDefault:
      PublicDefault(ctx, s);
      return;
    case kModEventDialogCancelled:
      ModMiscRestoreChoices(ctx, SlotPtr<const ModuleDialog>(s[0]));
      return;
    case kModEventDialogAccepted:
      ModMiscForgetChoices(ctx, SlotPtr<const ModuleDialog>(s[0]));
      return;
    case kModEventPageRefresh:
      HidePluginControls(ctx, s);
      return;
    default:
      return;
  }
}

int ModClampItemToUnitLimits(DriverContext* ctx, uint32_t item) {
  const bool metric = UnitIsMetric(ctx);
  for (const UnitLimitRow* row = ItemGetUnitLimitTable(); row && row->item != 0; ++row) {
    // The loop goes on after a match and reads the item again for each row, so a later row for the
    // same item works on the value already clamped.
    if (row->item != item) continue;
    const int16_t v = Signed16(ctx, item);
    const int16_t lo = static_cast<int16_t>(metric ? row->metricMin : row->inchMin);
    const int16_t hi = static_cast<int16_t>(metric ? row->metricMax : row->inchMax);
    // Negative limits are stored as their 16-bit pattern: -50 goes in as 65486, which Signed16
    // turns back into -50.
    if (v < lo) ItemSetValue(ctx, item, static_cast<uint16_t>(lo));
    else if (v > hi) ItemSetValue(ctx, item, static_cast<uint16_t>(hi));
  }
  return 0;
}

void ModSyncSeparationCycle(DriverContext* ctx) {
  const int16_t copies = Signed16(ctx, kItemDmCopies);
  // Zero or negative copies leave the cycle as it was.
  if (copies > 0) ItemSetValue(ctx, kItemQdmSeparationSheetCycle, static_cast<uint16_t>(copies));
}

int ModIsCopiesBelowCycle(DriverContext* ctx) {
  return Signed16(ctx, kItemDmCopies) < Signed16(ctx, kItemQdmSeparationSheetCycle) ? 1 : 0;
}

// ModMiscRestoreChoices: the page closed without OK, so the choices a profile
// deletion changed take their saved values again, and the selected user
// quality is written with them.
void ModMiscRestoreChoices(DriverContext* ctx, const ModuleDialog* dialog) {
  if (!ctx || !ctx->work || !Nested(dialog)) return;
  // Only choices whose bit is set are put back: flags 5 restore choices 0 and 2.
  for (int i = 0; i < 4; ++i)
    if (ctx->work->cmmSavedFlags & (1u << i)) ItemSetValue(ctx, kChoiceItems[i], ctx->work->cmmSaved[i]);
  // The recheck must come before the save: it takes replacements for choices past the end of the
  // list from the stored quality, which saving would already have overwritten.
  CtxBroadcastEvent(ctx, kModEventCmmRecheck, nullptr);
  const int32_t quality = DmGetSelectedUserQuality(ctx);
  if (quality >= 0) QualitySaveByIndex(ctx, quality);
  // The accepted event reads its dialog from slot 0; this module's handler then clears the saved
  // flags, so the same values are not restored twice.
  ModuleSlot record[1] = {reinterpret_cast<uintptr_t>(dialog)};
  CtxBroadcastEvent(ctx, kModEventDialogAccepted, record);
}

void ModMiscForgetChoices(DriverContext* ctx, const ModuleDialog* dialog) {
  // Clearing the bits is enough, because saved values without their bit are ignored.
  if (ctx && ctx->work && Nested(dialog)) ctx->work->cmmSavedFlags = 0;
}
