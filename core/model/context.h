// DriverContext: everything the settings core knows about one printer for one
// caller (a property sheet, a capabilities query, a query handle, a print job).
//
// Invariants:
// - `items.rows` and `itemInfos` have `items.count` entries, in the order of the
//   item template.
// - `devmode`, `defaultDevmode` and `lockDefaultDevmode` are whole DriverDevmode
//   blocks owned by the context, or null. A context without a DEVMODE (bare
//   modes, or before its default DEVMODE exists) reads every item as 0 and
//   ignores writes; the template's all-zero block is never a context's DEVMODE.
// - `dialogs.rows` and `constants` either point at the static tables (shared,
//   never freed) or at copies the context owns.
// - Every block of a created context comes from SysAllocZero and goes back with
//   SysFree (core/model/sys-services.h).
#pragma once

#include <cstdint>

#include "core/model/model-records.h"
#include "platform/spooler.h"
#include "tables/devmode-layout.h"
#include "tables/driver-constants.h"
#include "tables/name-tables.h"

struct ItemRecord;
struct ItemInfo;
struct FeatureModuleTable;
struct DriverContext;
struct SheetState;

// The context's run-time item table (made from the item template).
struct ItemTable {
  int16_t count;
  ItemRecord* rows;
};

// Heap buffers named by 32-bit item values (the font lists of items 10005,
// 10007 and 10009). Ids start at 1 and are never reused, so a freed id reads as
// null instead of reaching another buffer.
struct ItemBufferSlot {
  uint32_t id;
  void* data;
  uint32_t size;
};
struct ItemBufferTable {
  ItemBufferSlot* slots;
  uint32_t count;
  uint32_t capacity;
  uint32_t nextId;
};

// Who a context is for; part of the cache key.
enum ContextKind : uint32_t {
  kKindUi = 0x80000000u,
  kKindUiRequest = 0x2000000u,       // its cache lookup also compares the caller mode
  kKindUiCapabilities = 0x1000000u,  // the only kind kept in cache table 1
  kKindExc = 0x100000u,
  kKindVoxtDrv = 0x200000u,
  kKindGraphics = 0x20000000u,
  kKindGraphicsAsked = 0x10000u,  // what the graphics callers pass
  kKindInstalling = 0x40000u,     // added while the install switch is on
};

// Creation flags: bits 0-7 the mode (0-3 full, others bare), then switches.
inline constexpr uint32_t kCtxModeMask = 0xFF;
inline constexpr uint32_t kCtxNoMutex = 0x100;
inline constexpr uint32_t kCtxNoAdminCheck = 0x200;
inline constexpr uint32_t kCtxLoadStored = 0x400;
inline constexpr bool CtxModeIsFull(uint32_t mode) { return mode <= 3; }

// An undo level below the three kept in the work area itself.
struct UndoLevel {
  DriverDevmode* dm;
  uint32_t savedChange;
};

// One of the twelve paper-size records the work area caches: free sizes 0-9
// (paper codes 384-393), the custom input size (256) and the custom print
// size (448). Narrow texts hold at most 63 bytes and a terminator.
struct FreeSizeRecord {
  char label[64];
  char text[64];
  char name[64];
  int32_t width;   // 1/1200 inch
  int32_t length;  // 1/1200 inch
  int16_t tray;
  int16_t orientation;
};
inline constexpr int kFreeSizeSlots = 12;
inline constexpr int kPresetSnapshotSlots = 16;

struct JobInfoLink;

// The context's scratch and state record. Fields used only by one library are
// kept here too so every library shares one layout.
struct WorkArea {
  uint32_t dirty;        // 1 once any item was written since the last save
  uint32_t changeFlags;  // low 16 bits a change code, upper bits notify bits
  uint32_t savedChangeFlags[3];
  uint16_t* optionIds;  // per-item option numbers; never allocated in this build

