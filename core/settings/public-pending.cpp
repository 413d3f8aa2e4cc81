// Interim definitions for the public DEVMODE fields. Each says which work
// replaces it.
#include "core/settings/public-pending.h"

// Replaced by the feature helpers: collation is not offered until they can
// tell.
int CmdIsCollateAvailable(DriverContext*) { return 0; }
// Replaced by the feature helpers.
void DmSetDriverTypeText(DriverContext*) {}
// Replaced by the user lists.
void StampReloadCurrent(DriverContext*) {}
void QualityLoadByIndex(DriverContext*, int32_t) {}
void QualityLoadName(DriverContext*, const WCHAR*) {}
