// Interim definitions for the rule engine's calls into later work.
#include "core/model/pending-steps-rules.h"

// Replaced when the feature modules land: no module disables a control yet.
int32_t ModGetJudgeHookValue(DriverContext*, uint16_t) { return 0; }
