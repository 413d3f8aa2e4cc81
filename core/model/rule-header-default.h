// The model default of an item read from a model header directly, without a
// context: the rule statements need it while the model is still being parsed
// (an Action value "Default").
#pragma once

#include <cstdint>

#include "core/model/model-records.h"

// The default of the item's primary node as an unsigned 32-bit value: the option
// number at the default index for list kinds, the Boolean, range or string
// default otherwise; 0 for PickMany, without a node or without data.
uint32_t ModelHeaderGetDefault(uint32_t item, const ModelHeader* header);
