// The font-substitution table in printer data, the interface library's part.
#include "ui/setup/font-tables.h"

// Placeholders until the table writers land: the shared writers answer.
int UiStoreWriteFontTables(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags) {
  return StoreWriteFontTableEntries(printer, records, count, flags);
}
int StoreDeleteFontTables(HANDLE) { return 1; }
int StoreLoadDefaultFontTable(HANDLE, DriverContext*) { return 0; }
int StoreSaveDeviceAreaAndFonts(HANDLE, DriverContext*) { return 1; }
int StoreSaveDeviceAreaAndModelFonts(HANDLE, DriverContext*) { return 1; }
int StoreSaveFontListsChanged(HANDLE, DriverContext*) { return 1; }
int StoreSaveFontListsFromModel(HANDLE, DriverContext*) { return 1; }
int StoreEnsureDefaultFontTable(HANDLE, DriverContext*) { return 1; }
