// Fuzz target: PJL text of any bytes, line by line, and the full command text
// of a recorded value set taken from the same bytes, over a context of the
// sample model. Every line the builder writes must read back; the context's
// settings are put back after every input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/model/context.h"
#include "core/model/pjl.h"
#include "platform/sysinfo.h"
#include "tests/support/sample-printer.h"

namespace {

// Every line of a generated text reads back; only a counted NUL may follow.
void CheckReadsBack(const PjlTextBuffer& b) {
  char name[kPjlTokenSize], value[kPjlTokenSize];
  int32_t at = 0;
  while (at < b.length && b.text[at] != '\0') {
    const int n = PjlParseSetLine(b.text + at, name, value);
    if (n <= 0) std::abort();
    at += n;
  }
  if (at < b.length - 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  char name[kPjlTokenSize], value[kPjlTokenSize];
  for (const char* p = text.c_str();;) {
    const int n = PjlParseSetLine(p, name, value);
    if (n <= 0) break;
    if (std::strlen(name) > static_cast<size_t>(kPjlTokenMax) || std::strlen(value) > static_cast<size_t>(kPjlTokenMax))
      std::abort();
    p += n;
  }
  PjlFindValueInText(text.c_str(), "FORCEFEED", value);

  voxt::sample::SampleSession* s = voxt::sample::OpenSampleSession();
  if (!s) return 0;
  // Pairs of (item, value) from the bytes: two bytes of item, four of value.
  PjlValueSet set;
  PjlValueSetInit(&set);
  for (size_t i = 0; i + 6 <= size; i += 6) {
    const uint32_t item = (data[i] | (data[i + 1] << 8)) % (kPjlSetItems + 1);
    int32_t v;
    std::memcpy(&v, data + i + 2, sizeof v);
    PjlRecord(&set, item, v);
  }
  PjlHandle handle{s->ctx, &set, text.c_str()};
  PjlRefreshPunchHole(&handle);
  PjlBookletFromBinding(&handle);
  PjlCombinePunch(&handle, PjlRecordedValue(&set, 120));
  PjlCombineBinding(&handle, PjlRecordedValue(&set, 94));

  PjlTextBuffer b{};
  if (PjlTextInit(&b) == 0) {
    PjlBuildFullText(&b, &handle);
    CheckReadsBack(b);
    PjlTextTruncate(&b, 0);
    PjlAppendForceFeed(&b, &handle, text.c_str(), size & 1);
    CheckReadsBack(b);
    PjlTextTruncate(&b, 0);
    PjlAppendWatermarkLines(&b, s->ctx, size & 1);
  }
  PjlTextFree(&b);
  PjlRederivePunch(&handle);
  std::memcpy(s->ctx->devmode->bytes, s->saved.bytes, sizeof s->saved.bytes);
  return 0;
}
