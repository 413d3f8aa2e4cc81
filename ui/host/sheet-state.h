// The dialog engine's state of one context: the last modal result, the root
// page, the guards of the page refresh, the armed tooltip and the cursors and
// brushes made at binding. It lives as long as the context (made at the first
// binding, released with the context's work area).
//
// The chapter work buffer the engine sizes at binding is the work area's
// chapter table (core/settings/modules-chapters.h), shared with the settings
// core's chapter functions.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/jobinfo/pattern-page.h"

struct SheetState {
  int32_t okFlag;            // 1 after OK, Yes or Close (1, 6, 8) or an apply; 0 after Cancel or No
  uint16_t rootDialogId;     // first dialog initialised; only it commits at apply
  int32_t applying;          // 1 while an apply is processed
  int32_t ruleDialogOpen;    // a dialog named by a rule of ruleDialogNode is open
  ModelNode* ruleDialogNode;
  int32_t refreshOff;        // 1 from a dialog's initialisation until its relayout
  int32_t refreshBusy;       // re-entry guard of the page refresh
  int32_t limitationChanged;  // the limitation dialog was confirmed
  uint8_t firstUseOptionDialog;  // the option dialog of the first use is shown
  uint16_t lastCommandId;    // identifier of the last WM_COMMAND
  int32_t fileDialogButton;  // 0, or 5001 New, 5002 Read, 5003 Delete
  HWND tooltipWindow;
  uint16_t tooltipControlId;
  UINT_PTR tooltipTimer;     // 0 = none running
  int32_t tooltipIndex;      // list item described, -1 = none
  HWND tooltipTarget;
  HDC paintDc;               // DC of a picture control's WM_PAINT in progress
  HCURSOR handCursor;
  HCURSOR grabCursor;
  HCURSOR savedCursor;       // the cursor the hand replaced
  DWORD faceColour;          // button face colour at binding
  HBRUSH faceBrush;
  HBRUSH whiteBrush;
  HMENU helpMenu;
  HWND helpMenuTarget;
  uint16_t ButtonCaptionId;  // caption string of the owner-drawn button being painted

  // Property-sheet hosting, set at the sheet's INIT (and by the path without a
  // sheet): the sheet kind, the caller's mode and DEVMODEs, the common
  // property sheet's service and handle, and whether an apply committed. okFlag
  // above is cleared before the pages are added and set by the page at apply.
  UiSheetCall call;
  DriverDevmode* savedDevmode;  // the session DEVMODE as device information first left it, or null
  int32_t mayChange;            // device sheet: the user may change the printer
  int32_t comInitialized;       // COM was started for the help viewer

  // Custom paper sizes: the free size (0-9) the free-size dialog edits.
  int32_t freeSizeSlot;
  // Version dialogs: the real driver version while a substitute is shown
  // (narrow, terminated; empty otherwise).
  char savedDriverVersion[9];
  // The background-pattern plug-in's page of the device sheet.
  TintBlockUiPlugin tintBlockUi;

  // Pictures: the composition that collects the layers of one picture control
  // (its memory context and the bitmap it replaced), the canvas size a canvas
  // picture fixed, the bitmap prepared for picture 0, and the colour
  // adjustment of canvas pictures (brightness, contrast, saturation, red,
  // green, blue; 0 to 100, 50 neutral) with the one-shot adjusted draw.
  int32_t compositionOn;
  HDC compositionDc;
  HGDIOBJ compositionOldBitmap;
  int32_t canvasKnown;
  int32_t canvasWidth;
  int32_t canvasHeight;
  HBITMAP previewBitmap;
  int32_t colourAdjust[6];
  int32_t adjustedDraw;

  // Preset pages: the device values a refresh of the maintenance dialog
  // recorded ({item table index, option} pairs ended by {0, 0}; null when
  // none), and the path the last file dialog returned.
  uint32_t* presetDeviceValues;
  WCHAR lastFilePath[1025];
};

// The context's sheet state, made zero-filled on first use (tooltipIndex -1);
// null without a work area or memory.
SheetState* UiGetSheetState(DriverContext* ctx);
