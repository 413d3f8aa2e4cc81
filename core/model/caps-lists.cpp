// Capability lists of paper sources, papers and item values (caps.h).
#include <algorithm>

#include "core/model/caps-internal.h"
#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/context.h"
#include "core/model/module-events.h"
#include "core/settings/lists.h"
#include "core/settings/modules-custom-size.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

// Walks the options of one model node and turns them into the flat arrays a capability query
// returns. Each list function picks its node, checks it through ListNode, then hands the copied
// node to ForEachOption, whose callback filters, looks up and emits one option at a time.
// CapFindOptionName supplies the stored value, while the name lists take their text from resources
// or from a free-size record. The rule engine is asked about the node in the model, not the copy,
// so both are kept side by side.
constexpr uint32_t kPaperCustom = 256;

// A list node of the wanted kind (flags masked) with options, copied; false when
// there is none.
bool ListNode(const ModelNode* at, uint16_t kind, ModelNode* out) {
  if (!at) return false;
  *out = ModelReadNode(at);
  // The copy has already been written when this test fails, so a caller may use *out only after
  // true.
  return out->item != 0 && ModelKindMasked(out->kind) == kind && out->data != nullptr;
}

// The papers' node: the model's paper node for item 8, the item's node otherwise.
const ModelNode* PaperNode(DriverContext* ctx, uint16_t item, ModelNode* node) {
  const ModelNode* at = item == kItemDmPaperSize ? ModelGetPrimaryNode(kItemDmPaperSize, ctx) : ModelFindNode(item, ctx);
  // Returns the model's own node rather than the copy because RuleIsOptionHidden needs it later;
  // null covers both a missing node and one of the wrong kind.
  return ListNode(at, item == kItemDmPaperSize ? kKindPickPage : kKindPickOne, node) ? at : nullptr;
}

// A name slot of `width` characters, zero-filled, with the decorated string of
// the option's number.
void FillNameSlot(DriverContext* ctx, WCHAR* slot, uint32_t width, uint16_t option) {
  std::fill_n(slot, width, u'\0');
  ResLoadString(ctx, option, slot, width, 1);
}

// A user free size's label from its record (the first text field); the
// resource string when the record is not there.
void FillFreeSizeSlot(DriverContext* ctx, WCHAR* slot, uint32_t width, uint16_t code, uint16_t option) {
  const int index = FreeSizeSlotFromPaper(code, ctx);
  // The slot index comes from the paper code, and the record is cached under that index before it
  // is read on the next line.
  FreeSizeCacheCustomSize(ctx, code, index);
  const FreeSizeRecord* r = FreeSizeGetRecord(ctx, index);
  if (!r) return FillNameSlot(ctx, slot, width, option);
  std::fill_n(slot, width, u'\0');
  char label[64] = {};
  // Copies at most 63 characters into a zeroed array of 64, so the label stays terminated even
  // when the record's text fills its field.
  std::copy_n(r->label, 63, label);
  WCHAR wide[64] = {};
  SysAnsiToWide(wide, label, 64);
  VxWideCopy(slot, width, wide);
}

}  // namespace

bool caps::ModuleAsksForAll(DriverContext* ctx, uint32_t event) {
  // Starting from 0 means that without an answer the hidden options stay filtered; only the low 32
  // bits of the answer count.
  uint64_t answer = 0;
  CtxBroadcastEvent(ctx, event, &answer);
  return static_cast<uint32_t>(answer) != 0;
}

// CapFindOptionName: lists that share their values with an earlier item's
// list are named once, under that item (the paper list under the tray paper
// size, for one), so the row of the option with the item's own stored value
// stands in.
const OptionNameEntry* CapFindOptionName(DriverContext* ctx, uint16_t item, uint16_t option) {
  // A row found directly settles the matter: with a zero valueFlag the result is null and the
  // shared lists below are not tried.
  if (const OptionNameEntry* e = ItemFindOptionName(item, option)) return e->valueFlag ? e : nullptr;
  const ItemRecord* record = ItemFindById(ctx, item);
  const OptionMapEntry* list = record ? ItemGetActiveOptionList(ctx, record) : nullptr;
  if (!list) return nullptr;
  while (list->option != kOptionEnd && list->option != option) ++list;
  // Reaching the end marker means the item does not offer this option, so the marker's own value
  // must not be used for matching.
  if (list->option == kOptionEnd) return nullptr;
  for (const auto* t : {ctx->optionNames1, ctx->optionNames2})
    for (int32_t i = 0; t && i < t->count; ++i) {
      const OptionNameEntry& row = t->rows[i];
      // Both option and value must agree: if the item stores 9 for option 5, a row for option 5
      // with value 7 is passed over.
      if (row.option == option && row.valueFlag && row.value == list->value) return &row;
    }
  return nullptr;
}

int32_t CapListBins(DriverContext* ctx, uint16_t* buffer, uint32_t capacity) {
  if (!ctx) return -1;
  const bool all = caps::ModuleAsksForAll(ctx, kModEventListHiddenSources);
  const ModelNode* at = ModelGetPrimaryNode(kItemDmDefaultSource, ctx);
  ModelNode node{};
  if (!ListNode(at, kKindPickSlot, &node)) return -1;
  caps::Sink<uint16_t> out{buffer, capacity};
  bool missing = false;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    const OptionNameEntry* e = CapFindOptionName(ctx, kItemDmDefaultSource, option);
    // The lookup comes before the hidden test, so even a hidden source without a name entry makes
    // the whole list fail.
    if (!e) return !(missing = true);
    if (all || !RuleIsOptionHidden(at, option, ctx)) out.Put(static_cast<uint16_t>(e->value));
    return true;
  });
  return missing || out.count == 0 ? -1 : out.count;
}

