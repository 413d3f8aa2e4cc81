// What the device reports, stored as device items: trays, options, memory,
// versions, custom media and the extended information; the code maps and the
// tray status tests (bidi-link.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/model/context-modules.h"
#include "core/model/devmode-private.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/bidi-link.h"
#include "core/settings/helpers.h"
#include "core/settings/memini.h"
#include "core/settings/store.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

// No answer of the device is read past this many bytes.
constexpr uint32_t kMaxAnswerBytes = 64 * 1024;
// Custom-media names are cut to this many bytes.
constexpr uint32_t kMaxMediaNameBytes = 256;

// Value lists cleared before a full answer: source options, output options,
// tray presence and orientation.
constexpr uint32_t kClearedValueLists[] = {6, 7, 8};

constexpr uint32_t kTrayCodeFirst = 3;  // the default tray when none is flagged

// A list answer: the size, then the data. Elements are limited to what the
// delivered bytes hold. 0 only when the session stalled or memory ran out;
// an empty list is a successful answer of nothing.
int ReadList(BidiSession* s, HANDLE query, uint32_t id, std::vector<uint32_t>* out) {
  return NoThrow<int>(0, [&] {
    out->clear();
    uint32_t needed = 0;
    // The first call only asks for the size. Its result is not looked at: a call that reports no
    // size leaves needed at 0, which is handled as an empty list.
    BidiCallGetInfo(s, query, id, nullptr, 0, &needed);
    if (BidiSessionStalled(s)) return 0;
    // The size is capped and then rounded down to whole 32-bit elements: 10 bytes become 8, which
    // is two elements.
    needed = std::min(needed, kMaxAnswerBytes) & ~3u;
    if (needed == 0) return 1;
    std::vector<uint32_t> data(needed / 4, 0);
    uint32_t got = 0;
    const int32_t result = BidiCallGetInfo(s, query, id, data.data(), needed, &got);
    if (BidiSessionStalled(s)) return 0;
    // The result is the number of elements delivered, and the buffer limits it. With 20 bytes
    // asked for, a result of 3 keeps three elements and a result of 9 keeps five.
    data.resize(std::min<uint32_t>(static_cast<uint32_t>(result), needed / 4));
    *out = std::move(data);
    return 1;
  });
}

// Device text into a narrow text item: bounded by the item and by the bytes
// delivered; control characters (line breaks among them) become spaces, so
// the text cannot add lines where it is written out.
void StoreDeviceText(DriverContext* ctx, uint32_t item, const char* text, size_t bytes) {
  ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return;
  // The extra zeroed byte keeps the text terminated even when all 256 bytes are used.
  char clean[kMaxMediaNameBytes + 1] = {};
  size_t n = 0;
  // The cast to unsigned char matters for bytes from 0x80 up, which occur in names of other
  // character sets. As signed values they would be below 0x20 and turn into spaces.
  for (; n < bytes && n < kMaxMediaNameBytes && text[n]; ++n)
    clean[n] = static_cast<unsigned char>(text[n]) < 0x20 || text[n] == 0x7F ? ' ' : text[n];
  ItemWriteNarrowText(ctx, r, clean, n);
}

// A text answer of GetInfo into `item`; 0 only when memory ran out or the
// session stalled.
int ReadInfoText(BidiSession* s, HANDLE query, uint32_t id, uint32_t item, DriverContext* ctx) {
  return NoThrow<int>(0, [&] {
    uint32_t needed = 0;
    BidiCallGetInfo(s, query, id, nullptr, 0, &needed);
    if (BidiSessionStalled(s)) return 0;
    if (needed == 0) return 1;
    const ItemRecord* r = ItemFindById(ctx, item);
    // The buffer is at least as large as the item, even when the device reports less: 12 bytes
    // reported for a 64-byte item give a buffer of 64. The cap applies last.
    const uint32_t size = std::min(std::max(needed, r ? ItemGetSize(r) : 0u), kMaxAnswerBytes);
    std::vector<char> text(size + 1, 0);
    uint32_t got = 0;
    // The stall is tested again after the call, because a call given up on has delivered nothing
    // that may be stored.
    if (BidiCallGetInfo(s, query, id, text.data(), size, &got) != 0 && !BidiSessionStalled(s))
      StoreDeviceText(ctx, item, text.data(), size);
    return BidiSessionStalled(s) ? 0 : 1;
  });
}

