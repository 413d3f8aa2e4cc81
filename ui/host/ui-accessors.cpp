// Small accessors and tests of the user-interface library (ui-accessors.h).
#include "ui/host/ui-accessors.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "core/model/caps.h"
#include "core/model/cmdquery.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "tables/item-template.h"
#include "ui/host/ui-paths.h"

namespace {

// The kind is a code and not the number of pages: kind 3 means 9 pages on a sheet and kind 4 means
// 16.
constexpr NupRow kNupTable[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};
// Dialogs whose closing leaves the sheet unchanged: status and version.
constexpr uint32_t kDialogStatus = 1020;
constexpr uint32_t kDialogVersion = 1025;
constexpr uint32_t kLockColorOff = 0x01;
constexpr uint32_t kFeatureLocks = 2;
constexpr int kIniKeyMissing = 0x7FFF;
constexpr uint32_t kPaperCustom1 = 256, kPaperCustom2 = 448, kPaperUserFirst = 384, kPaperUserLast = 393;

// One byte of a DEVMODE at the catalogue's position of an item.
uint32_t DevmodeByte(const BYTE* dm, uint32_t item) {
  // Reads a single byte, so it suits only items that fit in one. The length of the DEVMODE is not
  // checked: the caller must pass one that reaches the item's offset. An item without a catalogue
  // row reads as 0.
  const ItemTemplate* row = UiItemTemplateRow(item);
  return dm && row ? dm[row->offset] : 0;
}

}  // namespace

const ItemTemplate* UiItemTemplateRow(uint32_t item) {
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  // Low items normally sit at the index equal to their number, so item 5 is tried at row 5 first.
  // The range tests must stay ahead of the row access. If the row holds another item, the search
  // below still finds the right one.
  if (item >= 1 && item <= static_cast<uint32_t>(kItemLowCount) && item < static_cast<uint32_t>(t.count) &&
      t.rows[item].item == item)
    return &t.rows[item];
  for (int i = 0; i < t.count; ++i)
    if (t.rows[i].item == item) return &t.rows[i];
  return nullptr;
}

void CtxSetDmBatchInstOff(DriverContext* ctx) { CtxSetDmBatchInst(ctx, 0); }
void CtxSetDmPrintLogOn(DriverContext* ctx) { CtxSetDmPrintLog(ctx, 1); }

uint32_t DmGetMachineTypeBits(const BYTE* dm) { return DevmodeByte(dm, kItemQdmMachineTypeColor); }
uint32_t DmGetNupPostKind(const BYTE* dm) { return DevmodeByte(dm, kItemQdmNUPPOSTKind); }
int16_t DmGetColor(const BYTE* dm) {
  if (!dm) return 0;
  int16_t v;
  // Copied bytewise because a plain byte pointer promises no alignment for a 16-bit read.
  std::memcpy(&v, dm + offsetof(DEVMODEW, dmColor), sizeof v);
  return v;
}

// The limit on n also keeps the shift defined, since shifting a 32-bit value by 32 or more is not.
int SysTestByteBit(uint32_t value, uint32_t n) { return n < 8 ? static_cast<int>((value >> n) & 1) : 0; }

int DmIsColorDevice(uint32_t lockByte, const BYTE* dm) {
  if (!SysTestByteBit(DmGetMachineTypeBits(dm), 0)) return 0;
  // All three conditions are needed to deny colour. A colour machine with the lock set still
  // answers 1 while its DEVMODE asks for colour.
  if (BuildHasFeature(nullptr, kFeatureLocks) && (lockByte & kLockColorOff) && DmGetColor(dm) == DMCOLOR_MONOCHROME)
    return 0;
  return 1;
}

const NupRow* CapGetNupTable(uint32_t* count) {
  // The count is optional. The table returned is static, so callers must not free it.
  if (count) *count = static_cast<uint32_t>(std::size(kNupTable));
  return kNupTable;
}

int32_t CapListResolutionPairs(DriverContext* ctx, void* buffer, uint32_t capacity) {
  return CapListResolutions(ctx, buffer, capacity, kCapResolutionPairs);
}

