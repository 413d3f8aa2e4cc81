// The installed font families (window.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/window.h"
#include "gdi/gdi-hooks.h"
#include "sys-internal.h"

namespace {

// Lists installed font families by scanning the Fonts folder of the Windows directory and reports
// them through the caller's callback. InstalledFamilies takes each font file's name without its
// extension as the family name, and its extension decides the type. EnumFontFamiliesW scans the
// folder again on each call, so no list is kept between calls.
struct Family {
  std::u16string name;
  DWORD type;
};

// Only s is folded to lower case, so ext must already be lower case: "A.TTF" matches u".ttf", but
// nothing containing capitals matches u".TTF". Folding covers A to Z alone.
bool EndsWithNoCase(const std::u16string& s, std::u16string_view ext) {
  if (s.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char16_t a = s[s.size() - ext.size() + i], b = ext[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

bool SameNoCase(const std::u16string& a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// The families of the font folder, sorted by name, one per name.
std::vector<Family> InstalledFamilies() {
  std::vector<Family> out;
  WCHAR windows[MAX_PATH] = {};
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // A result of MAX_PATH or more means the path did not fit and the buffer is unusable.
  if (n == 0 || n >= MAX_PATH) return out;
  std::u16string pattern = std::u16string(windows, n) + u"\\Fonts\\*";
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return out;
  static constexpr struct {
    std::u16string_view ext;
    DWORD type;
  } kKinds[] = {{u".ttf", TRUETYPE_FONTTYPE}, {u".ttc", TRUETYPE_FONTTYPE}, {u".otf", TRUETYPE_FONTTYPE},
                {u".fon", RASTER_FONTTYPE}};
  do {
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next file.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::u16string file(VxView(data.cFileName));
    for (const auto& k : kKinds) {
      if (!EndsWithNoCase(file, k.ext)) continue;
      std::u16string name = file.substr(0, file.size() - k.ext.size());
      // A name must be shorter than LF_FACESIZE so that it fits lfFaceName with its terminator.
      if (!name.empty() && name.size() < LF_FACESIZE) out.push_back({name, k.type});
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // std::unique drops only adjacent equals, so the sort has to come first.
  std::sort(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name < b.name; });
  out.erase(std::unique(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name == b.name; }),
            out.end());
  return out;
}

}  // namespace

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  if (!vxgdi::IsDc(dc) || !proc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return VxNoThrow(0, [&] {
    // Stays 1 when no family matches; otherwise the last callback's answer is returned, and 0 ends
    // the enumeration.
    int answer = 1;
    for (const Family& f : InstalledFamilies()) {
      if (family && !SameNoCase(f.name, VxView(family))) continue;
      LOGFONTW font;
      std::memset(&font, 0, sizeof font);
      // The copy brings no terminator; the zeros set just above provide it.
      std::copy(f.name.begin(), f.name.end(), font.lfFaceName);
      font.lfWeight = 400;
      font.lfCharSet = 1;  // DEFAULT_CHARSET
      TEXTMETRICW metrics;
      std::memset(&metrics, 0, sizeof metrics);
      metrics.tmWeight = 400;
      answer = proc(&font, &metrics, f.type, data);
      if (!answer) break;
    }
    return answer;
  });
}
