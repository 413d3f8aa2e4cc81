// Helpers shared by the path files: a bounded path builder that never
// allocates (so nothing here can throw), and the standing folders.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/settings/paths.h"
#include "platform/base.h"

namespace voxt_paths {

inline constexpr WCHAR kFamilyFolder[] = u"_voxt";

// A path under construction. Appending past its room marks it failed instead
// of cutting it: a cut path names another file.
struct PathText {
  static constexpr uint32_t kRoom = 520;
  WCHAR text[kRoom + 1] = {};
  uint32_t len = 0;
  bool ok = true;

  PathText& Add(std::u16string_view s) {
    if (!ok || s.size() > kRoom - len) {
      ok = false;
      return *this;
    }
    for (WCHAR c : s) text[len++] = c;
    text[len] = 0;
    return *this;
  }
  PathText& Add(const WCHAR* s) { return s ? Add(std::u16string_view(s)) : *this; }
  // Drops everything from position n on.
  void Cut(uint32_t n) {
    if (n < len) {
      len = n;
      text[len] = 0;
    }
  }
  std::u16string_view View() const { return {text, len}; }
  bool Empty() const { return len == 0; }
  // Into a caller buffer: the length when it was built whole and fits (with its
  // terminator), else an emptied buffer and 0.
  int Put(WCHAR* buffer, uint32_t capacity) const {
    if (!buffer || capacity == 0) return 0;
    if (!ok || len == 0 || len >= capacity) {
      buffer[0] = 0;
      return 0;
    }
    for (uint32_t i = 0; i <= len; ++i) buffer[i] = text[i];
    return static_cast<int>(len);
  }
};

// The system / Windows folder; failed (ok false) when it cannot be read.
PathText SystemDir();
PathText WindowsDir();

// Compares without regard to case.
bool StartsWithI(std::u16string_view s, std::u16string_view prefix);

}  // namespace voxt_paths
