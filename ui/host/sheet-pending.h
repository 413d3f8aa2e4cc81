// What the property sheets call of work still being built. Each placeholder
// names its work and does the least that keeps the sheet's road open.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"
#include "ui/devmode/pending.h"  // job-information sessions, authentication fields, preset refresh

// Install defaults of a freshly installed printer.
void SetupApplyInstallDefaults(const WCHAR* printer, DriverContext* ctx);
// Server synchronisation: the settings a print server holds.
void SyncImportServerSettings(DriverContext* ctx);
// Device information.
void UiBidiImportIni(DriverContext* ctx);
void UiBidiInitDeviceInfo(DriverContext* ctx, HWND owner);
void UiBidiRequestQuery(DriverContext* ctx, HWND owner);
int UiBidiIsExFlagSet(DriverContext* ctx);
void UiBidiApplyDefaultTrays(DriverContext* ctx);
void UiBidiSetExFlag(DriverContext* ctx);
#include "ui/jobinfo/user-code-provider.h"  // the user-code provider
// The authentication fields filled and the help's kind (ui-paths.h); the
// device set-up switch (printer-data.h).
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"
