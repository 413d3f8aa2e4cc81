// The statuses that print a text of their own on the page: the header and
// footer (47: date, page number and a text in the margins) and the copy guard
// (55: a pattern or a text that shows when the page is copied). Both take a
// font installed on this machine and write several settings at once.
//
// Their texts and font names reach the printer inside quoted command text, so
// a text that does not end within its field or holds `"` or a control byte is
// refused before anything is written. A text goes to its setting up to its
// terminator, the rest of the setting zeroed, so what a caller left behind the
// terminator never reaches the settings.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "query/api/caps-dispatch.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-finishing.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "tables/item-ids.h"

namespace {

// The longest text setting these statuses write, terminator included.
constexpr uint32_t kTextBytesMax = 65;

uint32_t Word(const void* value, uint32_t at) { return ApiValueWord(value, at); }
bool On(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item) != 0; }
bool Holds(DriverContext* ctx, uint32_t item, const void* value, uint32_t at) {
  return ApiItemHolds(ctx, item, value, at);
}
char* Field(void* value, uint32_t at) { return static_cast<char*>(value) + at; }

// Asks with a null buffer, so nothing is filled in. Both 0 and -1 count as not offered.
bool CapsOffered(DriverContext* ctx, uint32_t caps) {
  int32_t answer = ApiGetCaps(ctx, caps, nullptr);
  return answer != 0 && answer != -1;
}

// A text setting's bytes and size; null when the item has no field.
const char* TextSetting(DriverContext* ctx, uint32_t item, uint32_t* size) {
  // A missing record or field gives null with size 0. The callers build on that: ReadText leaves
  // the output zeroed, HoldsText answers false and SettingEmpty answers true.
  ItemRecord* record = ItemFindById(ctx, item);
  const BYTE* field = record ? ItemGetFieldPtr(ctx, record) : nullptr;
  *size = field ? ItemGetSize(record) : 0;
  return reinterpret_cast<const char*>(field);
}

// Writes the caller's text (checked to end within its field) to the setting.
void WriteText(DriverContext* ctx, uint32_t item, const char* text, uint32_t capacity) {
  ItemRecord* record = ItemFindById(ctx, item);
  // ItemWriteBytes is given no length, so the local buffer must cover the whole setting. An item
  // without a size, or one larger than the buffer, is left alone.
  if (!record || ItemGetSize(record) == 0 || ItemGetSize(record) > kTextBytesMax) return;
  char bytes[kTextBytesMax] = {};
  // Copying at most size - 1 bytes into the zeroed buffer keeps a terminator: a 40-character text
  // for a 33-byte setting is stored as its first 32 characters and a zero.
  std::memcpy(bytes, text, strnlen(text, std::min(capacity, ItemGetSize(record) - 1)));
  ItemWriteBytes(ctx, record, bytes);
}

// The setting's text into the caller's field of `capacity` bytes, always
// terminated and zero-filled behind.
void ReadText(DriverContext* ctx, uint32_t item, char* out, uint32_t capacity) {
  uint32_t size = 0;
  const char* text = TextSetting(ctx, item, &size);
  // The capacity must be at least 1, since capacity - 1 bounds the copy below. The stored text
  // need not be terminated, because its length is also bounded by the setting's size.
  std::memset(out, 0, capacity);
  if (text) std::memcpy(out, text, strnlen(text, std::min(size, capacity - 1)));
}

// The setting holds the caller's text (byte for byte up to the terminators).
bool HoldsText(DriverContext* ctx, uint32_t item, const char* text, uint32_t capacity) {
  uint32_t size = 0;
  const char* now = TextSetting(ctx, item, &size);
  // Lengths are compared before bytes, so a stored "abc" does not match a caller's "ab". Bytes
  // behind either terminator play no part.
  size_t n = strnlen(text, capacity);
  return now && strnlen(now, size) == n && std::memcmp(now, text, n) == 0;
}

// A missing setting counts as empty, the same as one that starts with a terminator.
bool SettingEmpty(DriverContext* ctx, uint32_t item) {
  uint32_t size = 0;
  const char* now = TextSetting(ctx, item, &size);
  return !now || size == 0 || now[0] == 0;
}

