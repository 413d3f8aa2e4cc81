// The driver's set-up: the one operation that makes a printer's stored
// settings ready for use, run by type (install, initialisation, connection,
// default DEVMODE, first use, rebuild of a user's settings).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// Set-up types and what they are run for.
enum SetupType : uint32_t {
  kSetupDefaultDevmode = 0,  // the driver's default DEVMODE (copied out)
  kSetupInitialize = 1,      // printer initialisation
  kSetupConnection = 2,      // connection to a server printer
  kSetupBatchDevmode = 5,    // default DEVMODE while a batch install is pending
  kSetupUserRebuild = 6,     // rebuild of a terminal-server user's settings
  kSetupFirstUse = 7,        // first use of a connection on this machine
};

// Runs the set-up of `type`; `devmodeOut` (external size, or null) gets the
// default DEVMODE for types 0 and 5. 1 when its context could be created.
int SetupRunDriverSetup(HANDLE printer, BYTE* devmodeOut, uint32_t type);
// Follows a local printer's rename into its stores: 1 when one was processed.
int SetupHandlePrinterRename(DriverContext* ctx);
// 1 when printer data "ClientName" is there and not empty.
int SetupIsClientMarked(DriverContext* ctx);
