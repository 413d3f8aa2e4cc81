// The library's exported functions and its load and unload steps.
//
// Every export runs on the caller's thread and lets no exception out; each
// answers its failure value for handle 0 and for a value that names no open
// handle.
#include "core/model/cache.h"
#include "core/model/core-variant.h"
#include "core/model/model-cache.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "query/api/caps-dispatch.h"
#include "query/api/devmode-export.h"
#include "query/api/exclusion.h"
#include "query/api/session.h"
#include "query/api/status-engine.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"

// Forwards each exported C call to the Api function that does its work, and sets up and tears down
// the core's shared state as the library is loaded and unloaded. Query calls find their state
// through the number VOXTDrvEnable returns, exclusion calls through the pointer ExcGetExclusive
// returns, and each kind has its own call to end it. The first argument of NoThrow is what the
// caller gets when the work throws. That value differs between exports (0, -1 or null), so a
// result must be tested against its own export's failure value.
#define VOXTDRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Process attach: the core's locks, and the core's shared steps under the
// query flavour. Detach: every model and cached context freed, then the locks.
// Handles still open at unload are not closed.
__attribute__((constructor)) void QueryLibraryAttach() {
  // Runs while the library is being loaded, so the locks and the variant are in place before a
  // caller can reach an export.
  SysInitLocks();
  CoreVariant v = CoreVariantDefaults(kFlavourQuery);
  CoreSetVariant(&v);
}

__attribute__((destructor)) void QueryLibraryDetach() {
  // The reverse of the attach: the caches are emptied while the locks still exist, and the locks
  // go last.
  ModelFreeCache();
  CtxPurgeCache(1);
  SysFreeLocks();
}

}  // namespace

VOXTDRV_EXPORT int32_t VOXTDrvCheckAPIVer(const char* printerName) {
  return NoThrow<int32_t>(0, [&] { return ApiCheckVersion(printerName); });
}

// With enable 0 or no request the answer is 0 and the version chosen earlier stays. Otherwise the
// answer is 1 whatever number was requested. No handle is involved, so the choice holds for the
// library and not for one printer.
VOXTDRV_EXPORT int32_t VOXTDrvInit(int32_t enable, const VOXTDRV_INIT_RECORD* request) {
  if (!enable || !request) return 0;
  ApiChooseVersion(request->requested);
  return 1;
}

// 0 is the failure answer for a null or empty name, a printer that does not open or a context that
// cannot be built, so 0 is never a usable handle.
VOXTDRV_EXPORT VOXTDRV_HANDLE VOXTDrvEnable(const char* printerName) {
  return NoThrow<VOXTDRV_HANDLE>(0, [&] { return ApiEnable(printerName); });
}

// The answer is 1 in every case, even for a value that names no open handle, so it does not tell
// whether something was closed.
VOXTDRV_EXPORT int32_t VOXTDrvDisable(VOXTDRV_HANDLE handle) {
  NoThrowRan([&] { ApiDisable(handle); });
  return 1;
}

// -1 means that no error value is available: the handle has no session, or the version in force is
// below kApiLastErrorVersion. Reading the error does not reset it.
VOXTDRV_EXPORT int32_t VOXTDrvGetLastError(VOXTDRV_HANDLE handle) {
  ApiSessionBlock* s = ApiGetSession(ApiHandleGet(handle));
  if (!s || ApiGetVersion() < kApiLastErrorVersion) return -1;
  return s->lastError;
}

VOXTDRV_EXPORT int32_t VOXTDrvSetStatus(VOXTDRV_HANDLE handle, uint32_t statusId, void* value, uint8_t* changed,
                                        int32_t mode) {
  return NoThrow<int32_t>(-1, [&] { return ApiSetStatusByHandle(handle, statusId, value, changed, mode); });
}

VOXTDRV_EXPORT int32_t VOXTDrvGetStatus(VOXTDRV_HANDLE handle, uint32_t statusId, void* value, uint32_t version) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetStatusByHandle(handle, statusId, value, version); });
}

