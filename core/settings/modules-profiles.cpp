// The colour-matching profile list of module 2: storage in the settings ini,
// the moves between entries and the dialog's name and file items, the
// commands 111-124, the events 15, 16 and 36 and the judge hooks.
#include "core/settings/modules-profiles.h"

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/model/value-list.h"
#include "core/settings/ini.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

// Keeps a numbered list of colour profiles, each a name and a file path, in the settings ini. A
// section named by the language code holds the counts, and each entry has its own section built
// from its number and that code; only entries below CmmCount belong to the list. Choice items
// refer to an entry by its number plus kCmmFirstEntryValue. Loading and saving move texts between
// the entry sections and the items bound to the add dialog's controls, through the scratch buffer
// in ctx->work. Deleting renumbers entries, so the choices are rechecked afterwards.
constexpr int32_t kDialogProfileAdd = 4011;
constexpr int32_t kControlProfileName = 2823;
constexpr int32_t kControlProfileFile = 2825;
constexpr int32_t kDialogColorMatching = 4010;
constexpr int32_t kControlModeChoice = 2256;
constexpr uint32_t kFirstProfileText = 565;
constexpr uint32_t kLastProfileText = 580;
constexpr uint32_t kSectionMax = 64;

// The four choices that may name an entry, with their saved-selection bits.
constexpr uint32_t kChoiceItems[4] = {kItemQdmColorMatchingMode, kItemWdmColorMatchingText,
                                      kItemWdmColorMatchingLine, kItemWdmColorMatchingImage};

// An empty code counts as no language, and null tells callers that there is no section to read or
// write.
const WCHAR* LanguageSection(DriverContext* ctx) {
  const WCHAR* code = CmmGetLanguageCode(ctx);
  return code && code[0] ? code : nullptr;
}

int ReadLanguageInt(DriverContext* ctx, const WCHAR* key, int fallback) {
  const WCHAR* section = LanguageSection(ctx);
  const WCHAR* ini = section ? IniGetSettingsPath(ctx) : nullptr;
  // A missing language or ini path gives the fallback, so the list then reads as empty.
  return ini ? IniReadInt(section, key, fallback, ini) : fallback;
}

// The item a control of a dialog is bound to (through its symbol); null when
// the dialog, the control or the item is missing.
ItemRecord* ControlItem(DriverContext* ctx, int32_t dialogId, int32_t controlId) {
  const DialogRecord* dialog = CtxFindDialog(ctx, dialogId);
  const ControlRecord* control = dialog ? CtxFindControlById(ctx, dialog, controlId) : nullptr;
  return control ? ItemFindBySymbol(ctx, static_cast<uint16_t>(control->symbol)) : nullptr;
}

// Entry n's key into the item: empty for n below 0, else the stored text.
void LoadKey(DriverContext* ctx, ItemRecord* item, const WCHAR* section, const WCHAR* key, const WCHAR* ini) {
  if (!item || !ctx->work) return;
  WCHAR* text = ctx->work->scratch;
  // Cleared first so that a missing section or ini writes an empty text into the item instead of
  // whatever the shared buffer held before.
  text[0] = 0;
  if (section && ini) IniReadString(section, key, u"", text, kCmmTextMax, ini);
  ItemWriteText(ctx, item, text);
}

void SaveKey(DriverContext* ctx, ItemRecord* item, const WCHAR* section, const WCHAR* key, const WCHAR* ini) {
  if (!item || !ctx->work) return;
  WCHAR* text = ctx->work->scratch;
  // The buffer still holds the last text moved through it; clearing it keeps that text from being
  // stored under this key if the read delivers nothing.
  text[0] = 0;
  ItemReadText(ctx, item, text, kCmmTextMax);
  IniWriteString(section, key, text, ini);
}

void LoadInto(DriverContext* ctx, int32_t n, ItemRecord* name, ItemRecord* file) {
  if (!ctx || !ctx->work) return;
  WCHAR section[kSectionMax];
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const bool empty = n < 0;
  // A number past the end falls back to entry 0, while a negative one empties both items: with 5
  // entries, 7 loads entry 0 and -1 loads blanks.
  if (!empty && n >= CmmReadCount(ctx)) n = 0;
  const bool named = !empty && CmmFormatSection(ctx, section, kSectionMax, n);
  LoadKey(ctx, name, named ? section : nullptr, u"qdmColorMatchingMode", ini);
  LoadKey(ctx, file, named ? section : nullptr, u"wdmColorProfilePath", ini);
}