// A text answer of GetInfoEx into `item`. A size query that fails with
// access denied still reports the size.
void ReadInfoExText(BidiSession* s, HANDLE sub, uint32_t exItem, uint32_t item, DriverContext* ctx) {
  NoThrowRan([&] {
    uint32_t needed = 0;
    if (!BidiCallGetInfoEx(s, sub, exItem, nullptr, 0, &needed) && BidiGetLastError(s) != ERROR_ACCESS_DENIED) return;
    if (needed == 0 || BidiSessionStalled(s)) return;
    const ItemRecord* r = ItemFindById(ctx, item);
    const uint32_t size = std::min(std::max(needed, r ? ItemGetSize(r) : 0u), kMaxAnswerBytes);
    // One byte more than the call is told about stays zero, so the text ends inside the buffer.
    std::vector<char> text(size + 1, 0);
    uint32_t got = 0;
    if (BidiCallGetInfoEx(s, sub, exItem, text.data(), size, &got)) StoreDeviceText(ctx, item, text.data(), size);
  });
}

uint16_t AskEvent8(uint32_t status, uint32_t question, DriverContext* ctx) {
  // The third element is where a module puts its answer. It starts at 0, so a question no module
  // answers counts as no.
  uint64_t record[3] = {status, question, 0};
  CtxBroadcastEvent(ctx, kModEventTrayStatus, record);
  return static_cast<uint16_t>(record[2]);
}

// The bin value of the flagged tray that comes first in the priority order,
// or of tray code 3 when none is flagged.
uint32_t FirstByPriority(const std::vector<uint32_t>& flagged) {
  // The search follows the priority order and not the order in which the device listed its trays.
  // If the order has 5 before 3, flagged trays {3, 5} give the bin of 5.
  const uint32_t* order = BidiGetTrayPriority();
  for (int i = 0; i < kTrayPriorityCount; ++i)
    if (std::find(flagged.begin(), flagged.end(), order[i]) != flagged.end()) return BidiMapTrayBin(order[i]);
  return BidiMapTrayBin(kTrayCodeFirst);
}

// A status bit that names a default tray: {bit, default-tray item, flag bit}.
struct FlaggedTray {
  uint32_t statusBit;
  uint32_t item;
  // Bit of the function byte that says at least one tray carried this status bit.
  uint8_t funcBit;
};
// The index into this table is also the index into the flagged lists of StoreTrayInfo's callers'
// loops, so rows, lists and loop limits must change together. The function bits 0, 1 and 6 keep
// clear of the chapter bits 2 to 4 below.
constexpr FlaggedTray kFlaggedTrays[3] = {
    {1u << 2, kItemQdmCoverDefTray, 1u << 0},
    {1u << 3, kItemQdmMPDefTray, 1u << 1},
    {1u << 9, kItemQdmReverseCoverDefTray, 1u << 6},
};
constexpr uint32_t kChapterSepItems[3] = {kItemQdmTrayChapterSep1, kItemQdmTrayChapterSep2,
                                          kItemQdmTrayChapterSep3};
constexpr uint8_t kChapterSepBits[3] = {1u << 2, 1u << 3, 1u << 4};

