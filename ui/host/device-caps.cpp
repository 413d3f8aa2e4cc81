// DrvDeviceCapabilities: what the printer can do under the caller's settings.
//
// The export has no size for its output buffer: the caller sizes it from the
// count a null buffer answers. UiDeviceCapabilities therefore asks that count
// first and writes no more entries than it, so a list that grew between the
// caller's two calls is cut rather than written past the buffer.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/model/caps.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/model/res-strings.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/export-bodies.h"
#include "ui/host/export-internal.h"
#include "ui/host/ui-accessors.h"
#include "ui/host/ui-resources.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/readiness.h"
#include "ui/setup/setup-common.h"

using voxt_exports::DevmodeLength;

namespace {

constexpr uint32_t kMergeForCapabilities = 0x1000008;
constexpr uint32_t kExtentSmallest = 4, kExtentLargest = 5;
// Tested before any lock byte is read: in a build without this feature the administrator locks
// have no effect on the answers.
constexpr uint32_t kFeatureLocks = 2;
// Administrator lock bits of item 10418.
constexpr BYTE kLockNupKind = 0x08, kLockNupFree = 0x10, kLockDuplexOn = 0x20;
// Both the count that CapNup answers under a lock and the size of the array it copies from, so the
// two can't drift apart.
constexpr uint32_t kNupLockedCount = 2;
constexpr uint32_t kTrays = 32;
constexpr uint16_t kPaperUserFirst = 384, kPaperUserLast = 393;
constexpr uint32_t kPersonalityBytes = 64;

// A negative result keeps its bits: -1 becomes 0xFFFFFFFF, which a caller reading a signed int
// sees as -1 again.
DWORD Answer(int32_t v) { return static_cast<DWORD>(v); }

// Whether a capability is answered through a printer context.
bool NeedsPrinterContext(WORD capability) {
  // A capability listed here also needs a case in AnswerWithContext, or it ends in that function's
  // default and answers kCapError.
  switch (capability) {
    case DC_FIELDS: case DC_PAPERS: case DC_PAPERSIZE: case DC_BINS: case DC_BINNAMES: case DC_ENUMRESOLUTIONS:
    case DC_TRUETYPE: case DC_PAPERNAMES: case DC_BINADJUST: case DC_EMF_COMPLIANT: case DC_DATATYPE_PRODUCED:
    case DC_COLLATE: case DC_MEDIAREADY: case DC_STAPLE:
      return true;
    default:
      return false;
  }
}

// The answer of a capability under a ready printer context.
DWORD AnswerWithContext(DriverContext* ctx, WORD capability, void* output, uint32_t capacity) {
  // A null output forces the capacity to 0, so the list functions are asked for a count only,
  // whatever capacity came in.
  const uint32_t cap = output ? capacity : 0;
  switch (capability) {
    case DC_FIELDS: {
      DWORD fields = 0;
      // The DEVMODE is held as raw bytes, so the field is copied out by its offset and not read
      // through a cast pointer.
      std::memcpy(&fields, CtxGetDevmode(ctx)->bytes + offsetof(DEVMODEW, dmFields), sizeof fields);
      return fields;
    }
    case DC_PAPERS:
      return Answer(CapListPapers(ctx, static_cast<uint16_t*>(output), cap, kItemDmPaperSize));
    case DC_PAPERSIZE:
      return Answer(CapListPaperSizes(ctx, static_cast<CapSize*>(output), cap, kItemDmPaperSize));
    case DC_BINS:
      return Answer(CapListBins(ctx, static_cast<uint16_t*>(output), cap));
    case DC_BINNAMES:
      return Answer(CapListBinNames(ctx, static_cast<WCHAR*>(output), cap, kCapBinNameWidth));
    case DC_ENUMRESOLUTIONS:
      return Answer(CapListResolutionPairs(ctx, output, cap));
    case DC_TRUETYPE:
      // Bit 0 of the item alone decides whether DCTT_SUBDEV joins DCTT_BITMAP.
      return (ItemGetValue(ctx, kItemQdmFrontFunc) & 1) ? DCTT_BITMAP | DCTT_SUBDEV : DCTT_BITMAP;
    case DC_PAPERNAMES:
      return Answer(CapListPaperNames(ctx, static_cast<WCHAR*>(output), cap, kCapPaperNameWidth, kItemDmPaperSize));
    case DC_COLLATE:
      return CmdIsCollateAvailable(ctx) ? 1 : 0;
    case DC_MEDIAREADY:
      return Answer(CapMediaReady(ctx, static_cast<WCHAR*>(output), cap));
    case DC_STAPLE:
      return PjlItemHasSelectableValue(ctx, kItemQdmStapleType) ? 1 : 0;
    default:  // DC_BINADJUST, DC_EMF_COMPLIANT, DC_DATATYPE_PRODUCED
      return kCapError;
  }
}

// The printer's default DEVMODE copied into a buffer of the external size
// (zero-filled past what the printer holds). False without one.
bool PrinterDefaultDevmode(HANDLE printer, BYTE (&out)[kDmExternalSize]) {
  std::memset(out, 0, sizeof out);
  voxt_setup::PrinterInfoHold info(printer, nullptr);
  if (!info || !info->pDevMode) return false;
  // The smaller length wins: a longer DEVMODE is cut at the buffer's end, and a shorter one leaves
  // zeros behind it.
  std::memcpy(out, info->pDevMode, std::min<size_t>(sizeof out, DevmodeLength(info->pDevMode)));
  return true;
}

BYTE LockByte(HANDLE printer, uint32_t item) {
  BYTE b = 0;
  // A failed read counts as no lock bits set, even if the call had already written to the byte.
  if (!PdReadLockInfoBits(printer, &b, item)) b = 0;
  return b;
}

}  // namespace