int PjlItemHasSelectableValue(DriverContext* ctx, uint32_t item) {
  uint32_t count = 0;
  // Only the count is wanted, so no list buffer is passed. It starts at 0, which makes a call that
  // leaves it untouched answer 0.
  PjlListAllowedValuesEx(ctx, item, 0, nullptr, &count, 1);
  return count > 0 ? 1 : 0;
}

bool DlgMarksSheetChanged(uint32_t dialogId) { return dialogId != kDialogStatus && dialogId != kDialogVersion; }

int UiPaperUsesAutoFit(DriverContext* ctx) { return PaperUsesAutoFit(ctx); }

const WCHAR* SetupGetDefaultsSection(DriverContext* ctx) { return SysGetPrinterName(ctx); }

WCHAR* UiQueryPrinterName(HANDLE printer, WCHAR* buffer, uint32_t size) {
  return SysQueryPrinterName(printer, buffer, size);
}

const WCHAR* SetupGetBatchDoneName() { return u"BatchInstallDone"; }

// The answer is 1 even on failure, so callers must look for an empty buffer instead.
int SysGetWindowsDir(WCHAR* buffer, uint32_t size) {
  if (buffer && size) {
    buffer[0] = 0;
    const UINT n = GetSystemWindowsDirectoryW(buffer, size);
    // When the buffer is too small the call returns the size it needs, terminator included. A
    // folder name of 10 characters with a size of 10 returns 11, and the buffer is emptied rather
    // than left with unusable contents.
    if (n == 0 || n >= size) buffer[0] = 0;
  }
  return 1;
}

int IniIsIntKeySet(const WCHAR* section, const WCHAR* key, const WCHAR* path) {
  const int v = IniReadInt(section, key, kIniKeyMissing, path);
  // A missing key and a stored 0 give the same answer, 0; a stored 5 gives 1.
  return v != kIniKeyMissing && v != 0 ? 1 : 0;
}

// In mode 0 an answer of 0 can be a stored tray of 0 or a refusal, and the caller cannot tell
// which. Mode 1 changes the paper source and answers 1.
int32_t FreeSizeApplyTray(DriverContext* ctx, uint32_t paperCode, uint32_t mode) {
  const bool user = paperCode >= kPaperUserFirst && paperCode <= kPaperUserLast;
  if (!ctx || (mode != 0 && mode != 1) || (!user && paperCode != kPaperCustom1 && paperCode != kPaperCustom2))
    return 0;
  const int slot = FreeSizeSlotFromPaper(static_cast<uint16_t>(paperCode), ctx);
  // The cache has to be brought up to date before the record is fetched, or a tray from an earlier
  // definition could be returned. Codes 384 to 393 refresh the cache as a whole, while 256 and 448
  // cache their own slot.
  if (user)
    FreeSizeRefreshCache(ctx);
  else
    FreeSizeCacheCustomSize(ctx, static_cast<uint16_t>(paperCode), slot);
  const FreeSizeRecord* record = FreeSizeGetRecord(ctx, slot);
  if (!record) return 0;
  if (mode == 0) return record->tray;
  ItemSetValue(ctx, kItemDmDefaultSource, static_cast<uint16_t>(record->tray));
  return 1;
}

int SysIsLocalPrinter(HANDLE printer) { return SysIsRemotePrinter(printer) ? 0 : 1; }

int SysIsRemotePrinterInfo(const PRINTER_INFO_2W* info) { return PrinterInfoHasServer(info); }
// Null information and an empty server name both count as having no server.
int PrinterInfoHasServer(const PRINTER_INFO_2W* info) { return info && info->pServerName && info->pServerName[0]; }

int SysReadAdminChange(HANDLE printer) {
  DWORD v = 0;
  // A failed read counts as no change, the same as a stored 0.
  return SysGetPrinterData(printer, &v, sizeof v, u"AdminChange") && v != 0 ? 1 : 0;
}

// The whole word must match, capitals included, so "true" and "TRUE" give 0. Null is tested first
// because a string view cannot be built from it.
int UiLookupNamedValue(const WCHAR* word) { return word && std::u16string_view(word) == u"True" ? 1 : 0; }
