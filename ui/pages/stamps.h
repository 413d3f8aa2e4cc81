// Stamps and the font choices of the stamp, margin and copy-guard dialogs.
//
// A stamp is one section "Stamp<n><lang>" of stamp settings in the printer's
// settings ini; "StampCount" of the language section counts them. Stamps 0-4
// are the fixed ones and at most 32 exist. The model-list ini holds the
// default stamps in the same form.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Stamps 0 to kStampFixed - 1 cannot be deleted; the page offers no more than
// kStampMax.
inline constexpr int32_t kStampFixed = 5;
inline constexpr int32_t kStampMax = 32;
// Kinds of a stamp (setting 117).
inline constexpr uint32_t kStampKindText = 1;
inline constexpr uint32_t kStampKindImage = 2;
inline constexpr uint32_t kStampKindOverlay = 3;
// Messages: one of the fixed stamps cannot be deleted; the delete's
// confirmations with and without overlays on offer.
inline constexpr uint16_t kUiMsgStampFixed = 10041;
inline constexpr uint16_t kUiMsgStampDelete = 10029;
inline constexpr uint16_t kUiMsgStampDeleteNoOverlay = 10063;

// The row's window-message hook: the edit page (1003) and the stamp dialogs
// (1022, 1023, 1037), the margin dialog (1024) and the copy-guard dialog
// (4017). Non-zero when it handled the message.
LRESULT StampModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                        LPARAM lParam, void* state);
// The row's event handler: 3 (the delete and add buttons' greyed states) and
// 7 (the stamp and copy-guard previews drawn onto a page).
uint32_t StampModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
// The edit page and the three stamp dialogs.
LRESULT StampPageHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam);
// The margin and header/footer dialog (1024), also the perfect-binding
// dialog's controls: non-zero when it handled the message.
LRESULT MarginDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
// The copy-guard dialog's font combo and default button.
LRESULT CopyGuardFontHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam);

// Stamp n removed: the later stamps move down one place and the count drops
// by one, all under the settings mutex with the settings as they were. On a
// failed move the count is put back (the sections already moved stay moved).
// 1 done; 0 for n outside the list or a failure.
int StampDelete(DriverContext* ctx, int32_t n);
// Every stamp loaded and stored again, inside a settings snapshot that is
// restored afterwards; no more than kStampMax, whatever "StampCount" says.
void StampResaveAll(DriverContext* ctx);

// "StampCount" of the model-list ini's language section (0 when missing),
// within kStampMax.
int32_t UiStampReadCount(DriverContext* ctx);
// The stamp settings from a section of the model-list ini; the import's
// result (0 without a model-list ini).
int StampLoadFromModelIni(DriverContext* ctx, const WCHAR* section);
// Default stamp n ("Stamp<n><lang>" of the model-list ini).
int UiStampLoadByIndex(DriverContext* ctx, int32_t n);
// "StampCount" of a section of any settings file (0 when missing), within
// kStampMax.
int32_t StampReadCountFromFile(const WCHAR* path, const WCHAR* section);
// The stamp settings from a section of any settings file; the import's result.
int StampLoadSectionFromFile(DriverContext* ctx, const WCHAR* path, const WCHAR* section);
// Stamp n ("Stamp<n><lang>") of any settings file.
int StampLoadIndexFromFile(DriverContext* ctx, const WCHAR* path, int32_t n);

// A font combo filled with the screen's TrueType families (row data = row);
// the row of the text setting's face chosen, else the language's default
// font, else row 0 (the setting then takes that row's face).
void FontComboFill(DriverContext* ctx, DialogRecord* dialog, ControlRecord* combo, uint32_t textSetting);
// The chosen row into the combo's setting, its face into the text setting.
void FontComboSelect(DriverContext* ctx, DialogRecord* dialog, ControlRecord* combo, uint32_t textSetting);
// A dialog's default button: the locked face (the setting's own value while
// the administrator's defaults, or in dialog 1024 the header/footer lock, are
// in force) or the language's default font chosen in combo `comboId`.
void FontComboReset(DriverContext* ctx, DialogRecord* dialog, ControlRecord* button, uint32_t textSetting,
                    int32_t comboId);
