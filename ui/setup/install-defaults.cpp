// Placeholder bodies (install defaults, being built): nothing is applied.
#include "ui/setup/install-defaults.h"

void SetupApplyInstallDefaults(const WCHAR*, DriverContext*) {}
int SetupReadInstallDefaults(const WCHAR*, DriverContext*) { return 0; }
int SetupLocaleInstallDefaults(const WCHAR*, DriverContext*) { return 1; }
int SetupRestampInstallDefaults(DriverContext*) { return 1; }
int SetupWriteUserCodeKeys(const WCHAR*, uint32_t, DriverContext*) { return 0; }
WCHAR* SetupResolveDriverPath(WCHAR* path, uint32_t, DriverContext*) { return path; }
int SetupExpandMacrosPath(WCHAR*, uint32_t, DriverContext*) { return 0; }
