// Interim bodies of the value change road and the page refresh: that work is
// being built; until then a change is accepted as it stands and a refresh
// changes nothing.
#include "ui/host/value-change.h"

#include "ui/host/control-state.h"

int CtlApplyValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value, int set) {
  if (dialog && set) CtlSetValue(ctx, control, value);
  return 0;
}
int CtlApplyNewValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value) {
  return CtlApplyValue(ctx, dialog, control, value, 1);
}
int CtlUpdateDependents(DriverContext*, DialogRecord*, const ModelNode*, int32_t) { return 0; }
int32_t CtlResolveNodeConflict(DriverContext*, DialogRecord*, const ModelNode*) { return 0; }
void UiRaiseUpdate(DriverContext*, int32_t) {}
void PageRefreshControls(DriverContext*, DialogRecord*, int) {}
int CtxAnySettingChanged(DriverContext*) { return 0; }
void CtxClearAllChanges(DriverContext*) {}
HWND CtlFindInfoIcon(const DialogRecord*, const ControlRecord*) { return nullptr; }
