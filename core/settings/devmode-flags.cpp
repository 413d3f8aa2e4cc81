// The run-time flag bytes 1218-1235: the machine and the calling situation, not
// the user's choices.
#include "core/model/core-variant.h"
#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "tables/item-ids.h"

// DmSetPrivateFlagDefaults: in the order the flags are asked; the companion
// bytes come from the companion test only in the user-interface library.
// qdmBidiFunc (1235) is left as it is.
void DmSetPrivateFlagDefaults(DriverContext* ctx) {
  // Without a context or a DEVMODE to hold the flags, nothing is written.
  if (!ctx || !ctx->devmode) return;
  CtxSetDmCallSrc(ctx, 1);
  // Only 2 or 1 is chosen here; the values 0 and 3 come from the Win95 and Win98 setters below.
  CtxSetDmOSKind(ctx, SysIsNt5OrLater() ? 2 : 1);
  CtxSetDmTSE(ctx, SysDetectTerminalServer(ctx->printer) ? 1 : 0);
  CtxSetDmAdmin(ctx, CtxIsAdministrator(ctx) ? 1 : 0);
  CtxSetDmBatchInst(ctx, 1);
  CtxSetDmPrintLog(ctx, 0);
  // Starts at 0 whatever the machine supports; the support answer goes into DmBidiSupport, from
  // CtxIsBidiEnabled.
  CtxSetDmBiDirect(ctx, 0);
  CtxSetDmNoPermission(ctx, 0);
  // Reads an item value, so the items must be filled first: SetAllDefaults runs the item step
  // before this function. Any nonzero value is stored as 1.
  CtxSetDmPresentUIMode(ctx, ItemGetValue(ctx, kItemQdmUIModeChange) ? 1 : 0);
  CtxSetDmBidiSupport(ctx, CtxIsBidiEnabled(ctx) ? 1 : 0);
  CtxSetDmServerClientMode(ctx, CtxIsRemotePrinter(ctx) ? 1 : 0);
  // Depends on the item defaults in the same way, and is likewise reduced to 0 or 1.
  CtxSetDmUserCodeFIX(ctx, ItemGetValue(ctx, kItemQdmLogCodeUse) ? 1 : 0);
  CtxSetDmUserCodeGet(ctx, 0);
  // Outside the user-interface library the && below stops before SysIsCompanionInstalled is
  // called, and both companion flags become 0.
  const bool ui = CoreGetVariant().flavour == kFlavourUserInterface;
  CtxSetDmJJInstalled(ctx, ui && SysIsCompanionInstalled(kCompanionStavelle, ctx) ? 1 : 0);
  CtxSetDmBQInstalled(ctx, ui && SysIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0);
  CtxSetDmPropertyType(ctx, 0);
  CtxSetDmUserCodeDLL(ctx, 0);
}

// The one-line setters.
void CtxSetDmCallSrcOn(DriverContext* ctx) { CtxSetDmCallSrc(ctx, 1); }
// The kinds are not numbered by age: Win95 is 0, NT4 is 1, NT5 is 2 and Win98 is 3, so a
// greater-than test on them would not mean a later system.
void CtxSetDmOSKindWin95(DriverContext* ctx) { CtxSetDmOSKind(ctx, 0); }
void CtxSetDmOSKindWin98(DriverContext* ctx) { CtxSetDmOSKind(ctx, 3); }
void CtxSetDmOSKindNt4(DriverContext* ctx) { CtxSetDmOSKind(ctx, 1); }
void CtxSetDmOSKindNt5(DriverContext* ctx) { CtxSetDmOSKind(ctx, 2); }
void CtxSetDmBatchInstOn(DriverContext* ctx) { CtxSetDmBatchInst(ctx, 1); }
void CtxSetDmPrintLogOff(DriverContext* ctx) { CtxSetDmPrintLog(ctx, 0); }
void CtxSetDmBiDirectOff(DriverContext* ctx) { CtxSetDmBiDirect(ctx, 0); }
// DmSetPrivateFlagDefaults resets this flag to 0, so a call made before it is lost.
void CtxSetDmBiDirectOn(DriverContext* ctx) { CtxSetDmBiDirect(ctx, 1); }
void CtxSetDmNoPermissionOff(DriverContext* ctx) { CtxSetDmNoPermission(ctx, 0); }
void CtxSetDmPresentUIModeOff(DriverContext* ctx) { CtxSetDmPresentUIMode(ctx, 0); }
// Holds only until the defaults run again, which take the flag from kItemQdmUIModeChange.
void CtxSetDmPresentUIModeOn(DriverContext* ctx) { CtxSetDmPresentUIMode(ctx, 1); }
void CtxSetDmBidiSupportOff(DriverContext* ctx) { CtxSetDmBidiSupport(ctx, 0); }
void CtxSetDmBidiSupportOn(DriverContext* ctx) { CtxSetDmBidiSupport(ctx, 1); }
void CtxSetDmServerClientModeOff(DriverContext* ctx) { CtxSetDmServerClientMode(ctx, 0); }
void CtxSetDmServerClientModeOn(DriverContext* ctx) { CtxSetDmServerClientMode(ctx, 1); }
void CtxSetDmUserCodeFIXOff(DriverContext* ctx) { CtxSetDmUserCodeFIX(ctx, 0); }
// Writes the flag alone; the item kItemQdmLogCodeUse, from which the defaults derive it, keeps its
// value.
void CtxSetDmUserCodeFIXOn(DriverContext* ctx) { CtxSetDmUserCodeFIX(ctx, 1); }
void CtxSetDmUserCodeGetOff(DriverContext* ctx) { CtxSetDmUserCodeGet(ctx, 0); }
void CtxSetDmJJInstalledOff(DriverContext* ctx) { CtxSetDmJJInstalled(ctx, 0); }
// Sets the flag without asking for the companion, unlike the defaults.
void CtxSetDmJJInstalledOn(DriverContext* ctx) { CtxSetDmJJInstalled(ctx, 1); }
void CtxSetDmBQInstalledOff(DriverContext* ctx) { CtxSetDmBQInstalled(ctx, 0); }
void CtxSetDmBQInstalledOn(DriverContext* ctx) { CtxSetDmBQInstalled(ctx, 1); }
void CtxClearDmPropertyType(DriverContext* ctx) { CtxSetDmPropertyType(ctx, 0); }
void CtxSetDmUserCodeDLLOff(DriverContext* ctx) { CtxSetDmUserCodeDLL(ctx, 0); }
