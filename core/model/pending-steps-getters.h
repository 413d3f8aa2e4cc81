// The paper-geometry and resolution steps that the resolution limit and the
// rule engine call live with the paper geometry.
#pragma once

#include "core/settings/paper-geometry.h"
