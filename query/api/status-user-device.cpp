// The job, user and device statuses: sub-coded values, authentication,
// presets and the tray report.
#include "query/api/status-user-device.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/model-query.h"
#include "core/model/no-throw.h"
#include "core/model/predicates.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/model/cmdquery.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/jobinfo.h"
#include "core/settings/lists.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "query/api/caps-dispatch.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/status-values.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"
#include "tables/value-lists.h"

namespace {

// ---- sub-coded values (50)

constexpr int32_t kSubCodedSize = 300;
// The sub-code at +4 decides which of the fields below count. The data version of sub-code 0 takes
// 32 bytes from +8 and so runs to +40, right across the word, size and address fields; it ends
// where the text field starts.
constexpr uint32_t kSubCodeAt = 4;
constexpr uint32_t kDataVersionAt = 8;
constexpr uint32_t kDataVersionBytes = 32;
constexpr uint32_t kWordAt = 24;
constexpr uint32_t kSizeAt = 28;
constexpr uint32_t kAddressAt = 32;
constexpr uint32_t kTextAt = 40;

// Values without a name here, such as 255, are accepted by set and get without effect. The switch
// codes are a range because they index kSubSwitchItems.
enum SubCode : uint32_t {
  kSubVersions = 0,
  kSubUserCode = 246,
  kSubWatermark = 247,
  kSubPunchNames = 248,
  kSubSwitchFirst = 249,
  kSubSwitchLast = 253,
  kSubBinderWord = 254,
  kSubTracking = 256,
};

// The interface versions from which the sub-codes answer.
constexpr int32_t kUserCodeVersion = 13;
// Below its version a sub-code isn't refused: a set answers 1 and a get answers the struct size,
// and neither touches a value.
constexpr int32_t kSubCodesVersion = 12;
constexpr int32_t kTrackingVersion = 10;

// The library's core version, as it is carried: the text between "=" and
// the next "*".
constexpr char kCoreVersionMark[] = "********CoreVersion=7.029********";

// The user-code field: control 2570 of dialog 1010.
constexpr int32_t kUserCodeDialog = 1010;
constexpr int32_t kUserCodeControl = 2570;
constexpr uint32_t kUserCodeMax = 8;
constexpr uint32_t kJobInfoUserCode = 1;
constexpr WCHAR kUserCodeValueName[] = u"ZVUserCode";

// The watermark the query interface defines, and the capability that lists
// the stored ones.
constexpr uint32_t kApiWatermark = 256;
constexpr uint32_t kCapsWatermarkIds = 32;

// The switches of sub-codes 249 to 253, in order.
constexpr uint32_t kSubSwitchItems[] = {kItemQdmExtOutputIndexRotation, kItemQdmFuncSelectReverseCover,
                                        kItemQdmScaleCentering, kItemQdmFuncSelectChapter, kItemQdmFuncSelectBack};
// Both conditions are asked for together, so an option that is hidden or disabled counts as not
// usable.
constexpr uint32_t kOptionNotHiddenNotDisabled = kUsableNotHidden | kUsableNotDisabled;

// Twenty characters at most; the read clears and fills 21 bytes so that the text is always
// terminated.
constexpr uint32_t kTrackingBytes = 20;

// Last errors.
constexpr int32_t kErrorRefused = VOXTDRV_ERROR_REFUSED;
constexpr int32_t kErrorCharacters = VOXTDRV_ERROR_BAD_CHARACTERS;
constexpr int32_t kErrorSetNeedsNewer = VOXTDRV_ERROR_SET_NEEDS_NEWER;
constexpr int32_t kErrorGetNeedsNewer = VOXTDRV_ERROR_GET_NEEDS_NEWER;
constexpr int32_t kErrorAdmin = VOXTDRV_ERROR_ADMIN_NEEDED;
constexpr int32_t kErrorMemory = VOXTDRV_ERROR_GENERAL;

// ---- authentication (54, 59, 60)

constexpr uint32_t kCapsAuthOffered = 82;
constexpr uint32_t kCapsAuthOn = 89;
constexpr uint32_t kCapsUserNameMax = 90;
constexpr uint32_t kCapsPasswordMax = 91;
constexpr uint32_t kAuthOff = 0;
constexpr uint32_t kAuthOn = 1;
constexpr uint32_t kAuthSecure = 2;
// The two text fields adjoin and fill the struct: 8 + 257 = 265, where the password starts, and
// 265 + 259 = 524, the struct size.
constexpr uint32_t kUserNameAt = 8;
constexpr uint32_t kUserNameField = 257;
constexpr uint32_t kPasswordAt = 265;
constexpr uint32_t kPasswordField = 259;
// A key may fill all 32 bytes, from +8 to +39. The length check then looks at +40 for the
// terminator, which is still inside the 44-byte struct.
constexpr uint32_t kKeyAt = 8;
constexpr uint32_t kKeyMax = 32;
constexpr int32_t kAuthUserSize = 524;
constexpr int32_t kAuthModeSize = 44;
// Input-character classes: 1 names, 2 free text.
constexpr uint32_t kCharsName = 1;
constexpr uint32_t kCharsText = 2;
// At this interface version exactly, the secure mode needs a password.
constexpr int32_t kPasswordRequiredVersion = 12;

// ---- presets (56)

constexpr uint32_t kCapsPresets = 85;
constexpr int32_t kPresetSize = 824;
// Name, comment and number follow each other: 264 + 37 = 301, 301 + 513 = 814, and the number sits
// at the next multiple of four, 816.
constexpr uint32_t kPresetNameAt = 264;
constexpr uint32_t kPresetNameBytes = 37;
constexpr uint32_t kPresetCommentAt = 301;
constexpr uint32_t kPresetCommentBytes = 513;
constexpr uint32_t kPresetNumberAt = 816;
constexpr int32_t kPresetSetVersion = 11;
constexpr int32_t kPresetCurrentVersion = 14;
constexpr uint32_t kPresetKeyMax = 40;

// ---- tray paper (63)

constexpr int32_t kTrayPaperSize = 56;
constexpr uint32_t kCapsPaperSources = 2;
constexpr uint32_t kSourceAt = 4;
// Three groups of four words fill the struct from here: tray fields at +8, landscape limits at
// +24, portrait limits at +40, ending at 56.
constexpr uint32_t kTrayFieldsAt = 8;
constexpr uint32_t kLandscapeAt = 24;
constexpr uint32_t kPortraitAt = 40;
constexpr uint32_t kManualFeed = 4;
constexpr uint32_t kMultiPurposeSlot = 28;
constexpr uint16_t kSourceMultiPurposeOption = 8;
constexpr uint16_t kLandscape = 1;
constexpr uint16_t kPortrait = 2;
// Operating-system kinds of the limit rows: this system, and both.
constexpr uint16_t kThisSystem = 2;
constexpr uint16_t kBothSystems = 3;

int Writer(HANDLE printer, DriverContext* ctx, ItemRecord* record) {
  return StoreWriteItemPrinterData(printer, ctx, record);
}
// One pointer for the whole process, without a lock. WriteItem calls through it, so replacing it
// redirects both writes of the authentication mode.
ApiItemPrinterDataWriter gAuthModeWriter = Writer;

char* Bytes(void* value) { return static_cast<char*>(value); }

// A capability says no in two ways, 0 and -1. Other negative answers pass this test, so callers
// that use the answer as a length check its sign as well.
bool Offered(int32_t answer) { return answer != 0 && answer != -1; }

bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

// The length of a caller's text of at most `max` bytes whose every byte
// passes `ok` (and is no double-byte lead byte): -2 with last error 11 at a
// refused byte, -1 when a byte follows the `max`th.
template <class Ok>
int32_t CheckedLength(DriverContext* ctx, const char* text, uint32_t max, Ok ok) {
  uint32_t n = 0;
  for (; n < max && text[n]; ++n)
    if (IsLead(text[n]) || !ok(text[n])) return ApiSetLastError(ctx, kErrorCharacters), -2;
  // Reads the byte after the `max`th, so `max` must be at least one less than the bytes available.
  // With a maximum of 8, "12345678" gives 8 and "123456789" gives -1; unlike a refused byte, that
  // sets no last error.
  if (n == max && text[n]) return -1;
  return static_cast<int32_t>(n);
}

// Writes narrow text into a text item (cut to the item's field).
void PutText(DriverContext* ctx, uint32_t item, const char* text, size_t length) {
  // An item the catalogue lookup doesn't find is passed over silently; callers get no answer about
  // it.
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteNarrowText(ctx, r, text, length);
}

// ---- sub-code helpers

// "7.029" from the carried mark.
void CoreVersion(char* out, size_t bytes) {
  // Both searches succeed because the constant holds both marks. The search for "*" starts after
  // "=", so the leading asterisks aren't taken for the end.
  const char* from = std::strchr(kCoreVersionMark, '=') + 1;
  const char* to = std::strchr(from, '*');
  size_t n = static_cast<size_t>(to - from);
  // Leaves a byte for the terminator when the buffer is short; `bytes` must be at least 1.
  if (n >= bytes) n = bytes - 1;
  std::memcpy(out, from, n);
  out[n] = '\0';
}

// The user code into printer data, sealed: the value keeps its name and
// type but never holds the code in the clear.
void StoreUserCodeSealed(DriverContext* ctx, const char* code, size_t length) {
  // The zeroed buffer supplies the terminator. `length` must not exceed 8, because length + 1
  // characters of this buffer are sealed below; SetUserCode's length check sees to that.
  WCHAR wide[kUserCodeMax + 1] = {};
  for (size_t i = 0; i < length && i < kUserCodeMax; ++i) wide[i] = static_cast<WCHAR>(code[i]);
  WCHAR sealed[2048] = {};
  // When sealing fails nothing is written, and the printer data keeps what it held before.
  if (StoreSealToHex(reinterpret_cast<const BYTE*>(wide), static_cast<uint32_t>((length + 1) * sizeof(WCHAR)), sealed,
                     std::size(sealed)))
    SysSetPrinterDataTyped(ctx->printer, sealed, static_cast<DWORD>((lstrlenW(sealed) + 1) * sizeof(WCHAR)), REG_SZ,
                           kUserCodeValueName);
  std::memset(wide, 0, sizeof wide);
}

// The control and the administrator right are tested before the text is looked at, so only an
// administrator learns of a bad character through the last error.
int32_t SetUserCode(DriverContext* ctx, const void* value) {
  if (!ApiIsControlUsable(ctx, kUserCodeDialog, kUserCodeControl, kUsableNotDisabled)) return -1;
  if (!SysIsAdministrator()) return ApiSetLastError(ctx, kErrorAdmin), -1;
  const char* text = static_cast<const char*>(value) + kTextAt;
  int32_t n = CheckedLength(ctx, text, kUserCodeMax, [](char c) { return c >= '0' && c <= '9'; });
  // Refuses an empty code together with the two failures, so a stored code can't be cleared this
  // way.
  if (n <= 0) return -1;
  // Only whether the job-information store has a non-empty code matters here. The buffer is wiped
  // at once because it may hold that code.
  WCHAR held[kUserCodeMax + 8] = {};
  bool storeHolds = JobInfoReadValueForPrinter(ctx->printer, kJobInfoUserCode, kJobInfoKindText, held, sizeof held) &&
                    held[0];
  std::memset(held, 0, sizeof held);
  // The item is filled first: ApiStoreCredential below is given only the credential's bit, not the
  // text.
  PutText(ctx, kItemQdmUserCode, text, static_cast<size_t>(n));
  // With a code already in the job-information store, the new one goes into printer data sealed;
  // otherwise the general credential path takes it.
  if (storeHolds)
    StoreUserCodeSealed(ctx, text, static_cast<size_t>(n));
  else
    ApiStoreCredential(ctx, kCredUserCode);
  return 1;
}

// Whether `number` is in capability 32's list; -1 without memory for it.
int WatermarkListed(DriverContext* ctx, uint32_t number) {
  // Asks for the count first and fetches the list second, as the capability call allows with a
  // null buffer.
  int32_t n = ApiGetCaps(ctx, kCapsWatermarkIds, nullptr);
  if (n <= 0) return 0;
  std::vector<uint32_t> list;
  if (!NoThrowRan([&] { list.resize(static_cast<size_t>(n)); })) return -1;
  n = ApiGetCaps(ctx, kCapsWatermarkIds, list.data(), static_cast<uint32_t>(list.size()));
  // Bounded by both the second answer and the vector's size, since the second call may count
  // differently from the first.
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i)
    if (list[static_cast<size_t>(i)] == number) return 1;
  return 0;
}

