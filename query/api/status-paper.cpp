// The paper size statuses (7, 8) and the custom-size limit test.
//
// Every check runs before the first write, so a refused set leaves nothing
// behind for the engine's rollback to find; the one exception is status 7's
// swap of a custom width and length, which the caller's own struct keeps.
#include "query/api/status-paper.h"

#include "core/model/feed.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/units.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "query/api/caps-handlers.h"
#include "query/api/session.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Sets, verifies and reads back the document's paper and the output paper through a caller's
// struct addressed by byte offset. A set gates the struct version, tests the code and any custom
// size, writes the items and ends with the paper synchronisation; a verify compares the items with
// the struct, and a get fills it. Custom sizes arrive in the display unit while the free-size
// items hold 1/1200 inch, so lengths pass through FromDisplay or InDisplay. The item
// kItemQdmFuncSelectFreeShortOver ties the paths together: once the custom-size write sets it,
// status 7's verify and the reads take the lengths from the free-size items.
constexpr uint32_t kCodeAt = 4, kWidthAt = 8, kLengthAt = 12, kOrientAt = 16;
// The capabilities of the custom-size limits: 16-bit pairs below interface
// version 16, 32-bit pairs from it on.
constexpr uint32_t kCapsLargest16 = 13, kCapsSmallest16 = 14, kCapsLargest32 = 124, kCapsSmallest32 = 125;
constexpr int32_t kLimits32Version = 16;
// Lengths above this (1/1200 inch) do not fit the DEVMODE's 16-bit fields.
constexpr int32_t kShortFieldMax = 32760;
// The alert of the administrator's paper-size lock that refuses custom sizes.
constexpr uint32_t kAlertLockedCustomSize = 10205;
// Administrator locks are a feature of this build.
constexpr uint32_t kFeatureAdminLocks = 2;
// Paper synchronisation after a paper change.
constexpr uint32_t kPaperSync = 1;

// Struct words come back unsigned; read this way, 0xFFFFFFFF compares as -1 and not as a huge
// length.
int32_t Signed(const void* value, uint32_t at) { return static_cast<int32_t>(ApiValueWord(value, at)); }
int32_t Item(DriverContext* ctx, uint32_t item) { return static_cast<int32_t>(ItemGetValue(ctx, item)); }

// A display length as 1/1200 inch, and an item's length in the display unit.
int32_t FromDisplay(DriverContext* ctx, int32_t display) { return UnitSetItemFromDisplay(ctx, 0, display); }
int32_t InDisplay(DriverContext* ctx, uint32_t item) { return UnitGetItemInDisplay(ctx, 0, Item(ctx, item)); }

bool IsSlot(uint32_t code) { return code >= kPaperFreeFirst && code <= kPaperFreeLast; }

// The public paper fields present: the size alone, or width and length.
void MarkPaperFields(DriverContext* ctx, bool widthAndLength) {
  // All three bits are cleared before one choice is set, so a change from a custom size to another
  // code leaves no stale width or length bit. Other field bits pass through unchanged, and without
  // a DEVMODE nothing happens.
  DriverDevmode* dm = CtxGetDevmode(ctx);
  if (!dm) return;
  uint32_t fields = DmReadFields(dm->bytes) & ~(kDmfPaperSize | kDmfPaperLength | kDmfPaperWidth);
  DmWriteFields(dm->bytes, fields | (widthAndLength ? kDmfPaperLength | kDmfPaperWidth : kDmfPaperSize));
}

// The document's size as statuses 7 and 8 report it: the DEVMODE's fields,
// or, while the custom size does not fit them, the custom size or the free
// size slot's in the display unit.
void DocumentSize(DriverContext* ctx, void* value) {
  // The code only picks the source of the lengths here; storing the code and the orientation in
  // the struct is left to the callers.
  const uint32_t code = static_cast<uint32_t>(ItemGetValue(ctx, kItemDmPaperSize));
  // The DEVMODE numbers are signed 16-bit, so the sign is extended into the 32-bit word: 0xFFFF is
  // reported as -1.
  ApiSetValueWord(value, kWidthAt, static_cast<uint32_t>(static_cast<int16_t>(ItemGetValue(ctx, kItemDmPaperWidth))));
  ApiSetValueWord(value, kLengthAt, static_cast<uint32_t>(static_cast<int16_t>(ItemGetValue(ctx, kItemDmPaperLength))));
  // With the flag set, a code that is neither the custom size nor a free slot keeps the DEVMODE
  // numbers just written.
  if (ItemGetValue(ctx, kItemQdmFuncSelectFreeShortOver) == 0) return;
  if (code == kPaperCustomInput) {
    ApiSetValueWord(value, kWidthAt, static_cast<uint32_t>(InDisplay(ctx, kItemQdmPaperFreeSizeWidth)));
    ApiSetValueWord(value, kLengthAt, static_cast<uint32_t>(InDisplay(ctx, kItemQdmPaperFreeSizeLength)));
  } else if (IsSlot(code)) {
    ApiSetValueWord(value, kWidthAt, static_cast<uint32_t>(InDisplay(ctx, kItemWdmFreeSizeWidth)));
    ApiSetValueWord(value, kLengthAt, static_cast<uint32_t>(InDisplay(ctx, kItemWdmFreeSizeLength)));
  }
}

