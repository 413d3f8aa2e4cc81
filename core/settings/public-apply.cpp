// Pushing the merged public fields into the settings: duplex binding, media
// type, reloads, geometry and the derived flag bytes.
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/value-list.h"
#include "core/settings/ini.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/validators.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

// Item 94 for a duplex edge that needs a binding of value list `keep`, mapped
// from the lists of the other edge.
int32_t Binding(int32_t b, uint32_t keep, uint32_t fromA, int32_t toA, uint32_t fromB, int32_t toB, int32_t def) {
  if (ItemIsValueInList(keep, b)) return b;
  if (ItemIsValueInList(fromA, b)) return toA;
  if (ItemIsValueInList(fromB, b)) return toB;
  return def;
}

void ApplyDuplex(DriverContext* ctx, const BYTE* dm) {
  const int16_t a = DmReadShort(dm, kDmOffDuplex);
  const bool landscape = DmReadShort(dm, kDmOffOrientation) == 2;
  if (a != 2 && a != 3) {
    if (!ItemGetValue(ctx, kItemWdmCustomFunc0)) ItemSetValue(ctx, 58, 0);
    return;
  }
  if (!ItemGetValue(ctx, kItemQdmFuncSelectDuplex)) {
    ItemSetValue(ctx, 58, 1);
    ItemSetValue(ctx, 94, a == 2 ? (landscape ? 1 : 3) : (landscape ? 3 : 1));
    return;
  }
  const int32_t b = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmDuplexType));
  const bool shortEdge = (a == 2) == landscape;
  ItemSetValue(ctx, 94, static_cast<uint32_t>(shortEdge ? Binding(b, 0, 9, 17, 10, 20, 1) : Binding(b, 1, 11, 19, 12, 22, 3)));
}

}  // namespace

// QualityReloadSelected - the selected user quality set imported again from
// the file its list entry names.
void QualityReloadSelected(DriverContext* ctx) {
  if (!ctx || ItemGetValue(ctx, kItemQdmUseUserMacro) != 1) return;
  const uint64_t macro = ItemGetValue(ctx, kItemQdmUserPrintMacro);
  if (macro < 32 || macro > 39) return;
  WCHAR key[24];
  VxFormatW(key, 24, u"QualityList%d", static_cast<int32_t>(macro - 32));
  const WCHAR* section = SysGetPrinterName(ctx);
  WCHAR* ini = IniGetSettingsPath(ctx);
  if (!section || !ini) return;
  WCHAR path[260] = {};
  IniReadString(section, key, u"", path, 260, ini);
  // The entry names a file to load: only a plain drive path inside the root.
  if (!path[0] || !PathIsSafeFolder(path)) return;
  SetFileImport(ctx->printer, path, 0x1010, ctx);
  if (ctx->work && (ctx->work->mergeFlags & (1u << 19))) QualityLoadName(ctx, key);
}

// DmApplyPublicFields - the fields both DEVMODEs flag, into the settings.
void DmApplyPublicFields(DriverDevmode* dmBlock, const BYTE* in, size_t inLength, DriverContext* ctx) {
  if (!dmBlock || !in || !ctx || inLength < kDmOffFields + 4) return;
  BYTE* dm = dmBlock->bytes;
  const uint32_t k = DmReadFields(dm);
  const uint32_t b = DmReadFields(in) & k;
  if (b & kDmfDuplex) ApplyDuplex(ctx, dm);
  if (b & kDmfMediaType)
    ItemSetValue(ctx, 54, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(DmReadLong(dm, kDmOffMediaType)))));
  StampReloadCurrent(ctx);
  QualityReloadSelected(ctx);
  ModRaiseEvent(ctx, kModEventCmmRecheck, nullptr, nullptr);
  ModRaiseChapterLoad(ctx);
  ModRaiseCommand(ctx, 124);
  // Output paper by size needs build feature bit 4, which this build has off.
  const uint32_t merge = ctx->work ? ctx->work->mergeFlags : 0;
  if (!(merge & (1u << 28))) DmSyncResolutionFromPrintQuality(dmBlock, ctx);
  const bool customSized = DmReadShort(dm, kDmOffPaperLength) > 0 && DmReadShort(dm, kDmOffPaperWidth) > 0;
  auto geometry = [&](uint32_t bits) {
    if ((bits & 0xC) == 0xC && !(bits & kDmfPaperSize) && customSized) {
      DmComputeCustomPaperGeometry(dmBlock, ctx);
      return true;
    }
    if (bits & kDmfPaperSize) {
      DmComputeSrcPaperGeometry(static_cast<uint16_t>(DmReadShort(dm, kDmOffPaperSize)), 8, ctx, dmBlock);
      return true;
    }
    return false;
  };
  if (!geometry(b) && (b & kDmfOrientation)) geometry(k);
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)), 46, ctx, dmBlock);
  DmDeriveFlagBytes(ctx);
  WCHAR text[2] = {};
  ItemRecord* other = ItemFindById(ctx, 10274);
  if (other && ItemReadText(ctx, other, text, 2) && !text[0]) DmSetDriverTypeText(ctx);
  ItemSetValue(ctx, 1009, 0);
  DmRunItemFixups(dmBlock, ctx, 2);
}
