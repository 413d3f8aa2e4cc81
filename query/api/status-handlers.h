// Handlers of the status table and what they share with the engine: the
// struct sizes of the statuses with several struct versions, the version gate
// of their handlers, and the handlers built so far.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

// ---- struct versions (status-sizes.cpp)

// {struct size in bytes, lowest interface version} of a status's struct
// version 1 to latest; row 0 is {0, 0}.
struct StatusSizeRow {
  uint32_t size;
  int32_t lowestInterface;
};
// The size row of the status and struct version, or null when the status has
// no size table or the version is past its end.
const StatusSizeRow* ApiFindStatusSize(uint32_t status, uint32_t version);
// The gate of a multi-version handler: the size of `version` (a version above
// the table's end counts as its last row) when the interface version in effect
// reaches it, else -1. A get stores last error 6 on refusal.
int32_t ApiGateStructVersion(DriverContext* ctx, uint32_t status, uint32_t version, bool forGet);

// ---- shared handlers (status-single.cpp)

// The verify handler that accepts every value.
int32_t ApiVerifyAlways(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// A one-value status (32-byte struct, value at +4) on the row's main item: the
// model must allow the value; copies (status 9) also mark DM_COPIES present.
int32_t ApiSetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifySingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Little-endian 32-bit words of a caller's value struct, at any alignment.
uint32_t ApiValueWord(const void* value, uint32_t offset);
void ApiSetValueWord(void* value, uint32_t offset, uint32_t word);

// The row of a status id in either table, whatever the version in effect
// (null outside 1-79 and 257-269).
const StatusTableEntry* ApiStatusRow(uint32_t id);
