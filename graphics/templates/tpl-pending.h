// Work of other parts of the driver that the templates already call. Each
// definition in tpl-pending.cpp says which work replaces it.
#pragma once

#include "graphics/templates/templates.h"

// Chapter entry n of the context's chapter list, or null (the chapter list
// belongs to the chapters and covers module).
const ChapterEntry* ChapterGetEntry(DriverContext* ctx, int32_t n);
