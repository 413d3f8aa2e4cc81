// Placeholder for the message boxes of the language-resource work: a message
// of the language resources shown over the active window with the printer
// name as caption. It goes when that work's warning box lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// Message `id` with `argument` (null for none) on a line of its own, icon
// warning, the buttons of `buttons` (MB_OK, MB_YESNO ...). The box's answer.
int UiWarnBoxPending(DriverContext* ctx, uint32_t id, const WCHAR* argument, uint32_t buttons);
