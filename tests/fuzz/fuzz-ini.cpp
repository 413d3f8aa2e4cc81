// Fuzz target: ini files as the profile functions read and rewrite them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// The path is mapped and its folder created on the first call only; later inputs reuse the stored
// string.
std::string HostPath() {
  static std::string path = [] {
    std::string p;
    VxMapPath(u"C:\\fuzz\\fuzz.ini", &p);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = HostPath();
  // Mode "wb" empties the file first, so neither the last input nor the keys written below carry
  // over.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const WCHAR* file = u"C:\\fuzz\\fuzz.ini";
  WCHAR names[512];
  GetPrivateProfileSectionNamesW(names, 512, file);
  WCHAR small[3];
  GetPrivateProfileSectionNamesW(small, 3, file);
  // The names come back as consecutive terminated strings, so the buffer read as one string is the
  // first section.
  const WCHAR* first = names[0] ? names : u"s";
  WCHAR section[1024];
  GetPrivateProfileSectionW(first, section, 1024, file);
  WCHAR keys[256];
  // A null key asks for the section's key names, again as consecutive strings.
  GetPrivateProfileStringW(first, nullptr, u"", keys, 256, file);
  WCHAR value[64];
  GetPrivateProfileStringW(first, keys[0] ? keys : u"k", u"d", value, 64, file);
  GetPrivateProfileIntW(first, keys[0] ? keys : u"k", 7, file);
  // A file starting with a space (0x20) is rewritten, one starting with '[' (0x5B) is only read.
  if (size && (data[0] & 3) == 0) {
    WritePrivateProfileStringW(first, u"Added", u"1", file);
    WritePrivateProfileStringW(first, keys[0] ? keys : u"k", nullptr, file);
  }
  return 0;
}