ItemRecord* NameItem(DriverContext* ctx) { return ControlItem(ctx, kDialogProfileAdd, kControlProfileName); }

// The item that holds the active choice: 133 for one choice per page, else the
// object kind's item; 0 when item 128's value is not allowed.
uint32_t ActiveChoiceItem(DriverContext* ctx) {
  const uint64_t mode = ItemGetValue(ctx, kItemQdmAdjustMode);
  if (!ItemIsValueAllowed(kItemQdmAdjustMode, static_cast<int32_t>(mode))) return 0;
  if (mode == 0) return kItemQdmColorMatchingMode;
  const uint64_t object = ItemGetValue(ctx, kItemQdmAdjustObject);
  return object == 0 ? kItemWdmColorMatchingText : object == 1 ? kItemWdmColorMatchingLine : kItemWdmColorMatchingImage;
}

// Command 111: a new last entry from the name and file items, unless full.
void AddFromItems(DriverContext* ctx) {
  const int32_t count = CmmReadCount(ctx);
  if (count >= CmmReadMax(ctx)) return;
  // The count has to rise first, because CmmSaveProfile refuses a number at or above the stored
  // count: with 4 entries, 5 is written and then entry 4 is saved.
  CmmWriteCount(ctx, count + 1);
  CmmSaveProfile(ctx, count);
}

void RunCommand(DriverContext* ctx, int16_t command) {
  switch (command) {
    case 111:
      AddFromItems(ctx);
      return;
    case 112: {
      const int32_t n = CmmGetSelectedProfileIndex(ctx);
      CmmDeleteProfile(ctx, n);
      // True when the last entry was the one deleted: removing entry 4 of 5 leaves a count of 4,
      // so number 4 no longer exists.
      if (n >= CmmReadCount(ctx)) CmmSelectProfile(ctx, -1);
      // Saved before the recheck, which may replace the choice; ModMiscRestoreChoices puts this
      // earlier value back if the page is cancelled.
      CmmSaveSelection(ctx);
      CmmRecheckChoices(ctx);
      return;
    }
    case 113:
    case 122:
      CmmSaveProfile(ctx, CmmGetSelectedProfileIndex(ctx));
      return;
    case 123:
      AddFromItems(ctx);
      CmmSelectProfile(ctx, CmmReadCount(ctx) - 1);
      return;
    case 124: {
      const uint32_t item = ActiveChoiceItem(ctx);
      // Without an active choice item the number is -1, and the items keep their texts.
      const int32_t n = item ? CmmGetItemProfileIndex(ctx, item) : -1;
      if (n >= 0) CmmLoadProfile(ctx, n);
      return;
    }
    default:
      break;
  }
  if (command >= 114 && command <= 121) {
    const bool load = command <= 117;
    // 114 to 117 load and 118 to 121 save, both in the order of kChoiceItems: 119 gives 5 % 4 = 1
    // and saves the entry chosen for text.
    const int32_t n = CmmGetItemProfileIndex(ctx, kChoiceItems[(command - 114) % 4]);
    if (n < 0) return;
    if (load) CmmLoadProfile(ctx, n);
    else CmmSaveProfile(ctx, n);
  }
}

// Event 15: the counts of the language section move from the source settings
// ini to the target; the entry sections stay behind.
void CopyCounts(DriverContext* ctx, ModuleSlot* s) {
  const WCHAR* section = LanguageSection(ctx);
  const WCHAR* source = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(s[0]));
  const WCHAR* target = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(s[1]));
  const uint32_t flag = static_cast<uint32_t>(s[2]);
  if (!section || !source || !target) return;
  WCHAR text[260];
  VxFormatW(text, 260, u"%d", IniReadInt(section, u"CmmMax", 0, source));
  IniWriteString(section, u"CmmMax", text, target);
  VxFormatW(text, 260, u"%d", IniReadInt(section, u"CmmDefault", 0, source));
  IniWriteString(section, u"CmmDefault", text, target);
  // The text still holds CmmDefault from the lines above, so the target's list starts with the
  // default entries only. A nonzero flag keeps a count the target already has, with -1 standing
  // for a missing key: with a default of 4 and a target count of 6, flag 1 leaves 6 and flag 0
  // writes 4.
  if (flag == 0 || IniReadInt(section, u"CmmCount", -1, target) == -1)
    IniWriteString(section, u"CmmCount", text, target);
}

