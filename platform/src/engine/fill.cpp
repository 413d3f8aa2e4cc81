// The engine's path fills: the pixels whose centres the path covers, painted
// with the brush through the mix.
#include "engine-internal.h"
#include "platform/base.h"

namespace vxeng {

BOOL FillPolygons(SURFOBJ* pso, const std::vector<Polyline>& polys, bool winding, CLIPOBJ* pco, BRUSHOBJ* pbo,
                  const POINTL* org, MIX mix) {
  RECTL limit;
  if (!DrawLimit(pso, pco, &limit)) return TRUE;
  std::vector<Span> spans;
  if (!ScanPolygons(polys, winding, limit, &spans)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return PaintSpans(pso, spans, pco, pbo, org, mix);
}

}  // namespace vxeng

// EngFillPath: open figures are closed for the fill.
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  BYTE rop;
  if (!pso || !ppo || !vxeng::RopOfMix(mix, &rop) || (flOptions != FP_ALTERNATEMODE && flOptions != FP_WINDINGMODE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<vxeng::Polyline> polys;
  if (!vxeng::FlattenPath(ppo, &polys)) return FALSE;
  return vxeng::FillPolygons(pso, polys, flOptions == FP_WINDINGMODE, pco, pbo, pptlBrushOrg, mix);
}

// EngStrokeAndFillPath: the fill, then the outline over it, both with the
// fill's mix.
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
         EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}
