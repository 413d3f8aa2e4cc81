// The clipboard's open state and the blocks it hands out while open. The text
// is the driving API's (input.cpp); the blocks are converted on request and
// freed when the clipboard closes.
#include "platform/clipboard.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/heap.h"
#include "platform/window-input.h"

namespace {

struct ClipboardState {
  bool open = false;
  std::vector<HGLOBAL> blocks;  // handed out since the clipboard opened
};

ClipboardState& State() {
  thread_local ClipboardState state;
  return state;
}

// A global block of `bytes` bytes copied from `data`, plus a zeroed
// terminator of `terminator` bytes; null without memory.
HGLOBAL Block(const void* data, size_t bytes, size_t terminator) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + terminator);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (p && bytes) std::memcpy(p, data, bytes);
  GlobalUnlock(h);
  return h;
}

}  // namespace

extern "C" BOOL OpenClipboard(HWND) {
  ClipboardState& s = State();
  if (s.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.open = true;
  return TRUE;
}

extern "C" BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  for (HGLOBAL h : s.blocks) GlobalFree(h);
  s.blocks.clear();
  s.open = false;
  return TRUE;
}

extern "C" HANDLE GetClipboardData(UINT format) {
  try {
    ClipboardState& s = State();
    if (!s.open || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
    const std::u16string text = VxWinClipboardText();
    if (text.empty()) return nullptr;
    s.blocks.reserve(s.blocks.size() + 1);
    HGLOBAL h = nullptr;
    if (format == CF_UNICODETEXT) {
      h = Block(text.data(), text.size() * sizeof(char16_t), sizeof(char16_t));
    } else {
      const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
      if (n <= 0) return nullptr;
      std::vector<char> narrow(static_cast<size_t>(n));
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
      h = Block(narrow.data(), narrow.size(), 1);
    }
    if (!h) return nullptr;
    s.blocks.push_back(h);
    return h;
  } catch (...) {
    return nullptr;
  }
}
