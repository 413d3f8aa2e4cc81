// A headless stand-alone host for controls of one dialog: a dialog window of
// its own, each control's window made as its type asks (a static, a push,
// check or radio button, a list box, a combo box, owner-drawn where the type
// draws), initialised and refreshed through the control-type table. Commands
// and owner-draw messages of the window are routed to the types, and after a
// handled command every hosted control is refreshed, as a page refresh would.
// For showing and driving controls outside a property sheet (`voxt control`
// and the tests).
#pragma once

#include "core/model/context.h"
#include "platform/window.h"

// The class and style of the window a control type is shown in; false for a
// type this host cannot show.
bool UiHostWindowClass(uint16_t type, const WCHAR** className, DWORD* style);
// The same for one control: a list whose rows a feature page draws in columns
// (the installable options' tray list) is an owner-drawn report list view;
// any other control is shown as its type is.
bool UiHostControlClass(const ControlRecord* control, const WCHAR** className, DWORD* style);

// Creates the hosting window of `dialog` (a bound row of the context, which
// then names it as its window and as the dialog the context shows). Null
// without memory or window.
HWND UiHostOpen(DriverContext* ctx, DialogRecord* dialog);
// Makes the control's window below the previous one, initialises and
// refreshes it. False when the type cannot be shown or no window was made.
bool UiHostAdd(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// Destroys the hosting window and forgets the windows of its controls.
void UiHostClose(DriverContext* ctx, DialogRecord* dialog);
