// PJL command text over the static command table (tables/pjl-table.h): the line
// syntax and its parser, a growing text buffer and the line emitters, the
// conversion of setting values to PJL value texts and back (from the table or
// from the model's command texts), the full command text of a set of recorded
// values, the lines of a watermark, and the couplings in which one PJL command
// is derived from or folded into another setting.
//
// A line reads: blank* "@PJL" blank* "SET" blank* NAME blank* "=" blank* VALUE
// blank* CR LF, where blank is a tab or a space and NAME and VALUE are runs of
// bytes that are neither blank, CR, LF nor NUL. Lines written here always read
// "@PJL SET " NAME " = " VALUE " \r\n".
//
// Invariants:
// - A buffer's text is always NUL-terminated past its length; a failed append
//   leaves it as it was and answers -1.
// - No text from a setting reaches a line unless every byte is printable and
//   none is '"': a user's text cannot add a line or close its quotes.
// - The parser never copies a NAME or VALUE longer than kPjlTokenMax.
#pragma once

#include <cstdint>

#include "tables/pjl-table.h"

struct DriverContext;
struct ModelNode;

// NAME and VALUE buffers of the parser: at most 271 characters and a NUL.
inline constexpr int kPjlTokenSize = 272;
inline constexpr int kPjlTokenMax = kPjlTokenSize - 1;

// Items a value set can record: the settings 1 to 742 and two virtual items
// that exist only here, the punch-hole kind and the booklet kind.
inline constexpr uint32_t kPjlSetItems = 744;
inline constexpr uint32_t kPjlItemPunchHole = 743;
inline constexpr uint32_t kPjlItemBooklet = 744;

// Recorded command values: index n - 1 holds item n.
struct PjlValueSet {
  uint32_t count;  // kPjlSetItems
  uint8_t marks[kPjlSetItems];
  int32_t values[kPjlSetItems];
};

// Empties the set (count kPjlSetItems, nothing recorded).
void PjlValueSetInit(PjlValueSet* set);
// 1 when the set records item n (1 to 744), else 0 (also for a null set).
int PjlIsRecorded(const PjlValueSet* set, uint32_t item);
// The value the set holds for the item, recorded or not; 0 outside 1 to 744.
int32_t PjlRecordedValue(const PjlValueSet* set, uint32_t item);
// Records a value; items outside 1 to 744 are ignored.
void PjlRecord(PjlValueSet* set, uint32_t item, int32_t value);

// What the text functions need of an exclusion handle: its context, its
// recorded values and the command base text (null when none was set).
struct PjlHandle {
  DriverContext* context;
  PjlValueSet* values;
  const char* baseText;
};

// ---- lookup (pjl-lookup.cpp)

// The first row with that PJL name (or, for a row without one, a list or
// boolean row with a value row of that name); returned when its class shares
// a bit with classMask and a row condition of an option-class row holds, else
// null (no later row is tried).
const PjlCommandRow* PjlFindByName(DriverContext* ctx, const char* name, uint64_t classMask);
// The first row of the item (0 never matches), when its class shares a bit with
// classMask; no condition test.
const PjlCommandRow* PjlFindByItem(uint32_t item, uint64_t classMask, DriverContext* ctx);
// The item the alias list maps the item to, or 0.
uint32_t PjlMapAlias(uint32_t item);
// The model node of the item with that alias marker (the variant number),
// preferring one with a command text; a node of another marker only while
// nothing else was found. Null without model or node.
const ModelNode* PjlFindModelNode(DriverContext* ctx, uint32_t item, uint64_t alias);
// The value row with that text whose condition holds, else the first with that
// text; for a row without a PJL name the value row's name must match too.
const PjlValueRow* PjlFindValueRowByText(DriverContext* ctx, const PjlCommandRow* row, const char* name,
                                         const char* valueText);

// ---- text (pjl-text.cpp)

// Parses one line at `text` into nameOut and valueOut (kPjlTokenSize bytes
// each). Returns the bytes consumed through the LF, 0 when nothing but blanks
// remain (or an argument is null), -1 on a syntax error (also a NAME or VALUE
// longer than kPjlTokenMax).
int PjlParseSetLine(const char* text, char* nameOut, char* valueOut);
// The offset of the first line whose NAME is `name`, with its VALUE in valueOut
// (kPjlTokenSize bytes); at the end of the text or at a bad line valueOut is
// empty and the offset is that of the end or the bad line. `found` (optional)
// says whether the line was found.
int PjlFindValueInText(const char* text, const char* name, char* valueOut, int* found = nullptr);

struct PjlTextBuffer {
  int32_t capacity;
  int32_t length;  // bytes written; a NUL follows them
  char* text;
};
inline constexpr int32_t kPjlTextStep = 4096;

