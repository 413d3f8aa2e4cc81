/*
 * Hands out a control's extra block after checking its kind tag.
 */
#include "ui/host/control-extra.h"

const ControlExtra* CtlGetExtra(const ControlRecord* control, uint32_t kind) {
  if (!control || !control->extra) return nullptr;
  return control->extra->kind == kind ? control->extra : nullptr;
}
