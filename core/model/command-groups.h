// Command groups (JobStart, JobEnd, PageStart, PageEnd, DocReset) and the
// numbered command strings they print.
//
// A group is a tree: type entries name a setting (GroupType), a command string
// (StringType) or the current font (FontType); a Command entry holds a nested
// block that applies when its Judge holds, with an ElseIf or Else alternative.
//
//   *CommandGroup: JobStart {
//     Type : StringType 1
//     Command : IsColor {
//       Type : GroupType QPD_IDC_PRESET_CHOICE_COLOR
//     } ElseIf: Judge7 {
//       Type : StringType 6
//     } Else {
//       Type : FontType
//     }
//   }
//
// The colon after Type and Command is taken once, whether it ends the word
// (`Type:`) or follows blanks (`Type :`). An entry that cannot be built (an
// unknown type word or symbol, a number past its field, a Command whose
// condition names no Judge) is left out with a note in the parse report; a word
// that is neither Command nor Type, or an entry without its colon, ends its
// list there. Only a word longer than 143 bytes, nesting deeper than
// kCmdMaxNesting or a lack of memory refuses the statement.
#pragma once

#include <cstdint>

#include "core/model/datafile.h"

inline constexpr int kCmdMaxNesting = 128;  // blocks and ElseIf links

// Group names: JobStart 1, JobEnd 2, PageStart 3, PageEnd 4, DocReset 5; 0 other.
int ModelCmdGroupNumber(const char* word);
// The header slot of a group number (header order JobStart, JobEnd, DocReset,
// PageStart, PageEnd); kGroupCount for 0 and other numbers.
uint32_t ModelCmdGroupSlot(int number);
// The name of a header slot, for listings.
const char* ModelCmdGroupName(uint32_t slot);
// Entry words: Command 1, Type 2; 0 other.
int ModelReadCmdEntryKind(const char* word);
// Type words: GroupType 1, StringType 2, FontType 4; 0 other.
int ModelCmdTypeWord(const char* word);

// The block at the value's cursor: its main list up to the closing brace and,
// with allowElse, an ElseIf or Else part. Null for a block with neither list;
// *failed is set (and the refusal noted) when the statement must be refused.
// Entries left out are noted on the statement being handled (ctx->current).
CommandBlock* ModelParseCmdBlock(ModelParseContext* ctx, LexToken* value, int allowElse, int nesting, int* failed);
// A Command entry after its colon: condition word, then the nested block.
CommandEntry* ModelParseCmdEntry(ModelParseContext* ctx, LexToken* value, int nesting, int* failed);
// A Type entry after its colon; null when it builds no entry.
CommandEntry* ModelParseCmdType(ModelParseContext* ctx, LexToken* value, int* failed);

// The first command string with that number, or null.
const CommandStringEntry* ModelFindCommandString(const ModelParseContext* ctx, int32_t number);
