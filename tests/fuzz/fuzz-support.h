// What the fuzz targets that reach past a parser share: a scratch root of the
// process's own, removed when the process ends; the sample printer in it; the
// built libraries copied into its driver folder as set-up installs them; and
// files written from the input.
//
// A library the driver loads and unloads by itself (the graphics driver, the
// output library, the management and job-information stand-ins) is loaded once
// here and never unloaded: libFuzzer keeps reading the coverage counters of
// every library it has seen, so one that left the process would take them
// along.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tests/support/sample-printer.h"
#include "ui/devmode/ui-devmode.h"

namespace voxt::fuzz {

// The process's root: a new temporary folder, made at the first call and
// removed when the process exits.
inline const std::string& ScratchRoot() {
  static const std::string root = [] {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "voxt-fuzz-XXXXXX").string();
    std::string made = mkdtemp(tmpl.data()) ? tmpl : std::string();
    if (made.empty()) {
      std::fprintf(stderr, "fuzz: no temporary root could be made\n");
      std::abort();
    }
    setenv("VOXT_ROOT", made.c_str(), 1);
    VxSetRoot(made);
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(VxGetRoot(), e);
    });
    return made;
  }();
  return root;
}

// The host path of a Windows path inside the root ("" when it maps outside).
inline std::string Host(std::u16string_view win) {
  std::string host;
  return VxMapPath(win, &host) ? host : std::string();
}

// Writes `size` bytes as the whole file (its folders made); false when it
// cannot be written.
inline bool WriteHostFile(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
inline bool PutFile(std::u16string_view win, const void* data, size_t size) {
  return WriteHostFile(Host(win), data, size);
}
inline bool PutFile(std::u16string_view win, std::string_view text) { return PutFile(win, text.data(), text.size()); }

// Keeps a library loaded for the life of the process (see the top).
inline void Pin(const std::string& hostPath) { (void)dlopen(hostPath.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE); }

// Copies built libraries (file names of the build's out folder) into `winDir`
// and pins those that are code.
inline void Install(std::u16string_view winDir, std::initializer_list<const char*> files) {
  const std::string dir = Host(winDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const char* file : files) {
    const std::string to = dir + "/" + file;
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/" + file, to,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (std::string_view(file) != "QD41E1US.so") Pin(to);
  }
}

// The sample printer `name` in the scratch root, set up by an administrator,
// its driver folder holding `files`; null when the spooler refuses. The handle
// stays open.
inline HANDLE SamplePrinter(const std::u16string& name, std::initializer_list<const char*> files) {
  ScratchRoot();
  VxSettingSet("admin", "1", false);
  HANDLE h = voxt::sample::SetUpSamplePrinter(name, u"VOXT Fuzz Driver", voxt::sample::ReadSampleModel());
  if (h) Install(VxPrinterDriverFilesDirectory(nullptr), files);
  return h;
}

// A context of the sample printer "F1" under the printer-interface library's
// shared steps, its settings ini in C:\_voxt, with a copy of its settings
// block so each input can start from the same settings.
struct Session {
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  DriverDevmode saved{};
  // The settings as they were before the input.
  void Restore() { std::memcpy(ctx->devmode->bytes, saved.bytes, sizeof saved.bytes); }
};

// Made once per process, with `files` in the driver folder; `prepare` (may be
// null) runs before the context is made, for what its creation should find.
// Null when the context or its DEVMODE cannot be made.
inline Session* InterfaceSession(std::initializer_list<const char*> files, void (*prepare)(HANDLE printer) = nullptr) {
  static Session* s = [&]() -> Session* {
    static Session o;
    ScratchRoot();
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    CoreSetVariant(&v);
    VxEnsureSystemFolders();
    std::error_code ec;
    std::filesystem::create_directories(Host(u"C:\\_voxt"), ec);
    o.printer = SamplePrinter(u"F1", files);
    if (!o.printer) return nullptr;
    if (prepare) prepare(o.printer);
    o.ctx = CtxCreateEx(o.printer, o.printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
    if (!o.ctx || !o.ctx->devmode) return nullptr;
    o.saved = *o.ctx->devmode;
    return &o;
  }();
  return s;
}

// Reads input bytes in order; past the end every read gives zeros.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
  // The next `n` bytes (fewer at the end).
  std::string_view take(size_t n) {
    n = n < size - at ? n : size - at;
    std::string_view s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
  // Up to the next NUL (skipped) or the end.
  std::string_view text() {
    size_t n = 0;
    while (at + n < size && data[at + n]) ++n;
    std::string_view s = take(n);
    if (at < size) ++at;
    return s;
  }
  std::string_view rest() { return take(size - at); }
};

// A narrow text as UTF-16, one unit a byte (the code page does not matter to
// the parsers fed this way: they see every unit value below 256).
inline std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

}  // namespace voxt::fuzz