// The custom size of status 7: swapped so the width is never the larger,
// stored in 1/1200 inch and in the DEVMODE's fields.
void WriteCustomSize(DriverContext* ctx, void* value, uint32_t version) {
  // The swap is made in the struct itself because the lines below read it again. 2970 by 2100
  // becomes 2100 by 2970, and a later verify given the same struct then compares the swapped
  // numbers. Equal sides stay as they are.
  if (Signed(value, kWidthAt) > Signed(value, kLengthAt)) {
    const uint32_t width = ApiValueWord(value, kWidthAt);
    ApiSetValueWord(value, kWidthAt, ApiValueWord(value, kLengthAt));
    ApiSetValueWord(value, kLengthAt, width);
  }
  const int32_t width = FromDisplay(ctx, Signed(value, kWidthAt));
  const int32_t length = FromDisplay(ctx, Signed(value, kLengthAt));
  // One long side is enough. With a display unit of 0.1 mm, 7000 is 700 mm or about 33071 in
  // 1/1200 inch, which is above 32760.
  const bool over = width > kShortFieldMax || length > kShortFieldMax;
  ItemSetValue(ctx, kItemQdmFuncSelectFreeShortOver, over ? 1 : 0);
  // Both fields become 0 even if just one side is too long, so no half of a size is left in the
  // DEVMODE.
  ItemSetValue(ctx, kItemDmPaperWidth, over ? 0 : static_cast<uint16_t>(ApiValueWord(value, kWidthAt)));
  ItemSetValue(ctx, kItemDmPaperLength, over ? 0 : static_cast<uint16_t>(ApiValueWord(value, kLengthAt)));
  // With the flag set the zeros must not pass as a size, so the paper size alone is marked
  // present.
  MarkPaperFields(ctx, !over);
  // The free-size items get the full lengths in either case; status 7's verify compares against
  // them whether or not the 16-bit fields are used.
  ItemSetValue(ctx, kItemQdmPaperFreeSizeWidth, static_cast<uint32_t>(width));
  ItemSetValue(ctx, kItemQdmPaperFreeSizeLength, static_cast<uint32_t>(length));
  // The call receives nothing but the context, so the new lengths have to be in the items before
  // it.
  ApiRecomputePaperGeometry(ctx);
  if (version >= 2) ItemSetValue(ctx, kItemQdmPaperFreeSizeOrient, ApiValueWord(value, kOrientAt));
}

// The raw check answers exactly 1: offered, neither hidden nor disabled.
bool RawAllowed(DriverContext* ctx, uint32_t item, uint64_t value) {
  // An item without a record counts as refused, as does every raw answer other than kValueAllowed.
  ItemRecord* record = ItemFindById(ctx, item);
  return record && DmCheckItemValueRaw(record, item, value, ctx) == kValueAllowed;
}

}  // namespace

int ApiIsCustomSizeInRange(DriverContext* ctx, uint32_t width, uint32_t length) {
  if (width == 0 || length == 0) return 0;
  auto within = [](int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; };
  // This is the version of the interface, not of the caller's struct; it selects both the
  // capability pair and the number width.
  if (ApiGetVersion() >= kLimits32Version) {
    // Index 0 holds the width limit and index 1 the length limit. The arrays start at zero, so a
    // largest limit that was not filled in refuses every positive length.
    int32_t lo[2] = {}, hi[2] = {};
    CapsCustomMinLimits(ctx, kCapsSmallest32, lo, 1);
    CapsCustomMaxLimits(ctx, kCapsLargest32, hi, 1);
    return within(static_cast<int32_t>(width), lo[0], hi[0]) && within(static_cast<int32_t>(length), lo[1], hi[1]);
  }
  uint16_t lo[2] = {}, hi[2] = {};
  CapsCustomMinPacked(ctx, kCapsSmallest16, lo, 1);
  CapsCustomMaxPacked(ctx, kCapsLargest16, hi, 1);
  // Limits and lengths take the same signed 16-bit reading: 40000 becomes -25536 and so falls
  // below any smallest limit of 0 or more.
  auto s16 = [](uint32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)); };
  return within(s16(width), s16(lo[0]), s16(hi[0])) && within(s16(length), s16(lo[1]), s16(hi[1]));
}