// One tray's details: paper and orientation, media, lock, the chapter
// questions, the default-tray flags and module event 9.
void StoreTrayDetails(DriverContext* ctx, uint32_t code, uint32_t paperCode, uint32_t mediaCode, uint32_t status,
                      uint32_t bitmaps[3], std::vector<uint32_t> flagged[3], uint8_t* func) {
  uint32_t rotated = 0;
  // Paper and orientation come from one lookup: a code found only in the rotated map gives its
  // paper value and sets rotated to 1.
  uint32_t paper = BidiMapPaper(paperCode, &rotated);
  const uint32_t paperItem = BidiMapTrayPaper(code);
  const uint32_t orientItem = BidiMapTrayOrient(code);
  // A paper that the model's item does not offer is stored as 0; the orientation below is still
  // written as the map gave it.
  if (paperItem && !ItemValueHasOptionId(ctx, ItemFindById(ctx, paperItem), paper)) paper = 0;
  if (paperItem) BidiSetItemValue(code, paperItem, paper, ctx);
  if (orientItem) BidiSetItemValue(code, orientItem, rotated, ctx);

  uint32_t media = BidiMapMedia(mediaCode);
  if (!ItemValueHasOptionId(ctx, ItemFindById(ctx, kItemQdmMediaType), media)) media = 0;
  // The condition reads as (bit 13 or media) ? media : 1. An unknown medium is therefore stored as
  // 0 when build bit 13 is on and as 1 otherwise; a known one is stored unchanged.
  if (const uint32_t mediaItem = BidiMapTrayMedia(code))
    ItemSetValue(ctx, mediaItem, BuildHasFeatureBit(13) || media ? media : 1);

  const uint32_t lockItem = BidiMapTrayLock(code);
  if (lockItem) ItemSetValue(ctx, lockItem, BidiTrayStatusLocked(status));
  // Each question has its own bitmap, with one bit per tray counted from the first lock item: a
  // tray whose lock item is kItemQdmTrayLock0 + 2 adds 4. This needs the lock items to be numbered
  // in one run. Trays without a lock item are still asked about but leave no bit.
  for (uint32_t q = 1; q <= 3; ++q)
    if (BidiAskTrayChapterSep(status, q, ctx) && lockItem) bitmaps[q - 1] |= 1u << (lockItem - kItemQdmTrayLock0);

  const uint32_t bin = BidiMapTrayBin(code);
  for (int k = 0; k < 3; ++k) {
    if (!(status & kFlaggedTrays[k].statusBit)) continue;
    // This value is provisional: with several flagged trays the last one stands here until
    // BidiStoreTrayInfo picks by priority after its loop.
    ItemSetValue(ctx, kFlaggedTrays[k].item, bin);
    flagged[k].push_back(code);
  }
  if (BidiAskTrayStatus(status, ctx)) {
    // The record carries the address of the caller's function byte, so a handler can change it
    // directly. The address is good only during the broadcast and must not be kept.
    uint64_t record[3] = {status, bin, reinterpret_cast<uintptr_t>(func)};
    CtxBroadcastEvent(ctx, kModEventTrayFlag, record);
  }
}

// The names of custom media, one NUL-terminated string after another, read
// within the delivered bytes: entry k's start, or null when the answer holds
// fewer names.
const char* NthName(const std::vector<char>& names, uint32_t k) {
  // With the bytes "A", 0, "BC", 0, entry 1 skips past the first zero to offset 2 and gives "BC";
  // entry 2 reaches offset 5, the end, and gives null. The last name may lack its terminator, so
  // callers must bound their reading by the bytes left.
  size_t at = 0;
  for (uint32_t i = 0; i < k; ++i) {
    const void* end = std::memchr(names.data() + at, 0, names.size() - at);
    if (!end) return nullptr;
    at = static_cast<size_t>(static_cast<const char*>(end) - names.data()) + 1;
    if (at >= names.size()) return nullptr;
  }
  return names.data() + at;
}

}  // namespace

// ---- code maps and tray status

uint32_t BidiMapLookup(const DeviceMapRow* map, uint32_t code) { return BidiMapFind(map, code); }
uint32_t BidiMapTrayField(uint32_t code) { return BidiMapLookup(BidiGetTrayFieldMap(), code); }
uint32_t BidiMapTrayOrient(uint32_t code) { return BidiMapLookup(BidiGetTrayOrientMap(), code); }
uint32_t BidiMapTrayPaper(uint32_t code) { return BidiMapLookup(BidiGetTrayPaperMap(), code); }
uint32_t BidiMapTrayMedia(uint32_t code) { return BidiMapLookup(BidiGetTrayMediaMap(), code); }
uint32_t BidiMapTrayLock(uint32_t code) { return BidiMapLookup(BidiGetTrayLockMap(), code); }
uint32_t BidiMapTrayBin(uint32_t code) { return BidiMapLookup(BidiGetTrayBinMap(), code); }

uint32_t BidiMapPaper(uint32_t code, uint32_t* rotated) {
  uint32_t turned = 0;
  // The plain map is asked first, so a code present in both maps counts as not rotated. A code in
  // neither gives paper 0 and rotated 0.
  uint32_t paper = BidiMapLookup(BidiGetPaperMap(), code);
  if (!paper) {
    paper = BidiMapLookup(BidiGetPaperMapRotated(), code);
    turned = paper ? 1 : 0;
  }
  if (rotated) *rotated = turned;
  return paper == 2048 || paper == 2049 ? 0 : paper;
}

uint32_t BidiMapMedia(uint32_t code) {
  const uint32_t media = BidiMapLookup(BidiGetMediaMap(), code);
  // An unknown code and "none" both end as 0, so callers cannot tell them apart.
  return media == 2048 ? 0 : media;
}

uint32_t BidiMapOption(uint32_t code, DriverContext*) { return BidiMapLookup(BidiGetOptionItemMap(), code); }

int BidiTrayStatusLocked(uint32_t status) { return status & 1u ? 1 : 0; }
// The bits tested here and in the next two functions are those of kFlaggedTrays and must change
// with it. A status of 0x205 has bits 0, 2 and 9: locked, cover and reverse cover.
int BidiTrayStatusCover(uint32_t status) { return status & (1u << 2) ? 1 : 0; }
int BidiTrayStatusMark(uint32_t status) { return status & (1u << 3) ? 1 : 0; }
int BidiTrayStatusReverseCover(uint32_t status) { return status & (1u << 9) ? 1 : 0; }

// Question 0 is the general one, whose answer decides whether event 9 is sent; the chapter
// questions use 1 to 3.
uint16_t BidiAskTrayStatus(uint32_t status, DriverContext* ctx) { return AskEvent8(status, 0, ctx); }
uint16_t BidiAskTrayChapterSep(uint32_t status, uint32_t question, DriverContext* ctx) {
  return AskEvent8(status, question, ctx);
}

int BidiWantsCustomMedia(DriverContext* ctx) {
  return BuildHasFeature(ctx, 5) && ModelHasFeature(ctx, 1) && BuildHasFeatureBit(11) && BuildHasFeatureBit(12) ? 1
                                                                                                               : 0;
}

// ---- the parts

int BidiStoreTrayInfo(BidiSession* s, HANDLE query, DriverContext* ctx) {
  return NoThrow<int>(0, [&] {
    uint64_t ask = 0;
    // The modules decide whether tray details are wanted, by writing to the record. Without an
    // answer only the presence of trays is stored.
    CtxBroadcastEvent(ctx, kModEventTrayDetails, &ask);
    const bool details = static_cast<uint32_t>(ask) != 0;
    std::vector<uint32_t> trays, papers, media, status;
    if (!ReadList(s, query, kBidiInfoTrays, &trays)) return 0;
    // No trays is a valid answer: nothing is stored, and the tray values stay as the caller
    // cleared them.
    if (trays.empty()) return 1;
    if (details) {
      if (!ReadList(s, query, kBidiInfoTrayPaper, &papers) || !ReadList(s, query, kBidiInfoTrayMedia, &media) ||
          !ReadList(s, query, kBidiInfoTrayStatus, &status))
        return 0;
      // A missing detail list counts as success but ends the step before anything is written, tray
      // presence included.
      if (papers.empty() || media.empty() || status.empty()) return 1;
      // Details are read by tray index: an answer that describes fewer trays
      // than it reports is refused.
      const size_t n = trays.size();
      if (papers.size() < n || media.size() < n || status.size() < n) return 0;
      // The reset is sent only once all four lists have passed the checks, and before the first
      // tray is stored, so that it cannot undo new values.
      CtxBroadcastEvent(ctx, kModEventTrayReset, nullptr);
    }
    uint32_t bitmaps[3] = {};
    std::vector<uint32_t> flagged[3];
    // Starting from 0 drops the bits of an earlier query; the trays, the modules and the loop
    // below build the byte anew.
    uint8_t func = 0;
    for (size_t i = 0; i < trays.size(); ++i) {
      const uint32_t code = trays[i];
      // A code the map does not know gives 0 and sets no presence item.
      if (const uint32_t field = BidiMapTrayField(code)) ItemSetValue(ctx, field, 1);
      if (details) StoreTrayDetails(ctx, code, papers[i], media[i], status[i], bitmaps, flagged, &func);
    }
    if (!details) return 1;
    for (int k = 0; k < 3; ++k) {
      // This replaces the provisional tray. When no tray was flagged the item still gets the bin
      // of tray code 3, but the function bit stays clear, which keeps a real flag apart from the
      // fallback.
      ItemSetValue(ctx, kFlaggedTrays[k].item, FirstByPriority(flagged[k]));
      if (!flagged[k].empty()) func |= kFlaggedTrays[k].funcBit;
      if (bitmaps[k]) func |= kChapterSepBits[k];
      ItemSetValue(ctx, kChapterSepItems[k], bitmaps[k]);
    }
    // Reached only with details; without them the function byte keeps its former value.
    CtxSetDmBidiFunc(ctx, func);
    return 1;
  });
}

int BidiStoreOptions(BidiSession* s, HANDLE query, DriverContext* ctx) {
  return NoThrow<int>(0, [&] {
    std::vector<uint32_t> options;
    if (!ReadList(s, query, kBidiInfoOptions, &options)) return 0;
    if (options.empty()) return 1;
    uint32_t finisher = 0;
    uint32_t oneStep = 0;
    for (const uint32_t code : options) {
      // When several finishers are reported, the last one in the list is passed on.
      if (BidiIsFinisherCode(code)) finisher = code;
      if (const uint32_t item = BidiMapOption(code, ctx)) {
        // Only options that are reported are set. Those that are gone read 0 because
        // BidiStoreDeviceInfo cleared the option lists beforehand.
        ItemSetValue(ctx, item, 1);
        BidiCountOneStepOptions(item, code, &oneStep, ctx);
      }
    }
    // Also called with 0 when the list names no finisher, but not when the list itself is empty.
    FinisherAutoSelect(finisher, ctx);
    return 1;
  });
}

int BidiStoreMemory(BidiSession* s, HANDLE query, DriverContext* ctx) {
  uint32_t needed = 0;
  BidiCallGetInfo(s, query, kBidiInfoMemory, nullptr, 0, &needed);
  if (BidiSessionStalled(s)) return 0;
  // Fewer than four bytes cannot hold the number, so the item is left alone and the query goes on.
  if (needed < 4) return 1;
  uint32_t memory = 0;
  uint32_t got = 0;
  const int32_t result = BidiCallGetInfo(s, query, kBidiInfoMemory, &memory, 4, &got);
  if (BidiSessionStalled(s)) return 0;
  // The device's number is divided by 1024, so 524288 is stored as 512. A failed read leaves the
  // item unchanged and does not fail the whole query.
  if (result != -1) ItemSetValue(ctx, kItemQdmPrinterMemory, memory / 1024);
  return 1;
}

int BidiStoreSystemVersion(BidiSession* s, HANDLE query, DriverContext* ctx) {
  return ReadInfoText(s, query, kBidiInfoSystemVersion, kItemQdmSystemVersion, ctx);
}

