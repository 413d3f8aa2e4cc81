// Placeholder bodies of the user qualities of the interface: each does
// nothing yet.
#include "ui/pages/user-qualities.h"

int QualityAppendEntry(DriverContext*, const WCHAR*, const WCHAR*) { return 0; }
int QualityAppendFromInstall(const WCHAR*, const WCHAR*, const WCHAR*, int32_t, DriverContext*) { return 1; }
int QualityFileReadName(const WCHAR*, const WCHAR*, WCHAR* out) {
  if (out) out[0] = 0;
  return 0;
}
int QualityFormatEntryKey(WCHAR*, uint32_t, int32_t, uint32_t) { return 0; }
void QualityClearList(DriverContext*) {}
int UiQualitySaveByKey(DriverContext*, const WCHAR*) { return 0; }
int UiQualitySaveByIndex(DriverContext*, int32_t) { return 0; }
int QualitySaveFileByKey(DriverContext*, const WCHAR*) { return 0; }
int UiQualitySaveToFileByIndex(DriverContext*, int32_t) { return 0; }
void QualityResaveAll(DriverContext*) {}
void QualityLoadNameByKey(DriverContext*, const WCHAR*) {}
void QualityLoadNameByIndex(DriverContext*, int32_t) {}
LRESULT QualityListHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
