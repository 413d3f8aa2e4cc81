// Command templates: the model's command groups (JobStart, PageStart, PageEnd,
// and the JobEnd and DocReset groups that are compiled but never sent)
// expanded with the job's settings into narrow printer-command text.
//
// A group is a block {condition; first list; second list}; a list holds
// literals, variables (a setting formatted through its model node, or a
// special text such as the date, a name, a path, the chapter lines or a
// colour-profile file), nested blocks and the device-font line.
//
// Every expansion runs twice, measuring (no buffer) and writing; both passes
// add the same characters to TplOut::length. The writing pass is bounded by
// the buffer: text past it fails the expansion instead of being written.
//
// Texts of the model (literals, option and boolean texts, command prefixes and
// suffixes) are written as they stand. Values from elsewhere (text settings,
// names, paths, printer data, language texts, profile paths) go through
// TplOut::PutValue: a double quote becomes an apostrophe, a control byte a
// space, and a lead byte without its trail byte is dropped, so no value can
// end a quoted text or begin a command line of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/model-records.h"
#include "core/settings/modules-chapters.h"

// The running text of an expansion.
struct TplOut {
  char* buffer = nullptr;  // null while measuring
  size_t capacity = 0;     // bytes of buffer, terminator included
  int length = 0;          // characters so far, in both passes
  bool overflow = false;   // the text outgrew the buffer (or int)

  // Model text, as it stands.
  void Put(const char* text, size_t n);
  void Put(const char* text);
  // A value from outside the model, made safe (see above).
  void PutValue(const char* text, size_t n);
};

// Special variable codes of an item.
enum TplSpecialCode : uint32_t {
  kTplDateTime = 1,
  kTplMargin = 2,
  kTplNames = 3,
  kTplIniPath = 5,
  kTplLogFile = 6,
  kTplLogFileDll = 7,
  kTplStripped = 8,
  kTplShiftX = 9,
  kTplShiftY = 10,
  kTplChapters = 11,
  kTplDriverDir = 12,
  kTplResourceText = 13,
  kTplProfileA = 101,
  kTplProfileB = 102,
};

// ---- groups

// The generators the job records call: with size 0 and no buffer they
// measure (-1 failure, 1 text, 0 empty); with a buffer of size bytes they
// write the text and a terminator (0, or -1 on failure, also when the text
// does not fit). length receives the characters.
int TplJobStartText(DriverContext* context, int size, char* buffer, int* length);
int TplPageStartText(DriverContext* context, int size, char* buffer, int* length);
int TplPageEndText(DriverContext* context, int size, char* buffer, int* length);
// The same for any group slot (ModelGroup). A missing group, or no length,
// gives 0 with length 0.
int TplGroupText(DriverContext* context, uint32_t group, int size, char* buffer, int* length);

// The compiled group of a slot, or null.
const CommandBlock* TplGroup(const DriverContext* context, uint32_t group);
// A block: the first list when it has no condition or its condition holds,
// else the second. Results: -1 failure, else that of the last element.
int TplRunBlock(DriverContext* context, const CommandBlock* block, TplOut& out);
int TplRunList(DriverContext* context, const CommandEntry* list, TplOut& out);
int TplRunVariable(DriverContext* context, const CommandEntry* element, TplOut& out);

// ---- pieces the variables write

// The node's command prefix, the text (a value: made safe when `value`), the
// node's suffix, each when present.
void TplAppendWithCommand(const ModelNode* node, const char* text, size_t n, bool value, TplOut& out);
// "@PJL SET name = value \r\n"; nothing when either is missing.
void TplAppendSetLine(const char* name, const char* value, TplOut& out);
// "@PJL SET DEVFONTID = "..." \r\n" from items 10006 and 10007.
void TplDevFontLine(DriverContext* context, TplOut& out);
// "@PJL SET SUBFONTTABLE = "..." \r\n" from items 10004 and 10005, for a font
// table option whose flag word is set.
void TplSubFontLine(DriverContext* context, uint64_t value, const ModelNode* node, TplOut& out);
// The special code's text; true when the code is one of the special codes
// (the variable is then handled, also when it wrote nothing).
bool TplSpecialVariable(DriverContext* context, const ItemRecord* item, uint64_t value, const ModelNode* node,
                        uint32_t alias, TplOut& out);

// ---- chapter lines

// Entries as the chapters module keeps them (ChapterEntry, ChapterGetEntry):
// kind 0 a copied or blank page (print 1 or 2 copies), 3 a range on a tray,
// others a break.
using ChapterReader = const ChapterEntry* (*)(DriverContext* context, int32_t n);
// The boolean text of the chapter switch, then (when it is on and items 1016
// and 1015 are set) the chapter lines from the entries `read` gives.
void TplChapterVariable(DriverContext* context, const ModelNode* node, uint64_t value, ChapterReader read,
                        TplOut& out);

// ---- colour-profile file names (codes 101 and 102); alias: the object type
// of the variable's node (0 text, 1 and 2 line art, others image)

void TplProfileNameA(DriverContext* context, const ModelNode* node, uint32_t alias, TplOut& out);
void TplProfileNameB(DriverContext* context, const ModelNode* node, uint32_t alias, TplOut& out);
// What the two codes choose: a file name without its folder ("QD80C153.qcm";
// null: nothing is written), or for the second code a profile the user
// registered, loaded by the module command given.
const char* TplProfileFileA(DriverContext* context, uint32_t alias);
struct TplProfileChoice {
  const char* file = nullptr;
  bool userProfile = false;
  int16_t command = 0;  // 114 one setting for all objects, 115-117 text, line art, image
};
TplProfileChoice TplProfileFileB(DriverContext* context, uint32_t alias);
