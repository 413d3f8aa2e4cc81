// Operations of other areas that the rule engine calls. The feature modules'
// control hooks and the value checks' set-rule sweep are declared with their
// interim definitions in pending-steps-rules.h; the condition items in cond.h.
#pragma once

#include "core/model/cond.h"
#include "core/model/pending-steps-getters.h"
#include "core/model/pending-steps-rules.h"
