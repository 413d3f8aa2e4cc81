// Finders over the item table and the static symbol and option-name tables.
// Each returns null when nothing matches.
#pragma once

#include <cstdint>

#include "core/model/item.h"

// The record of an item number (taken as 16-bit); null for numbers that are not
// items of the table (0, 1,597 to 10,000, past 10,434).
ItemRecord* ItemFindById(const DriverContext* ctx, uint32_t item);
// The first record with that symbol; failing that, the record of the item the
// symbol table binds to it. Null for symbol 0 (no symbol).
ItemRecord* ItemFindBySymbol(const DriverContext* ctx, uint32_t symbol);
// Symbol table rows by number (16-bit signed comparison) or exact narrow name.
const SymbolEntry* ItemFindSymbolByNumber(int32_t symbol);
const SymbolEntry* ItemFindSymbolByName(const char* name);
// The item's wide name (its key in settings files).
const WCHAR* ItemGetName(const DriverContext* ctx, uint32_t item);
// Option-name rows: table 1 first, then table 2. The item and the option are
// taken as 16-bit; every row's option fits 16 bits (checked where the rows are).
const OptionNameEntry* ItemFindOptionName(uint32_t item, uint32_t option);
const OptionNameEntry* ItemFindOptionByName(const char* name);
