// The exclusion interface: a program that writes its own PJL asks which of a
// printer's settings fit together. It opens an exclusion handle by printer
// name, hands over a command base (the PJL SET lines it means to send), and
// learns which lines the driver's rules would change; it then updates one line
// at a time and reads the changes the rules make to the other lines. The same
// handle answers which values a command may take.
//
// Invariants:
// - A handle is the address of an ExclusiveHandle, but no export follows an
//   address it did not give out: every export first looks the value up in the
//   set of live handles and answers -1 (or nothing) for any other value.
// - Base and change texts are NUL-terminated; their lengths count the NUL
//   (0 = none).
// - A value question works on copies: the DEVMODE part the system sees, the
//   set marks and the values are put back on every path.
// - Strings at the exports are narrow, in the ANSI code page.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/pjl.h"

struct ExclusiveHandle {
  DriverContext* context;  // kind kKindExc, from the context cache
  HANDLE printer;          // open for the handle's life
  PjlValueSet* values;
  int32_t baseLength;  // with the NUL; 0 = no base
  char* baseText;
  int32_t changeLength;  // with the NUL; 0 = no change text
  char* changeText;
};

// Answers of the exports.
inline constexpr int kExcDone = 0;
inline constexpr int kExcTooSmall = 1;
inline constexpr int kExcFailed = -1;
inline constexpr int kExcRefused = -2;

// Line kinds ExcApplyLine reports: a plain line, a PUNCHHOLE line, a PUNCH line.
inline constexpr int kExcLinePlain = 0;
inline constexpr int kExcLinePunchHole = 2;
inline constexpr int kExcLinePunch = 3;

// Highest item a value set records that is a real setting (743 and 744 live
// only in the set).
inline constexpr uint32_t kExcLastSetting = 742;

// ---- handles (exc-handle.cpp)
//
// The exports' work is done by ApiExc<Export>; the library's exported names
// wrap them.

// The handle when `h` is one that ExcGetExclusive gave out and that is not
// freed yet; else null. Never reads through an unknown value.
ExclusiveHandle* ExcFindLive(void* h);
// The text functions' view of the handle.
PjlHandle ExcView(const ExclusiveHandle* h);

void* ApiExcGetExclusive(const char* printerName);
void ApiExcFreeExclusive(void* h);
int ExcOpenContext(ExclusiveHandle* h, int queryDevice);
int ExcResetHandle(ExclusiveHandle* h, int reopen);
void ExcRecordValue(ExclusiveHandle* h, uint32_t item, int32_t value);
bool ExcIsChange(const ExclusiveHandle* h, uint32_t item, int32_t value);
void ExcSetItem(ExclusiveHandle* h, uint32_t item, int32_t value, bool apply);
void ExcRefreshValues(ExclusiveHandle* h, bool withHoleKind);
void ExcApplyItemActions(DriverContext* ctx, uint32_t item);
int ExcApplyLine(ExclusiveHandle* h, const PjlCommandRow* row, const char* name, const char* valueText, bool apply);
int ExcHasRequiredItems(const ExclusiveHandle* h);
bool ExcIsInBase(const ExclusiveHandle* h, const PjlCommandRow* row);
// The first value row of the row whose condition holds, or null.
const PjlValueRow* PjlFirstAllowedValueRow(DriverContext* ctx, const PjlCommandRow* row);
int32_t PjlApplyPunchHole(ExclusiveHandle* h, const PjlCommandRow* row, const PjlValueRow* valueRow, bool apply);
int32_t PjlApplyBooklet(ExclusiveHandle* h, const PjlCommandRow* row, const PjlValueRow* valueRow, bool apply);
// Frees a text and zeroes its length.
void ExcDropText(char** text, int32_t* length);

// ---- texts (exc-texts.cpp)

// A PJL text buffer owned for the length of a step; `ok` false when its first
// block could not be had.
struct ExcText {
  PjlTextBuffer b{};
  bool ok;
  ExcText() : ok(PjlTextInit(&b) == 0) {}
  ~ExcText() { PjlTextFree(&b); }
  ExcText(const ExcText&) = delete;
  ExcText& operator=(const ExcText&) = delete;
};

// The caller-buffer protocol: *needed (when given) := length; the text is
// copied when bufferSize >= length and a buffer is given. 0 done (also for
// length 0), 1 too small.
int ExcGiveText(const char* text, int32_t length, int bufferSize, char* buffer, int* needed);
// The change lines between a base and a new text; -1 when an append failed.
int PjlDiffTexts(PjlTextBuffer* buffer, const char* baseText, const char* newText, const char* updateLine);
// The next base text; -1 when an append failed.
int PjlMergeTexts(PjlTextBuffer* buffer, ExclusiveHandle* h, const char* baseText, const char* newText,
                  const char* updateLine);
int ExcRebuildTexts(ExclusiveHandle* h, const char* updateLine, int lineKind);

int ApiExcSetCommandBase(void* h, const char* text, int* needed);
int ApiExcGetCommandBase(void* h, int bufferSize, char* buffer, int* needed);
int ApiExcUpdateCommand(void* h, const char* line, int* needed);
int ApiExcGetCommandChange(void* h, int bufferSize, char* buffer, int* needed);
int ApiExcGetWaterMarkList(void* h, int watermarkKind, int bufferSize, char* buffer, int* needed);

// ---- by printer name (exc-printer.cpp)

// Bytes of the narrow DEVMODE ExcGetDriverDevmode hands out: the public part
// is 64 bytes shorter than the wide one.
uint32_t ExcNarrowDevmodeSize();
int ApiExcGetIniFileName(const char* printerName, int bufferSize, char* buffer, int* needed);
int ApiExcGetDriverDevmode(const char* printerName, int flags, int bufferSize, void* buffer, int* needed);

// ---- value questions (exc-values.cpp)

// At most this many settings are remembered by a trial of availability.
inline constexpr int kExcTrialRemembered = 20;

bool ExcIsValueAvailable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow);
bool ExcTestValue(ExclusiveHandle* h, const PjlCommandRow* row, const PjlValueRow* valueRow);
int64_t ExcTryNumber(DriverContext* ctx, const PjlCommandRow* row, int64_t value);
int ApiExcGetPrinterOption(void* h, const char* name, int bufferSize, char* buffer, int* needed);
int ApiExcGetPrinterValue(void* h, const char* name, int bufferSize, char* buffer, int* needed);
int ApiExcGetCommandValue(void* h, const char* name, int ruleTest, int bufferSize, char* buffer, int* needed);
