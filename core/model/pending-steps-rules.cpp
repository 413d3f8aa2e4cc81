// Interim definitions for the rule engine's calls into later work.
#include "core/model/pending-steps-rules.h"