// 0, or -1 when the first block cannot be allocated.
int PjlTextInit(PjlTextBuffer* buffer);
// Appends the string (or one byte; a NUL byte is counted); 0, or -1 with the
// text unchanged when memory runs out or an argument is missing.
int PjlTextAppend(PjlTextBuffer* buffer, const char* string);
int PjlTextAppendBytes(PjlTextBuffer* buffer, const char* bytes, int32_t count);
int PjlTextAppendByte(PjlTextBuffer* buffer, char byte);
// Makes room for `count` more bytes and their NUL; 0 or -1.
int PjlTextReserve(PjlTextBuffer* buffer, int32_t count);
// Cuts the text back to `length` bytes (a length the text had before).
void PjlTextTruncate(PjlTextBuffer* buffer, int32_t length);
void PjlTextFree(PjlTextBuffer* buffer);

// 1 when the text can stand as a NAME or VALUE run: every byte printable
// (no blank, control byte or DEL). An empty text passes (an empty VALUE).
int PjlIsRunText(const char* text);
// Appends "@PJL SET " name " = " value " \r\n"; -1 with nothing appended when
// memory runs out or the name is empty or either is no run (a blank, CR, LF or
// control byte would make a line that does not read back).
int PjlAppendSetLine(PjlTextBuffer* buffer, const char* name, const char* value);
// One set line per extra line that has both name and value; -1 when one failed.
int PjlAppendExtraLines(PjlTextBuffer* buffer, const PjlExtraLine* lines);

// ---- values (pjl-convert.cpp)

// The value row a stored value is written as: the first row whose value
// equals it or that is a default row, and whose settings agree with the
// handle's recorded values; null when a recorded companion of the command
// disagrees or no row fits. Without a handle nothing is compared.
const PjlValueRow* PjlTableMatchValueRow(const PjlCommandRow* row, int64_t value, const PjlHandle* handle);
// Table value to text (the matching row's text, or its name with wantName) or,
// for a number row, the decimal text; writes `out` when the needed size fits
// `size`. Returns the bytes needed with the NUL, 0 for nothing.
int PjlTableValueToText(const PjlCommandRow* row, int64_t value, int32_t size, char* out, const PjlHandle* handle,
                        int wantName = 0);
int64_t PjlTableTextToValue(DriverContext* ctx, const PjlCommandRow* row, const char* text);
// Model value to text by kind (1 list, 4 boolean, 8 number, 16 string); the
// same size protocol. A node whose data does not have the kind's shape gives
// nothing. Strings are read from the node's item in the context (the value is
// not read as an address); a text with '"' or a control byte gives nothing.
int PjlModelValueToText(DriverContext* ctx, const ModelNode* node, int64_t value, uint64_t kind, int32_t size,
                        char* out);
// Model text to value; for strings the address of `text` itself.
int64_t PjlModelTextToValue(DriverContext* ctx, const ModelNode* node, uint64_t kind, const char* text);
// Leading decimal digits of a text as an unsigned 32-bit number (saturating).
uint32_t PjlParseDecimal(const char* text);

// ---- command text (pjl-build.cpp)

// Appends the command line of one row with a value; 0 when written or left
// out (no value row, node or text), -1 when memory ran out (the buffer is
// back at its length before the line).
int PjlAppendCommand(PjlTextBuffer* buffer, const PjlCommandRow* row, int64_t value, const PjlHandle* handle);
// The command text of every recorded command in item order, each once, ended
// by a counted NUL; 0, or -1 when a line could not be appended.
int PjlBuildFullText(PjlTextBuffer* buffer, const PjlHandle* handle);
// The lines of the context's watermark of that kind (0 text, 1 image), ended
// by a counted NUL when any was written; 0, or -1 when an append failed.
int PjlAppendWatermarkLines(PjlTextBuffer* buffer, DriverContext* ctx, uint32_t watermarkKind);

// ---- couplings (pjl-couple.cpp)

// Punch position and hole kind share item 120: base(hole kind) + offset.
int32_t PjlCombinePunch(const PjlHandle* handle, int32_t punchValue);
int32_t PjlPunchHoleFromPunch(const PjlHandle* handle, int32_t punchValue);
void PjlRefreshPunchHole(PjlHandle* handle);
void PjlRederivePunch(PjlHandle* handle);
// Duplex binding and booklet kind share item 94.
int32_t PjlCombineBinding(const PjlHandle* handle, int32_t bindingValue);
void PjlBookletFromBinding(PjlHandle* handle);
// Forced feed: 0 short edge, 1 long edge, 2 neither; 1 when it is the feed the
// staple and punch settings force.
int PjlForceFeedMatches(const PjlHandle* handle, int32_t feedKind);
// The FORCEFEED line behind the generated text: 1 when the text stands (or an
// automatic line was added), 0 when an update line of FORCEFEED was answered
// with the base's value, -1 when an append failed.
int PjlAppendForceFeed(PjlTextBuffer* buffer, const PjlHandle* handle, const char* updateLine, int automatic);
