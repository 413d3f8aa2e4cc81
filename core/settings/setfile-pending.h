// Steps of later work that the settings-file import and export call. Each
// definition in setfile-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Bidirectional link: 1 when printer data may be written for this printer.
int BidiCanWritePrinterData(DriverContext* ctx);
// User lists: free size n saved from items 935-939 / its cache entry
// refreshed; the source free-size items into entry n and entry n into the
// free-size items; entry n loaded into items 940-944.
void FreeSizeSaveByIndex(DriverContext* ctx, int32_t n);
void FreeSizeItemsToCache(DriverContext* ctx, int32_t n);
void FreeSizeSourceItemsToCache(DriverContext* ctx, int32_t n);
void FreeSizeCacheToItems(DriverContext* ctx, int32_t n);
void FreeSizeLoadSourceByIndex(DriverContext* ctx, int32_t n);
// User lists: stamp n loaded; the current settings saved as user quality n.
void StampLoadByIndex(DriverContext* ctx, int32_t n);
void QualitySaveByIndex(DriverContext* ctx, int32_t n);
// Chapters: the chapter work items loaded when they are not yet (module event
// 12, preset 1); its answer. Defined with the chapters module.
int StoreEnsureWorkItems(DriverContext* ctx);
