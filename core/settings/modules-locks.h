// Module 8, administrator locks: when an administrator locks a setting, every
// preset file and user-quality file of the printer takes the locked value and
// keeps the value it had under a marker key ("<item name>Lock") until the lock
// is lifted; the lock-information work values; single settings put back from
// the administrator's lock-default settings by command.
//
// A lock is an access right: LockSetAdmin, the one way the driver sets or
// lifts a lock, refuses anyone who is not an administrator, and the item store
// never writes the lock switches for anyone else.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The lock switches (device items) and the settings each one locks.
struct LockSetting {
  uint16_t item;
  uint8_t text;  // 0 number; 1 text kept on unlock (114); 2 text put back on unlock (115)
};
struct LockRow {
  uint16_t bit;
  const char* name;  // short name for the command line ("tray", "media", ...)
  const LockSetting* settings;
  int count;
};
// The eight switches in table order; *count receives 8.
const LockRow* LockGetRows(int* count);
// The row of a lock switch or of a short name (case ignored); null when none.
const LockRow* LockFindRow(uint16_t bit);
const LockRow* LockFindRowByName(const char* name);

// Sets (on) or lifts a lock as an administrator does: the locked values and the
// switch are stored for the printer, then carried into the preset and quality
// files (events 59 and 60). 0 with ERROR_ACCESS_DENIED for anyone who is not
// an administrator, ERROR_INVALID_PARAMETER for an unknown switch, or the
// store's error when a value could not be stored; nothing is changed then.
int LockSetAdmin(DriverContext* ctx, uint16_t bit, int on);

// The module's bodies.
// Commands: 312 captures the lock information (answered); 328 loads the
// header/footer font name (answered while that lock is on); 10000-11993 put one
// setting back from the lock defaults while they are on (answered with the
// result). The answer: 1 answered, 0 not.
int LockRunCommand(DriverContext* ctx, int16_t command);
// Events 59 (presets) and 60 (qualities).
void LockRunEvent(DriverContext* ctx, uint32_t event);
void LockCaptureValues(DriverContext* ctx);
// 1 when the command names an item and the item took its lock-default value.
int LockRestoreItemDefault(DriverContext* ctx, uint16_t command);
int LockLoadHFFontName(DriverContext* ctx);
int LockWriteToPresets(DriverContext* ctx);
int LockWriteToQualities(DriverContext* ctx);
// One setting over the preset / quality files (n files, lock switch value
// `locked`). The quality walk answers 0 when a file lacks
// "qdmDstResolutionBoth" (item 152 only).
int LockWritePresetItem(DriverContext* ctx, uint32_t item, uint64_t locked, int32_t n);
int LockWritePresetText(DriverContext* ctx, uint32_t item, uint64_t locked, bool restoreOnUnlock);
int LockWriteQualityItem(DriverContext* ctx, uint32_t item, uint64_t locked, int32_t n);