// Copies a stored watermark into the scratch stamp: load it over the current watermark items, save
// it from there, and put the items back. The interface's own watermark, 256, can't be its own
// source.
int32_t SetApiWatermark(DriverContext* ctx, const void* value) {
  uint32_t number = ApiValueWord(value, kWordAt);
  if (number == kApiWatermark) return -1;
  int listed = WatermarkListed(ctx, number);
  if (listed < 0) return ApiSetLastError(ctx, kErrorMemory), -1;
  if (!listed) return -1;
  // Loading overwrites the current document's watermark settings, so they are kept in a snapshot
  // for the duration. The steps between push and pop must not return early, or the snapshot would
  // stay pushed.
  if (!CtxPushDevmodeSnapshot(ctx)) return ApiSetLastError(ctx, kErrorMemory), -1;
  // Emptied before the load so that text or an image name of the current watermark can't end up in
  // the saved stamp.
  for (uint32_t item : {kItemWdmWmChar, kItemWdmWmImage})
    if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, u"");
  // Watermarks are numbered from 1 and stamps are loaded by index from 0: number 3 loads index 2.
  StampLoadByIndex(ctx, static_cast<int32_t>(number) - 1);
  StampSaveByIndex(ctx, kStampScratch);
  CtxPopDevmodeSnapshot(ctx, 1);
  return 1;
}