DWORD CapDeviceCapsForPrinter(HANDLE printer, WORD capability, void* output, uint32_t capacity,
                              const DEVMODEW* devmode) {
  // Declared before the context, which is created from this data, so the hold is released only
  // after CtxDestroy has run.
  voxt_setup::PrinterInfoHold info(printer, nullptr);
  if (!info || SetupCheckUser(printer, 0, info.get()) != 1) return kCapError;
  DriverContext* ctx = CtxCreateEx(printer, printer, nullptr, 0, kKindUiCapabilities, 0, info.get());
  if (!ctx) return kCapError;
  DWORD answer = kCapError;
  // These two capabilities skip the merge, so the caller's DEVMODE can't make them fail. For the
  // others a failed merge leaves the answer at kCapError.
  if (capability == DC_TRUETYPE || capability == DC_DATATYPE_PRODUCED ||
      UiDmMergeIntoContext(ctx, reinterpret_cast<const BYTE*>(devmode), DevmodeLength(devmode), kMergeForCapabilities))
    answer = AnswerWithContext(ctx, capability, output, capacity);
  // Every path after a successful CtxCreateEx comes through here, so the context is released
  // whether or not the merge worked.
  CtxDestroy(ctx, kCtxReleaseToCache1);
  return answer;
}

// Capacity counts entries, not bytes. The device name is accepted but unused; the printer handle
// alone identifies the printer.
DWORD UiDeviceCapabilitiesBounded(HANDLE printer, const WCHAR*, WORD capability, void* output, uint32_t capacity,
                                  const DEVMODEW* devmode) {
  if (NeedsPrinterContext(capability)) return CapDeviceCapsForPrinter(printer, capability, output, capacity, devmode);
  const DriverConstants& k = kDriverConstants;
  switch (capability) {
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      CapExtent extent{};
      // The extents come from the shared template context, so the printer handle plays no part in
      // them. The answer is the return value; the local extent is dropped.
      return CapGetCustomExtent(const_cast<DriverContext*>(CtxGetTemplate()), &extent,
                                capability == DC_MINEXTENT ? kExtentSmallest : kExtentLargest);
    }
    case DC_DUPLEX: return Answer(CapDuplex(printer));
    case DC_SIZE: return DmGetPublicSize();
    // The private part alone: whatever the external size holds beyond the public DEVMODE.
    case DC_EXTRA: return DmGetExternalSize() - DmGetPublicSize();
    case DC_VERSION: return k.specVersion;
    case DC_DRIVER: return k.driverVersion;
    case DC_FILEDEPENDENCIES: return 0;
    case DC_ORIENTATION: return Answer(k.landscapeAngle);
    case DC_COPIES: return Answer(k.maxCopies);
    case DC_PERSONALITY:
      if (output && capacity >= 1) {
        // The whole entry is cleared first, so the bytes after the text are zero. The text must
        // fit in kPersonalityBytes.
        std::memset(output, 0, kPersonalityBytes);
        std::memcpy(output, kCapPersonality, sizeof kCapPersonality);
      }
      return 1;
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return Answer(CapPrintRatePpm(printer));
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    case DC_COLORDEVICE: return Answer(CapColorDevice(printer));
    case DC_NUP: return Answer(CapNup(printer, static_cast<DWORD*>(output), output ? capacity : 0));
    default:  // 0, DC_MANUFACTURER, DC_MODEL, DC_PRINTERMEM and everything past DC_NUP
      return kCapError;
  }
}

