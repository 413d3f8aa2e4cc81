// The settings summary: the read-only edits that list the current settings as
// label and value lines (status, preset maintenance, version and limitation
// status dialogs).
#pragma once

#include "core/model/context.h"

// The summary of the control's row list, set as the control's window text
// when it differs from the one shown.
void SummaryBuildText(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
