// Opening and closing query handles.
//
// Opening builds, in order: the settled versions, the printer opened by name,
// the spooler's DEVMODE request (which runs the user-interface library's
// document-properties entry for the calling user), the query context, its
// session block with the saved settings, the chapter list, the run-time flags,
// the API quality slot and the API watermark slot. A failure at any step
// releases what exists; the printer handle is closed on every path.
#include <cstring>

#include "core/model/cache.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "platform/base.h"
#include "platform/format.h"
#include "query/api/devmode-export.h"
#include "query/api/shared-tables.h"
#include "query/api/session.h"
#include "query/api/versions.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kIniValueMax = 260;
constexpr int32_t kApiQualitySlot = 128;
constexpr int32_t kApiStampSlot = 256;
constexpr uint32_t kApiQualityNameString = 922;

// The spooler's DEVMODE request: the size, then the DEVMODE into a zeroed
// block that is freed unread. 0 when the size is unusable or memory runs out.
int RequestSpoolerDevmode(HANDLE printer, WCHAR* name) {
  LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
  if (size <= 0) return 0;
  void* block = SysAllocZero(size);
  if (!block) return 0;
  DocumentPropertiesW(nullptr, printer, name, static_cast<DEVMODEW*>(block), nullptr, DM_OUT_BUFFER);
  SysFree(block);
  return 1;
}

// The session block: state array for the granted version's highest status id,
// the saved settings, last error 0.
int CreateSession(DriverContext* ctx, int32_t granted) {
  auto* s = static_cast<ApiSessionBlock*>(SysAllocZero(sizeof(ApiSessionBlock)));
  if (!s) return 0;
  ctx->work->apiSession = s;
  int32_t highest = ApiStatusIdLimitOf(granted, 1);
  s->stateEntries = highest > 0 ? static_cast<uint32_t>(highest) : 0;
  s->stateArray = static_cast<uint8_t*>(SysAllocZero(int64_t{s->stateEntries ? s->stateEntries : 1} * kApiStateSlots));
  s->savedSettings = static_cast<BYTE*>(SysAllocZero(DmGetInternalSize()));
  if (!s->stateArray || !s->savedSettings) return 0;
  if (ctx->devmode) std::memcpy(s->savedSettings, ctx->devmode, DmGetInternalSize());
  s->lastError = 0;
  return 1;
}

// The chapter list (wdmChapterMax + 1 zeroed records), then the chapter
// feature's work items.
static_assert(kApiChapterRecordSize == sizeof(ChapterEntry));
int CreateChapterList(DriverContext* ctx) {
  uint64_t max = ItemGetValue(ctx, kItemWdmChapterMax);
  if (max > 0xFFFF) max = 0xFFFF;
  if (!ChapterAllocTable(ctx, static_cast<uint32_t>(max + 1))) return 0;
  if (ApiSessionBlock* s = ApiGetSession(ctx)) s->chapterRecords = static_cast<uint32_t>(max + 1);
  int32_t answer = 0;
  ModRaiseEvent(ctx, kModEventEnsureWorkItems, nullptr, &answer);
  return 1;
}

// The API quality slot: user quality 128 names the file of user quality 0
// with the character before the extension's dot made 'y', so the query
// interface saves into a file of its own. A name without a character before
// its last dot is left alone: 128 would share the file of 0.
int SetUpQualitySlot(DriverContext* ctx) {
  const WCHAR* section = IniGetPrinterSection(ctx);
  const WCHAR* path = IniGetSettingsPath(ctx);
  if (!section || !path) return 1;
  auto* value = static_cast<WCHAR*>(SysAllocZero(int64_t{kIniValueMax + 1} * sizeof(WCHAR)));
  if (!value) return 0;
  WCHAR key[40], nameKey[48], text[kIniValueMax + 1];
  VxFormatW(key, std::size(key), u"QualityList%d", 0);
  IniReadString(section, key, u"", value, kIniValueMax, path);
  std::u16string_view v = VxView(value);
  size_t dot = v.rfind(u'.');
  if (dot != std::u16string_view::npos && dot > 0) {
    value[dot - 1] = u'y';
    VxFormatW(key, std::size(key), u"QualityList%d", kApiQualitySlot);
    IniWriteString(section, key, value, path);
    VxFormatW(nameKey, std::size(nameKey), u"QualityList%dName", kApiQualitySlot);
    ResLoadString(ctx, kApiQualityNameString, text, std::size(text), 0);
    IniWriteString(section, nameKey, text, path);
  }
  SysFree(value);
  return 1;
}

}  // namespace

