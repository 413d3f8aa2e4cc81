// Shapes of the static name tables: symbols, option names, messages, dialogs and
// their controls. The finders of the settings core search them.
//
// Rows are constant. Each table is reached through a TableHeader; the counts a
// complete build carries are given beside each header.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "tables/item-template.h"

// A symbol: a number (1..1,952, each once; rows are not sorted by it), the item it
// is bound to (0 = none) and its narrow name.
struct SymbolEntry {
  uint16_t item;
  uint16_t symbol;
  uint32_t zero;
  const char* name;
};

// A named option: an item's value (valueFlag 1) or the name of a bitmap, control
// or model condition (valueFlag 0).
struct OptionNameEntry {
  uint16_t item;
  uint16_t symbol;
  uint32_t option;
  uint32_t valueFlag;
  uint32_t zero1;
  const char* name;
  uint32_t value;
  uint32_t zero2;
};

// A message box text: its key, its string number in the language library and
// its name.
struct MessageEntry {
  uint16_t key;
  uint16_t stringId;
  const char* name;
  uint64_t zero;
};

struct ModelNode;
struct ItemRecord;

// A control's type-specific block. Its first 16-bit word is the kind tag; the
// words after it depend on the kind (ui/host/control-extra.h reads them). The
// item list of a check list carries no tag and is read whole by its handler.
struct ControlExtra {
  uint16_t kind;
};

// Control behaviour bits (ControlRecord::flags).
inline constexpr uint32_t kCtlFlagDisplayLength = 0x80000000u;  // length in the display unit
inline constexpr uint32_t kCtlFlagHiddenGesture = 0x20000000u;  // Ctrl+Shift+right double-click
inline constexpr uint32_t kCtlFlagPictureList = 0x8000000u;     // entries drawn as pictures
inline constexpr uint32_t kCtlFlagKeepOnAvail = 0x4000000u;     // not re-initialised on availability change
inline constexpr uint32_t kCtlFlagPresetSave = 0x2000000u;      // detail tab's save-as-preset button
inline constexpr uint32_t kCtlFlagChangeMask = 0x11F0000u;      // change-notification bits
inline constexpr uint32_t kCtlFlagKeepBlanks = 0x800000u;       // text edit keeps outer blanks
inline constexpr uint32_t kCtlFlagFileName = 0x400000u;         // file-name edit (at most 260)
inline constexpr uint32_t kCtlFlagNoArrowStep = 0x200000u;      // Up and Down do not step

// One control of a dialog. The leading fields are static; `node`,
// `oldWindowProc`, `state`, `window` and `runFlags` are run-time state kept in
// a context's own copy of the rows (the static rows leave them zero). `item`
// is filled by binding from the symbol; a static row may leave it null.
struct ControlRecord {
  uint16_t symbol;     // symbol number; through the symbol table, the bound setting
  uint16_t controlId;  // identifier in the template (a radio button's option id)
  uint16_t type = 0;   // control-type code
  uint16_t firstId = 0;          // copy of controlId, filled at binding when zero
  uint16_t helpId = 0;           // 0 = no help
  uint16_t tooltipStringId = 0;  // 0 = no tooltip
  uint16_t infoStringId = 0;     // string of the information icon, 0 = none
  uint16_t link = 0;             // partner control identifier (a picture: a radio list's symbol)
  uint16_t updateCode = 0;       // update raised after the control changed its setting
  ModelNode* node = nullptr;     // run time: model node of the symbol (a linked spin: of its partner)
  ItemRecord* item = nullptr;    // the bound setting, or null
  LONG_PTR oldWindowProc = 0;    // run time: window procedure replaced by subclassing
  const ControlExtra* extra = nullptr;
  uint32_t flags = 0;            // kCtlFlag... bits
  uint16_t state = 0;            // run time: bits 0-1 hide state, bits 2-3 grey state
  HWND window = nullptr;         // run time: the control's window while its dialog exists
  uint32_t runFlags = 0;         // run time: bit 0 administrator-locked, bit 1 skip one re-init
  uint16_t lockStringId = 0;     // string of the information icon while locked
  uint16_t lockItem = 0;         // administrator lock item whose non-zero value locks it
};

// Dialog kind bits (DialogRecord::kind).
inline constexpr uint16_t kDlgKindDocumentPage = 0x1;
inline constexpr uint16_t kDlgKindDevicePage = 0x2;
inline constexpr uint16_t kDlgKindModal = 0x4;
inline constexpr uint16_t kDlgKindAdvanced = 0x8;       // no behaviour
inline constexpr uint16_t kDlgKindDetailTab = 0x10;     // tab of the preset page's nested sheet
inline constexpr uint16_t kDlgKindUserQuality = 0x20;   // page of the nested user-quality sheet
inline constexpr uint16_t kDlgKindFileOpenMany = 0x100;
inline constexpr uint16_t kDlgKindFileManager = 0x200;  // New, Read and Delete buttons
inline constexpr uint16_t kDlgKindBitmapFile = 0x400;
inline constexpr uint16_t kDlgKindOverlaySave = 0x800;
inline constexpr uint16_t kDlgKindOverlayFile = 0x1000;
inline constexpr uint16_t kDlgKindFileSave = 0x2000;
inline constexpr uint16_t kDlgKindProfileFile = 0x4000;  // only beside another file bit
inline constexpr uint16_t kDlgKindSpoolFolder = 0x8000;
inline constexpr uint16_t kDlgKindFileMask = 0xBF00;     // a file dialog: any bit but 0x4000

// The first dialog symbol: a dialog's symbol is this plus its row.
inline constexpr uint16_t kDialogSymbolBase = 484;

// One dialog or property page. `window` and `modalOpen` are run-time state kept
// in a context's own copy of the rows.
struct DialogRecord {
  uint16_t dialogId;         // template identifier; the key of every lookup
  uint16_t symbol = 0;       // the dialog's symbol (its node holds the page's hiding rule)
  uint16_t kind = 0;         // kDlgKind... bits
  const char* name = nullptr;  // "QPD_IDD_..."
  uint64_t helpId = 0;       // help identifier of the whole dialog, 0 = none
  const ControlRecord* controls = nullptr;
  int16_t controlCount = 0;
  HWND window = nullptr;     // run time: the dialog's window while it exists
  uint32_t modalOpen = 0;    // run time: 1 while it runs as a modal dialog
};

// Counts: symbols 1,952; option names 2,992 and 2,515; messages 65; dialogs 80
// (1,449 controls). Every table is complete; the headers below carry these counts.
inline constexpr int kSymbolCountFull = 1952;
inline constexpr int kOptionName1CountFull = 2992;
inline constexpr int kOptionName2CountFull = 2515;
inline constexpr int kMessageCount = 65;
inline constexpr int kDialogCountFull = 80;

extern const TableHeader<SymbolEntry> kSymbolTable;
extern const TableHeader<OptionNameEntry> kOptionNameTable1;
extern const TableHeader<OptionNameEntry> kOptionNameTable2;
extern const TableHeader<MessageEntry> kMessageTable;
extern const TableHeader<DialogRecord> kDialogTable;
