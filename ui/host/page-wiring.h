// Page wiring: the few places where particular pages and dialogs are tied
// together. The binding's fix-ups (settings' change-notification masks,
// controls' behaviour flags, shared symbols, option lists, storage and
// dependency lists), the pre-hook that sets a few captions when pages open,
// the groups of controls on several pages that are re-initialised together,
// and the owner painting of the static texts that name a paper tray with its
// paper size, orientation picture and media type.
//
// UI thread of the sheet or dialog. The fix-ups run once per context; the
// pre-hook, the groups and the painters keep no state.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// The fix-ups, run once per context by DlgBindAll after every control was
// bound to its setting and model node.
void DlgBindFixups(DriverContext* ctx);

// First station of the module message hook: on WM_INITDIALOG without a
// control it sets the captions of a few controls of the opening dialog.
// Always 0, so the hooks after it see every message (also without a context).
LRESULT PageMessagePreHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM lParam);

// One {dialog, control} pair of a re-initialisation list; a zero dialog
// identifier ends the list.
struct PageControlPair {
  uint16_t dialogId;
  uint16_t controlId;
};

// Re-initialises each listed control whose dialog is open and holds it.
void PageReinitControlList(DriverContext* ctx, const PageControlPair* pairs);
// The groups of controls kept in step across pages.
void PageReinitSourceTrayCombos(DriverContext* ctx);
void PageReinitPaperSizeCombos(DriverContext* ctx);
void PageReinitOutputTrayCombos(DriverContext* ctx);
void PageReinitLayoutLists(DriverContext* ctx);
// The preset icon lists first fall back to preset 0 when their value is past
// the stored presets, then the preset-name controls of every page follow.
void PageReinitPresetControls(DriverContext* ctx);
// With a stamp selected, the stamp-type combo of the edit page is emptied and
// initialised again, whether or not the page is open.
void PageReinitStampTypeCombo(DriverContext* ctx);

// Tray-caption variants: label, paper size, orientation picture and media;
// without the media; the label only.
inline constexpr int kTrayCaptionFull = 0;
inline constexpr int kTrayCaptionSizeOnly = 1;
inline constexpr int kTrayCaptionLabel = 2;

// One row of the tray-caption table: a caption static and the bit number of
// its tray in the tray settings. A zero control identifier ends the table.
struct TrayCaptionRow {
  uint16_t controlId;
  uint16_t tray;
};
// The 58 rows and the end row.
extern const TrayCaptionRow kTrayCaptionTable[59];

// What a tray caption shows and where, as the painters lay it out in the
// control's client rectangle with the font selected into `dc`: the label at
// the left edge, the paper size in its box (cut with an ellipsis when it does
// not fit), the orientation picture in a square of the text height, then "/"
// and the media name. A part left out has an empty text (picture 0).
struct TrayCaptionLayout {
  WCHAR label[1025];
  WCHAR paper[1025];
  WCHAR media[1026];
  RECT client;
  int textTop;      // the label's and the media text's top (vertically centred)
  RECT paperBox;    // DrawTextW's rectangle of the paper text
  RECT pictureBox;  // the orientation picture's square
  int mediaLeft;
  uint16_t picture;  // 0: none
};
// Fills `out` for the control's caption of `tray` in `variant`; false (out
// untouched) without a context, control or window.
bool CtlLayoutTrayCaption(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc,
                          uint16_t tray, int variant, TrayCaptionLayout* out);

// Painters of a tray caption: WM_ERASEBKGND posts WM_PAINT to the control
// and answers 1; WM_PAINT paints and answers 1; other messages answer 0.
int CtlPaintTrayCaptionEx(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          uint16_t tray, int variant);
int CtlPaintTrayCaption(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                        uint16_t tray);
int CtlPaintTrayCaptionSizeOnly(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                                uint16_t tray);
int CtlPaintTrayLabel(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      uint16_t tray);
// The tray from the table, variant 0. Without a control an erase message
// paints the first shown caption of the table in the dialog.
int CtlPaintTrayCaptionByTable(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message);
