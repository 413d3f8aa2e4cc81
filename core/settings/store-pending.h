// Steps the item store calls that later work provides; each is a stand-in
// that keeps the store's paths running until then.
#pragma once

#include "core/model/context.h"
#include "core/model/item.h"

// Text items that a stored empty value may clear (replaced by the settings
// checks of the property sheet's user-information page).
bool StoreIsBlankableTextItem(const ItemRecord* record);
