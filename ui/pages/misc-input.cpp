// Input rules of the miscellaneous dialogs: what a paste from the clipboard may
// hold in the user-ID, name and merge-file edits, and the characters of a
// network key.
#include <cstring>

#include "core/model/predicates.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/heap.h"
#include "ui/pages/misc-dialogs.h"

namespace {

bool IsAsciiAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// MiscTextPasses: the no-quote rule steps over both bytes of a double-byte
// character, so a trail byte that happens to be '"' is not taken for one.
int MiscTextPasses(const char* text, size_t length, int rule) {
  if (!text) return 1;
  for (size_t i = 0; i < length && text[i]; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (rule) {
      case kMiscPasteUserId:
        if (IsDBCSLeadByte(c) || !IsAsciiAlphanumeric(c)) return 0;
        break;
      case kMiscPasteName:
        if (IsDBCSLeadByte(c) || !SysIsValidInputChar(c, 1)) return 0;
        break;
      case kMiscPasteNoQuote:
        if (IsDBCSLeadByte(c)) {
          ++i;
          break;
        }
        if (c == '"') return 0;
        break;
      default:
        return 1;
    }
  }
  return 1;
}

// MiscPasteAllowed: the clipboard is read as narrow text and only its first
// `limit` bytes are looked at.
int MiscPasteAllowed(HWND owner, int rule, size_t limit) {
  if (!OpenClipboard(owner)) return 1;
  int allowed = 1;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* text = static_cast<const char*>(GlobalLock(data))) {
      const size_t size = GlobalSize(data);
      const size_t n = strnlen(text, size);
      allowed = MiscTextPasses(text, n < limit ? n : limit, rule);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return allowed;
}

int MiscIsKeyChar(WPARAM ch) { return ch == 8 || (ch >= 32 && ch <= 126) ? 1 : 0; }
