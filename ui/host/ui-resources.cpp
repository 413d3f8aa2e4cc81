// The interface's resource bundles and language indexes (ui-resources.h).
#include "ui/host/ui-resources.h"

#include "core/model/language.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/sysinfo.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"

namespace {

constexpr uint32_t kHelpNameChars = 261;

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
    const WCHAR* path = ResGetPictureDllPath(ctx);
    if (!path) return nullptr;
    ctx->secondLibrary = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  return ctx->secondLibrary;
}

// The help file's language: the two letters before the extension of its name.
int16_t ResGetDriverHelpLanguageIndex(DriverContext* ctx) {
  WCHAR name[kHelpNameChars];
  if (!SysGetDriverHelpFileName(ctx, name, kHelpNameChars)) return kDefaultLanguageIndex;
  return ResLanguageIndexFromFileName(name);
}

const WCHAR* ResGetDriverHelpLanguageCode(DriverContext* ctx) {
  WCHAR name[kHelpNameChars];
  if (!SysGetDriverHelpFileName(ctx, name, kHelpNameChars)) return ResLanguageCodeForIndex(kDefaultLanguageIndex);
  return ResLanguageCodeFromFileName(name);
}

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
