// Module 3, the custom paper size in inches: the static limit table and the
// per-model tables, the limits of the size controls, and the events that keep
// the inch items in step with the edits, the spins and the DEVMODE.
//
// Invariant: outside inch editing (display unit 0.1 mm, a paper that is not the
// custom size, or the print custom size being edited) no event changes
// anything, yet every event of the module is answered.
#include "core/settings/modules-custom-size.h"

#include <cstddef>

#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

// The three alternative edits and spins of the custom-size input dialog.
constexpr int32_t kLengthEdits[3] = {2682, 2683, 2684};
constexpr int32_t kWidthEdits[3] = {2689, 2690, 2691};

bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

bool IsLengthControl(int32_t c) {
  switch (c) {
    case 2220: case 2221: case 2392: case 2393: case 2400: case 2401: return true;
    default: return In(c, 2682, 2687);
  }
}

bool IsWidthControl(int32_t c) {
  switch (c) {
    case 2224: case 2225: case 2394: case 2395: case 2398: case 2399: return true;
    default: return In(c, 2689, 2694);
  }
}

// Edits shown with hundredths in inch (event 51).
bool ShowsHundredths(int32_t c) {
  switch (c) {
    case 2220: case 2224: case 2392: case 2394: case 2398: case 2400: return true;
    default: return In(c, 2682, 2684) || In(c, 2689, 2691);
  }
}

// The inch item an edit (or, with `spin`, a spin control) of dialog 1041
// stands for; 0 for another control.
uint32_t InchItemOf(int32_t c, bool spin) {
  if (spin) return In(c, 2685, 2687) ? kItemQdmPaperINCHLength : In(c, 2692, 2694) ? kItemQdmPaperINCHWidth : 0;
  return In(c, 2682, 2684) ? kItemQdmPaperINCHLength : In(c, 2689, 2691) ? kItemQdmPaperINCHWidth : 0;
}

int32_t ControlId(ModuleSlot* s) {
  const auto* c = s ? reinterpret_cast<const ModuleControl*>(static_cast<uintptr_t>(s[0])) : nullptr;
  return c ? c->controlId : 0;
}

// The running platform's class in the limit table.
uint16_t PlatformClass() { return SysIsWin9x() ? 1 : 2; }

// The display unit's whole values: a limit whose round trip leaves the
// internal range moves one display unit inward.
void KeepInsideDisplayUnits(DriverContext* ctx, int32_t* max, int32_t* min) {
  const int32_t dMax = UnitGetItemInDisplay(ctx, 0, *max);
  if (UnitSetItemFromDisplay(ctx, 0, dMax) > *max) *max = UnitSetItemFromDisplay(ctx, 0, dMax - 1);
  const int32_t dMin = UnitGetItemInDisplay(ctx, 0, *min);
  if (UnitSetItemFromDisplay(ctx, 0, dMin) < *min) *min = UnitSetItemFromDisplay(ctx, 0, dMin + 1);
}

// The model range of a control's node (1/1200 inch); false without one.
bool NodeRange(DriverContext* ctx, const ControlRecord* control, int32_t* lo, int32_t* hi) {
  const ModelNode* node = control ? ModelFindNodeBySymbol(control->symbol, ctx) : nullptr;
  if (!node) return false;
  const ModelNode n = ModelReadNode(node);
  if (ModelKindMasked(n.kind) != kKindNumeric || !n.data) return false;
  const auto* data = static_cast<const BYTE*>(n.data);
  *lo = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, minimum));
  *hi = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, maximum));
  return true;
}

const ControlRecord* FindControl(DriverContext* ctx, int32_t dialog, int32_t control) {
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  return d ? CtxFindControlById(ctx, d, control) : nullptr;
}

// One inch item from its 1/1200-inch item, inside the shown edit's ranges.
void SyncOne(DriverContext* ctx, uint32_t inchItem, uint32_t sourceItem, int32_t edit) {
  const int32_t internal = static_cast<int32_t>(ItemGetOptionId(ctx, sourceItem));
  int32_t shown = UnitGetItemInDisplay(ctx, static_cast<uint16_t>(sourceItem), 0);
  int32_t dMin = 0, dMax = 0, lo = 0, hi = 0;
  const bool limits = UnitGetControlLimits(ctx, edit, &dMin, &dMax) != 0;
  if (limits && NodeRange(ctx, FindControl(ctx, kDialogCustomSizeInput, edit), &lo, &hi)) {
    if (hi >= internal && dMax < shown) shown = dMax;
    if (internal >= lo && shown < dMin) shown = dMin;
  }
  if (ItemGetValue(ctx, inchItem) != static_cast<uint32_t>(shown)) ItemSetValue(ctx, inchItem, static_cast<uint32_t>(shown));
}

// Events 44 and 45 carry a DEVMODE; none given means the context's own.
BYTE* EventDevmode(DriverContext* ctx, BYTE* given) {
  if (given) return given;
  return ctx->devmode ? ctx->devmode->bytes : nullptr;
}

