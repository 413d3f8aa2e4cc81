// Device information from the printer (device-info.h).
//
// The fallback ini "QD00C171.ini" in the shared folder can be written by every
// user. It stands in for printer data only for a user who may not write
// printer data (where that user's own device answers are kept), it is imported
// into that user's settings alone, and it never reaches printer data.
#include "ui/setup/device-info.h"

#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/heap.h"
#include "tables/item-ids.h"
#include "ui/host/message-box.h"
#include "ui/setup/shared-dir.h"

namespace {

// Module events of the device query: 17 asks module 9 to query the device,
// 65 lets a module demand a live query.
constexpr uint16_t kStringDeviceQueryFailed = 7002;

// The printer's default trays and the settings they seed.
struct DefaultTrayCopy {
  uint32_t from;
  uint32_t to;
};
constexpr DefaultTrayCopy kDefaultTrays[] = {
    {kItemQdmCoverDefTray, kItemQdmCoverInputTray},
    {kItemQdmCoverDefTray, kItemQdmBackCoverInputTray},
    {kItemQdmMPDefTray, kItemQdmMPInputTray},
    {kItemQdmReverseCoverDefTray, kItemQdmReverseCoverInputTray},
};

bool IsServerConnection(DriverContext* ctx) { return CtxGetDmServerClientMode(ctx) == 1; }

// Whether the fallback ini stands in for printer data: never for a connection
// to a server printer, and never for a user who may write printer data.
bool FallbackIniApplies(DriverContext* ctx, int canWrite) { return !IsServerConnection(ctx) && !canWrite; }

int ReadIniExFlag(DriverContext* ctx, int defaultValue) {
  WCHAR path[kPathMax + 1] = {};
  if (!ctx || !ctx->work || !BidiIniPath(ctx, path, kPathMax + 1)) return defaultValue;
  return IniReadInt(ctx->work->printerName, u"BidiExFlag", defaultValue, path);
}

// "BidiExFlag" as it stands: the ini's where it applies and has the key, else
// printer data bit 0.
int ExFlagAsStored(DriverContext* ctx, int canWrite) {
  if (FallbackIniApplies(ctx, canWrite) && UiBidiIniHasExFlag(ctx)) return UiBidiIniExFlagOn(ctx);
  return UiBidiIsExFlagOn(ctx->printer, ctx);
}

// The emulation version read through the session's sub-handle; false when
// the sub-handle cannot be opened.
bool ReadVersionText(BidiSession* s, HANDLE device, DriverContext* ctx) {
  return BidiStoreEmulationVersion(s, device, ctx) != 0;
}

// Clears a text item (the versions after a failed version query).
void ClearText(DriverContext* ctx, uint32_t item) {
  ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return;
  void* zero = SysAllocZero(ItemGetSize(r));
  if (!zero) return;
  ItemWriteBytes(ctx, r, zero);
  SysFree(zero);
}

}  // namespace

// ---- the exchange

int UiBidiQueryAndStore(int, uint16_t flags, DriverContext* ctx) { return BidiRunQuery(nullptr, flags, ctx); }

int UiBidiReadExtendedInfo(BidiSession* s, HANDLE device, HANDLE, DriverContext* ctx) {
  BidiStoreExtendedInfo(s, device, ctx);
  return 1;
}

int UiBidiReadVersionText(BidiSession* s, HANDLE device, HANDLE, DriverContext* ctx) {
  ReadVersionText(s, device, ctx);
  return 1;
}

int UiBidiStoreVersionAnswer(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx) {
  return BidiStoreVersionInfo(s, device, query, ctx);
}

int UiBidiRunQuery(void* uiState, uint16_t flags, DriverContext* ctx) {
  HWND parent = static_cast<HWND>(uiState);
  HWND progress = (flags & kBidiFromUi) ? UiBidiShowProgress(ctx, parent, 0) : nullptr;
  const int result = UiBidiQueryAndStore(0, flags, ctx);
  const DWORD error = GetLastError();
  UiBidiCloseProgress(parent, progress);
  SetLastError(error);
  return result;
}

// ---- sheets and dialogs

int UiBidiQueryVersions(DriverContext* ctx, HWND dialog) {
  if (!ctx) return 0;
  if (!BidiIsSupported(ctx)) return 1;
  int result = 0;
  if (CtxIsBidiEnabled(ctx) && BidiProbeDevice(ctx, kBidiVersionsOnly)) {
    HWND progress = UiBidiShowProgress(ctx, dialog, 0);
    result = UiBidiQueryAndStore(0, kBidiVersionsOnly, ctx);
    const DWORD error = GetLastError();
    UiBidiCloseProgress(dialog, progress);
    SetLastError(error);
  }
  if (!result) {
    ClearText(ctx, kItemQdmSystemVersion);
    ClearText(ctx, kItemQdmEmulationVersion);
  }
  return result;
}

int UiBidiQueryDeviceSilent(DriverContext* ctx) { return BidiQueryDevice(ctx, nullptr, 4); }

int UiBidiInitDeviceInfo(DriverContext* ctx, HWND owner) {
  if (!ctx) return 0;
  if (!BidiIsSupported(ctx)) return 1;
  if (FallbackIniApplies(ctx, BidiCanWritePrinterData(ctx)) && BidiIniHasFlag(ctx)) {
    if (BidiIniFlagOn(ctx)) return BidiSetDirectFromModel(ctx);
    return UiBidiRequestQuery(ctx, owner);
  }
  if (BidiIsFlagOn(ctx->printer, ctx) && !UiBidiModulesWantQuery(ctx)) {
    BidiSetDirectFromModel(ctx);
    uint8_t func = 0;
    if (!UiBidiReadFunc(ctx->printer, &func)) func = 0;
    CtxSetDmBidiFunc(ctx, func);
    return 1;
  }
  return UiBidiRequestQuery(ctx, owner);
}