// A non-empty font name fit for command text, installed on this machine;
// last error 8 for a font that is not.
bool FontUsable(DriverContext* ctx, const char* name, uint32_t capacity) {
  // This test comes first so that the font lookup gets a name that ends within its field. A
  // failure here sets no last error; only a well-formed name that is not installed gives 8.
  if (!name[0] || !ApiIsPrintableFieldText(name, capacity)) return false;
  if (ApiIsFontInstalled(ctx, name)) return true;
  ApiSetLastError(ctx, 8);
  return false;
}

// ---- header and footer (47)

constexpr uint32_t kHeaderFontAt = 8, kHeaderFontBytes = 32;
// Follows the font name directly: 8 + 32 = 40.
constexpr uint32_t kHeaderSizeAt = 40;
// The same word as the text part's format, 60 + 4 = 64. The kind is therefore stored by the
// ordinary format write, and no separate write is needed.
constexpr uint32_t kHeaderKindAt = 64;
// The text ends at 68 + 33 = 101, and the next word starts at 104.
constexpr uint32_t kHeaderTextAt = 68, kHeaderTextBytes = 33;
constexpr uint32_t kHeaderOrderAt = 104;
// The bits that have a row in kHeaderPartRows. A new part needs its bit here as well, or the set
// masks it away.
constexpr uint32_t kHeaderParts = 0x7;
// Text kind 2: the caller's own text.
constexpr uint32_t kHeaderOwnText = 2;
// The printing order at +104 counts only while this capability is offered.
constexpr uint32_t kCapsHeaderOrder = 79;

// A printed part: its bit, switch, and position and format items at +at and
// +at + 4.
struct HeaderPart {
  uint32_t bit, switchItem, position, format, at;
};
// The position and format pairs lie 8 bytes apart: date at 44 and 48, page at 52 and 56, text at
// 60 and 64. Set, verify and read all walk this table, so they treat the parts alike.
constexpr HeaderPart kHeaderPartRows[] = {
    {0x1, kItemQdmHFFuncSelectDate, kItemQdmHFDatePosi, kItemQdmHFDateForm, 44},
    {0x2, kItemQdmHFFuncSelectPage, kItemQdmHFPagePosi, kItemQdmHFPageForm, 52},
    {0x4, kItemQdmHFFuncSelectString, kItemQdmHFStrPosi, kItemQdmHFStrForm, 60},
};
bool IsTextPart(const HeaderPart& p) { return p.switchItem == kItemQdmHFFuncSelectString; }

// Struct version 0 reads as version 1.
uint32_t VersionOf(const void* value) {
  uint32_t v = Word(value, 0);
  return v == 0 ? 1 : v;
}

// The printing order travels with struct version 2 while the printer offers it.
bool HeaderOrderUsed(DriverContext* ctx, const void* value) {
  // The capability is asked only for version 2 and up; an older struct has no order word to use.
  return VersionOf(value) >= 2 && CapsOffered(ctx, kCapsHeaderOrder);
}

// Checks one part that is switched on. The caller's text matters only for the text part with kind
// 2, where it must not be empty; with another kind the field is ignored and the stored text stays.
bool HeaderPartAllowed(DriverContext* ctx, const HeaderPart& p, void* value) {
  if (!ApiValueAllowed(ctx, p.position, Word(value, p.at)) || !ApiValueAllowed(ctx, p.format, Word(value, p.at + 4)))
    return false;
  if (!IsTextPart(p) || Word(value, kHeaderKindAt) != kHeaderOwnText) return true;
  const char* text = Field(value, kHeaderTextAt);
  return text[0] && ApiIsPrintableFieldText(text, kHeaderTextBytes);
}

// ---- copy guard (55)

