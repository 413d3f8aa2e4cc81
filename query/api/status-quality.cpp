// The colour and quality statuses with rules of their own, and the
// manual-tray orientation.
#include "query/api/status-quality.h"

#include <vector>

#include "core/model/item.h"
#include "core/model/no-throw.h"
#include "core/settings/lists.h"
#include "core/settings/value-check.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-lists.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/status-values.h"
#include "query/api/value-checks.h"
#include "tables/item-ids.h"

namespace {

// Handles the colour, quality and manual-tray statuses where a value depends on a second item, on
// a capability or on the kind of object being adjusted. A set reads numbers from the caller's
// struct by offset, makes its checks and then writes the items; it answers 1, or -1 when refused,
// and a verify answers the same way. The reads return the struct's size, even for a null struct.
// User quality and toner save ask ApiGetCaps first, because its answers decide which words of the
// struct count.
constexpr uint32_t kCapsColorModes = 61;
constexpr uint32_t kCapsPrintMacros = 266;
constexpr uint32_t kCapsBalanceMacros = 268;
constexpr uint32_t kCapsTonerSaveShown = 274;
constexpr uint32_t kCapsTonerSaveLevels = 275;
// Colour mode 255: the mode a program chooses per object through this
// interface.
constexpr int16_t kColorModeApi = 255;
// Toner save shown in the user-quality dialog only.
constexpr int32_t kTonerSaveInQualityDialog = 2;
// User print macros: 32-39 the stored user qualities 0-7, 160 the caller's
// own settings, kept as user quality 128.
constexpr uint32_t kStoredQualityFirst = 32;
constexpr uint32_t kStoredQualityLast = 39;
constexpr uint32_t kOwnQuality = 160;
constexpr int32_t kOwnQualitySlot = 128;
// Colour-matching modes from 200 on stand for the colour profiles.
constexpr int32_t kProfileModeFirst = 200;

// Colour balance: the main items in the order of the struct.
constexpr uint32_t kBalanceItems[] = {kItemQdmColorBalanceR, kItemQdmColorBalanceG, kItemQdmColorBalanceB};
// Three 16-bit numbers start here, so red is at 8, green at 10 and blue at 12.
constexpr uint32_t kBalanceAt = 8;

// User quality struct.
constexpr uint32_t kPrintMacroAt = 4;
constexpr uint32_t kBalanceMacroAt = 8;
constexpr uint32_t kUserMacroAt = 12;
constexpr uint32_t kUseMacroAt = 28;

bool CapsOffered(DriverContext* ctx, uint32_t caps) {
  // Both 0 and -1 mean not offered; any other answer counts as offered.
  int32_t answer = ApiGetCaps(ctx, caps, nullptr);
  return answer != 0 && answer != -1;
}

bool ColorMatchingOn(DriverContext* ctx) { return ItemGetValue(ctx, kItemQdmColorMatching) != 0; }

// Colour mode 255 is in the capability's colour-mode list (a list that cannot
// be formed or held does not offer it).
bool ColorModeListOffersApi(DriverContext* ctx) {
  // The first call passes no buffer and yields the count, which sizes the list for the second
  // call.
  int32_t n = ApiGetCaps(ctx, kCapsColorModes, nullptr);
  if (n <= 0) return false;
  std::vector<uint32_t> list;
  // Growing the list may throw when memory is short; NoThrowRan turns that into a plain refusal.
  if (!NoThrowRan([&] { list.resize(static_cast<size_t>(n)); })) return false;
  n = ApiGetCaps(ctx, kCapsColorModes, list.data(), static_cast<uint32_t>(list.size()));
  // The second answer may differ from the first, so the loop stops at the smaller of that count
  // and the list's size; a negative answer reads nothing.
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i)
    if (list[static_cast<size_t>(i)] == static_cast<uint32_t>(kColorModeApi)) return true;
  return false;
}

// The stored user quality a user print macro names, loaded into the session.
void LoadStoredQuality(DriverContext* ctx, uint64_t macro) {
  // Macro 35 loads stored quality 3. A macro outside 32 to 39, such as 160, loads nothing.
  if (macro >= kStoredQualityFirst && macro <= kStoredQualityLast)
    QualityLoadByIndex(ctx, static_cast<int32_t>(macro - kStoredQualityFirst));
}

