// The interface's resource bundles and language indexes (ui-resources.h).
#include "ui/host/ui-resources.h"

// Placeholder (language resources): the core's loader and decoration.
void UiResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate) {
  ResLoadStringShared(ctx, id, buffer, capacity, decorate);
}
// Placeholder (language resources): no picture bundle.
HMODULE UiLoadPictureLibrary(DriverContext*) { return nullptr; }
// Placeholders (language resources): English, and no locale is known.
int16_t ResGetDriverHelpLanguageIndex(DriverContext*) { return 1; }
const WCHAR* ResGetDriverHelpLanguageCode(DriverContext*) { return u"us"; }
uint16_t ResGetUserLocaleLanguageIndex() { return kLanguageIndexNone; }
uint16_t ResLanguageIndexFromLcid(LCID) { return kLanguageIndexNone; }
uint16_t ResLanguageIndexFromLangId(uint16_t, uint16_t) { return kLanguageIndexNone; }
uint16_t ResGetLanguageIdW(int32_t) { return 0; }
