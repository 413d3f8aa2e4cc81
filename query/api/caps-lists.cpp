// The list builders of the capability handlers (caps-lists.h).
#include "query/api/caps-lists.h"

#include <algorithm>
#include <cstring>

#include "core/model/caps.h"
#include "core/model/cmdquery.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/model-records.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/modules.h"
#include "platform/codepage.h"
#include "tables/item-ids.h"

namespace {

// The name a value without a model option gets.
constexpr uint32_t kStringUnknownValue = 204;
// Characters of a loaded resource text.
constexpr uint32_t kResTextChars = 1025;
// Characters of a colour-matching profile name with its terminator.
constexpr uint32_t kProfileNameChars = 261;

// A zero-filled heap array of n elements, freed with its scope; `p` is null
// when memory runs out.
template <class T>
struct TempArray {
  T* p;
  // A request for zero elements still allocates one, so a null `p` can only mean that memory ran
  // out.
  explicit TempArray(size_t n) : p(static_cast<T*>(SysAllocZero(static_cast<int64_t>(std::max<size_t>(n, 1) * sizeof(T))))) {}
  ~TempArray() { SysFree(p); }
  // A copy would hold the same pointer, and both destructors would free it.
  TempArray(const TempArray&) = delete;
  TempArray& operator=(const TempArray&) = delete;
};

// The item's pick-one node with options, copied; false when there is none.
bool PickOneNode(DriverContext* ctx, uint16_t item, ModelNode* node, int32_t* options) {
  const ModelNode* at = ctx ? ModelFindNode(item, ctx) : nullptr;
  if (!at) return false;
  *node = ModelReadNode(at);
  *options = ModelCountOptions(item, ctx);
  // Both outputs are written before this test, so after false they may describe a node of another
  // kind. The callers use them only after true.
  return ModelKindMasked(node->kind) == kKindPickOne && node->data && *options > 0;
}

// Calls fn(option id) for the node's options in model order, at most `limit`
// of them, until fn answers false.
template <class Fn>
void WalkOptions(const ModelNode& node, int32_t limit, Fn fn) {
  int32_t seen = 0;
  // The link to the next option is read from the start of the current one. The limit ends the walk
  // at the counted number even if the chain goes on.
  for (auto* o = static_cast<const ModelOption*>(node.data); o && seen < limit; o = ImageLoad<const ModelOption*>(o), ++seen)
    if (!fn(static_cast<uint16_t>(ModelReadOption(o, node.kind).number))) return;
}

// The allowed PJL values of the item into *out (freed by the caller with
// SysFree; null when there are none): their number, or -1 when memory runs
// out. A list that grows between counting and fetching is counted again.
int32_t FetchAllowed(DriverContext* ctx, uint16_t item, int32_t** out) {
  *out = nullptr;
  // Each round asks for the count, allocates that many elements and fetches. A result other than 0
  // or -1 drops the block and starts again with a fresh count.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint32_t n = 0;
    if (PjlListAllowedValues(ctx, item, 0, nullptr, &n) == -1) return -1;
    if (n == 0) return 0;
    auto* values = static_cast<int32_t*>(SysAllocZero(static_cast<int64_t>(n) * sizeof(int32_t)));
    if (!values) return -1;
    uint32_t got = 0;
    // The capacity passed is exactly the number allocated above, so a list that has grown since
    // the count cannot overrun the block.
    int r = PjlListAllowedValues(ctx, item, n, values, &got);
    if (r == 0) {
      *out = values;
      // The smaller number is taken because `got` may exceed what the block holds. With 4
      // allocated and 6 reported, the caller may read 4.
      return static_cast<int32_t>(std::min(got, n));
    }
    SysFree(values);
    if (r == -1) return -1;
  }
  // Three rounds without a complete fetch count as a failure, which keeps a list that changes all
  // the time from looping forever.
  return -1;
}

// The output-tray list: a leading 0, then the non-zero trays; the single 0
// with fewer than two of them.
int32_t TrayValueList(DriverContext* ctx, int32_t* buffer, uint32_t capacity) {
  int32_t* values = nullptr;
  // The list is fetched even when only the count is wanted, because zeros among the values must be
  // left out of the tray count.
  const int32_t n = FetchAllowed(ctx, kItemQdmOutputTrayID, &values);
  if (n < 0) return -1;
  const auto trays = static_cast<int32_t>(std::count_if(values, values + n, [](int32_t v) { return v != 0; }));
  // Values 0, 3, 5 hold two trays, so the count is 3 and the list is 0, 3, 5. Values 0, 3 hold one
  // tray, so the count is 1 and the list is just 0.
  const int32_t count = trays < 2 ? 1 : trays + 1;
  const int32_t written = CapsCut(count, buffer, capacity);
  // A capacity of 0 makes `written` 0, and then even the leading 0 must not be stored.
  if (buffer && written > 0) {
    buffer[0] = 0;
    int32_t at = 1;
    for (int32_t i = 0; i < n && at < written && trays >= 2; ++i)
      if (values[i] != 0) buffer[at++] = values[i];
  }
  SysFree(values);
  return written;
}

}  // namespace

