// Administrator limitation of the user interface (module row 8): the
// limitation and status dialogs, the lock module's commands and events in the
// interface (stamp restore, printer defaults, the recorded print method, the
// locked stamp copies, lock markers stripped from exported bundles) and the
// apply's store of the locked defaults.
//
// The lock switches, their capture and the markers written into presets and
// qualities are the core's (core/settings/modules-locks.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"
#include "ui/setup/scenario-export.h"  // the bundle serial's base-36 steps

// The confirmation of the limitation dialog.
inline constexpr uint16_t kUiMsgLimitationConfirm = 12034;
// The merge of command 323: the printer's defaults without a DEVMODE handed in.
inline constexpr uint32_t kLockMergeFlags = 0x408000C;

// The row's command handler: 312, 318-323, 326, 328 and 10000-11993.
// 1 handled, 0 not.
uint32_t LockUiCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
// The row's window-message hook: dialogs 4031 and 4032.
LRESULT LockUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void* state);
// The row's event handler: 59-64 answer 1, the rest 0. Events 63 and 64 carry
// the exported bundle's path (a WCHAR* the handler may rewrite: 64 moves its
// serial on).
uint32_t LockUiEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);

// Command 318-322: stamp n from its locked copy in the settings ini.
void LockRestoreStamp(DriverContext* ctx, int32_t n);
// Command 323: the printer's defaults merged into the context.
void LockTakePrinterDefaults(DriverContext* ctx);
// Command 326: the print type the print-type lock restores.
void LockRecordPrintMethod(DriverContext* ctx);
// Events 61 and 62: every stamp's locked copy written, or deleted.
void LockSaveStampCopies(DriverContext* ctx);
void LockDeleteStampCopies(DriverContext* ctx);
// Events 63 and 64: the lock markers removed from an exported bundle's preset
// and quality companions. 1 done, 0 refused (a path too short to name them).
int LockStripPresetMarkers(DriverContext* ctx, const WCHAR* bundlePath);
int LockStripQualityMarkers(DriverContext* ctx, WCHAR* bundlePath);
// The N-up text of the limitation dialog into `out`: every N-up kind the
// rules show, one per line, while the lock covers all kinds; else the kind
// captured. Cut to whole kinds that fit.
void LimitationNupText(DriverContext* ctx, WCHAR* out, size_t capacity);
// The limitation dialog's texts and the current preset's name items.
void LimitationFillTexts(DriverContext* ctx, DialogRecord* dialog);
void LockLoadPresetNameItems(DriverContext* ctx);
// The apply's store of the locked defaults (administrators only): the session
// settings become the locked defaults in printer data and the default
// section. 1 stored; 0 refused or failed.
int StoreLockDefaults(DriverContext* ctx);