VOXTDRV_EXPORT int32_t VOXTDrvGetCaps(VOXTDRV_HANDLE handle, uint32_t capsId, void* buffer) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetCapsByHandle(handle, capsId, buffer); });
}

// No buffer size is passed, so the caller must provide DmGetExternalSize bytes. Of the source
// flags the lowest wins: flags 0x6 hold both 2 and 4, and the stored settings (2) are taken.
VOXTDRV_EXPORT int32_t VOXTDrvGetDevmode(VOXTDRV_HANDLE handle, int32_t flags, void* buffer) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetDevmodeByHandle(handle, flags, buffer); });
}

// The input DEVMODE is read for dmSize + dmDriverExtra bytes, so both fields must match the memory
// behind it.
VOXTDRV_EXPORT int32_t VOXTDrvGetDevmodeEx(VOXTDRV_HANDLE handle, int32_t flags, void* buffer, const void* in) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetDevmodeExByHandle(handle, flags, buffer, in); });
}

// The settings are kept in the handle's session block, so they end with VOXTDrvDisable.
VOXTDRV_EXPORT int32_t VOXTDrvSaveQualityData(VOXTDRV_HANDLE handle) {
  return NoThrow<int32_t>(0, [&] { return ApiSaveQualityDataByHandle(handle); });
}

// Opening a handle already fills the saved block with the settings of that moment, so the block
// has content before the first save.
VOXTDRV_EXPORT int32_t VOXTDrvRestoreQualityData(VOXTDRV_HANDLE handle) {
  return NoThrow<int32_t>(0, [&] { return ApiRestoreQualityDataByHandle(handle); });
}

// ---- the exclusion interface

VOXTDRV_EXPORT VOXTDRV_EXC_HANDLE ExcGetExclusive(const char* printerName) {
  return NoThrow<void*>(nullptr, [&] { return ApiExcGetExclusive(printerName); });
}

// Only a pointer still in the live set is freed; null or a handle already freed is ignored.
VOXTDRV_EXPORT void ExcFreeExclusive(VOXTDRV_EXC_HANDLE handle) {
  NoThrowRan([&] { ApiExcFreeExclusive(handle); });
}

VOXTDRV_EXPORT int ExcSetCommandBase(VOXTDRV_EXC_HANDLE handle, const char* text, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcSetCommandBase(handle, text, needed); });
}

VOXTDRV_EXPORT int ExcGetCommandBase(VOXTDRV_EXC_HANDLE handle, int bufferSize, char* buffer, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetCommandBase(handle, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcUpdateCommand(VOXTDRV_EXC_HANDLE handle, const char* line, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcUpdateCommand(handle, line, needed); });
}

VOXTDRV_EXPORT int ExcGetCommandChange(VOXTDRV_EXC_HANDLE handle, int bufferSize, char* buffer, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetCommandChange(handle, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcGetWaterMarkList(VOXTDRV_EXC_HANDLE handle, int watermarkKind, int bufferSize, char* buffer,
                                       int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetWaterMarkList(handle, watermarkKind, bufferSize, buffer, needed); });
}

// Takes a printer name instead of a handle, so the caller needs no exclusion handle for it.
VOXTDRV_EXPORT int ExcGetIniFileName(const char* printerName, int bufferSize, char* buffer, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetIniFileName(printerName, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcGetDriverDevmode(const char* printerName, int flags, int bufferSize, void* buffer, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetDriverDevmode(printerName, flags, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcGetPrinterOption(VOXTDRV_EXC_HANDLE handle, const char* name, int bufferSize, char* buffer,
                                       int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetPrinterOption(handle, name, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcGetPrinterValue(VOXTDRV_EXC_HANDLE handle, const char* name, int bufferSize, char* buffer,
                                      int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetPrinterValue(handle, name, bufferSize, buffer, needed); });
}

VOXTDRV_EXPORT int ExcGetCommandValue(VOXTDRV_EXC_HANDLE handle, const char* name, int ruleTest, int bufferSize,
                                      char* buffer, int* needed) {
  return NoThrow<int>(-1, [&] { return ApiExcGetCommandValue(handle, name, ruleTest, bufferSize, buffer, needed); });
}
