// Page wiring: placeholders until the fix-ups, the pre-hook, the groups and
// the tray-caption painters land.
#include "ui/host/page-wiring.h"

// Placeholder for the binding's fix-ups: nothing is wired yet.
void DlgBindFixups(DriverContext*) {}

// Placeholder for the opening captions: none set yet.
LRESULT PageMessagePreHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholders for the re-initialisation groups: nothing is re-initialised yet.
void PageReinitControlList(DriverContext*, const PageControlPair*) {}
void PageReinitSourceTrayCombos(DriverContext*) {}
void PageReinitPaperSizeCombos(DriverContext*) {}
void PageReinitOutputTrayCombos(DriverContext*) {}
void PageReinitLayoutLists(DriverContext*) {}
void PageReinitPresetControls(DriverContext*) {}
void PageReinitStampTypeCombo(DriverContext*) {}

const TrayCaptionRow kTrayCaptionTable[59] = {};

// Placeholders for the tray-caption painters: nothing is painted yet.
int CtlPaintTrayCaptionEx(DriverContext*, DialogRecord*, ControlRecord*, UINT, uint16_t, int) { return 0; }
int CtlPaintTrayCaption(DriverContext*, DialogRecord*, ControlRecord*, UINT, uint16_t) { return 0; }
int CtlPaintTrayCaptionSizeOnly(DriverContext*, DialogRecord*, ControlRecord*, UINT, uint16_t) { return 0; }
int CtlPaintTrayLabel(DriverContext*, DialogRecord*, ControlRecord*, UINT, uint16_t) { return 0; }
int CtlPaintTrayCaptionByTable(DriverContext*, DialogRecord*, ControlRecord*, UINT) { return 0; }
