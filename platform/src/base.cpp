// Last error, root folder and wide-string helpers.
#include "platform/base.h"
#include "platform/unicode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// Each thread has its own last error, starting at 0, so a failure on one thread cannot overwrite
// the code another is about to read.
thread_local DWORD t_lastError = 0;
// WithRoot holds this lock while its callback runs. The mutex is not recursive, so a callback must
// not call VxGetRoot, VxRootIs or VxSetRoot.
std::mutex g_rootLock;
std::string g_rootOverride;
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace {

// The root as its two parts, head and tail (the tail is empty unless the
// default is taken), handed to `use` while the override cannot change: the
// override, else $VOXT_ROOT, else $HOME (or /tmp) with /.local/share/voxt.
template <class Use>
auto WithRoot(Use use) {
  std::lock_guard<std::mutex> lock(g_rootLock);
  // The views point into the override or the environment and hold only during the callback;
  // VxGetRoot therefore builds its own string before the lock is released.
  if (!g_rootOverride.empty()) return use(std::string_view(g_rootOverride), std::string_view());
  // An empty VOXT_ROOT counts as unset, and so does an empty HOME below.
  if (const char* env = std::getenv("VOXT_ROOT"); env && *env) return use(std::string_view(env), std::string_view());
  const char* home = std::getenv("HOME");
  return use(std::string_view(home && *home ? home : "/tmp"), std::string_view("/.local/share/voxt"));
}

}  // namespace

std::string VxGetRoot() {
  return WithRoot([](std::string_view head, std::string_view tail) {
    std::string root(head);
    root += tail;
    return root;
  });
}

bool VxRootIs(std::string_view path) {
  return WithRoot([path](std::string_view head, std::string_view tail) {
    // The size test must come first: it guarantees that head.size() is within path, so the second
    // substr cannot throw. Comparing in two pieces avoids building the joined string. The match is
    // exact, so a trailing slash on path makes it fail.
    return path.size() == head.size() + tail.size() && path.substr(0, head.size()) == head &&
           path.substr(head.size()) == tail;
  });
}

void VxSetRoot(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_rootLock);
  // An empty path removes the override. Trailing slashes are trimmed, so "/data//" is kept as
  // "/data", while a lone "/" stays.
  g_rootOverride = path;
  while (g_rootOverride.size() > 1 && g_rootOverride.back() == '/') g_rootOverride.pop_back();
}

std::u16string VxUtf8ToWide(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0xFFFD;
    const size_t len = VxUtf8At(s, i, &cp);
    i += len ? len : 1;  // a malformed byte stands as U+FFFD
    // Above U+FFFF a character takes two units. U+1F600 less 0x10000 is 0xF600: the top ten bits
    // 0x3D give 0xD83D, the low ten bits 0x200 give 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string VxWideToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    size_t units = 1;
    char32_t cp = VxCharAt(s.data(), s.size(), i, &units);
    // The loop's own ++i steps over one unit, so only the extra units are added here.
    i += units - 1;
    // UTF-8 has no valid form for a surrogate on its own, so it is written as U+FFFD.
    if (VxIsSurrogate(cp)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // For example U+20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

size_t VxWideLen(const WCHAR* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool VxWideCopy(WCHAR* dst, size_t cap, std::u16string_view src) {
  if (!dst || cap == 0) return false;
  // One slot is kept for the terminator. Four units into a cap of 4 copy three and return false;
  // three units fit and return true.
  size_t n = src.size() < cap ? src.size() : cap - 1;
  if (n) std::memcpy(dst, src.data(), n * sizeof(WCHAR));
  dst[n] = 0;
  return n == src.size();
}

// Simple case mapping of the scripts names are written in (Latin, Greek, Cyrillic,
// full-width Latin), independent of the process's C locale.
WCHAR VxWideLower(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
  // 0xD7 is the multiplication sign and 0x3A2 is unassigned, so neither has a lower case 0x20
  // further on.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<WCHAR>(c + 0x20);
  // The one capital here whose lower case lies back in Latin-1; VxWideUpper makes the reverse
  // jump.
  if (c == 0x178) return 0xFF;
  // In these ranges capitals are even and their small letters the next odd value: 0x100 becomes
  // 0x101, and 0x101 stays. The dotted capital I (0x130) is left alone, since 0x131 is a different
  // letter.
  if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177))
    return static_cast<WCHAR>(c | 1);
  // Here the parity is the other way round: 0x139 is a capital and becomes 0x13A, while 0x148
  // stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c & 1) ? static_cast<WCHAR>(c + 1) : c;
  return c;
}

WCHAR VxWideUpper(WCHAR c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c;
  // 0xF7 is the division sign. The final sigma 0x3C2 is left as it is, because 0x20 below it lies
  // the unassigned 0x3A2.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return static_cast<WCHAR>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<WCHAR>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if ((c >= 0x100 && c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177))
    return static_cast<WCHAR>(c & ~1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c & 1) ? c : static_cast<WCHAR>(c - 1);
  return c;
}

std::u16string VxWideToUpper(std::u16string_view s) {
  std::u16string out(s);
  // Mapping goes unit by unit, so the length never changes and surrogate halves pass through
  // untouched.
  for (auto& c : out) c = VxWideUpper(c);
  return out;
}

std::u16string VxWideToLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = VxWideLower(c);
  return out;
}

int VxWideCompareI(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Both sides are lowered and then ordered by unit value, not by any language's sorting rules.
    // When one text is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives
    // -1.
    WCHAR x = VxWideLower(a[i]);
    WCHAR y = VxWideLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int lstrlenW(LPCWSTR s) { return static_cast<int>(VxWideLen(s)); }
int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  // max counts the terminator. The return value is dst even when the text was cut, so it does not
  // tell a caller about truncation.
  if (!dst || max <= 0) return dst;
  VxWideCopy(dst, static_cast<size_t>(max), VxView(src));
  return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  std::u16string_view x = VxView(a), y = VxView(b);
  int r = x.compare(y);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return VxWideCompareI(VxView(a), VxView(b)); }

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  // Unsigned bytes make values from 0x80 up sort after ASCII. Null reads as an empty string, and
  // only A to Z are folded.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    int cx = (*x >= 'A' && *x <= 'Z') ? *x + 32 : *x;
    int cy = (*y >= 'A' && *y <= 'Z') ? *y + 32 : *y;
    if (cx != cy) return cx < cy ? -1 : 1;
    if (!cx) return 0;
  }
}

// MulDiv.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t p = static_cast<int64_t>(a) * b;
  // The work is done on magnitudes, with the sign put back at the end, so halves round away from
  // zero: 5*1/2 gives (5+1)/2 = 3, and -5*1/2 gives -3.
  const uint64_t num = p < 0 ? 0 - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
  const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  const uint64_t q = (num + den / 2) / den;
  // A magnitude of exactly 2^31 passes because INT32_MIN is a valid result; the last line turns
  // away the positive one. Note that -1 is both the failure value and a possible quotient.
  if (q > (uint64_t{1} << 31)) return -1;
  const int64_t r = (p < 0) != (c < 0) ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
  return r < INT32_MIN || r > INT32_MAX ? -1 : static_cast<int>(r);
}
