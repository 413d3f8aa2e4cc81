// The data-file reader: the mapped file and the statement reader.
#include "core/model/lex.h"

#include <array>
#include <cstring>

#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  auto mark = [&t](int from, int to, uint8_t bit) {
    for (int c = from; c <= to; ++c) t[static_cast<size_t>(c)] |= bit;
  };
  for (int c : {0x09, 0x0A, 0x0D, 0x20, 0x2C, 0x2E, 0x2F}) mark(c, c, kLexSeparator);
  mark(0x22, 0x2A, kLexSeparator);
  mark(0x3A, 0x3F, kLexSeparator);
  mark(0x7B, 0x7D, kLexSeparator);
  mark(0x2F, 0x39, kLexKeyword);
  mark(0x40, 0x7A, kLexKeyword);
  mark(0x21, 0x2E, kLexOption);
  mark(0x30, 0x39, kLexOption);
  mark(0x3B, 0x7E, kLexOption);
  mark(0x09, 0x09, kLexPrintable);
  mark(0x20, 0x39, kLexPrintable);
  mark(0x3B, 0x7E, kLexPrintable);
  mark(0x09, 0x09, kLexBlank);
  mark(0x20, 0x20, kLexBlank);
  mark(0x0A, 0x0A, kLexEndOfLine);
  mark(0x0D, 0x0D, kLexEndOfLine);
  mark(0x41, 0x46, kLexHexLetter);
  mark(0x61, 0x66, kLexHexLetter);
  mark(0x30, 0x39, kLexDigit);
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

constexpr uint32_t kTokenStep = 1024;

int TokenInit(LexToken* t) {
  t->capacity = kTokenStep;
  t->length = 0;
  t->text = static_cast<char*>(SysAllocZero(kTokenStep + 1));
  return t->text != nullptr;
}

}  // namespace

const uint8_t LexCharClass[256] = {
#define R(i) kClasses[i], kClasses[i + 1], kClasses[i + 2], kClasses[i + 3], kClasses[i + 4], kClasses[i + 5], \
             kClasses[i + 6], kClasses[i + 7]
    R(0),   R(8),   R(16),  R(24),  R(32),  R(40),  R(48),  R(56),  R(64),  R(72),  R(80),
    R(88),  R(96),  R(104), R(112), R(120), R(128), R(136), R(144), R(152), R(160), R(168),
    R(176), R(184), R(192), R(200), R(208), R(216), R(224), R(232), R(240), R(248),
#undef R
};

// FileMapForRead: the view outlives the handles.
int FileMapForRead(const WCHAR* path, const BYTE** view, const BYTE** cursor, uint32_t* size) {
  if (!path || !view || !cursor) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  if (size) {
    DWORD n = GetFileSize(file, nullptr);
    if (n == INVALID_FILE_SIZE) {
      CloseHandle(file);
      return 0;
    }
    *size = n;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) {
    CloseHandle(file);
    return 0;
  }
  void* base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  CloseHandle(file);
  if (!base) return 0;
  *view = *cursor = static_cast<const BYTE*>(base);
  return 1;
}

// FileReadHead: read, not mapped (mapping and unmapping a small file costs
// several times reading it).
int FileReadHead(const WCHAR* path, uint32_t want, BYTE** bytes, uint32_t* got, uint32_t* size) {
  if (!path || !bytes || !got || !size) return 0;
  *bytes = nullptr;
  *got = *size = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // The length as the open saw it: a file that grows meanwhile is read up to it,
  // one that shrinks reads short and is refused, as with a look of its own.
  VxFileStamp stamp;
  const DWORD length = VxGetFileStamp(file, &stamp, TRUE) && stamp.size < INVALID_FILE_SIZE
                           ? static_cast<DWORD>(stamp.size)
                           : INVALID_FILE_SIZE;
  const uint32_t n = length < want ? length : want;
  BYTE* block = length != INVALID_FILE_SIZE && n ? static_cast<BYTE*>(SysAllocZero(n)) : nullptr;
  uint32_t done = 0;
  while (block && done < n) {
    DWORD part = 0;
    if (!ReadFile(file, block + done, n - done, &part, nullptr) || part == 0) break;
    done += part;
  }
  CloseHandle(file);
  if (!block || done < n) {
    SysFree(block);
    return 0;
  }
  *bytes = block;
  *got = n;
  *size = length;
  return 1;
}