constexpr uint32_t kGuardOff = 0, kGuardOnly = 1, kGuardPattern = 2, kGuardPatternAndGuard = 3;
// The text runs from 24 to 88 and the font name from 89 to 120, so neither the font name nor its
// end falls on a word boundary. The words resume at 124.
constexpr uint32_t kGuardTextAt = 24, kGuardTextBytes = 65;
constexpr uint32_t kGuardFontAt = 89, kGuardFontBytes = 32;
// Position 64: the text repeated over the page.
constexpr uint32_t kGuardRepeated = 64;
// Frame values in the caller's struct. The settings hold the frame as two switches, outline and
// white background, with both off for none.
constexpr uint32_t kFrameNone = 0, kFrameOutline = 3, kFrameWhite = 255;
constexpr uint32_t kCapsCopyGuard = 84;
// The last word these handlers use is the frame at +148, which ends at 152; the rest of the struct
// is left as the caller passed it.
constexpr int32_t kCopyGuardSize = 172;

// The main switch of the copy guard comes from the status table, so set, verify and read share one
// item without naming it here.
uint16_t GuardSwitch() { return ApiFindStatusSwitch(55, nullptr); }

// The value (signed, as ranges are) lies within the range of the item's
// numeric model node; false without one.
bool InModelRange(DriverContext* ctx, uint32_t item, uint32_t value) {
  auto id = static_cast<uint16_t>(item);
  if (ModelGetNodeKind(id, ctx) != kKindNumeric) return false;
  const auto* range = static_cast<const BYTE*>(ModelGetOptions(id, ctx, nullptr));
  if (!range) return false;
  // The signed compare lets negative limits work: against a range of -45 to 45, 0xFFFFFFF6 passes
  // as -10, while as an unsigned number it would be far above the maximum.
  auto v = static_cast<int32_t>(value);
  return ImageLoad<int32_t>(range + offsetof(ModelRangeRecord, minimum)) <= v &&
         v <= ImageLoad<int32_t>(range + offsetof(ModelRangeRecord, maximum));
}

// Steps 4 to 6 of a pattern set: every field the mode uses fits.
bool GuardFieldsAllowed(DriverContext* ctx, uint32_t mode, void* value) {
  // Colour, density, mask and the switch at +20 belong to mode 2 alone. Mode 3 ignores them here,
  // in the write and in verify, so the three must change together.
  if (mode == kGuardPattern) {
    // A mask of 0 means no mask pattern and needs no check against the tile masks; any other value
    // must be one the item allows.
    uint32_t mask = Word(value, 16);
    if (!ApiValueAllowed(ctx, kItemQdmCopyProtectColor, Word(value, 8)) ||
        !ApiValueAllowed(ctx, kItemQdmCopyProtectDensity, Word(value, 12)) ||
        (mask != 0 && !ApiValueAllowed(ctx, kItemQdmCopyProtectTileMask, mask)) || Word(value, 20) > 1)
      return false;
  }
  if (!ApiIsPrintableFieldText(Field(value, kGuardTextAt), kGuardTextBytes)) return false;
  if (!FontUsable(ctx, Field(value, kGuardFontAt), kGuardFontBytes)) return false;
  if (!InModelRange(ctx, kItemQdmCopyProtectFontPoint, Word(value, 124)) ||
      !ApiValueAllowed(ctx, kItemQdmCopyProtectFontStyle, Word(value, 128)))
    return false;
  uint32_t position = Word(value, 136);
  bool repeated = position == kGuardRepeated;
  if (!repeated && !ApiValueAllowed(ctx, kItemQdmCopyProtectPosi, position)) return false;
  // Position 64 is not looked up among the allowed positions. It brings two words of its own
  // instead: the line pitch, and the reverse switch, which must be 0 or 1.
  if (repeated && (!InModelRange(ctx, kItemQdmCopyProtectLinePitch, Word(value, 140)) || Word(value, 144) > 1))
    return false;
  // The angle counts for the repeated text and for position 0. Elsewhere it is not checked,
  // because the write stores 0 in its place.
  if ((repeated || position == 0) && !InModelRange(ctx, kItemQdmCopyProtectAngle, Word(value, 132))) return false;
  uint32_t frame = Word(value, 148);
  return frame == kFrameNone || frame == kFrameOutline || frame == kFrameWhite;
}

