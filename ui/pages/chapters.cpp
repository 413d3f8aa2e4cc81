// Covers, slip sheets and chapters. Placeholder bodies until the page-list
// parser, the chapter lists, the tray notes and the chapter events land; the
// shared row's handlers answer meanwhile.
#include "ui/pages/chapters.h"

#include "core/model/item.h"
#include "core/settings/modules.h"
#include "tables/item-ids.h"

uint32_t ChapterParsePageList(const WCHAR*, uint8_t, int32_t, ChapterPageList* out) {
  if (out) out->count = 0;
  return 0;
}
void ChapterSortPages(ChapterPageList*) {}
uint32_t ChapterAddText(DriverContext*, const WCHAR*, int32_t* values) {
  if (values) *values = 0;
  return 0;
}
uint32_t ChapterUiRunCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset) {
  return ChapterHandleCommand(ctx, command, state, rowOffset);
}
LRESULT ChapterUiHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
uint32_t ChapterUiEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  return ChapterEvent(ctx, event, parameter, state);
}
int32_t ChapterGetCount(DriverContext* ctx) { return static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterNum)); }
void ChapterRebuildTrayItems(DriverContext*) {}
