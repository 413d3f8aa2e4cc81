// Helpers the voxt commands share: opening printers and driver contexts with
// one-line failures, finding a printer's model data file, and the texts the
// model commands print.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/model/context.h"
#include "core/model/datafile.h"
#include "platform/types.h"

namespace voxt {

// UTF-8 of a wide text; `none` for a null or empty one.
std::string U8(const WCHAR* s, const char* none = "");

// A narrow text as a data file means it: quoted, other bytes as <hh>; "-" for none.
std::string Shown(const char* s);

// The symbol's name, else "symbol N".
std::string SymbolName(int symbol);

// The option's name: the row of the item first, then any row of the number, else "option N".
std::string OptionName(uint32_t item, uint64_t option);

// The name of a value an item holds: the option its list gives for the value,
// named by the item whose list it is (the chapter tray takes the source tray's
// list and names); "option N" without a name.
std::string ValueName(DriverContext* ctx, uint32_t item, uint64_t value);

// A node kind as "PickOne|Identity" and the like.
std::string KindText(uint16_t kind);

// A platform error code in words (the store's own reason for a failed write
// added when it has one); "error N" only for a code without a text.
std::string ErrorText(DWORD error);

// A decimal number from `min` to `max` (digits only, no sign); otherwise fails
// with "WHAT 'TEXT' is not a number from MIN to MAX", a usage error (exit 2).
uint64_t ParseNumberOrFail(const std::string& text, uint64_t min, uint64_t max, const std::string& what);

// How many entries of a list to show: the count `key` stored, within 0 to
// `max` (the list's own size). A stored count outside that (the ini is anyone's
// to edit) gets one line saying so and how many entries are shown.
int32_t ShownCount(int32_t stored, int32_t max, const char* key);
// ShownCount of the colour-matching profile list: "CmmCount" within "CmmMax",
// a "CmmMax" past the default size taken as that size (no list is longer).
int32_t ShownProfileCount(DriverContext* ctx);

// Reads a whole host file: a regular file only (a FIFO or device is refused
// without blocking), at most `limit` bytes. False when it cannot be read or is
// larger.
bool ReadHostFile(const std::string& path, std::string* bytes, uint64_t limit = 0xFFFFFFFFu);

// One line on standard error for a page of long work ("voxt: printed page 3 of
// 12"), only while standard error is a terminal: a pipe or a log gets nothing.
void ShowPageProgress(const char* what, uint64_t page, uint64_t pages);

// Opens the printer by name; fails with one line naming it.
HANDLE OpenPrinterOrFail(const std::u16string& name);

// A context on an open printer: full when its model is there, else a bare one; null when neither.
DriverContext* CreateContext(HANDLE printer);

// Opens the printer and a context as CreateContext does; fails with one line.
DriverContext* OpenContext(const std::u16string& name, HANDLE* printer);

// Opens the printer and a bare context (mode 4: no model); fails with one line.
DriverContext* OpenBareContext(const std::u16string& name, HANDLE* printer);

// Opens the printer and a full context (mode 0) with its model attached; fails with `failure`.
DriverContext* OpenModelContext(const std::u16string& name, HANDLE* printer, const std::string& failure);

// Opens a context on the printer as OpenContext does, prints it with `print`, closes it.
void PrintWithContext(const std::string& printer, void (*print)(DriverContext* ctx));

// Destroys the context (when there is one) and closes the printer.
void CloseContext(DriverContext* ctx, HANDLE printer);

// Closes a context and its printer when it goes out of scope, also when a
// command fails part way.
struct ContextCloser {
  DriverContext* ctx;
  HANDLE printer;
  ContextCloser(DriverContext* c, HANDLE p) : ctx(c), printer(p) {}
  ~ContextCloser() { CloseContext(ctx, printer); }
  ContextCloser(const ContextCloser&) = delete;
  ContextCloser& operator=(const ContextCloser&) = delete;
};

// An item by number, item name or symbol name; fails with one line.
uint32_t ParseItemOrFail(DriverContext* ctx, const std::string& text);
// NAME=VALUE of a command's arguments: a number is the setting's value, anything
// else its text; fails with one line naming `command`.
void AssignSettingOrFail(DriverContext* ctx, const std::string& arg, const char* command);

// A copy of the context's whole settings block, taken before a change.
struct SettingsSnapshot {
  std::unique_ptr<DriverDevmode> devmode;
  explicit SettingsSnapshot(const DriverContext* ctx);
};
// Lists the items whose value differs from the snapshot ("  ITEM NAME  WAS -> NOW",
// options by name, secrets not shown); returns how many.
int PrintChangedItems(DriverContext* ctx, const SettingsSnapshot& before);

// Saves the device items to printer data and the document and work items to the
// settings ini (making its folder first); fails with one line naming `command`.
void SaveSettingsOrFail(DriverContext* ctx, HANDLE printer, const std::string& command);

// SaveSettingsOrFail, then the context's DEVMODE as the printer's default one,
// which is what a new context starts from; says so in one line ("saved: ...").
void SaveAsPrinterDefaultOrFail(DriverContext* ctx, HANDLE printer, const std::string& command);

// The Windows path of the data file the printer's driver names; fails with one line.
std::u16string PrinterDataFile(const std::string& printer);

// PRINTER|--file FILE of `voxt model <command>`, exactly one given. Returns
// FILE when it is a host path; otherwise empty, with *rootPath the Windows path
// in the root (a Windows-form FILE, or the data file the printer's driver names).
std::string ResolveDataFile(const char* command, const std::string& file, const std::string& printer,
                            std::u16string* rootPath);

// Every note of a parse report, one a line ("FILE:LINE: *Keyword: text"), after
// a count of the statements refused and the entries left out.
void PrintParseNotes(const ModelParseReport& report, const std::string& what);

}  // namespace voxt
