// Text items: narrow (ANSI code page) and wide fields read into and written from
// wide text. Every read and write is bounded by the field and the buffer, and
// always terminated: a field filled to its last byte (a 32-character dmDeviceName)
// reads as far as the buffer allows, and a text longer than its field is cut.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/model/item.h"

// Bytes of the narrow text `s` that fit in `limit` without splitting a
// double-byte character.
size_t AnsiFit(std::string_view s, size_t limit);

// Characters the plain ItemReadText assumes the caller's buffer holds: the
// field's size for narrow items, half of it for wide items, 6 otherwise (the
// text "wrong").
size_t ItemTextCapacity(const ItemRecord* record);

// Reads the item's text into `buffer` (wide). Non-text items give "wrong".
// Returns the field's address; null when an argument is null or there is no
// field. The plain form uses ItemTextCapacity(record) as the buffer size.
BYTE* ItemReadText(DriverContext* ctx, const ItemRecord* record, WCHAR* buffer);
BYTE* ItemReadText(DriverContext* ctx, const ItemRecord* record, WCHAR* buffer, size_t capacity);

// Clears the field (marking the item as written), then stores `text`: narrow
// items in the ANSI code page, at most size - 1 bytes; wide items at most
// size / 2 - 1 characters; always terminated. Other types keep the cleared field.
// Returns the field's address, or null.
BYTE* ItemWriteText(DriverContext* ctx, ItemRecord* record, const WCHAR* text);
// Clears a narrow text field, then stores at most `length` bytes of `text`
// (up to its terminator), cut to size - 1 bytes without splitting a
// double-byte character; terminated. Null (nothing written) for other types.
BYTE* ItemWriteNarrowText(DriverContext* ctx, ItemRecord* record, const char* text, size_t length);
