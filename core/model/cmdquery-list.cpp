// The allowed values and value texts of a PJL command, count-then-fill.
#include <cstring>

#include "core/model/cmdquery.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "tables/build-switches.h"

namespace {

// The value rows of a command, or null with *count 0.
const PjlValueRow* ValueRows(const PjlCommandRow* command, uint32_t* count) {
  *count = 0;
  if (!command || !command->values || !command->values->rows) return nullptr;
  *count = static_cast<uint32_t>(command->values->count);
  return *count ? command->values->rows : nullptr;
}

// The administrator lock shortcut: the index of the row holding the locked
// value of this command, or -1 when no lock pins it.
int64_t LockedRow(DriverContext* ctx, uint64_t item, const PjlValueRow* rows, uint32_t count) {
  if (!BuildHasFeature(ctx, 2)) return -1;
  const PjlLockRow* locks = PjlGetLockTable();
  for (uint32_t l = 0; l < PjlGetLockTableCount(); ++l) {
    const PjlLockRow& lock = locks[l];
    if (lock.commandItem == 0 || static_cast<uint64_t>(lock.commandItem) != item) continue;
    if (lock.lockFlagItem == 0 || ItemGetValue(ctx, static_cast<uint16_t>(lock.lockFlagItem)) == 0) continue;
    for (uint32_t r = 0; r < count; ++r)
      if (ItemGetValue(ctx, static_cast<uint16_t>(lock.lockedValueItem)) == static_cast<uint64_t>(rows[r].value))
        return r;
  }
  return -1;
}

}  // namespace

// PjlListRowValues: the lock shortcut first, else every row's own test.
int PjlListRowValues(DriverContext* ctx, const PjlCommandRow* command, uint32_t capacity, int32_t* buffer,
                     uint32_t* outCount, uint32_t skipOff) {
  if (outCount) *outCount = 0;
  uint32_t count = 0;
  const PjlValueRow* rows = ValueRows(command, &count);
  if (!ctx || !rows) return 0;
  auto* found = static_cast<int32_t*>(SysAllocZero(static_cast<int64_t>(count) * sizeof(int32_t)));
  if (!found) return -1;

  uint32_t n = 0;
  const int64_t locked = LockedRow(ctx, command->item, rows, count);
  if (locked >= 0) {
    found[n++] = static_cast<int32_t>(rows[locked].value);
  } else {
    for (uint32_t r = 0; r < count; ++r) {
      if (!PjlIsValueAllowed(ctx, command, &rows[r])) continue;
      if (skipOff && (rows[r].flags & kPjlValueDefault)) continue;
      found[n++] = static_cast<int32_t>(rows[r].value);
    }
  }

  int result = 0;
  if (n) {
    if (outCount) *outCount = n;
    if (buffer && capacity >= n)
      std::memcpy(buffer, found, n * sizeof(int32_t));
    else
      result = 1;
  }
  SysFree(found);
  return result;
}

// PjlListRowValueNames: every allowed row's text, then the closing NUL.
int PjlListRowValueNames(DriverContext* ctx, const PjlCommandRow* command, uint32_t bufferSize, char* buffer,
                         uint32_t* outSize) {
  if (outSize) *outSize = 0;
  uint32_t count = 0;
  const PjlValueRow* rows = ValueRows(command, &count);
  if (!ctx || !rows) return 0;
  auto* lengths = static_cast<uint32_t*>(SysAllocZero(static_cast<int64_t>(count) * sizeof(uint32_t)));
  if (!lengths) return -1;

  uint64_t sum = 0;
  for (uint32_t r = 0; r < count; ++r) {
    if (!PjlIsValueAllowed(ctx, command, &rows[r]) || !PjlIsSafeValueText(rows[r].text)) continue;
    lengths[r] = static_cast<uint32_t>(std::strlen(rows[r].text)) + 1;
    sum += lengths[r];
  }

  int result = 0;
  if (sum) {
    const uint64_t need = sum + 1;
    if (outSize) *outSize = static_cast<uint32_t>(need);
    if (buffer && bufferSize >= need) {
      char* at = buffer;
      for (uint32_t r = 0; r < count; ++r) {
        if (!lengths[r]) continue;
        std::memcpy(at, rows[r].text, lengths[r]);  // the text with its NUL
        at += lengths[r];
      }
      *at = '\0';
    } else {
      result = 1;
    }
  }
  SysFree(lengths);
  return result;
}

// PjlListAllowedValuesEx: over the item's first job-class row.
int PjlListAllowedValuesEx(DriverContext* ctx, uint32_t item, uint32_t capacity, int32_t* buffer,
                           uint32_t* outCount, uint32_t skipOff) {
  if (outCount) *outCount = 0;
  return PjlListRowValues(ctx, PjlFindCommandById(ctx, item, kPjlClassJob), capacity, buffer, outCount, skipOff);
}

// PjlListAllowedValues: every allowed value, "off" included.
int PjlListAllowedValues(DriverContext* ctx, uint32_t item, uint32_t capacity, int32_t* buffer,
                         uint32_t* outCount) {
  return PjlListAllowedValuesEx(ctx, item, capacity, buffer, outCount, 0);
}

// PjlListAllowedValueNames: over the item's first job- or option-class row.
int PjlListAllowedValueNames(DriverContext* ctx, uint32_t item, uint32_t bufferSize, char* buffer,
                             uint32_t* outSize) {
  if (outSize) *outSize = 0;
  return PjlListRowValueNames(ctx, PjlFindCommandById(ctx, item, kPjlClassJob | kPjlClassOption), bufferSize,
                              buffer, outSize);
}
