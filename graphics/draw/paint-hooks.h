// The paint hooks: brush realisation, dithering and colour transforms, and the
// brush builders behind them.
#pragma once

#include <cstdint>

#include "platform/engine.h"
#include "platform/icm.h"

struct PhysicalDevice;

// DrvRealizeBrush: builds the RealizedBrush of a hatch (iHatch below 6) or a
// pattern and hands it to the brush object. FALSE for a device that fails its
// check (ERROR_INVALID_PARAMETER), a pattern brush without a usable pattern, or
// when the engine cannot allocate the record. psoMask is not used.
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     ULONG iHatch);
// DrvDitherColor: DCR_HALFTONE for every colour; the engine halftones.
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
// DrvIcmCreateColorTransform: opens the destination profile from memory and
// makes a transform from the logical colour space to it; both are kept in the
// device's slot (earlier ones are released first). The transform, or null.
HANDLE DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW pLogColorSpace, PVOID pvSourceProfile,
                                  ULONG cjSourceProfile, PVOID pvDestProfile, ULONG cjDestProfile,
                                  PVOID pvTargetProfile, ULONG cjTargetProfile, DWORD dwReserved);
// DrvIcmDeleteColorTransform: releases the slot's transform and profile,
// whatever handle it is given. TRUE; FALSE for a bad device.
BOOL DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform);
// Releases what the device's colour slot holds (at disable).
void IcmReleaseSlot(PhysicalDevice* pdev);

// BrushIsTwoColor: whether 64 pixels (192 bytes, three a pixel) hold at most
// two colours. *first is pixel 0 and *second the first pixel that differs (0
// when all are equal), each read as b0 x 65536 + b1 x 256 + b2.
bool BrushIsTwoColor(const uint8_t* pixels, uint32_t* first, uint32_t* second);
// BrushStretchPattern: an 8- or 24-bit pattern that is not 8 x 8, scaled by
// the engine into a square cell and tiled over the 32 x 32 pattern (3072
// bytes, top row first). False, with nothing written, for 8 x 8 or when the
// engine cannot scale it.
bool BrushStretchPattern(PhysicalDevice* pdev, SURFOBJ* psoPattern, XLATEOBJ* pxlo, uint8_t* pattern);
