// The preset controls of every page: row 0 of the feature modules. Its
// window-message hook gives the preset page (1001) its icon list and buttons,
// the tab pages their preset-name combos, name edits and maintenance buttons,
// and runs the preset maintenance dialog (1007) and the save-preset dialog
// (1032). Its event handler answers the greyed state of the maintenance
// buttons. Every list and file operation is the preset list's
// (ui/pages/preset-list.h).
//
// Invariants:
// - The list never holds more than 16 presets: adding files stops at the
//   limit, whatever the open dialog returned.
// - A name taken from the open dialog's result stays one name, blanks and all;
//   the files it names are looked for in the folder the dialog returned only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"
#include "platform/window.h"

// Characters of the last file-dialog result, the terminating zero included.
inline constexpr uint32_t kLastFilePathChars = 1025;

// ---- the feature module

// The window-message hook of row 0 (a ModWindowMessageHook): 1 when handled.
LRESULT PresetModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam, void* state);
// Event 3 (is a control greyed?) for the maintenance buttons: 1 when answered.
uint32_t PresetModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);

// ---- the maintenance dialog (1007)

LRESULT PresetMaintenanceHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                              WPARAM wParam, LPARAM lParam);
// 1 (after message 10031) when the name edit is empty.
int PresetCheckEmptyName(DriverContext* ctx, DialogRecord* dialog, HWND list, int row);
// Adds the files of a multiple selection: `paths` is the folder, a blank and
// the names; `firstName` the offset of the first name.
void PresetAddFiles(DriverContext* ctx, DialogRecord* dialog, HWND list, const WCHAR* paths, size_t firstName);
// The closing step of the dialog (OK, Cancel, Close): false keeps it open
// while two presets share a name.
bool PresetMaintenanceCloseStep(DriverContext* ctx, DialogRecord* dialog, HWND window, WORD id);

// ---- the save-preset dialog (1032)

void PresetSaveDialogInit(DriverContext* ctx, DialogRecord* dialog);
// Opens the dialog over `caller`: IDOK when the user named a preset to store.
int PresetOpenSaveDialog(DriverContext* ctx, DialogRecord* caller);

// ---- the last file-dialog result

// The context's copy of the path the last file dialog returned
// (kLastFilePathChars), or null without a sheet.
WCHAR* UiGetLastFilePath(DriverContext* ctx);
// The offset of the name in that path: one value for the process.
uint16_t UiGetLastFileOffset();
void UiSetLastFileOffset(uint16_t offset);
// Keeps a file dialog's result (path and name offset) for the preset pages.
void UiKeepLastFile(DriverContext* ctx, const WCHAR* path, uint16_t offset);
