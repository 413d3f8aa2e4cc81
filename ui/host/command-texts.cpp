// The command texts sent to the graphics driver at the start of a document.
#include "ui/host/command-texts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "ui/setup/printer-data.h"

namespace {

constexpr size_t kPathChars = 260;
constexpr WCHAR kLibraryExtension[] = u"dll";

// The library's path: the driver folder, the help file's name with its
// extension (everything after the last dot of the name, or the whole name
// when it has none) replaced by "dll". False when the name is not a plain file
// name or the path does not fit.
bool LibraryPath(HANDLE printer, WCHAR* path) {
  WCHAR dir[kPathChars] = {};
  if (!PathGetDriverDirForPrinter(printer, dir, nullptr)) return false;
  WCHAR name[kPathChars] = {};
  if (!PdReadHelpFileName(name, sizeof name, printer)) name[0] = 0;  // none: "dll" alone
  if (name[0] && !PathIsPlainFileName(name)) return false;
  const WCHAR* ext = PathFindExtension(name, nullptr);
  const size_t keep = ext ? static_cast<size_t>(ext - name) : 0;
  const size_t dirLen = VxWideLen(dir);
  const size_t extLen = std::size(kLibraryExtension) - 1;
  if (dirLen + keep + extLen + 1 > kPathChars) return false;
  std::memcpy(path, dir, dirLen * sizeof(WCHAR));
  std::memcpy(path + dirLen, name, keep * sizeof(WCHAR));
  std::memcpy(path + dirLen + keep, kLibraryExtension, (extLen + 1) * sizeof(WCHAR));
  return true;
}

}  // namespace

HMODULE UiLoadCommandTextLibrary(HANDLE printer, HMODULE* library) {
  if (!library) return nullptr;
  if (*library) return *library;
  WCHAR path[kPathChars] = {};
  if (!LibraryPath(printer, path)) return nullptr;
  *library = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return *library;
}

int UiLoadCommandText(HANDLE printer, HMODULE* library, UINT stringId, WCHAR* text, int bound) {
  if (!text || bound <= 0) return 0;
  text[0] = 0;
  HMODULE lib = UiLoadCommandTextLibrary(printer, library);
  if (!lib) return 0;
  const int n = LoadStringW(lib, stringId, text, bound);
  if (n <= 0) text[0] = 0;
  return n > 0 ? n : 0;
}

void UiSendCommandTexts(HANDLE printer, HDC dc) {
  CommandTextRecord table[kCommandTextCount + 1];
  std::memset(table, 0, sizeof table);
  HMODULE library = nullptr;
  for (size_t i = 0; i < kCommandTextCount; ++i) {
    table[i].key = kCommandTextKeys[i].key;
    table[i].stringNumber = kCommandTextKeys[i].stringNumber;
    WCHAR text[kCommandTextUnits] = {};
    UiLoadCommandText(printer, &library, table[i].stringNumber, text, static_cast<int>(kCommandTextUnits));
    std::memcpy(table[i].text, text, sizeof text);
  }
  ExtEscape(dc, kEscCommandTexts, static_cast<int>(sizeof table), reinterpret_cast<LPCSTR>(table), 0, nullptr);
  if (library) FreeLibrary(library);
}
