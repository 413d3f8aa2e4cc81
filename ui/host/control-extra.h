// A control's type-specific block, handed out only for the kind asked for.
#pragma once

#include "tables/control-extra.h"

// The control's block when its kind tag equals `kind`, else null (also for a
// null control or a control without a block).
const ControlExtra* CtlGetExtra(const ControlRecord* control, uint32_t kind);

// The same, as the layout of that kind.
template <class Block>
const Block* CtlGetExtraAs(const ControlRecord* control, uint32_t kind) {
  return reinterpret_cast<const Block*>(CtlGetExtra(control, kind));
}
