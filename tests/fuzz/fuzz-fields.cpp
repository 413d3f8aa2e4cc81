// Fuzz target: a bundle text used as a message format, filled with checked
// fields from a text and numbers taken from the same bytes. The output stays in
// its buffer, terminated, and no field reads past the arguments it was given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base.h"
#include "platform/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: how many arguments (0 to 8) and which are texts; then the
  // format as UTF-16, terminated here.
  const size_t count = data[0] % 9;
  const uint8_t kinds = data[1];
  std::vector<WCHAR> format((size - 2) / 2 + 1, 0);
  std::memcpy(format.data(), data + 2, (size - 2) / 2 * 2);
  const WCHAR text[] = u"argument";
  VxFormatArg args[8];
  for (size_t i = 0; i < count; ++i) {
    args[i].isText = (kinds >> i) & 1;
    args[i].text = text;
    args[i].number = static_cast<long long>(i * 40503u);
  }
  for (size_t cap : {size_t{1}, size_t{7}, size_t{300}}) {
    std::vector<WCHAR> out(cap + 1, 0xBEEF);
    const int n = VxFormatFieldsW(out.data(), cap, format.data(), args, count);
    if (out[cap] != 0xBEEF) std::abort();
    const size_t len = VxWideLen(out.data());
    if (len >= cap || (n >= 0 && static_cast<size_t>(n) != len)) std::abort();
  }
  return 0;
}
