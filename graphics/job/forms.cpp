// The graphics library's settings forms: the shared steps with this library's
// choices, so nothing here repeats the shared code.
#include "graphics/job/forms.h"

#include <algorithm>
#include <cstring>

#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/res-strings.h"
#include "core/settings/bidi.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"

namespace {

// The administrator-lock reload has no Windows 9x test, the companion flags
// keep their values, item 46's geometry is oriented.
constexpr DmMergeForm kGrMergeForm{false, false, true};

constexpr uint32_t kPathChars = 260;

CoreVariant MakeVariant() {
  CoreVariant v = CoreVariantDefaults(kFlavourGraphics);
  v.createDefaultDevmode = GrDmCreateDefault;
  v.loadStoredSettings = GrStoreLoadOnCreate;
  v.mergeIntoContext = GrDmMergeIntoContext;
  v.setFileImport = GrSetFileImport;
  v.resLoadString = GrResLoadString;
  v.chapterResetDefTrays = GrChapterResetDefTrays;
  return v;
}

bool ServerConnection(DriverContext* ctx) { return ItemGetValue(ctx, kItemQdmServerClientMode) == 1; }

}  // namespace

const CoreVariant& GrCoreVariant() {
  static const CoreVariant variant = MakeVariant();
  return variant;
}

int GrDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  return DmMergeIntoContextAs(ctx, dm, length, flags, kGrMergeForm);
}

// GrDmCreateDefault: the user interface's defaults; a taken printer default
// keeps its work area and item 1291 as they came.
DriverDevmode* GrDmCreateDefault(DriverContext* ctx, uint32_t mode) {
  return DmCreateDefaultWith(ctx, mode, UiDmSetAllDefaults, false);
}

// GrSetFileImport: the final merge is GrDmMergeIntoContext (through the
// variant table) and item 128 stays as it is around it.
int GrSetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileImportAs(printer, path, flags, ctx, true);
}

int GrStoreLoadOnCreate(DriverContext* ctx) {
  if (!ctx) return 1;
  StoreLoadItems(ctx->printer, -1, ctx);
  if (!ServerConnection(ctx) && BidiIniFlagOn(ctx)) GrBidiImportIni(ctx);
  return 1;
}

int GrBidiImportIni(DriverContext* ctx) {
  WCHAR path[kPathChars];
  if (!BidiIniPath(ctx, path, kPathChars)) return 0;
  const int result = GrSetFileImport(ctx->printer, path, kSetFileDeviceItems, ctx);
  BidiLoadFuncFromSharedIni(ctx);
  return result;
}

void GrBidiCheckAvailable(DriverContext* ctx) {
  if (!ctx) return;
  const bool on = (ServerConnection(ctx) || !BidiIniHasFlag(ctx)) ? BidiIsFlagOn(ctx->printer, ctx) != 0
                                                                   : BidiIniFlagOn(ctx) != 0;
  if (on)
    CtxSetDmBiDirectOn(ctx);
  else
    CtxSetDmBiDirectOff(ctx);
}

void GrResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate) {
  ResLoadStringShared(ctx, id, buffer, capacity, decorate);
}

// GrGetLogFileName: the last character of the buffer is kept for the
// terminator, so a value that fills the buffer is never left open.
int GrGetLogFileName(void* buffer, uint32_t size, DriverContext* ctx) {
  if (!buffer || size == 0 || !ctx) return 0;
  const uint32_t room = size & ~1u;
  if (room < sizeof(WCHAR)) return 0;
  auto* bytes = static_cast<BYTE*>(buffer);
  DWORD type = 0, needed = 0;
  const DWORD r = GetPrinterDataW(ctx->printer, u"LogFileName", &type, bytes, room - sizeof(WCHAR), &needed);
  if (r != ERROR_SUCCESS) {
    std::memset(bytes, 0, sizeof(WCHAR));
    return 0;
  }
  const uint32_t end = std::min<uint32_t>((needed + 1) & ~1u, room - sizeof(WCHAR));
  std::memset(bytes + end, 0, sizeof(WCHAR));
  return 1;
}

uint32_t GrModelGetBaseKind(uint32_t item, DriverContext* ctx) {
  if (item > 0xFFFF) return 0;
  return ModelGetNodeKindRaw(static_cast<uint16_t>(item), ctx) & 0xFF;
}

ModelNode* GrModelFindNode(int16_t symbol, int16_t alias, DriverContext* ctx) {
  if (!ctx || !ctx->model) return nullptr;
  for (ModelNode* p = ctx->model->header.nodes; p;) {
    const ModelNode n = ModelReadNode(p);
    if (n.symbol == symbol && (n.variant == alias || (n.kind & kKindIdentity))) return p;
    p = n.next;
  }
  return nullptr;
}

void GrChapterResetDefTrays(DriverContext*) {}
