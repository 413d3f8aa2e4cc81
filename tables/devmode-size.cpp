// The DEVMODE size operations.
#include "tables/devmode-layout.h"

namespace {

const DevmodeSizes kSizesNt = {kDmPublicSize, kDmPrivateSize, kDmExternalSize,
                               kDmArea2Size,  kDmArea3Size,   kDmInternalSize};
const DevmodeSizes kSizes9x = {148, 1024, 1172, kDmArea2Size, kDmArea3Size, 10520};

// The platform layer always reports the NT class, so the 9x sizes are kept for
// the record (and for settings that came from such a system) but never apply.
bool DmPlatformIsWin9x() { return false; }

const DevmodeSizes& Current() { return DmSizesFor(DmPlatformIsWin9x()); }

}  // namespace

// DmSizesFor: the size set of one platform class.
const DevmodeSizes& DmSizesFor(bool win9x) { return win9x ? kSizes9x : kSizesNt; }

// DmGetPublicSize: dmSize, the public part.
uint32_t DmGetPublicSize() { return Current().publicSize; }
// DmGetPrivateSize: dmDriverExtra, the private part.
uint32_t DmGetPrivateSize() { return Current().privateSize; }
// DmGetExternalSize: the DEVMODE the system sees (area 1).
uint32_t DmGetExternalSize() { return Current().externalSize; }
// DmGetArea2Size: the device area.
uint32_t DmGetArea2Size() { return Current().area2Size; }
// DmGetArea3Size: the work area.
uint32_t DmGetArea3Size() { return Current().area3Size; }
// DmGetInternalSize: the whole DriverDevmode (also each snapshot buffer).
uint32_t DmGetInternalSize() { return Current().internalSize; }