// Sub-code 248: the punch-hole names the rules allow, sized or copied into
// the caller's buffer (+28 its size, +32 its 64-bit address).
int32_t GetPunchNames(DriverContext* ctx, void* value) {
  // Works in two calls: mode 0 puts the needed size at +28, and mode 1 fills the buffer whose size
  // and address the caller gives.
  uint32_t mode = ApiValueWord(value, kWordAt);
  uint32_t room = ApiValueWord(value, kSizeAt);
  uint64_t address = 0;
  std::memcpy(&address, Bytes(value) + kAddressAt, sizeof address);
  // Mode 1 needs both a size and an address; the other modes above 1 are refused the same way,
  // before any list is formed.
  if (mode > 1 || (mode == 1 && (room == 0 || address == 0))) return ApiSetLastError(ctx, kErrorRefused), -1;
  uint32_t need = 0;
  uint32_t item = kItemQdmFuncSelectPunch;
  if (PjlListAllowedValueNames(ctx, item, 0, nullptr, &need) < 0) return -1;
  // No names under the punch item leads to a second try with another item, and `item` keeps that
  // choice for the copying call below.
  if (need == 0) {
    item = kItemWork0Bit0;  // the condition item of the punch-hole row
    if (PjlListAllowedValueNames(ctx, item, 0, nullptr, &need) < 0) return -1;
  }
  // Having no names at all is not an error: the struct size is answered and the size word stays as
  // the caller left it.
  if (need == 0) return kSubCodedSize;
  if (mode == 0) {
    ApiSetValueWord(value, kSizeAt, need);
    return kSubCodedSize;
  }
  // Filled only when the whole list fits the room the caller gave.
  int r = PjlListAllowedValueNames(ctx, item, room, reinterpret_cast<char*>(static_cast<uintptr_t>(address)), &need);
  // A negative answer means the list couldn't be formed and sets no last error; a positive one
  // means the room was too small and is reported as refused.
  if (r < 0) return -1;
  if (r > 0) return ApiSetLastError(ctx, kErrorRefused), -1;
  return kSubCodedSize;
}

