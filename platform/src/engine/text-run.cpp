// Text runs: one line of text of the page driver's document played through the
// driver's DrvTextOut or the engine's own EngTextOut.
#include "platform/base.h"
#include "platform/engine.h"

// VxEngPlayTextRun: not played yet (fonts are realised in a later step).
BOOL VxEngPlayTextRun(SURFOBJ* pso, CLIPOBJ* pco, PFN drvTextOut, const VxTextRun* run) {
  (void)pso;
  (void)pco;
  (void)drvTextOut;
  (void)run;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
