// Fuzz target: a DEVMODE of any bytes and any length merged into a context of
// the sample model, under each caller's flags, after the copies and version
// checks on the same bytes. The context's settings block is put back after
// every input so each input starts from the same context.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/model/context.h"
#include "core/settings/devmode-merge.h"
#include "platform/sysinfo.h"
#include "tests/support/sample-printer.h"

namespace {

const uint32_t kFlags[] = {kMergeFromSpooler, kMergeOwnAgain, kMergeSettingsFile,
                           kMergeRun | kMergePrompt | kMergeKeepJobNotices | kMergeImageForm};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voxt::sample::SampleSession* s = voxt::sample::OpenSampleSession();
  if (!s) return 0;
  // The bytes exactly as long as the input, so reading past them shows.
  std::vector<BYTE> dm(data, data + size);
  const BYTE* p = size ? dm.data() : nullptr;
  std::vector<BYTE> target(s->saved.bytes, s->saved.bytes + DmGetExternalSize());
  DmCopyDriverDevmode(p, size, target.data(), target.size());
  DmConvertCopy(p, size, target.data(), target.size());
  DmCheckVersion(p, size);
  DmGetSpecVersion(p, size);
  const uint32_t flags = kFlags[size ? data[size - 1] % std::size(kFlags) : 0];
  DmMergeIntoContext(s->ctx, p, size, flags);
  std::memcpy(s->ctx->devmode->bytes, s->saved.bytes, sizeof s->saved.bytes);
  return 0;
}