DWORD UiDeviceCapabilities(HANDLE printer, const WCHAR* device, WORD capability, void* output,
                           const DEVMODEW* devmode) {
  const DWORD count = UiDeviceCapabilitiesBounded(printer, device, capability, nullptr, 0, devmode);
  // An error must stop here, since the count becomes the capacity of the second call.
  if (!output || count == kCapError) return count;
  // The list is built afresh, with a new context where one is needed. For single-value
  // capabilities such as DC_DUPLEX this pass just computes the value again and leaves the output
  // alone.
  return UiDeviceCapabilitiesBounded(printer, device, capability, output, count, devmode);
}

int32_t CapDuplex(HANDLE printer) {
  const ItemTemplate* row = UiItemTemplateRow(kItemQdmSourceOptionTypeDuplex);
  DWORD value = 0;
  // No item row, no key or no stored value gives -1, which is distinct from 0, a readable value
  // that says no duplex.
  if (!row || !row->key || !SysGetPrinterData(printer, &value, sizeof value, row->key)) return -1;
  if (value) return 1;
  // Reached only when the stored value is 0: an administrator lock that holds duplex on still
  // makes the answer 1.
  return BuildHasFeature(nullptr, kFeatureLocks) && (LockByte(printer, kItemQdmLock000InfoBitDefault) & kLockDuplexOn)
             ? 1
             : 0;
}

int32_t CapColorDevice(HANDLE printer) {
  BYTE dm[kDmExternalSize];
  if (!PrinterDefaultDevmode(printer, dm)) return -1;
  return DmIsColorDevice(LockByte(printer, kItemQdmLock001InfoBitColor), dm);
}

