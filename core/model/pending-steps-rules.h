// Operations of later work that the rule engine already calls. Each answers
// "not yet available" until the work that owns it replaces its definition in
// pending-steps-rules.cpp; the declarations stay.
#pragma once

#include <cstdint>

struct DriverContext;

// Value of a control-disabled hook item (1301-1460) from the feature modules.
int32_t ModGetJudgeHookValue(DriverContext* ctx, uint16_t item);
// The set-rule sweep (DmApplyAllItemRules) lives with the value checks.
#include "core/settings/value-check.h"
