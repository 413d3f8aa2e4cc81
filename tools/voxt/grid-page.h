// A dialog of the context's table made headless as a page from its grid
// template and initialised by the page procedure, for the commands that show
// pages.
#pragma once

#include "core/model/context.h"
#include "platform/sheet.h"

// Creates the page (the context in `psp`, which must outlive it) and pumps
// until it settles; fails the command with `what` when it cannot be made.
HWND OpenGridPage(DriverContext* ctx, const DialogRecord* dialog, PROPSHEETPAGEW* psp, const std::string& what);
