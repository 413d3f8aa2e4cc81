// What every drawing hook does first: find the device behind the surface and
// decide whether the call goes on. A bad device answers `badDevice` with
// ERROR_INVALID_PARAMETER, suppressed drawing answers TRUE, an aborted job
// FALSE; `done` says the hook answers `result` at once.
#pragma once

#include "graphics/device/pdev.h"
#include "platform/base.h"

struct HookOpening {
  PhysicalDevice* pdev = nullptr;
  bool done = false;
  BOOL result = FALSE;
};

inline HookOpening HookOpen(SURFOBJ* pso, BOOL badDevice) {
  HookOpening o;
  auto* pdev = pso ? reinterpret_cast<PhysicalDevice*>(pso->dhpdev) : nullptr;
  if (!GrIsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    o.done = true;
    o.result = badDevice;
  } else if (pdev->hiddenFunc18) {
    o.done = true;
    o.result = TRUE;
  } else if (pdev->flags & kPdevAbort) {
    o.done = true;
  }
  o.pdev = pdev;
  return o;
}
