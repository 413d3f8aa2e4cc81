// Printer and driver information from the spooler, and what a context caches of
// it.
#include <cstring>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "platform/base.h"

namespace {

// The two-call protocol: the sizing call must fail for want of room and name a
// size; the block is freed again when the second call fails.
template <class Query>
void* FetchInfo(Query query) {
  DWORD need = 0;
  if (query(nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || need == 0) return nullptr;
  void* block = SysAllocZero(need);
  if (!block) return nullptr;
  if (!query(static_cast<BYTE*>(block), need, &need)) {
    DWORD e = GetLastError();
    SysFree(block);
    SetLastError(e);
    return nullptr;
  }
  return block;
}

bool NamesServer(const PRINTER_INFO_2W* info) { return info->pServerName && info->pServerName[0]; }

// Whether a printer is remote, from fresh level-2 information: 1 remote, 2
// local, 0 unreadable. Caches into ctx when given.
int QueryRemote(HANDLE printer, DriverContext* ctx) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  if (!info) return 0;
  int answer = NamesServer(info) ? 1 : 2;
  if (ctx) CtxCachePrinterInfo(info, ctx);
  SysFree(info);
  return answer;
}

}  // namespace

// SysGetPrinterInfo: GetPrinterW at a level into a block of its own.
void* SysGetPrinterInfo(HANDLE printer, DWORD level) {
  return FetchInfo([&](BYTE* buf, DWORD size, DWORD* need) { return GetPrinterW(printer, level, buf, size, need); });
}

// SysGetDriverInfo: GetPrinterDriverW for the default environment.
void* SysGetDriverInfo(HANDLE printer, DWORD level) {
  return FetchInfo(
      [&](BYTE* buf, DWORD size, DWORD* need) { return GetPrinterDriverW(printer, nullptr, level, buf, size, need); });
}

// SysGetPrinterNameAlloc: a copy of the level-2 printer name.
WCHAR* SysGetPrinterNameAlloc(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  if (!info) return nullptr;
  WCHAR* name = nullptr;
  if (info->pPrinterName) {
    size_t n = VxWideLen(info->pPrinterName);
    name = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>((n + 1) * sizeof(WCHAR))));
    if (name) std::memcpy(name, info->pPrinterName, n * sizeof(WCHAR));
  }
  SysFree(info);
  return name;
}

// CtxCachePrinterInfo: fills only what is still unknown, each copy bounded by
// its field.
void CtxCachePrinterInfo(const PRINTER_INFO_2W* info, DriverContext* ctx) {
  if (!info || !ctx || !ctx->work) return;
  WorkArea* w = ctx->work;
  if (w->remote == 0) w->remote = NamesServer(info) ? 1 : 2;
  if (w->printerName[0] == 0 && info->pPrinterName)
    VxWideCopy(w->printerName, std::size(w->printerName), info->pPrinterName);
  if (w->driverName[0] == 0 && info->pDriverName)
    VxWideCopy(w->driverName, std::size(w->driverName), info->pDriverName);
  if (!w->attributesCached) {
    w->attributes = info->Attributes;
    w->attributesCached = 1;
  }
}

// CtxHasPrinterAttribute: from the cache, reading the information once.
uint32_t CtxHasPrinterAttribute(DriverContext* ctx, uint32_t mask) {
  if (!ctx || !ctx->work) return 0;
  if (!ctx->work->attributesCached) {
    auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(ctx->printer, 2));
    if (!info) return 0;
    CtxCachePrinterInfo(info, ctx);
    SysFree(info);
  }
  return ctx->work->attributes & mask;
}

// CtxIsBidiEnabled: PRINTER_ATTRIBUTE_ENABLE_BIDI.
uint32_t CtxIsBidiEnabled(DriverContext* ctx) { return CtxHasPrinterAttribute(ctx, PRINTER_ATTRIBUTE_ENABLE_BIDI); }

// CtxIsRemotePrinter: the cached flag, asked once.
int CtxIsRemotePrinter(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  if (ctx->work->remote == 0) {
    int r = CtxQueryRemotePrinter(ctx);
    ctx->work->remote = r ? 1 : 2;
  }
  return ctx->work->remote == 1 ? 1 : 0;
}

// CtxQueryRemotePrinter: fresh level-2 information (and caches it).
int CtxQueryRemotePrinter(DriverContext* ctx) {
  if (!ctx) return 0;
  return QueryRemote(ctx->printer, ctx) == 1 ? 1 : 0;
}

// SysIsRemotePrinter / SysIsRemotePrinterW: the same for a bare handle.
int SysIsRemotePrinter(HANDLE printer) { return QueryRemote(printer, nullptr) == 1 ? 1 : 0; }
int SysIsRemotePrinterW(HANDLE printer) { return SysIsRemotePrinter(printer); }

// DmCopyPrinterDefault: only a DEVMODE of our own sizes is taken.
int DmCopyPrinterDefault(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(ctx->printer, 2));
  if (!info) return 0;
  int copied = 0;
  const DEVMODEW* dm = info->pDevMode;
  if (dm && DmGetSpecVersion(dm) != 0 && dm->dmSize == DmGetPublicSize() &&
      dm->dmDriverExtra == DmGetPrivateSize()) {
    std::memcpy(ctx->devmode->bytes, dm, DmGetExternalSize());
    copied = 1;
  }
  SysFree(info);
  return copied;
}

// DmTakePrinterDefault: the copy counts only when its layout checks out.
int DmTakePrinterDefault(DriverContext* ctx) {
  if (!DmCopyPrinterDefault(ctx)) return 0;
  return DmValidateLayout(ctx->devmode, 0);
}
