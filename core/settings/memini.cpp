// In-memory settings-file text: read whole, keys found from a cursor, sections
// built in a growing buffer and written back with one rewrite.
#include "core/settings/memini.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/model/change-flags.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr int kNarrowNameMax = 522;

// Narrow copy of a wide name, at most kNarrowNameMax bytes; false for null.
bool ToNarrowName(const WCHAR* name, char (&out)[kNarrowNameMax + 1]) {
  std::memset(out, 0, sizeof out);
  if (!name) return false;
  SysWideToAnsi(out, name, kNarrowNameMax);
  return true;
}

// Behind the line feed of the line at p, or at the terminating 0.
const char* NextLine(const char* p) {
  while (*p && *p != '\n') ++p;
  return *p ? p + 1 : p;
}

bool IsDrivePath(const WCHAR* path) { return path && path[0] != 0 && path[1] == u':'; }

}  // namespace

// IniReadFileBytes: open-existing, so a read never creates a file; a missing
// file reads as empty.
char* IniReadFileBytes(const char* narrowPath, uint32_t reserved, const WCHAR* path, uint32_t* size) {
  (void)narrowPath;
  (void)reserved;
  if (size) *size = 0;
  if (!path) return nullptr;
  HANDLE file = CreateFileW(path, FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return nullptr;
    return static_cast<char*>(std::calloc(1, 1));
  }
  DWORD high = 0;
  DWORD length = GetFileSize(file, &high);
  char* data = nullptr;
  if (!(length == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) && high == 0 && length < 0x7FFFFFFFu)
    data = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
  if (data && length && FileReadBlock(file, data, length) != static_cast<int32_t>(length)) {
    std::free(data);
    data = nullptr;
  }
  CloseHandle(file);
  if (data && size) *size = length;
  return data;
}

// IniLoadFileText: only drive paths, as settings files always are.
IniText* IniLoadFileText(const WCHAR* path, uint32_t reserved) {
  if (!IsDrivePath(path)) return nullptr;
  uint32_t size = 0;
  char* data = IniReadFileBytes(nullptr, reserved, path, &size);
  if (!data) return nullptr;
  auto* text = static_cast<IniText*>(std::calloc(1, sizeof(IniText)));
  if (!text) {
    std::free(data);
    return nullptr;
  }
  text->data = data;
  text->size = size;
  return text;
}

// IniFreeFileText
int IniFreeFileText(IniText* text) {
  if (text) {
    std::free(text->data);
    std::free(text);
  }
  return 1;
}

// IniTextFindSection: the header must be "[name]" from the first column; what
// follows ']' on that line is ignored.
const char* IniTextFindSection(const WCHAR* section, const IniText* text) {
  char name[kNarrowNameMax + 1];
  if (!text || !text->data || !ToNarrowName(section, name)) return nullptr;
  size_t n = std::strlen(name);
  for (const char* line = text->data; *line; line = NextLine(line)) {
    if (line[0] != '[') continue;
    // strncasecmp stops at the text's 0, so the compare never passes the end.
    if (strncasecmp(line + 1, name, n) == 0 && line[n + 1] == ']') return NextLine(line);
  }
  return nullptr;
}

namespace {

// Copies the default (cut to capacity - 1) and returns its length.
int CopyDefault(const WCHAR* defaultValue, WCHAR* dest, uint16_t capacity) {
  if (!dest || capacity == 0) return 0;
  lstrcpynW(dest, defaultValue ? defaultValue : u"", capacity);
  return static_cast<int>(lstrlenW(dest));
}

// 1 when the line starts with key and '='.
bool LineHasKey(const char* line, const char* key, size_t n) {
  return n && strncasecmp(line, key, n) == 0 && line[n] == '=';
}

}  // namespace