  WCHAR settingsIniPath[260];
  DriverDevmode* undo[3];  // the DEVMODE undo stack, newest first (savedChangeFlags go with it)
  UndoLevel* undoMore;     // deeper levels, the deepest first
  uint32_t undoMoreCount;
  uint32_t undoMoreCapacity;
  uint32_t undoDepth;  // levels pushed and not popped (at least 1 once pushed)
  uint32_t requestFlags;   // the property-sheet caller's flags (cache key of kind 0x2000000)
  int16_t ruleStackTop;
  int32_t* ruleStack;
  uint32_t customSizeDialog;
  uint32_t sheetOkPressed;  // user interface: the property sheet was closed with OK
  uint16_t creationMode;
  WCHAR languageSection[32];
  WCHAR driverName[32];
  WCHAR modelAlias[33];
  WCHAR scratch[1025];      // resource strings, help-file names
  WCHAR printerName[261];   // the main settings section and a cache key
  WCHAR savedSection[263];
  uint32_t fontSubstCount;
  uint32_t fontSubstBuffer;  // ItemBufferHandle of the font page's substitution list
  uint32_t lastFileStatus;
  FreeSizeRecord freeSizes[kFreeSizeSlots];        // fresh while change bit 0x4000000 stands
  void* presetSnapshots[kPresetSnapshotSlots];     // per preset index: saved values, or null
  WCHAR modelListPath[261];
  WCHAR driverDir[261];
  uint32_t mergeFlags;
  // Graphics library: the output-paper sets the job-settings carry-over saves
  // (mark, then items 46, 55 and 87), fit and size.
  uint32_t outPaperFitSet[4];
  uint32_t outPaperSizeSet[4];
  void* gdiObjects[2];       // user interface: deleted by its destroy step
  WCHAR helpLanguageCode[3];  // user interface: from the help file
  void* apiSession;           // query-interface handle block, or null
  JobInfoLink* jobInfoLink;   // the job-information link, made on first use, or null
  void* chapterTable;
  uint32_t chapterCount;    // the count before the last delete or clear
  uint32_t chapterEntries;  // entries allocated in chapterTable (0 while it is null)
  uint32_t chapterLoaded;   // 1 once the chapter work items were loaded
  uint8_t cmmSaved[4];    // saved colour-matching choices of items 133, 981, 982, 983
  uint8_t cmmSavedFlags;  // bits 1, 2, 4, 8: which of cmmSaved hold a value
  uint32_t useMutex;    // 0 when created with kCtxNoMutex
  uint32_t checkAdmin;  // 0 when created with kCtxNoAdminCheck
  uint32_t kind;        // ContextKind as stored
  FeatureModuleTable* modules;
  uint32_t modelFeatureMask;
  uint32_t remote;  // 0 not yet known, 1 remote, 2 local
  uint32_t attributesCached;
  uint32_t attributes;
  int16_t signedEditItem;
  uint16_t defaultPaper;        // 1 Letter or 9 A4, from the user's region
  uint16_t defaultDisplayUnit;  // 1 inch, 0 metric
  uint16_t regionCode;          // 1, 2, 5 or 0
  // Cached item reads (core/model/getters.h): one record pointer per read,
  // null until first used, and the item table they point into. Per context:
  // never copied into another context's work area.
  ItemRecord* getterSlots[97];
  const ItemRecord* getterRows;
  // While CtxCreateEx builds the context (and only then), the driver folder is
  // asked of the spooler once and a language bundle that could not be loaded
  // is not asked for again under the same path; afterwards every lookup and
  // every string request asks anew.
  uint32_t creating;
  WCHAR creatingDriverDir[261];   // empty until first asked
  WCHAR creatingMissingBundle[261];
  // The model's library name and the language code that made that path: the
  // same two make the same path again, so it is not even built.
  WCHAR creatingMissingName[261];
  WCHAR creatingMissingCode[3];
  // The dialog engine's state (the user interface's SheetState), made at its
  // first binding; `sheetRelease` frees it with the work area.
  SheetState* sheet;
  void (*sheetRelease)(DriverContext* ctx);
  // User interface: the installer ini in the driver folder (PathGetInstallIni).
  WCHAR installIniPath[261];
};

// The compiled printer model: one heap block, the 16,280-byte header followed
// by every record it points at (core/model/image.h builds, checks and relocates
// it). Relocated, it is read only and shared by every context of the process;
// records after the header may stand at unaligned addresses, so readers copy
// them out (ImageLoad) rather than dereference them in place.
struct CompiledModel {
  ModelHeader header;
};
static_assert(sizeof(CompiledModel) == 16280);

struct DriverContext {
  HANDLE printer;
  HANDLE printer2;   // the handle used to find the driver's data file
  int32_t dialogId;  // the dialog being shown
  ItemTable items;
  ItemInfo* itemInfos;
  TableHeader<DialogRecord> dialogs;
  const TableHeader<SymbolEntry>* symbols;
  const TableHeader<OptionNameEntry>* optionNames1;
  const TableHeader<OptionNameEntry>* optionNames2;
  const TableHeader<MessageEntry>* messages;
  const DriverConstants* constants;
  DriverDevmode* devmode;
  DriverDevmode* defaultDevmode;
  DriverDevmode* lockDefaultDevmode;
  CompiledModel* model;  // null until a model is attached; owned by the model list
  WorkArea* work;        // null only in a bare, half-built context
  ItemBufferTable buffers;
  HMODULE languageLibrary;  // loaded on first use
  HMODULE secondLibrary;    // loaded by the user interface
};