// ---- preset helpers

// The name and comment of preset n (from 1) from the printer's section of the
// settings ini, as narrow text into the struct.
void ReadPreset(DriverContext* ctx, int64_t n, void* value) {
  // Both buffers start empty, so a missing settings file, an unusable number or a key that can't
  // be formed gives empty fields, not leftovers in the caller's struct.
  WCHAR name[kPresetNameBytes] = {};
  WCHAR comment[kPresetCommentBytes] = {};
  const WCHAR* ini = IniGetSettingsPath(ctx);
  WCHAR key[kPresetKeyMax];
  // The number is 64 bits wide because it may come from an item value plus one. The range test
  // keeps the narrowing to int32_t below exact.
  if (ini && ini[0] && n >= 1 && n <= INT32_MAX) {
    // Keys are formed from an index that starts at 0, so preset 1 uses index 0. Kind 1 is the
    // name, kind 2 the comment.
    if (PresetFormatKey(key, kPresetKeyMax, static_cast<int32_t>(n - 1), 1))
      IniReadString(SysGetPrinterName(ctx), key, u"", name, kPresetNameBytes, ini);
    if (PresetFormatKey(key, kPresetKeyMax, static_cast<int32_t>(n - 1), 2))
      IniReadString(SysGetPrinterName(ctx), key, u"", comment, kPresetCommentBytes, ini);
  }
  ApiPutNarrowField(name, Bytes(value) + kPresetNameAt, kPresetNameBytes);
  ApiPutNarrowField(comment, Bytes(value) + kPresetCommentAt, kPresetCommentBytes);
  // Done on the finished narrow text. A backslash and "n" become CR and LF, two bytes for two, so
  // the comment can't outgrow its field.
  ApiExpandLineBreaks(Bytes(value) + kPresetCommentAt);
}

// ---- authentication helpers

// The two mode items as a mode writes them: {mode on, secure mode on}.
struct ModeBits {
  uint64_t on, secure;
};
// Mode 0 gives {0, 0}, mode 1 gives {1, 0} and mode 2 gives {1, 1}: the secure item is on only
// together with the first one.
ModeBits BitsOf(uint32_t mode) { return {mode != kAuthOff ? 1u : 0u, mode == kAuthSecure ? 1u : 0u}; }

void PutBits(DriverContext* ctx, ModeBits b) {
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, b.on);
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode, b.secure);
}

// Stores whatever the item holds at this moment, so PutBits must run first. Answers 0 when the
// item isn't found.
int WriteItem(DriverContext* ctx, uint32_t item) {
  ItemRecord* r = ItemFindById(ctx, item);
  return r && gAuthModeWriter(ctx->printer, ctx, r);
}