// Expects values that GuardFieldsAllowed has passed for the same mode; nothing is checked again
// here.
void WriteGuardFields(DriverContext* ctx, uint32_t mode, void* value) {
  const char* text = Field(value, kGuardTextAt);
  uint32_t frame = Word(value, 148), position = Word(value, 136);
  bool repeated = position == kGuardRepeated;
  // This switch is what tells mode 3 from mode 2 when the settings are read back.
  ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectCopyGuard, mode == kGuardPatternAndGuard ? 1 : 0);
  WriteText(ctx, kItemQdmCopyProtectChar, text, kGuardTextBytes);
  if (mode == kGuardPattern) {
    uint32_t mask = Word(value, 16);
    ItemSetValue(ctx, kItemQdmCopyProtectColor, Word(value, 8));
    ItemSetValue(ctx, kItemQdmCopyProtectDensity, Word(value, 12));
    // Mask 0 turns the pattern off but keeps the last tile mask in its item. The read therefore
    // looks at the switch before it reports a mask.
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectMaskPattern, mask != 0 ? 1 : 0);
    if (mask != 0) ItemSetValue(ctx, kItemQdmCopyProtectTileMask, mask);
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectSwitchPattern, Word(value, 20));
    // The white frame is stored for mode 2 only. With mode 3 and frame 255 neither frame switch is
    // written, and verify does not compare them either.
    if (frame == kFrameWhite) {
      ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectWhiteBackground, 1);
      ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectOutline, 0);
    }
  }
  // Each branch writes only what it uses: a repeated text leaves the stored position alone, and a
  // fixed position leaves the line pitch and the reverse switch. The repeat switch decides which
  // of them counts.
  if (repeated) {
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectRepeat, 1);
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectReverse, Word(value, 144));
    ItemSetValue(ctx, kItemQdmCopyProtectLinePitch, Word(value, 140));
  } else {
    ItemSetValue(ctx, kItemQdmCopyProtectPosi, position);
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectRepeat, 0);
  }
  // For a fixed position other than 0 the caller's angle is replaced by 0, so an angle from an
  // earlier set does not linger.
  ItemSetValue(ctx, kItemQdmCopyProtectAngle, repeated || position == 0 ? Word(value, 132) : 0);
  // Outline and white background exclude each other. Whichever frame is stored, the other switch
  // is cleared, which lets the read turn the pair back into one value.
  if (frame == kFrameOutline || frame == kFrameNone) {
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectOutline, frame == kFrameOutline ? 1 : 0);
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectWhiteBackground, 0);
  }
  WriteText(ctx, kItemQdmCopyProtectChar, text, kGuardTextBytes);
  WriteText(ctx, kItemQdmCopyProtectFontName, Field(value, kGuardFontAt), kGuardFontBytes);
  ItemSetValue(ctx, kItemQdmCopyProtectFontPoint, Word(value, 124));
  ItemSetValue(ctx, kItemQdmCopyProtectFontStyle, Word(value, 128));
}

}  // namespace

int ApiIsPrintableFieldText(const char* field, uint32_t capacity) {
  if (!field) return 0;
  size_t n = strnlen(field, capacity);
  // No terminator within the field, so the text is refused; a field of 33 bytes holds at most 32
  // characters.
  if (n == capacity) return 0;
  for (size_t i = 0; i < n; ++i) {
    // The unsigned cast matters where char is signed: bytes from 0x80 up would turn negative, fall
    // below 0x20 and be refused. As it is, text with such bytes passes. An empty text passes too,
    // so callers that need one test its first byte themselves.
    auto b = static_cast<unsigned char>(field[i]);
    if (b < 0x20 || b == 0x7F || b == '"') return 0;
  }
  return 1;
}

// ---- header and footer (47)

