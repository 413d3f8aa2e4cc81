// The font-substitution table: a count and, per entry n (from 1), the
// TrueType name and the device font name as two values of printer data.
#include <cstdlib>
#include <cstring>

#include "core/model/core-variant.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "core/settings/fonts.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

// One name is 32 WCHARs of 2 bytes, so 64 bytes, and a FontTableRecord is two such halves, 128
// bytes. Changing this breaks the split and join offsets and the size each stored value must have
// exactly.
constexpr uint32_t kHalf = 64;  // bytes of one name

// The value names of one table. The %d is replaced by the entry number; count is written before
// the entries and last after them.
struct TableNames {
  const WCHAR* count;
  const WCHAR* trueType;
  const WCHAR* device;
  const WCHAR* last;
};
TableNames NamesFor(uint32_t flags) {
  // The default table uses one name for both counts, so a save through the shared writer stores
  // DefFontTableNum twice, before and after the entries.
  if (flags & kFontTableDefault) return {u"DefFontTableNum", u"TTFontDefTable%d", u"DevFontDefTable%d", u"DefFontTableNum"};
  return {u"FontTableNum", u"TTFontTable%d", u"DevFontTable%d", u"LastFontTableNum"};
}

bool WriteCount(HANDLE printer, const WCHAR* name, int32_t count) {
  // Stored as 2 bytes because StoreLoadFontTables reads exactly 2. Both callers cap count at
  // 0xFFFF first, so the cast loses nothing.
  const uint16_t n = static_cast<uint16_t>(count);
  return SysSetPrinterData(printer, &n, 2, name) != 0;
}

bool SameAsDefault(DriverContext* ctx, const void* table, uint32_t count) {
  if (ItemGetDefaultValue(ctx, kItemQdmFontTableNum) != count) return false;
  uint32_t size = 0;
  const void* def = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetDefaultValue(ctx, kItemQdmFontTable)), &size);
  // The buffer may be larger than the table but not smaller. The comparison covers all 128 bytes
  // of each record, so differing bytes after a name's terminator also count as a change.
  return def && size >= count * sizeof(FontTableRecord) && std::memcmp(def, table, count * sizeof(FontTableRecord)) == 0;
}

// The installed library's table writer, else the shared one.
int WriteEntries(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags) {
  const auto write = CoreGetVariant().writeFontTables;
  return write ? write(printer, records, count, flags) : StoreWriteFontTableEntries(printer, records, count, flags);
}

}  // namespace

// StoreSplitFontTables
void StoreSplitFontTables(const FontTableRecord* records, BYTE* first, BYTE* second, int32_t count) {
  if (!records || !first || !second) return;
  for (int32_t i = 0; i < count; ++i) {
    // Entry i starts at byte i * 64 of each array: entry 2 fills bytes 128 to 191 in both.
    std::memcpy(first + i * kHalf, records[i].trueTypeName, kHalf);
    std::memcpy(second + i * kHalf, records[i].deviceName, kHalf);
  }
}

// StoreJoinFontTables
void StoreJoinFontTables(FontTableRecord* records, const BYTE* first, const BYTE* second, int32_t count) {
  if (!records || !first || !second) return;
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(records[i].trueTypeName, first + i * kHalf, kHalf);
    std::memcpy(records[i].deviceName, second + i * kHalf, kHalf);
  }
}

// StoreWriteFontTableEntries
int StoreWriteFontTableEntries(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags) {
  if (!records || count < 0 || count > 0xFFFF) return 0;
  const TableNames names = NamesFor(flags);
  const size_t bytes = static_cast<size_t>(count) * kHalf;
  // At least one byte is requested because calloc may return null for size 0, and an empty table
  // would then look like lack of memory.
  auto* first = static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1));
  auto* second = static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1));
  int result = first && second ? 1 : 0;
  // Runs even when an allocation failed, since the split returns at once on a null array; result
  // is then 0 and no value is written.
  StoreSplitFontTables(records, first, second, count);
  for (int32_t n = 1; result && n <= count; ++n) {
    WCHAR name[32];
    VxFormatW(name, 32, names.trueType, n);
    // The first refused write clears result, which skips the device half of this entry and ends
    // the loop. Entries already written stay in printer data.
    if (!SysSetPrinterData(printer, first + (n - 1) * kHalf, kHalf, name)) result = 0;
    VxFormatW(name, 32, names.device, n);
    if (result && !SysSetPrinterData(printer, second + (n - 1) * kHalf, kHalf, name)) result = 0;
  }
  if (result && !WriteCount(printer, names.last, count)) result = 0;
  std::free(first);
  std::free(second);
  return result;
}

