#include "ui/pages/summary.h"

// Placeholder for the settings summary's work: the edit keeps its text.
void SummaryBuildText(DriverContext*, DialogRecord*, ControlRecord*) {}