int32_t ApiSetHeaderFooter(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (ApiGateStructVersion(ctx, id, VersionOf(value), false) < 0) return -1;
  const ModelNode* margin = ApiMarginFunctionNode(ctx);
  // A disabled margin function refuses the whole request, even one that turns all parts off. A
  // model without that node passes.
  if (margin && RuleIsOptionDisabled(margin, 0, ctx) == 1) return -1;
  uint32_t parts = Word(value, 4) & kHeaderParts;
  // The masked bits go back into the caller's struct: 0xF becomes 0x7, and the caller sees which
  // parts were taken.
  ApiSetValueWord(value, 4, parts);
  // Every check comes before the first write below, so a refusal leaves the stored header and
  // footer as they were.
  for (const HeaderPart& p : kHeaderPartRows)
    if ((parts & p.bit) && !HeaderPartAllowed(ctx, p, value)) return -1;
  bool order = HeaderOrderUsed(ctx, value);
  // With no part on, font, size and order are not looked at, so a request that only switches
  // everything off may leave those fields blank.
  if (parts) {
    if (!FontUsable(ctx, Field(value, kHeaderFontAt), kHeaderFontBytes)) return -1;
    if (!ApiValueAllowed(ctx, kItemQdmHFFontPoint, Word(value, kHeaderSizeAt))) return -1;
    if (order && !ApiValueAllowed(ctx, kItemQdmHFFuncSelectOrder, Word(value, kHeaderOrderAt))) return -1;
  }
  // All three switches are written, so a part missing from the request is turned off. Its position
  // and format stay stored for the next time.
  for (const HeaderPart& p : kHeaderPartRows) {
    bool on = parts & p.bit;
    ItemSetValue(ctx, p.switchItem, on ? 1 : 0);
    if (!on) continue;
    ItemSetValue(ctx, p.position, Word(value, p.at));
    ItemSetValue(ctx, p.format, Word(value, p.at + 4));
    if (IsTextPart(p) && Word(value, kHeaderKindAt) == kHeaderOwnText)
      WriteText(ctx, kItemQdmHFString, Field(value, kHeaderTextAt), kHeaderTextBytes);
  }
  if (!parts) return 1;
  // The parts print in the margins, so the margin function goes on with them. Switching all parts
  // off returns earlier and leaves the margin function, font and size alone.
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  WriteText(ctx, kItemQdmHFFontName, Field(value, kHeaderFontAt), kHeaderFontBytes);
  ItemSetValue(ctx, kItemQdmHFFontPoint, Word(value, kHeaderSizeAt));
  if (order) ItemSetValue(ctx, kItemQdmHFFuncSelectOrder, Word(value, kHeaderOrderAt));
  return 1;
}

int32_t ApiVerifyHeaderFooter(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t parts = Word(value, 4);
  for (const HeaderPart& p : kHeaderPartRows) {
    bool on = parts & p.bit;
    // Parts that are off are compared as well: a part still on in the settings but missing from
    // the request fails the check.
    if (ItemGetValue(ctx, p.switchItem) != (on ? 1u : 0u)) return -1;
    if (!on) continue;
    if (!Holds(ctx, p.position, value, p.at) || !Holds(ctx, p.format, value, p.at + 4)) return -1;
    if (IsTextPart(p) && Word(value, kHeaderKindAt) == kHeaderOwnText &&
        !HoldsText(ctx, kItemQdmHFString, Field(value, kHeaderTextAt), kHeaderTextBytes))
      return -1;
  }
  // Mirrors the set, which writes no font, size or order when no part is on.
  if (!(parts & kHeaderParts)) return 1;
  if (!HoldsText(ctx, kItemQdmHFFontName, Field(value, kHeaderFontAt), kHeaderFontBytes) ||
      !Holds(ctx, kItemQdmHFFontPoint, value, kHeaderSizeAt))
    return -1;
  // The order is compared under the same condition as it is written; without the capability a
  // differing order word does not fail the check.
  return !HeaderOrderUsed(ctx, value) || Holds(ctx, kItemQdmHFFuncSelectOrder, value, kHeaderOrderAt) ? 1 : -1;
}

