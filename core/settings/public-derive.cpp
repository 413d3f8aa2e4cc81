// The public fields derived again from the settings after a change: resolution,
// paper geometry, the derived flag bytes, duplex and media type.
#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/devmode.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "core/settings/validators.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "tables/item-ids.h"

namespace {

// The three run-time flag bytes that follow the settings and the printer.
void DeriveFlagBytes(DriverContext* ctx) {
  CtxSetDmPresentUIMode(ctx, ItemGetValue(ctx, kItemQdmUIModeChange) ? 1 : 0);
  CtxSetDmBidiSupport(ctx, CtxIsBidiEnabled(ctx) ? 1 : 0);
  CtxSetDmServerClientMode(ctx, CtxIsRemotePrinter(ctx) ? 1 : 0);
}

}  // namespace

void DmDeriveFlagBytes(DriverContext* ctx) { DeriveFlagBytes(ctx); }

// DmUpdateDerivedFields - resolution and paper geometry from the items, the
// flag bytes, the driver-type text for types 1, 3 and 4.
void DmUpdateDerivedFields(DriverDevmode* dm, DriverContext* ctx, uint32_t type) {
  if (!ctx || !ctx->devmode) return;
  if (!dm) dm = ctx->devmode;
  DmSyncPrintQualityFromResolution(dm, ctx);
  DmComputeSrcPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize)), 8, ctx, dm);
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)), 46, ctx, dm);
  DeriveFlagBytes(ctx);
  if (type == 1 || type == 3 || type == 4) DmSetDriverTypeText(ctx);
  ItemSetValue(ctx, 1009, 0);
  ModRaiseEvent(ctx, kModEventDerivedUpdated, nullptr, nullptr);
  ItemSetValue(ctx, 193, 1);
}

void DmUpdateFromItems(DriverDevmode* dm, DriverContext* ctx, uint32_t type) {
  DmUpdateDerivedFields(dm, ctx, type);
  DmDeriveDuplexField(dm, ctx);
  DmDeriveMediaType(dm, ctx);
}

void DmFixupAndDerive(DriverDevmode* dm, DriverContext* ctx) {
  DmRunItemFixups(dm, ctx, 1);
  DmUpdateDerivedFields(dm, ctx, 1);
  DmSetHeaderTexts(ctx);
}

// DmDeriveDuplexField - dmDuplex from item 58 (duplex on) and item 94 (the
// binding type), the binding edge turning with the orientation.
void DmDeriveDuplexField(DriverDevmode* dm, DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  BYTE* b = (dm ? dm : ctx->devmode)->bytes;
  if (!ItemGetValue(ctx, kItemQdmFuncSelectDuplex)) {
    DmWriteShort(b, kDmOffDuplex, 1);
    return;
  }
  const int16_t current = DmReadShort(b, kDmOffDuplex);
  if (ItemGetValue(ctx, kItemWdmCustomFunc0) && current != 2 && current != 3) return;
  const bool landscape = DmReadShort(b, kDmOffOrientation) == 2;
  const int32_t binding = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmDuplexType));
  int16_t v;
  if (binding == 0) v = 1;
  else if (ItemIsValueInList(0, binding)) v = landscape ? 2 : 3;
  else v = landscape ? 3 : 2;
  DmWriteShort(b, kDmOffDuplex, v);
}

void DmDeriveMediaType(DriverDevmode* dm, DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  DmWriteLong((dm ? dm : ctx->devmode)->bytes, kDmOffMediaType,
              static_cast<int32_t>(ItemGetValue(ctx, kItemQdmMediaType)));
}
