// The application request block: applied through the ordinary item functions
// on the session DEVMODE, then copied back into the caller's DEVMODE; and the
// capability record written into every DEVMODE copied out.
#include "ui/devmode/app-request.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/model/caps.h"
#include "core/model/cmdquery.h"
#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "core/settings/store.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"
#include "ui/setup/device-info.h"

// Turns the numbered choices of a 32-byte block into item values, and describes what the printer
// offers as sets of bits. AppRequestApply lends the session DEVMODE to the caller's bytes,
// ApplyFields writes the choices through AppRequestSetItem and gathers one bit per written item,
// and AppRequestRunRules then runs the rules behind those bits before the result is copied back
// and the session restored. AppBuildCapsRecord goes the other way, from allowed values to bit
// positions. An item's index in this list is its bit, so the order here fixes both the mask and
// the order in which rules run.
const uint16_t AppRequestItemList[20] = {
    kItemQdmStavelle,     kItemQdmDstResolutionW, kItemQdmOutPaperSize,   kItemQdmOutputTrayID,
    kItemQdmFuncSelectScale, kItemQdmFuncSelectNup, kItemQdmFuncSelectDuplex, kItemQdmFuncSelectSort,
    kItemQdmFuncSelectPunch, kItemQdmFuncSelectStaple, kItemQdmScaleType,  kItemQdmScaleH,
    kItemQdmNUPPOSTKind,  kItemQdmNUPType,        kItemQdmDuplexType,     kItemQdmSortType,
    kItemQdmPunchType,    kItemQdmStapleType,     kItemQdmExtPrintArea,   0xFFFF};

// Row order matters: OptFindFinisherTrayPair stops at the first row whose item is non-zero, so an
// earlier row wins when several are set.
const FinisherTrayRow FinisherTrayTable[36] = {
    {10049, kFinisherNone, 5}, {10050, kFinisherNone, 7}, {10058, 31, 32}, {10059, 33, 34},
    {10060, kFinisherNone, 36}, {10061, 37, 38},
    {10074, 31, 32}, {10075, 31, 32}, {10076, 31, 32}, {10077, 31, 32},
    {10078, 6, 7}, {10079, 6, 7}, {10080, 6, 7}, {10081, 6, 7},
    {10082, 39, 40}, {10083, 42, 43}, {10084, 44, 45},
    {10086, 39, 40}, {10087, 39, 40}, {10088, 39, 40}, {10089, 39, 40},
    {10090, 42, 43}, {10091, 42, 43}, {10092, 42, 43}, {10093, 42, 43},
    {10094, 44, 45}, {10095, 44, 45}, {10096, 44, 45}, {10097, 44, 45},
    {10098, kFinisherNone, 33}, {10099, kFinisherNone, 33}, {10100, kFinisherNone, 33},
    {10101, kFinisherNone, 33}, {10102, kFinisherNone, 33}, {10103, kFinisherNone, 33},
    {0xFFFF, 0, 0}};

namespace {

// All 64 bits set, the same pattern Lookup produces for a -1 held in a table.
constexpr uint64_t kNoOption = static_cast<uint64_t>(-1);
constexpr uint32_t kJobBinderCleared = 0;

bool IsEndRow(const FinisherTrayRow& r) { return r.item == 0xFFFF; }

// A value table: request value v (from 1) -> table[v - 1]; past the end -> -1.
template <size_t N>
uint64_t Lookup(const int32_t (&table)[N], uint32_t v) {
  // The lower bound keeps 0 from wrapping the index. Widening through int64_t keeps the sign, so
  // paper value 16, whose entry is -1, gives kNoOption, while value 18 gives 269.
  return v >= 1 && v <= N ? static_cast<uint64_t>(static_cast<int64_t>(table[v - 1])) : kNoOption;
}

// On/off selector plus type: 1 off; 2, 3, 4 on with types[v - 2]; other on with -1.
uint32_t SetSwitchedType(DriverContext* ctx, uint32_t on, uint32_t type, uint32_t v, const int32_t (&types)[3]) {
  // Switching off leaves the type item as it was; only its selector is written.
  if (v == 1) return AppRequestSetItem(ctx, on, 0);
  uint32_t mask = AppRequestSetItem(ctx, on, 1);
  // With the sort types {1, 4, 6}, v = 3 switches sorting on and writes types[1], which is 4; v =
  // 5 switches it on and writes kNoOption.
  const uint64_t t = v >= 2 && v <= 4 ? static_cast<uint64_t>(types[v - 2]) : kNoOption;
  return mask | AppRequestSetItem(ctx, type, t);
}

uint64_t OutputTray(DriverContext* ctx, uint32_t v) {
  switch (v) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 13;
    case 4: return 4;
    // The search returns the end row, not null, when no finisher option is set, so the dereference
    // holds and the tray becomes 0, as for value 1.
    case 14: return OptFindFinisherTrayPair(ctx)->columnB;
    case 15: return OptFindFinisherTrayPair(ctx)->columnA;
    case 16: return 14;
    case 17: return 1;
    // Values 5 to 13 become trays 15 to 23.
    default: return v >= 5 && v <= 13 ? v + 10 : kNoOption;
  }
}

