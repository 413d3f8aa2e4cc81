// Capability handlers of ids 1-64 and the range helpers (caps-ids.h).
#include "query/api/caps-ids.h"

#include <algorithm>
#include <cstring>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/model-records.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/model/snapshot.h"
#include "query/api/caps-handlers.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/versions.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"

namespace {

// The automatic paper source, which caps 23 does not count.
constexpr int32_t kSourceAuto = 7;
// Scale types that mean scaling is offered.
constexpr uint32_t kScaleTypes[] = {1, 2, 3};
// Watermark kinds with a condition of their own, and what they need.
constexpr uint32_t kWatermarkOverlay = 3;
constexpr uint32_t kWatermarkPattern = 128;
constexpr int32_t kDialogWatermark = 1003;
constexpr int32_t kControlOverlay = 2407;
constexpr int32_t kPatternVersion = 3;
// The first element of the watermark-id list: the scratch watermark.
constexpr int32_t kWatermarkScratchId = 256;
// Bytes a watermark name may take in its slot.
constexpr uint32_t kWatermarkNameBytes = 33;
// Watermark kinds naming their text (items 951) or their image (952).
bool IsTextKind(uint32_t kind) { return kind == 1 || kind == kWatermarkPattern; }
bool IsImageKind(uint32_t kind) { return kind == 2 || kind == kWatermarkOverlay; }
// The driver type whose emulation list is refused.
constexpr uint64_t kDriverTypeNoEmulation = 1;
constexpr int32_t kErrorEmulation = 3;
// The mark paper types offered when the model has no list of its own.
constexpr int32_t kMarkPaperFallback[] = {1, 0};

int32_t* Values(void* buffer) { return static_cast<int32_t*>(buffer); }

// An element written when the buffer has room for index `at`.
void Put(void* buffer, uint32_t capacity, int32_t at, int32_t value) {
  // A write without a buffer or past its end is dropped silently, which lets callers go on
  // counting elements that do not fit.
  if (buffer && static_cast<uint32_t>(at) < capacity) Values(buffer)[at] = value;
}

}  // namespace

// ---- range helpers

int32_t CapsRangeTenthMm(DriverContext* ctx, uint16_t item, bool maximum) {
  int32_t lo = 0, hi = 0;
  if (!CapGetItemRange(ctx, item, &lo, &hi)) return -1;
  const int32_t v = maximum ? hi : lo;
  // Only lengths of zero or more may take this path: the cast to unsigned would turn a negative
  // limit into a huge length.
  if (v >= 0) return static_cast<int32_t>(UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(v), kInternalPerInch));
  // A negative length rounds up too: towards zero.
  return UnitToTenthMmSigned(v, static_cast<int32_t>(kInternalPerInch));
}

int32_t CapsRangeWord(DriverContext* ctx, uint16_t item, bool maximum) {
  int32_t lo = 0, hi = 0;
  if (!CapGetItemRange(ctx, item, &lo, &hi)) return 0xFFFF;
  // Keeps the low 16 bits only: a limit of 70000 would come out as 4464, and -1 as 65535, the same
  // number that reports missing model data.
  return static_cast<uint16_t>(maximum ? hi : lo);
}

int32_t CapsTextLimit(DriverContext* ctx, uint16_t item) {
  const ModelNode* at = ctx ? ApiFindItemNode(item, ctx) : nullptr;
  if (!at) return 0;
  const ModelNode node = ModelReadNode(at);
  // The kind is tested before the data is read, since only a string node's data may be interpreted
  // as a ModelStringRecord.
  if (ModelKindMasked(node.kind) != kKindString || !node.data) return 0;
  return ImageLoad<ModelStringRecord>(node.data).maxChars;
}

// ---- ids 1-64

int32_t CapsColorPrinting(DriverContext* ctx, uint32_t, void*, uint32_t) {
  if (ItemGetValue(ctx, kItemQdmMachineTypeColor) != 1) return 0;
  // On a machine whose type value is 1, locked colour still answers 1 when the lock value is 2;
  // any other lock value means no colour. Without a lock the machine type alone is enough.
  if (ItemIsColorLocked(ctx)) return ItemGetValue(ctx, kItemWdmLock008Info) == 2 ? 1 : 0;
  return 1;
}

int32_t CapsLandscape(DriverContext* ctx, uint32_t, void*, uint32_t) { return CapGetLandscapeAngle(ctx) != 0 ? 1 : 0; }

int32_t CapsPapers(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsWidenCodeList(ctx, id, static_cast<uint32_t*>(buffer), capacity, kItemDmPaperSize, CapsListPapers);
}

int32_t CapsPaperNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsNarrowNameList(ctx, id, static_cast<char*>(buffer), capacity, kCapsNameBytes, kItemDmPaperSize,
                            CapsListPaperNames);
}

int32_t CapsPaperSizes(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  // Without a buffer the lister gets a capacity of 0, whatever the caller passed, so that it only
  // counts.
  const int32_t n = CapListPaperSizes(ctx, static_cast<CapSize*>(buffer), buffer ? capacity : 0, kItemDmPaperSize);
  return CapsCut(n, buffer, capacity);
}

