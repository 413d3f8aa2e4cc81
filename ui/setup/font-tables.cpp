// The font-substitution table in printer data, the interface library's part:
// a write replaces the previous table whole (its pairs are deleted first), and
// the default table is written once and loaded by the substitution dialog.
#include "ui/setup/font-tables.h"

#include <cstdlib>

#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/store.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kHalf = 64;  // bytes of one name
constexpr int32_t kMaxRecords = 0x7FFF;  // the count item is signed 16-bit

struct PairNames {
  const WCHAR* count;
  const WCHAR* trueType;
  const WCHAR* device;
};
constexpr PairNames kCurrent{u"LastFontTableNum", u"TTFontTable%d", u"DevFontTable%d"};
constexpr PairNames kDefault{u"DefFontTableNum", u"TTFontDefTable%d", u"DevFontDefTable%d"};

bool WriteCount(HANDLE printer, const WCHAR* name, int32_t count) {
  const int16_t n = static_cast<int16_t>(count);
  return SysSetPrinterData(printer, &n, 2, name) != 0;
}

// A count value of 2 bytes; false when it is missing or of another size.
bool ReadCount(HANDLE printer, const WCHAR* name, int16_t* count) {
  return StoreGetPrinterDataExact(printer, name, count, 2) == ERROR_SUCCESS;
}

}  // namespace

// UiStoreWriteFontTables: a refused pair does not stop the others.
int UiStoreWriteFontTables(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags) {
  if (!records || count < 0 || count > kMaxRecords) return 0;
  const bool def = (flags & kFontTableDefault) != 0;
  const PairNames& names = def ? kDefault : kCurrent;
  if (!def) StoreDeleteFontTables(printer);
  if (count == 0) return WriteCount(printer, names.count, 0) ? 1 : 0;
  const size_t bytes = static_cast<size_t>(count) * kHalf;
  auto* first = static_cast<BYTE*>(std::calloc(bytes, 1));
  auto* second = static_cast<BYTE*>(std::calloc(bytes, 1));
  int result = first && second ? 1 : 0;
  if (result) {
    StoreSplitFontTables(records, first, second, count);
    for (int32_t n = 1; n <= count; ++n) {
      WCHAR name[32];
      VxFormatW(name, 32, names.trueType, n);
      if (!SysSetPrinterData(printer, first + (n - 1) * kHalf, kHalf, name)) result = 0;
      VxFormatW(name, 32, names.device, n);
      if (!SysSetPrinterData(printer, second + (n - 1) * kHalf, kHalf, name)) result = 0;
    }
    if (!WriteCount(printer, names.count, count)) result = 0;
  }
  std::free(first);
  std::free(second);
  return result;
}

// StoreDeleteFontTables
int StoreDeleteFontTables(HANDLE printer) {
  int16_t last = 0;
  if (!ReadCount(printer, kCurrent.count, &last) || last <= 0) return 1;
  for (int32_t n = 1; n <= last; ++n) {
    WCHAR name[32];
    VxFormatW(name, 32, kCurrent.trueType, n);
    DeletePrinterDataW(printer, name);
    VxFormatW(name, 32, kCurrent.device, n);
    DeletePrinterDataW(printer, name);
  }
  return 1;
}

// StoreLoadDefaultFontTable
int StoreLoadDefaultFontTable(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  const uint32_t old = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable));
  if (old) ItemBufferFree(ctx, old);
  ItemSetValue(ctx, kItemQdmFontTableNum, 0);
  ItemSetValue(ctx, kItemQdmFontTable, 0);
  int16_t count = 0;
  if (!ReadCount(printer, kDefault.count, &count) || count <= 0) return 1;
  const uint32_t size = static_cast<uint32_t>(count) * sizeof(FontTableRecord);
  auto* records = static_cast<FontTableRecord*>(std::calloc(size, 1));
  if (!records) return 0;
  if (StoreReadFontTables(printer, records, count, kFontTableDefault) != 0) {
    std::free(records);
    return 0;
  }
  const uint32_t id = ItemBufferAdd(ctx, records, size);  // frees the block when it fails
  if (!id) return 0;
  ItemSetValue(ctx, kItemQdmFontTableNum, static_cast<uint16_t>(count));
  ItemSetValue(ctx, kItemQdmFontTable, id);
  return 1;
}

// StoreSaveDeviceAreaAndFonts / StoreSaveDeviceAreaAndModelFonts
int StoreSaveDeviceAreaAndFonts(HANDLE printer, DriverContext* ctx) {
  const int area = StoreSaveArea(printer, ctx, 2, 0);
  const int fonts = StoreSaveFontListsChanged(printer, ctx);
  return area && fonts ? 1 : 0;
}
int StoreSaveDeviceAreaAndModelFonts(HANDLE printer, DriverContext* ctx) {
  const int area = StoreSaveArea(printer, ctx, 2, 0);
  const int fonts = StoreSaveFontListsFromModel(printer, ctx);
  return area && fonts ? 1 : 0;
}

// StoreSaveFontListsChanged / StoreSaveFontListsFromModel: a printer without
// one of the lists is no failure, so the writers' answers are not consulted.
int StoreSaveFontListsChanged(HANDLE printer, DriverContext* ctx) {
  StoreSaveDeviceFonts(printer, ctx, kFontSaveIfChanged);
  StoreSaveOptionFonts(printer, ctx, kFontSaveIfChanged);
  StoreSaveFontTables(printer, ctx, kFontSaveIfChanged);
  return 1;
}
int StoreSaveFontListsFromModel(HANDLE printer, DriverContext* ctx) {
  StoreSaveDeviceFonts(printer, ctx, kFontSaveFromModel);
  StoreSaveOptionFonts(printer, ctx, kFontSaveFromModel);
  StoreSaveFontTables(printer, ctx, kFontSaveFromModel);
  return 1;
}

// StoreEnsureDefaultFontTable: an existing default table is left alone.
int StoreEnsureDefaultFontTable(HANDLE printer, DriverContext* ctx) {
  int16_t count = 0;
  if (ReadCount(printer, kDefault.count, &count)) return 1;
  return StoreSaveFontTables(printer, ctx, kFontSaveFromModel | kFontTableDefault);
}
