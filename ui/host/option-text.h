// The string number of a list option's text.
#pragma once

#include <cstdint>

#include "core/model/model-records.h"

// The string number of the text of a list option of `item` shown through
// `node` (may be null): the option number itself, except for a switch's 0 and
// 1 (the Off and On texts) and the few options whose number the tables also
// give another text. The node is kept for lists whose texts depend on it.
uint16_t UiOptionTextId(const ModelNode* node, uint32_t item, uint16_t option);
