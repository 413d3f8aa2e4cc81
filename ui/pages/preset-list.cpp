// The preset list of the user interface (being built: the core's load stands
// in for the apply; the rest does nothing yet).
#include "ui/pages/preset-list.h"

#include "core/settings/lists.h"

int PresetSwapKeys(DriverContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }
int PresetSwapEntries(DriverContext*, HWND, int, int) { return 0; }
int PresetClearEntryText(DriverContext*, HWND, int, const WCHAR*, const WCHAR*) { return 0; }
int PresetRemoveLastEntry(DriverContext*, HWND, int) { return 0; }
int PresetReadListEntryText(DriverContext*, HWND, int, uint32_t, WCHAR* out) {
  if (out) out[0] = 0;
  return 0;
}
int32_t PresetFindByName(DriverContext*, const WCHAR*, int32_t) { return -1; }
int32_t PresetFindDuplicateName(DriverContext*, HWND, int32_t) { return -1; }
int32_t PresetCheckDuplicateName(DriverContext*, HWND, int32_t) { return -1; }
int PresetApplyByKey(DriverContext* ctx, const WCHAR* key) {
  PresetLoadByKey(ctx, key);
  return 1;
}
void PresetApplyByIndex(DriverContext* ctx, int32_t n) { PresetLoadByIndex(ctx, n); }
void PresetApplyCompanion(DriverContext*, int32_t) {}
int PresetSaveByKey(DriverContext*, const WCHAR*) { return 0; }
int PresetSaveFileByKey(DriverContext*, const WCHAR*) { return 0; }
int UiPresetSaveByIndex(DriverContext*, int32_t) { return 0; }
int UiPresetSaveFileByIndex(DriverContext*, int32_t) { return 0; }
bool PresetFileIsWritable(DriverContext*, const WCHAR*) { return false; }
bool PresetIsWritable(DriverContext*, int32_t) { return false; }
int PresetMakeUserFileName(DriverContext*, WCHAR* out) {
  if (out) out[0] = 0;
  return 0;
}
int PresetEnsureUserFile(DriverContext*, int32_t) { return 0; }
void PresetResaveAll(DriverContext*) {}
char* PresetGetNameBuffer(DriverContext*) { return nullptr; }
char* PresetGetCommentBuffer(DriverContext*) { return nullptr; }
