// The dither hook and the colour-transform hooks. The device keeps one
// transform and the profile it was made for; no drawing path uses them.
#include "graphics/device/pdev.h"
#include "graphics/draw/paint-hooks.h"
#include "platform/base.h"
#include "platform/files.h"

// DrvDitherColor: the engine halftones every colour.
ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_HALFTONE; }

// IcmReleaseSlot.
void IcmReleaseSlot(PhysicalDevice* pdev) {
  if (pdev->colourTransform) DeleteColorTransform(pdev->colourTransform);
  if (pdev->colourProfile) CloseColorProfile(pdev->colourProfile);
  pdev->colourTransform = nullptr;
  pdev->colourProfile = nullptr;
}

// DrvIcmCreateColorTransform: a new transform releases the slot's earlier one
// and its profile, which nothing else would release. A profile that opened
// stays in the slot when the transform fails. The source and target profiles
// are not used.
HANDLE DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW pLogColorSpace, PVOID, ULONG, PVOID pvDestProfile,
                                  ULONG cjDestProfile, PVOID, ULONG, DWORD) {
  auto* pdev = reinterpret_cast<PhysicalDevice*>(dhpdev);
  if (!GrIsValidPdev(pdev)) return nullptr;
  IcmReleaseSlot(pdev);
  PROFILE profile{PROFILE_MEMBUFFER, pvDestProfile, cjDestProfile};
  pdev->colourProfile = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (pdev->colourProfile)
    pdev->colourTransform = CreateColorTransformW(pLogColorSpace, pdev->colourProfile, nullptr, BEST_MODE);
  return pdev->colourTransform;
}

// DrvIcmDeleteColorTransform.
BOOL DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE) {
  auto* pdev = reinterpret_cast<PhysicalDevice*>(dhpdev);
  if (!GrIsValidPdev(pdev)) return FALSE;
  IcmReleaseSlot(pdev);
  return TRUE;
}
