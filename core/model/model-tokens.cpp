// Value readers of the statement handlers.
#include <cstring>

#include "core/model/model-statements.h"
#include "core/model/sys-services.h"
#include "platform/codepage.h"

namespace {

bool IsSpace(unsigned char c) { return LexIs(c, kLexBlank | kLexEndOfLine); }
bool IsHex(unsigned char c) { return LexIs(c, kLexDigit | kLexHexLetter); }
// Valid only for bytes IsHex accepts; setting bit 0x20 folds capitals, so 'B' (0x42) becomes 0x62
// and gives 11.
int HexValue(unsigned char c) { return LexIs(c, kLexDigit) ? c - '0' : (c | 0x20) - 'a' + 10; }

const char* At(const LexToken* t) { return t->text + t->length; }
void MoveTo(LexToken* t, const char* p) { t->length = static_cast<uint32_t>(p - t->text); }

}  // namespace

char* ModelCopyText(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  auto* p = static_cast<char*>(SysAllocZero(static_cast<int64_t>(n) + 1));
  if (p) std::memcpy(p, text, n);
  return p;
}

// TokReadWord: the word ends at a blank, line end or separator.
char* TokReadWord(LexToken* token, char* stop) {
  char* p = token->text + token->length;
  while (*p && IsSpace(static_cast<unsigned char>(*p))) ++p;
  if (!*p) {
    MoveTo(token, p);
    if (stop) *stop = 0;
    return nullptr;
  }
  // A lone asterisk yields an empty word, not null, so callers test for both.
  if (*p == '*') ++p;
  char* start = p;
  while (*p && !LexIs(static_cast<unsigned char>(*p), kLexSeparator | kLexBlank | kLexEndOfLine)) ++p;
  char end = *p;
  // The ending byte must be saved before the terminator overwrites it. The cursor then steps past
  // it, so a '{' or quote that touched the word is known only through *stop.
  if (stop) *stop = end;
  if (end) {
    *p = 0;
    ++p;
  }
  MoveTo(token, p);
  return start;
}

namespace {

// Accumulates one digit; false once the magnitude passes 2^31.
bool AddDigit(uint64_t* v, char d) {
  // Testing before multiplying keeps the sum far inside 64 bits. Once past the limit *v stays
  // unchanged, so each later digit fails too.
  if (*v > (1ull << 31)) return false;
  *v = *v * 10 + static_cast<uint64_t>(d - '0');
  return true;
}

// The signed value of a magnitude; false when it does not fit 32 bits.
bool Signed(uint64_t v, bool negative, int32_t* out) {
  // The negative range is one wider: 2147483648 is refused, -2147483648 passes.
  if (v > (negative ? (1ull << 31) : (1ull << 31) - 1)) return false;
  *out = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
  return true;
}

}  // namespace

// TokParseInt: a number past 32 bits is reported, never wrapped.
int32_t TokParseInt(const char* text, uint32_t* used, bool* tooLarge) {
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  // A minus without digits counts as no number: *used is 0 and the caller's cursor stays on the
  // minus.
  if (!LexIs(static_cast<unsigned char>(*p), kLexDigit)) {
    if (used) *used = 0;
    return 0;
  }
  uint64_t v = 0;
  // In the loop AddDigit stands before fits so that p advances even after an overflow; *used then
  // covers the whole number.
  bool fits = true;
  while (LexIs(static_cast<unsigned char>(*p), kLexDigit)) fits = AddDigit(&v, *p++) && fits;
  if (used) *used = static_cast<uint32_t>(p - text);
  int32_t out = 0;
  if (!fits || !Signed(v, negative, &out)) {
    // The flag is only set, never cleared; the caller starts it at false.
    if (tooLarge) *tooLarge = true;
    return 0;
  }
  return out;
}

int32_t TokReadInt(LexToken* token, char* stop) {
  const char* p = At(token);
  while (*p && IsSpace(static_cast<unsigned char>(*p))) ++p;
  MoveTo(token, p);
  if (!*p) {
    if (stop) *stop = 0;
    return 0;
  }
  uint32_t used = 0;
  bool tooLarge = false;
  int32_t v = TokParseInt(p, &used, &tooLarge);
  // The mark stays until TokRewind, so a caller can read several numbers and check once at the
  // end.
  if (tooLarge) token->tooLarge = 1;
  p += used;
  MoveTo(token, p);
  // Unlike TokReadWord, the cursor stays on the stop byte. At a byte that starts no number it does
  // not move, so a reading loop needs its own bound.
  if (stop) *stop = *p;
  return v;
}

int32_t TokParseLooseInt(const char* text, bool* tooLarge) {
  if (!text) return 0;
  uint64_t v = 0;
  bool negative = false, fits = true;
  for (const char* p = text; *p && *p != '=' && !LexIs(static_cast<unsigned char>(*p), kLexBlank); ++p) {
    // The minus may stand anywhere: "A4-10=7" reads as -410.
    if (*p == '-') negative = true;
    if (LexIs(static_cast<unsigned char>(*p), kLexDigit)) fits = AddDigit(&v, *p) && fits;
  }
  int32_t out = 0;
  if (!fits || !Signed(v, negative, &out)) {
    if (tooLarge) *tooLarge = true;
    return 0;
  }
  return out;
}

