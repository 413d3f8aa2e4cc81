// Capability handlers of ids 65-127, 257-282 and the extra ids (caps-ids.h).
#include <algorithm>
#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/rule-engine.h"
#include "core/model/snapshot.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/value-check.h"
#include "platform/codepage.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-handlers.h"
#include "query/api/caps-ids.h"
#include "query/api/shared-tables.h"
#include "query/api/versions.h"
#include "tables/item-ids.h"

namespace {

// Answers capability queries for the higher ids, one handler per id, from the current settings,
// the model data and the API version. A handler with a gate tests that item or capability first
// and answers 0 when it is not met. List handlers gather values in a CapsValueList and hand the
// caller's buffer and capacity to its Write. Where a list depends on a setting, the setting is
// changed in place under an area copy or a pushed snapshot, which has to be put back before the
// answer is given. Names of user qualities and colour profiles keep the order of the corresponding
// value lists.
constexpr uint32_t kCapsStapleTypes = 40;
constexpr uint32_t kCapsPunchTypes = 41;
constexpr uint32_t kCapsColorPrinting = 8;
constexpr uint32_t kCapsPresets = 85;
constexpr uint32_t kCapsColorMatching = 276;
constexpr uint32_t kCapsEdgeCorner = 108;
constexpr uint32_t kCapsUserQualities = 271;
// The folding list with and without a folding unit.
constexpr int32_t kFoldingWithUnit[] = {0, 1, 2, 3};
// Notification controls of caps 77: (dialog, control, value).
struct NotifyControl {
  int32_t dialog, control, value;
};
constexpr NotifyControl kNotifyControls[] = {{1022, 2878, 1}, {1023, 2879, 2}};
constexpr int32_t kDialogSecureAuth = 4019;
// Authentication answers of caps 82.
constexpr int32_t kAuthPlain = 1;
constexpr int32_t kAuthSecure = 2;
// Preset names: characters of a read name, bytes of a slot's text.
constexpr uint32_t kPresetNameChars = 261;
constexpr uint32_t kPresetKeyChars = 64;
// The N-up kind whose types caps 105 adds.
constexpr uint32_t kNupKindBooklet = 9;
// The user-quality value of the API's own quality, and the first stored one.
constexpr int32_t kUserQualityApi = 160;
constexpr int32_t kUserQualityFirst = 32;
constexpr uint32_t kUserQualityNameBytes = 33;
// Toner-save dialogs, in the order caps 274 prefers them.
constexpr int32_t kTonerDialogs[] = {1006, 1029};
// Operating-system kinds without colour matching.
constexpr uint32_t kOsKindsNoMatching = 1;
// The first value of a colour-matching profile.
constexpr int32_t kProfileFirstValue = 200;
constexpr uint32_t kProfileNameChars = 261;
// These limits are compared with >, except kVersionBit9, which uses >=. The first versions that
// pass are therefore 10, 13, 15, 17 and 18, in the order of the constants; keep the operator in
// mind when changing a number.
constexpr int32_t kVersionAboveNine = 9;
constexpr int32_t kVersionAboveTwelve = 12;
constexpr int32_t kVersionBit9 = 15;
constexpr int32_t kVersionBit10 = 16;
constexpr int32_t kVersionHeaderFooter = 17;
constexpr uint32_t kFunc1Bit9 = 0x200;
constexpr uint32_t kFunc1Bit10 = 0x400;

// Tests option 0 for not being hidden and nothing more, so the disabled state is not asked about
// here. The notification controls of caps 77 are stricter and must be enabled too.
bool Usable(DriverContext* ctx, uint32_t item) { return ApiIsOptionUsable(ctx, item, 0, kUsableNotHidden) != 0; }

// The list of a model's own types, given when `gate` (another id's list) is
// not empty; a list that cannot be formed answers 0.
int32_t ListWhenOffered(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity, uint32_t gateId,
                        uint16_t item) {
  // The gate is asked for its count only, hence the null buffer, and it looks at the item's PJL
  // values. The answer below comes from the option values of the same item, so the two lists need
  // not have equal lengths.
  if (CapsPjlValueList(ctx, gateId, nullptr, kCapsAnyCount, item) <= 0) return 0;
  return std::max(CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, item), 0);
}