// LexOpenFile: the whole file is one view; a 0-byte file cannot be mapped.
LexReader* LexOpenFile(const WCHAR* path) {
  auto* r = static_cast<LexReader*>(SysAllocZero(sizeof(LexReader)));
  if (!r) return nullptr;
  uint32_t size = 0;
  if (!FileMapForRead(path, &r->base, &r->cursor, &size)) {
    SysFree(r);
    return nullptr;
  }
  r->left = size;
  r->line = 1;
  r->mapped = 1;
  return r;
}

// LexOpenMemory: the caller keeps the bytes alive until the reader is closed.
LexReader* LexOpenMemory(const BYTE* data, uint32_t size) {
  auto* r = static_cast<LexReader*>(SysAllocZero(sizeof(LexReader)));
  if (!r) return nullptr;
  r->base = r->cursor = data;
  r->left = data ? size : 0;
  r->line = 1;
  return r;
}

void LexCloseFile(LexReader* reader) {
  if (!reader) return;
  if (reader->mapped && reader->base) UnmapViewOfFile(reader->base);
  SysFree(reader);
}

// LexReadByte: lines are counted for diagnostics (CR, LF and CR LF end a line).
int LexReadByte(LexReader* reader, BYTE* byte) {
  if (reader->left == 0) return 1;
  BYTE b = *reader->cursor++;
  --reader->left;
  if (reader->previous == '\n' || (reader->previous == '\r' && b != '\n')) ++reader->line;
  reader->previous = b;
  *byte = b;
  return 0;
}

LexStatement* LexCreate() {
  auto* s = static_cast<LexStatement*>(SysAllocZero(sizeof(LexStatement)));
  if (!s) return nullptr;
  if (!TokenInit(&s->keyword) || !TokenInit(&s->word1) || !TokenInit(&s->word2) || !TokenInit(&s->value)) {
    LexFree(s);
    return nullptr;
  }
  return s;
}

void LexFree(LexStatement* statement) {
  if (!statement) return;
  SysFree(statement->keyword.text);
  SysFree(statement->word1.text);
  SysFree(statement->word2.text);
  SysFree(statement->value.text);
  SysFree(statement);
}

void LexTokenClear(LexToken* token) {
  token->length = 0;
  token->tooLarge = 0;
  if (token->text) token->text[0] = 0;
}

// LexTokenAppend: a full token moves into a block twice as large (at least
// 1,024 bytes more), so a statement of any length costs linear time.
int LexTokenAppend(LexToken* token, char c) {
  if (token->length >= token->capacity) {
    if (token->capacity > 0xFFFFFFFFu - kTokenStep - 1) return 0;
    uint32_t grown = token->capacity + (token->capacity > kTokenStep ? token->capacity : kTokenStep);
    if (grown < token->capacity || grown > 0xFFFFFFFEu) grown = 0xFFFFFFFEu;
    auto* text = static_cast<char*>(SysAllocZero(static_cast<int64_t>(grown) + 1));
    if (!text) return 0;
    if (token->text) std::memcpy(text, token->text, token->length);
    SysFree(token->text);
    token->text = text;
    token->capacity = grown;
  }
  token->text[token->length++] = c;
  token->text[token->length] = 0;
  return 1;
}

