// The data-file reader: character classes, the mapped file, growable tokens and
// the statement reader.
//
// A statement is `*Keyword` alone on its line, or `*Keyword [word1 [word2]]: value`
// with the asterisk in the first column. Values in quotes, braces or parentheses
// may run over several lines. Every byte is examined through LexCharClass, which
// the rule compiler and the query interface's text parsers share.
#pragma once

#include <cstdint>

#include "platform/types.h"

// LexCharClass bits.
enum LexClass : uint8_t {
  kLexSeparator = 0x01,
  kLexKeyword = 0x02,
  kLexOption = 0x04,
  kLexPrintable = 0x08,
  kLexBlank = 0x10,
  kLexEndOfLine = 0x20,
  kLexHexLetter = 0x40,
  kLexDigit = 0x80,
};
extern const uint8_t LexCharClass[256];
inline bool LexIs(unsigned char c, uint8_t bits) { return (LexCharClass[c] & bits) != 0; }

// LexReadStatement result codes.
enum LexResult : int {
  kLexRead = 0,
  kLexEnd = 1,
  kLexMalformed = 3,
  kLexNoMemory = 4,
};

// A growable narrow text, always terminated; `length` doubles as the statement
// handlers' read cursor.
struct LexToken {
  uint32_t capacity;
  uint32_t length;
  char* text;  // capacity + 1 bytes
  uint32_t tooLarge;  // set by TokReadInt when a number did not fit 32 bits
};

// One statement: keyword (without the asterisk), the two option words, the value.
// `line` is the line of the asterisk; `stopLine` the line of the last byte read
// and `partial` 1 when the file ended inside a statement (both for diagnostics).
struct LexStatement {
  LexToken keyword;
  LexToken word1;
  LexToken word2;
  LexToken value;
  uint32_t line;
  uint32_t stopLine;
  uint32_t partial;
};

// The open data file: a read-only view of the whole file.
struct LexReader {
  const BYTE* base;
  const BYTE* cursor;
  uint32_t left;
  uint32_t line;  // line of the byte read last (1 = first)
  BYTE previous;  // the byte read last (for line counting)
  uint32_t mapped;  // 1: base is a view to unmap on close
};

// FileMapForRead: opens the file (read access, read sharing), maps all of it
// read-only and closes the handles; view and cursor receive the view's base,
// size (may be null) the length. 1 done, 0 failed (a 0-byte file included).
int FileMapForRead(const WCHAR* path, const BYTE** view, const BYTE** cursor, uint32_t* size);

// FileReadHead: opens the file (read access, read sharing) and reads its first
// min(want, length) bytes with read(2) into a new zero-filled heap block
// (SysFree it): *bytes, *got the bytes read, *size the file's length. 1 done,
// 0 failed (nothing allocated; a 0-byte file included).
int FileReadHead(const WCHAR* path, uint32_t want, BYTE** bytes, uint32_t* got, uint32_t* size);

// A reader over the file, or null. LexCloseFile unmaps it and frees the reader.
LexReader* LexOpenFile(const WCHAR* path);
void LexCloseFile(LexReader* reader);
// 1 when no byte is left (byte unchanged), else 0 with the next byte.
int LexReadByte(LexReader* reader, BYTE* byte);

// A statement with four 1,024-byte tokens, or null; LexFree takes null.
LexStatement* LexCreate();
void LexFree(LexStatement* statement);

// Token helpers: empty it, append one byte (0 when memory ran out; the block
// doubles when full).
void LexTokenClear(LexToken* token);
int LexTokenAppend(LexToken* token, char c);

// Reads the next statement: kLexRead, kLexEnd, kLexMalformed (skipped) or
// kLexNoMemory.
int LexReadStatement(LexStatement* statement, LexReader* reader);

// Reads statements from memory instead of a file (tests and the fuzz target).
LexReader* LexOpenMemory(const BYTE* data, uint32_t size);
