// The DEVMODE a program takes from a query handle, and the quality data a
// handle keeps: VOXTDrvGetDevmode, VOXTDrvGetDevmodeEx, VOXTDrvSaveQualityData,
// VOXTDrvRestoreQualityData, and the steps they share with the status engine
// (the re-merge of a DEVMODE into the context, the margin-shift defaults, the
// resolution cap, a custom paper size taken from a status value).
//
// Invariants:
// - The DEVMODE handed out is storage area 1 of the context's DEVMODE
//   (DmGetExternalSize bytes) with the job passwords blanked; the context's
//   own copy keeps them.
// - The saved settings live in the handle's session block and are never
//   written to disk.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Source flags of VOXTDrvGetDevmode: the first of 1, 2, 4 decides.
inline constexpr int32_t kDevmodeDefaults = 0x1;
inline constexpr int32_t kDevmodeStored = 0x2;
inline constexpr int32_t kDevmodeCurrent = 0x4;
inline constexpr int32_t kDevmodeMergeIn = 0x8;  // VOXTDrvGetDevmodeEx, as the whole word
inline constexpr int32_t kDevmodeAskDevice = 0x10;
inline constexpr int32_t kDevmodeNotify = 0x20;   // from interface version 10
inline constexpr int32_t kDevmodePresets = 0x40;  // from interface version 11

// The exports' work for a handle value.
int32_t ApiGetDevmodeByHandle(uint32_t handle, int32_t flags, void* buffer);
int32_t ApiGetDevmodeExByHandle(uint32_t handle, int32_t flags, void* buffer, const void* in);
int32_t ApiSaveQualityDataByHandle(uint32_t handle);
int32_t ApiRestoreQualityDataByHandle(uint32_t handle);

// The same rebuilding for a context that stands in for a handle: its printer
// open in the context for the call, no session block (no last error kept).
int32_t ApiGetDevmodeForContext(DriverContext* ctx, int32_t flags, void* buffer);

// Copies area 1 of the context's DEVMODE into `out` (DmGetExternalSize bytes)
// with the job, stored, save-print and print-and-save passwords blanked.
// 0 without a DEVMODE.
int ApiExportDevmode(DriverContext* ctx, BYTE* out);

// The context's settings merged again from `dm` (the caller's DEVMODE, read
// for dmSize + dmDriverExtra bytes) or, when null, from its own DEVMODE,
// keeping a custom size and the values of disabled finishing functions.
void ApiReapplyDevmode(DriverContext* ctx, const BYTE* dm);
void ApiMergeDevmode(DriverContext* ctx, const BYTE* dm);

// Without a margin-shift capability: qdmShiftDir and qdmShiftMarginX take
// their model defaults.
void ApiDefaultShiftItems(DriverContext* ctx);
// qdmShiftDir to its model default; the shift, margin, header and footer,
// edge, crop and creep items to 0.
void ApiClearShiftItems(DriverContext* ctx);
// qdmOSKind: 2 on NT 5 or later, 1 on earlier NT versions.
void ApiSetOsKindFlag(DriverContext* ctx);
// qdmUIModeChange off, the present-UI-mode flag off, change bit 0x4000000
// cleared; the user-quality items by the source flags; paper synchronised.
void ApiResetUiModeItems(DriverContext* ctx, int32_t flags);
// A user quality 32-39 selected: its CMYK plane items taken from it.
void ApiApplyUserQualityPlanes(DriverContext* ctx);
// The conditional settings of qdmDstResolutionBoth under the work prompt.
void ApiApplyResolutionRules(DriverContext* ctx);
// Machine 130 at more than the dot limits (or duplex at the memory limit)
// must print at 600 dpi.
int ApiNeedsResolutionCap(DriverContext* ctx);
int ApiIsWithinDotLimits(DriverContext* ctx);
// The form of the output resolution in the model: 0 a list, 1 a numeric
// range, -1 neither.
int ApiGetResolutionMode(DriverContext* ctx);
// Status 7's custom size (word 1 paper, words 2 and 3 width and length in 0.1
// mm) into the context's DEVMODE.
void ApiSetCustomPaperFromValue(DriverContext* ctx, const void* value);
// An item's value in a saved whole DEVMODE block (DmGetInternalSize bytes),
// decoded by its type; text and raw items answer the field's address. 0 for
// an item without an area or a field outside the block.
uint64_t ApiReadSavedItem(const ItemRecord* record, const BYTE* saved);
