// The keys of one ini section as the commands print them.
#pragma once

#include <string>
#include <vector>

#include "platform/profile.h"

namespace voxt {

// The keys of one section as "key=value" lines (GetPrivateProfileSectionW).
inline std::vector<std::u16string> IniSectionLines(const std::u16string& section, const std::u16string& ini) {
  std::vector<WCHAR> buf(32768, 0);
  const DWORD n = GetPrivateProfileSectionW(section.c_str(), buf.data(), static_cast<DWORD>(buf.size()), ini.c_str());
  std::vector<std::u16string> out;
  for (DWORD i = 0; i < n && buf[i];) {
    std::u16string line(buf.data() + i);
    i += static_cast<DWORD>(line.size()) + 1;
    out.push_back(line);
  }
  return out;
}

}  // namespace voxt