// Caps 82's condition for the answer 2: the secure authentication dialog is
// there, not hidden, and its mode usable.
bool SecureAuthOffered(DriverContext* ctx) {
  const DialogRecord* dialog = CtxFindDialog(ctx, kDialogSecureAuth);
  if (!dialog) return false;
  // A dialog without a name, or with a name that has no symbol, skips the rule test; the mode item
  // alone then decides.
  const SymbolEntry* symbol = dialog->name ? ItemFindSymbolByName(dialog->name) : nullptr;
  if (symbol && RuleIsHiddenBySymbol(symbol->symbol, 0, ctx) == 1) return false;
  return Usable(ctx, kItemQdmPrnFuncAuthenticationSecureMode);
}

// A copy of the DEVMODE part the system sees, put back when it ends.
class AreaCopy {
 public:
  explicit AreaCopy(DriverContext* ctx) : ctx_(ctx), copy_(ApiSnapshotDevmode(ctx)) {}
  // Runs on every way out of the scope, so a failing fill leaves the settings restored as well.
  ~AreaCopy() { ApiRestoreDevmode(ctx_, copy_, 1); }
  // Copying is ruled out because two owners would each restore from the same copy.
  AreaCopy(const AreaCopy&) = delete;
  AreaCopy& operator=(const AreaCopy&) = delete;
  bool taken() const { return copy_ != nullptr; }

 private:
  DriverContext* ctx_;
  BYTE* copy_;
};

// A list formed by `fill` while the context's settings may change: on an
// area copy that is put back before the answer. -1 when no copy can be
// taken (the settings could not be put back) or `fill` fails.
template <class Fill>
int32_t ListUnderAreaCopy(DriverContext* ctx, void* buffer, uint32_t capacity, Fill fill) {
  // The list is declared outside the inner block on purpose: the block's end restores the
  // settings, and Write runs only after that, when the gathered values no longer depend on them.
  CapsValueList list;
  {
    AreaCopy copy(ctx);
    if (!copy.taken() || !fill(list)) return -1;
  }
  return list.Write(buffer, capacity);
}

// The narrow form of a wide text cut, at a character boundary, to fit a slot
// of `slotBytes` with its terminator.
void CutToSlot(const WCHAR* wide, char* slot, uint32_t slotBytes) {
  // The zero fill supplies the terminator, since WideCharToMultiByte writes none when it is given
  // an explicit length. It also leaves an empty string when the text is empty or no part of it
  // fits.
  std::memset(slot, 0, slotBytes);
  int length = 0;
  while (wide[length]) ++length;
  // Drops one wide character at a time from the end until the bytes leave room for the terminator.
  // With a 64-byte slot, 40 characters of two bytes each need 80 bytes; the loop stops at 31
  // characters (62 bytes), because 32 would fill all 64.
  for (; length > 0; --length) {
    const int need = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (need > 0 && static_cast<uint32_t>(need) < slotBytes) {
      WideCharToMultiByte(CP_ACP, 0, wide, length, slot, need, nullptr, nullptr);
      return;
    }
  }
}

// The dialog that shows the toner-save switch, or 0.
int32_t TonerDialog(DriverContext* ctx) {
  // The first match wins, so 1006 is reported when both dialogs show the switch.
  for (int32_t dialog : kTonerDialogs)
    if (ApiIsItemShownInDialog(ctx, kItemQdmFuncSelectTonerSave, dialog)) return dialog;
  return 0;
}

bool ColorMatchingOn(DriverContext* ctx) {
  // Both 0 and -1 count as off, so a failed query never opens the lists that depend on colour
  // matching.
  const int32_t answer = ApiGetCaps(ctx, kCapsColorMatching, nullptr);
  return answer != 0 && answer != -1;
}

}  // namespace

int32_t CapsModelStapleTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return ListWhenOffered(ctx, id, buffer, capacity, kCapsStapleTypes, kItemQdmStapleType);
}

int32_t CapsModelPunchTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return ListWhenOffered(ctx, id, buffer, capacity, kCapsPunchTypes, kItemQdmPunchType);
}

int32_t CapsVersionAbove9(DriverContext*, uint32_t, void*, uint32_t) {
  return ApiGetVersion() > kVersionAboveNine ? 1 : 0;
}

