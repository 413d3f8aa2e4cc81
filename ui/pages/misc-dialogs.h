// The miscellaneous module of the interface (module row 9): the input rules
// and confirmations of the job type dialog, the advanced device page and its
// network key, the authentication dialog, the version dialogs, the user-code,
// printer-configuration, print-post, disk-limit and hidden-function dialogs,
// and the module's commands (the version query, the deferred conflict check,
// the unit clamps and the separation cycle).
//
// Secrets (job passwords, the authentication password and the network key)
// are confirmed by typing them again; the typed copies are wiped from the
// settings as soon as they were compared, and a comparison that cannot be
// made (no memory) refuses the entry. Printer-data values the dialogs write
// are checked: a refused or failed write is shown and the dialog stays open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Messages of the module.
inline constexpr uint16_t kMiscMsgPasswordMismatch = 10034;
inline constexpr uint16_t kMiscMsgMergeFileExists = 10050;
inline constexpr uint16_t kMiscMsgMergeNameInvalid = 10051;
inline constexpr uint16_t kMiscMsgPrintAreaChanged = 10056;
inline constexpr uint16_t kMiscMsgAuthPasswordMismatch = 12013;
inline constexpr uint16_t kMiscMsgNetworkKeyMismatch = 12014;
inline constexpr uint16_t kMiscStringFitA4 = 10100;
inline constexpr uint16_t kMiscStringFitLetter = 10101;

// Bits of the work area's change word the module keeps.
inline constexpr uint32_t kMiscChangeNetworkKeyEntered = 0x400000u;
inline constexpr uint32_t kMiscChangeJobPasswordEdited = 0x8000000u;

// The row's command handler: 250, 324, 329-331 and 901 answer 1, others 0.
uint32_t MiscUiRunCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
// The row's window-message hook (MiscDialogHook with the module's state).
LRESULT MiscUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void* state);
// 1 when it consumed the message (a refused character or paste, a dialog kept
// open), 0 to let the dialog engine go on.
LRESULT MiscDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);

// ---- input rules (misc-input.cpp)

// How a paste is checked.
enum MiscPasteRule : int {
  kMiscPasteUserId = 1,   // ASCII letters and digits only, no lead byte
  kMiscPasteNoQuote = 2,  // no double quote (double-byte pairs skipped)
  kMiscPasteName = 3,     // characters of a user name, no lead byte
};
// 1 when the first `length` bytes of narrow `text` pass the rule.
int MiscTextPasses(const char* text, size_t length, int rule);
// 1 when the clipboard's text, at most `limit` bytes of it, may be pasted
// under the rule; a clipboard that cannot be opened or holds no text lets
// the paste through.
int MiscPasteAllowed(HWND owner, int rule, size_t limit);
// 1 for a character a network key may hold (32 to 126) or backspace.
int MiscIsKeyChar(WPARAM ch);

// ---- job type dialog (misc-job-type.cpp)

// The merge folder: key "DrvDefJobMergePath" of the printer's section of the
// settings ini, default "<OS>\Temp\Qmp", with a leading "<OS>" the Windows
// folder and "<OSDRIVE>" its drive. 1 when it fits `capacity`.
int MiscMergeFolder(DriverContext* ctx, WCHAR* out, size_t capacity);
// 1 when a merge file name holds none of " \ / : ; , * ? < > |.
int MiscMergeNameValid(const WCHAR* name);
// The merge file's path: folder "\" name "." extension (key
// "DrvDefJobMergeFileExt", default "qmp"). 1 when it fits.
int MiscMergePath(DriverContext* ctx, const WCHAR* name, WCHAR* out, size_t capacity);
// The password edit of a job type (2245, 2533, 3060 or 3108) and its setting.
uint16_t MiscJobPasswordControl(uint64_t jobType);
uint32_t MiscJobPasswordItem(uint64_t jobType);

// ---- confirmations (misc-confirm.cpp)

// 1 when the text of the confirmation setting equals `typed`. The comparison
// copies go through the heap: without memory the answer is 0 (refused). The
// confirmation setting is wiped either way.
int MiscConfirmMatches(DriverContext* ctx, const WCHAR* typed, uint32_t confirmItem);
// Clears a text setting's whole field (a secret's bytes do not linger).
void MiscWipeItem(DriverContext* ctx, uint32_t item);
// Opens confirmation dialog `dialogId` over `owner` for `typed` (its edit's
// setting `confirmItem` emptied first). 1 confirmed; 0 cancelled, not shown
// or different (message `mismatch` shown for a difference).
int MiscConfirmSecret(DriverContext* ctx, HWND owner, uint16_t dialogId, uint32_t confirmItem, const WCHAR* typed,
                      uint16_t mismatch);

// ---- printer data of the disk-limit and hidden-function dialogs

// "DiskLimit" (REG_DWORD) from qdmDiskSpace. 1 written; 0 refused or failed
// (the last error says why).
int MiscWriteDiskLimit(DriverContext* ctx);
// "QMFSave" and "QDFSave" from the hidden-function switches 3 and 4: written
// when non-zero, deleted otherwise. 1 when both succeeded.
int MiscWriteHiddenSaves(DriverContext* ctx);

// ---- version dialogs

// The substitute version ("DummyVersion" of the model-list ini's "common"
// section) shown in place of the driver's; the real one kept aside.
void MiscVersionShowSubstitute(DriverContext* ctx);
// The real version put back, when a substitute is shown.
void MiscVersionRestore(DriverContext* ctx);