constexpr int32_t kStapleTypes[] = {34, 33, 50, 49, 50, 49, 65, 67, 66, 50, 49};  // values 2-12
constexpr int32_t kResolutions[] = {400, 600, 1200};
constexpr int32_t kPrintAreas[] = {0, 1};
constexpr int32_t kZoomSteps[] = {67, 70, 75, 80, 88, 100, 115};  // 16385-16391
constexpr uint32_t kZoomStepFirst = 16385;
constexpr int32_t kPapers[] = {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66, -1, -1, 269};

uint32_t ApplyFields(DriverContext* ctx, const BYTE* block) {
  uint32_t changed = 0;
  if (uint32_t v = block[kAppReqDuplex]) changed |= SetSwitchedType(ctx, kItemQdmFuncSelectDuplex, kItemQdmDuplexType, v, {1, 2, 3});
  if (uint32_t v = block[kAppReqSort]) changed |= SetSwitchedType(ctx, kItemQdmFuncSelectSort, kItemQdmSortType, v, {1, 4, 6});
  // Collate follows the sort item even when the request leaves sort at 0. It is not in
  // AppRequestItemList, so it is written directly and adds no bit to the mask.
  ItemSetValue(ctx, kItemDmCollate, ItemGetValue(ctx, kItemQdmFuncSelectSort) ? 1 : 0);
  if (uint32_t v = block[kAppReqPunch]) changed |= SetSwitchedType(ctx, kItemQdmFuncSelectPunch, kItemQdmPunchType, v, {1, 2, 3});
  if (uint32_t v = block[kAppReqStaple]) {
    changed |= AppRequestSetItem(ctx, kItemQdmFuncSelectStaple, v == 1 ? 0 : 1);
    // Value 1 means off, so types start at value 2; taking 1 away fits Lookup's 1-based index: v =
    // 2 gives 34 and v = 12 gives 49.
    if (v != 1) changed |= AppRequestSetItem(ctx, kItemQdmStapleType, Lookup(kStapleTypes, v - 1));
  }
  if (uint32_t v = block[kAppReqOutputTray]) changed |= AppRequestSetItem(ctx, kItemQdmOutputTrayID, OutputTray(ctx, v));
  if (uint32_t v = block[kAppReqResolution]) changed |= AppRequestSetItem(ctx, kItemQdmDstResolutionW, Lookup(kResolutions, v));
  if (uint32_t v = block[kAppReqPrintArea]) changed |= AppRequestSetItem(ctx, kItemQdmExtPrintArea, Lookup(kPrintAreas, v));
  if (uint32_t v = DmRead16(block, kAppReqZoom)) {
    changed |= AppRequestSetItem(ctx, kItemQdmFuncSelectScale, 1);
    changed |= AppRequestSetItem(ctx, kItemQdmScaleType, 1);
    // This wraps for v below 16385, which is why the lower bound is tested before the step is
    // used. For example, 16386 gives step 1 and a scale of 70, while 50 is written as 50.
    const uint32_t step = v - kZoomStepFirst;
    changed |= AppRequestSetItem(ctx, kItemQdmScaleH,
                                 v >= kZoomStepFirst && step < std::size(kZoomSteps) ? kZoomSteps[step] : v);
  }
  if (uint32_t v = block[kAppReqNup]) {
    changed |= AppRequestSetItem(ctx, kItemQdmFuncSelectNup, v == 1 ? 0 : 1);
    uint64_t kind = kNoOption, type = kNoOption;
    if (v == 2) {
      kind = 1;
      // The session holds the caller's DEVMODE at this point, so the caller's orientation decides
      // the type: 1 for portrait, 3 otherwise.
      type = ItemGetValue(ctx, kItemDmOrientation) == DMORIENT_PORTRAIT ? 1 : 3;
    } else if (v == 3) {
      kind = 1;
      type = 2;
    } else if (v >= 4 && v <= 7) {
      constexpr uint64_t kTypes[] = {33, 34, 37, 38};
      kind = 2;
      type = kTypes[v - 4];
    }
    // A value above 7 gets here with both still kNoOption, so N-up is switched on with no option
    // chosen.
    if (v != 1) {
      changed |= AppRequestSetItem(ctx, kItemQdmNUPPOSTKind, kind);
      changed |= AppRequestSetItem(ctx, kItemQdmNUPType, type);
    }
  }
  if (uint32_t v = block[kAppReqPaper]) changed |= AppRequestSetItem(ctx, kItemQdmOutPaperSize, Lookup(kPapers, v));
  return changed;
}

