// A step of opening an exclusion context that the bidirectional link builds.
// Its definition in exc-pending.cpp is a placeholder until that link lands;
// the declaration stays.
#pragma once

#include "core/model/context.h"

// Whether device information is stored for the printer (or, with queryDevice,
// asked of the device now), recorded in qdmBiDirect. Replaced by the link's
// availability check (BidiCheckAvailable): until then nothing is asked and
// the context keeps the flag it was created with.
int ExcCheckDeviceInfo(DriverContext* ctx, int queryDevice);
