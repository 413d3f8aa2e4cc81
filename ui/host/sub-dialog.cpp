// The sub-dialog launcher and the file dialogs.
#include "ui/host/sub-dialog.h"

// Placeholders until the launcher lands: nothing opens.
INT_PTR DlgOpen(DriverContext*, uint32_t, uint16_t, HWND) { return kDlgOpenNotFound; }
UINT_PTR CALLBACK DlgFileHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
int DlgIsFileDialog(const DialogRecord*) { return 0; }
const FileDialogKind* DlgFindFileDialogKind(const DialogRecord*) { return nullptr; }
const WCHAR* DlgGetFileDialogPattern(const DialogRecord*, HWND) { return u"*.qst"; }
int DlgHasPatternExtension(const WCHAR*, const WCHAR*) { return 0; }
int DlgPrepareFileDialog(DriverContext*, const DialogRecord*, FileDialogBlock*) { return 0; }
BOOL DlgRunFileDialog(DriverContext*, const DialogRecord*, FileDialogBlock*) { return FALSE; }
int DlgRememberFileFolder(DriverContext*, const DialogRecord*, const WCHAR*) { return 0; }
int DlgReadFileFolder(DriverContext*, const DialogRecord*, WCHAR* buffer, size_t size) {
  if (buffer && size) buffer[0] = 0;
  return 0;
}
const WCHAR* DlgGetFolderKey(const DialogRecord*) { return nullptr; }
int FileExistsAnsi(const WCHAR*) { return 0; }
int PresetIsFileInUse(DriverContext*, const WCHAR*) { return 0; }
