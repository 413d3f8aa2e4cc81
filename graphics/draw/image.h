// The image writers: an engine bitmap sent to the page as image commands,
// copied first into a temporary bitmap when its format, size or direction is
// not one the image command carries, with the palette it needs, and with a
// mask composited from two images. The drawing state and the clip are already
// in the page when they run; nothing they make outlives the call.
#pragma once

#include <cstdint>

#include "platform/engine.h"

struct PhysicalDevice;

// The four-operand codes that composite the source through a mask: 0xAACC
// keeps the source where the mask is 1, 0xCCAA where it is 0.
inline constexpr ROP4 kRopMaskOn = 0xAACC;
inline constexpr ROP4 kRopMaskOff = 0xCCAA;

// BltStretchImage: psoSrc's prclSrc (clamped to the bitmap) scaled into
// prclDest (mirrored when prclDest's right < left or bottom < top). pxlo
// translates the source's colours (null: none), pca and pptlHTOrg go to the
// engine's stretch; psoMask and pptlMask are used only with the mask codes.
// A copy that cannot be made falls back to a printer-scaled image or to a copy
// at a half to a fifth of the size. FALSE for a source rectangle wholly
// outside the bitmap, or when an engine copy, the mask, the palette or the
// image command fails; TRUE when the image is in the page.
BOOL BltStretchImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                     RECTL* prclDest, RECTL* prclSrc, SURFOBJ* psoMask, POINTL* pptlMask, ROP4 rop4);

// BltBitImage: psoSrc from pptlSrc into prclTrg, unscaled. pptlBrush is not
// used. FALSE without a source or source point, or when a temporary bitmap,
// an engine copy, the mask, the palette or the image command fails; TRUE when
// the image is in the page.
BOOL BltBitImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, POINTL* pptlBrush, RECTL* prclTrg,
                 POINTL* pptlSrc, SURFOBJ* psoMask, POINTL* pptlMask, ROP4 rop4);

// BltCopyImage: psoSrc from pptlSrc into prclDest, unscaled (also a band's
// whole surface). A 24-bit part of a larger surface goes straight from its
// rows. FALSE without a source or source point, or when a temporary bitmap,
// the engine copy, the palette or the image command fails; TRUE when the
// image is in the page.
BOOL BltCopyImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, POINTL* pptlSrc, RECTL* prclDest);