int32_t ApiGetHeaderFooter(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, id, version, true);
  if (size < 0 || !value) return size;
  uint32_t parts = 0;
  for (const HeaderPart& p : kHeaderPartRows) {
    if (On(ctx, p.switchItem)) parts |= p.bit;
    // Position and format are reported for parts that are off too; the bits at +4 tell which ones
    // print.
    ApiSetValueWord(value, p.at, ItemGetValue(ctx, p.position));
    ApiSetValueWord(value, p.at + 4, ItemGetValue(ctx, p.format));
  }
  ApiSetValueWord(value, 4, parts);
  ReadText(ctx, kItemQdmHFString, Field(value, kHeaderTextAt), kHeaderTextBytes);
  ReadText(ctx, kItemQdmHFFontName, Field(value, kHeaderFontAt), kHeaderFontBytes);
  ApiSetValueWord(value, kHeaderSizeAt, ItemGetValue(ctx, kItemQdmHFFontPoint));
  // An older struct has no word at +104, so nothing may be written there. For version 2 and up the
  // word is filled in any case, with 0 while the printer does not offer the order.
  if (version >= 2)
    ApiSetValueWord(value, kHeaderOrderAt,
                    CapsOffered(ctx, kCapsHeaderOrder) ? ItemGetValue(ctx, kItemQdmHFFuncSelectOrder) : 0);
  return size;
}

// ---- copy guard (55)

int32_t ApiSetCopyGuard(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t mode = Word(value, 4);
  uint16_t sw = GuardSwitch();
  // The main switch is written before the mode and the fields are checked, so the checks below run
  // with it already set. A -1 from them comes after this write, which is not taken back here.
  ItemSetValue(ctx, sw, mode == kGuardOff ? 0 : 1);
  if (mode == kGuardOff) return 1;
  // Modes 1 and 3 both turn the guard switch on and differ in the stored text: empty means mode 1.
  // Leaving an old text in place would make the setting read back as mode 3.
  if (mode == kGuardOnly) {
    ItemSetValue(ctx, kItemQdmCopyProtectFuncSelectCopyGuard, 1);
    ItemSetValue(ctx, kItemQdmCopyProtectChar, 0);
    return 1;
  }
  if (mode != kGuardPattern && mode != kGuardPatternAndGuard) return -1;
  // All fields the mode uses are checked before the first of them is written.
  if (!GuardFieldsAllowed(ctx, mode, value)) return -1;
  WriteGuardFields(ctx, mode, value);
  return 1;
}

int32_t ApiVerifyCopyGuard(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t mode = Word(value, 4);
  if (mode == kGuardOff) return 1;
  if (!On(ctx, GuardSwitch())) return -1;
  bool guard = On(ctx, kItemQdmCopyProtectFuncSelectCopyGuard), empty = SettingEmpty(ctx, kItemQdmCopyProtectChar);
  // The guard alone requires an empty text, as the read does when it works out the mode.
  if (mode == kGuardOnly) return guard && empty ? 1 : -1;
  if ((mode != kGuardPattern && mode != kGuardPatternAndGuard) || empty) return -1;
  if (mode == kGuardPatternAndGuard && !guard) return -1;
  uint32_t frame = Word(value, 148), position = Word(value, 136);
  bool outline = On(ctx, kItemQdmCopyProtectFuncSelectOutline);
  bool white = On(ctx, kItemQdmCopyProtectFuncSelectWhiteBackground);
  if (mode == kGuardPattern) {
    // With mask 0 the pattern switch has to be off; the tile mask left in its item is not
    // compared.
    bool mask = Word(value, 16) != 0 ? Holds(ctx, kItemQdmCopyProtectTileMask, value, 16)
                                     : !On(ctx, kItemQdmCopyProtectFuncSelectMaskPattern);
    if (!Holds(ctx, kItemQdmCopyProtectColor, value, 8) || !Holds(ctx, kItemQdmCopyProtectDensity, value, 12) || !mask ||
        !Holds(ctx, kItemQdmCopyProtectFuncSelectSwitchPattern, value, 20) || (frame == kFrameWhite && !white))
      return -1;
  }
  bool repeated = position == kGuardRepeated;
  // Compares just what the write stores for this kind of placement: switch, reverse and pitch for
  // a repeated text, the position for a fixed one.
  if (repeated ? !On(ctx, kItemQdmCopyProtectFuncSelectRepeat) ||
                     !Holds(ctx, kItemQdmCopyProtectFuncSelectReverse, value, 144) ||
                     !Holds(ctx, kItemQdmCopyProtectLinePitch, value, 140)
               : !Holds(ctx, kItemQdmCopyProtectPosi, value, 136))
    return -1;
  // The caller's angle is compared only where the write takes it; for other positions 0 was
  // stored, whatever the struct says.
  if ((repeated || position == 0) && !Holds(ctx, kItemQdmCopyProtectAngle, value, 132)) return -1;
  // The frame is one word for the caller but two switches in the settings, so both are tested:
  // outline needs the first on and the second off, none needs both off.
  if (frame == kFrameOutline && (!outline || white)) return -1;
  if (frame == kFrameNone && (outline || white)) return -1;
  return HoldsText(ctx, kItemQdmCopyProtectChar, Field(value, kGuardTextAt), kGuardTextBytes) &&
                 HoldsText(ctx, kItemQdmCopyProtectFontName, Field(value, kGuardFontAt), kGuardFontBytes) &&
                 Holds(ctx, kItemQdmCopyProtectFontPoint, value, 124) &&
                 Holds(ctx, kItemQdmCopyProtectFontStyle, value, 128)
             ? 1
             : -1;
}

