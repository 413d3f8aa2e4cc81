// The context's default DEVMODE: building it (item defaults, the printer's own
// default, run-time flags), the private header at bytes 220-368 and the checks
// that tell whether a DEVMODE from elsewhere is this driver's and this model's.
//
// Invariants:
// - A DEVMODE built here has the header of the context's DriverConstants, the
//   NT area offsets (0, 1,236, 6,500) and the run-time flags of the calling
//   situation; only area 1 ever comes from the printer's stored default.
// - Every copy that brings area 1 in from outside rewrites the area offsets, so
//   the device and work areas are always found inside the block.
// - The checks read fixed offsets; a DEVMODE handed in with its buffer length is
//   refused when its stated sizes exceed that length or do not reach the fields
//   read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

// ---- building (devmode-create.cpp)

// A new block of defaults for the context (the caller owns it, SysFree), or null
// for a null context or when memory ran out. The context's own DEVMODE pointer
// is the same afterwards. Modes 0-3 as in context creation.
DriverDevmode* DmCreateDefault(DriverContext* ctx, uint32_t mode);
// DmCreateDefault's steps with a library's choices: setAllDefaults fills a
// block that took no printer default; workAreaDefaults sets the work-area
// items and item 1291 on a block that took one.
DriverDevmode* DmCreateDefaultWith(DriverContext* ctx, uint32_t mode, void (*setAllDefaults)(DriverContext*),
                                   bool workAreaDefaults);
// The user-interface library's defaults (the graphics library carries them
// too): as DmSetAllDefaults, but the item step spares no locked item.
void UiDmSetAllDefaults(DriverContext* ctx);
void DmSetItemDefaultsUi(DriverContext* ctx);
// Fills the context's DEVMODE with defaults.
void DmSetAllDefaults(DriverContext* ctx);
// The item step: header, model defaults of every item (locked items kept),
// languages, default font names, charsets and the driver id.
void DmSetItemDefaults(DriverContext* ctx);
// Model defaults of the work-area items, then ItemLoadConstantText.
void DmSetWorkAreaDefaults(DriverContext* ctx);
// Item 1291 := the expected data-file version text.
void ItemLoadConstantText(DriverContext* ctx);
// Item 684 := "DriverID" of the driver's section in the model-list ini.
void ItemLoadDriverId(DriverContext* ctx);
// Overlays area 1 with the printer's default DEVMODE when it is current and of
// the context's sizes. 1 when copied.
int DmLoadPrinterDefault(DriverContext* ctx);
// The run-time flag bytes 1218-1234 (1235 is left alone).
void DmSetPrivateFlagDefaults(DriverContext* ctx);

// ---- header (devmode-header.cpp)

// Signature, item 724, tag, private size, version and area offsets into `dm`
// (a DEVMODE of at least the external size) from the context's constants (the
// template's without a context). Nothing else changes.
void DmInitPrivateHeader(BYTE* dm, const DriverContext* ctx);
// The header texts (bytes 228-348) of the context's DEVMODE.
void DmSetHeaderTexts(DriverContext* ctx);
// DmSetAreaOffsets(BYTE*) is in tables/devmode-layout.h.

// ---- checks (devmode-check.cpp)

// 1 when the DEVMODE belongs to this driver and model, else 0 (also for null):
// Header: tag, private size, version, machine, driver type, area offsets.
// Model:  tag, machine, driver type.
// Layout: tag, private size, machine, driver type, area offsets.
// The block forms read a whole DriverDevmode; the byte forms a DEVMODE of
// `length` bytes as it came from outside.
int DmValidateHeader(const DriverDevmode* dm);
int DmValidateModel(const DriverDevmode* dm);
int DmValidateLayout(const DriverDevmode* dm);
int DmValidateLayout(const DriverDevmode* dm, uint32_t flags);  // flags are not read
int DmValidateHeader(const BYTE* dm, size_t length);
int DmValidateModel(const BYTE* dm, size_t length);
int DmValidateLayout(const BYTE* dm, size_t length);

// ---- run-time flag setters (devmode-flags.cpp), on the context's DEVMODE

void CtxSetDmCallSrcOn(DriverContext* ctx);
void CtxSetDmOSKindWin95(DriverContext* ctx);
void CtxSetDmOSKindWin98(DriverContext* ctx);
void CtxSetDmOSKindNt4(DriverContext* ctx);
void CtxSetDmOSKindNt5(DriverContext* ctx);
void CtxSetDmBatchInstOn(DriverContext* ctx);
void CtxSetDmPrintLogOff(DriverContext* ctx);
void CtxSetDmBiDirectOff(DriverContext* ctx);
void CtxSetDmBiDirectOn(DriverContext* ctx);
void CtxSetDmNoPermissionOff(DriverContext* ctx);
void CtxSetDmPresentUIModeOff(DriverContext* ctx);
void CtxSetDmPresentUIModeOn(DriverContext* ctx);
void CtxSetDmBidiSupportOff(DriverContext* ctx);
void CtxSetDmBidiSupportOn(DriverContext* ctx);
void CtxSetDmServerClientModeOff(DriverContext* ctx);
void CtxSetDmServerClientModeOn(DriverContext* ctx);
void CtxSetDmUserCodeFIXOff(DriverContext* ctx);
void CtxSetDmUserCodeFIXOn(DriverContext* ctx);
void CtxSetDmUserCodeGetOff(DriverContext* ctx);
void CtxSetDmJJInstalledOff(DriverContext* ctx);  // the job-joining byte (item 737)
void CtxSetDmJJInstalledOn(DriverContext* ctx);
void CtxSetDmBQInstalledOff(DriverContext* ctx);
void CtxSetDmBQInstalledOn(DriverContext* ctx);
void CtxClearDmPropertyType(DriverContext* ctx);
void CtxSetDmUserCodeDLLOff(DriverContext* ctx);
