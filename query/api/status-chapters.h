// Handlers of the statuses that shape a job's special pages: the back cover
// (64) and the reverse cover (65) with their trays and the outside flag, the
// media type of covers and inserted pages (66), and the chapter list (67),
// which lives in the chapter module of the settings library. Set and verify
// handlers answer 1 or -1, get handlers the struct size or -1, in the forms of
// status-table.h; the layouts are VOXTDRV_COVER_VALUE and
// VOXTDRV_CHAPTER_VALUE of voxtdrv.h.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// ---- covers (64, 65): +4 mode, +8 tray, +12 outside flag. Mode 0 turns the
// cover off; the other modes are tried on the live settings under a copy of
// the DEVMODE, which is always put back before the final writes.
int32_t ApiSetCover(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyCover(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetCover(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- media type of covers and inserted pages (66): +4 is checked for the
// cover's media type and written to all five media-type settings; a read
// gives the bypass tray's.
int32_t ApiSetSpecialPageMedia(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSpecialPageMedia(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- chapters (67): the switch, and one operation on the chapter list (0
// switch only, 1 add, 2 delete one, 3 delete all). A read saves the chapter
// work items to the settings ini after the module re-checked them.
int32_t ApiSetChapters(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyChapters(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetChapters(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
