// Settings files in the user interface: the interface's forms of the settings
// core's section read and write and of its import (they show their refusals in
// message boxes), the header and administrator-lock checks with their
// messages, and the two files the interface writes of its own: the device
// set-up in the driver's default settings list and the settings text of the
// shared settings folder.
//
// The interface installs UiSetFileImport in place of the core's import, so
// every import the core makes inside the interface (presets, qualities, lists)
// reaches this form.
//
// Invariants:
// - A file whose header does not fit this driver or whose administrator-locked
//   values differ changes nothing in the context.
// - The work area's printer name is given back on every path of an import.
// - No settings file written here holds a secret (the core's item filters).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/settings/memini.h"
#include "platform/types.h"

// Messages of the settings files: the header does not fit, a locked value
// differs.
inline constexpr uint32_t kUiMsgSetFileHeader = 10023;
inline constexpr uint32_t kUiMsgSetFileLocked = 12041;

// Puts the import and the section read and write of this file in place of
// the core's in the library's table.
void UiInstallSetFileSteps(CoreVariant* variant);

// Reads (flag 1) or writes (flag 2) the filtered settings as keys of one
// section of the file. 1 done, also on a header mismatch (status 1); 0 failed
// (status 2 unreadable, 3 a locked value differs, 0 an unusable path).
int UiSetFileReadWrite(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// Imports a settings file into the context under the settings mutex and
// re-derives the dependent settings. 1 done, 0 failed; the read's status is
// left in the context.
int UiSetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// Checks (reading) or writes (writing) the header keys of the section; on a
// refused read with `showMessage` (and without the quality class) shows
// message 10023 with the path. 1 accepted, 0 refused.
int UiSetFileCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, bool showMessage,
                         DriverContext* ctx, const char* body, IniSectionBuffer* buffer, uint32_t* offset,
                         bool sameMajorOnly);
// 1 when every administrator-locked setting has in the file the value it has
// now; else shows message 12041 with the path and answers 0.
int UiSetFileCheckLockedItems(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags);
// Writes the header and the device settings into the driver's default
// settings list ("DefaultQst"); 1 also when there is none, 0 only when memory
// runs out.
int UiSetFileSaveDeviceSetup(DriverContext* ctx);
// Writes the preset-class settings with the header into "QD00C172.txt" of the
// shared settings folder (`path` is not used). The write's result.
int UiSetFileSaveSettingsText(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
