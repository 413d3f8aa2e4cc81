// Paper rotation (28), output resolution (34) and CMYK plane use (35).
#include <iterator>

#include "core/model/caps.h"
#include "core/model/item.h"
#include "core/model/value-list.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/value-check.h"
#include "query/api/devmode-export.h"
#include "query/api/session.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "tables/item-ids.h"

namespace {

// Size that the reads of statuses 34 and 35 answer, with or without a buffer. Rotation takes its
// size from ApiGateStructVersion instead, because its struct grows with the version.
constexpr int32_t kStructSize = 32;
// Rotation modes of item 602 that the handler knows.
constexpr uint32_t kRotationLayouts = 1;
// Mode 2 takes the rotation word at +4, while mode 1 takes the layout words at +12 and +16.
constexpr uint32_t kRotationPaper = 2;
// Answers of ApiGetResolutionMode that the handlers of status 34 know. They decide what the word
// at +4 means: a code of the resolution table in list mode, the stored value itself in range mode.
constexpr int kResolutionList = 0;
constexpr int kResolutionRange = 1;

// Versions past the last one (3) read as the last.
uint32_t RotationVersion(const void* value) {
  uint32_t v = ApiValueWord(value, 0);
  return v > 3 ? 3 : v;
}

// The two layouts that mode 1 sets, each from its own field.
struct Layout {
  // The item to write and the byte offset of its word in the caller's struct.
  uint32_t item, at;
};
constexpr Layout kLayouts[] = {{kItemQdmNupLayout, 12}, {kItemQdmBookLayout, 16}};

bool Usable(DriverContext* ctx, uint32_t item, uint32_t flags) { return ApiIsOptionUsable(ctx, item, 0, flags); }

// The print quality in the DEVMODE is derived from the resolution, so this has to run after the
// resolution item is written. Without a session DEVMODE it does nothing.
void SyncPrintQuality(DriverContext* ctx) {
  if (DriverDevmode* dm = CtxGetDevmode(ctx)) DmSyncPrintQualityFromResolution(dm, ctx);
}

}  // namespace

// ---- paper rotation (28)

int32_t ApiSetRotation(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t version = RotationVersion(value);
  // The gate sees the capped version, so a struct that says 7 is judged as version 3.
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  uint32_t rotation = ApiValueWord(value, 4), mode = ApiValueWord(value, 8);
  if (version == 0) return 1;
  // Version 1 has no mode: the word at +8 is neither checked nor stored, and the mode setting
  // stays as it was.
  if (version == 1) {
    if (!ApiValueAllowed(ctx, kItemQdmExtOutputPaperRotation, rotation)) return -1;
    ItemSetValue(ctx, kItemQdmExtOutputPaperRotation, rotation);
    return 1;
  }
  if (!ApiValueAllowed(ctx, kItemQdmRotationMode, mode)) return -1;
  // The rotation is checked before either write, so a refused one leaves both the rotation and the
  // mode unchanged.
  if (mode == kRotationPaper) {
    if (!ApiValueAllowed(ctx, kItemQdmExtOutputPaperRotation, rotation)) return -1;
    ItemSetValue(ctx, kItemQdmExtOutputPaperRotation, rotation);
    ItemSetValue(ctx, kItemQdmRotationMode, mode);
    return 1;
  }
  // Version 2 carries no layout words, so a mode other than 2 is stored alone.
  if (version == 2) {
    ItemSetValue(ctx, kItemQdmRotationMode, mode);
    return 1;
  }
  if (mode != kRotationLayouts) return 1;
  ItemSetValue(ctx, kItemQdmRotationMode, mode);
  // Each layout is checked just before its own write. When the second one is refused, the mode and
  // perhaps the first layout are already stored, and this function does not restore them.
  for (const Layout& l : kLayouts) {
    // A hidden or disabled layout is skipped rather than refused. Verify skips under the same
    // flags, so both agree on which words count.
    if (!Usable(ctx, l.item, kUsableNotHidden | kUsableNotDisabled)) continue;
    if (!ApiValueAllowed(ctx, l.item, ApiValueWord(value, l.at))) return -1;
    ItemSetValue(ctx, l.item, ApiValueWord(value, l.at));
  }
  return 1;
}

int32_t ApiVerifyRotation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t version = RotationVersion(value), mode = ApiValueWord(value, 8);
  if (version == 0) return 1;
  // Compared up front but used only for version 1 and mode 2. In mode 1 a differing rotation does
  // not fail the check, since the set does not write it there.
  bool rotation = ApiItemHolds(ctx, kItemQdmExtOutputPaperRotation, value, 4);
  if (version == 1) return rotation ? 1 : -1;
  if (mode == kRotationPaper && !rotation) return -1;
  if (!ApiItemHolds(ctx, kItemQdmRotationMode, value, 8)) return -1;
  if (version == 2 || mode == kRotationPaper) return 1;
  for (const Layout& l : kLayouts)
    if (Usable(ctx, l.item, kUsableNotHidden | kUsableNotDisabled) && !ApiItemHolds(ctx, l.item, value, l.at)) return -1;
  return 1;
}

