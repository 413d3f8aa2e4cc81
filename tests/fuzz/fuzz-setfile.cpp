// Fuzz target: a settings file of any bytes imported into a context of the
// sample model under each caller's flags (plain, unfiltered, preset, quality,
// stamp, free size, device items, conversion). The context's settings block is
// put back after every input so each input starts from the same context.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/model/context.h"
#include "core/settings/setfile.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "tests/support/sample-printer.h"

namespace {

constexpr const WCHAR* kFile = u"C:\\fuzz\\import.qst";

struct Session {
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  DriverDevmode saved{};
  std::string host;
};

Session* Open() {
  static Session s = [] {
    Session o;
    VxSettingSet("admin", "1", false);
    o.printer = voxt::sample::SetUpSamplePrinter(u"F1", u"DrvF", voxt::sample::ReadSampleModel());
    o.ctx = o.printer ? CtxCreateEx(o.printer, o.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr) : nullptr;
    if (o.ctx && o.ctx->devmode) o.saved = *o.ctx->devmode;
    VxMapPath(kFile, &o.host);
    std::filesystem::create_directories(std::filesystem::path(o.host).parent_path());
    return o;
  }();
  return s.ctx && s.ctx->devmode && !s.host.empty() ? &s : nullptr;
}

const uint32_t kFlags[] = {0,    kSetFileUnfiltered, kSetFilePreset | kSetFileUnfiltered, kSetFileQuality,
                           kSetFileStamp, kSetFileFreeSize, kSetFileSourceFreeSize, kSetFileDeviceItems,
                           kSetFileConversion | kSetFileQuality, kSetFileWorkArea | kSetFileQuality};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Session* s = Open();
  if (!s) return 0;
  if (FILE* f = std::fopen(s->host.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const uint32_t flags = kFlags[size ? data[0] % std::size(kFlags) : 0];
  SetFileImport(s->printer, kFile, flags, s->ctx);
  std::memcpy(s->ctx->devmode->bytes, s->saved.bytes, sizeof s->saved.bytes);
  return 0;
}
