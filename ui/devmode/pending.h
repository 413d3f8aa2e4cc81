// Steps of later user-interface work that the DEVMODE road calls. Each one
// names its work; it goes when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"
#include "ui/setup/default-lists.h"  // user defaults and the preset refresh
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"

#include "ui/jobinfo/job-info.h"  // the job-information link of the interface

// ---- driver set-up, install stamps, batch install (later work)

// 1 when the printer data "BatchInstallDone" is non-zero.
int SetupIsBatchInstallDone(HANDLE printer);
int SetupHasPendingControlIni(const WCHAR* printerName);
int SetupHasPendingModelIni();
<<<<<<< HEAD
void SetupSyncTavdbIni(DriverContext* ctx);
void SetupResetUserLists(DriverContext* ctx);
void SetupCopyModelIniDefaults(HANDLE printer, uint32_t a, uint32_t b, DriverContext* ctx);
=======
void SetupInstallUserDefaults(DriverContext* ctx, uint32_t flags);
void SetupResetUserLists(DriverContext* ctx);
void SetupRunPresetRefresh(DriverContext* ctx, uint32_t mode);
>>>>>>> main
int LockIsDriverLocked(DriverContext* ctx);  // defined with the control state

// ---- settings synchronisation with a print server (later work)

// The server's DEVMODE into `buffer` (external size): 1 when one was fetched;
// *serverType gets the server's type.
int SyncFetchServerDevmode(DriverContext* ctx, BYTE* buffer, uint32_t* serverType);
