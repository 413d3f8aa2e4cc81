// Fuzz target: settings files read whole into memory, keys found from a cursor,
// and the file rewritten with a new section first.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings/memini.h"
#include "platform/base.h"
#include "platform/paths.h"

namespace {

std::string HostPath() {
  static std::string path = [] {
    std::string p;
    VxMapPath(u"C:\\fuzz\\memini.qst", &p);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = HostPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const WCHAR* file = u"C:\\fuzz\\memini.qst";
  IniText* text = IniLoadFileText(file, 0);
  if (!text) return 0;
  static const WCHAR* const kSections[] = {u"VOXTPrnSection", u"A", u"s", u"Common"};
  static const WCHAR* const kKeys[] = {u"QstVersion", u"k", u"Tray1", u"a", u"dmDefaultSource"};
  for (const WCHAR* section : kSections) {
    const char* body = IniTextFindSection(section, text);
    // The starting offset is the input's first byte, 0 to 255, whatever the length of the section.
    // The keys of one section then share the cursor, so each lookup starts from where the previous
    // one left it.
    uint32_t cursor = size ? data[0] : 0;
    for (const WCHAR* key : kKeys) {
      WCHAR value[16];
      IniTextGetString(key, u"d", value, 16, body, &cursor);
      // One character leaves room for the terminator alone, so even the default "d" cannot fit.
      WCHAR one[1];
      IniTextGetString(key, u"d", one, 1, body, &cursor);
      IniTextGetInt(key, 7, body, &cursor);
    }
  }
  IniFreeFileText(text);
  // The last byte decides on the rewrite, so for inputs longer than one byte it varies
  // independently of the cursor's start.
  if (size && (data[size - 1] & 3) == 0) {
    IniSectionBuffer buf{};
    if (IniSectionBufferInit(&buf)) {
      // The offset is passed by address through both appends, then serves as the length of the
      // text to write.
      uint32_t off = 0;
      IniTextAppendSection(&off, u"A", &buf);
      IniTextAppendKey(&off, u"k", u"v", &buf);
      IniWriteSectionText(nullptr, file, u"A", buf.data, off);
      IniSectionBufferFree(&buf);
    }
  }
  return 0;
}