int32_t ApiGetCopyGuard(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  // Tested before the null buffer, so even a size query fails while the printer does not offer the
  // copy guard.
  if (!CapsOffered(ctx, kCapsCopyGuard)) return -1;
  if (!value) return kCopyGuardSize;
  bool guard = On(ctx, kItemQdmCopyProtectFuncSelectCopyGuard), text = !SettingEmpty(ctx, kItemQdmCopyProtectChar);
  // The mode is not stored as such but derived from three settings. With the main switch on, guard
  // and text give 3, guard alone 1 and text alone 2; with neither there is nothing to print, and
  // the answer is 0 as if the switch were off.
  uint32_t mode = !On(ctx, GuardSwitch()) ? kGuardOff
                  : guard && text         ? kGuardPatternAndGuard
                  : guard                 ? kGuardOnly
                  : text                  ? kGuardPattern
                                          : kGuardOff;
  ApiSetValueWord(value, 4, mode);
  ApiSetValueWord(value, 8, ItemGetValue(ctx, kItemQdmCopyProtectColor));
  ApiSetValueWord(value, 12, ItemGetValue(ctx, kItemQdmCopyProtectDensity));
  // The tile mask outlives its switch, so a pattern that is off must be reported as 0 and not as
  // the stored mask.
  ApiSetValueWord(value, 16,
                  On(ctx, kItemQdmCopyProtectFuncSelectMaskPattern) ? ItemGetValue(ctx, kItemQdmCopyProtectTileMask) : 0);
  ApiSetValueWord(value, 20, ItemGetValue(ctx, kItemQdmCopyProtectFuncSelectSwitchPattern));
  ReadText(ctx, kItemQdmCopyProtectChar, Field(value, kGuardTextAt), kGuardTextBytes);
  ReadText(ctx, kItemQdmCopyProtectFontName, Field(value, kGuardFontAt), kGuardFontBytes);
  ApiSetValueWord(value, 124, ItemGetValue(ctx, kItemQdmCopyProtectFontPoint));
  ApiSetValueWord(value, 128, ItemGetValue(ctx, kItemQdmCopyProtectFontStyle));
  ApiSetValueWord(value, 132, ItemGetValue(ctx, kItemQdmCopyProtectAngle));
  // The repeat switch overrides the stored position, which a repeated text leaves at its former
  // value.
  ApiSetValueWord(value, 136, On(ctx, kItemQdmCopyProtectFuncSelectRepeat) ? kGuardRepeated
                                                                           : ItemGetValue(ctx, kItemQdmCopyProtectPosi));
  ApiSetValueWord(value, 140, ItemGetValue(ctx, kItemQdmCopyProtectLinePitch));
  ApiSetValueWord(value, 144, ItemGetValue(ctx, kItemQdmCopyProtectFuncSelectReverse));
  // Outline is tested first, so it wins if both switches happen to be on.
  uint32_t frame = On(ctx, kItemQdmCopyProtectFuncSelectOutline)           ? kFrameOutline
                   : On(ctx, kItemQdmCopyProtectFuncSelectWhiteBackground) ? kFrameWhite
                                                                           : kFrameNone;
  ApiSetValueWord(value, 148, frame);
  return kCopyGuardSize;
}