int32_t CapsFolding(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  // The unit decides only how much of the one table is used: with it the codes 0 to 3, without it
  // just the leading 0.
  const int32_t count = ItemGetValue(ctx, kItemQdmOutputOption3TypeFoldingUnit) != 0 ? 4 : 1;
  const int32_t written = CapsCut(count, buffer, capacity);
  if (buffer) std::copy_n(kFoldingWithUnit, written, static_cast<int32_t*>(buffer));
  return written;
}

// Each control is judged by itself and must be both visible and enabled. The list can thus be {1,
// 2}, only one of the two values, or empty.
int32_t CapsNotificationKinds(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  CapsValueList list;
  for (const NotifyControl& c : kNotifyControls)
    if (ApiIsControlUsable(ctx, c.dialog, c.control, kUsableNotHidden | kUsableNotDisabled)) list.Add(c.value);
  return list.Write(buffer, capacity);
}

int32_t CapsAuthentication(DriverContext* ctx, uint32_t, void*, uint32_t) {
  // The answer is 0 when authentication is not usable at all, 1 for the plain form and 2 when the
  // secure form is offered as well.
  if (!Usable(ctx, kItemQdmPrnFuncAuthenticationMode)) return 0;
  return SecureAuthOffered(ctx) ? kAuthSecure : kAuthPlain;
}

int32_t CapsPresets(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  // A negative count is treated as no presets. The values are simply positions counted from 1, so
  // three stored presets give 1, 2, 3.
  const int32_t count = std::max(PresetReadCount(ctx), 0);
  const int32_t written = CapsCut(count, buffer, capacity);
  for (int32_t i = 0; buffer && i < written; ++i) static_cast<int32_t*>(buffer)[i] = i + 1;
  return written;
}

int32_t CapsPresetNames(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  // Taking the count from caps 85 keeps names and numbers equal in length. A count of zero or
  // below is passed on unchanged, before the settings file is touched.
  const int32_t count = ApiGetCaps(ctx, kCapsPresets, nullptr);
  if (!buffer || count <= 0) return count;
  const int32_t written = CapsCut(count, buffer, capacity);
  const WCHAR* path = IniGetSettingsPath(ctx);
  const WCHAR* section = IniGetPrinterSection(ctx);
  for (int32_t i = 0; i < written; ++i) {
    char* slot = static_cast<char*>(buffer) + size_t{kCapsNameBytes} * i;
    WCHAR key[kPresetKeyChars] = {};
    WCHAR name[kPresetNameChars] = {};
    // The key is formed from the zero-based index i, while caps 85 reports the same preset as i +
    // 1. Without a path, section or key the name stays empty, and CutToSlot still clears the slot.
    if (path && section && PresetFormatKey(key, kPresetKeyChars, i, 1))
      IniReadString(section, key, u"", name, kPresetNameChars, path);
    CutToSlot(name, slot, kCapsNameBytes);
  }
  return written;
}

int32_t CapsAuthenticationMode(DriverContext* ctx, uint32_t, void*, uint32_t) {
  // An answer of 0 is ambiguous to the caller: it stands for an unusable item and for a stored
  // mode of 0 alike.
  if (!Usable(ctx, kItemQdmPrnFuncAuthenticationMode)) return 0;
  return static_cast<int32_t>(ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode));
}

int32_t CapsAuthenticationModes(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  if (!Usable(ctx, kItemQdmPrnFuncAuthenticationMode)) return 0;
  CapsValueList list;
  // Modes 0 and 1 are listed whenever the item is usable; mode 2 needs the same condition that
  // makes caps 82 answer 2.
  list.Add(0);
  list.Add(1);
  if (SecureAuthOffered(ctx)) list.Add(2);
  return list.Write(buffer, capacity);
}

int32_t CapsLoadShare(DriverContext*, uint32_t, void* buffer, uint32_t capacity) {
  CapsValueList list;
  // The row is checked for null before its offer is asked about. The caller receives the row's
  // publicCode, not the table index n.
  for (uint32_t n = 0; n < kLoadShareRows; ++n)
    if (const LoadShareRow* row = ApiLoadShareRow(n); row && ApiLoadShareOffered(n))
      list.Add(static_cast<int32_t>(row->publicCode));
  return list.Write(buffer, capacity);
}