int32_t CapsOutPaperNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // Uses the same code and name listers as the paper lists of caps 10 and 11, but applied to the
  // output paper item.
  return CapsPjlValueNames(ctx, id, static_cast<char*>(buffer), capacity, kItemQdmOutPaperSize, kCapsNameBytes,
                           CapsListPapers, CapsListPaperNames);
}

int32_t CapsMaxCopies(DriverContext* ctx, uint32_t, void*, uint32_t) { return CapGetMaxCopies(ctx); }

int32_t CapsPrintMethods(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // Both companion flags are refreshed before the methods are listed, so that option rules reading
  // them see the present state. They are written to the context's own settings, and nothing here
  // puts the former values back.
  ItemSetValue(ctx, kItemQdmWKInstalled, SysIsCompanionInstalled(kCompanionStavelle, ctx) ? 1 : 0);
  ItemSetValue(ctx, kItemQdmBQInstalled, SysIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0);
  return CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, kItemQdmPrnMethod);
}

int32_t CapsScaling(DriverContext* ctx, uint32_t id, void*, uint32_t) {
  CapsValueList types;
  // A list that cannot be formed is reported as -1, which keeps it apart from 0, where the list is
  // valid but holds none of the types 1, 2 and 3.
  if (types.AddItemValues(ctx, id, kItemQdmScaleType) < 0 || types.Failed()) return -1;
  return std::any_of(types.Values().begin(), types.Values().end(),
                     [](int32_t v) { return std::find(std::begin(kScaleTypes), std::end(kScaleTypes), v) !=
                                            std::end(kScaleTypes); })
             ? 1
             : 0;
}

int32_t CapsScaleMax(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  CapScale max{};
  // Null stands for the limit that is not wanted; the minimum handler passes its arguments the
  // other way round.
  if (!CapGetScaleLimits(ctx, nullptr, &max)) return -1;
  return CapsPackedPair(buffer, max.horizontal, max.vertical);
}

int32_t CapsScaleMin(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  CapScale min{};
  if (!CapGetScaleLimits(ctx, &min, nullptr)) return -1;
  return CapsPackedPair(buffer, min.horizontal, min.vertical);
}

int32_t CapsCollate(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiIsOptionUsable(ctx, kItemQdmFuncSelectCover, 0, kUsableNotHidden) && CmdIsCollateAvailable(ctx) ? 1 : 0;
}

int32_t CapsSeveralSources(DriverContext* ctx, uint32_t, void*, uint32_t) {
  if (!ApiIsOptionUsable(ctx, kItemQdmFuncSelectMark, 0, kUsableNotHidden)) return 0;
  CapsValueList sources;
  sources.AddPjlValues(ctx, 2, kItemDmDefaultSource);
  // The automatic source is no real choice, so two others are needed: sources {7, 1, 2} give 1,
  // while {7, 1} give 0.
  const auto others = std::count_if(sources.Values().begin(), sources.Values().end(),
                                    [](int32_t v) { return v != kSourceAuto; });
  return others >= 2 ? 1 : 0;
}

int32_t CapsWatermarkKinds(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  if (CapsUsable<kItemQdmFuncSelectWaterMark>(ctx, 31, nullptr, 0) != 1) return 0;
  const uint32_t* kinds = ApiWatermarkKinds();
  int32_t count = 0;
  for (uint32_t i = 0; i < kWatermarkKindCount; ++i) {
    const uint32_t kind = kinds[i];
    if (kind == kWatermarkOverlay && !ApiIsControlUsable(ctx, kDialogWatermark, kControlOverlay, kUsableNotHidden))
      continue;
    // The pattern kind needs both an API version of at least 3 and the function bit; failing
    // either one leaves it out.
    if (kind == kWatermarkPattern && (ApiGetVersion() < kPatternVersion || !ApiFunc1Bit0(ctx))) continue;
    // The count advances even when Put has no room, so a query without a buffer learns the full
    // length. Kinds skipped above leave no gap, since the index is the count and not i.
    Put(buffer, capacity, count++, static_cast<int32_t>(kind));
  }
  return CapsCut(count, buffer, capacity);
}

