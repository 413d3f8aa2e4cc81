// The three ini wrappers and the section search in narrow ini text.
#include <strings.h>

#include <cstring>

#include "core/settings/ini.h"
#include "platform/base.h"
#include "platform/profile.h"

namespace {

// A cleaned copy of a section name; `ok` false when it cannot be made. A null
// name stays null (the profile functions list sections then).
struct CleanSection {
  WCHAR text[kIniSectionMax + 1] = {};
  bool ok = true;
  bool null = false;
  explicit CleanSection(const WCHAR* section) {
    if (!section) {
      null = true;
      return;
    }
    ok = IniCleanSectionName(section, text, kIniSectionMax + 1) != 0;
  }
  const WCHAR* get() const { return null ? nullptr : text; }
};

// The bytes up to and including the next line feed, never past `left`.
uint32_t LineLength(const char* text, uint32_t left) {
  const void* lf = std::memchr(text, '\n', left);
  return lf ? static_cast<uint32_t>(static_cast<const char*>(lf) - text) + 1 : left;
}

}  // namespace

// IniCleanSectionName: brackets become commas, so the name reads back as the
// same section.
int IniCleanSectionName(const WCHAR* section, WCHAR* out, uint32_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  if (!section) return 0;
  size_t n = VxWideLen(section);
  if (n > kIniSectionMax || n >= capacity) return 0;
  for (size_t i = 0; i < n; ++i) out[i] = section[i] == u'[' || section[i] == u']' ? u',' : section[i];
  out[n] = 0;
  return 1;
}

// IniReadInt.
int IniReadInt(const WCHAR* section, const WCHAR* key, int defaultValue, const WCHAR* path) {
  CleanSection s(section);
  if (!s.ok) return defaultValue;
  return static_cast<int>(GetPrivateProfileIntW(s.get(), key, defaultValue, path));
}

// IniReadString: without a usable section the caller still gets its default.
uint32_t IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* buffer,
                       uint32_t capacity, const WCHAR* path) {
  if (!buffer || capacity == 0) return 0;
  CleanSection s(section);
  if (!s.ok) {
    std::memset(buffer, 0, capacity * sizeof(WCHAR));
    size_t n = VxWideLen(defaultValue);
    if (n > capacity - 1) n = capacity - 1;
    if (n) std::memcpy(buffer, defaultValue, n * sizeof(WCHAR));
    return static_cast<uint32_t>(n);
  }
  return GetPrivateProfileStringW(s.get(), key, defaultValue, buffer, capacity, path);
}

// IniWriteString: the write, then the flush of that file (whose own answer
// does not count).
int IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* path) {
  CleanSection s(section);
  if (!s.ok) return 0;
  BOOL ok = WritePrivateProfileStringW(s.get(), key, value, path);
  DWORD error = GetLastError();
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
  SetLastError(error);
  return ok ? 1 : 0;
}

// TextSkipLine.
const char* TextSkipLine(const char* text, uint32_t* count) {
  if (count) *count = 0;
  if (!text) return nullptr;
  const char* p = text;
  while (*p && *p != '\n') ++p;
  if (*p == '\n') ++p;
  if (count) *count = static_cast<uint32_t>(p - text);
  return p;
}

// IniFindSectionText: line by line within `length` bytes.
const char* IniFindSectionText(const char* name, const char* text, uint32_t length, uint32_t* sectionLength) {
  if (sectionLength) *sectionLength = 0;
  if (!name || !text) return nullptr;
  size_t nameLen = std::strlen(name);
  uint32_t pos = 0;
  while (pos < length) {
    const char* line = text + pos;
    uint32_t lineLen = LineLength(line, length - pos);
    bool match = lineLen >= nameLen + 2 && line[0] == '[' && strncasecmp(line + 1, name, nameLen) == 0 &&
                 line[nameLen + 1] == ']';
    pos += lineLen;
    if (!match) continue;
    if (sectionLength) {
      uint32_t total = lineLen;
      while (pos < length && text[pos] != '[') {
        uint32_t n = LineLength(text + pos, length - pos);
        total += n;
        pos += n;
      }
      *sectionLength = total;
    }
    return line;
  }
  return nullptr;
}