int32_t CapsVersionAbove12(DriverContext*, uint32_t, void*, uint32_t) {
  return ApiGetVersion() > kVersionAboveTwelve ? 1 : 0;
}

int32_t CapsCoverMedia(DriverContext* ctx, uint32_t, void*, uint32_t) {
  constexpr uint32_t kItems[] = {kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType,
                                 kItemQdmChapterMediaType, kItemQdmReverseCoverMediaType};
  // One usable media item out of the five is enough, and the search stops at the first.
  return std::any_of(std::begin(kItems), std::end(kItems), [&](uint32_t item) { return Usable(ctx, item); }) ? 1 : 0;
}

int32_t CapsChapterMax(DriverContext* ctx, uint32_t, void*, uint32_t) {
  // The gate and the number come from different items: the chapter function must be usable before
  // its stored maximum means anything to the caller.
  return Usable(ctx, kItemQdmFuncSelectChapter) ? static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterMax)) : 0;
}

int32_t CapsDuplexTypesOn(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // Any answer other than 1 ends here, before a copy of the settings is taken.
  if (CapsDuplex(ctx, id, nullptr, 0) != 1) return 0;
  return ListUnderAreaCopy(ctx, buffer, capacity, [&](CapsValueList& list) {
    // Duplex is switched on first so that the types are judged as they would be with duplex
    // active, whatever the current setting is. The entry 0 leads the list and is left out while
    // duplex is locked.
    ItemSetValue(ctx, kItemQdmFuncSelectDuplex, 1);
    if (!ItemIsDuplexLocked(ctx)) list.Add(0);
    list.AddPjlValues(ctx, id, kItemQdmDuplexType);
    return true;
  });
}

int32_t CapsNupTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return ListUnderAreaCopy(ctx, buffer, capacity, [&](CapsValueList& list) {
    // The types under the current kind have to be gathered before the kind is overwritten below.
    // Those of kind 9 are appended only when the value check accepts that kind.
    list.AddPjlValues(ctx, id, kItemQdmNUPType);
    if (DmCheckItemValue(kItemQdmNUPPOSTKind, kNupKindBooklet, ctx) == 1) {
      ItemSetValue(ctx, kItemQdmNUPPOSTKind, kNupKindBooklet);
      list.AddItemValues(ctx, id, kItemQdmNUPType);
    }
    return true;
  });
}

int32_t CapsNupTypesPerKind(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return ListUnderAreaCopy(ctx, buffer, capacity, [&](CapsValueList& list) {
    if (!ItemIsNupLocked(ctx)) list.Add(0);
    CapsValueList kinds;
    // The kinds are collected completely before the loop, because the loop overwrites the very
    // item they are read from. With kinds A and B the result holds the types under A followed by
    // those under B. If the kinds cannot be listed, the whole answer is -1.
    kinds.AddItemValues(ctx, id, kItemQdmNUPPOSTKind);
    if (kinds.Failed()) return false;
    for (int32_t kind : kinds.Values()) {
      ItemSetValue(ctx, kItemQdmNUPPOSTKind, static_cast<uint32_t>(kind));
      list.AddItemValues(ctx, id, kItemQdmNUPType);
    }
    return true;
  });
}

int32_t CapsColorModeCodes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // The handler of caps 8 is called directly; it ignores its id and buffer arguments, so the nulls
  // are harmless.
  if (CapsColorPrinting(ctx, kCapsColorPrinting, nullptr, 0) != 1) return 0;
  return CapsPjlValueList(ctx, id, static_cast<int32_t*>(buffer), capacity, kItemDmColor);
}

int32_t CapsCornerPositions(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // CapsUsable does not look at the id it is given, so the item in the template argument alone
  // decides. The `true` in the call below turns a list that cannot be formed into 0 instead of -1.
  if (CapsUsable<kItemQdmFunc2SelectEdgeCorner>(ctx, kCapsEdgeCorner, nullptr, 0) != 1) return 0;
  return CapsItemValues<kItemQdmCornerPosi, true>(ctx, id, buffer, capacity);
}

