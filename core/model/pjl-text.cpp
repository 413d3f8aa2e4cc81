// PJL lines: the parser, the text buffer and the line emitters.
#include <cstring>

#include "core/model/pjl.h"
#include "core/model/sys-services.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsRun(char c) { return IsBlank(c) || c == '\r' || c == '\n' || c == '\0'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Copies the run at p into out (kPjlTokenSize bytes); null when it is longer
// than kPjlTokenMax, else the byte after it.
const char* CopyRun(const char* p, char* out) {
  int n = 0;
  while (!EndsRun(p[n])) {
    if (n == kPjlTokenMax) return nullptr;
    out[n] = p[n];
    ++n;
  }
  out[n] = '\0';
  return p + n;
}

// Bytes a run may hold: printable, no blank.
bool IsRunByte(unsigned char c) { return c > 0x20 && c != 0x7F; }

}  // namespace

// PjlParseSetLine: each requirement in turn; the first that fails ends the
// line with -1.
int PjlParseSetLine(const char* text, char* nameOut, char* valueOut) {
  if (!text || !nameOut || !valueOut) return 0;
  nameOut[0] = valueOut[0] = '\0';
  const char* p = SkipBlanks(text);
  if (*p == '\0') return 0;
  if (std::strncmp(p, "@PJL", 4) != 0) return -1;
  p = SkipBlanks(p + 4);
  if (std::strncmp(p, "SET", 3) != 0) return -1;
  p = SkipBlanks(p + 3);
  if (!(p = CopyRun(p, nameOut))) return -1;
  p = SkipBlanks(p);
  if (*p != '=') return -1;
  p = SkipBlanks(p + 1);
  if (!(p = CopyRun(p, valueOut))) return -1;
  p = SkipBlanks(p);
  if (p[0] != '\r' || p[1] != '\n') return -1;
  return static_cast<int>(p + 2 - text);
}

// PjlFindValueInText: line by line until the name, the end or a bad line.
int PjlFindValueInText(const char* text, const char* name, char* valueOut, int* found) {
  if (found) *found = 0;
  if (valueOut) valueOut[0] = '\0';
  if (!text || !name || !valueOut) return 0;
  char lineName[kPjlTokenSize];
  char lineValue[kPjlTokenSize];
  int offset = 0;
  for (;;) {
    const int n = PjlParseSetLine(text + offset, lineName, lineValue);
    if (n <= 0) return offset;
    if (std::strcmp(lineName, name) == 0) {
      std::memcpy(valueOut, lineValue, std::strlen(lineValue) + 1);
      if (found) *found = 1;
      return offset;
    }
    offset += n;
  }
}

// PjlTextInit: one zero-filled step.
int PjlTextInit(PjlTextBuffer* buffer) {
  if (!buffer) return -1;
  buffer->capacity = buffer->length = 0;
  buffer->text = static_cast<char*>(SysAllocZero(kPjlTextStep));
  if (!buffer->text) return -1;
  buffer->capacity = kPjlTextStep;
  return 0;
}

// PjlTextReserve: grows in whole steps, carrying the text over; the old block
// stays when the new one cannot be had.
int PjlTextReserve(PjlTextBuffer* buffer, int32_t count) {
  if (!buffer || count < 0 || buffer->length < 0) return -1;
  const int64_t need = static_cast<int64_t>(buffer->length) + count + 1;
  if (buffer->text && need <= buffer->capacity) return 0;
  int64_t capacity = buffer->text ? buffer->capacity : 0;
  while (capacity < need) capacity += kPjlTextStep;
  if (capacity > INT32_MAX) return -1;
  auto* grown = static_cast<char*>(SysAllocZero(capacity));
  if (!grown) return -1;
  if (buffer->text) std::memcpy(grown, buffer->text, static_cast<size_t>(buffer->length));
  SysFree(buffer->text);
  buffer->text = grown;
  buffer->capacity = static_cast<int32_t>(capacity);
  return 0;
}

int PjlTextAppendBytes(PjlTextBuffer* buffer, const char* bytes, int32_t count) {
  if (!bytes || PjlTextReserve(buffer, count) != 0) return -1;
  std::memcpy(buffer->text + buffer->length, bytes, static_cast<size_t>(count));
  buffer->length += count;
  buffer->text[buffer->length] = '\0';
  return 0;
}

int PjlTextAppend(PjlTextBuffer* buffer, const char* string) {
  if (!string) return -1;
  const size_t n = std::strlen(string);
  if (n > INT32_MAX) return -1;
  return PjlTextAppendBytes(buffer, string, static_cast<int32_t>(n));
}

int PjlTextAppendByte(PjlTextBuffer* buffer, char byte) { return PjlTextAppendBytes(buffer, &byte, 1); }

void PjlTextTruncate(PjlTextBuffer* buffer, int32_t length) {
  if (!buffer || !buffer->text || length < 0 || length > buffer->length) return;
  buffer->length = length;
  buffer->text[length] = '\0';
}

void PjlTextFree(PjlTextBuffer* buffer) {
  if (!buffer) return;
  SysFree(buffer->text);
  buffer->text = nullptr;
  buffer->capacity = buffer->length = 0;
}

int PjlIsRunText(const char* text) {
  if (!text) return 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (!IsRunByte(*p)) return 0;
  return 1;
}

// PjlAppendSetLine: all or nothing.
int PjlAppendSetLine(PjlTextBuffer* buffer, const char* name, const char* value) {
  if (!buffer || !name || !*name || !PjlIsRunText(name) || !PjlIsRunText(value)) return -1;
  const int32_t start = buffer->length;
  if (PjlTextAppend(buffer, "@PJL SET ") == 0 && PjlTextAppend(buffer, name) == 0 &&
      PjlTextAppend(buffer, " = ") == 0 && PjlTextAppend(buffer, value) == 0 && PjlTextAppend(buffer, " \r\n") == 0)
    return 0;
  PjlTextTruncate(buffer, start);
  return -1;
}

int PjlAppendExtraLines(PjlTextBuffer* buffer, const PjlExtraLine* lines) {
  int result = 0;
  for (const PjlExtraLine* l = lines; l; l = l->next)
    if (l->name && l->value && PjlAppendSetLine(buffer, l->name, l->value) != 0) result = -1;
  return result;
}
