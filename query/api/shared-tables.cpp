// The tables and item services shared by the status handlers.
#include "query/api/shared-tables.h"

#include <atomic>
#include <cstring>

#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/helpers.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

// Keeps the fixed lookup tables behind bounds-checked accessors, and ties an item number to the
// page control and model node that stand for it. Lookups scan from the top or index directly, and
// a miss gives null, 0 or the item unchanged. Remapping serves ApiAdjustedItem, while the control
// lookup serves both the node search and the preset binding. Snapshots and restores come in pairs:
// a restore frees the copy it is given, so each copy is restored once. The one piece of changing
// state is the load-share flag word, filled by ApiInitLoadShareTable and read by
// ApiLoadShareOffered.
constexpr StatusSwitchRow kStatusSwitches[] = {
    {11, kItemQdmFuncSelectScale, 0},
    {12, kItemQdmFuncSelectCover, kSwitchIgnoreWhenUnusable | kSwitchIgnoreWhenOff},
    {13, kItemQdmFuncSelectMark, kSwitchIgnoreWhenOff},
    {14, kItemQdmFuncSelectNup, 0},
    {15, kItemQdmFuncSelectDuplex, 0},
    {17, kItemQdmFuncSelectWaterMark, 0},
    {18, kItemQdmFuncSelectMargin, 0},
    {19, kItemQdmFuncSelectSort, 0},
    {20, kItemQdmFuncSelectStaple, 0},
    {21, kItemQdmFuncSelectPunch, 0},
    {262, kItemQdmUseUserMacro, 0},
    {264, kItemQdmFuncSelectTonerSave, 0},
    {51, kItemQdmFuncSelectFold, 0},
    {55, kItemQdmFuncSelectCopyProtect, 0},
    {58, kItemQdmExtOutput2OrientationManualTray, 0},
    {79, kItemQdmFunc2SelectFolding, 0},
};

// {item, text, line, image}, searched from the top; the first row wins.
struct ItemVariantRow {
  uint16_t item;
  // Indexed directly by the variant kind, so the order must match kVariantText, kVariantLine and
  // kVariantImage.
  uint16_t forms[3];
};
// The closing row with item 0 ends the scan in ApiRemapItem; new rows must go above it.
constexpr ItemVariantRow kItemVariants[] = {
    {kItemQdmDitherType, {987, 988, 989}},
    {kItemQdmColorMatchingMode, {981, 982, 983}},
    {kItemQdmColorMode, {984, 985, 986}},
    {kItemQdmICMIntent, {978, 979, 980}},
    {kItemQdmQualityFuncColorRevision, {1072, 1088, 1104}},
    {kItemQdmBrightness, {990, 991, 992}},
    {kItemQdmContrast, {993, 994, 995}},
    {kItemQdmSaturation, {996, 997, 998}},
    {kItemQdmColorBalanceR, {999, 1000, 1001}},
    {kItemQdmColorBalanceG, {1002, 1003, 1004}},
    {kItemQdmColorBalanceB, {1005, 1006, 1007}},
    {0, {0, 0, 0}},
};

constexpr uint32_t kWatermarkKinds[kWatermarkKindCount] = {1, 2, 3, 128};

constexpr WatermarkColour kWatermarkColours[] = {
    {0, 0, 0, 0},   {1, 255, 0, 0},   {2, 0, 255, 0},   {3, 0, 0, 255},
    {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0},
};

// A row's position is also its bit number in g_loadShareOffered. Public codes 0 and 1 appear
// twice, with stored values 16 apart, so a public code alone does not identify a row.
constexpr LoadShareRow kLoadShare[kLoadShareRows] = {
    {0, 0, 2669}, {0, 16, 2672}, {1, 1, 2670}, {1, 17, 2673}, {2, 2, 2671}, {3, 18, 2674},
};
// Offered flags, one bit per row; set by every VOXTDrvEnable, never cleared.
std::atomic<uint32_t> g_loadShareOffered{0};

// An entry of 0 reads the same as a slot past the end. Codes need not be unique: slots 27 and 28
// both give 4.
constexpr uint32_t kTraySourceCodes[kTraySlots] = {
    1, 3, 2, 256, 261, 262, 263, 0, 0, 0, 0, 0, 0, 298, 295, 296,
    287, 288, 289, 290, 0, 0, 0, 0, 0, 11, 0, 4, 4, 286, 0, 0,
};

// qdmUserPrintMacro of the API quality slot (user quality 128).
constexpr uint64_t kApiQualityMacro = 160;

// A missing source, a zero size and a failed allocation all give null. The caller owns the copy
// and hands it to Restore, which frees it.
BYTE* Snapshot(const BYTE* from, uint32_t size) {
  if (!from || !size) return nullptr;
  auto* copy = static_cast<BYTE*>(SysAllocZero(size));
  if (copy) std::memcpy(copy, from, size);
  return copy;
}

// The copy carries no length, so the size must equal the one used for the snapshot. The copy is
// freed whether or not it is written back, even when the target is null.
void Restore(BYTE* to, BYTE* copy, uint32_t size, int restore) {
  if (!copy) return;
  if (restore && to) std::memcpy(to, copy, size);
  SysFree(copy);
}

}  // namespace

uint16_t ApiFindStatusSwitch(uint32_t status, const StatusSwitchRow** row) {
  for (const StatusSwitchRow& r : kStatusSwitches) {
    if (r.status != status) continue;
    if (row) *row = &r;
    return r.switchItem;
  }
  if (row) *row = nullptr;
  return 0;
}

// Masking to the low byte means 0x103 finds row 3, while 7 finds nothing.
const WatermarkColour* ApiFindWatermarkColour(uint32_t index) {
  for (const WatermarkColour& c : kWatermarkColours)
    if (c.index == (index & 0xFF)) return &c;
  return nullptr;
}