void CopySession(DriverContext* ctx, BYTE* dm) { std::memcpy(dm, ctx->devmode->bytes, kDmExternalSize); }

}  // namespace

const FinisherTrayRow* OptFindFinisherTrayPair(DriverContext* ctx) {
  const FinisherTrayRow* row = FinisherTrayTable;
  // The end row must be tested before its item is read, because 0xFFFF is a marker and not an item
  // to look up.
  for (; !IsEndRow(*row); ++row)
    if (ItemGetValue(ctx, row->item) != 0) break;
  return row;
}

bool OptIsFinisherTray(uint32_t value, char selector) {
  // Comparison is on 16 bits, the width of the columns. The end row is left out, so its zero
  // columns do not make tray 0 a finisher tray.
  const auto v = static_cast<uint16_t>(value);
  for (const FinisherTrayRow* row = FinisherTrayTable; !IsEndRow(*row); ++row)
    if ((selector == ' ' ? row->columnB : row->columnA) == v) return true;
  return false;
}

uint32_t AppRequestSetItem(DriverContext* ctx, uint32_t item, uint64_t value) {
  // The list has 19 items before its marker, so the bits 0 to 18 fit the 32-bit mask;
  // kItemQdmOutputTrayID at index 3 gives 0x8.
  for (uint32_t n = 0; AppRequestItemList[n] != 0xFFFF; ++n)
    if (AppRequestItemList[n] == item) {
      ItemSetValue(ctx, item, value);
      return 1u << n;
    }
  return 0;
}

void AppRequestRunRules(DriverContext* ctx, uint32_t changed) {
  // Rules run only after the values have been written, in list order and not in the order of the
  // writes, so a rule sees the whole request. Items without a model node are skipped.
  for (uint32_t n = 0; AppRequestItemList[n] != 0xFFFF; ++n)
    if (changed & (1u << n))
      if (const ModelNode* node = ModelFindNode(AppRequestItemList[n], ctx)) RuleApplyNodeActions(node, ctx);
}

