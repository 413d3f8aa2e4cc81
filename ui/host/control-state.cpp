// Control state, value access and display texts: interim bodies until the
// control-state work lands (every verdict 0, every value operation a no-op).
#include "ui/host/control-state.h"

uint16_t ModelGetOptionValue(const ModelNode*, const void*, const OptionRule** rules) {
  if (rules) *rules = nullptr;
  return 0;
}
int32_t CtlEvalHidden(DriverContext*, const ModelNode*, uint16_t) { return 0; }
int32_t CtlEvalGreyed(DriverContext*, DialogRecord*, ControlRecord* control) {
  return control ? (control->state >> 2) & 3 : 0;
}
int CtlHideStateChanged(DriverContext*, ControlRecord*) { return 0; }
int CtlGreyStateChanged(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
int RuleProgramReadsChangedItem(DriverContext*, const uint16_t*) { return 0; }
int CtlIsLocked(DriverContext*, const ControlRecord*) { return 0; }
int32_t RuleIsOptionLocked(const RuleSet*, uint16_t, DriverContext*) { return 0; }
int32_t RuleIsNodeOptionLocked(const ModelNode*, uint16_t, DriverContext*) { return 0; }
int32_t LockIsDriverLocked(DriverContext*) { return 0; }
const AlertEntry* RuleFindTrueAlert(const AlertEntry*, DriverContext*) { return nullptr; }
const AlertEntry* RuleNodeAlerts(const ModelNode*) { return nullptr; }
uint16_t RuleRunAlertAnswer(const AlertEntry*, int32_t, DriverContext*) { return 0; }
uint16_t RuleRunNodeAlertAnswer(const ModelNode*, const AlertEntry*, int32_t, DriverContext*) { return 0; }
uint16_t UiItemGetOptionId(DriverContext*, uint16_t, ItemRecord** item) {
  if (item) *item = nullptr;
  return 0;
}
uint16_t CtlGetValue(DriverContext*, const ControlRecord*) { return 0; }
int CtlSetValue(DriverContext*, ControlRecord*, uint16_t) { return 0; }
int CtlGetTextById(DriverContext*, uint16_t, WCHAR*, size_t) { return 0; }
int CtlSetTextById(DriverContext*, uint16_t, const WCHAR*) { return 0; }
size_t UiFormatItemValue(DriverContext*, uint16_t, WCHAR* buffer, size_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  return 0;
}
DialogRecord* CtxFindDialogByHwnd(DriverContext*, HWND) { return nullptr; }
ControlRecord* CtxFindControlByHwnd(DriverContext*, DialogRecord*, HWND) { return nullptr; }