// ---- slots, pairs and collected lists

int CapsToNarrowSlot(const WCHAR* wide, uint32_t chars, char* slot, uint32_t slotBytes) {
  // A slot of no bytes has no room for the terminator, and `slotBytes - 1` below would wrap
  // around.
  if (slotBytes == 0) return 0;
  std::memset(slot, 0, slotBytes);
  // The text may fill all `chars` characters without a NUL, so the search for its end is bounded.
  const uint32_t length = static_cast<uint32_t>(std::find(wide, wide + chars, u'\0') - wide);
  // An empty text is a success with an empty slot. It has to leave here, because
  // WideCharToMultiByte answers 0 for a length of 0, which would read as a failure.
  if (length == 0) return 1;
  // One byte is held back, so the zero fill above always terminates the slot. A text that needs
  // more bytes than that fails the conversion; it is not shortened.
  int written = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), slot, static_cast<int>(slotBytes - 1),
                                    nullptr, nullptr);
  if (written > 0) return 1;
  // A failed conversion may have stored part of the text, so the slot is cleared again.
  std::memset(slot, 0, slotBytes);
  return 0;
}

// The pair goes out twice: as two 16-bit values in the buffer, if there is one, and packed in the
// answer with `second` in the high half. For 600 and 1200 the answer is 1200 * 65536 + 600 =
// 78643800.
int32_t CapsPackedPair(void* buffer, uint16_t first, uint16_t second) {
  if (buffer) {
    const uint16_t pair[2] = {first, second};
    std::memcpy(buffer, pair, sizeof pair);
  }
  // `second` is made unsigned 32-bit before the shift, since a plain uint16_t would promote to int
  // and a value from 32768 up would reach the sign bit.
  return static_cast<int32_t>(uint32_t{second} << 16 | first);
}

// The first failure sticks: later values are refused, and Write answers -1 instead of giving out a
// list with a gap.
bool CapsValueList::Add(int32_t value) {
  if (failed_) return false;
  try {
    values_.push_back(value);
  } catch (...) {
    failed_ = true;
  }
  return !failed_;
}

int32_t CapsValueList::AddItemValues(DriverContext* ctx, uint32_t id, uint16_t item) {
  // The first call supplies the count. The lambda then fills `n` elements, with `n` as the
  // capacity, so a list that grew in between is cut.
  return AddFrom(CapsItemValueList(ctx, id, nullptr, kCapsAnyCount, item), [&](int32_t* at, int32_t n) {
    return CapsItemValueList(ctx, id, reinterpret_cast<uint32_t*>(at), static_cast<uint32_t>(n), item);
  });
}

int32_t CapsValueList::AddPjlValues(DriverContext* ctx, uint32_t id, uint16_t item) {
  return AddFrom(CapsPjlValueList(ctx, id, nullptr, kCapsAnyCount, item), [&](int32_t* at, int32_t n) {
    return CapsPjlValueList(ctx, id, at, static_cast<uint32_t>(n), item);
  });
}

int32_t CapsValueList::Write(void* buffer, uint32_t capacity) const {
  if (failed_) return -1;
  // Without a buffer CapsCut leaves the count whole, so the same line serves the count request and
  // the copy.
  const int32_t written = CapsCut(static_cast<int32_t>(values_.size()), buffer, capacity);
  if (buffer) std::copy_n(values_.begin(), written, static_cast<int32_t*>(buffer));
  return written;
}

// ---- listers

