// Reading and writing the little-endian templates of bundles (dialogs, menus;
// private to libvoxtplatform): finding one in a bundle, a bounded reader that
// turns any overrun into a failed read, and the writers of its fields.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace vxwin {

struct Reader {
  const BYTE* p;
  size_t left;
  bool ok = true;
  bool Take(void* out, size_t n) {
    if (!ok || left < n) return ok = false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  uint32_t U32() {
    BYTE b[4] = {};
    Take(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  uint16_t U16() {
    BYTE b[2] = {};
    Take(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  int I16() { return static_cast<int16_t>(U16()); }
  // The head of a template: its magic, version and count of parts; false for
  // another magic or version, bytes that end early or a count past `most`.
  bool Head(const char (&magic)[4], uint16_t version, size_t most, uint16_t* count) {
    char seen[4] = {};
    Take(seen, 4);
    if (!ok || std::memcmp(seen, magic, 4) != 0 || U16() != version) return false;
    *count = U16();
    return ok && *count <= most;
  }
  // A string: u16 length in UTF-16 units, then the units.
  std::u16string Str() {
    uint16_t n = U16();
    if (!ok || left < static_cast<size_t>(n) * 2) {
      ok = false;
      return {};
    }
    std::u16string s(n, u'\0');
    for (auto& ch : s) ch = static_cast<char16_t>(U16());
    return s;
  }
};

inline void Put16(std::vector<BYTE>* out, uint32_t v) {
  out->push_back(static_cast<BYTE>(v));
  out->push_back(static_cast<BYTE>(v >> 8));
}
inline void Put32(std::vector<BYTE>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void PutHead(std::vector<BYTE>* out, const char (&magic)[4], uint16_t version, size_t count) {
  out->insert(out->end(), magic, magic + 4);
  Put16(out, version);
  Put16(out, static_cast<uint32_t>(count));
}
// False (nothing written) for a string past 65535 units.
inline bool PutStr(std::vector<BYTE>* out, const std::u16string& s) {
  if (s.size() > 0xFFFF) return false;
  Put16(out, static_cast<uint32_t>(s.size()));
  for (char16_t ch : s) Put16(out, ch);
  return true;
}

// The bytes of resource `name` (MAKEINTRESOURCEW of its number) of `type` in
// a bundle module; false with the last error set: ERROR_RESOURCE_NAME_NOT_FOUND
// for a name that is no number or is not there, ERROR_RESOURCE_DATA_NOT_FOUND
// when the module is no bundle.
bool BundleResource(HINSTANCE module, LPCWSTR name, uint32_t type, const BYTE** bytes, uint32_t* length);

}  // namespace vxwin
