// The stamp counter of scenario bundles: the moment as a count of pseudo
// seconds, written as six base-36 digits, and the index characters of the
// bundle's companions.
#include "ui/setup/scenario-export.h"

namespace {

constexpr int kDigits = 6;

bool IsBase36(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

bool AllBase36(const WCHAR* digits) {
  for (int i = 0; i < kDigits; ++i)
    if (!IsBase36(digits[i])) return false;
  return true;
}

}  // namespace

// ScnPseudoSeconds: unsigned throughout, so a moment past 2036 (or before
// 1970) wraps instead of overflowing a signed count.
uint32_t ScnPseudoSeconds(const SYSTEMTIME& t) {
  const uint32_t days = (static_cast<uint32_t>(t.wYear) - 1970u) * 372u + (static_cast<uint32_t>(t.wMonth) - 1u) * 31u +
                        (static_cast<uint32_t>(t.wDay) - 1u);
  return ((days * 24u + t.wHour) * 60u + t.wMinute) * 60u + t.wSecond;
}

// ScnFormatBase36: repeated unsigned division, least significant digit last.
void ScnFormatBase36(uint32_t value, WCHAR* out) {
  if (!out) return;
  for (int i = kDigits - 1; i >= 0; --i) {
    const uint32_t d = value % 36u;
    out[i] = static_cast<WCHAR>(d < 10 ? u'0' + d : u'A' + (d - 10));
    value /= 36u;
  }
}

// ScnIncrementBase36: '9' becomes 'A', 'Z' becomes '0' and carries.
int ScnIncrementBase36(WCHAR* digits) {
  if (!digits || !AllBase36(digits)) return 0;
  for (int i = kDigits - 1; i >= 0; --i) {
    WCHAR& c = digits[i];
    if (c == u'Z') {
      c = u'0';
      continue;
    }
    c = c == u'9' ? u'A' : static_cast<WCHAR>(c + 1);
    return 1;
  }
  return 1;  // "ZZZZZZ" wraps to "000000"
}

// ScnDecrementBase36: 'A' becomes '9', '0' becomes 'Z' and borrows.
int ScnDecrementBase36(WCHAR* digits) {
  if (!digits || !AllBase36(digits)) return 0;
  for (int i = kDigits - 1; i >= 0; --i) {
    WCHAR& c = digits[i];
    if (c == u'0') {
      c = u'Z';
      continue;
    }
    c = c == u'A' ? u'9' : static_cast<WCHAR>(c - 1);
    return 1;
  }
  return 1;  // "000000" wraps to "ZZZZZZ"
}

// ScnIndexChar: character code 48 + i below 10, 55 + i from there on.
WCHAR ScnIndexChar(int32_t i) { return static_cast<WCHAR>(i < 10 ? 48 + i : 55 + i); }
