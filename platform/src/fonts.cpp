// The desktop device context and the installed font families (window.h).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/window.h"
#include "sys-internal.h"

namespace {

// Device contexts given out and not yet released; values are never reused.
std::atomic<uintptr_t> g_nextDc{0x1000};
std::atomic<int> g_openDcs{0};

struct Family {
  std::u16string name;
  DWORD type;
};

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
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::u16string file(VxView(data.cFileName));
    for (const auto& k : kKinds) {
      if (!EndsWithNoCase(file, k.ext)) continue;
      std::u16string name = file.substr(0, file.size() - k.ext.size());
      if (!name.empty() && name.size() < LF_FACESIZE) out.push_back({name, k.type});
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name < b.name; });
  out.erase(std::unique(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name == b.name; }),
            out.end());
  return out;
}

bool IsOurDc(HDC dc) {
  auto v = reinterpret_cast<uintptr_t>(dc);
  return v >= 0x1000 && v < g_nextDc.load();
}

}  // namespace

HDC GetDC(HWND window) {
  if (window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  g_openDcs.fetch_add(1);
  return reinterpret_cast<HDC>(g_nextDc.fetch_add(1));
}

int ReleaseDC(HWND, HDC dc) {
  if (!IsOurDc(dc)) return 0;
  g_openDcs.fetch_sub(1);
  return 1;
}

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  if (!IsOurDc(dc) || !proc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return VxNoThrow(0, [&] {
    int answer = 1;
    for (const Family& f : InstalledFamilies()) {
      if (family && !SameNoCase(f.name, VxView(family))) continue;
      LOGFONTW font;
      std::memset(&font, 0, sizeof font);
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