// IniTextGetString: a pass from the cursor to the section's end, then one from
// the section's start back to where the first pass began.
int IniTextGetString(const WCHAR* key, const WCHAR* defaultValue, WCHAR* dest, uint16_t capacity, const char* body,
                     uint32_t* cursor) {
  if (!body) {
    if (cursor) *cursor = 0;
    return CopyDefault(defaultValue, dest, capacity);
  }
  if (!cursor || !dest || capacity == 0) return CopyDefault(defaultValue, dest, capacity);
  char name[kNarrowNameMax + 1];
  ToNarrowName(key, name);
  size_t n = std::strlen(name);
  // A cursor past the section's text (a stale one) starts from the body.
  const char* start = body;
  for (uint32_t i = 0; i < *cursor && *start; ++i) ++start;
  bool second = false;
  const char* line = start;
  for (;;) {
    if (second && line >= start) return CopyDefault(defaultValue, dest, capacity);
    if (*line == 0 || *line == '[') {
      if (second) {
        *cursor = 0;
        return CopyDefault(defaultValue, dest, capacity);
      }
      second = true;
      line = body;
      continue;
    }
    if (LineHasKey(line, name, n)) {
      const char* value = line + n + 1;
      size_t length = 0;
      while (value[length] && value[length] != '\r' && value[length] != '\n') ++length;
      if (length > static_cast<size_t>(capacity - 1)) length = capacity - 1;
      char* narrow = static_cast<char*>(std::calloc(static_cast<size_t>(capacity) + 1, 1));
      if (!narrow) return CopyDefault(defaultValue, dest, capacity);
      std::memcpy(narrow, value, length);
      SysAnsiToWide(dest, narrow, capacity);
      std::free(narrow);
      *cursor = static_cast<uint32_t>(NextLine(value + length) - body);
      return static_cast<int>(length);
    }
    line = NextLine(line);
  }
}

// IniTextGetInt: decimal with an optional sign; ten characters at most.
int32_t IniTextGetInt(const WCHAR* key, int32_t defaultValue, const char* body, uint32_t* cursor) {
  WCHAR value[11] = {};
  if (IniTextGetString(key, u"", value, 11, body, cursor) <= 0) return defaultValue;
  const WCHAR* p = value;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  int64_t n = 0;
  while (*p >= u'0' && *p <= u'9') n = n * 10 + (*p++ - u'0');
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -n : n));
}

// IniSectionBufferInit
int IniSectionBufferInit(IniSectionBuffer* buffer) {
  if (!buffer) return 0;
  buffer->data = static_cast<char*>(std::calloc(kIniSectionBufferSize, 1));
  buffer->capacity = buffer->data ? kIniSectionBufferSize : 0;
  return buffer->data ? 1 : 0;
}

// IniSectionBufferFree
void IniSectionBufferFree(IniSectionBuffer* buffer) {
  if (!buffer) return;
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
}

namespace {

// Appends narrow pieces at *offset, growing the buffer (doubling, new bytes
// zeroed) so that a terminating 0 always fits behind them.
bool AppendPieces(uint32_t* offset, IniSectionBuffer* buffer, const WCHAR* const* pieces, int count) {
  char* narrow[4] = {};
  size_t lengths[4] = {};
  size_t total = 0;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    int need = WideCharToMultiByte(CP_ACP, 0, pieces[i], -1, nullptr, 0, nullptr, nullptr);
    narrow[i] = static_cast<char*>(std::calloc(need > 0 ? static_cast<size_t>(need) + 1 : 1, 1));
    ok = narrow[i] != nullptr;
    if (ok && need > 0) SysWideToAnsi(narrow[i], pieces[i], need);
    lengths[i] = ok ? std::strlen(narrow[i]) : 0;
    total += lengths[i];
  }
  uint64_t end = static_cast<uint64_t>(*offset) + total + 1;
  if (ok && end > 0xFFFFFFFFull) ok = false;
  if (ok && end > buffer->capacity) {
    uint64_t capacity = buffer->capacity ? buffer->capacity : kIniSectionBufferSize;
    while (capacity < end) capacity *= 2;
    ok = capacity <= 0xFFFFFFFFull;
    char* grown = ok ? static_cast<char*>(std::realloc(buffer->data, capacity)) : nullptr;
    ok = grown != nullptr;
    if (ok) {
      std::memset(grown + buffer->capacity, 0, capacity - buffer->capacity);
      buffer->data = grown;
      buffer->capacity = static_cast<uint32_t>(capacity);
    }
  }
  for (int i = 0; i < count; ++i) {
    if (ok) {
      std::memcpy(buffer->data + *offset, narrow[i], lengths[i]);
      *offset += static_cast<uint32_t>(lengths[i]);
    }
    std::free(narrow[i]);
  }
  return ok;
}

}  // namespace