namespace {

// Runs fn(i) for each stored watermark with watermark i loaded, on a snapshot
// of the settings that is restored afterwards. False when no snapshot could
// be taken (nothing was loaded).
template <class Fn>
bool ForEachWatermark(DriverContext* ctx, int32_t count, Fn fn) {
  // Nothing to load counts as success and takes no snapshot, so an empty store is not mistaken for
  // a failure.
  if (count <= 0) return true;
  if (!CtxPushDevmodeSnapshot(ctx)) return false;
  for (int32_t i = 0; i < count; ++i) {
    // Each load overwrites settings in the context, so fn has to read what it needs before the
    // next round. Its result is not looked at; a callback reports failure through a captured
    // variable, and the loop still reaches the pop.
    StampLoadByIndex(ctx, i);
    fn(i);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  return true;
}

}  // namespace

int32_t CapsWatermarkIds(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  if (CapsUsable<kItemQdmFuncSelectWaterMark>(ctx, 31, nullptr, 0) != 1) return 0;
  const int32_t count = std::max(StampReadCount(ctx), 0);
  // One more than the stored count, for the scratch watermark at index 0.
  if (!buffer) return count + 1;
  Put(buffer, capacity, 0, kWatermarkScratchId);
  // Loads no more watermarks than fit behind the scratch entry: with five stored and a capacity of
  // 3, two are loaded. Testing for zero first keeps the unsigned capacity - 1 from wrapping round.
  const int32_t stored = std::min<int64_t>(count, capacity > 0 ? capacity - 1 : 0);
  if (!ForEachWatermark(ctx, stored, [&](int32_t i) {
        // The caller sees the stored id plus one, placed one element further on because index 0 is
        // taken.
        Put(buffer, capacity, i + 1, static_cast<int32_t>(ItemGetValue(ctx, kItemQdmWmID)) + 1);
      }))
    return -1;
  return CapsCut(count + 1, buffer, capacity);
}

int32_t CapsWatermarkNames(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  if (CapsUsable<kItemQdmFuncSelectWaterMark>(ctx, 31, nullptr, 0) != 1) return 0;
  const int32_t count = std::max(StampReadCount(ctx), 0);
  if (!buffer) return count + 1;
  char* slots = static_cast<char*>(buffer);
  // The scratch watermark has no name, so its slot is just cleared, provided there is room for one
  // slot at all.
  if (capacity > 0) std::memset(slots, 0, kCapsNameBytes);
  int32_t answer = CapsCut(count + 1, buffer, capacity);
  // Derived from the cut answer, so each loaded watermark has a slot: an answer of 3 leaves two
  // after the scratch slot, and an answer of 0 gives none rather than -1.
  const int32_t stored = std::max(answer - 1, 0);
  if (!ForEachWatermark(ctx, stored, [&](int32_t i) {
        char* slot = slots + size_t{kCapsNameBytes} * (i + 1);
        std::memset(slot, 0, kCapsNameBytes);
        const uint32_t kind = ItemGetValue(ctx, kItemQdmWmKind);
        // Text kinds (1 and 128) and image kinds (2 and 3) keep their names in different items.
        // Any other kind has no name item, and its slot stays an empty string.
        const uint32_t item = IsTextKind(kind) ? kItemWdmWmCharName : IsImageKind(kind) ? kItemWdmWmImageName : 0;
        const ItemRecord* record = item ? ItemFindById(ctx, item) : nullptr;
        WCHAR text[kWatermarkNameBytes + 1] = {};
        // Missing text only leaves the slot empty, whereas text that cannot be converted turns the
        // whole answer into -1. The remaining slots are still filled.
        if (record && ItemReadText(ctx, record, text, kWatermarkNameBytes + 1) &&
            !CapsToNarrowSlot(text, kWatermarkNameBytes + 1, slot, kWatermarkNameBytes))
          answer = -1;
      }))
    return -1;
  return answer;
}

int32_t CapsEmulations(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // This refusal sets error 3 besides answering -1, so a caller can tell it from a list that
  // merely could not be formed. Without constants the driver type is unknown and the list is
  // tried.
  if (ctx->constants && ctx->constants->driverType == kDriverTypeNoEmulation) {
    ApiSetLastError(ctx, kErrorEmulation);
    return -1;
  }
  return CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, kItemQdmEmulation);
}

int32_t CapsJobJoining(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return SysIsCompanionInstalled(kCompanionStavelle, ctx) ? 1 : 0;
}

int32_t CapsHardDisk(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ItemGetValue(ctx, kItemQdmOutputOptionTypeHDD) != 0 ? 1 : 0;
}

int32_t CapsResolutionCodes(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  return CapsCut(CapListResolutionCodes(ctx, static_cast<uint32_t*>(buffer), buffer ? capacity : 0), buffer, capacity);
}

int32_t CapsMarkPaperTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // Mark paper makes sense only with a choice of sources, so this list is empty whenever caps 23
  // answers 0.
  if (CapsSeveralSources(ctx, 23, nullptr, 0) == 0) return 0;
  CapsValueList list;
  if (ApiIsOptionUsable(ctx, kItemQdmMarkPaperType, 0, kUsableNotHidden)) {
    if (list.AddItemValues(ctx, id, kItemQdmMarkPaperType) < 0) {
      // When the model's list cannot be formed, a count query is still given 2, the length of the
      // fallback, while a request with a buffer gets -1.
      return buffer ? -1 : static_cast<int32_t>(std::size(kMarkPaperFallback));
    }
    // The model's own values come first and 0 is appended last, the same place it has in the
    // fallback list.
    list.Add(0);
  } else {
    for (int32_t v : kMarkPaperFallback) list.Add(v);
  }
  return list.Write(buffer, capacity);
}

int32_t CapsApiFunc1Bit2(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiFunc1Bit2(ctx) ? 1 : 0;
}
