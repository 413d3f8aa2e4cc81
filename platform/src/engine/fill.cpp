// Path fills and strokes the engine draws itself.
#include "engine-internal.h"
#include "platform/base.h"

// Placeholder until the path fallbacks land: they refuse.
BOOL EngStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL EngFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL EngStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, MIX,
                          FLONG) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

// Placeholders until brush realisation and path clips land.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ*, ULONG) { return nullptr; }
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ*) { return nullptr; }
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) { return pbo ? pbo->iSolidColor : 0xFFFFFFFF; }
BRUSHOBJ* VxEngCreateHatchBrush(ULONG, ULONG, ULONG) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return nullptr;
}
void VxEngSetBrushTarget(BRUSHOBJ*, SURFOBJ*) {}
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ*) { return nullptr; }
BOOL VxEngSetClipPath(CLIPOBJ*, PATHOBJ*, FLONG) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
