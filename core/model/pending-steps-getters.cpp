// Placeholders of the paper-geometry work (see pending-steps-getters.h): until
// it lands, the geometry items keep whatever values they hold.
#include "core/model/pending-steps-getters.h"

void DmSyncResolutionFromPrintQuality(DriverDevmode*, DriverContext*) {}
void DmSyncPrintQualityFromResolution(DriverDevmode*, DriverContext*) {}
void DmComputeCustomPaperGeometry(DriverDevmode*, DriverContext*) {}
void DmComputeSrcPaperGeometry(uint16_t, uint32_t, DriverContext*, DriverDevmode*) {}
void DmComputeOutPaperGeometry(uint16_t, uint32_t, DriverContext*, DriverDevmode*) {}