int32_t CapsMarginOverlap(DriverContext* ctx, uint32_t, void*, uint32_t) {
  if (CapsUsable<kItemQdmFunc2SelectEdgeCorner>(ctx, kCapsEdgeCorner, nullptr, 0) != 1) return 0;
  return Usable(ctx, kItemQdmFuncSelectMarginOverlap) ? 1 : 0;
}

int32_t CapsApiFunc1Bit9(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiGetVersion() >= kVersionBit9 && ApiFunc1HasAny(ctx, kFunc1Bit9) ? 1 : 0;
}

int32_t CapsFoldingKinds(DriverContext* ctx, uint32_t, void*, uint32_t) {
  // Folding must be usable and at least one of three units present. These are other items than the
  // folding unit that caps 75 looks at.
  if (!Usable(ctx, kItemQdmFunc2SelectFolding)) return 0;
  constexpr uint32_t kUnits[] = {kItemQdmOutputOption3TypeFoldingPunch, kItemQdmOutputOption3TypeFoldingFan,
                                 kItemQdmOutputOption3TypeFoldingFolder};
  return std::any_of(std::begin(kUnits), std::end(kUnits), [&](uint32_t item) { return ItemGetValue(ctx, item) != 0; })
             ? 1
             : 0;
}

int32_t CapsMediaTypeLongNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // Slots are kCapsPathNameBytes wide here, not kCapsNameBytes, so a caller has to size its buffer
  // by that constant.
  return CapsPjlValueNames(ctx, id, static_cast<char*>(buffer), capacity, kItemQdmMediaType, kCapsPathNameBytes,
                           CapsListOptionCodes, CapsListOptionNames);
}

// ---- ids 257-282

namespace {

// Caps 271's list: 160, then the value of item 179 of each stored user
// quality, loaded on a snapshot of the settings that is restored afterwards.
// Empty when memory or the snapshot is missing.
CapsValueList UserQualityList(DriverContext* ctx) {
  CapsValueList list;
  // The API's own quality comes first. It is the only element when the macro item is not shown or
  // nothing is stored.
  list.Add(kUserQualityApi);
  if (!ApiIsItemShown(ctx, kItemQdmUserPrintMacro)) return list;
  const int32_t count = std::max(QualityReadCount(ctx), 0);
  if (count == 0) return list;
  // Returning a fresh list drops the 160 already added; both callers read a size of 0 as failure
  // and answer -1.
  if (!CtxPushDevmodeSnapshot(ctx)) return CapsValueList{};
  for (int32_t i = 0; i < count; ++i) {
    QualityLoadByIndex(ctx, i);
    list.Add(static_cast<int32_t>(ItemGetValue(ctx, kItemQdmUserPrintMacro)));
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  return list;
}

}  // namespace

int32_t CapsUserQualities(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  const CapsValueList list = UserQualityList(ctx);
  return list.Size() == 0 ? -1 : list.Write(buffer, capacity);
}

int32_t CapsUserQualityNames(DriverContext* ctx, uint32_t, void* buffer, uint32_t capacity) {
  // Uses the same list as caps 271, so name i belongs to value i. That call has already popped its
  // snapshot, which is why another one is pushed below before loading.
  const CapsValueList list = UserQualityList(ctx);
  if (list.Size() == 0 || list.Failed()) return -1;
  const int32_t written = CapsCut(list.Size(), buffer, capacity);
  if (!buffer) return written;
  const ItemRecord* record = ItemFindById(ctx, kItemWdmUserSetName);
  if (!CtxPushDevmodeSnapshot(ctx)) return -1;
  int32_t answer = written;
  for (int32_t i = 0; i < written; ++i) {
    char* slot = static_cast<char*>(buffer) + size_t{kCapsNameBytes} * i;
    std::memset(slot, 0, kCapsNameBytes);
    // Turns a listed value back into a store index: 32 loads index 0 and 35 loads index 3, while
    // the leading 160 gives index 128.
    QualityLoadByIndex(ctx, list.Values()[static_cast<size_t>(i)] - kUserQualityFirst);
    WCHAR text[kUserQualityNameBytes + 1] = {};
    // A name that cannot be converted makes the answer -1, but the loop goes on, so the pop after
    // it is reached in every case.
    if (record && ItemReadText(ctx, record, text, kUserQualityNameBytes + 1) &&
        !CapsToNarrowSlot(text, kUserQualityNameBytes + 1, slot, kUserQualityNameBytes))
      answer = -1;
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  return answer;
}

int32_t CapsTonerSave(DriverContext* ctx, uint32_t, void*, uint32_t) {
  const int32_t dialog = TonerDialog(ctx);
  return dialog == kTonerDialogs[0] ? 1 : dialog == kTonerDialogs[1] ? 2 : 0;
}

int32_t CapsTonerSaveValues(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  const int32_t dialog = TonerDialog(ctx);
  if (!dialog) return 0;
  // If the dialog shows the switch but not the value item, the current value is returned as a list
  // of one.
  if (ApiIsItemShownInDialog(ctx, kItemQdmTonerSave, dialog))
    return CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, kItemQdmTonerSave);
  CapsValueList list;
  list.Add(static_cast<int32_t>(ItemGetValue(ctx, kItemQdmTonerSave)));
  return list.Write(buffer, capacity);
}

int32_t CapsColorMatching(DriverContext* ctx, uint32_t, void*, uint32_t) {
  if (CtxGetDmOSKind(ctx) <= kOsKindsNoMatching) return 0;
  return CapIsItemAvailable(ctx, 0, kItemQdmColorMatching) ? 1 : 0;
}

int32_t CapsIcmTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  // With colour matching off the list is empty. A list that cannot be formed gives 0 too, through
  // the `true` argument.
  return ColorMatchingOn(ctx) ? CapsItemValues<kItemQdmICMType, true>(ctx, id, buffer, capacity) : 0;
}

