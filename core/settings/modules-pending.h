// Module bodies of later work that the handlers already call. Each definition
// in modules-pending.cpp says which work replaces it; the declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"

// Custom size in inches: events 38-47, 51, 55.
void CustomSizeRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
// Chapters and covers: commands 303-307; events 8-13, 18, 23, 24; ops 2-4, 6.
void ChapterRunCommand(DriverContext* ctx, int16_t command);
void ChapterRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
int ChapterAddPages(DriverContext* ctx, const int32_t* pages, const WCHAR* const* ranges);
int ChapterDeleteEntry(DriverContext* ctx, int32_t entry);
void ChapterClearAll(DriverContext* ctx);
int ChapterTablesDiffer(const void* a, const void* b);