int32_t CapsListOptionCodes(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item) {
  ModelNode node{};
  int32_t options = 0;
  if (!PickOneNode(ctx, item, &node, &options)) return -1;
  int32_t count = 0;
  bool missing = false;
  WalkOptions(node, options, [&](uint16_t option) {
    // The media items' options are named once, under the DEVMODE's media
    // type: the item's own option list leads to that row.
    const OptionNameEntry* e = CapFindOptionName(ctx, item, option);
    // The assignment sets the flag and its negation gives false, which ends the walk at the first
    // option without an entry.
    if (!e) return !(missing = true);
    // Only the store is bounded by the capacity. The count below runs on, so the answer is the
    // length of the list even when fewer codes were written.
    if (buffer && static_cast<uint32_t>(count) < capacity) buffer[count] = static_cast<uint16_t>(e->value);
    ++count;
    return true;
  });
  // One missing entry spoils the whole list, and codes stored before it was met stay in the
  // buffer. Callers must not use the buffer after -1.
  return missing || count == 0 ? -1 : count;
}

int32_t CapsListOptionNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item) {
  ModelNode node{};
  int32_t options = 0;
  // A slot width of 0 is refused only with a buffer, since a mere count needs no slots.
  if ((buffer && slotChars == 0) || !PickOneNode(ctx, item, &node, &options)) return -1;
  int32_t count = 0;
  WalkOptions(node, options, [&](uint16_t option) {
    if (buffer && static_cast<uint32_t>(count) < capacity) {
      // The offset is computed in size_t so that a wide slot times a high index cannot wrap in 32
      // bits.
      WCHAR* slot = buffer + size_t{slotChars} * count;
      std::fill_n(slot, slotChars, u'\0');
      ResLoadString(ctx, option, slot, slotChars, 1);
    }
    ++count;
    return true;
  });
  return count == 0 ? -1 : count;
}

// The item is ignored here; the parameter is there so that the function fits CapsCodeLister.
int32_t CapsListBins(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t) {
  return CapListBins(ctx, buffer, capacity);
}
int32_t CapsListBinNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t) {
  return CapListBinNames(ctx, buffer, capacity, slotChars);
}
int32_t CapsListPapers(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item) {
  return CapListPapers(ctx, buffer, capacity, item);
}
int32_t CapsListPaperNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item) {
  return CapListPaperNames(ctx, buffer, capacity, slotChars, item);
}

// ---- builders

int32_t CapsPjlValueList(DriverContext* ctx, uint32_t, int32_t* buffer, uint32_t capacity, uint16_t item) {
  if (!ctx) return -1;
  uint32_t n = 0;
  const int r = PjlListAllowedValues(ctx, item, 0, nullptr, &n);
  // The tray list has a leading 0 of its own, so an empty value list must not be stopped by the
  // zero test that follows. The test of `r` still applies to it.
  if (item == kItemQdmOutputTrayID) ++n;
  // The count request must answer 1 to go on. A -1 is passed to the caller, and any other result
  // means an empty list.
  if (r != 1 || n == 0) return r == -1 ? -1 : 0;
  if (item == kItemQdmOutputTrayID) return TrayValueList(ctx, buffer, capacity);
  if (!buffer) return static_cast<int32_t>(n);
  int32_t* values = nullptr;
  const int32_t got = FetchAllowed(ctx, item, &values);
  if (got < 0) return -1;
  // The cut uses the number just fetched, not the earlier `n`, because the allowed values may have
  // changed between the two calls.
  const int32_t written = CapsCut(got, buffer, capacity);
  std::copy_n(values, written, buffer);
  SysFree(values);
  return written;
}

int32_t CapsWidenCodeList(DriverContext* ctx, uint32_t, uint32_t* buffer, uint32_t capacity, uint16_t item,
                          CapsCodeLister lister) {
  const int32_t n = lister(ctx, nullptr, 0, item);
  // An empty list and a lister's -1 go back as they are, before anything is allocated.
  if (!buffer || n <= 0) return n;
  TempArray<uint16_t> codes(static_cast<size_t>(n));
  if (!codes.p) return -1;
  const int32_t got = lister(ctx, codes.p, static_cast<uint32_t>(n), item);
  if (got < 0) return -1;
  // The lister answers the length of its list, which may have grown past the block. With room for
  // 5 codes and an answer of 7, only 5 were stored.
  const int32_t written = CapsCut(std::min(got, n), buffer, capacity);
  // The codes are unsigned, so widening keeps 65535 as 65535 and never turns it negative.
  std::copy_n(codes.p, written, buffer);
  return written;
}

