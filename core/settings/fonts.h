// The device-font list, the option-font list and the font-substitution table
// of the device area: binary printer-data values of many entries each, loaded
// into heap buffers the context names by ItemBufferHandle (items 10005, 10007,
// 10009; 0 = none) and saved back, from the compiled model when the printer
// has none yet.
//
// A stored list is taken only when its value holds exactly count entries; a
// shorter or longer value leaves the list empty.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// One entry of a font list as stored (68 bytes).
#pragma pack(push, 1)
struct DeviceFontEntry {
  uint32_t number;
  WCHAR name[32];
};
// One substitution as stored in the buffer (128 bytes); in printer data each
// half is a value of its own.
struct FontTableRecord {
  WCHAR trueTypeName[32];
  WCHAR deviceName[32];
};
#pragma pack(pop)
static_assert(sizeof(DeviceFontEntry) == 68);
static_assert(sizeof(FontTableRecord) == 128);

inline constexpr uint32_t kFontSaveFromModel = 1;
inline constexpr uint32_t kFontSaveIfChanged = 2;
inline constexpr uint32_t kFontTableDefault = 0x100;

// 1 when each of the three loaders returned 1.
int StoreLoadFontLists(HANDLE printer, DriverContext* ctx);
// 1 loaded or nothing to load; 0 the list could not be read (also for a
// stored count of 0).
int StoreLoadDeviceFonts(HANDLE printer, DriverContext* ctx);
int StoreLoadOptionFonts(HANDLE printer, DriverContext* ctx);
// 1 loaded, or a stored count of 0; 0 an entry could not be read.
int StoreLoadFontTables(HANDLE printer, DriverContext* ctx);
// 0 without a list; else 1, or 0 when a write was refused.
int StoreSaveDeviceFonts(HANDLE printer, DriverContext* ctx, uint32_t flags);
int StoreSaveOptionFonts(HANDLE printer, DriverContext* ctx, uint32_t flags);
// 1 when there is no table or nothing was written; 0 when a value was refused.
int StoreSaveFontTables(HANDLE printer, DriverContext* ctx, uint32_t flags);
// Writes the two halves of each record ("TTFontTable%d", "DevFontTable%d",
// n from 1) and then the count ("LastFontTableNum"; the "Def" names with
// 0x100). 0 for null records, no memory or a refused write.
int StoreWriteFontTableEntries(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags);
// 0 all read (also for count 0); 8 null destination or no memory; else the
// error of the last entry that failed (its names are left empty).
uint32_t StoreReadFontTables(HANDLE printer, FontTableRecord* records, int32_t count, uint32_t flags);
// Records <-> their two 64-byte halves; nothing when an array is null.
void StoreSplitFontTables(const FontTableRecord* records, BYTE* first, BYTE* second, int32_t count);
void StoreJoinFontTables(FontTableRecord* records, const BYTE* first, const BYTE* second, int32_t count);
// Frees the three font buffers and sets their items to 0. 1.
int StoreFreeFontData(DriverContext* ctx);

// A printer-data value of exactly `size` bytes into data: ERROR_SUCCESS, the
// spooler's error, or ERROR_INVALID_DATA for a value of another size.
DWORD StoreGetPrinterDataExact(HANDLE printer, const WCHAR* name, void* data, DWORD size);
