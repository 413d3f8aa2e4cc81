// What survives when a job's settings are rebuilt: the document-start reload
// of the stored settings, and a reset to a new physical device within the
// document.
//
// The document-start reload keeps the job's user values (a text only when it
// is shorter than its limit) and fetches the job's credentials afresh. The
// automatic output-size adjustment saves items 46, 55 and 87 first, so the
// DEVMODE record written into the job can carry the values from before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

// Bits of item 348 (qdmFrontFunc) that ask for the automatic output size.
inline constexpr uint32_t kFrontFuncFit = 0x8;
inline constexpr uint32_t kFrontFuncSize = 0x20;

// The reload at document start (GrStartDoc, flags 0x20008); `dm` is the
// application DEVMODE of `length` bytes kept at enable, or null. Always 1.
int JobReloadSettings(DriverContext* ctx, const DEVMODEW* dm, size_t length, uint32_t flags, HANDLE printer,
                      uint32_t jobId);
// Collate, the automatic output-size adjustments and module event 37.
void JobAdjustAfterMerge(DriverContext* ctx);
void OutPaperAdjustFit(DriverContext* ctx);
void OutPaperAdjustSize(DriverContext* ctx);

// The saved sets: save 1 takes items 46, 55, 87 and marks the set, save 0
// clears the mark; restore puts the values back when marked (the mark stays).
// Nothing (or 0) for a context without a work area.
void OutPaperSaveFit(DriverContext* ctx, int save);
void OutPaperRestoreFit(DriverContext* ctx);
uint32_t OutPaperFitSaved(DriverContext* ctx);
void OutPaperMarkFit(DriverContext* ctx, uint32_t value);
void OutPaperSaveSize(DriverContext* ctx, int save);
void OutPaperRestoreSize(DriverContext* ctx);
uint32_t OutPaperSizeSaved(DriverContext* ctx);
void OutPaperMarkSize(DriverContext* ctx, uint32_t value);

// The user and authentication items, old context into new (a reset to a
// device that prints raster bands).
void JobCopyCredentials(DriverContext* newCtx, DriverContext* oldCtx);

// Reset with take-over: both DEVMODEs must carry this driver's header whole
// within their lengths. When allowed, the new DEVMODE becomes the old one
// except the page-level fields, which keep the new values; 1 then, else 0 and
// nothing changed. `ctx` supplies the item layout.
int JobTakeOverDevmode(DriverContext* ctx, const BYTE* oldDm, size_t oldLength, BYTE* newDm, size_t newLength);
// Equal dmColor, dmPrintQuality and duplex selection.
int JobTakeOverAllowed(DriverContext* ctx, const BYTE* a, size_t aLength, const BYTE* b, size_t bLength);
// The page-level fields of `source` into `target` (both checked as above).
void JobTakeOverFields(DriverContext* ctx, BYTE* target, size_t targetLength, const BYTE* source,
                       size_t sourceLength);
