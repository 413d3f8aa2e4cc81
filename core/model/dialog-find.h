// Finders over the context's dialog table and the message table.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The dialog with that identifier in the context's table.
const DialogRecord* CtxFindDialog(const DriverContext* ctx, int32_t dialogId);
// The dialog with that "QPD_IDD_" name; the static table when ctx is null.
const DialogRecord* CtxFindDialogByName(const DriverContext* ctx, const char* name);
// Control row n of a dialog; null for a null dialog or n past its controls.
const ControlRecord* CtxGetDialogControl(const DialogRecord* dialog, int32_t n);
// The first control with that identifier (or symbol) in the dialog, or, with a
// null dialog, in all the context's dialogs in table order.
const ControlRecord* CtxFindControlById(const DriverContext* ctx, const DialogRecord* dialog, int32_t id);
const ControlRecord* CtxFindControlBySymbol(const DriverContext* ctx, const DialogRecord* dialog, int32_t symbol);
// By the "QPD_IDC_" symbol name.
const ControlRecord* CtxFindControlByName(const DriverContext* ctx, const DialogRecord* dialog, const char* name);

// The message table (the static one when ctx is null).
int32_t ResGetMessageCount(const DriverContext* ctx);
const MessageEntry* ResGetMessageEntry(const DriverContext* ctx, int32_t n);
const MessageEntry* ResFindMessage(const DriverContext* ctx, uint32_t key);
const MessageEntry* ResFindMessageByName(const DriverContext* ctx, const char* name);