// ---- status 7

int32_t ApiSetPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const uint32_t version = ApiSetStructVersion(value);
  // A negative answer from the gate means the struct version is refused for this status, so no
  // other word is read before it.
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  const uint32_t code = ApiValueWord(value, kCodeAt);
  if (!ApiValueAllowed(ctx, kItemDmPaperSize, code)) return -1;
  // The probe runs only when the build has administrator locks and at least one is set; a nonzero
  // answer then refuses the code.
  if (BuildHasFeature(ctx, kFeatureAdminLocks) && ItemIsAnyLockSet(ctx) &&
      ApiProbeAlert(ctx, kItemDmPaperSize, kAlertLockedCustomSize, code, 1))
    return -1;
  const bool custom = code == kPaperCustomInput;
  // Width, length and orientation are looked at for the custom code alone; with any other code the
  // caller may leave them unset.
  if (custom) {
    if (!ApiIsCustomSizeInRange(ctx, ApiValueWord(value, kWidthAt), ApiValueWord(value, kLengthAt))) return -1;
    if (version >= 2 && !ApiValueAllowed(ctx, kItemQdmPaperFreeSizeOrient, ApiValueWord(value, kOrientAt))) return -1;
  }
  ItemSetValue(ctx, kItemDmPaperSize, code);
  if (custom)
    WriteCustomSize(ctx, value, version);
  else
    MarkPaperFields(ctx, false);
  // Synchronisation comes last so that it meets the code, the lengths and the field bits already
  // updated.
  ApiPaperSyncOrDispatch(ctx, kPaperSync);
  return 1;
}

int32_t ApiVerifyPaperSize(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  const uint32_t code = ApiValueWord(value, kCodeAt);
  if (!ApiItemHolds(ctx, kItemDmPaperSize, value, kCodeAt)) return -1;
  if (code != kPaperCustomInput) return 1;
  // The struct's lengths go through the same conversion the set used, so rounding falls alike on
  // both sides. Comparing in the display unit could hide a small difference.
  if (Item(ctx, kItemQdmPaperFreeSizeWidth) != FromDisplay(ctx, Signed(value, kWidthAt)) ||
      Item(ctx, kItemQdmPaperFreeSizeLength) != FromDisplay(ctx, Signed(value, kLengthAt)))
    return -1;
  // The 16-bit fields are compared only while the flag is clear; with it set they hold 0 and would
  // never match a real size.
  if (ItemGetValue(ctx, kItemQdmFuncSelectFreeShortOver) == 0 &&
      (static_cast<int16_t>(ItemGetValue(ctx, kItemDmPaperWidth)) != static_cast<int16_t>(Signed(value, kWidthAt)) ||
       static_cast<int16_t>(ItemGetValue(ctx, kItemDmPaperLength)) != static_cast<int16_t>(Signed(value, kLengthAt))))
    return -1;
  if (ApiSetStructVersion(value) >= 2 && !ApiItemHolds(ctx, kItemQdmPaperFreeSizeOrient, value, kOrientAt)) return -1;
  return 1;
}

int32_t ApiGetPaperSize(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  const int32_t size = ApiGateStructVersion(ctx, id, version, true);
  // A null struct is a question for the size alone, and a refused version passes its negative
  // answer on.
  if (size < 0 || !value) return size;
  const uint32_t code = static_cast<uint32_t>(ItemGetValue(ctx, kItemDmPaperSize));
  ApiSetValueWord(value, kCodeAt, code);
  DocumentSize(ctx, value);
  // The word is written in every case, so version 1 structs and listed papers read 0 here instead
  // of whatever the buffer held.
  uint64_t orientation = 0;
  if (version >= 2 && code == kPaperCustomInput) orientation = ItemGetValue(ctx, kItemQdmPaperFreeSizeOrient);
  // A free size slot keeps its orientation in an item of its own, apart from the custom size's.
  if (version >= 2 && IsSlot(code)) orientation = ItemGetValue(ctx, kItemWdmSrcFreeSizeOrient);
  ApiSetValueWord(value, kOrientAt, orientation);
  return size;
}

// ---- status 8

