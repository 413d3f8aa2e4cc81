// The module message hook: page wiring first, then the window-message hook of
// each feature module, until one handles the message. Besides window messages
// the engine passes pseudo-messages: 272 (a control is being initialised), 15
// (refreshed), 273 (a command for a control).
#pragma once

#include "core/model/context.h"
#include "platform/window.h"

// A feature module's window-message hook (FeatureModule::messageHook): the six
// arguments and the module's state; non-zero when it handled the message.
using ModWindowMessageHook = LRESULT (*)(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control,
                                         UINT message, WPARAM wParam, LPARAM lParam, void* state);

// 0 when nothing handled the message, else the answer of the first that did.
// Without a context only page wiring is asked.
LRESULT ModDispatchWindowMessage(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                                 WPARAM wParam, LPARAM lParam);

