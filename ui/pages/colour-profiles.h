// The colour-matching module of the user interface (module row 2): its
// command handler and window-message hook, the per-object colour bindings of
// the user-quality pages, the profile dialogs' file check and the hook of the
// profile open dialog.
//
// The profile list itself (settings ini: "CmmCount", "CmmMax",
// "ColorMatching<n><lang>") is the core's (core/settings/modules-profiles.h);
// this module drives it from the dialogs.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Messages of the profile dialogs.
inline constexpr uint16_t kUiMsgProfileRefused = 10077;  // not a printer profile of this driver family
inline constexpr uint16_t kUiMsgProfileListFull = 10079;  // the list already holds its maximum

// The row's command handler: 100-124 and 308 (colour), 310, 311 and 325 (user
// qualities); the rest go to the core's handler. 1 handled, 0 not.
uint32_t CmmModuleCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
// The row's window-message hook (ModWindowMessageHook): dialogs 4010, 1021,
// 4011/4012, 4024, and the user-quality messages. Non-zero when handled.
LRESULT CmmModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void* state);
// Stores 200 + n into the colour-matching choice's setting; n outside the list
// stores the option of the choice's first row.
void CmmSetChoiceToProfile(DriverContext* ctx, int32_t n);
// 1 when the file at `path` opens and carries this driver family's printer
// profile header; 0 otherwise (missing, short or damaged files included).
int CmmCheckProfileFile(const WCHAR* path);
// The hook procedure of the profile open dialog (file-dialog kind 0x4000).
UINT_PTR CALLBACK CmmProfileOpenHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