int32_t ApiSetOutputPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const uint32_t version = ApiSetStructVersion(value);
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  const uint32_t code = ApiValueWord(value, kCodeAt);
  if (!ApiValueAllowed(ctx, kItemQdmOutPaperSize, code)) return -1;
  // The code has to pass the raw test too, which accepts a single answer; the document's own paper
  // is exempt from that second test.
  if (code != kPaperSameAsInput && !RawAllowed(ctx, kItemQdmOutPaperSize, code)) return -1;
  const bool custom = code == kPaperCustomPrint;
  // Converted before the checks because the limits below are tested on the item's unit, and the
  // same numbers are stored afterwards.
  const int32_t width = FromDisplay(ctx, Signed(value, kWidthAt));
  const int32_t length = FromDisplay(ctx, Signed(value, kLengthAt));
  if (custom) {
    // A version 1 struct cannot ask for a custom output size.
    if (version < 2) return -1;
    // Here the limits are those of the two items themselves, not the capability limits that status
    // 7 asks for.
    if (!RawAllowed(ctx, kItemQdmPrintFreeSizeWidth, static_cast<uint32_t>(width)) ||
        !RawAllowed(ctx, kItemQdmPrintFreeSizeLength, static_cast<uint32_t>(length)))
      return -1;
    // Orientation counts from version 3 on for the output paper, against version 2 for the
    // document's paper.
    if (version >= 3 && !ApiValueAllowed(ctx, kItemQdmPrintFreeSizeOrient, ApiValueWord(value, kOrientAt))) return -1;
  }
  ItemSetValue(ctx, kItemQdmOutPaperSize, code);
  if (custom) {
    // Width and length are stored in the order given; unlike status 7, nothing is swapped.
    ItemSetValue(ctx, kItemQdmPrintFreeSizeWidth, static_cast<uint32_t>(width));
    ItemSetValue(ctx, kItemQdmPrintFreeSizeLength, static_cast<uint32_t>(length));
    ApiRecomputePaperGeometry(ctx);
    if (version >= 3) ItemSetValue(ctx, kItemQdmPrintFreeSizeOrient, ApiValueWord(value, kOrientAt));
  }
  ApiPaperSyncOrDispatch(ctx, kPaperSync);
  return 1;
}

int32_t ApiVerifyOutputPaperSize(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!ApiItemHolds(ctx, kItemQdmOutPaperSize, value, kCodeAt)) return -1;
  const uint32_t version = ApiSetStructVersion(value);
  // For any code but the custom one, and for version 1, the code is all that is compared.
  if (ApiValueWord(value, kCodeAt) != kPaperCustomPrint || version < 2) return 1;
  // The items are brought back to the display unit here, the opposite direction from status 7's
  // verify.
  if (InDisplay(ctx, kItemQdmPrintFreeSizeWidth) != Signed(value, kWidthAt) ||
      InDisplay(ctx, kItemQdmPrintFreeSizeLength) != Signed(value, kLengthAt))
    return -1;
  if (version >= 3 && !ApiItemHolds(ctx, kItemQdmPrintFreeSizeOrient, value, kOrientAt)) return -1;
  return 1;
}

int32_t ApiGetOutputPaperSize(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  const int32_t size = ApiGateStructVersion(ctx, id, version, true);
  if (size < 0 || !value) return size;
  const uint32_t code = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmOutPaperSize));
  // A version 1 struct gets no lengths, so a custom output size cannot be told through it: error 6
  // is recorded and the read fails. The test follows the null exit, so asking for the size still
  // works.
  if (code == kPaperCustomPrint && version == 1) {
    ApiSetLastError(ctx, 6);
    return -1;
  }
  ApiSetValueWord(value, kCodeAt, code);
  // Zero is the answer unless the custom or slot branch below overwrites it for version 3 and
  // later.
  ApiSetValueWord(value, kOrientAt, 0);
  // A version 1 read ends here, with the width and length words of the struct untouched.
  if (version == 1) return size;
  if (code == kPaperSameAsInput) {
    DocumentSize(ctx, value);
  } else if (code == kPaperCustomPrint || FreeSizeIsSlotPaper(static_cast<uint16_t>(code), ctx)) {
    // A slot paper takes its lengths from the same items DocumentSize uses for slots.
    const bool custom = code == kPaperCustomPrint;
    ApiSetValueWord(value, kWidthAt, InDisplay(ctx, custom ? kItemQdmPrintFreeSizeWidth : kItemWdmFreeSizeWidth));
    ApiSetValueWord(value, kLengthAt, InDisplay(ctx, custom ? kItemQdmPrintFreeSizeLength : kItemWdmFreeSizeLength));
    if (version >= 3)
      ApiSetValueWord(value, kOrientAt, ItemGetValue(ctx, custom ? kItemQdmPrintFreeSizeOrient : kItemWdmFreeSizeOrient));
  } else {
    SIZEL paper{};
    // The third argument is the item that holds the code, not the code itself. The result goes
    // into the struct as it comes, with no conversion here.
    PaperGetModelSize(ctx, &paper, static_cast<uint16_t>(kItemQdmOutPaperSize));
    ApiSetValueWord(value, kWidthAt, static_cast<uint32_t>(paper.cx));
    ApiSetValueWord(value, kLengthAt, static_cast<uint32_t>(paper.cy));
  }
  return size;
}
