// Feature helpers: derived settings, unit conversions of the custom size,
// chapter limits and work items, model and rule shortcuts by symbol, the
// collate test and the default header/footer font.
#include <cstring>
#include <utility>

#include "core/model/cmdquery.h"
#include "core/model/context-modules.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "tables/value-lists.h"

namespace {

constexpr uint32_t kPaperCustomInput = 256;
constexpr uint32_t kFirstCustomFunc = 1503;
constexpr uint32_t kLastCustomFunc = 1534;

}  // namespace

int BuildHasAltTrayLimits() { return BuildHasFeatureBit(15); }

void BalanceMacroSelect(DriverContext* ctx, uint32_t quality) {
  if (!ctx) return;
  // The lock counts only when it is exactly 1, the user macro for any non-zero value. In either
  // case the balance macro keeps its present value.
  if (ItemGetValue(ctx, kItemQdmLock000InfoBitResolution) == 1 || ItemGetValue(ctx, kItemQdmUseUserMacro) != 0) return;
  const bool balanced = quality == 200 || quality == 300 || quality == 400 || quality == 600;
  ItemSetValue(ctx, kItemQdmBalanceMacro, balanced ? 17 : 18);
}

// DmSetDriverTypeText: the code text in a zero-filled block of the item's size.
void DmSetDriverTypeText(DriverContext* ctx) {
  ItemRecord* r = ctx ? ItemFindById(ctx, kItemQdmOther) : nullptr;
  if (!r) return;
  const uint32_t size = ItemGetSize(r);
  auto* block = static_cast<char*>(SysAllocZero(size + 1));
  if (!block) return;
  const char* code = ItemGetDriverTypeCode(static_cast<uint8_t>(ItemGetValue(ctx, kItemQdmDriverType)));
  // Copying at most size - 1 characters into the zeroed block keeps a terminator inside the item:
  // size 8 holds 7 characters. Without a code the block stays empty, and writing it clears the old
  // text.
  if (code && size) std::strncpy(block, code, size - 1);
  ItemWriteBytes(ctx, r, block);
  SysFree(block);
}

uint64_t DmGetCustomFuncFlag(DriverContext* ctx, uint32_t item) {
  return item >= kFirstCustomFunc && item <= kLastCustomFunc ? ItemGetValue(ctx, item) : 0;
}

// CmdIsCollateAvailable: count first, then the values.
int CmdIsCollateAvailable(DriverContext* ctx) {
  uint32_t count = 0;
  // With capacity 0 and no array this call only asks for the number of values, which sizes the
  // block for the second call.
  PjlListAllowedValues(ctx, kItemQdmSortType, 0, nullptr, &count);
  if (count == 0) return 0;
  auto* values = static_cast<int32_t*>(SysAllocZero(static_cast<int64_t>(count) * sizeof(int32_t)));
  if (!values) return 0;
  uint32_t filled = 0;
  const int result = PjlListAllowedValues(ctx, kItemQdmSortType, count, values, &filled);
  // A list holding just 0 means no collating. {0} gives 0, while {2} and {0, 1} give 1. Checking
  // filled first keeps values[0] from being read when nothing was delivered.
  const bool available = result == 0 && filled > 0 && (filled > 1 || values[0] != 0);
  SysFree(values);
  return available ? 1 : 0;
}

int CustomSizeIsInchEdit(DriverContext* ctx) {
  return !UnitIsMetric(ctx) && ItemGetValue(ctx, kItemDmPaperSize) == kPaperCustomInput ? 1 : 0;
}

// UnitInchToMm: in 64 bits, so large values neither wrap nor loop for long.
uint32_t UnitInchToMm(uint32_t v) {
  // The division truncates, and the loop then adds 1 if converting back would fall short. For 1 it
  // starts at 2, which converts back to 0, so the result is 3; 850 gives 2159 at once. One step is
  // always enough.
  uint64_t r = static_cast<uint64_t>(v) * 254 / 100;
  while (r * 100 / 254 < v) ++r;
  // Results beyond 32 bits are capped, so for inputs above about 1.69 billion the way back does
  // fall short.
  return r > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
}

// Truncation pairs with the rounding up in UnitInchToMm: 2159 gives 850 again, but 2158 gives 849.
// The product is formed in 64 bits so that it cannot wrap.
uint32_t UnitMmToInch(uint32_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v) * 100 / 254); }

// A limit the settings ini does not name is the printer model's own (0 for a
// model without one), so a freshly installed printer offers the chapters its
// model has room for.
void ChapterReadLimits(DriverContext* ctx) {
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  // Without a settings path both limits keep their present values; the model's limits are not
  // applied either.
  if (!ini) return;
  const WCHAR* section = SysGetPrinterName(ctx);
  for (const auto& [item, key] : {std::pair{kItemWdmChapterMax, u"ChapterMax"}, {kItemWdmChapterTrayMax, u"ChapterTrayMax"}}) {
    // Fetched for each item before the read, because IniReadInt returns it both for a missing key
    // and for a printer name it cannot use as a section.
    const auto modelLimit = static_cast<int32_t>(ModelGetDefault(static_cast<uint16_t>(item), ctx));
    ItemSetValue(ctx, item, static_cast<uint32_t>(IniReadInt(section, key, modelLimit, ini)));
  }
}

uint32_t StoreEnsureWorkItems(DriverContext* ctx) {
  // The slot is both input and output: modules answer by changing it during the broadcast, and an
  // untouched slot returns the preset 1.
  ModuleSlot record[1] = {1};
  CtxBroadcastEvent(ctx, kModEventEnsureWorkItems, record);
  return static_cast<uint32_t>(record[0]);
}

int StoreSaveWorkItemsToIni(DriverContext* ctx) {
  return ctx ? StoreSaveArea(ctx->printer, ctx, 3, kStoreSaveOwnName) : 0;
}

ModelNode* ModelGetSymbolNode(DriverContext* ctx, int16_t symbol) { return ModelFindNodeBySymbol(symbol, ctx); }

const ModelOption* ModelNextListOption(const ModelNode* node, const ModelOption* option) {
  if (!node || !option) return nullptr;
  const ModelNode n = ModelReadNode(node);
  // The low byte alone decides whether the node is pick-one or pick-many; the option is still read
  // with the full kind, upper bits included.
  const uint32_t kind = n.kind & 0xFF;
  if (kind != 1 && kind != 2) return nullptr;
  return ModelReadOption(option, n.kind).next;
}

int32_t RuleIsSymbolHidden(DriverContext* ctx, int16_t symbol) {
  if (symbol == 0) return 0;
  const ModelNode* node = ModelFindNodeBySymbol(symbol, ctx);
  // The 0 passed as the option asks about the node itself. A symbol this model lacks counts as not
  // hidden, so a 0 does not prove that the node exists.
  return node ? RuleIsOptionHidden(node, 0, ctx) : 0;
}

void ResGetDefaultFontName(DriverContext* ctx, WCHAR* buffer, uint32_t capacity) {
  // With capacity 0 there is no room even for the terminator, so the buffer is left untouched.
  if (!buffer || !capacity) return;
  VxWideCopy(buffer, capacity, ResIsJapaneseLanguageDll(ctx) ? u"ＭＳ Ｐゴシック" : u"Arial");
}

bool StoreIsBlankableTextItem(uint32_t item) {
  return item == kItemQdmCopyProtectChar || item == kItemWdmAuthenticationUserName;
}