int AppRequestApply(DriverContext* ctx, BYTE* dm) {
  if (!ctx || !ctx->devmode || !ctx->work || !dm) return 1;
  BYTE block[kAppRecordSize];
  // A local copy keeps the request steady while the DEVMODE buffers are overwritten below.
  std::memcpy(block, dm + kAppRequestAt, sizeof block);
  // A foreign version counts as success, so a DEVMODE without a request passes through unchanged.
  if (block[kAppReqVersion] != kAppRequestVersion) return 1;
  ctx->work->mergeFlags |= 0x40000000u;
  switch (block[kAppReqMode]) {
    case kAppModeDefaults:
      UiDmSetAllDefaults(ctx);
      CopySession(ctx, dm);
      return 1;
    case kAppModeRefresh:
      // A failed query returns before the copy, so the caller's DEVMODE stays as it came in.
      if (!UiBidiQueryDeviceSilent(ctx)) return 0;
      CopySession(ctx, dm);
      return 1;
    case kAppModeDefaultsRefresh:
      UiDmSetAllDefaults(ctx);
      StoreLoadItems(ctx->printer, 2, ctx);
      // Copied before the query as well, so that a failed refresh still leaves the caller with the
      // defaults and stored settings.
      CopySession(ctx, dm);
      if (!UiBidiQueryDeviceSilent(ctx)) return 0;
      CopySession(ctx, dm);
      return 1;
    default:
      break;
  }
  // The request goes through the ordinary item functions on the session
  // DEVMODE, which is put back afterwards.
  auto* backup = static_cast<BYTE*>(SysAllocZero(kDmExternalSize));
  // This is the one failure on the apply path, and it comes before either DEVMODE has been
  // touched.
  if (!backup) return 0;
  BYTE* own = ctx->devmode->bytes;
  std::memcpy(backup, own, kDmExternalSize);
  std::memcpy(own, dm, kDmExternalSize);
  // Written for each applied request, so bit 0 is set and this item's rules run even when all
  // fields are 0.
  uint32_t changed = AppRequestSetItem(ctx, kItemQdmStavelle, kJobBinderCleared);
  changed |= ApplyFields(ctx, block);
  AppRequestRunRules(ctx, changed);
  // These two steps work on the settled values, so they come after the rules and before the result
  // is copied out.
  DmSyncPrintQualityFromResolution(ctx->devmode, ctx);
  DmDeriveDuplexField(ctx->devmode, ctx);
  std::memcpy(dm, own, kDmExternalSize);
  // The restore must follow the copy to the caller, or the result would be lost.
  std::memcpy(own, backup, kDmExternalSize);
  SysFree(backup);
  return 1;
}

// ---- shown options and the capability record

int32_t ItemListShownOptionValues(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item) {
  const ModelNode* at = ctx ? ModelFindNode(item, ctx) : nullptr;
  if (!at) return -1;
  const ModelNode node = ModelReadNode(at);
  if (ModelKindMasked(node.kind) != kKindPickOne || !node.data) return -1;
  int32_t count = 0;
  // The options form a linked list whose next pointer sits at the start of each record.
  for (auto* o = static_cast<const ModelOption*>(node.data); o; o = ImageLoad<const ModelOption*>(o)) {
    const auto option = static_cast<uint16_t>(ModelReadOption(o, node.kind).number);
    const OptionNameEntry* name = CapFindOptionName(ctx, item, option);
    // This comes before the hidden test, so a nameless option fails the whole list even if a rule
    // hides it.
    if (!name || !name->name) return -1;
    if (RuleIsOptionHidden(at, option, ctx)) continue;
    if (buffer && static_cast<uint32_t>(count) < capacity) buffer[count] = static_cast<uint16_t>(name->value);
    // Counting goes on past the capacity, so the result can exceed what was stored and callers
    // must clamp it before reading the buffer.
    ++count;
  }
  return count == 0 ? -1 : count;
}

int32_t AppListOutputTrayValues(DriverContext* ctx, uint16_t* buffer, uint32_t capacity) {
  return ItemListShownOptionValues(ctx, buffer, capacity, kItemQdmOutputTrayID);
}