// Event 16: strings 565-580 are the names of entries 0-15, written into the
// caller's buffer within its capacity.
uint32_t ProfileText(DriverContext* ctx, ModuleSlot* s) {
  const int64_t id = static_cast<int64_t>(s[0]);
  // Returning 0 leaves strings outside the range unanswered; inside it the answer is 1 even when
  // no text can be written.
  if (id < kFirstProfileText || id > kLastProfileText) return 0;
  WCHAR* out = reinterpret_cast<WCHAR*>(static_cast<uintptr_t>(s[1]));
  const uint64_t capacity = s[2];
  // The call with a null buffer only asks whether the name control exists and loads nothing.
  if (!out || capacity == 0 || !CmmLoadProfileName(ctx, static_cast<int32_t>(id - kFirstProfileText), nullptr))
    return 1;
  WCHAR name[kCmmTextMax + 1] = {};
  CmmLoadProfileName(ctx, static_cast<int32_t>(id - kFirstProfileText), name);
  // The limit is the smaller of the caller's capacity and the local buffer's size; string 567
  // delivers the name of entry 2.
  VxWideCopy(out, capacity > kCmmTextMax + 1 ? kCmmTextMax + 1 : static_cast<size_t>(capacity), VxView(name));
  return 1;
}

}  // namespace

ItemRecord* CmmGetFileItem(DriverContext* ctx) { return ControlItem(ctx, kDialogProfileAdd, kControlProfileFile); }

int32_t CmmReadCount(DriverContext* ctx) { return ReadLanguageInt(ctx, u"CmmCount", 0); }
int32_t CmmReadDefaultCount(DriverContext* ctx) { return ReadLanguageInt(ctx, u"CmmDefault", 4); }
int32_t CmmReadMax(DriverContext* ctx) { return ReadLanguageInt(ctx, u"CmmMax", kCmmMaxDefault); }

void CmmWriteCount(DriverContext* ctx, int32_t n) {
  const WCHAR* section = LanguageSection(ctx);
  const WCHAR* ini = section ? IniGetSettingsPath(ctx) : nullptr;
  // Without a language or an ini path the new count is dropped silently, and CmmReadCount goes on
  // giving its fallback.
  if (!ini) return;
  WCHAR text[16];
  VxFormatW(text, 16, u"%d", n);
  IniWriteString(section, u"CmmCount", text, ini);
}

int CmmFormatSection(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, int32_t n) {
  const WCHAR* code = LanguageSection(ctx);
  if (!buffer || !code) return 0;
  // Entry 3 with a code of "xx" gives "ColorMatching3xx", so each language has its own entries; a
  // negative format result is reported as 0.
  return VxFormatW(buffer, capacity, u"ColorMatching%d%s", n, code) >= 0 ? 1 : 0;
}

// Without a user interface to bind the controls, both forms find the items
// through the controls' symbols.
void CmmLoadProfileToControls(DriverContext* ctx, int32_t n) { LoadInto(ctx, n, NameItem(ctx), CmmGetFileItem(ctx)); }
void CmmLoadProfile(DriverContext* ctx, int32_t n) { LoadInto(ctx, n, NameItem(ctx), CmmGetFileItem(ctx)); }

void CmmSaveProfile(DriverContext* ctx, int32_t n) {
  // Saves only over numbers already in the list; a new entry needs its count written beforehand.
  if (!ctx || n < 0 || n >= CmmReadCount(ctx)) return;
  WCHAR section[kSectionMax];
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || !CmmFormatSection(ctx, section, kSectionMax, n)) return;
  SaveKey(ctx, NameItem(ctx), section, u"qdmColorMatchingMode", ini);
  SaveKey(ctx, CmmGetFileItem(ctx), section, u"wdmColorProfilePath", ini);
}

// A delete without a selection (n below 0) is refused: it would remove entry 0.
// Entries move section to section in the ini, so the list stays whole also
// where the dialog's name and file controls have no items bound.
int CmmDeleteProfile(DriverContext* ctx, int32_t n) {
  const int32_t count = CmmReadCount(ctx);
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || n < 0 || n >= count) return 0;
  WCHAR name[kCmmTextMax + 1], file[kCmmTextMax + 1], section[kSectionMax];
  // Each later entry moves down one section: deleting 1 of 5 copies 2 to 1, 3 to 2 and 4 to 3. The
  // old last section stays in the ini but lies past the new count.
  for (int32_t k = n + 1; k < count; ++k) {
    if (!CmmReadProfile(ctx, k, name, file) || !CmmFormatSection(ctx, section, kSectionMax, k - 1)) return 0;
    IniWriteString(section, u"qdmColorMatchingMode", name, ini);
    IniWriteString(section, u"wdmColorProfilePath", file, ini);
  }
  // Lowered only after the moves, since CmmReadProfile refuses numbers at or above the stored
  // count and could not read the last entry otherwise.
  CmmWriteCount(ctx, count - 1);
  return 1;
}

