// The authentication-fields test and the build switches.
#include "ui/host/ui-paths.h"

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "tables/item-ids.h"

// AuthGetFilledFields: only whether a field is empty is looked at, so one
// character is read of each.
uint32_t AuthGetFilledFields(DriverContext* ctx, uint32_t mask) {
  if (!ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode)) return 0;
  auto filled = [&](uint32_t item) {
    WCHAR text[2] = {};
    ItemRecord* r = ItemFindById(ctx, item);
    return r && ItemReadText(ctx, r, text, 2) && text[0] != 0;
  };
  uint32_t bits = 0;
  if ((mask & kAuthUserName) && filled(kItemWdmAuthenticationUserName)) bits |= kAuthUserName;
  if ((mask & kAuthPassword) && filled(kItemWdmAuthenticationPassword)) bits |= kAuthPassword;
  if ((mask & kAuthNetworkKey) && ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode) &&
      filled(kItemWdmAuthenticationNetworkKey))
    bits |= kAuthNetworkKey;
  return bits;
}

// Placeholders until the switches land.
int BuildHasUiSwitch(int n) { return n == 1 ? 1 : 0; }
int UiUseGenericTrayNote() { return 0; }