// ApiHasApiStamp: stamp 256's section of the settings ini ("Stamp%d%s": the
// number, then the language code) holds a watermark kind.
int ApiHasApiStamp(DriverContext* ctx) {
  const WCHAR* path = IniGetSettingsPath(ctx);
  const WCHAR* kind = ItemGetName(ctx, kItemQdmWmKind);
  if (!path || !kind) return 0;
  WCHAR section[48], value[kIniValueMax + 1];
  VxFormatW(section, std::size(section), u"Stamp%d%s", kApiStampSlot, ResGetLanguageCode(ctx));
  return IniReadString(section, kind, u"", value, kIniValueMax, path) > 0 ? 1 : 0;
}

namespace {

// The API watermark slot, once per printer: watermark 0 with no character
// name, saved as 256, the settings put back.
void SetUpStampSlot(DriverContext* ctx) {
  if (ApiHasApiStamp(ctx)) return;
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  StampLoadByIndex(ctx, 0);
  if (ItemRecord* name = ItemFindById(ctx, kItemWdmWmCharName)) ItemWriteText(ctx, name, u"");
  StampSaveByIndex(ctx, kApiStampSlot);
  CtxPopDevmodeSnapshot(ctx, 1);
}

// Everything of a context of ours: its session, then the context itself, then
// every cached context.
void ReleaseContext(DriverContext* ctx) {
  ApiFreeSession(ctx);
  CtxRelease(ctx);
  CtxPurgeCache(1);
}

// The steps after the printer is open; the context, or null (released).
DriverContext* BuildContext(HANDLE printer, const WCHAR* name, int32_t granted) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindVoxtDrv);
  if (!ctx) return nullptr;
  if (!ctx->work) {
    ReleaseContext(ctx);
    return nullptr;
  }
  ApiDefaultShiftItems(ctx);
  ctx->work->chapterLoaded = 0;
  VxWideCopy(ctx->work->printerName, kApiPrinterNameMax, VxView(name));
  if (!CreateSession(ctx, granted) || !CreateChapterList(ctx)) {
    ReleaseContext(ctx);
    return nullptr;
  }
  DmSetPrivateFlagDefaults(ctx);
  ApiSetOsKindFlag(ctx);
  if (!SetUpQualitySlot(ctx)) {
    ReleaseContext(ctx);
    return nullptr;
  }
  SetUpStampSlot(ctx);
  ApiBindPresetControl(kItemQdmPresetNo, ctx);
  ApiInitLoadShareTable(ctx);
  return ctx;
}

}  // namespace

uint32_t ApiEnable(const char* printerName) {
  if (!printerName || !*printerName) return 0;
  int32_t granted = ApiSettleForEnable(printerName);
  WCHAR name[kApiPrinterNameMax];
  if (!ApiWidenName(printerName, name, kApiPrinterNameMax)) return 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr)) return 0;
  DriverContext* ctx = RequestSpoolerDevmode(printer, name) ? BuildContext(printer, name, granted) : nullptr;
  uint32_t handle = ApiHandleAdd(ctx);
  if (ctx && !handle) {
    ReleaseContext(ctx);
    ctx = nullptr;
  }
  ApiEndPrinterCall(ctx, printer);
  return handle;
}

void ApiDisable(uint32_t handle) {
  if (DriverContext* ctx = ApiHandleRemove(handle)) ReleaseContext(ctx);
}

extern "C" int BuildHasUserCodeIni() { return 0; }