int32_t CapsNarrowNameList(DriverContext* ctx, uint32_t, char* buffer, uint32_t capacity, uint32_t slotBytes,
                           uint16_t item, CapsNameLister lister) {
  const int32_t n = lister(ctx, nullptr, 0, slotBytes, item);
  if (!buffer || n <= 0) return n;
  if (slotBytes == 0) return -1;
  // Each wide slot has as many characters as the narrow slot has bytes, so the same index and
  // width address both arrays.
  TempArray<WCHAR> names(static_cast<size_t>(n) * slotBytes);
  if (!names.p) return -1;
  const int32_t got = lister(ctx, names.p, static_cast<uint32_t>(n), slotBytes, item);
  if (got < 0) return -1;
  const int32_t written = CapsCut(std::min(got, n), buffer, capacity);
  for (int32_t i = 0; i < written; ++i)
    if (!CapsToNarrowSlot(names.p + size_t{slotBytes} * i, slotBytes, buffer + size_t{slotBytes} * i, slotBytes))
      return -1;
  return written;
}

int32_t CapsPjlValueNames(DriverContext* ctx, uint32_t id, char* buffer, uint32_t capacity, uint16_t item,
                          uint32_t slotBytes, CapsCodeLister codeLister, CapsNameLister nameLister) {
  const int32_t count = CapsPjlValueList(ctx, id, nullptr, kCapsAnyCount, item);
  // Having no values is an error for the names, although CapsPjlValueList itself answers 0 for it.
  if (count == 0) return -1;
  if (!buffer) return count;
  if (count < 0 || slotBytes == 0) return -1;

  TempArray<int32_t> values(static_cast<size_t>(count));
  if (!values.p) return -1;
  const int32_t got = CapsPjlValueList(ctx, id, values.p, static_cast<uint32_t>(count), item);
  const int32_t d = CapsWidenCodeList(ctx, id, nullptr, 0, item, codeLister);
  const int32_t e = CapsNarrowNameList(ctx, id, nullptr, 0, slotBytes, item, nameLister);
  // Codes and names are matched by position, so their lists must have the same length. This is
  // checked here and again after the fetch, as either list may have changed.
  if (got < 0 || d <= 0 || e <= 0 || d != e) return -1;
  TempArray<uint32_t> codes(static_cast<size_t>(d));
  TempArray<char> names(static_cast<size_t>(e) * slotBytes);
  if (!codes.p || !names.p) return -1;
  const int32_t codeCount = CapsWidenCodeList(ctx, id, codes.p, static_cast<uint32_t>(d), item, codeLister);
  const int32_t nameCount = CapsNarrowNameList(ctx, id, names.p, static_cast<uint32_t>(e), slotBytes, item, nameLister);
  if (codeCount <= 0 || codeCount != nameCount) return -1;

  const int32_t written = CapsCut(got, buffer, capacity);
  int32_t answer = written;
  for (int32_t i = 0; i < written; ++i) {
    char* slot = buffer + size_t{slotBytes} * i;
    // The value is compared as unsigned 32-bit. A PJL value of -1 becomes 4294967295, which no
    // widened 16-bit code equals, so it gets the unknown-value text.
    const uint32_t* match = std::find(codes.p, codes.p + codeCount, static_cast<uint32_t>(values.p[i]));
    if (match != codes.p + codeCount) {
      std::memcpy(slot, names.p + size_t{slotBytes} * (match - codes.p), slotBytes);
      continue;
    }
    WCHAR text[kResTextChars] = {};
    ResLoadString(ctx, kStringUnknownValue, text, kResTextChars, 1);
    // A failed conversion makes the final answer -1, but the loop goes on and fills the remaining
    // slots.
    if (!CapsToNarrowSlot(text, kResTextChars, slot, slotBytes)) answer = -1;
  }
  return answer;
}

int32_t CapsItemValueList(DriverContext* ctx, uint32_t, uint32_t* buffer, uint32_t capacity, uint16_t item) {
  // Without a buffer the capacity passed on is 0, so kCapsAnyCount never stands for room that does
  // not exist.
  return CapsCut(CapListItemValues(ctx, buffer, buffer ? capacity : 0, item), buffer, capacity);
}

