// Covers, slip sheets and chapters: the covers-and-chapters tab (1042), the
// cover, slip-sheet, back-cover and reverse-cover dialogs (1030, 1031, 1043,
// 4014) and the chapter dialog (1044), whose page list is parsed, sorted and
// merged into the work area's chapter table (core/settings/modules-chapters.h).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules-chapters.h"
#include "platform/window.h"

// One Add's values: at most 512, each with its range text (kind 3).
inline constexpr int32_t kChapterListMax = 512;
inline constexpr int32_t kChapterPageMax = 30000;
inline constexpr uint32_t kChapterTextMax = 512;

struct ChapterPageList {
  int32_t count;
  int32_t pages[kChapterListMax + 1];  // ended by 0
  WCHAR labels[kChapterListMax][kChapterRangeChars];
};

// Messages of the page list and the merge.
inline constexpr uint32_t kMsgChapterBadCharacter = 12049;
inline constexpr uint32_t kMsgChapterBadPage = 10073;
inline constexpr uint32_t kMsgChapterTooMany = 10065;
inline constexpr uint32_t kMsgChapterDeleteAsk = 10064;
inline constexpr uint32_t kMsgChapterDeleteAllAsk = 12001;
inline constexpr uint32_t kMsgChapterMainTrayUsed = 10074;

// The page-list text (at most 512 characters are read) for a chosen kind, into
// `out` sorted ascending; `max` bounds the values ranges may give. 0, or the
// message that refuses the text.
uint32_t ChapterParsePageList(const WCHAR* text, uint8_t kind, int32_t max, ChapterPageList* out);
// Shell sort of the values, labels moving with them; slots after the last
// value cleared.
void ChapterSortPages(ChapterPageList* list);
// Add: parse the text, merge it into the table with the kind, tray and print
// of items 1022-1024 and check the trays. 0 when added (or nothing to add),
// kChapterNoMemory (no message) or the message that refused it; the table and
// tray items are then as before. `values` (optional): the values added.
uint32_t ChapterAddText(DriverContext* ctx, const WCHAR* text, int32_t* values = nullptr);

// The chapter row's (row 4) command handler: 300-307, 1 for those, 0 else.
uint32_t ChapterUiRunCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
// The row's window-message hook: dialogs 1030, 1031, 1043, 4014, 1042, 1044.
LRESULT ChapterUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void* state);
// The row's event handler (the core's answers for the rest).
uint32_t ChapterUiEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
// Item 1016.
int32_t ChapterGetCount(DriverContext* ctx);
// Items 1017-1020 and 1030-1038 from the table.
void ChapterRebuildTrayItems(DriverContext* ctx);
