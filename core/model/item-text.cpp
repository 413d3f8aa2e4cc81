// Text items.
//
// Fields sit at any byte offset and hold little-endian UTF-16 or ANSI bytes, so
// they are read and written a byte pair at a time, never through a WCHAR*.
#include "core/model/item-text.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "core/model/no-throw.h"
#include "platform/base.h"
#include "platform/codepage.h"

namespace {

const WCHAR kWrong[] = u"wrong";

// ANSI bytes -> wide text (system code page); false when the text could not
// be converted (out of memory), so it is never taken for an empty one.
bool AnsiToWide(const char* s, size_t n, std::u16string* out) {
  out->clear();
  if (n == 0) return true;
  int need = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0);
  if (need <= 0) return false;
  out->assign(static_cast<size_t>(need), u'\0');
  int got = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), out->data(), need);
  if (got <= 0) return false;
  out->resize(static_cast<size_t>(got));
  return true;
}

// Wide text -> ANSI bytes (system code page); false as above.
bool WideToAnsi(const WCHAR* s, std::string* out) {
  out->clear();
  size_t n = VxWideLen(s);
  if (n == 0) return true;
  int need = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (need <= 0) return false;
  out->assign(static_cast<size_t>(need), '\0');
  int got = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), out->data(), need, nullptr, nullptr);
  if (got <= 0) return false;
  out->resize(static_cast<size_t>(got));
  return true;
}

}  // namespace

// AnsiFit.
size_t AnsiFit(std::string_view s, size_t limit) {
  size_t i = 0;
  while (i < s.size()) {
    size_t step = (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

// ItemTextCapacity: the buffer size the plain read assumes.
size_t ItemTextCapacity(const ItemRecord* record) {
  if (!record) return 0;
  uint32_t type = ItemGetType(record);
  if (ItemTypeIsNarrowText(type)) return ItemGetSize(record);
  if (ItemTypeIsWideText(type)) return ItemGetSize(record) / 2;
  return std::size(kWrong);
}

// ItemReadText: the plain form, with the buffer size the field implies.
BYTE* ItemReadText(DriverContext* ctx, const ItemRecord* record, WCHAR* buffer) {
  return ItemReadText(ctx, record, buffer, ItemTextCapacity(record));
}

// ItemReadText: the text of the field, bounded by the field and the buffer.
BYTE* ItemReadText(DriverContext* ctx, const ItemRecord* record, WCHAR* buffer, size_t capacity) {
  if (!ctx || !record || !buffer) return nullptr;
  BYTE* p = ItemGetFieldPtr(ctx, record);
  if (!p) return nullptr;
  if (capacity == 0) return p;
  uint32_t type = ItemGetType(record);
  uint32_t size = ItemGetSize(record);
  if (ItemTypeIsNarrowText(type)) {
    size_t n = strnlen(reinterpret_cast<const char*>(p), size);
    std::u16string wide;
    if (!NoThrow(false, [&] { return AnsiToWide(reinterpret_cast<const char*>(p), n, &wide); })) {
      buffer[0] = 0;  // out of memory: no text, and the read reports failure
      return nullptr;
    }
    VxWideCopy(buffer, capacity, wide);
  } else if (ItemTypeIsWideText(type)) {
    size_t chars = size / 2, n = 0;
    while (n < chars && n + 1 < capacity) {
      WCHAR c = static_cast<WCHAR>(DmRead16(p, 2 * n));
      if (c == 0) break;
      buffer[n++] = c;
    }
    buffer[n] = 0;
  } else {
    VxWideCopy(buffer, capacity, kWrong);
  }
  return p;
}

// ItemWriteText: clear and mark, then store the text cut to the field.
BYTE* ItemWriteText(DriverContext* ctx, ItemRecord* record, const WCHAR* text) {
  if (!ctx || !record || !text) return nullptr;
  BYTE* p = ItemGetFieldPtr(ctx, record);
  if (!p) return nullptr;
  uint32_t type = ItemGetType(record);
  uint32_t size = ItemGetSize(record);
  // Converted before the field is cleared: out of memory leaves the old text.
  std::string narrow;
  if (size && ItemTypeIsNarrowText(type) && !NoThrow(false, [&] { return WideToAnsi(text, &narrow); })) return nullptr;
  ItemWriteValue(ctx, record, 0);
  if (size == 0) return p;
  if (ItemTypeIsNarrowText(type)) {
    std::memcpy(p, narrow.data(), AnsiFit(narrow, size - 1));
  } else if (ItemTypeIsWideText(type)) {
    size_t chars = size / 2;
    for (size_t i = 0; i + 1 < chars && text[i]; ++i) DmWrite16(p, 2 * i, text[i]);
  }
  return p;
}

// ItemWriteNarrowText: the text's own length bounds the read, the field the
// write; a double-byte character that does not fit whole is left out.
BYTE* ItemWriteNarrowText(DriverContext* ctx, ItemRecord* record, const char* text, size_t length) {
  if (!ctx || !record || !text) return nullptr;
  BYTE* p = ItemGetFieldPtr(ctx, record);
  const uint32_t size = ItemGetSize(record);
  if (!p || !ItemTypeIsNarrowText(ItemGetType(record)) || size == 0) return nullptr;
  const std::string_view view(text, strnlen(text, length));
  ItemWriteValue(ctx, record, 0);
  std::memcpy(p, view.data(), AnsiFit(view, size - 1));
  return p;
}
