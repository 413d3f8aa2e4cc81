// Allowed values of a PJL command under the current settings.
//
// Two questions over the static PJL command table: which stored values of a
// setting are allowed now (numbers), and which PJL value texts are (a list of
// NUL-terminated texts ending in an empty one). Both use the count-then-fill
// protocol: with no buffer (or one too small) the call returns 1 and the needed
// count or size; with a buffer of that size it fills it and returns 0. 0 with a
// count of 0 means nothing is allowed; -1 means memory ran out.
#pragma once

#include <cstdint>

#include "tables/pjl-table.h"

struct DriverContext;

// One row of the administrator lock table: a command item, the lock flag item
// that turns the lock on, and the item holding the locked value.
struct PjlLockRow {
  int16_t commandItem;  // 0: a lock without a command of its own
  int16_t lockFlagItem;
  int16_t lockedValueItem;
};
const PjlLockRow* PjlGetLockTable();
uint32_t PjlGetLockTableCount();

// The first row of `item` (0 never matches); returned only when its class mask
// shares a bit with `classBits` and its row condition holds, else null (later
// rows of the same item are not tried).
const PjlCommandRow* PjlFindCommandById(DriverContext* ctx, uint32_t item, uint64_t classBits);

// 1 when the value row is allowed now, else 0 (also for a null argument).
// A command that must be tried out is tried on the context's settings, which
// are restored whole afterwards.
int PjlIsValueAllowed(DriverContext* ctx, const PjlCommandRow* command, const PjlValueRow* value);

// 0 when an administrator N-up lock forbids the value, else 1.
int PjlCheckNupLock(DriverContext* ctx, const PjlCommandRow* command, const PjlValueRow* value);

// The allowed values of `item` (low 32 bits of each row's value, in row order).
// `capacity` counts entries of `buffer`; `outCount` (may be null) gets the
// number allowed. With `skipOff` non-zero the "off" row (flag 0x1) is left out.
int PjlListAllowedValuesEx(DriverContext* ctx, uint32_t item, uint32_t capacity, int32_t* buffer,
                           uint32_t* outCount, uint32_t skipOff);
int PjlListAllowedValues(DriverContext* ctx, uint32_t item, uint32_t capacity, int32_t* buffer,
                         uint32_t* outCount);

// The allowed PJL value texts of `item`, each followed by a NUL, then one more
// NUL; `outSize` (may be null) gets the bytes needed. Lock shortcut and off-row
// exclusion do not apply. A text that could break a PJL line (CR, LF or '"')
// is never listed.
int PjlListAllowedValueNames(DriverContext* ctx, uint32_t item, uint32_t bufferSize, char* buffer,
                             uint32_t* outSize);

// The same two lists over a given command row (null: nothing allowed); the
// item-based calls find the row and use these.
int PjlListRowValues(DriverContext* ctx, const PjlCommandRow* command, uint32_t capacity, int32_t* buffer,
                     uint32_t* outCount, uint32_t skipOff);
int PjlListRowValueNames(DriverContext* ctx, const PjlCommandRow* command, uint32_t bufferSize, char* buffer,
                         uint32_t* outSize);

// 1 when a PJL value text may stand in a PJL line: not null, and no CR, LF or '"'.
int PjlIsSafeValueText(const char* text);
