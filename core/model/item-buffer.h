// Heap buffers named by 32-bit item values.
//
// A 4-byte setting cannot hold a pointer, so the font-list items (10005, 10007,
// 10009) hold an id from the context's buffer table: 0 = none. Ids are never
// reused, so a stale id reads as null rather than as someone else's buffer.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Takes ownership of `data` (allocated with malloc) and returns its id; 0 (and
// `data` freed) when the table cannot grow.
uint32_t ItemBufferAdd(DriverContext* ctx, void* data, uint32_t size);
// The buffer of an id and its size; null for 0, an unknown or a freed id.
void* ItemBufferGet(const DriverContext* ctx, uint32_t id, uint32_t* outSize = nullptr);
// Frees the buffer of an id; 1 when it existed.
int ItemBufferFree(DriverContext* ctx, uint32_t id);
// Frees every buffer and the table.
void ItemBufferFreeAll(DriverContext* ctx);
// The buffer named by an item's value.
void* ItemGetBuffer(DriverContext* ctx, uint32_t item, uint32_t* outSize = nullptr);
