// Operations of other areas that the rule engine calls: the feature modules'
// control hooks (modules.h), the value checks' set-rule sweep (value-check.h),
// the paper geometry's steps (paper-geometry.h) and the condition items (cond.h).
#pragma once

#include "core/model/cond.h"
#include "core/settings/modules.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/value-check.h"