int32_t CapMediaReady(DriverContext* ctx, WCHAR* output, uint32_t capacity) {
  uint16_t codes[kTrays];
  uint32_t trayOf[kTrays];
  uint32_t n = 0;
  for (uint32_t j = 0; j < kTrays; ++j) {
    // The tray items are read as consecutive ids from the first tray's, so the ids of all kTrays
    // trays must stay contiguous and in step with the tray field items.
    const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmTray1Paper + j));
    if (!ItemGetValue(ctx, kItemQdmTrayField0 + j) || !code) continue;
    // A paper loaded in several trays is listed once, under its first tray. With codes 9, 1, 9, 0
    // in four present trays, codes becomes {9, 1}, trayOf {0, 1} and n is 2.
    if (std::find(codes, codes + n, code) != codes + n) continue;
    codes[n] = code;
    trayOf[n++] = j;
  }
  if (!output) return static_cast<int32_t>(n);
  bool refreshed = false;
  for (uint32_t i = 0; i < std::min(n, capacity); ++i) {
    WCHAR* slot = output + i * kCapMediaNameWidth;
    std::memset(slot, 0, kCapMediaNameWidth * sizeof(WCHAR));
    if (codes[i] >= kPaperUserFirst && codes[i] <= kPaperUserLast) {
      // The cache is refreshed at most once per call, just before the first custom size is read,
      // and not at all when no tray holds one.
      if (!refreshed) FreeSizeRefreshCache(ctx);
      refreshed = true;
      // The code becomes a record index: 384 gives 0 and 393 gives 9. Without a record the slot
      // stays an empty string.
      if (const FreeSizeRecord* r = FreeSizeGetRecord(ctx, codes[i] - kPaperUserFirst))
        ResFormatFreeSizeLabel(ctx, *r, slot, kCapMediaNameWidth);
    } else {
      // The name belongs to the option chosen in the tray's item, not to the paper code, which is
      // why trayOf was kept.
      const auto option = static_cast<uint32_t>(ItemGetOptionId(ctx, kItemQdmTray1Paper + trayOf[i]));
      UiResLoadString(ctx, option, slot, kCapMediaNameWidth, 0);
    }
    slot[kCapMediaNameWidth - 1] = 0;
  }
  return static_cast<int32_t>(n);
}

int32_t CapNup(HANDLE printer, DWORD* output, uint32_t capacity) {
  uint32_t rows = 0;
  const NupRow* table = CapGetNupTable(&rows);
  const BYTE lock = BuildHasFeature(nullptr, kFeatureLocks) ? LockByte(printer, kItemQdmLock000InfoBitDefault) : 0;
  // The full table is answered unless the kind is locked and the free bit is clear: lock bytes
  // 0x00 and 0x18 give all rows, 0x08 gives the two-entry answer.
  if (!(lock & kLockNupKind) || (lock & kLockNupFree)) {
    for (uint32_t i = 0; output && i < std::min(rows, capacity); ++i) output[i] = table[i].pages;
    return static_cast<int32_t>(rows);
  }
  // The N-up kind is locked: one sheet per page, and the locked kind's pages.
  // A locked kind of 0 (or one the table lacks) gives 1 twice, so the caller
  // never reads an entry that was not written.
  if (output && capacity) {
    BYTE dm[kDmExternalSize];
    if (!PrinterDefaultDevmode(printer, dm)) return 0;
    const uint32_t kind = DmGetNupPostKind(dm);
    DWORD pages[kNupLockedCount] = {table[0].pages, table[0].pages};
    // Row 0 is already the preset for both entries, so the search starts at 1.
    for (uint32_t i = 1; i < rows; ++i)
      if (table[i].kind == kind) pages[1] = table[i].pages;
    // A capacity of 1 copies only the first entry, though the function still answers 2.
    std::memcpy(output, pages, std::min(capacity, kNupLockedCount) * sizeof(DWORD));
  }
  return kNupLockedCount;
}

int32_t CapPrintRatePpm(HANDLE printer) {
  voxt_setup::PrinterInfoHold info(printer, nullptr);
  const WCHAR* driver = info && info->pDriverName && info->pDriverName[0] ? info->pDriverName
                                                                          : kDriverConstants.fallbackDriverName;
  const WCHAR* name = kDriverConstants.modelListIniName;
  if (!driver || !name) return 0;
  WCHAR ini[kPathMax + 1] = {};
  // An absolute path is used as it stands and a plain file name is looked for in the printer's
  // driver directory. Anything else, such as a relative path with folders, gives rate 0.
  if (PathIsAbsolute(name))
    VxWideCopy(ini, std::size(ini), name);
  else if (!PathIsPlainFileName(name) || !PathJoinPrinterDriverDir(ini, std::size(ini), name, printer))
    return 0;
  if (!ini[0]) return 0;
  // The driver name selects the section, and a missing entry gives 0, the same answer as the
  // failures above.
  return IniReadInt(driver, u"PPM", 0, ini);
}
