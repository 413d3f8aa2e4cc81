// The steps the property sheets and the path without a sheet share when they
// open a context: the stored-settings check, the interface language from the
// install defaults, the call source and system kind flags, the companion and
// user-code flags around a merge, the card-authentication refresh, the
// system-version tests and the COM start-up for the help viewer.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Caller modes of the document entries (DEVMODE request flags).
inline constexpr uint32_t kDmUpdate = 0x1;
inline constexpr uint32_t kDmCopy = 0x2;
inline constexpr uint32_t kDmPrompt = 0x4;
inline constexpr uint32_t kDmModify = 0x8;
inline constexpr uint32_t kDmAdvanced = 0x10;
inline constexpr uint32_t kDmNoPermission = 0x20;
inline constexpr uint32_t kDmUserDefault = 0x40;

// Brings the session DEVMODE of a new context up to date: a DEVMODE of the
// wrong size gets the defaults and the stored per-printer items again; one of
// another version of this model is converted in place; anything else that is
// not this driver's gets the defaults and stored items.
void UiCheckStoredSettings(DriverContext* ctx);

// The interface language from the install defaults file of the shared
// settings folder: "VoxtInstDone" 1 takes "DispLang", 0 runs the install
// defaults, a missing key or file leaves the language as stored.
void UiApplyInstallLanguage(DriverContext* ctx);

// The system: Windows 2000 before service pack 4 / with service pack 4
// exactly, read afresh each time.
int SysIsWin2000BeforeSp4();
int SysIsWin2000Sp4();
// 1 when this process is the shell ("explorer.exe" of the Windows folder,
// compared without regard to case).
int SysIsShellProcess();

// qdmCallSrc and qdmOSKind of the document sheet and the path without a sheet.
void UiSetCallSourceFlags(DriverContext* ctx, uint32_t fMode);

// The companion flags and qdmUserCodeGet as they stood before a merge, put
// back after it (qdmUserCodeDLL follows qdmUserCodeGet).
struct UiMergeGuard {
  uint32_t jobJoiner;
  uint32_t preview;
  uint32_t userCodeGet;
};
// Sets the companion flags from the companion test and remembers them.
UiMergeGuard UiSetCompanionFlags(DriverContext* ctx);
void UiRestoreAfterMerge(DriverContext* ctx, const UiMergeGuard& guard);

// Item 84 from the job-information library's card-authentication state, for a
// prompting caller whose printer has authentication.
void UiRefreshCardAuthentication(DriverContext* ctx, uint32_t fMode);

// COM for the help viewer: only when the help is HTML Help on a system older
// than Vista; the second undoes the first, once.
void UiCoInitializeForHelp(DriverContext* ctx);
void UiCoUninitializeForHelp(DriverContext* ctx);
