// The command-text table: three texts, one per job-command option, that the
// user-interface library hands over at each document start (escape 122) and
// the command templates read. One table for the whole process, guarded by its
// own lock; callers get copies, never the table's storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "tables/command-texts.h"

// The key and language string number of record i (i < kCommandTextCount).
uint16_t CmdTextKey(size_t i);
uint16_t CmdTextStringNumber(size_t i);

// Fills the table's texts in order from `count` records at `records` (any
// alignment); keys and string numbers of the input are not compared. 0 and
// nothing changed when fewer records than the table's are given.
int CmdTextFill(const void* records, size_t count);
// Replaces the text of the record with `key` (at most 260 units kept, then
// terminated). 0 when no record has the key.
int CmdTextStore(uint16_t key, const WCHAR* text);
// Copies the text of the record with `key` into out (capacity units, always
// terminated when capacity > 0); answers the units copied, 0 for no record.
size_t CmdTextGet(uint16_t key, WCHAR* out, size_t capacity);
// Empties every text (tests and a fresh load).
void CmdTextClear();
