// Paper-geometry and resolution steps that the resolution limit calls. Each is
// a placeholder that changes nothing until the paper-geometry work replaces its
// definition in pending-steps-getters.cpp; the declarations stay.
#pragma once

#include <cstdint>

struct DriverContext;
struct DriverDevmode;

// Items 17, 38 and 39 := item 14 (and the balance macro), respectively items
// 39, 14 and 17 := item 38.
void DmSyncResolutionFromPrintQuality(DriverDevmode* devmode, DriverContext* ctx);
void DmSyncPrintQualityFromResolution(DriverDevmode* devmode, DriverContext* ctx);
// Input geometry (items 40-45) from dmPaperLength and dmPaperWidth, or from a
// paper code read through `item`'s option list; output geometry (items 47-52)
// from a paper code.
void DmComputeCustomPaperGeometry(DriverDevmode* devmode, DriverContext* ctx);
void DmComputeSrcPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
void DmComputeOutPaperGeometry(uint16_t code, uint32_t item, DriverContext* ctx, DriverDevmode* devmode);