// Which of the two macro families the model offers. The set, the verify and the read of user
// quality all branch on this pair, so they have to judge it alike.
struct Macros {
  bool print, balance;
};
Macros MacrosOffered(DriverContext* ctx) {
  return {CapsOffered(ctx, kCapsPrintMacros), CapsOffered(ctx, kCapsBalanceMacros)};
}

}  // namespace

// ---- colour mode (39)

int32_t ApiSetColorMode(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  int16_t v = ApiValueShort(value, StatusObjectValue::kValue);
  // The number is a signed short in the struct, so it is turned into the item's form before the
  // check.
  if (!ApiValueAllowed(ctx, kItemQdmColorMode, ApiShortToItem(v))) return -1;
  if (v == kColorModeApi) {
    if (!ColorModeListOffersApi(ctx)) return -1;
    // While the adjust mode is 1, mode 255 is accepted only if the object being adjusted is the
    // image.
    if (ItemGetValue(ctx, kItemQdmAdjustMode) == 1 && ItemGetValue(ctx, kItemQdmAdjustObject) != kVariantImage)
      return -1;
  }
  return ApiWriteObjectItem(ctx, kItemQdmColorMode, v);
}

// ---- colour balance (43)

int32_t ApiSetColorBalance(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  // All three colours are checked before one is written, so a bad blue cannot leave a new red and
  // green behind. The check uses the main items, whichever object is being adjusted.
  for (uint32_t i = 0; i < 3; ++i)
    if (!ApiValueAllowed(ctx, kBalanceItems[i], ApiShortToItem(ApiValueShort(value, kBalanceAt + 2 * i)))) return -1;
  // The writes go to the items ApiAdjustedItem picks, which need not be the main ones just
  // checked.
  for (uint32_t i = 0; i < 3; ++i)
    ItemSetValue(ctx, ApiAdjustedItem(ctx, kBalanceItems[i]), ApiShortToItem(ApiValueShort(value, kBalanceAt + 2 * i)));
  return 1;
}

int32_t ApiVerifyColorBalance(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  // Compares the same adjusted items the set wrote, so the adjust settings must not change between
  // set and verify.
  for (uint32_t i = 0; i < 3; ++i)
    if (ApiItemShort(ctx, ApiAdjustedItem(ctx, kBalanceItems[i])) != ApiValueShort(value, kBalanceAt + 2 * i))
      return -1;
  return 1;
}

int32_t ApiGetColorBalance(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) {
    // Groups of red, green, blue: the settings, then their text, line and
    // image forms.
    for (uint32_t i = 0; i < 3; ++i) {
      // The first group comes from the main items, not from the adjusted ones that the set and the
      // verify use.
      ApiSetValueShort(value, kBalanceAt + 2 * i, ApiItemShort(ctx, kBalanceItems[i]));
      // Each group takes 6 bytes: a kind of 1 would start at 8 + 12 = 20, with green at 22 and
      // blue at 24.
      for (uint32_t kind = kVariantText; kind <= kVariantImage; ++kind)
        ApiSetValueShort(value, kBalanceAt + 6 * (kind + 1) + 2 * i,
                         ApiItemShort(ctx, ApiRemapItem(ctx, kBalanceItems[i], kind)));
    }
  }
  return static_cast<int32_t>(StatusObjectValue::kSize);
}

// ---- manual-tray orientation (58)

int32_t ApiSetManualOrientation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  uint32_t on = ApiValueWord(value, StatusPairValue::kFirst);
  // Switching off needs no check and ignores the second word, so the stored orientation stays for
  // the next time.
  if (on == 0) {
    ItemSetValue(ctx, kItemQdmExtOutput2OrientationManualTray, 0);
    return 1;
  }
  uint32_t orientation = ApiValueWord(value, StatusPairValue::kSecond);
  // Both words are tested before either is written, so the switch is never turned on with a
  // refused orientation.
  if (!ApiValueAllowed(ctx, kItemQdmExtOutput2OrientationManualTray, on) ||
      !ApiValueAllowed(ctx, kItemQdmOrientationManualTray, orientation))
    return -1;
  ItemSetValue(ctx, kItemQdmExtOutput2OrientationManualTray, on);
  ItemSetValue(ctx, kItemQdmOrientationManualTray, orientation);
  return 1;
}

