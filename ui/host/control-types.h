// Control types: each control behaves by its type, a row of handler slots
// (link click, init, refresh, command, notify, window procedure). A null slot
// means nothing to do; an unknown type code has no row, and such a control is
// never subclassed, initialised, refreshed or dispatched.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Link click, init and refresh take the context, the dialog and the control.
using CtlHandler = LRESULT (*)(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// Command and notify handlers also take the message and its parameters.
using CtlMessageHandler = LRESULT (*)(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control,
                                      UINT message, WPARAM wParam, LPARAM lParam);

struct ControlTypeEntry {
  int16_t type;
  CtlHandler linkClick;
  CtlHandler init;
  CtlHandler refresh;
  CtlMessageHandler command;
  CtlMessageHandler notify;
  WNDPROC windowProc;
};

// Type codes the engine tests by number.
inline constexpr uint16_t kCtlTypeStatic = 1;
inline constexpr uint16_t kCtlTypePicture = 2;
inline constexpr uint16_t kCtlTypePushButton = 21;
inline constexpr uint16_t kCtlTypeSpin = 23;
inline constexpr uint16_t kCtlTypeCaptionButton = 24;
inline constexpr uint16_t kCtlTypeOdCombo = 48;
inline constexpr uint16_t kCtlTypeCheckList = 49;
inline constexpr uint16_t kCtlTypePaintedScroll = 84;
inline constexpr uint16_t kCtlTypeTab = 104;

// The row of a type code (compared as 16 bits, first match), or null.
const ControlTypeEntry* CtlFindType(uint32_t type);
// The rows in table order and their count.
const ControlTypeEntry* CtlTypeRows(int* count);

// The engine's subclass procedure of every control type but the push buttons,
// and the push buttons' own.
LRESULT CALLBACK CtlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CtlButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The handlers of the types (one handler where the table shares a name).
// Texts, pictures, buttons, check boxes and radio lists.
LRESULT CtlStaticRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlPictureClick(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlPictureRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlOptionPictureRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlButtonInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlCaptionButtonInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlButtonCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlButtonDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlCheckLinkClick(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlCheckRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlCheckCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlRadioLinkClick(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlRadioRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlRadioCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
// Lists and combos.
LRESULT CtlListInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlListSelectValue(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlListCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlComboInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlSelectComboValue(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlComboCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlOdListInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlOdListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlOdComboRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlOdComboDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlCheckListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
// `text` at `x` of an owner-drawn row, vertically centred, clipped to the row
// and on the background colour.
void CtlDrawRowText(HDC dc, const RECT& row, int x, const WCHAR* text);
// One check row of an owner-drawn list: the text of the row's option (its item
// data) beside the check-box bitmap of its state.
void CtlDrawCheckRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw,
                     bool checked, bool greyed);
LRESULT CtlPresetListInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlPresetListCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlPresetListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
// Text and numeric edits.
LRESULT CtlTextEditInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTextEditRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTextEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlNumEditInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlNumEditRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlNumEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlNumEditKillFocus(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
// Spins, scroll bars, trackbars, tabs and trees.
LRESULT CtlSpinInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlSpinRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlSpinScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlScrollInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlPaintedScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlScrollNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlTrackbarInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTrackbarRefresh(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTrackbarScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlTabInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTabNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
LRESULT CtlTreeInit(DriverContext*, DialogRecord*, ControlRecord*);
LRESULT CtlTreeNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM);
