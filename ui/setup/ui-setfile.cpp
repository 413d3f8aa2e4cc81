// Settings files in the user interface (being built: the core's forms stand in).
#include "ui/setup/ui-setfile.h"

#include "core/settings/setfile.h"

int UiSetFileReadWrite(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileReadWrite(printer, path, flags, ctx);
}
int UiSetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileImportShared(printer, path, flags, ctx);
}
int UiSetFileCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, bool, DriverContext* ctx,
                         const char* body, IniSectionBuffer* buffer, uint32_t* offset, bool sameMajorOnly) {
  return SetFileCheckHeader(path, section, flags, nullptr, ctx, body, buffer, offset, sameMajorOnly);
}
int UiSetFileCheckLockedItems(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags) {
  return SetFileCheckLockedItems(ctx, path, section, flags) ? 1 : 0;
}
int UiSetFileSaveDeviceSetup(DriverContext*) { return 1; }
int UiSetFileSaveSettingsText(HANDLE, const WCHAR*, uint32_t, DriverContext*) { return 0; }
