// The label strings of the settings (defined beside the summary rows, whose
// labels most settings share).
#pragma once

#include <cstdint>

// The label string of a setting ("Staple: "): the setting-label table's row of
// the item, else the label of the first summary row that shows the item's
// setting. 0 when neither names one.
uint16_t SettingLabelStringId(uint32_t item);