namespace {

// Reads the next byte into *c; false at the end of the file.
bool Next(LexReader* r, BYTE* c) { return LexReadByte(r, c) == 0; }

// Appends the run of bytes of `bits` starting at *c; *c becomes the byte that
// ended it. Returns kLexRead, kLexEnd or kLexNoMemory.
int ReadRun(LexReader* r, BYTE* c, uint8_t bits, LexToken* out) {
  while (LexIs(*c, bits)) {
    if (!LexTokenAppend(out, static_cast<char>(*c))) return kLexNoMemory;
    if (!Next(r, c)) return kLexEnd;
  }
  return kLexRead;
}

bool SkipBlanks(LexReader* r, BYTE* c) {
  while (LexIs(*c, kLexBlank))
    if (!Next(r, c)) return false;
  return true;
}

// The value after the colon, up to an end of line outside quotes, braces and
// parentheses.
int ReadValue(LexReader* r, BYTE c, LexToken* out) {
  UINT acp = GetACP();
  bool quoted = false;
  uint32_t parens = 0, braces = 0;
  for (;;) {
    if (c >= 0x80 && IsDBCSLeadByteEx(acp, c)) {  // both bytes of a double-byte character, unexamined
      BYTE trail;
      if (!Next(r, &trail)) return kLexEnd;
      if (!LexTokenAppend(out, static_cast<char>(c)) || !LexTokenAppend(out, static_cast<char>(trail)))
        return kLexNoMemory;
      if (!Next(r, &c)) return kLexEnd;
      continue;
    }
    if (LexIs(c, kLexEndOfLine) && !quoted && parens == 0 && braces == 0) return kLexRead;
    switch (c) {
      case '"': quoted = !quoted; break;
      case '(':
        if (quoted) return kLexMalformed;
        ++parens;
        break;
      case ')':
        if (quoted || parens == 0) return kLexMalformed;
        --parens;
        break;
      case '{':
        if (quoted || parens > 0) return kLexMalformed;
        ++braces;
        break;
      case '}':
        if (quoted || parens > 0 || braces == 0) return kLexMalformed;
        --braces;
        break;
      case '%':
        if (quoted) {  // the pair is kept; the handlers decode it
          BYTE literal;
          if (!Next(r, &literal)) return kLexEnd;
          if (LexIs(literal, kLexEndOfLine)) return kLexMalformed;
          if (!LexTokenAppend(out, '%')) return kLexNoMemory;
          c = literal;
        }
        break;
      default: break;
    }
    if (!LexTokenAppend(out, static_cast<char>(c))) return kLexNoMemory;
    if (!Next(r, &c)) return kLexEnd;
  }
}

int ReadStatement(LexStatement* s, LexReader* r) {
  BYTE c = 0;
  // Find a line that begins with '*' and something other than '%'.
  for (;;) {
    if (!Next(r, &c)) return kLexEnd;
    if (LexIs(c, kLexEndOfLine)) continue;
    if (c == '*') {
      s->line = r->line;
      if (!Next(r, &c)) return kLexEnd;
      if (c != '%') break;
    }
    while (!LexIs(c, kLexEndOfLine))  // comment or other line: skip it whole
      if (!Next(r, &c)) return kLexEnd;
  }
  s->partial = 1;
  int rc = ReadRun(r, &c, kLexKeyword, &s->keyword);
  if (rc != kLexRead) return rc;
  if (s->keyword.length == 0) return kLexMalformed;
  if (LexIs(c, kLexEndOfLine)) return kLexRead;  // bare keyword
  if (!SkipBlanks(r, &c)) return kLexEnd;
  LexToken* words[2] = {&s->word1, &s->word2};
  for (LexToken* w : words) {
    if (c == ':') break;
    if ((rc = ReadRun(r, &c, kLexOption, w)) != kLexRead) return rc;
    if (w->length == 0) return kLexMalformed;
    if (!SkipBlanks(r, &c)) return kLexEnd;
  }
  if (c != ':') return kLexMalformed;
  if (!Next(r, &c)) return kLexEnd;
  if (!SkipBlanks(r, &c)) return kLexEnd;
  return ReadValue(r, c, &s->value);
}

}  // namespace

// LexReadStatement: each call starts at the start of a line; a malformed
// statement resumes at the byte after the one it stopped at.
int LexReadStatement(LexStatement* statement, LexReader* reader) {
  if (!statement || !reader) return kLexEnd;
  LexTokenClear(&statement->keyword);
  LexTokenClear(&statement->word1);
  LexTokenClear(&statement->word2);
  LexTokenClear(&statement->value);
  statement->line = 0;
  statement->partial = 0;
  int rc = ReadStatement(statement, reader);
  statement->stopLine = reader->line;
  if (rc != kLexEnd) statement->partial = 0;
  return rc;
}