// StoreReadFontTables: an entry whose value cannot be read keeps empty names.
uint32_t StoreReadFontTables(HANDLE printer, FontTableRecord* records, int32_t count, uint32_t flags) {
  // A negative count gives the same error as a null destination. Count 0 is answered before the
  // allocations, so calloc is never asked for zero bytes here.
  if (!records || count < 0) return ERROR_NOT_ENOUGH_MEMORY;
  if (count == 0) return 0;
  const TableNames names = NamesFor(flags);
  const size_t bytes = static_cast<size_t>(count) * kHalf;
  auto* first = static_cast<BYTE*>(std::calloc(bytes, 1));
  auto* second = static_cast<BYTE*>(std::calloc(bytes, 1));
  if (!first || !second) {
    std::free(first);
    std::free(second);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  uint32_t error = 0;
  for (int32_t n = 1; n <= count; ++n) {
    BYTE* tt = first + (n - 1) * kHalf;
    BYTE* dev = second + (n - 1) * kHalf;
    WCHAR name[32];
    VxFormatW(name, 32, names.trueType, n);
    const DWORD a = StoreGetPrinterDataExact(printer, name, tt, kHalf);
    VxFormatW(name, 32, names.device, n);
    const DWORD b = StoreGetPrinterDataExact(printer, name, dev, kHalf);
    // Both halves must be read for an entry to count. A failure does not stop the loop, so later
    // entries are still read, and the device half's error wins when both fail.
    if (a == ERROR_SUCCESS && b == ERROR_SUCCESS) continue;
    error = b != ERROR_SUCCESS ? b : a;
    // Two zero bytes make the first WCHAR a terminator. Both names are emptied even if only one
    // failed, so no half pair reaches the records.
    tt[0] = tt[1] = 0;
    dev[0] = dev[1] = 0;
  }
  StoreJoinFontTables(records, first, second, count);
  for (int32_t i = 0; i < count; ++i) {  // names are terminated whatever was stored
    // Index 31 is the last WCHAR of the name, so a stored name that fills all 32 loses its final
    // character.
    records[i].trueTypeName[31] = 0;
    records[i].deviceName[31] = 0;
  }
  std::free(first);
  std::free(second);
  return error;
}

// StoreSaveFontTables
int StoreSaveFontTables(HANDLE printer, DriverContext* ctx, uint32_t flags) {
  if (!ctx) return 1;
  int32_t count = 0;
  const FontTableRecord* table = nullptr;
  FontSubstitutionEntry* model = nullptr;
  if (flags & kFontSaveFromModel) {
    model = ModelGetFontSubstitutions(ctx, &count);
    // The cast relies on FontSubstitutionEntry having the same 128-byte layout as FontTableRecord;
    // change them together.
    table = reinterpret_cast<const FontTableRecord*>(model);
  } else {
    uint32_t size = 0;
    table = static_cast<const FontTableRecord*>(
        ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable)), &size));
    count = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmFontTableNum));
    // Three entries need 384 bytes; with a smaller buffer the table is dropped and nothing is
    // written. A negative count becomes a huge unsigned number and is dropped here too.
    if (static_cast<uint64_t>(count) * sizeof(FontTableRecord) > size) table = nullptr;
  }
  int result = 1;
  if (table && count >= 0 && count <= 0xFFFF) {
    const TableNames names = NamesFor(flags);
    // The comparison with the default runs only when kFontSaveIfChanged is set, the default table
    // is not the target and creationMode is 0. Every other case writes, including the loader's
    // save from the model.
    const bool write = (flags & kFontTableDefault) || (ctx->work && ctx->work->creationMode != 0) ||
                       !(flags & kFontSaveIfChanged) || !SameAsDefault(ctx, table, static_cast<uint32_t>(count));
    if (write && (!WriteCount(printer, names.count, count) || !WriteEntries(printer, table, count, flags)))
      result = 0;
  }
  // Only the list obtained from the model is released here; a table found through ItemBufferGet
  // still belongs to the context's buffers.
  SysFree(model);
  return result;
}

// StoreLoadFontTables: one entry that cannot be read drops the whole table.
int StoreLoadFontTables(HANDLE printer, DriverContext* ctx) {
  if (!ctx) return 0;
  // Cleared first, so each early return below leaves the context without a table instead of with
  // the previous one.
  ItemSetValue(ctx, kItemQdmFontTableNum, 0);
  ItemSetValue(ctx, kItemQdmFontTable, 0);
  uint16_t count = 0;
  // A count value that is not exactly 2 bytes long also fails here and is rebuilt from the model.
  if (StoreGetPrinterDataExact(printer, u"FontTableNum", &count, 2) != ERROR_SUCCESS) {
    if (!StoreSaveFontTables(printer, ctx, kFontSaveFromModel)) return 1;
    // The save also returns 1 when the model has no table, so only a second read shows whether a
    // count now exists.
    if (StoreGetPrinterDataExact(printer, u"FontTableNum", &count, 2) != ERROR_SUCCESS) return 1;
  }
  if (count == 0) return 1;
  // The 16-bit count keeps this within 32 bits: 65535 * 128 is 8388480.
  const uint32_t size = count * static_cast<uint32_t>(sizeof(FontTableRecord));
  auto* records = static_cast<FontTableRecord*>(std::calloc(size, 1));
  if (!records) return 0;
  if (StoreReadFontTables(printer, records, count, 0) != 0) {
    std::free(records);
    return 0;
  }
  const uint32_t id = ItemBufferAdd(ctx, records, size);
  if (!id) return 0;
  ItemSetValue(ctx, kItemQdmFontTableNum, count);
  ItemSetValue(ctx, kItemQdmFontTable, id);
  return 1;
}
