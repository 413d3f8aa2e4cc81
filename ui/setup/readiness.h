// Per-user readiness of a printer's settings and the install stamps.
//
// Every exported entry point that takes a printer first makes sure the caller's
// copy of the settings is ready: a connection used for the first time on this
// machine is set up, a changed driver version resets the user's lists, a client
// folder is brought up to date, and on a terminal server the user's settings ini
// is compared with the machine's by install stamps and copied, rebuilt or kept.
#pragma once

#include <cstdint>

#include "platform/spooler.h"

// Stamp modes of SetupWriteInstallStamp.
inline constexpr uint32_t kStampShared = 0;
inline constexpr uint32_t kStampPerUser = 1;
inline constexpr uint32_t kStampFirstInstall = 2;
// Install types recorded in "DrvInstType".
inline constexpr uint32_t kInstallTypeSetup = 1;
inline constexpr uint32_t kInstallTypeUpgrade = 2;

// The user's copy against the machine's (SetupClassifyInstall).
enum InstallStampState : uint16_t {
  kStampCurrent = 0,  // nothing to do
  kStampMissing = 1,  // the per-user ini is missing: migrate
  kStampRebuildUpgrade = 2,
  kStampRebuildNewer = 3,
  kStampRebuildNoUser = 4,
};

// SetupCheckUser with mode 1 and no printer information.
int SetupCheckUserOnEntry(HANDLE printer);
// 1 when the user's settings are ready, 0 when a step failed. Mode bit 0 turns
// on the first-use and version check of connections.
int SetupCheckUser(HANDLE printer, uint32_t mode, const PRINTER_INFO_2W* info);
// Writes the install stamp on a terminal server (1 elsewhere, nothing written);
// 0 when the ini path or memory is not available.
int SetupWriteInstallStamp(HANDLE printer, uint32_t type, uint32_t mode);
// Compares the user's stamp with the machine's into *state; 1 unless memory ran out.
int SetupClassifyInstall(HANDLE printer, uint16_t* state, const PRINTER_INFO_2W* info);
int SetupClassifyInstallForPrinter(HANDLE printer, uint16_t* state);
// The steps SetupCheckUser runs.
int SetupCheckClientDirectory(HANDLE printer, const PRINTER_INFO_2W* info);
int SetupRefreshClientDirectory(HANDLE printer);
int SetupMigrateUserSettings(HANDLE printer);
int SetupReinitUserSettings(HANDLE printer, uint16_t state);
// "DrvDefJobMergePath" and "DrvDefPreviewPath" of the per-user ini.
bool SetupWriteUserWorkPaths(HANDLE printer);