int CmmReadProfile(DriverContext* ctx, int32_t n, WCHAR* name, WCHAR* file) {
  WCHAR section[kSectionMax];
  const WCHAR* ini = IniGetSettingsPath(ctx);
  // Both buffers are required, and each must hold kCmmTextMax + 1 characters.
  if (!name || !file || !ini || n < 0 || n >= CmmReadCount(ctx) || !CmmFormatSection(ctx, section, kSectionMax, n))
    return 0;
  IniReadString(section, u"qdmColorMatchingMode", u"", name, kCmmTextMax + 1, ini);
  IniReadString(section, u"wdmColorProfilePath", u"", file, kCmmTextMax + 1, ini);
  return 1;
}

int CmmAddProfile(DriverContext* ctx, const WCHAR* name, const WCHAR* file) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  WCHAR section[kSectionMax];
  const int32_t count = CmmReadCount(ctx);
  // All checks come before the first write, so a refused entry leaves the ini unchanged. The
  // section is built for number count, the first one past the list.
  if (!ini || !name || VxWideLen(name) > kCmmTextMax || VxWideLen(file) > kCmmTextMax ||
      !CmmAcceptProfileFile(file) || count >= CmmReadMax(ctx) || !CmmFormatSection(ctx, section, kSectionMax, count))
    return 0;
  CmmWriteCount(ctx, count + 1);
  // The texts go straight to the section, so the dialog's items keep what they hold, unlike with
  // CmmSaveProfile.
  IniWriteString(section, u"qdmColorMatchingMode", name, ini);
  IniWriteString(section, u"wdmColorProfilePath", file, ini);
  return 1;
}

int32_t CmmValueToProfileIndex(DriverContext* ctx, int64_t v) {
  // The first entry value maps to 0 and the one two above it to 2; values below it or past the
  // list name no entry and give -1.
  const int64_t n = v - kCmmFirstEntryValue;
  return n >= 0 && n < CmmReadCount(ctx) ? static_cast<int32_t>(n) : -1;
}

int32_t CmmGetItemProfileIndex(DriverContext* ctx, uint32_t item) {
  ItemRecord* record = nullptr;
  const uint64_t v = ItemGetValue(ctx, item, &record);
  // The record tells a missing item apart from one whose value happens to be 0.
  return record ? CmmValueToProfileIndex(ctx, static_cast<int64_t>(v)) : -1;
}

int32_t CmmGetSelectedProfileIndex(DriverContext* ctx) {
  // The selection is whatever the item bound to the dialog's mode control holds, not a separate
  // list position.
  ItemRecord* item = ControlItem(ctx, kDialogColorMatching, kControlModeChoice);
  return item ? CmmGetItemProfileIndex(ctx, item->item) : -1;
}

void CmmSaveSelection(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  int slot = -1;
  if (ItemGetValue(ctx, kItemQdmAdjustMode) == 0) {
    slot = 0;
  } else {
    const uint64_t object = ItemGetValue(ctx, kItemQdmAdjustObject);
    // Slot 0 belongs to the single choice per page, so the objects are shifted by one: object 1,
    // lines, uses slot 2 and sets flag 4. An object above 2 saves nothing.
    if (object <= 2) slot = static_cast<int>(object) + 1;
  }
  if (slot < 0) return;
  // Only the low byte is kept.
  ctx->work->cmmSaved[slot] = static_cast<uint8_t>(ItemGetValue(ctx, kChoiceItems[slot]));
  ctx->work->cmmSavedFlags |= static_cast<uint8_t>(1u << slot);
}

// The list has no selection of its own in this library.
void CmmSelectProfile(DriverContext*, int32_t) {}