int32_t ApiGetRotation(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, id, version, true);
  // A null buffer asks for the size alone; a version the gate refuses gives its negative answer.
  if (size < 0 || !value) return size;
  ApiSetValueWord(value, 0, version);
  ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmExtOutputPaperRotation));
  if (version >= 2) ApiSetValueWord(value, 8, ItemGetValue(ctx, kItemQdmRotationMode));
  // A disabled layout is still reported here, unlike in set and verify; only a hidden one leaves
  // its word untouched.
  if (version >= 3)
    for (const Layout& l : kLayouts)
      if (Usable(ctx, l.item, kUsableNotHidden)) ApiSetValueWord(value, l.at, ItemGetValue(ctx, l.item));
  return size;
}

// ---- output resolution (34)

int32_t ApiSetResolution(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t asked = ApiValueWord(value, 4);
  switch (ApiGetResolutionMode(ctx)) {
    case kResolutionRange:
      if (!ApiValueAllowed(ctx, kItemQdmDstResolutionBoth, asked)) return -1;
      ItemSetValue(ctx, kItemQdmDstResolutionBoth, asked);
      // The order matters: the rules run on the newly stored resolution, and the print quality is
      // taken from what they leave.
      ApiApplyResolutionRules(ctx);
      SyncPrintQuality(ctx);
      return 1;
    case kResolutionList: {
      // The bound keeps the cast from dropping high bits: 0x10258 would otherwise be looked up as
      // code 0x258.
      const ResolutionRow* row = asked <= 0xFFFF ? CapFindResolution(static_cast<uint16_t>(asked)) : nullptr;
      if (!row) return ApiSetLastError(ctx, 100), -1;
      // The table row turns the code into dpi, and its horizontal value is what gets checked and
      // stored.
      if (!ApiValueAllowed(ctx, kItemQdmDstResolutionW, row->dpiX)) return -1;
      ItemSetValue(ctx, kItemQdmDstResolutionW, row->dpiX);
      SyncPrintQuality(ctx);
      return 1;
    }
    default:
      return ApiSetLastError(ctx, 100), -1;
  }
}

int32_t ApiGetResolution(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  switch (ApiGetResolutionMode(ctx)) {
    case kResolutionRange:
      if (value) ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmDstResolutionBoth));
      return kStructSize;
    case kResolutionList: {
      uint64_t dpi = ItemGetValue(ctx, kItemQdmDstResolutionW);
      // The way back from dpi to code looks the stored value up as both X and Y. Code 0 means no
      // match, and also stands for a value above 0xFFFF; both end in last error 100, even for a
      // size query.
      uint16_t code = dpi <= 0xFFFF ? CapFindResolutionCodeXY(static_cast<uint16_t>(dpi), static_cast<uint16_t>(dpi)) : 0;
      if (!code) return ApiSetLastError(ctx, 100), -1;
      if (value) ApiSetValueWord(value, 4, code);
      return kStructSize;
    }
    default:
      return ApiSetLastError(ctx, 100), -1;
  }
}

// ---- CMYK plane use (35)

namespace {
constexpr uint32_t kPlanes[] = {kItemQdmPlaneUseCMYKCyan, kItemQdmPlaneUseCMYKMagenta, kItemQdmPlaneUseCMYKYellow,
                                kItemQdmPlaneUseCMYKBlack};
// Word offsets follow the order of kPlanes: cyan at 4, magenta at 8, yellow at 12 and black at 16.
// Reordering the table would change the struct.
constexpr uint32_t PlaneAt(size_t i) { return static_cast<uint32_t>(4 + 4 * i); }
}  // namespace

int32_t ApiSetPlanes(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  bool any = false;
  for (size_t i = 0; i < std::size(kPlanes); ++i) any = any || ApiValueWord(value, PlaneAt(i)) != 0;
  // At least one plane must be in use; four zero words are refused before any item is looked at.
  if (!any) return -1;
  // All four planes are checked before the first write, so a refusal leaves the stored set whole.
  for (size_t i = 0; i < std::size(kPlanes); ++i)
    if (!ApiValueAllowed(ctx, kPlanes[i], ApiValueWord(value, PlaneAt(i)))) return -1;
  for (size_t i = 0; i < std::size(kPlanes); ++i) ItemSetValue(ctx, kPlanes[i], ApiValueWord(value, PlaneAt(i)));
  return 1;
}

int32_t ApiVerifyPlanes(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  for (size_t i = 0; i < std::size(kPlanes); ++i)
    if (!ApiItemHolds(ctx, kPlanes[i], value, PlaneAt(i))) return -1;
  return 1;
}

int32_t ApiGetPlanes(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value)
    for (size_t i = 0; i < std::size(kPlanes); ++i) ApiSetValueWord(value, PlaneAt(i), ItemGetValue(ctx, kPlanes[i]));
  return kStructSize;
}
