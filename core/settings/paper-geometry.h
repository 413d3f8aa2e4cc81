// Paper geometry: paper codes, the input (items 40-45) and output (items
// 47-52) paper sizes, printable sizes and offsets in device dots, the finishing
// sizes in 0.1 mm, and the resolution items kept in step with the print quality.
//
// Lengths: model and settings in 1/1200 inch, DEVMODE sizes in 0.1 mm, the
// geometry items in dots. Printable sizes never go below 0: margins larger than
// a small paper leave a printable size of 0 rather than a wrapped one.
#pragma once

#include <cstdint>

struct DriverContext;
struct DriverDevmode;

// ---- paper codes (paper-size.cpp); the context is not consulted
// Free-size lengths above this (1/1200 inch) do not fit the DEVMODE's fields.
inline constexpr uint32_t kPaperBigLimit = 154771;

// 1 for a non-zero code of one of the 12 free-size slots.
int FreeSizeIsSlotPaper(uint16_t code, DriverContext* ctx = nullptr);
// 1 for a standard code (1-118) or one of item 8's allowed values.
int DmIsPlausiblePaperCode(uint16_t code, DriverContext* ctx = nullptr);
// 1 for "output paper the same as the input paper" (1024).
int DmIsAutoOutputPaper(uint16_t code, DriverContext* ctx = nullptr);
// 1 for a custom or free size: 256, 384-393, 448.
int DmIsCustomPaperCode(uint16_t code, DriverContext* ctx = nullptr);
// The user free-size slot (0-9) of item 8 (input) or item 46 (output), else -1.
int DmGetInputFreeSizeIndex(DriverContext* ctx);
int DmGetOutputFreeSizeIndex(DriverContext* ctx);

// ---- resolution (paper-resolution.cpp)
// Item 14 (dmPrintQuality).
uint32_t DmGetPrintQuality(DriverContext* ctx);
// Items 17, 38 and 39 := item 14, then the balance macro for that quality.
void DmSyncResolutionFromPrintQuality(DriverDevmode* devmode, DriverContext* ctx);
// Items 39, 14 and 17 := item 38.
void DmSyncPrintQualityFromResolution(DriverDevmode* devmode, DriverContext* ctx);
// No forced resolution: 0.
uint32_t DmGetResolutionOverride(DriverContext* ctx);

// ---- geometry (paper-area.cpp); `devmode` is the context's DEVMODE
// Event 45 asks the custom-size module whether it writes the DEVMODE's size
// itself (done := 1).
struct PaperCustomSizeEvent {
  DriverDevmode* devmode;
  int32_t done;
};
// Input geometry for a code read through `item`'s option list (item 8); the
// oriented form exchanges width and length while dmOrientation is 2.
void DmComputeSrcPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
void DmComputeSrcPaperGeometryOriented(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
// Input geometry from dmPaperLength and dmPaperWidth at the print quality.
void DmComputeCustomPaperGeometry(DriverDevmode* devmode, DriverContext* ctx);
// Output geometry for a code (item 46), then the finishing sizes.
void DmComputeOutPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
void DmComputeOutPaperGeometryOriented(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
// After a paper change. Mode 1: input and output geometry (the automatic
// output size for output codes 1025-1028), then the zoom that fits them; mode
// 3 / 4: a free-size input / output paper loads its entry; other modes
// nothing. Nothing for a null context.
void PaperSyncAfterChange(DriverContext* ctx, uint32_t mode);
// Items 1248-1251 (body and finished custom sizes) and 1252-1258 (cut positions).
void DmComputeFinishingSizes(DriverContext* ctx);
