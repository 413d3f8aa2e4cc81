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
#include "query/api/session.h"
#include "query/api/status-engine.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"

#define VOXTDRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Process attach: the core's locks, and the core's shared steps under the
// query flavour. Detach: every model and cached context freed, then the locks.
// Handles still open at unload are not closed.
__attribute__((constructor)) void QueryLibraryAttach() {
  SysInitLocks();
  CoreVariant v = CoreVariantDefaults(kFlavourQuery);
  CoreSetVariant(&v);
}

__attribute__((destructor)) void QueryLibraryDetach() {
  ModelFreeCache();
  CtxPurgeCache(1);
  SysFreeLocks();
}

}  // namespace

VOXTDRV_EXPORT int32_t VOXTDrvCheckAPIVer(const char* printerName) {
  return NoThrow<int32_t>(0, [&] { return ApiCheckVersion(printerName); });
}

VOXTDRV_EXPORT int32_t VOXTDrvInit(int32_t enable, const VOXTDRV_INIT_RECORD* request) {
  if (!enable || !request) return 0;
  ApiChooseVersion(request->requested);
  return 1;
}

VOXTDRV_EXPORT VOXTDRV_HANDLE VOXTDrvEnable(const char* printerName) {
  return NoThrow<VOXTDRV_HANDLE>(0, [&] { return ApiEnable(printerName); });
}

VOXTDRV_EXPORT int32_t VOXTDrvDisable(VOXTDRV_HANDLE handle) {
  NoThrowRan([&] { ApiDisable(handle); });
  return 1;
}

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

VOXTDRV_EXPORT int32_t VOXTDrvGetDevmode(VOXTDRV_HANDLE handle, int32_t flags, void* buffer) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetDevmodeByHandle(handle, flags, buffer); });
}

VOXTDRV_EXPORT int32_t VOXTDrvGetDevmodeEx(VOXTDRV_HANDLE handle, int32_t flags, void* buffer, const void* in) {
  return NoThrow<int32_t>(-1, [&] { return ApiGetDevmodeExByHandle(handle, flags, buffer, in); });
}

VOXTDRV_EXPORT int32_t VOXTDrvSaveQualityData(VOXTDRV_HANDLE handle) {
  return NoThrow<int32_t>(0, [&] { return ApiSaveQualityDataByHandle(handle); });
}

VOXTDRV_EXPORT int32_t VOXTDrvRestoreQualityData(VOXTDRV_HANDLE handle) {
  return NoThrow<int32_t>(0, [&] { return ApiRestoreQualityDataByHandle(handle); });
}
