// The settings summary: the read-only edits that list the current settings as
// label and value lines (status, preset maintenance, version and limitation
// status dialogs).
//
// Each summary edit carries its row list in its kind-4 block
// (tables/summary-rows.h); the condition tables decide which rows apply under
// the current settings, so the text follows them at every refresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"
#include "tables/control-extra.h"

// Capacity of a summary in characters, the room below which the text is cut,
// and the capacity of an edit without row list.
inline constexpr size_t kSummaryChars = 10240;
inline constexpr size_t kSummaryCutRoom = 256;
inline constexpr size_t kSummaryPlainChars = 1025;
// The mark that ends a summary cut for room.
inline constexpr char16_t kSummaryCutMark[] = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";

// The summary of the control's row list, set as the control's window text
// when it differs from the one shown.
void SummaryBuildText(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);

// The text of a row list under the current settings into out[capacity]
// (always terminated). Returns the characters written.
size_t SummaryComposeText(DriverContext* ctx, const SummaryRow* rows, int32_t count, WCHAR* out, size_t capacity);

// The summary module's window-message hook (module row 7): the status dialog
// (1020) only, through SummaryStatusPaint; answers 0.
LRESULT SummaryUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void* state);
// A refresh (WM_PAINT) of the status list 2248 rebuilds its summary; answers
// 0 so the control type's own refresh still runs.
LRESULT SummaryStatusPaint(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                           WPARAM wParam);
