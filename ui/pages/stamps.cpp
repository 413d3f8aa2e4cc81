#include "ui/pages/stamps.h"

// Placeholder for the stamp pages' work: the margin dialog's controls keep
// their control types' handling.
LRESULT MarginDialogHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholder for the stamp pages' work: the stamps stay as they are stored.
void StampResaveAll(DriverContext*) {}