// ---- tray paper helpers

void PutInt(void* value, uint32_t at, int32_t v) { ApiSetValueWord(value, at, static_cast<uint32_t>(v)); }

// The source's trays: a later slot overwrites an earlier one.
void FillTrays(DriverContext* ctx, uint32_t source, void* value) {
  // Applies to manual feed only: when the rule for option 8 of the source item answers non-zero,
  // slot 28 doesn't contribute its paper to source 4.
  bool skipMulti = source == kManualFeed && RuleEvalOptionRule(kItemDmDefaultSource, kSourceMultiPurposeOption, ctx) != 0;
  for (uint32_t s = 0; s < kTraySlots; ++s) {
    if (ApiTraySourceCode(s) != source || (skipMulti && s == kMultiPurposeSlot)) continue;
    // Each of the four fields has its items numbered consecutively by slot, so slot 2 uses each
    // base item plus 2. A change to that numbering would break the lookup.
    const uint32_t items[] = {kItemQdmTray1Paper + s, kItemQdmTrayOrient0 + s, kItemQdmTray1Media + s,
                              kItemQdmTrayLock0 + s};
    // The four values land at +8, +12, +16 and +20: paper, orientation, media and lock.
    for (uint32_t i = 0; i < std::size(items); ++i)
      ApiSetValueWord(value, kTrayFieldsAt + 4 * i, ItemGetValue(ctx, items[i]));
  }
}

// The source's custom-size limits of each feed orientation.
void FillLimits(DriverContext* ctx, uint32_t source, void* value) {
  // The model's own table goes first, and the general one serves models without one.
  const CustomSizeLimitRow* rows = CustomSizeFindModelTable(ctx);
  if (!rows) rows = ItemGetCustomSizeLimitTable();
  bool landscape = false, portrait = false;
  // A row with tray 0 ends the table. The walk stops once both orientations are filled; until then
  // a later row of the same orientation overwrites an earlier one.
  for (const CustomSizeLimitRow* row = rows; row && row->tray != 0 && !(landscape && portrait); ++row) {
    if (row->tray != source || (row->platformClass != kBothSystems && row->platformClass != kThisSystem)) continue;
    uint32_t at;
    if (row->orientation == kLandscape) {
      at = kLandscapeAt;
      landscape = true;
    } else if (row->orientation == kPortrait) {
      at = kPortraitAt;
      portrait = true;
    } else {
      continue;
    }
    // Each limit is converted to display units before it is written, so landscape fills +24 to +36
    // and portrait +40 to +52.
    for (uint32_t i = 0; i < 4; ++i) PutInt(value, at + 4 * i, UnitGetItemInDisplay(ctx, 0, row->limits[i]));
  }
}

// Whether capability 2 lists the paper source.
bool SourceListed(DriverContext* ctx, uint32_t source) {
  // Uses the same two-step query as WatermarkListed, but a lack of memory counts as not listed, so
  // the tray read then refuses the source.
  int32_t n = ApiGetCaps(ctx, kCapsPaperSources, nullptr);
  if (n <= 0) return false;
  std::vector<uint32_t> list;
  if (!NoThrowRan([&] { list.resize(static_cast<size_t>(n)); })) return false;
  n = ApiGetCaps(ctx, kCapsPaperSources, list.data(), static_cast<uint32_t>(list.size()));
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i)
    if (list[static_cast<size_t>(i)] == source) return true;
  return false;
}

}  // namespace

// ---- sub-coded values (50)

int32_t ApiSetSubCoded(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  const int32_t v = ApiGetVersion();
  const uint32_t sub = ApiValueWord(value, kSubCodeAt);
  switch (sub) {
    case kSubUserCode:
      return v < kUserCodeVersion ? 1 : SetUserCode(ctx, value);
    case kSubWatermark:
      return v < kSubCodesVersion ? 1 : SetApiWatermark(ctx, value);
    case kSubBinderWord: {
      if (v < kSubCodesVersion) return 1;
      uint32_t word = ApiValueWord(value, kWordAt);
      // Checked before the write, so a refused word leaves the item as it was.
      if (!ApiValueAllowed(ctx, kItemQdmStavelle, word)) return -1;
      ItemSetValue(ctx, kItemQdmStavelle, word);
      return 1;
    }
    case kSubTracking:
      if (v >= kTrackingVersion) {
        const char* text = Bytes(value) + kTextAt;
        // The caller's text may fill all 20 bytes without a terminator; the search stays inside
        // them and takes the full length in that case.
        const void* end = std::memchr(text, 0, kTrackingBytes);
        size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : kTrackingBytes;
        PutText(ctx, kItemQdmVemblin, text, n);
      }
      return 1;
    default:
      // Codes 248 to 253 can only be read, which a caller of version 12 or later is told through
      // the last error. Other codes, 255 for instance, answer 1 with nothing done.
      if (sub >= kSubPunchNames && sub <= kSubSwitchLast && v >= kSubCodesVersion)
        return ApiSetLastError(ctx, kErrorSetNeedsNewer), -1;
      return 1;
  }
}

