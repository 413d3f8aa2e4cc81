// The interface's resource bundles and language indexes (ui-resources.h).
#include "ui/host/ui-resources.h"

#include <iterator>
#include <string>

#include "core/model/language.h"
#include "core/model/model-query.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/sysinfo.h"

namespace {

constexpr uint32_t kPathChars = 261;

// Placeholder (user-interface paths): the picture bundle's path, the driver
// folder and the model's resource-library name with its eighth character from
// the end set to 'C' and its sixth and fifth to 'X' (an 8.3 name "QD41E1US.DLL"
// names "QD41C1XX.DLL"). A name that is no plain 8.3 file name names no
// bundle: its fixed places would fall outside it.
bool PicturePathPending(DriverContext* ctx, WCHAR (&path)[kPathChars]) {
  const WCHAR* name = ModelGetResDllName(ctx);
  if (!PathIsPlainFileName(name)) return false;
  const std::u16string_view n(name);
  if (n.size() != 12 || n[8] != u'.') return false;
  const WCHAR* dir = PathGetDriverDir(ctx);
  if (!dir) return false;
  std::u16string_view d(dir);
  if (d.size() + n.size() >= kPathChars) return false;
  d.copy(path, d.size());
  n.copy(path + d.size(), n.size());
  const size_t end = d.size() + n.size();
  path[end] = 0;
  path[end - 8] = u'C';
  path[end - 6] = u'X';
  path[end - 5] = u'X';
  return true;
}

}  // namespace

// UiResLoadString: the one loader of the core; this library's hook only names
// it, so every caller of ResLoadString in the interface library reads its
// strings the same way.
void UiResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate) {
  ResLoadStringShared(ctx, id, buffer, capacity, decorate);
}

// UiLoadPictureLibrary: a bundle of pictures, so it is read as a data file and
// never run; a failed load is tried again at the next use.
HMODULE UiLoadPictureLibrary(DriverContext* ctx) {
  if (!ctx) return nullptr;
  if (!ctx->secondLibrary) {
    WCHAR path[kPathChars];
    if (!PicturePathPending(ctx, path)) return nullptr;
    ctx->secondLibrary = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  return ctx->secondLibrary;
}

// Placeholders (printer-data values): the help file's name as the printer data
// keeps it, in place of the driver information's.
int16_t ResGetDriverHelpLanguageIndex(DriverContext* ctx) { return ResGetHelpLanguageIndex(ctx); }
const WCHAR* ResGetDriverHelpLanguageCode(DriverContext* ctx) { return ResGetHelpLanguageCode(ctx); }

uint16_t ResGetUserLocaleLanguageIndex() { return ResLanguageIndexFromLcid(GetUserDefaultLCID()); }

uint16_t ResLanguageIndexFromLcid(LCID lcid) {
  return ResLanguageIndexFromLangId(static_cast<uint16_t>(lcid & 0x3FF), static_cast<uint16_t>((lcid >> 10) & 0x3F));
}

// ResLanguageIndexFromLangId: a row of sublanguage 0 answers only a request of
// sublanguage 0, so of the locales with a sublanguage only the two Chinese
// rows give an index.
uint16_t ResLanguageIndexFromLangId(uint16_t primary, uint16_t sub) {
  for (const LanguageEntry* e = ResGetLanguageTable(); e->index != -1; ++e)
    if (e->primary == primary && (sub == 0 || (e->sub != 0 && e->sub == sub))) return static_cast<uint16_t>(e->index);
  return kLanguageIndexNone;
}

uint16_t ResGetLanguageIdW(int32_t index) { return ResGetLanguageId(index, nullptr); }