int UiBidiRequestQuery(DriverContext* ctx, HWND owner) {
  if (!ctx) return 0;
  uint64_t record[2] = {reinterpret_cast<uintptr_t>(owner), 0};
  CtxBroadcastEvent(ctx, kModEventQueryDevice, record);
  return static_cast<int>(record[1]);
}

int UiBidiModulesWantQuery(DriverContext* ctx) {
  if (!ctx) return 0;
  uint64_t record[3] = {};
  CtxBroadcastEvent(ctx, kModEventWantQuery, record);
  return static_cast<int>(record[0]);
}

// ---- default trays

int UiBidiIsExFlagSet(DriverContext* ctx) {
  if (!ctx) return 1;
  const int canWrite = BidiCanWritePrinterData(ctx);
  // A user who may not change printer data never gets the trays overwritten.
  return ExFlagAsStored(ctx, canWrite) || !canWrite ? 1 : 0;
}

int UiBidiSetExFlag(DriverContext* ctx) {
  if (!ctx) return 0;
  if (FallbackIniApplies(ctx, BidiCanWritePrinterData(ctx)) && UiBidiIniHasExFlag(ctx))
    return BidiWriteIniExFlag(ctx, 1);
  return UiBidiWriteExFlag(ctx->printer, 1);
}

void UiBidiSetDefaultTrayItem(uint32_t item, uint32_t value, DriverContext* ctx) {
  if (!ctx || ExFlagAsStored(ctx, BidiCanWritePrinterData(ctx))) return;
  ItemSetValue(ctx, item, value);
}

void UiBidiApplyDefaultTrays(DriverContext* ctx) {
  if (!ctx || UiBidiIsExFlagSet(ctx)) return;
  // A device that reported no tray details names no default tray (0, no bin):
  // the settings keep their trays rather than take a value no tray list holds.
  for (const DefaultTrayCopy& c : kDefaultTrays)
    if (const auto tray = static_cast<uint32_t>(ItemGetValue(ctx, c.from)); tray != 0)
      UiBidiSetDefaultTrayItem(c.to, tray, ctx);
  const uint64_t chapter = ItemGetValue(ctx, kItemQdmChapterDefTray1);
  ItemSetValue(ctx, kItemWdmChapterTray, chapter);
  WCHAR text[16] = {};
  VxFormatW(text, 16, u"%d", static_cast<int>(chapter));
  const WCHAR* settings = IniGetSettingsPath(ctx);
  if (settings && settings[0] && ctx->work) IniWriteString(ctx->work->printerName, u"wdmChapterTray", text, settings);
}

// ---- printer data

int UiBidiReadFunc(HANDLE printer, uint8_t* value) {
  uint8_t v = 0;
  if (!value || !SysGetPrinterData(printer, &v, 1, u"BidiFunc")) return 0;
  *value = v;
  return 1;
}

int UiBidiReadExFlag(HANDLE printer, uint32_t* value) {
  uint32_t v = 0;
  if (!value || !SysGetPrinterData(printer, &v, 4, u"BidiExFlag")) return 0;
  *value = v;
  return 1;
}

int UiBidiWriteExFlag(HANDLE printer, uint32_t value) {
  return SysSetPrinterData(printer, &value, 4, u"BidiExFlag") ? 1 : 0;
}

int UiBidiIsExFlagOn(HANDLE printer, DriverContext*) {
  uint32_t v = 0;
  return UiBidiReadExFlag(printer, &v) && (v & 1) ? 1 : 0;
}

// ---- the fallback ini

int UiBidiIniHasExFlag(DriverContext* ctx) { return ReadIniExFlag(ctx, 7) != 7 ? 1 : 0; }
int UiBidiIniExFlagOn(DriverContext* ctx) { return ReadIniExFlag(ctx, 0) != 0 ? 1 : 0; }

int UiBidiImportIni(DriverContext* ctx) {
  if (!ctx || !FallbackIniApplies(ctx, BidiCanWritePrinterData(ctx))) return 0;
  WCHAR path[kPathMax + 1] = {};
  if (!BidiIniPath(ctx, path, kPathMax + 1)) return 0;
  return UiBidiImportIniFile(path, ctx);
}

int UiBidiImportIniFile(const WCHAR* path, DriverContext* ctx) { return BidiImportIniFile(path, ctx); }

int UiBidiEnsureIniFile(DriverContext* ctx) {
  WCHAR ini[kPathMax + 1] = {};
  if (!BidiIniPath(ctx, ini, kPathMax + 1)) return 0;
  // A link or a folder in the ini's place is left alone: no access list is
  // ever written through a link.
  const VxEntryKind kind = VxGetEntryKind(ini);
  if (kind == kVxEntryLink || kind == kVxEntryDir) return 0;
  if (kind == kVxEntryMissing) {
    HANDLE h = CreateFileW(ini, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    const bool ok = WriteFile(h, "\r\n", 2, &written, nullptr) && written == 2;
    CloseHandle(h);
    if (!ok) return 0;
  }
  return SecApplySharedDacl(ini, kSecApplyPathOnly) ? 1 : 0;
}

// ---- progress window and failure message

HWND UiBidiShowProgress(DriverContext* ctx, HWND, int) { return UiShowProgressBox(ctx, nullptr, kStringAskingDevice); }

void UiBidiCloseProgress(HWND, HWND window) { UiCloseProgressBox(nullptr, window); }

void UiBidiReportFailure(DriverContext* ctx, HWND owner) { UiWarnOk(ctx, owner, kStringDeviceQueryFailed); }