int32_t ApiVerifySubCoded(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  // Only the word of sub-code 254 is compared with its item. The other codes, including those
  // whose set did nothing, verify as in force.
  if (ApiValueWord(value, kSubCodeAt) == kSubBinderWord && ApiGetVersion() >= kSubCodesVersion)
    return ApiItemHolds(ctx, kItemQdmStavelle, value, kWordAt) ? 1 : -1;
  return 1;
}

int32_t ApiGetSubCoded(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (!value) return kSubCodedSize;
  const int32_t v = ApiGetVersion();
  const uint32_t sub = ApiValueWord(value, kSubCodeAt);
  char* out = Bytes(value);
  if (sub == kSubVersions) {
    // Without model constants, or without a version in them, the field is filled with an empty
    // text.
    const WCHAR* version = ctx->constants ? ctx->constants->dataFileVersion : nullptr;
    ApiPutNarrowField(version ? version : u"", out + kDataVersionAt, kDataVersionBytes);
    CoreVersion(out + kTextAt, kSubCodedSize - kTextAt);
    return kSubCodedSize;
  }
  if (sub == kSubUserCode) {
    if (v < kUserCodeVersion) return kSubCodedSize;
    // Tells the caller whether the field may be used; the code itself is read below whatever this
    // answer is.
    ApiSetValueWord(value, kWordAt, ApiIsControlUsable(ctx, kUserCodeDialog, kUserCodeControl, kUsableNotDisabled) ? 1 : 0);
    // Brings the stored code into the item before the item's field is read.
    ApiLoadCredentials(ctx, kCredUserCode);
    ItemRecord* r = ItemFindById(ctx, kItemQdmUserCode);
    const BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
    if (field) {
      // Looks one byte past the longest code, so a field with nine or more characters shows up as
      // 9 and isn't copied. In that case, and for an empty code, the text field keeps the caller's
      // bytes.
      size_t n = strnlen(reinterpret_cast<const char*>(field), kUserCodeMax + 1);
      if (n >= 1 && n <= kUserCodeMax) {
        std::memcpy(out + kTextAt, field, n);
        out[kTextAt + n] = '\0';
      }
    }
    return kSubCodedSize;
  }
  if (sub == kSubTracking) {
    if (v < kTrackingVersion) return kSubCodedSize;
    ItemRecord* r = ItemFindById(ctx, kItemQdmVemblin);
    const BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
    // Clearing 21 bytes first terminates even a text of the full 20 and gives an empty one when
    // the item has no field.
    std::memset(out + kTextAt, 0, kTrackingBytes + 1);
    if (field) std::memcpy(out + kTextAt, field, strnlen(reinterpret_cast<const char*>(field), kTrackingBytes));
    return kSubCodedSize;
  }
  // Sub-codes 0, 246 and 256 have left by now with rules of their own. This gate must stay below
  // them, or tracking, which answers from version 10, would be cut off until 12.
  if (v < kSubCodesVersion) return kSubCodedSize;
  if (sub == kSubWatermark) return ApiSetLastError(ctx, kErrorGetNeedsNewer), -1;
  if (sub == kSubPunchNames) return GetPunchNames(ctx, value);
  if (sub >= kSubSwitchFirst && sub <= kSubSwitchLast) {
    // Code 249 is index 0 and code 253 index 4, the last entry of the list.
    uint32_t item = kSubSwitchItems[sub - kSubSwitchFirst];
    // A hidden or disabled option reads as 0 even when its item still holds a value.
    bool usable = ApiIsOptionUsable(ctx, item, 0, kOptionNotHiddenNotDisabled) != 0;
    ApiSetValueWord(value, kWordAt, usable ? ItemGetValue(ctx, item) : 0);
  } else if (sub == kSubBinderWord) {
    ApiSetValueWord(value, kWordAt, ItemGetValue(ctx, kItemQdmStavelle));
  }
  return kSubCodedSize;
}

// ---- authentication mode (54)

uint32_t ApiAuthenticationMode(DriverContext* ctx) {
  // The secure item counts only while the first is on, so a leftover secure value with the mode
  // off still answers 0.
  if (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) == 0) return kAuthOff;
  return ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode) != 0 ? kAuthSecure : kAuthOn;
}