// Event 47: the free sizes into their slots after OK, and the paper kept in
// step with a changed free-size choice.
void AfterValueChange(DriverContext* ctx, ModuleSlot* s) {
  if (!s) return;
  const auto* dialog = reinterpret_cast<const ModuleDialog*>(static_cast<uintptr_t>(s[0]));
  const auto* node = reinterpret_cast<const ModelNode*>(static_cast<uintptr_t>(s[1]));
  if (dialog && dialog->dialogId == kDialogFreeSizeEdit && ctx->work && ctx->work->sheetOkPressed)
    for (int32_t n = 0; n < kFreeSizeCount; ++n) FreeSizeCacheToSlotItems(ctx, n);
  if (!node) return;
  const DialogRecord* d = dialog ? CtxFindDialog(ctx, dialog->dialogId) : nullptr;
  const ControlRecord* control = CtxFindControlBySymbol(ctx, d, ModelReadNode(node).symbol);
  if (!control) return;
  if (control->controlId == 2017) PaperSyncAfterChange(ctx, 3);
  else if (control->controlId == 2023 || control->controlId == 2053) PaperSyncAfterChange(ctx, 4);
}

}  // namespace

// CustomSizeFindModelTable: the model's place in the model list picks the
// first table whose mask has its bit.
const CustomSizeLimitRow* CustomSizeFindModelTable(DriverContext* ctx) {
  const CustomSizeModelTable* list = CustomSizeGetModelTableList();
  if (!list || !list->limits || !ctx || !ctx->constants || !ctx->constants->supportedModels) return nullptr;
  const WCHAR* name = SysGetDriverName(ctx);
  if (!name) return nullptr;
  int position = 0;
  for (int i = 0; i < CtxGetSupportedModelCount(ctx); ++i) {
    const SupportedModel* m = CtxGetSupportedModel(ctx, i);
    if (m && m->driverName && VxView(m->driverName) == VxView(name)) {
      position = i + 1;
      break;
    }
  }
  if (position == 0 || position > 64) return nullptr;
  for (; list->limits; ++list)
    if (list->modelMask & (uint64_t{1} << (position - 1))) return list->limits;
  return nullptr;
}

// CustomSizeGetTrayLimits: the first row for the tray, orientation and
// platform; the alternative-tray scan is off in this build.
int CustomSizeGetTrayLimits(DriverContext* ctx, int32_t tray, int32_t orientation, int32_t* max, int32_t* min,
                            int length) {
  if (!max || !min) return 0;
  const CustomSizeLimitRow* row = CustomSizeFindModelTable(ctx);
  if (!row) row = ItemGetCustomSizeLimitTable();
  const uint16_t platform = PlatformClass();
  for (; row->tray != 0; ++row) {
    if (row->tray != tray || row->orientation != orientation) continue;
    if (row->platformClass != 3 && row->platformClass != platform) continue;
    const int32_t* pair = row->limits + (UnitIsMetric(ctx) ? 0 : 4) + (length ? 0 : 2);
    int32_t hi = pair[0], lo = pair[1];
    KeepInsideDisplayUnits(ctx, &hi, &lo);
    *max = hi;
    *min = lo;
    return 1;
  }
  return 0;
}

// CustomSizeGetDialogControlLimits: the tray and orientation follow the dialog
// (and, in 1041, which custom size is being edited).
int CustomSizeGetDialogControlLimits(DriverContext* ctx, int32_t dialog, int32_t control, int32_t* max, int32_t* min) {
  if (!ctx) return 0;
  uint32_t trayItem = 0, orientItem = 0;
  if (dialog == kDialogFreeSizeEdit) {
    trayItem = kItemWdmFreeSizeTray;
    orientItem = kItemWdmFreeSizeOrient;
  } else if (dialog == kDialogCustomSizeInput) {
    const bool input = ItemGetValue(ctx, kItemWdmInputFreeSizeType) == 1;
    trayItem = input ? kItemQdmPaperFreeSizeTray : kItemQdmPrintFreeSizeTray;
    orientItem = input ? kItemQdmPaperFreeSizeOrient : kItemQdmPrintFreeSizeOrient;
  } else {
    return 0;
  }
  int length;
  if (IsLengthControl(control)) length = 1;
  else if (IsWidthControl(control)) length = 0;
  else return 0;
  return CustomSizeGetTrayLimits(ctx, static_cast<int32_t>(ItemGetValue(ctx, trayItem)),
                                 static_cast<int32_t>(ItemGetValue(ctx, orientItem)), max, min, length);
}

int CustomSizeGetControlLimits(DriverContext* ctx, int32_t control, int32_t* max, int32_t* min) {
  return ctx ? CustomSizeGetDialogControlLimits(ctx, ctx->dialogId, control, max, min) : 0;
}

int CustomSizeIsControlOff(DriverContext* ctx, int32_t dialog, int32_t control) {
  return FindControl(ctx, dialog, control) ? 0 : 1;
}

int32_t CustomSizeFindEditControl(DriverContext* ctx, int32_t dialog, int length) {
  for (int32_t c : length ? kLengthEdits : kWidthEdits)
    if (!CustomSizeIsControlOff(ctx, dialog, c)) return c;
  return 0;
}

