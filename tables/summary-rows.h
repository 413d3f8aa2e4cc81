// The row lists of the four settings-summary edits: the kind-4 blocks the
// dialog table attaches to the status list (2248), the version dialog's list
// (3086), the preset maintenance status (2148) and the limitation status list
// (3164). Each row names a label string and the settings shown after it.
#pragma once

#include "tables/control-extra.h"

extern const ExtraLimits kSummaryStatusList;
extern const ExtraLimits kSummaryVersionList;
extern const ExtraLimits kSummaryMaintenanceList;
extern const ExtraLimits kSummaryLimitationList;
