// The all-caps record (VOXTDRV_ALL_CAPS_RECORD in voxtdrv.h): every answer of
// the supported statuses in one heap record, and the table of the records
// handed out.
//
// Invariants:
// - A program holds a record by its id: the 32-bit answer of the build. The
//   table maps live ids to records; a record is freed only through an entry of
//   the table, so a pointer the build never handed out, or one handed back
//   already, is never freed.
// - The build is all or nothing: a record with every field it should have, or
//   0 with nothing left allocated.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/include/voxtdrv.h"

// How the build asks one capability: ApiGetCaps's form (caps-dispatch.h).
using CapsAskFn = int32_t (*)(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);

// Builds the record through the handle's own capability queries: its id, or
// 0 (last error 100 unless the record itself could not be allocated). With
// `out` not null the record's address is written there (a
// VOXTDRV_ALL_CAPS_RECORD*).
int32_t CapsBuildAllCapsRecord(DriverContext* ctx, void* out);
// The same build asking through `ask` (tests give it their answers).
int32_t CapsBuildAllCapsRecordWith(DriverContext* ctx, CapsAskFn ask, void* out);
// Frees a live record given by its address or its id cast to a pointer: 1,
// also for null; 0, nothing freed, for anything else.
int32_t CapsFreeAllCapsRecord(void* record);
// The live record of an id, or null.
const VOXTDRV_ALL_CAPS_RECORD* CapsFindAllCapsRecord(uint32_t id);