int32_t ApiVerifyManualOrientation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value || !ApiItemHolds(ctx, kItemQdmExtOutput2OrientationManualTray, value, StatusPairValue::kFirst)) return -1;
  // With the switch off the orientation has no say, just as the set did not write it.
  if (ApiValueWord(value, StatusPairValue::kFirst) == 0) return 1;
  return ApiItemHolds(ctx, kItemQdmOrientationManualTray, value, StatusPairValue::kSecond) ? 1 : -1;
}

// ---- colour matching (266, 267, 269)

int32_t ApiSetIcmType(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  // The type can be set only while colour matching is on; the generic single-value setter does the
  // rest.
  if (!ApiStatusGateOpen(ctx, id) || !ColorMatchingOn(ctx)) return -1;
  return ApiSetSingleValue(ctx, id, value, changed, mode);
}

int32_t ApiSetIcmIntent(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (!value || !ApiStatusGateOpen(ctx, id) || !ColorMatchingOn(ctx)) return -1;
  // No check of the number is made here; the result is whatever ApiWriteObjectItem answers.
  return ApiWriteObjectItem(ctx, kItemQdmICMIntent, ApiValueShort(value, StatusObjectValue::kValue));
}

int32_t ApiSetMatchingMode(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  // The condition is the reverse of the type's and the intent's: a matching mode is accepted only
  // while colour matching is off.
  if (!value || !ApiStatusGateOpen(ctx, id) || ColorMatchingOn(ctx)) return -1;
  int16_t v = ApiValueShort(value, StatusObjectValue::kValue);
  // With 3 profiles, 202 is the last mode that passes and 203 is refused; with none, 200 is
  // already too high.
  if (v >= kProfileModeFirst + CapsCountColorProfiles(ctx)) return -1;
  return ApiWriteObjectItem(ctx, kItemQdmColorMatchingMode, v);
}

// ---- user quality (262)

int32_t ApiSetUserQuality(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (!value || !ApiFindStatusSwitch(id, nullptr)) return -1;
  const Macros macros = MacrosOffered(ctx);
  // This word picks the path: nonzero reads the user macro alone, zero reads the print and balance
  // macros alone.
  uint32_t use = ApiValueWord(value, kUseMacroAt);
  if (use != 0) {
    uint32_t user = ApiValueWord(value, kUserMacroAt);
    if (!ApiValueAllowed(ctx, kItemQdmUserPrintMacro, user)) return -1;
    if (user == kOwnQuality) {
      // The file's own failure does not stop the switch: the slot then keeps
      // what it held.
      QualitySaveByIndex(ctx, kOwnQualitySlot);
    } else {
      // The stored qualities also need the item to be shown; the caller's own settings do not.
      if (!ApiIsItemShown(ctx, kItemQdmUserPrintMacro)) return -1;
      LoadStoredQuality(ctx, user);
    }
    // Written after the save or load, so the saved quality holds the session as it was before the
    // switch, and a load cannot override the caller's choice.
    ItemSetValue(ctx, kItemQdmUseUserMacro, use);
    ItemSetValue(ctx, kItemQdmUserPrintMacro, user);
    // Where balance macros are offered without print macros, the balance macro moves to 32, the
    // value that stands for a stored quality.
    if (!macros.print && macros.balance) ItemSetValue(ctx, kItemQdmBalanceMacro, kStoredQualityFirst);
    return 1;
  }
  uint32_t print = ApiValueWord(value, kPrintMacroAt), balance = ApiValueWord(value, kBalanceMacroAt);
  // A macro the model does not offer is neither checked nor written, so its word may hold
  // anything.
  if (macros.print && !ApiValueAllowed(ctx, kItemQdmPrintMacro, print)) return -1;
  if (macros.balance && !ApiValueAllowed(ctx, kItemQdmBalanceMacro, balance)) return -1;
  ItemSetValue(ctx, kItemQdmUseUserMacro, 0);
  if (macros.print) ItemSetValue(ctx, kItemQdmPrintMacro, print);
  if (macros.balance) {
    // This item is 1 only around the rules run for the media type and ends at 0 whatever it held
    // before. The user macro is put to 32 inside that span, so the rules run with it in place.
    ItemSetValue(ctx, kItemWdmUIStart, 1);
    ItemSetValue(ctx, kItemQdmUserPrintMacro, kStoredQualityFirst);
    DmApplyItemNodesRules(ctx, kItemQdmMediaType);
    ItemSetValue(ctx, kItemWdmUIStart, 0);
    // Written after the rules, which therefore run while the former balance macro is still in the
    // item.
    ItemSetValue(ctx, kItemQdmBalanceMacro, balance);
    // The user macro is read back instead of assumed to be 32, so a change made by the rules
    // decides which quality is loaded.
    if (balance == kStoredQualityFirst) LoadStoredQuality(ctx, ItemGetValue(ctx, kItemQdmUserPrintMacro));
  }
  return 1;
}

