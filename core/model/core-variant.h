// What each library puts in place of a shared step of context creation and
// destruction or of a shared settings function, and the process-wide install
// switch.
//
// The core is linked into the query, user-interface and graphics libraries. A
// few steps differ per library: the language step (16), the default DEVMODE
// (20), the stored settings (21), a first-use step after 21 in mode 0 (user
// interface only) and an extra destroy step (user interface only). Each library
// installs its table when it loads; until then the shared defaults apply (query
// flavour). The flavour also decides what the core does itself: the graphics
// library shares the static dialog table and keeps its resource libraries.
//
// The settings functions (merge, settings-file import, resource strings) are
// reached through their shared names everywhere in the core: each shared name
// calls the installed table's entry, so a library's form takes the shared
// function's place in every caller, the core's own included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

enum CoreFlavour : uint32_t {
  kFlavourQuery = 0,
  kFlavourUserInterface = 1,
  kFlavourGraphics = 2,
};

struct FontTableRecord;
struct FeatureModule;

struct CoreVariant {
  CoreFlavour flavour;
  // Step 16: the language section (shared) or the help language code (UI).
  void (*languageStep)(DriverContext* ctx);
  // Step 20: a whole new DriverDevmode, or null (the context then has none).
  DriverDevmode* (*createDefaultDevmode)(DriverContext* ctx, uint32_t mode);
  // Step 21: loads the stored settings; the answer is not consulted.
  int (*loadStoredSettings)(DriverContext* ctx);
  // After step 21 in mode 0; null where the library has none.
  void (*firstUse)(DriverContext* ctx);
  // Called first when a context is freed; null where the library has none.
  void (*destroyExtra)(DriverContext* ctx);
  // DmMergeIntoContext, SetFileImport and ResLoadString (their shared forms:
  // DmMergeIntoContextShared, SetFileImportShared, ResLoadStringShared).
  int (*mergeIntoContext)(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags);
  int (*setFileImport)(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
  void (*resLoadString)(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate);
  // The chapters module's event 10 (shared form: ChapterResetDefTrays).
  void (*chapterResetDefTrays)(DriverContext* ctx);
  // The user interface's update dispatcher: a set rule's value for
  // wdmBuiltInFunc (1047) is handed here instead of being stored; null where
  // the library has none.
  void (*builtInFunc)(DriverContext* ctx, int32_t code) = nullptr;
  // The font-substitution table's writer of StoreSaveFontTables (shared form:
  // StoreWriteFontTableEntries); the user interface's deletes the previous
  // table's pairs first.
  int (*writeFontTables)(HANDLE printer, const FontTableRecord* records, int32_t count, uint32_t flags) = nullptr;
  // SetFileReadWrite's form; null where the library keeps the shared form.
  int (*setFileReadWrite)(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) = nullptr;
  // The library's own handlers put into a context's copy of the feature-module
  // rows before event 1 (the user interface's command handlers and window
  // hooks); null where the library keeps the template's rows.
  void (*moduleRows)(FeatureModule* rows, int32_t count) = nullptr;
};

// The shared steps under a flavour's name (a library overrides what differs).
CoreVariant CoreVariantDefaults(CoreFlavour flavour);
// Installs a library's table; null goes back to the query defaults. Called when a
// library loads, before any context exists.
void CoreSetVariant(const CoreVariant* variant);
const CoreVariant& CoreGetVariant();

// The install switch: 1 while the user interface handles a printer-installation
// event. Contexts created meanwhile get kind bit 0x40000.
void CoreSetInstallSwitch(int on);
int CoreGetInstallSwitch();