int32_t CapsItemValueNames(DriverContext* ctx, uint32_t id, char* buffer, uint32_t capacity, uint16_t item,
                           uint32_t slotBytes, int mode) {
  const int32_t count = CapsItemValueList(ctx, id, nullptr, kCapsAnyCount, item);
  if (count == 0) return -1;
  if (!buffer) return count;
  if (count < 0 || slotBytes == 0) return -1;
  TempArray<uint32_t> values(static_cast<size_t>(count));
  TempArray<WCHAR> text(slotBytes);
  if (!values.p || !text.p) return -1;
  const int32_t got = CapsItemValueList(ctx, id, values.p, static_cast<uint32_t>(count), item);
  if (got < 0) return -1;
  const ItemRecord* record = ItemFindById(ctx, item);
  const OptionMapEntry* map = record ? ItemGetActiveOptionList(ctx, record) : nullptr;

  const int32_t written = CapsCut(got, buffer, capacity);
  int32_t answer = written;
  // Without an option map there is nothing to look up, and the loop does not run at all.
  for (int32_t i = 0; i < written && map; ++i) {
    char* slot = buffer + size_t{slotBytes} * i;
    for (const OptionMapEntry* e = map; e->option != kOptionEnd; ++e) {
      if (e->value != values.p[i]) continue;
      // In mode 1 the option number is itself the number of the resource string; otherwise the
      // short-name table translates it.
      const uint16_t string = mode == 1 ? e->option : CapsFindShortName(e->option);
      if (!string) continue;
      std::fill_n(text.p, slotBytes, u'\0');
      ResLoadString(ctx, string, text.p, slotBytes, 1);
      if (!CapsToNarrowSlot(text.p, slotBytes, slot, slotBytes)) answer = -1;
      // Mode 1 stops at the first match. Mode 0 keeps walking, and each later match with a short
      // name overwrites the slot, so the last one stays.
      if (mode == 1) break;
    }
  }
  return answer;
}

uint16_t CapsFindShortName(uint16_t option) {
  struct ShortName {
    uint16_t option;
    uint16_t string;
  };
  // The rows are not sorted, hence the plain search. Several options may share a string: 2132 and
  // 2565 both give 60405.
  static constexpr ShortName kShortNames[] = {
      {2122, 60401}, {2126, 60402}, {2127, 60403}, {2128, 60404}, {2131, 60407}, {2132, 60405}, {2284, 261},
      {2285, 262},   {2286, 263},   {2431, 1012},  {2435, 1013},  {2436, 1014},  {2447, 1018},  {2448, 1019},
      {2747, 1130},  {2746, 1131},  {2745, 1132},  {2856, 1143},  {2857, 1144},  {2481, 491},   {2565, 60405},
      {2883, 13014}, {2026, 13479}, {2027, 13480}, {2701, 13463}, {2702, 13464}, {2514, 13467}, {2515, 13468},
      {3087, 13469}, {3088, 13470}, {2669, 92},    {2670, 13471}, {2671, 13472}, {2672, 92},    {2673, 13471},
      {2674, 13473}, {2184, 13474}, {2186, 13475}, {2185, 13476}, {2840, 13463}, {2841, 13464}, {3053, 13477},
      {3055, 13478}, {3197, 13537}, {3169, 13493}, {3170, 13494}, {3171, 13495}, {2001, 13376}, {3217, 13644},
      {3218, 13645}, {3219, 13646}, {3220, 13647}, {3221, 13648}, {3222, 13649}, {3224, 13650}, {3226, 13651},
      {3228, 13652},
  };
  for (const ShortName& row : kShortNames)
    if (row.option == option) return row.string;
  return 0;
}

// ---- colour-matching profiles

int32_t CapsCountColorProfiles(DriverContext* ctx) {
  ModuleSlot r[4] = {};
  // Operation 0 leaves the number of profiles in the first slot, which is read only when the call
  // succeeds.
  return ModRunApiOp(ctx, 0, r) ? static_cast<int32_t>(r[0]) : 0;
}

int CapsGetColorProfileName(DriverContext* ctx, int32_t index, WCHAR* out) {
  if (!out) return 0;
  std::fill_n(out, kProfileNameChars, u'\0');
  // Operation 1 takes the index in the first slot and the address of the caller's buffer in the
  // second, so the name is written straight into `out`.
  ModuleSlot r[4] = {static_cast<ModuleSlot>(index), reinterpret_cast<uintptr_t>(out)};
  return ModRunApiOp(ctx, 1, r);
}

// ---- temporary settings

CapsAdjustModeOff::CapsAdjustModeOff(DriverContext* ctx)
    : ctx_(ctx), wasOn_(ctx && ItemGetValue(ctx, kItemQdmAdjustMode) == 1) {
  // With a null context or a value other than 1, `wasOn_` is false and neither end touches the
  // setting.
  if (wasOn_) ItemSetValue(ctx_, kItemQdmAdjustMode, 0);
}

CapsAdjustModeOff::~CapsAdjustModeOff() {
  // The context must outlive this object, since it is used again here.
  if (wasOn_) ItemSetValue(ctx_, kItemQdmAdjustMode, 1);
}