// IniTextAppendSection
int IniTextAppendSection(uint32_t* offset, const WCHAR* section, IniSectionBuffer* buffer) {
  if (!offset || !section || !buffer) return 0;
  if (!section[0]) return 1;
  const WCHAR* pieces[] = {u"[", section, u"]\r\n"};
  return AppendPieces(offset, buffer, pieces, 3) ? 1 : 0;
}

// IniTextAppendKey
int IniTextAppendKey(uint32_t* offset, const WCHAR* key, const WCHAR* value, IniSectionBuffer* buffer) {
  if (!offset || !key || !value || !buffer) return 0;
  if (!key[0]) return 1;
  const WCHAR* pieces[] = {key, u"=", value, u"\r\n"};
  return AppendPieces(offset, buffer, pieces, 4) ? 1 : 0;
}

// IniCleanSectionName: in place.
WCHAR* IniCleanSectionName(WCHAR* section) {
  if (!section) return nullptr;
  for (WCHAR* p = section; *p; ++p)
    if (*p == u'[' || *p == u']') *p = u',';
  return section;
}

namespace {

bool WriteAllBytes(HANDLE file, const char* data, uint32_t length) {
  return length == 0 || FileWriteBlock(file, data, length) == static_cast<int32_t>(length);
}

}  // namespace

// IniWriteSectionText: the old text is read first; the new file is written
// beside the old one and renamed over it, so a failed write loses nothing.
int IniWriteSectionText(DriverContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                        uint32_t length) {
  if (!path || !section || !text || !path[0]) return 0;
  uint32_t oldSize = 0;
  char* old = IniReadFileBytes(nullptr, 0, path, &oldSize);
  if (!old) return 0;
  WCHAR cleaned[kIniSectionMax + 1];
  lstrcpynW(cleaned, section, kIniSectionMax + 1);
  IniCleanSectionName(cleaned);
  char name[kNarrowNameMax + 1];
  ToNarrowName(cleaned, name);
  uint32_t oldLength = 0;
  const char* oldSection = name[0] ? IniFindSectionText(name, old, oldSize, &oldLength) : nullptr;

  // A temporary file in the same folder, so the rename stays on one volume.
  WCHAR temp[520];
  int n = lstrlenW(path);
  if (n <= 0 || n + 6 >= 520) {
    std::free(old);
    return 0;
  }
  lstrcpynW(temp, path, 520);
  lstrcpynW(temp + n, u".~tmp", 520 - n);
  HANDLE file = CreateFileW(temp, FILE_READ_DATA | FILE_WRITE_DATA, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    CtxSetLastFileStatus(ctx, GetLastError());
    std::free(old);
    return 0;
  }
  bool ok = WriteAllBytes(file, text, length);
  if (oldSection) {
    uint32_t before = static_cast<uint32_t>(oldSection - old);
    ok = ok && WriteAllBytes(file, old, before);
    ok = ok && WriteAllBytes(file, oldSection + oldLength, oldSize - before - oldLength);
  } else {
    ok = ok && WriteAllBytes(file, old, oldSize);
  }
  ok = FlushFileBuffers(file) && ok;
  CloseHandle(file);
  std::free(old);
  if (ok) ok = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    CtxSetLastFileStatus(ctx, GetLastError());
    DeleteFileW(temp);
  }
  return ok ? 1 : 0;
}
