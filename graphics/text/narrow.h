// Wide text to narrow text of the system's ANSI code page, for the texts the
// driver hands to others (folders, library paths, document and face names).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Converts byteLength / 2 units of wide into dest (capacity bytes) and answers
// the bytes written; no terminator. Mode 128 is the only mode: units up to 0x80
// are copied as one byte each, others go through the engine's conversion into
// at most 2 bytes. A character that does not fit is left out with all after it.
// Any other mode writes nothing and answers 0.
uint32_t TextToNarrow(char* dest, size_t capacity, const WCHAR* wide, uint32_t byteLength, uint32_t mode);
