// Placeholder bodies (shared settings folder and file utilities, being built).
#include "ui/setup/shared-dir.h"

int UiPathGetSharedDir(WCHAR*, uint32_t, HANDLE, const PRINTER_INFO_2W*) { return 0; }
int PathResolveSharedDirForInfo(WCHAR*, uint32_t, HANDLE, const PRINTER_INFO_2W*) { return 0; }
int PathGetDefaultSharedDir(WCHAR*, uint32_t) { return 0; }
int PathDefaultSharedDirOf(const WCHAR*, WCHAR*, uint32_t) { return 0; }
bool SetupCreateSharedDir(HANDLE) { return true; }
bool SetupCreateSharedDirForCtx(DriverContext*) { return true; }
bool SetupRemoveDefaultSharedDir(HANDLE) { return false; }
bool SetupSecureSharedDir(DriverContext*) { return true; }
bool SetupSecureSharedDirNt5(HANDLE) { return true; }
PSECURITY_DESCRIPTOR SecBuildAdminOwner() { return nullptr; }
PSECURITY_DESCRIPTOR SecBuildSharedDacl() { return nullptr; }
void SecFreeOwnerDescriptor(PSECURITY_DESCRIPTOR) {}
void SecFreeDaclDescriptor(PSECURITY_DESCRIPTOR) {}
bool SecApplyAdminOwner(const WCHAR*, uint32_t) { return false; }
bool SecApplySharedDacl(const WCHAR*, uint32_t) { return false; }
void SecApplyToChildren(const WCHAR*, PSECURITY_DESCRIPTOR, uint32_t, SECURITY_INFORMATION) {}
bool FileDeleteByPattern(const WCHAR*) { return false; }
bool DirDeleteContents(const WCHAR*) { return false; }
int FileClearReadOnly(const WCHAR*) { return 1; }
bool DirCreate(const WCHAR*) { return false; }
bool FileCopyIfDifferent(const WCHAR*, const WCHAR*, uint32_t) { return false; }
int IniWriteStringKeepTime(const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }
