// Chapters and covers, module 4: the chapter table of a context (pages that
// start a chapter, optionally from their own tray, and page ranges printed from
// a designated tray), kept in the printer section of the settings ini and
// checked against the tray rules; the chapter default trays the printer
// reports; the media type shared by covers, inserted sheets and chapters.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"
#include "tables/item-ids.h"

struct ItemRecord;

// One entry, 38 bytes as stored. A page of 0 ends the used entries. The range
// text is always terminated inside its field.
inline constexpr uint32_t kChapterRangeChars = 16;
struct ChapterEntry {
  int16_t page;
  int16_t tray;   // as item 1023 holds it
  uint8_t kind;   // 0 chapter with its own tray, 3 page range from a tray, other: no tray
  uint8_t print;  // print mode of the inserted sheet (0 when the kind has no tray)
  WCHAR range[kChapterRangeChars];  // kind 3: "first-last" or "page"
};
static_assert(sizeof(ChapterEntry) == 38);
inline constexpr uint8_t kChapterKindOwnTray = 0;
inline constexpr uint8_t kChapterKindRange = 3;
// The items that list the distinct trays of kind-0 entries (wdmChapterUseTray1
// to 8) and of kind-3 entries (wdmDesignUseTray1 to 8), in order.
inline constexpr uint32_t kChapterUseTrays = 8;
inline constexpr uint32_t kChapterUseTrayItems[kChapterUseTrays] = {
    kItemWdmChapterUseTray1, kItemWdmChapterUseTray2, kItemWdmChapterUseTray3, kItemWdmChapterUseTray4,
    kItemWdmChapterUseTray5, kItemWdmChapterUseTray6, kItemWdmChapterUseTray7, kItemWdmChapterUseTray8};
inline constexpr uint32_t kDesignUseTrayItems[kChapterUseTrays] = {
    kItemWdmDesignUseTray1, kItemWdmDesignUseTray2, kItemWdmDesignUseTray3, kItemWdmDesignUseTray4,
    kItemWdmDesignUseTray5, kItemWdmDesignUseTray6, kItemWdmDesignUseTray7, kItemWdmDesignUseTray8};
// The most entries a table holds, whatever "ChapterMax" says.
inline constexpr uint32_t kChapterMaxLimit = 0xFFFF;

// Why an addition was refused (the user interface's message numbers), and the
// page the table cannot hold (0, below 0 or past 32,767).
enum ChapterRefusal : uint32_t {
  kChapterAdded = 0,
  kChapterBadPage = 1,
  kChapterNoMemory = 2,
  kChapterTableFull = 10065,
  kChapterTooManyTrays = 10066,
  kChapterPrintOnPrintOneTray = 10068,
  kChapterRangesOverlap = 12045,
  kChapterRangeOnCoverPage = 12046,
};

// Entry n of the used entries (0 <= n < item 1016, inside the table), the
// table allocated on first use; null otherwise.
const ChapterEntry* ChapterGetEntry(DriverContext* ctx, int32_t n);
// A new zero-filled table of `entries` entries in place of the old one. 0
// without memory (the context then has no table).
int ChapterAllocTable(DriverContext* ctx, uint32_t entries);
// Entries the table can use: item 1014, bounded by what is allocated.
int32_t ChapterGetMax(DriverContext* ctx);
// The end of an entry's range: the number after '-' of its text (the whole
// text without one); the page for an empty text.
int32_t ChapterRangeEnd(const WCHAR* range, int32_t page);

// The table from / to the printer section of an ini (the settings ini when
// null). Read returns the count, which both set at the first entry whose page
// is 0 (read: within the table, and no entry past that one is read); write
// returns 0.
int32_t ChapterReadAll(DriverContext* ctx, const WCHAR* ini);
int ChapterWriteAll(DriverContext* ctx, const WCHAR* ini);
// "wdmChapterPage%d" ... "wdmChapterPageRange%d" of entry n (field 1 page,
// 2 tray, 3 kind, 4 print, 5 range; the key's number is n + 1). 0 when the
// field is unknown or the key does not fit.
int ChapterFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n, int field);

// Adds the pages (ended by 0; `ranges` null or one text per page, read for
// kind 3) with the kind, tray and print of items 1022, 1023 and 1024, in page
// order; an entry on the same page is replaced. 0 added, 1 refused (the table
// and the use-tray items as before); `reason` (optional) says why.
int ChapterAddPages(DriverContext* ctx, const int32_t* pages, const WCHAR* const* ranges, uint32_t* reason = nullptr);
// Removes used entry n; 1 (nothing done) without the chapter dialog's list
// control, for n outside the used entries, or without memory.
int ChapterDeleteEntry(DriverContext* ctx, int32_t entry);
// Empties the table; 0.
int ChapterClearAll(DriverContext* ctx);
// 1 when a table is missing or one of the first count entries differs in
// page, kind, tray or print; else 0.
int ChapterTablesDiffer(DriverContext* ctx, const void* a, const void* b);
// Each entry's tray and print through the rule actions of items 1023 and 1024.
void ChapterRevalidateEntries(DriverContext* ctx);
// The chapter work items and table from the settings ini, once per context;
// the store's answer, 1 on later calls.
int ChapterLoadWorkItems(DriverContext* ctx);
// ChapterLoadWorkItems through event 12 while the chapter function is on.
void ChapterEnsureLoaded(DriverContext* ctx);

// The tray-bit table: a tray option's bit (0 for an option it does not list).
uint32_t TrayCodeToBit(uint16_t option);
uint32_t ChapterGetTrayBit(DriverContext* ctx, int32_t tray);

// Chapter default trays (events 8-10): flag 0x20, 0x40, 0x80 for trays 1-3.
int ChapterTestDefTrayFlag(uint32_t flags, uint32_t type);
void ChapterSetDefTray(uint32_t flags, uint32_t tray, uint8_t* mask, DriverContext* ctx);
void ChapterResetDefTrays(DriverContext* ctx);
// The item's media type into the other four of items 404-407 and 409.
void CoverSyncMediaTypes(DriverContext* ctx, uint32_t item);
// Items 1016-1029 (stored with the work items); items outside 1030-1038.
int ChapterIsChapterItem(const ItemRecord* record);
int ChapterIsOutsideDesignItems(const ItemRecord* record);

// Module 4's bodies: commands 303-307; events 8-13, 18, 23, 24.
void ChapterRunCommand(DriverContext* ctx, int16_t command);
void ChapterRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
