// The printer model's data file: where the spooler says it is, the parse into a
// ModelParseContext, the statement dispatcher and the FileVersion peek.
//
// A parse is one pass and must not run on two threads at once (the rule-name
// tables are process-wide); callers hold the settings mutex.
#pragma once

#include <cstdint>

#include "core/model/lex.h"
#include "core/model/model-records.h"

// The parse result. The header becomes the compiled model's header; the lists
// are in statement order.
struct ModelParseReport;
struct ModelParseContext {
  ModelHeader* header;  // 16,280 zeroed bytes
  char* openKeyword;    // symbol name of the open OpenUI block, null outside
  int16_t openSymbol;
  int16_t openVariant;
  uint32_t lastMatch;  // statement-table row + 1 that matched last; 0 none
  CommandStringEntry* commandStrings;
  JudgeEntry* judges;
  RuleListRecord* itemRules;
  RuleListRecord* actions;
  RuleListRecord* transacts;
  RuleListRecord* alertActions;
  RuleListRecord* alerts;
  RuleSet* exclusive;
  ModelParseReport* report;     // where notes go (borrowed; may be null)
  const LexStatement* current;  // the statement being handled (for notes)
  // The last links of the lists statements append to (null: the list's head),
  // so each append costs constant time.
  CommandStringEntry** commandStringsTail;
  JudgeEntry** judgesTail;
  RuleListRecord** listTails[5];  // itemRules, actions, transacts, alertActions, alerts
  ModelNode** nodesTail;
  // The nodes by (symbol, variant) and by symbol, first node wins; null until
  // the first node, and the finders walk the list when it could not be built.
  struct ModelNodeIndex* nodeIndex;
  bool nodeIndexFailed;
};

// Appends `e` to a list whose last link is cached in *tail (null: its head).
// The lists of a parse only grow, so the cached link is always in the list.
template <class T>
void ModelParseAppend(T** head, T*** tail, T* e) {
  T** link = *tail ? *tail : head;
  while (*link) link = &(*link)->next;
  *link = e;
  *tail = &e->next;
}

struct ModelStatementRow;
// A statement handler: 1 accepted, 0 refused.
using ModelStatementHandler = int (*)(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
struct ModelStatementRow {
  const char* keyword;
  ModelStatementHandler handler;
};
// The 23 rows, ended by a null row.
extern const ModelStatementRow kModelStatementTable[24];

// One note of a parse: a statement the reader skipped, a statement no handler
// took (with the reason), or the part of an accepted statement that was left out.
struct ModelParseNote {
  ModelParseNote* next;
  uint32_t line;
  char keyword[32];  // the statement's keyword, cut
  char text[1];      // allocated to fit, terminated
};

// What a parse ran into, for callers that want to say where a file went wrong.
// The parse result does not depend on whether a report is asked for. Every note
// is kept in file order (ModelParseReportClear frees them; so does the end of
// the report's life).
struct ModelParseReport {
  uint32_t statements = 0;  // statements read
  uint32_t malformed = 0;   // statements the reader skipped
  uint32_t refused = 0;     // statements no handler took
  uint32_t leftOut = 0;     // notes on accepted statements (an entry or a field left out)
  uint32_t firstMalformedLine = 0;  // line where the first malformed statement stopped
  char firstMalformed[64] = {};     // its keyword as far as it was read
  uint32_t firstRefusedLine = 0;
  char firstRefused[64] = {};
  uint32_t truncatedLine = 0;  // line of a statement the end of the file cut off (0 none)
  int opened = 0;              // 1 when the file could be read
  int noMemory = 0;            // 1 when a token ran out of memory
  ModelParseNote* notes = nullptr;
  ModelParseNote** tail = nullptr;
  uint32_t noteCount = 0;
  uint32_t notesLost = 0;  // notes that found no memory

  ModelParseReport() = default;
  ModelParseReport(const ModelParseReport&) = delete;
  ModelParseReport& operator=(const ModelParseReport&) = delete;
  ~ModelParseReport();
};
// Frees the notes and zeroes every count.
void ModelParseReportClear(ModelParseReport* report);
// Adds a note "what \"word\"" (word may be null) at a line; null report: nothing.
void ModelParseReportNote(ModelParseReport* report, uint32_t line, const char* keyword, const char* what,
                          const char* word);

// The reader's notes: a malformed statement (at the line it stopped), and a
// statement the end of the file cut off (only when `st` was cut off).
void ModelParseNoteMalformed(ModelParseReport* report, const LexStatement* st);
void ModelParseNoteTruncated(ModelParseReport* report, const LexStatement* st);

// A note on part of an accepted statement that was left out or left 0 (an
// entry, a field); kept in the parse's report when there is one.
void ModelParseNotePart(ModelParseContext* ctx, const LexStatement* st, const char* what, const char* word);
// The same for the statement being handled.
inline void ModelParseNoteHere(ModelParseContext* ctx, const char* what, const char* word) {
  ModelParseNotePart(ctx, ctx ? ctx->current : nullptr, what, word);
}

// Why the statement being handled was refused ("unknown symbol name ..."); the
// dispatcher clears it before each handler and notes it when the handler
// refuses. Process-wide like the rule-name tables (the parse runs under the
// settings mutex).
const char* ModelGetRefusal();
void ModelSetRefusal(const char* what, const char* word);
void ModelClearRefusal();

// The data-file member of the printer's level-2 driver information, as a new
// heap string (SysFree), or null.
WCHAR* ModelGetDataFilePath(HANDLE printer);

ModelParseContext* ModelParseCtxCreate();
// Frees the lists, the nodes with their data (shared data once), the header's
// texts, groups and fonts, the header and the context. Null is ignored.
void ModelParseCtxFree(ModelParseContext* ctx);

// Parses the file; null when it cannot be read (missing, empty, unmappable) or
// memory ran out.
ModelParseContext* ModelParseDataFile(const WCHAR* path);
// The same, filling a report (may be null).
ModelParseContext* ModelParseDataFileEx(const WCHAR* path, ModelParseReport* report);
// The same over bytes in memory (tests and the fuzz target).
ModelParseContext* ModelParseBuffer(const BYTE* data, uint32_t size, ModelParseReport* report);

// 0 handled, 3 not (no handler, or the handler refused).
int ModelDispatchStatement(ModelParseContext* ctx, LexStatement* st);

// Copies the value of the first FileVersion statement (at most 14 characters)
// into out; out is left alone when there is none. Always 1.
int ModelPeekFileVersion(const WCHAR* path, WCHAR out[16]);
// The bytes a peek reads first.
inline constexpr uint32_t kModelPeekHead = 4096;
// The same over the file's first `got` bytes (`whole` when they are all of
// it): 1 when they decide the answer, 0 when the whole file must be read.
int ModelPeekVersionIn(const BYTE* bytes, uint32_t got, bool whole, WCHAR out[16]);

// The node of an item for a symbol and variant (first match), or null.
ModelNode* ModelParseFindNode(ModelParseContext* ctx, int16_t symbol, int16_t variant);
// The first node with the symbol, or null.
ModelNode* ModelParseFindNodeBySymbol(ModelParseContext* ctx, int16_t symbol);
// Appends a node to the parse's node list and indexes it for the finders.
void ModelParseAddNode(ModelParseContext* ctx, ModelNode* node);

// The six process-wide rule-name tables, emptied before and freed after a parse.
void RuleNamesClear();
void RuleNamesFree();
