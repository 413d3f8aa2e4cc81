// Session blocks, last errors and the printer each call opens again.
#include "core/model/sys-services.h"
#include "query/api/session.h"
#include "query/api/versions.h"

ApiSessionBlock* ApiGetSession(const DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  return static_cast<ApiSessionBlock*>(ctx->work->apiSession);
}

int ApiSetLastError(DriverContext* ctx, int32_t code) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!s || ApiGetVersion() < kApiLastErrorVersion) return 0;
  s->lastError = code;
  return 1;
}

void ApiFreeSession(DriverContext* ctx) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!s) return;
  SysFree(s->stateArray);
  SysFree(s->savedSettings);
  SysFree(s);
  ctx->work->apiSession = nullptr;
}

int ApiReopenPrinter(DriverContext* ctx, HANDLE* out, PRINTER_DEFAULTSW* defaults) {
  if (!ctx || !ctx->work || !out || !ctx->work->printerName[0]) return 0;
  HANDLE h = nullptr;
  if (!OpenPrinterW(ctx->work->printerName, &h, defaults)) return 0;
  *out = h;
  ctx->printer = h;
  ctx->printer2 = h;
  return 1;
}

void ApiClosePrinter(HANDLE printer) {
  if (printer) ClosePrinter(printer);
}

// ApiEndPrinterCall: the fields are cleared so that nothing reaches the closed
// handle before the next call opens the printer again.
void ApiEndPrinterCall(DriverContext* ctx, HANDLE printer) {
  if (ctx && ctx->printer == printer) ctx->printer = nullptr;
  if (ctx && ctx->printer2 == printer) ctx->printer2 = nullptr;
  ApiClosePrinter(printer);
}

uint8_t* ApiStateSlots(ApiSessionBlock* s, uint32_t id) {
  if (!s || !s->stateArray || id < 1 || id > s->stateEntries) return nullptr;
  return s->stateArray + static_cast<size_t>(id - 1) * kApiStateSlots;
}