int TokSkipPast(LexToken* token, char byte) {
  const char* p = std::strchr(At(token), byte);
  // strchr finds the terminator when byte is 0; taking that as a match would put the cursor beyond
  // the text.
  if (!p || byte == 0) {
    MoveTo(token, At(token) + std::strlen(At(token)));
    return 0;
  }
  MoveTo(token, p + 1);
  return 1;
}

char TokPeek(LexToken* token) {
  const char* p = At(token);
  while (*p && IsSpace(static_cast<unsigned char>(*p))) ++p;
  MoveTo(token, p);
  return *p;
}

// TokDecodeQuoted: line ends dropped, %x gives x, <hh hh> gives bytes; a
// double-byte character is copied whole.
char* TokDecodeQuoted(const char* body, uint32_t n, uint32_t* length) {
  if (length) *length = 0;
  // No branch writes more bytes than it reads, so n bytes plus a terminator are enough.
  auto* out = static_cast<char*>(SysAllocZero(static_cast<int64_t>(n) + 1));
  if (!out) return nullptr;
  UINT acp = GetACP();
  uint32_t o = 0;
  bool hex = false;
  for (uint32_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(body[i]);
    // Inside <...> only adjacent digit pairs count: <1B 4 45> gives 1B 45 and the single 4 is
    // dropped.
    if (hex) {
      if (c == '>') {
        hex = false;
      } else if (IsHex(c) && i + 1 < n && IsHex(static_cast<unsigned char>(body[i + 1]))) {
        out[o++] = static_cast<char>(HexValue(c) * 16 + HexValue(static_cast<unsigned char>(body[i + 1])));
        ++i;
      }
      continue;
    }
    if (c >= 0x80 && i + 1 < n && IsDBCSLeadByteEx(acp, c)) {
      out[o++] = static_cast<char>(c);
      out[o++] = body[++i];
    } else if (LexIs(c, kLexEndOfLine)) {
      continue;
    } else if (c == '%') {
      // The next byte loses its special meaning, so %< gives '<'; a '%' at the very end gives
      // nothing.
      if (i + 1 < n) out[o++] = body[++i];
    } else if (c == '<') {
      hex = true;
    } else {
      out[o++] = static_cast<char>(c);
    }
  }
  if (o == 0) {
    SysFree(out);
    return nullptr;
  }
  if (length) *length = o;
  return out;
}

// TokReadQuoted: the text between the first quote at or after the cursor and
// its closing quote (a quote after '%' or inside a double-byte pair is text).
char* TokReadQuoted(LexToken* token, char* stop, uint32_t* length) {
  if (stop) *stop = 0;
  if (length) *length = 0;
  const char* open = std::strchr(At(token), '"');
  if (!open) {
    MoveTo(token, At(token) + std::strlen(At(token)));
    return nullptr;
  }
  UINT acp = GetACP();
  const char* p = open + 1;
  while (*p && *p != '"') {
    auto c = static_cast<unsigned char>(*p);
    // The p[1] test keeps the scan from stepping over the terminator.
    if ((c == '%' || (c >= 0x80 && IsDBCSLeadByteEx(acp, c))) && p[1]) ++p;
    ++p;
  }
  // Without a closing quote the body runs to the end of the value and is still decoded; *stop is
  // then 0.
  char* text = TokDecodeQuoted(open + 1, static_cast<uint32_t>(p - open - 1), length);
  if (*p == '"') ++p;
  MoveTo(token, p);
  if (stop) *stop = *p;
  return text;
}

WCHAR* TokReadQuotedWide(LexToken* token, char* stop) {
  char* narrow = TokReadQuoted(token, stop);
  if (!narrow) return nullptr;
  // strlen stops at the first decoded 00 byte, so the wide text ends there.
  int n = static_cast<int>(std::strlen(narrow)) + 1;
  auto* wide = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(n) * 2));
  if (wide) SysAnsiToWide(wide, narrow, n);
  SysFree(narrow);
  return wide;
}

int TokLookupBoolean(const char* word) { return word && std::strcmp(word, "True") == 0 ? 1 : 0; }

int SysIsAllDigits(const char* text) {
  if (!text) return 1;
  for (const char* p = text; *p; ++p)
    if (!LexIs(static_cast<unsigned char>(*p), kLexDigit)) return 0;
  return 1;
}

int16_t TableLookupValueByName(const ModelNameValue* table, const char* name) {
  const ModelNameValue* row = table;
  for (; row->name; ++row)
    if (name && std::strcmp(row->name, name) == 0) return row->value;
  // The loop ends on the null-name row, which each table must have; its value is the default, such
  // as 1 for an unknown word in kCharClassWords.
  return row->value;
}