int32_t ApiVerifyUserQuality(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  if (ApiValueWord(value, kUseMacroAt) != 0) {
    if (!ApiItemHolds(ctx, kItemQdmUserPrintMacro, value, kUserMacroAt)) return -1;
  } else {
    const Macros macros = MacrosOffered(ctx);
    if (macros.print && !ApiItemHolds(ctx, kItemQdmPrintMacro, value, kPrintMacroAt)) return -1;
    if (macros.balance) {
      // Balance macro 32 loaded a stored quality, which decides the rest.
      if (ApiValueWord(value, kBalanceMacroAt) == kStoredQualityFirst) return 1;
      if (!ApiItemHolds(ctx, kItemQdmBalanceMacro, value, kBalanceMacroAt)) return -1;
    }
  }
  // Reached by both paths, except for balance macro 32, which has returned already without
  // comparing the switch.
  return ApiItemHolds(ctx, kItemQdmUseUserMacro, value, kUseMacroAt) ? 1 : -1;
}

int32_t ApiGetUserQuality(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) {
    uint64_t user = ItemGetValue(ctx, kItemQdmUserPrintMacro);
    ApiSetValueWord(value, kPrintMacroAt, ItemGetValue(ctx, kItemQdmPrintMacro));
    ApiSetValueWord(value, kBalanceMacroAt, ItemGetValue(ctx, kItemQdmBalanceMacro));
    ApiSetValueWord(value, kUserMacroAt, user);
    // Balance macros alone: only the caller's own settings count as the switch on.
    const Macros macros = MacrosOffered(ctx);
    // With balance macros alone, user macro 32 reports the switch as 0 even if the item is on,
    // while 160 reports the item as it is.
    bool hidden = !macros.print && macros.balance && user != kOwnQuality;
    ApiSetValueWord(value, kUseMacroAt, hidden ? 0 : ItemGetValue(ctx, kItemQdmUseUserMacro));
  }
  return static_cast<int32_t>(StatusSwitchValue::kSize);
}

// ---- toner save (264)

int32_t ApiSetTonerSave(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  int32_t shown = ApiGetCaps(ctx, kCapsTonerSaveShown, nullptr);
  if (shown == 0 || shown == -1) return -1;
  // An answer of 2 limits toner save to the user-quality mode; outside it the set records error
  // 1000, which the plain refusal above does not.
  if (shown == kTonerSaveInQualityDialog && !ApiIsUserQualityMode(ctx)) {
    ApiSetLastError(ctx, 1000);
    return -1;
  }
  // When this answers true the set is done, and the level in the struct is not looked at.
  if (ApiSwitchValueOff(ctx, id, value)) return 1;
  uint32_t level = ApiValueWord(value, StatusSwitchValue::kValue);
  // The level must then equal the stored one and is not written again; otherwise it is checked and
  // stored.
  if (ApiGetCaps(ctx, kCapsTonerSaveLevels, nullptr) == 1) {
    // A single level offered: it is the one in force.
    if (ItemGetValue(ctx, kItemQdmTonerSave) != level) return -1;
  } else {
    if (!ApiValueAllowed(ctx, kItemQdmTonerSave, level)) return -1;
    ItemSetValue(ctx, kItemQdmTonerSave, level);
  }
  // The switch is written last, so a refused level cannot leave toner save turned on.
  ItemSetValue(ctx, kItemQdmFuncSelectTonerSave, ApiValueWord(value, StatusSwitchValue::kSwitch));
  return 1;
}

int32_t ApiVerifyTonerSave(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  // A struct with its switch off passes without a look at the items; otherwise both the switch and
  // the level must match.
  if (ApiValueWord(value, StatusSwitchValue::kSwitch) == 0) return 1;
  return ApiItemHolds(ctx, kItemQdmFuncSelectTonerSave, value, StatusSwitchValue::kSwitch) &&
                 ApiItemHolds(ctx, kItemQdmTonerSave, value, StatusSwitchValue::kValue)
             ? 1
             : -1;
}