namespace {

// Sets in `bits` (bit k = byte k / 8, bit k % 8) the position of each allowed
// value that `codes` lists.
template <size_t N>
void MarkAllowed(const int32_t* allowed, int32_t count, const int32_t (&codes)[N], BYTE* bytes) {
  // The position in `codes` picks the bit: paper 267 is at index 12, so it sets bit 4 of the
  // second byte. A code listed twice sets both of its bits.
  for (int32_t i = 0; i < count; ++i)
    for (size_t k = 0; k < N; ++k)
      if (codes[k] == allowed[i]) bytes[k / 8] |= static_cast<BYTE>(1u << (k % 8));
}

constexpr uint32_t kListCapacity = 256;

int32_t Allowed(DriverContext* ctx, uint32_t item, int32_t* buffer) {
  uint32_t count = 0;
  PjlListAllowedValues(ctx, item, kListCapacity, buffer, &count);
  return static_cast<int32_t>(std::min(count, kListCapacity));
}

constexpr int32_t kCapsSort[] = {1, 4, 6};
constexpr int32_t kCapsPunch[] = {1, 2, 3};
constexpr int32_t kCapsStaple[] = {34, 33, 18, 17, 2, 1, 65, 67, 66, 50, 49};
// Output trays by bit of bytes 7-8; -2: found in column B, -3: column A.
constexpr int32_t kCapsTrays[] = {0, 2, 13, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, -2, -3, 14};
constexpr int32_t kCapsPapers[] = {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66, -1, -1, 269};

void MarkTrays(DriverContext* ctx, BYTE* bytes) {
  uint16_t trays[kListCapacity];
  // The count may be -1 or larger than the buffer; the clamp handles the second case and the loop
  // simply does not run for the first.
  const int32_t n = std::min<int32_t>(AppListOutputTrayValues(ctx, trays, kListCapacity), kListCapacity);
  bytes[0] |= 0x02;  // tray 2 is always offered
  for (int32_t i = 0; i < n; ++i) {
    const int32_t tray = trays[i];
    // Trays are 16-bit and unsigned, so the -2 and -3 entries cannot match. They hold positions 13
    // and 14, which are the bits 0x20 and 0x40 of the second byte set below.
    const int32_t* hit = std::find(std::begin(kCapsTrays), std::end(kCapsTrays), tray);
    if (hit != std::end(kCapsTrays)) {
      const auto k = static_cast<size_t>(hit - kCapsTrays);
      bytes[k / 8] |= static_cast<BYTE>(1u << (k % 8));
      continue;
    }
    if (OptIsFinisherTray(static_cast<uint32_t>(tray), ' ')) bytes[1] |= 0x20;
    if (OptIsFinisherTray(static_cast<uint32_t>(tray), 'A')) bytes[1] |= 0x40;
  }
}

void MarkResolutions(DriverContext* ctx, BYTE* byte) {
  CapResolution pairs[kListCapacity];
  const int32_t n = std::min<int32_t>(CapListResolutions(ctx, pairs, kListCapacity, kCapResolutionPairs), kListCapacity);
  for (int32_t i = 0; i < n; ++i) {
    // Only equal horizontal and vertical resolutions can be expressed: 600 by 600 sets bit 1,
    // while 600 by 1200 sets nothing.
    if (pairs[i].x != pairs[i].y) continue;
    for (size_t k = 0; k < std::size(kResolutions); ++k)
      if (pairs[i].x == kResolutions[k]) *byte |= static_cast<BYTE>(1u << k);
  }
}

}  // namespace

void AppBuildCapsRecord(DriverContext* ctx, BYTE* caps) {
  std::memset(caps, 0, kAppRecordSize);
  int32_t allowed[kListCapacity];
  caps[1] = ItemGetValue(ctx, kItemQdmSourceOptionTypeDuplex) ? 7 : 0;
  // Allowed fills the shared buffer while the arguments are evaluated, so each call reads its own
  // item's values before the next one overwrites them.
  MarkAllowed(allowed, Allowed(ctx, kItemQdmSortType, allowed), kCapsSort, caps + 2);
  caps[3] = 3;
  MarkAllowed(allowed, Allowed(ctx, kItemQdmPunchType, allowed), kCapsPunch, caps + 4);
  // Eleven codes spill into byte 6. In the same way trays take bytes 7 and 8, and papers bytes 13
  // to 15.
  MarkAllowed(allowed, Allowed(ctx, kItemQdmStapleType, allowed), kCapsStaple, caps + 5);
  MarkTrays(ctx, caps + 7);
  MarkResolutions(ctx, caps + 10);
  caps[11] = 1;
  caps[12] = 0x3F;
  MarkAllowed(allowed, Allowed(ctx, kItemQdmOutPaperSize, allowed), kCapsPapers, caps + 13);
  caps[17] = 1;
}

int AppRequestWriteCaps(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return 0;
  BYTE caps[kAppRecordSize];
  const BYTE cleared[kAppRecordSize] = {};
  AppBuildCapsRecord(ctx, caps);
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmQcomCaps)) ItemWriteBytes(ctx, r, caps);
  // Zeroing the request clears its version byte, so AppRequestApply ignores the block if this
  // DEVMODE is handed in again.
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmQcomMember)) ItemWriteBytes(ctx, r, cleared);
  return 1;
}