int32_t ApiGetAuthModeItem(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  // Tested before the null check, so even a question for the size gets -1 where authentication
  // isn't offered.
  if (!Offered(ApiGetCaps(ctx, kCapsAuthOffered, nullptr))) return -1;
  if (value) ApiSetValueWord(value, StatusItemValue::kValue, ApiAuthenticationMode(ctx));
  return static_cast<int32_t>(StatusItemValue::kSize);
}

// ---- preset (56)

int32_t ApiSetPreset(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  // Takes struct versions from 2 up, since word 0 must exceed 1, and interface versions from 11.
  if (!value || ApiValueWord(value, 0) <= 1 || ApiGetVersion() < kPresetSetVersion) return -1;
  uint32_t n = ApiValueWord(value, kPresetNumberAt);
  int32_t count = PresetReadCount(ctx);
  if (n < 1 || count < 1 || n > static_cast<uint32_t>(count)) return -1;
  // The item holds an index from 0 while the caller counts from 1: preset 3 is stored as 2.
  ItemSetValue(ctx, kItemQdmPresetNo, n - 1);
  PresetLoadByIndex(ctx, static_cast<int32_t>(n - 1));
  // Comes after the load so that the settings saved are those of the chosen preset.
  StoreSaveWorkItemsToIni(ctx);
  return 1;
}

int32_t ApiVerifyPreset(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  // Subtracts in 64 bits, so number 0 becomes the largest 64-bit value and not a plausible index.
  return ItemGetValue(ctx, kItemQdmPresetNo) == static_cast<uint64_t>(ApiValueWord(value, kPresetNumberAt)) - 1 ? 1
                                                                                                               : -1;
}

int32_t ApiGetPreset(DriverContext* ctx, uint32_t, void* value, uint32_t version) {
  if (!Offered(ApiGetCaps(ctx, kCapsPresets, nullptr))) return -1;
  if (!value) return kPresetSize;
  if (ApiGateStructVersion(ctx, VOXTDRV_STATUS_PRESET, version, true) < 0) return -1;
  ApiSetValueWord(value, 0, version);
  // Read as signed, so 0xFFFFFFFF becomes -1 and fails the range test below.
  int32_t n = static_cast<int32_t>(ApiValueWord(value, kPresetNumberAt));
  // Number 0 asks for the current preset, which callers below version 14 can't do.
  if (n == 0 && ApiGetVersion() < kPresetCurrentVersion) return ApiSetLastError(ctx, kErrorRefused), -1;
  if (n != 0 && (n < 1 || n > PresetReadCount(ctx))) return ApiSetLastError(ctx, kErrorRefused), -1;
  // Goes back from the stored index to a number from 1: item value 2 reads preset 3.
  int64_t preset = n != 0 ? n : static_cast<int64_t>(ItemGetValue(ctx, kItemQdmPresetNo)) + 1;
  ReadPreset(ctx, preset, value);
  return kPresetSize;
}

// ---- authentication user (59)

int32_t ApiSetAuthUser(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  const int32_t on = ApiGetCaps(ctx, kCapsAuthOn, nullptr);
  const int32_t userMax = ApiGetCaps(ctx, kCapsUserNameMax, nullptr);
  const int32_t passwordMax = ApiGetCaps(ctx, kCapsPasswordMax, nullptr);
  // All three capabilities must give a real answer, and both maxima must be non-negative before
  // they are cast to unsigned.
  if (!Offered(on) || !Offered(userMax) || !Offered(passwordMax) || userMax < 0 || passwordMax < 0) return -1;
  // Each text is read within its own field whatever the maximum says.
  const uint32_t userRoom = std::min<uint32_t>(static_cast<uint32_t>(userMax), kUserNameField - 1);
  // The room is one byte less than the field, so the check for a following byte stays inside it: a
  // maximum of 300 is cut to 258 here.
  const uint32_t passwordRoom = std::min<uint32_t>(static_cast<uint32_t>(passwordMax), kPasswordField - 1);
  const char* user = Bytes(value) + kUserNameAt;
  const char* password = Bytes(value) + kPasswordAt;
  auto charClass = [](uint32_t kind) {
    // The byte as a signed character: bytes from 0x80 up never pass.
    return [kind](char c) {
      return SysIsValidInputChar(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c))), kind) != 0;
    };
  };
  int32_t userLength = CheckedLength(ctx, user, userRoom, charClass(kCharsName));
  // A user name is required, whereas the password below may be empty, as only negative lengths are
  // refused there.
  if (userLength <= 0) return -1;
  // Other interface versions accept an empty password even in secure mode.
  if (ApiGetVersion() == kPasswordRequiredVersion && ApiAuthenticationMode(ctx) == kAuthSecure && password[0] == 0)
    return -1;
  int32_t passwordLength = CheckedLength(ctx, password, passwordRoom, charClass(kCharsText));
  if (passwordLength < 0) return -1;
  // Both texts have passed by now, so a bad password can't leave a new user name beside the old
  // password. The items are written before the credentials, which are stored by bit alone.
  PutText(ctx, kItemWdmAuthenticationUserName, user, static_cast<size_t>(userLength));
  PutText(ctx, kItemWdmAuthenticationPassword, password, static_cast<size_t>(passwordLength));
  ApiStoreCredential(ctx, kCredAuthUser);
  ApiStoreCredential(ctx, kCredAuthPassword);
  return 1;
}