// Makes `ctx` a context over the static tables: the item table built from the
// template, the template's name tables and constants; no DEVMODE, no model.
// `work` becomes a zeroed WorkArea owned by the context. Returns 1, or 0 when
// memory ran out (ctx is then left empty and may be passed to CtxFreeItems).
int CtxInitItems(DriverContext* ctx);
// Frees what CtxInitItems and the item-buffer table allocated (not the DEVMODE
// copies, which their creators own). Safe on an empty or half-built context.
void CtxFreeItems(DriverContext* ctx);

// The static template every context is copied from: no printer, the static
// tables, an all-zero DEVMODE and work area. Read-only.
const DriverContext* CtxGetTemplate();

// Builds a context for a printer, or takes a released one from the cache.
// `reserved` is not read; `callerMode` only matters to the cache lookup of kind
// 0x2000000; `printerInfo` is level-2 information the caller already holds (or
// null). Null when memory runs out or a full mode finds no model.
DriverContext* CtxCreateEx(HANDLE printer, HANDLE driverPrinter, void* reserved, uint32_t flags, uint32_t kind,
                           uint32_t callerMode, const PRINTER_INFO_2W* printerInfo);
// CtxCreateEx with flags 0, caller mode 0 and no printer information.
DriverContext* CtxCreate(HANDLE printer, HANDLE driverPrinter, void* reserved, uint32_t kind);

// Release types of CtxDestroy.
inline constexpr uint32_t kCtxReleaseToCache2 = 0;
inline constexpr uint32_t kCtxReleaseToCache1 = 4;
inline constexpr uint32_t kCtxFreeNow = 5;
// Type 5 (and unknown types) free now; 4 and 0 offer the context to cache
// table 1 or 2, freeing whatever the cache hands back.
void CtxDestroy(DriverContext* ctx, uint32_t type);
// CtxDestroy(ctx, 0).
void CtxRelease(DriverContext* ctx);
// Frees every part of a context and the context (no cache). Tolerates missing
// parts and null.
void CtxFree(DriverContext* ctx, uint32_t type);

// Copies the DEVMODE into the default copy, giving the copy its own font-list
// buffers. 1 done, 0 without a DEVMODE or default copy.
int CtxSaveDefaultDevmode(DriverContext* ctx);
// Frees the default copy's three font-list buffers. 1 done, 0 without a work
// area or default copy.
int CtxFreeDefaultFontData(DriverContext* ctx);

// The supported-model list of the constants.
const SupportedModel* ModelFindByDriverName(const DriverContext* ctx, const WCHAR* name);
int ModelHasFeature(const DriverContext* ctx, uint32_t mask);
int16_t CtxGetSupportedModelCount(const DriverContext* ctx);
const SupportedModel* CtxGetSupportedModel(const DriverContext* ctx, int n);

// A copy of the item records (the ItemInfo blocks stay shared); null when the
// header cannot be allocated, a copy without rows when the rows cannot.
ItemTable* ItemSaveTable(const DriverContext* ctx);
// Writes a saved copy back over the context's rows and frees the copy.
void ItemRestoreTable(DriverContext* ctx, ItemTable* copy);

// Section names: the language section (recomputed), the printer section, the
// interface language's two-letter code. Point into the work area or the
// language table; null without a work area.
const WCHAR* IniGetLanguageSection(DriverContext* ctx);
const WCHAR* SetFileGetLanguageSection(DriverContext* ctx);
const WCHAR* IniGetPrinterSection(DriverContext* ctx);
const WCHAR* CmmGetLanguageCode(DriverContext* ctx);

// The context's DEVMODE (null when it has none).
DriverDevmode* CtxGetDevmode(const DriverContext* ctx);
// The start of the private part: the DEVMODE plus its own dmSize. Null without a
// DEVMODE.
BYTE* CtxGetDriverExtra(const DriverContext* ctx);
BYTE* CtxGetPrivatePart(const DriverContext* ctx);
// The device and work areas: the DEVMODE plus the offset at byte 363 / 365.
// Null without a DEVMODE.
BYTE* CtxGetArea2(const DriverContext* ctx);
BYTE* CtxGetArea3(const DriverContext* ctx);

// The change word (see WorkArea::changeFlags). Bits 0 reset it; a code in the
// low 16 bits replaces the previous code; returns the new word.
uint32_t CtxRaiseChangeFlags(DriverContext* ctx, uint32_t bits);
uint32_t CtxGetChangeFlags(const DriverContext* ctx);
