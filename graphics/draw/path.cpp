// The path command encoder.
#include "graphics/draw/path.h"

#include "graphics/device/pdev.h"

uint8_t* PathEmit(PhysicalDevice*, PATHOBJ*, uint8_t) { return nullptr; }
uint8_t* PathEmitPerFigure(PhysicalDevice*, PATHOBJ*, uint8_t) { return nullptr; }
uint32_t PathEncodeFigures(PhysicalDevice*, PATHOBJ*, int*, uint8_t*, size_t, int32_t, int32_t) { return 0; }
uint8_t* PathAllocBuffer(PhysicalDevice*, uint32_t, size_t* size) {
  if (size) *size = 0;
  return nullptr;
}
bool PathIsManageable(const PhysicalDevice* pdev, const PATHOBJ* ppo) {
  return !(pdev && ppo && pdev->hidden2Func11 && ppo->cCurves > kPathManageableCurves);
}