int32_t CapsIcmIntents(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return ColorMatchingOn(ctx) ? CapsItemValues<kItemQdmICMIntent, true>(ctx, id, buffer, capacity) : 0;
}

int32_t CapsIcmIntentNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  if (!ColorMatchingOn(ctx)) return 0;
  return std::max(CapsItemNames<kItemQdmICMIntent, 1>(ctx, id, buffer, capacity), 0);
}

int32_t CapsMatchingModes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  CapsValueList list;
  {
    // The guard covers the mode list alone and ends before the profiles are counted. The names
    // handler takes the same steps in the same order, which keeps its entries in line with these
    // values.
    CapsAdjustModeOff adjustOff(ctx);
    list.AddItemValues(ctx, id, kItemQdmColorMatchingMode);
  }
  const int32_t profiles = std::max(CapsCountColorProfiles(ctx), 0);
  // A profile's value is 200 plus its index, so two profiles add 200 and 201 after the modes.
  for (int32_t i = 0; i < profiles; ++i) list.Add(kProfileFirstValue + i);
  return list.Write(buffer, capacity);
}

int32_t CapsMatchingModeNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  int32_t count = 0;
  {
    CapsAdjustModeOff adjustOff(ctx);
    count = CapsItemNames<kItemQdmColorMatchingMode, 1>(ctx, id, buffer, capacity);
  }
  count = std::max(count, 0);
  const int32_t profiles = std::max(CapsCountColorProfiles(ctx), 0);
  if (!buffer) return count + profiles;
  int32_t answer = 0;
  WCHAR name[kProfileNameChars] = {};
  for (int32_t i = 0; i < profiles; ++i) {
    // Profile names follow the mode names: after five modes, profile 0 goes to slot 5. The 64-bit
    // sum keeps the comparison with the unsigned capacity free of overflow and sign trouble.
    const int64_t at = int64_t{count} + i;
    if (at >= capacity) break;
    if (!CapsGetColorProfileName(ctx, i, name) || !name[0]) continue;
    char* slot = static_cast<char*>(buffer) + size_t{kCapsNameBytes} * static_cast<size_t>(at);
    if (!CapsToNarrowSlot(name, kProfileNameChars, slot, kCapsNameBytes)) answer = -1;
  }
  return answer < 0 ? -1 : CapsCut(count + profiles, buffer, capacity);
}

// ---- extra ids

int32_t CapsApiFunc1Bit10(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiGetVersion() > kVersionBit10 && ApiFunc1HasAny(ctx, kFunc1Bit10) ? 1 : 0;
}

int32_t CapsHeaderFooterLock(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ApiGetVersion() > kVersionHeaderFooter && ItemIsHeaderFooterLocked(ctx) ? 1 : 0;
}