int32_t CapListBinNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t width) {
  // A zero width is refused only with a buffer; a counting call may pass 0.
  if (!ctx || (buffer && width == 0)) return -1;
  const bool all = caps::ModuleAsksForAll(ctx, kModEventListHiddenSources);
  const ModelNode* at = ModelGetPrimaryNode(kItemDmDefaultSource, ctx);
  ModelNode node{};
  if (!ListNode(at, kKindPickSlot, &node)) return -1;
  int32_t count = 0;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    if (!all && RuleIsOptionHidden(at, option, ctx)) return true;
    // Slot n starts n * width characters in, so with width 24 the third name begins at character
    // 48. Names beyond the capacity are skipped but still counted below.
    if (buffer && static_cast<uint32_t>(count) < capacity) FillNameSlot(ctx, buffer + size_t{width} * count, width, option);
    ++count;
    return true;
  });
  return count == 0 ? -1 : count;
}

int32_t CapListPapers(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item) {
  ModelNode node{};
  const ModelNode* at = ctx ? PaperNode(ctx, item, &node) : nullptr;
  if (!at) return -1;
  caps::Sink<uint16_t> out{buffer, capacity};
  bool missing = false;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    // Hidden papers are skipped before the lookup, so unlike in CapListBins a hidden one without a
    // name entry does no harm.
    if (item == kItemDmPaperSize && RuleIsOptionHidden(at, option, ctx)) return true;
    const OptionNameEntry* e = CapFindOptionName(ctx, item, option);
    if (!e) return !(missing = true);
    out.Put(static_cast<uint16_t>(e->value));
    return true;
  });
  return missing || out.count == 0 ? -1 : out.count;
}

int32_t CapListPaperNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t width, uint16_t item) {
  ModelNode node{};
  if (buffer && width == 0) return -1;
  const ModelNode* at = ctx ? PaperNode(ctx, item, &node) : nullptr;
  if (!at) return -1;
  // Done once before the loop, ahead of the record reads for each user paper.
  FreeSizeRefreshCache(ctx);
  int32_t count = 0;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    if (item == kItemDmPaperSize && RuleIsOptionHidden(at, option, ctx)) return true;
    if (buffer && static_cast<uint32_t>(count) < capacity) {
      WCHAR* slot = buffer + size_t{width} * count;
      // A missing entry is not a failure here: the option still takes a slot, with its resource
      // string. CapListPapers returns -1 for the same option.
      const OptionNameEntry* e = CapFindOptionName(ctx, item, option);
      if (e && FreeSizeIsUserPaper(e->value)) FillFreeSizeSlot(ctx, slot, width, static_cast<uint16_t>(e->value), option);
      else FillNameSlot(ctx, slot, width, option);
    }
    ++count;
    return true;
  });
  return count == 0 ? -1 : count;
}

int32_t CapListPaperSizes(DriverContext* ctx, CapSize* buffer, uint32_t capacity, uint16_t item) {
  ModelNode node{};
  const ModelNode* at = ctx ? PaperNode(ctx, item, &node) : nullptr;
  if (!at) return -1;
  FreeSizeRefreshCache(ctx);
  caps::Sink<CapSize> out{buffer, capacity};
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    if (item == kItemDmPaperSize && RuleIsOptionHidden(at, option, ctx)) return true;
    // The model's own size is the starting value and stays in place when the paper is not a free
    // size or has no record.
    CapSize size{o.width, o.length};
    const OptionNameEntry* e = CapFindOptionName(ctx, item, option);
    // The custom paper 256 takes its size from a record too, whereas CapListPaperNames does so
    // only for user papers.
    if (e && (FreeSizeIsUserPaper(e->value) || e->value == kPaperCustom)) {
      const auto code = static_cast<uint16_t>(e->value);
      const int index = FreeSizeSlotFromPaper(code, ctx);
      FreeSizeCacheCustomSize(ctx, code, index);
      if (const FreeSizeRecord* r = FreeSizeGetRecord(ctx, index))
        size = {static_cast<int32_t>(UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(std::max(r->width, 0)), kInternalPerInch)),
                static_cast<int32_t>(UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(std::max(r->length, 0)), kInternalPerInch))};
    }
    out.Put(size);
    return true;
  });
  return out.count == 0 ? -1 : out.count;
}

int32_t CapListItemValues(DriverContext* ctx, uint32_t* buffer, uint32_t capacity, uint16_t item) {
  if (!ctx) return -1;
  const ModelNode* at = ModelFindNode(item, ctx);
  ModelNode node{};
  if (!ListNode(at, kKindPickOne, &node)) return -1;
  caps::Sink<uint32_t> out{buffer, capacity};
  bool missing = false;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    const OptionNameEntry* e = CapFindOptionName(ctx, item, option);
    if (!e) return !(missing = true);
    // The rules apply to whatever item is asked for, while CapListPapers applies them to item 8
    // only. The value keeps its full 32 bits.
    if (!RuleIsOptionHidden(at, option, ctx)) out.Put(e->value);
    return true;
  });
  // One missing entry discards the count, so a caller gets -1 rather than a list with a gap.
  return missing || out.count == 0 ? -1 : out.count;
}

int32_t CapListItemValuesW(DriverContext* ctx, uint32_t* buffer, uint32_t capacity, uint16_t item) {
  return CapListItemValues(ctx, buffer, capacity, item);
}
