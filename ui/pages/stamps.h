// Stamps and the font choices of the stamp, margin and copy-guard dialogs.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// The margin and header/footer dialog (1024), also the perfect-binding
// dialog's controls: non-zero when it handled the message.
LRESULT MarginDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
// Every stamp loaded and stored again, inside a settings snapshot that is
// restored afterwards.
void StampResaveAll(DriverContext* ctx);
