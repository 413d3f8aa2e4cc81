// Text and numeric edit types: limits, display, storing while typing and the
// checks when the field is left.
#include "ui/host/control-edit.h"

#include "ui/host/control-types.h"

// Placeholders until the edit types land: nothing to do.
LRESULT CtlTextEditInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTextEditRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTextEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlNumEditInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlNumEditRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlNumEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlNumEditKillFocus(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
int32_t UiParseDecimal(const WCHAR*, uint32_t, DriverContext*) { return 0; }
void CtxSetSignedEditItem(DriverContext*, const ControlRecord*) {}
void CtxClearSignedEditItem(DriverContext*) {}
