// The command-text table's wire form: three texts, one per job-command option
// of the page-number form spelled in words, that the printer interface hands
// the graphics driver at each document start (escape 122). Both sides hold a
// table of this layout with these keys and string numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// A record as the escape carries it: key, string number, terminated UTF-16
// text (at most 260 characters and the terminator are used).
inline constexpr size_t kCommandTextUnits = 261;
#pragma pack(push, 2)
struct CommandTextRecord {
  uint16_t key;
  uint16_t stringNumber;
  WCHAR text[kCommandTextUnits];
};
#pragma pack(pop)
static_assert(sizeof(CommandTextRecord) == 526);

// Records in the table before its all-zero end record.
inline constexpr size_t kCommandTextCount = 3;
// The escape's input: the records and the end record, 2,104 bytes.
inline constexpr size_t kCommandTextTableBytes = (kCommandTextCount + 1) * sizeof(CommandTextRecord);

// Option of the page-number form and its string number, in table order: the
// alphabet form, the alphabet with a dot, the character form.
struct CommandTextKey {
  uint16_t key;
  uint16_t stringNumber;
};
inline constexpr CommandTextKey kCommandTextKeys[kCommandTextCount] = {{731, 15000}, {733, 15001}, {735, 15002}};
