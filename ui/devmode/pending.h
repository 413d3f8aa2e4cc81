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

// ---- job-information link of the user interface (later work)

// The connection wrappers: 0 on success.
uint32_t JobInfoTryBegin(DriverContext* ctx);
uint32_t JobInfoTryEnd(DriverContext* ctx);
uint32_t JobInfoTryPutInSession(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryGetInSession(DriverContext* ctx, uint32_t mask);
// Empties the settings bound to the masked codes. 0.
uint32_t JobInfoTryClearItems(DriverContext* ctx, uint32_t mask);
// The one-shot put of the library's own values at set-up.
uint32_t JobInfoSyncAtSetup(DriverContext* ctx);

// ---- driver set-up, install stamps, batch install (later work)

// 1 when the printer data "BatchInstallDone" is non-zero.
int SetupIsBatchInstallDone(HANDLE printer);
int SetupHasPendingControlIni(const WCHAR* printerName);
int SetupHasPendingModelIni();
void SetupSyncTavdbIni(DriverContext* ctx);
void SetupResetUserLists(DriverContext* ctx);
void SetupCopyModelIniDefaults(HANDLE printer, uint32_t a, uint32_t b, DriverContext* ctx);
int LockIsDriverLocked(DriverContext* ctx);  // defined with the control state

// ---- settings synchronisation with a print server (later work)

// The server's DEVMODE into `buffer` (external size): 1 when one was fetched;
// *serverType gets the server's type.
int SyncFetchServerDevmode(DriverContext* ctx, BYTE* buffer, uint32_t* serverType);
