// The device-font and option-font lists: a count and one value of count
// entries each, in printer data.
#include <cstdlib>
#include <cstring>

#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "core/settings/fonts.h"
#include "tables/item-ids.h"

namespace {

// Keeps two font lists in step between printer data and the context's items, with one save and one
// load routine shared by both and steered by a constant descriptor per list. Loading reads the
// count, then the entries, and hands them to the context's item buffers; when no usable count is
// stored, it first saves the model's list and reads again. Saving takes the entries from the model
// or from the item buffer. Stored values must match the requested size to the byte.
struct FontListKind {
  uint32_t countItem;
  uint32_t bufferItem;
  const WCHAR* countName;
  const WCHAR* listName;
  FontListEntry* (*fromModel)(DriverContext*, int32_t*);
};
constexpr FontListKind kDeviceFonts{kItemQdmDeviceFontNum, kItemQdmDeviceFont, u"DeviceFontNum", u"DeviceFont",
                                    ModelGetDeviceFonts};
constexpr FontListKind kOptionFonts{kItemQdmOptionFontNum, kItemQdmOptionFont, u"OptionFontNum", u"OptionFont",
                                    ModelGetCartridgeFonts};

// Whether the list equals the default copy's (count and bytes).
bool SameAsDefault(DriverContext* ctx, const FontListKind& k, const void* list, uint32_t count, uint32_t entry) {
  // The count is compared first, so the byte comparison runs only for lists of equal length.
  if (ItemGetDefaultValue(ctx, k.countItem) != count) return false;
  uint32_t size = 0;
  const void* def = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetDefaultValue(ctx, k.bufferItem)), &size);
  return def && size >= count * entry && std::memcmp(def, list, count * entry) == 0;
}

int SaveList(HANDLE printer, DriverContext* ctx, uint32_t flags, const FontListKind& k) {
  if (!ctx) return 0;
  int32_t count = 0;
  const void* list = nullptr;
  FontListEntry* model = nullptr;
  // A list from the model is allocated for this call and released at the end through `model`; one
  // from the item buffer is only borrowed, which is why `model` stays null for it.
  if (flags & kFontSaveFromModel) {
    model = k.fromModel(ctx, &count);
    list = model;
  } else {
    uint32_t size = 0;
    list = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, k.bufferItem)), &size);
    count = static_cast<int32_t>(ItemGetValue(ctx, k.countItem));
    if (static_cast<uint64_t>(count) * sizeof(DeviceFontEntry) > size) list = nullptr;  // the buffer must hold them
  }
  int result = 0;
  // The upper bound keeps the count within the 16 bits it is stored in: 65,535 passes, 65,536
  // gives 0 and writes nothing.
  if (list && count > 0 && count <= 0xFFFF) {
    const uint32_t n = static_cast<uint32_t>(count);
    // An unchanged list is skipped only when kFontSaveIfChanged is set and creationMode is 0 or
    // there is no work area; skipping still returns 1.
    const bool write = (ctx->work && ctx->work->creationMode != 0) || !(flags & kFontSaveIfChanged) ||
                       !SameAsDefault(ctx, k, list, n, sizeof(DeviceFontEntry));
    result = 1;
    if (write) {
      const uint16_t count16 = static_cast<uint16_t>(n);
      if (!SysSetPrinterData(printer, &count16, 2, k.countName) ||
          !SysSetPrinterData(printer, list, n * sizeof(DeviceFontEntry), k.listName))
        result = 0;
    }
  }
  SysFree(model);
  return result;
}

int LoadList(HANDLE printer, DriverContext* ctx, const FontListKind& k) {
  if (!ctx) return 0;
  // Cleared first, so every early return below leaves a count of 0 and no buffer id.
  ItemSetValue(ctx, k.countItem, 0);
  ItemSetValue(ctx, k.bufferItem, 0);
  uint16_t count = 0;
  if (StoreGetPrinterDataExact(printer, k.countName, &count, 2) != ERROR_SUCCESS) {
    // A model without a list to save counts as success, with both items left at 0.
    if (!SaveList(printer, ctx, kFontSaveFromModel, k)) return 1;
    if (StoreGetPrinterDataExact(printer, k.countName, &count, 2) != ERROR_SUCCESS) return 1;
  }
  if (count == 0) return 0;
  const uint32_t size = count * static_cast<uint32_t>(sizeof(DeviceFontEntry));
  void* buffer = std::calloc(size, 1);
  if (!buffer) return 0;
  if (StoreGetPrinterDataExact(printer, k.listName, buffer, size) != ERROR_SUCCESS) {
    std::free(buffer);
    return 0;
  }
  const uint32_t id = ItemBufferAdd(ctx, buffer, size);  // frees the buffer when it cannot keep it
  if (!id) return 0;
  // Set only once the buffer is kept, so the count never describes entries that were not loaded.
  ItemSetValue(ctx, k.countItem, count);
  ItemSetValue(ctx, k.bufferItem, id);
  return 1;
}

}  // namespace

// StoreGetPrinterDataExact
DWORD StoreGetPrinterDataExact(HANDLE printer, const WCHAR* name, void* data, DWORD size) {
  if (!printer || !name || !data || !size) return ERROR_INVALID_DATA;
  DWORD type = 0, need = 0;
  const DWORD rc = GetPrinterDataW(printer, name, &type, static_cast<BYTE*>(data), size, &need);
  // A value larger than the request, such as four bytes where the count needs two, is reported as
  // invalid data.
  if (rc != ERROR_SUCCESS) return rc == ERROR_MORE_DATA ? ERROR_INVALID_DATA : rc;
  // A shorter value is refused too, so callers never use a partly filled buffer.
  return need == size ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

int StoreLoadDeviceFonts(HANDLE printer, DriverContext* ctx) { return LoadList(printer, ctx, kDeviceFonts); }
int StoreLoadOptionFonts(HANDLE printer, DriverContext* ctx) { return LoadList(printer, ctx, kOptionFonts); }
int StoreSaveDeviceFonts(HANDLE printer, DriverContext* ctx, uint32_t flags) {
  return SaveList(printer, ctx, flags, kDeviceFonts);
}
int StoreSaveOptionFonts(HANDLE printer, DriverContext* ctx, uint32_t flags) {
  return SaveList(printer, ctx, flags, kOptionFonts);
}

// StoreLoadFontLists: every loader runs, whatever the one before answered.
int StoreLoadFontLists(HANDLE printer, DriverContext* ctx) {
  const int device = StoreLoadDeviceFonts(printer, ctx);
  const int option = StoreLoadOptionFonts(printer, ctx);
  const int table = StoreLoadFontTables(printer, ctx);
  return device && option && table;
}

// StoreFreeFontData
int StoreFreeFontData(DriverContext* ctx) {
  if (!ctx) return 1;
  for (uint32_t item : {kItemQdmFontTable, kItemQdmDeviceFont, kItemQdmOptionFont}) {
    // These items hold buffer ids, so each is zeroed after its buffer is released; the count items
    // are not touched.
    ItemBufferFree(ctx, static_cast<uint32_t>(ItemGetValue(ctx, item)));
    ItemSetValue(ctx, item, 0);
  }
  return 1;
}
