// The values a plain import takes, judged as a value set by hand is: each one
// must fit its setting as the file writes it, and the model must allow it with
// the file's other settings in place. A refused value is put back to what the
// setting held before the read and named in the thread's refusal log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/model/item.h"

// One value read by a plain import, with what its setting held before.
struct SetFileTakenValue {
  ItemRecord* record;
  uint64_t before;           // numbers and bits
  std::vector<BYTE> bytes;   // text: the field as it was
  std::u16string text;       // the file's text of the value, once judged
};

// Keeps the setting's value before the read. False when memory ran out.
bool SetFileKeepValue(DriverContext* ctx, ItemRecord* r, SetFileTakenValue* kept);
// After the read: the file's text of the key (looked up from `cursor` on)
// must fit the setting; a value that does not is put back and logged, one
// that does joins `taken` when it changed the setting. False when memory ran
// out.
bool SetFileJudgeRead(DriverContext* ctx, SetFileTakenValue&& kept, const char* body, uint32_t cursor,
                      std::vector<SetFileTakenValue>* taken);
// After the whole section: each number or bit taken must be one the model
// allows now; a refused one is put back and logged. False when memory ran out.
bool SetFileCheckTakenValues(DriverContext* ctx, const std::vector<SetFileTakenValue>& taken);