const uint32_t* ApiWatermarkKinds() { return kWatermarkKinds; }

uint32_t ApiTraySourceCode(uint32_t slot) { return slot < kTraySlots ? kTraySourceCodes[slot] : 0; }

const LoadShareRow* ApiLoadShareRow(uint32_t n) { return n < kLoadShareRows ? &kLoadShare[n] : nullptr; }
// The row test runs first and keeps the shift inside the 32-bit word. With flags 0x5, rows 0 and 2
// answer 1 and row 1 answers 0.
int ApiLoadShareOffered(uint32_t n) { return n < kLoadShareRows && (g_loadShareOffered.load() >> n & 1) ? 1 : 0; }

// The kind is checked before it is used as an index into the three forms. For example,
// kItemQdmColorMode with kind 1 gives 985.
uint32_t ApiRemapItem(DriverContext*, uint32_t item, uint32_t kind) {
  if (kind > kVariantImage) return item;
  for (const ItemVariantRow* r = kItemVariants; r->item; ++r)
    if (r->item == item) return r->forms[kind];
  return item;
}

// An adjust object above 2 leaves the item as it is, because ApiRemapItem passes unknown kinds
// through.
uint32_t ApiAdjustedItem(DriverContext* ctx, uint32_t item) {
  if (ItemGetValue(ctx, kItemQdmAdjustMode) != 1) return item;
  return ApiRemapItem(ctx, item, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmAdjustObject)));
}

ControlRecord* ApiFindPageControl(uint32_t item, DriverContext* ctx, const DialogRecord** page) {
  // Cleared before any check, so every null answer also leaves the caller's page null.
  if (page) *page = nullptr;
  // Item ids are 16 bits wide. Without this test the cast below could fold a larger number onto
  // another item.
  if (!ctx || item > 0xFFFF) return nullptr;
  const UiLocationRow* at = ItemFindUiLocation(static_cast<int16_t>(item));
  if (!at || !at->dialog || !at->control) return nullptr;
  const DialogRecord* d = CtxFindDialog(ctx, at->dialog);
  const ControlRecord* c = d ? CtxFindControlById(ctx, d, at->control) : nullptr;
  if (!c) return nullptr;
  if (page) *page = d;
  // The context's own copy of the rows: its run-time fields are the context's.
  return const_cast<ControlRecord*>(c);
}

// ApiFindItemNode: a page control's node counts only on a document page (or a
// nested user-quality page) whose symbol is not hidden.
const ModelNode* ApiFindItemNode(uint32_t item, DriverContext* ctx) {
  if (!ctx || item > 0xFFFF) return nullptr;
  const DialogRecord* page = nullptr;
  if (const ControlRecord* c = ApiFindPageControl(item, ctx, &page)) {
    const ModelNode* node = ModelFindNodeBySymbolW(static_cast<int16_t>(c->symbol), ctx);
    const bool shownPage = (page->kind & (kDlgKindDocumentPage | kDlgKindUserQuality)) &&
                           !RuleIsSymbolHidden(ctx, static_cast<int16_t>(page->symbol));
    if (node && shownPage) return node;
  }
  // Reached when the item has no page control, when the control's symbol has no node, or when its
  // page does not count; the search then goes by the item id itself.
  return ModelFindNode(static_cast<uint16_t>(item), ctx);
}

void ApiBindPresetControl(uint32_t item, DriverContext* ctx) {
  // ApiFindPageControl casts away const, so without this test the node would be written into rows
  // shared with other contexts.
  if (!ctx || ctx->dialogs.rows == kDialogTable.rows) return;
  if (ControlRecord* c = ApiFindPageControl(item, ctx, nullptr))
    c->node = ModelFindNodeBySymbolW(static_cast<int16_t>(c->symbol), ctx);
}

// Bits are added with an atomic OR, so flags found through an earlier context survive. Row 3, for
// example, adds 0x8.
void ApiInitLoadShareTable(DriverContext* ctx) {
  if (!ctx) return;
  for (uint32_t i = 0; i < kLoadShareRows; ++i)
    if (RuleEvalOptionRule(kItemQdmLoadShare, kLoadShare[i].option, ctx) == 0) g_loadShareOffered.fetch_or(1u << i);
}

BYTE* ApiSnapshotDevmode(DriverContext* ctx) {
  return Snapshot(reinterpret_cast<const BYTE*>(CtxGetDevmode(ctx)), DmGetExternalSize());
}
// The DEVMODE pointer is fetched again here, so the bytes go to the one the context answers at
// restore time.
void ApiRestoreDevmode(DriverContext* ctx, BYTE* copy, int restore) {
  Restore(reinterpret_cast<BYTE*>(CtxGetDevmode(ctx)), copy, DmGetExternalSize(), restore);
}
BYTE* ApiSnapshotWorkArea(DriverContext* ctx) { return Snapshot(CtxGetArea3(ctx), DmGetArea3Size()); }
void ApiRestoreWorkArea(DriverContext* ctx, BYTE* copy, int restore) {
  Restore(CtxGetArea3(ctx), copy, DmGetArea3Size(), restore);
}

// The macro number counts only while the switch item is on; a leftover 160 with the switch off
// answers 0.
int ApiIsUserQualityMode(DriverContext* ctx) {
  return ItemGetValue(ctx, kItemQdmUseUserMacro) != 0 && ItemGetValue(ctx, kItemQdmUserPrintMacro) == kApiQualityMacro
             ? 1
             : 0;
}

// ApiResetLoadShareForTests: no row offered.
void ApiResetLoadShareForTests() { g_loadShareOffered.store(0); }