void CmmRecheckChoices(DriverContext* ctx) {
  if (!ctx) return;
  const int32_t quality = DmGetSelectedUserQuality(ctx);
  // The selected user quality supplies the replacement values, so without one the choices stay as
  // they are.
  if (quality < 0) return;
  uint64_t current[4];
  for (int i = 0; i < 4; ++i) current[i] = ItemGetValue(ctx, kChoiceItems[i]);
  // The quality is loaded over the live settings just to read its four choices. The snapshot and
  // the item table hold the present state meanwhile, and both must be put back on every path after
  // they were taken.
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  ItemTable* saved = ItemSaveTable(ctx);
  if (!saved) {
    CtxPopDevmodeSnapshot(ctx, 1);
    return;
  }
  QualityLoadByIndex(ctx, quality);
  uint64_t fromQuality[4];
  // Read before the pop, which ends the quality's hold on the settings.
  for (int i = 0; i < 4; ++i) fromQuality[i] = ItemGetValue(ctx, kChoiceItems[i]);
  CtxPopDevmodeSnapshot(ctx, 1);
  ItemRestoreTable(ctx, saved);
  const int32_t count = CmmReadCount(ctx);
  for (int i = 0; i < 4; ++i) {
    // Only a choice naming an entry past the list changes: with 4 entries, the first entry value
    // plus 4 is replaced, while plus 3 and values that name no entry stay.
    if (current[i] >= kCmmFirstEntryValue && static_cast<int64_t>(current[i]) - kCmmFirstEntryValue >= count)
      ItemSetValue(ctx, kChoiceItems[i], fromQuality[i] & 0xFF);
  }
}

int CmmAcceptProfileFile(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  const WCHAR* part = path;
  for (const WCHAR* p = path;; ++p) {
    // The end of the text counts as a separator too, so a final ".." is tested before the path is
    // accepted.
    if (*p == u'\\' || *p == u'/' || *p == 0) {
      // Refuses a part that is exactly "..": "a\..\b" fails, while "a..b\c" passes because its
      // first part is longer. Whether the file exists is not checked.
      if (p - part == 2 && part[0] == u'.' && part[1] == u'.') return 0;
      if (*p == 0) return 1;
      part = p + 1;
    }
  }
}

// ---- the entry points the module table calls

void CmmRunCommand(DriverContext* ctx, int16_t command) { RunCommand(ctx, command); }

uint32_t CmmRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* s) {
  switch (event) {
    case kModEventCopyLists:
      // The counts live in the language section, so without a language the event is reported as
      // not handled.
      if (!LanguageSection(ctx)) return 0;
      if (s) CopyCounts(ctx, s);
      return 1;
    case kModEventModuleText:
      return s ? ProfileText(ctx, s) : 0;
    case kModEventCmmRecheck:
      CmmRecheckChoices(ctx);
      return 1;
    default:
      return 0;
  }
}

int32_t CmmJudgeHook(DriverContext* ctx, uint32_t bit) {
  switch (bit) {
    case 0: {
      const int32_t n = CmmGetSelectedProfileIndex(ctx);
      // True for a selected entry among the first CmmDefault ones, 0 to 3 when the key is missing;
      // no selection gives 0.
      return n >= 0 && n < CmmReadDefaultCount(ctx) ? 1 : 0;
    }
    case 1:
      return CmmReadCount(ctx) >= CmmReadMax(ctx) ? 1 : 0;
    case 2: {
      ItemRecord* file = CmmGetFileItem(ctx);
      if (!file) return 0;
      WCHAR text[kCmmTextMax + 1] = {};
      ItemReadText(ctx, file, text, kCmmTextMax + 1);
      return CmmAcceptProfileFile(text);
    }
    default:
      return 0;
  }
}

// The name is read from the ini as loading gives it (entry 0 past the count),
// so it is right also where the name control has no item bound.
int CmmLoadProfileName(DriverContext* ctx, int32_t n, WCHAR* buffer) {
  const DialogRecord* dialog = CtxFindDialog(ctx, kDialogProfileAdd);
  if (!dialog || !CtxFindControlById(ctx, dialog, kControlProfileName)) return 0;
  if (!buffer) return 1;
  // Asking for a name also fills the name and file items with the entry, even though the returned
  // text is read from the ini below.
  CmmLoadProfileToControls(ctx, n);
  WCHAR name[kCmmTextMax + 1] = {};
  WCHAR file[kCmmTextMax + 1];
  // Same fallback as in LoadInto, so the name returned belongs to the entry just loaded; a
  // negative number leaves it empty.
  if (n >= CmmReadCount(ctx)) n = 0;
  // With an empty list CmmReadProfile refuses even entry 0, so its section is read directly, as
  // LoadInto does.
  if (n >= 0 && !CmmReadProfile(ctx, n, name, file)) {
    WCHAR section[kSectionMax];
    const WCHAR* ini = IniGetSettingsPath(ctx);
    if (ini && CmmFormatSection(ctx, section, kSectionMax, n))
      IniReadString(section, u"qdmColorMatchingMode", u"", name, kCmmTextMax + 1, ini);
  }
  // The caller's buffer must have room for kCmmTextMax characters, since no capacity is passed in.
  VxWideCopy(buffer, kCmmTextMax, VxView(name));
  return 1;
}
