// What the launcher and the file dialogs' hook share.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "ui/host/sub-dialog.h"

// Cuts a path at its last backslash, keeping the one of "X:\"; 0 (untouched)
// when it has none.
int DlgCutToFolder(WCHAR* path);
// Imports a settings file into the session settings (the file's status is the
// context's last settings-file status). 1 imported.
int DlgImportSettingsFile(DriverContext* ctx, const WCHAR* path, uint32_t flags);
// The spool-folder dialog's start: the folder stored for all printers or for
// this one, else the default folder; setting 1135 tells which is shown.
void DlgPrepareSpoolFolder(DriverContext* ctx, FileDialogBlock* block);
// The default spool folder: the Windows directory's "temp", or the Windows
// directory itself when that is missing.
void DlgDefaultSpoolFolder(WCHAR* out, size_t size);
