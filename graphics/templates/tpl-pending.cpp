// Placeholders for work that has not landed yet.
#include "graphics/templates/tpl-pending.h"

// The chapters and covers module keeps the chapter list; until it lands
// there are no entries, so the chapter variable writes its switch text alone.
const ChapterEntry* ChapterGetEntry(DriverContext*, int32_t) { return nullptr; }
