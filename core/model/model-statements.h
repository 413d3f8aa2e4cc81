// Statement handlers of the data file and the value readers they share.
//
// The value readers work on the statement's value token and use its length as a
// cursor that starts at 0; the text is always terminated, so every scan stops at
// its terminator. TokReadWord writes a terminator over the byte that ended the word.
#pragma once

#include <cstdint>

#include "core/model/datafile.h"

// ---- value readers (model-tokens.cpp)

// Sets the cursor back to the start of the value.
inline void TokRewind(LexToken* token) {
  token->length = 0;
  token->tooLarge = 0;
}
// The next word (one leading asterisk dropped), or null at the end; *stop gets
// the byte that ended it (0 at the end).
char* TokReadWord(LexToken* token, char* stop);
// The next signed decimal number (0 when there is none); *stop gets the byte
// after its digits. A number outside the signed 32-bit range reads as 0 and
// sets token->tooLarge.
int32_t TokReadInt(LexToken* token, char* stop);
// Optional minus and digits at text; *used receives the bytes taken (0 without
// digits). Outside the signed 32-bit range: 0, and *tooLarge (may be null) set.
int32_t TokParseInt(const char* text, uint32_t* used, bool* tooLarge = nullptr);
// All digits of a word up to its end, a blank or '=', other bytes skipped; any
// minus makes it negative. Outside the signed 32-bit range: 0, *tooLarge set.
int32_t TokParseLooseInt(const char* text, bool* tooLarge = nullptr);
// Whether a number fits a signed 16-bit field.
inline bool TokFits16(int64_t v) { return v >= -32768 && v <= 32767; }
// Moves past the next `byte`: 1, or 0 with the cursor at the end.
int TokSkipPast(LexToken* token, char byte);
// Skips blanks and line ends; returns the byte at the cursor.
char TokPeek(LexToken* token);
// The first quoted text at or after the cursor, decoded into a new block (null
// for an empty text, or none); *stop gets the byte after the closing quote and
// *length (may be null) the decoded bytes, which may hold 00 bytes.
char* TokReadQuoted(LexToken* token, char* stop, uint32_t* length = nullptr);
// The same converted to wide text.
WCHAR* TokReadQuotedWide(LexToken* token, char* stop);
// Decodes a quoted body of `n` bytes into a new block (null when empty);
// *length (may be null) receives the decoded bytes.
char* TokDecodeQuoted(const char* body, uint32_t n, uint32_t* length = nullptr);
// "True" 1, anything else 0 (case-sensitive).
int TokLookupBoolean(const char* word);
// 1 when every byte is a decimal digit (also for an empty text).
int SysIsAllDigits(const char* text);

struct ModelNameValue {
  const char* name;
  int16_t value;
};
// The value of the first row named `name` exactly; the end row's value otherwise.
int16_t TableLookupValueByName(const ModelNameValue* table, const char* name);

// A heap copy of a narrow text, or null.
char* ModelCopyText(const char* text);

// ---- handlers (one per statement-table row, plus the two in-block forms)

int ModelParseFileVersion(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseOpenUI(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseCloseUI(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseNumericValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseStringValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParsePageValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParsePageMMValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseSlotPaper(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseOptionCommand(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseCommandGroup(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseDeviceFonts(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseFontCartridge(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseTTFS(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseCommandString(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseJudge(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseItemRules(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseTransact(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseAlertAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseAlert(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseExclusive(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseUIResDLLName(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);
int ModelParseExcDepDLLName(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow* table);

int ModelParseOption(ModelParseContext* ctx, LexStatement* st);
int ModelParseDefault(ModelParseContext* ctx, LexStatement* st);

// The node kind of an OpenUI type text; 0 when the text is refused (a word
// longer than 15 characters, an Identity without a known symbol). *shared
// receives the node an Identity shares (may be null), *identitySymbol its symbol.
uint16_t ModelParseUiType(ModelParseContext* ctx, const char* text, ModelNode** shared, int16_t* identitySymbol);

// Whether a node of the kind can hand its value to an item of the ItemType:
// list, Boolean and Numeric kinds need a number (list and Boolean also a bit),
// String a text item; kinds without value data fit any item.
bool ModelKindFitsItemType(uint16_t kind, uint32_t type);

// The option of a list node with that number, or null.
ModelOption* ModelFindOption(ModelNode* node, uint64_t number);
// Frees an option list of a node of `kind` (texts, areas, arrays, names).
void ModelFreeOptions(ModelOption* first, uint16_t kind);
// Frees a font list of `count` elements.
void ModelFreeFontList(ModelFontRef** list, int32_t count);