int BidiStoreCustomMedia(BidiSession* s, HANDLE query, DriverContext* ctx) {
  // The reset comes first, so media of an earlier query do not survive when the device now reports
  // none.
  CustomMediaReset(ctx);
  return NoThrow<int>(0, [&] {
    uint32_t needed = 0;
    BidiCallGetInfo(s, query, kBidiInfoCustomCount, nullptr, 0, &needed);
    if (BidiSessionStalled(s)) return 0;
    needed = std::min(needed, kMaxAnswerBytes);
    if (needed == 0) return 1;
    std::vector<BYTE> countAnswer(needed, 0);
    uint32_t got = 0;
    // The number of media is the call's result; the bytes it puts into the buffer are not used.
    const int32_t count = BidiCallGetInfo(s, query, kBidiInfoCustomCount, countAnswer.data(), needed, &got);
    if (BidiSessionStalled(s)) return 0;
    if (count <= 0) return 1;
    std::vector<uint32_t> codes, charsets;
    if (!ReadList(s, query, kBidiInfoCustomMedia, &codes)) return 0;
    if (codes.empty()) return 1;
    const ItemRecord* nameRecord = ItemFindById(ctx, kItemWdmCustomMedia1Name);
    uint32_t namesSize = 0;
    BidiCallGetInfo(s, query, kBidiInfoCustomNames, nullptr, 0, &namesSize);
    if (BidiSessionStalled(s)) return 0;
    if (namesSize == 0) return 1;
    namesSize = std::min(namesSize, kMaxAnswerBytes);
    const uint32_t nameBytes = nameRecord ? ItemGetSize(nameRecord) : kMaxMediaNameBytes + 1;
    // The buffer takes the larger of the reported size and room for count full names, within the
    // cap: 100 bytes reported, with 10 names of 64 bytes, give 640. The product is formed in 64
    // bits so that a large count cannot wrap to a small buffer.
    std::vector<char> names(std::min<uint64_t>(std::max<uint64_t>(namesSize, uint64_t{nameBytes} * count),
                                               kMaxAnswerBytes),
                            0);
    BidiCallGetInfo(s, query, kBidiInfoCustomNames, names.data(), static_cast<uint32_t>(names.size()), &got);
    if (BidiSessionStalled(s) || !ReadList(s, query, kBidiInfoCustomCharsets, &charsets)) return 0;
    names.resize(std::min<size_t>(names.size(), namesSize));  // only what the device delivered
    if (charsets.empty()) return 1;

    const CustomMediaRow* slots = ItemGetCustomMediaTable();
    // Media beyond the rows of the table are left out, so the count stored below never exceeds
    // kCustomMediaRows.
    const uint32_t entries = std::min<uint32_t>(static_cast<uint32_t>(count), kCustomMediaRows);
    // Codes and character sets are read by entry: shorter lists are refused.
    if (codes.size() < entries || charsets.size() < entries) return 0;
    ItemSetOptionId(ctx, kItemWdmCustomMediaDataNum, entries);
    for (uint32_t k = 0; k < entries && slots[k].slot != 0; ++k) {
      const char* name = NthName(names, k);
      // Too few names fail the step after some entries may already be written; BidiStoreDeviceInfo
      // then puts the whole area back.
      if (!name) return 0;
      uint32_t media = BidiMapMedia(codes[k]);
      if (!ItemValueHasOptionId(ctx, ItemFindById(ctx, kItemQdmMediaType), media)) media = 0;
      // A medium the model does not offer is stored as 1, whatever build bit 13 says, unlike the
      // tray media.
      ItemSetValue(ctx, slots[k].quotItem, media ? media : 1);
      // The length is what remains of the answer from this name on, which bounds a last name
      // without a terminator.
      StoreDeviceText(ctx, slots[k].nameItem, name, names.size() - static_cast<size_t>(name - names.data()));
      ItemSetValue(ctx, slots[k].charsetItem, charsets[k]);
    }
    return 1;
  });
}