// UnitGetControlLimits: tray limits are converted as they stand; a model
// range is rounded inward.
int UnitGetControlLimits(DriverContext* ctx, int32_t control, int32_t* min, int32_t* max) {
  if (!ctx) return 0;
  int32_t hi = 0, lo = 0;
  if (CustomSizeGetControlLimits(ctx, control, &hi, &lo)) {
    if (max) *max = UnitGetItemInDisplay(ctx, 0, hi);
    if (min) *min = UnitGetItemInDisplay(ctx, 0, lo);
    return 1;
  }
  if (!NodeRange(ctx, FindControl(ctx, ctx->dialogId, control), &lo, &hi)) return 0;
  UnitRoundLimitsInward(ctx, lo, hi, min, max);
  return 1;
}

// CustomSizeSyncInchItems: nothing without dialog 1041 and both its edits.
void CustomSizeSyncInchItems(DriverContext* ctx) {
  if (!ctx || !CtxFindDialog(ctx, kDialogCustomSizeInput)) return;
  const int32_t lengthEdit = CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, 1);
  const int32_t widthEdit = CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, 0);
  if (!lengthEdit || !widthEdit) return;
  SyncOne(ctx, kItemQdmPaperINCHLength, kItemQdmPaperFreeSizeLength, lengthEdit);
  SyncOne(ctx, kItemQdmPaperINCHWidth, kItemQdmPaperFreeSizeWidth, widthEdit);
}

// CustomSizeRunEvent: control events carry {control, 64-bit value}.
void CustomSizeRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* s) {
  if (!ctx) return;
  if (event == kModEventSpinRange) {  // {control, out max, out min, out found}
    int32_t max = 0, min = 0;
    if (s && CustomSizeGetControlLimits(ctx, ControlId(s), &max, &min)) {
      s[1] = static_cast<uint32_t>(max);
      s[2] = static_cast<uint32_t>(min);
      s[3] = 1;
    }
    return;
  }
  if (event == kModEventHundredths) {  // {control, out flag}
    if (s && ShowsHundredths(ControlId(s))) s[1] = 1;
    return;
  }
  if (event == kModEventDependents) {
    AfterValueChange(ctx, s);
    return;
  }
  const bool inch = CustomSizeIsInchEdit(ctx) && ItemGetValue(ctx, kItemWdmInputFreeSizeType) == 1;
  if (!inch) return;
  switch (event) {
    case kModEventRefreshValue:
    case kModEventLeaveValue:
      if (const uint32_t item = s ? InchItemOf(ControlId(s), false) : 0) s[1] = ItemGetValue(ctx, item);
      return;
    case kModEventTyped:
      if (const uint32_t item = s ? InchItemOf(ControlId(s), false) : 0) ItemSetValue(ctx, item, s[1]);
      return;
    case kModEventLeaveStore:
    case kModEventStep:
      if (const uint32_t item = s ? InchItemOf(ControlId(s), false) : 0)
        ItemSetValue(ctx, item, static_cast<uint32_t>(UnitGetItemInDisplay(ctx, 0, static_cast<int32_t>(s[1]))));
      return;
    case kModEventChangeRefused:
      CustomSizeSyncInchItems(ctx);
      return;
    case kModEventSpinLength:
      if (const uint32_t item = s ? InchItemOf(ControlId(s), true) : 0) ItemSetValue(ctx, item, s[1]);
      return;
    case kModEventInchesFromDevmode: {
      const BYTE* dm = EventDevmode(ctx, s ? reinterpret_cast<BYTE*>(static_cast<uintptr_t>(s[0])) : nullptr);
      if (!dm) return;
      // The DEVMODE's lengths are signed: a negative one is taken as 0.
      const int16_t length = DmReadShort(dm, kDmOffPaperLength), width = DmReadShort(dm, kDmOffPaperWidth);
      ItemSetValue(ctx, kItemQdmPaperINCHLength, UnitMmToInch(length > 0 ? static_cast<uint32_t>(length) : 0));
      ItemSetValue(ctx, kItemQdmPaperINCHWidth, UnitMmToInch(width > 0 ? static_cast<uint32_t>(width) : 0));
      return;
    }
    case kModEventCustomPaperSize: {
      auto* e = reinterpret_cast<PaperCustomSizeEvent*>(s);
      BYTE* dm = EventDevmode(ctx, e && e->devmode ? e->devmode->bytes : nullptr);
      if (!dm) return;
      // A length past the DEVMODE's 16-bit field stops at its largest value.
      auto field = [&](uint32_t item) {
        const uint32_t mm = UnitInchToMm(static_cast<uint32_t>(ItemGetValue(ctx, item)));
        return static_cast<int16_t>(mm > 0x7FFF ? 0x7FFF : mm);
      };
      DmWriteShort(dm, kDmOffPaperLength, field(kItemQdmPaperINCHLength));
      DmWriteShort(dm, kDmOffPaperWidth, field(kItemQdmPaperINCHWidth));
      if (e) e->done = 1;
      return;
    }
    default:
      return;
  }
}