// Gives back only the mode at +4. The name and password fields of the caller's struct are neither
// filled nor cleared.
int32_t ApiGetAuthUser(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) ApiSetValueWord(value, 4, ApiAuthenticationMode(ctx));
  return kAuthUserSize;
}

// ---- authentication mode and network key (60)

int32_t ApiSetAuthMode(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  const int32_t offered = ApiGetCaps(ctx, kCapsAuthOffered, nullptr);
  if (!Offered(offered)) return -1;
  if (!SysIsAdministrator()) return ApiSetLastError(ctx, kErrorAdmin), -1;
  const uint32_t mode = ApiValueWord(value, 4);
  // Secure mode needs capability 82 to answer exactly 2; another offering answer allows only modes
  // 0 and 1.
  if (mode > kAuthSecure || (mode == kAuthSecure && offered != static_cast<int32_t>(kAuthSecure))) return -1;
  const char* key = Bytes(value) + kKeyAt;
  int32_t keyLength = 0;
  if (mode == kAuthSecure) {
    // Accepts printable ASCII up to 32 characters. An empty key passes with length 0 and is stored
    // as such.
    keyLength = CheckedLength(ctx, key, kKeyMax, [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (keyLength < 0) return -1;
  }
  // Taken before the items change, because the writer stores from the items and a failed write has
  // to bring the old values back.
  const ModeBits kept{ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode),
                      ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode)};
  PutBits(ctx, BitsOf(mode));
  // The first write failed and the second wasn't tried, so restoring the two items is enough.
  if (!WriteItem(ctx, kItemQdmPrnFuncAuthenticationMode)) {
    PutBits(ctx, kept);
    return -1;
  }
  if (!WriteItem(ctx, kItemQdmPrnFuncAuthenticationSecureMode)) {
    // Both stored values go back to what they were.
    PutBits(ctx, kept);
    WriteItem(ctx, kItemQdmPrnFuncAuthenticationMode);
    WriteItem(ctx, kItemQdmPrnFuncAuthenticationSecureMode);
    return -1;
  }
  // The key is touched only once both mode values are stored. Modes 0 and 1 leave an earlier key
  // in place.
  if (mode == kAuthSecure) {
    PutText(ctx, kItemWdmAuthenticationNetworkKey, key, static_cast<size_t>(keyLength));
    ApiStoreCredential(ctx, kCredAuthKey);
  }
  return 1;
}

int32_t ApiVerifyAuthMode(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  const uint32_t mode = ApiValueWord(value, 4);
  // A mode above 2 names nothing to compare with, so it verifies as in force.
  if (mode > kAuthSecure) return 1;
  const ModeBits want = BitsOf(mode);
  // Compared as on or off, so an item holding a non-zero value other than 1 still matches.
  return (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) != 0) == (want.on != 0) &&
                 (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode) != 0) == (want.secure != 0)
             ? 1
             : -1;
}

int32_t ApiGetAuthMode(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) ApiSetValueWord(value, 4, ApiAuthenticationMode(ctx));
  return kAuthModeSize;
}

// ---- tray paper (63)

int32_t ApiGetTrayPaper(DriverContext* ctx, uint32_t, void* value, uint32_t version) {
  if (!value) return kTrayPaperSize;
  // Word 0 is written before the source is checked, so it changes even when the source is refused.
  ApiSetValueWord(value, 0, version);
  const uint32_t source = ApiValueWord(value, kSourceAt);
  if (!SourceListed(ctx, source)) return ApiSetLastError(ctx, kErrorRefused), -1;
  // Clears from +8 on and so keeps the version and the source. Trays or limits that aren't found
  // then read as 0.
  std::memset(Bytes(value) + kTrayFieldsAt, 0, kTrayPaperSize - kTrayFieldsAt);
  FillTrays(ctx, source, value);
  FillLimits(ctx, source, value);
  return kTrayPaperSize;
}

// Null puts the normal writer back, so WriteItem never meets a null pointer.
void ApiSetAuthModeWriterForTests(ApiItemPrinterDataWriter writer) { gAuthModeWriter = writer ? writer : Writer; }