int BidiStoreExtendedInfo(BidiSession* s, HANDLE device, DriverContext* ctx) {
  HANDLE sub = nullptr;
  // The "already set" error counts as opened. The stall is tested first, since a session that
  // stalled is a failure whatever its last error says.
  if (!BidiCallOpenSub(s, device, &sub) && (BidiSessionStalled(s) || BidiGetLastError(s) != kBidiErrorAlreadySet)) {
    BidiRecordError(ctx, s);
    // Answers 1 although nothing was read: the extended information is optional, and what was
    // stored before it is still to be saved.
    return 1;
  }
  uint32_t type = 0;
  uint32_t needed = 0;
  if (BidiCallGetInfoEx(s, sub, kBidiExMemoryType, &type, 4, &needed)) {
    // Success with no bytes means the device gave no type: the item gets 1 and the two texts below
    // are not asked for.
    if (needed == 0) {
      ItemSetValue(ctx, kItemQdmMemoryType, 1);
      return 1;
    }
    // Type 2 is stored as 0 and every other type as 1.
    ItemSetValue(ctx, kItemQdmMemoryType, type == 2 ? 0 : 1);
  }
  ReadInfoExText(s, sub, kBidiExEmulationVersion, kItemQdmEmulationVersion, ctx);
  ReadInfoExText(s, sub, kBidiExOther, kItemQdmOther, ctx);
  return 1;
}

int BidiStoreEmulationVersion(BidiSession* s, HANDLE device, DriverContext* ctx) {
  HANDLE sub = nullptr;
  if (!BidiCallOpenSub(s, device, &sub) && (BidiSessionStalled(s) || BidiGetLastError(s) != kBidiErrorAlreadySet))
    return 0;
  ReadInfoExText(s, sub, kBidiExEmulationVersion, kItemQdmEmulationVersion, ctx);
  return 1;
}

int BidiStoreVersionInfo(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx) {
  const int result = BidiStoreSystemVersion(s, query, ctx);
  // The emulation version is an extra whose failure does not change the answer. Nothing here takes
  // a copy of the area or saves it, unlike BidiStoreDeviceInfo.
  if (result) BidiStoreEmulationVersion(s, device, ctx);
  return result;
}

int BidiStoreDeviceInfo(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx) {
  BYTE* area = CtxGetArea2(ctx);
  const uint32_t size = DmGetArea2Size();
  auto* saved = static_cast<BYTE*>(SysAllocZero(size));
  if (!area || !saved) {
    SysFree(saved);
    return 0;
  }
  // The copy is taken before the first item is cleared, so a failure at any later step can be
  // undone in full.
  std::memcpy(saved, area, size);
  // The function byte is kept separately because BidiStoreTrayInfo replaces it through its own
  // setter.
  const uint32_t savedFunc = CtxGetDmBidiFunc(ctx);

  // Clearing first makes the answer complete: an option or tray removed since the last query is
  // not reported and so has to be 0 already.
  for (const uint32_t n : kClearedValueLists) {
    const ValueListRow* list = ItemGetValueList(n);
    for (uint32_t i = 0; list && i < list->count; ++i) ItemSetValue(ctx, static_cast<uint32_t>(list->values[i]), 0);
  }
  // The parts run in this order and stop at the first that fails, so a stalled session is not
  // asked for the rest.
  int result = BidiStoreTrayInfo(s, query, ctx) && BidiStoreOptions(s, query, ctx) &&
               BidiStoreMemory(s, query, ctx) && BidiStoreSystemVersion(s, query, ctx);
  if (result && BidiWantsCustomMedia(ctx)) result = BidiStoreCustomMedia(s, query, ctx);
  if (result) {
    // Modules are told once the main parts are in, before the extended information is read and the
    // area saved, so items they change in response are saved too.
    CtxBroadcastEvent(ctx, kModEventDeviceStored, nullptr);
    // The save comes after the extended items so that they are included. BidiStoreExtendedInfo
    // answers 1 on each of its paths, so a device without that information is saved as well.
    if (BidiStoreExtendedInfo(s, device, ctx)) StoreSaveArea(ctx->printer, ctx, 2, 1);
  } else {
    // A failed store leaves the device items as they were.
    std::memcpy(CtxGetArea2(ctx), saved, size);
    CtxSetDmBidiFunc(ctx, savedFunc);
  }
  SysFree(saved);
  return result;
}
