// The interface library's part of the font-substitution table in printer data:
// the table writer that replaces the previous table as a whole, the default
// table ("Def" names) that the substitution dialog restores, and the routines
// that store the device area together with the three font lists.
//
// Printer data: "TTFontTable%d"/"DevFontTable%d" (64 bytes each, n from 1) and
// "LastFontTableNum" (2 bytes: the pairs last written) for the current table;
// "TTFontDefTable%d"/"DevFontDefTable%d" and "DefFontTableNum" for the default.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/fonts.h"

// Writes a table's pairs and its count value; without kFontTableDefault the
// pairs of the previous table go first. 0 for null records, no memory or a
// refused write (the other values are still written).
int UiStoreWriteFontTables(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags);
// Deletes the pairs counted by "LastFontTableNum". 1.
int StoreDeleteFontTables(HANDLE printer);
// Replaces the context's table (items 10004, 10005) by the default table; 0
// when a default table exists but cannot be read (the context is then left
// without a table).
int StoreLoadDefaultFontTable(HANDLE printer, DriverContext* ctx);
// The device area and the font lists (changed ones / the model's). 1 when both
// steps answered non-zero.
int StoreSaveDeviceAreaAndFonts(HANDLE printer, DriverContext* ctx);
int StoreSaveDeviceAreaAndModelFonts(HANDLE printer, DriverContext* ctx);
// The three font-list writers with flags kFontSaveIfChanged / kFontSaveFromModel. 1.
int StoreSaveFontListsChanged(HANDLE printer, DriverContext* ctx);
int StoreSaveFontListsFromModel(HANDLE printer, DriverContext* ctx);
// Writes the model's table as the default when "DefFontTableNum" cannot be
// read; else 1.
int StoreEnsureDefaultFontTable(HANDLE printer, DriverContext* ctx);
