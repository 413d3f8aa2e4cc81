// CommandGroup and CommandString statements.
#include "core/model/command-groups.h"

#include <cstring>

#include "core/model/item-find.h"
#include "core/model/model-statements.h"
#include "core/model/rule-compile.h"
#include "core/model/rule-names.h"
#include "core/model/sys-services.h"
#include "platform/codepage.h"

namespace {

const ModelNameValue kGroupWords[] = {
    {"JobStart", 1}, {"JobEnd", 2}, {"PageStart", 3}, {"PageEnd", 4}, {"DocReset", 5}, {nullptr, 0},
};
const ModelNameValue kEntryWords[] = {{"Command", 1}, {"Type", 2}, {nullptr, 0}};
const ModelNameValue kTypeWords[] = {{"GroupType", 1}, {"StringType", 2}, {"FontType", 4}, {nullptr, 0}};

bool IsBlank(char c) { return LexIs(static_cast<unsigned char>(c), kLexBlank); }
char* At(LexToken* v) { return v->text + v->length; }

// The next word into a bounded buffer, after blanks and line ends; the byte that
// ends it (blank, line end, separator) is left unread. False for a word of more
// than 143 bytes (refusal noted).
bool ReadWord(LexToken* v, char (&word)[kRuleTokenSize]) {
  TokPeek(v);
  const char* p = At(v);
  size_t n = 0;
  UINT acp = GetACP();
  while (p[n] && !LexIs(static_cast<unsigned char>(p[n]), kLexSeparator | kLexBlank | kLexEndOfLine))
    n += (static_cast<unsigned char>(p[n]) >= 0x80 && p[n + 1] && IsDBCSLeadByteEx(acp, static_cast<BYTE>(p[n]))) ? 2
                                                                                                                  : 1;
  if (n >= kRuleTokenSize) {
    ModelSetRefusal("a word longer than 143 characters", nullptr);
    return false;
  }
  std::memcpy(word, p, n);
  word[n] = 0;
  v->length += static_cast<uint32_t>(n);
  return true;
}

// Skips blanks on the current line; returns the byte reached.
char SkipBlanks(LexToken* v) {
  while (IsBlank(*At(v))) ++v->length;
  return *At(v);
}

// Skips the rest of the line (its end is left for the next read).
void SkipLine(LexToken* v) {
  while (*At(v) && !LexIs(static_cast<unsigned char>(*At(v)), kLexEndOfLine)) ++v->length;
}

// Takes an opening brace after blanks and line ends; false (nothing taken) when
// the next byte is not one.
bool TakeBrace(LexToken* v) {
  if (TokPeek(v) != '{') return false;
  ++v->length;
  return true;
}

bool Refuse(int* failed, const char* what, const char* word) {
  ModelSetRefusal(what, word);
  *failed = 1;
  return false;
}

CommandEntry* NewEntry(uint64_t kind, int* failed) {
  auto* e = static_cast<CommandEntry*>(SysAllocZero(kCmdEntryAlloc));
  if (!e) Refuse(failed, "out of memory", nullptr);
  if (e) e->kind = kind;
  return e;
}

// The entries of a list up to its closing brace (taken) or the end of the text.
// A word that is neither Command nor Type, or one without its colon, ends the
// list there (noted); what follows is read by the enclosing list.
CommandEntry* ParseList(ModelParseContext* ctx, LexToken* v, int nesting, int* failed) {
  CommandEntry* head = nullptr;
  CommandEntry** tail = &head;
  char word[kRuleTokenSize];
  for (;;) {
    char c = TokPeek(v);
    if (c == 0) break;
    if (c == '}') {
      ++v->length;
      break;
    }
    const uint32_t mark = v->length;
    if (!ReadWord(v, word)) {
      *failed = 1;
      break;
    }
    int kind = ModelReadCmdEntryKind(word);
    if (kind == 0) {
      char at[2] = {*At(v), 0};
      ModelParseNoteHere(ctx, "the list ends at a word that is neither Command nor Type:", word[0] ? word : at);
      v->length = mark;
      break;
    }
    if (SkipBlanks(v) != ':') {
      ModelParseNoteHere(ctx, "the list ends at an entry without its colon:", word);
      v->length = mark;
      break;
    }
    ++v->length;
    CommandEntry* e = kind == 1 ? ModelParseCmdEntry(ctx, v, nesting, failed) : ModelParseCmdType(ctx, v, failed);
    if (*failed) {
      ModelFreeCmdEntries(e);
      break;
    }
    if (e) {
      *tail = e;
      tail = &e->next;
    }
  }
  if (*failed) {
    ModelFreeCmdEntries(head);
    return nullptr;
  }
  return head;
}

}  // namespace

int ModelCmdGroupNumber(const char* word) { return TableLookupValueByName(kGroupWords, word); }
int ModelReadCmdEntryKind(const char* word) { return TableLookupValueByName(kEntryWords, word); }
int ModelCmdTypeWord(const char* word) { return TableLookupValueByName(kTypeWords, word); }

uint32_t ModelCmdGroupSlot(int number) {
  switch (number) {
    case 1: return kGroupJobStart;
    case 2: return kGroupJobEnd;
    case 3: return kGroupPageStart;
    case 4: return kGroupPageEnd;
    case 5: return kGroupDocReset;
    default: return kGroupCount;
  }
}

const char* ModelCmdGroupName(uint32_t slot) {
  static const char* const kNames[kGroupCount] = {"JobStart", "JobEnd", "DocReset", "PageStart", "PageEnd"};
  return slot < kGroupCount ? kNames[slot] : "?";
}

CommandBlock* ModelParseCmdBlock(ModelParseContext* ctx, LexToken* value, int allowElse, int nesting, int* failed) {
  if (nesting > kCmdMaxNesting) {
    Refuse(failed, "command blocks nested too deep", nullptr);
    return nullptr;
  }
  CommandEntry* main = ParseList(ctx, value, nesting, failed);
  if (*failed) return nullptr;
  CommandEntry* elseList = nullptr;
  if (allowElse) {
    uint32_t mark = value->length;
    char word[kRuleTokenSize];
    if (!ReadWord(value, word)) {
      *failed = 1;
    } else if (std::strcmp(word, "ElseIf") == 0 && SkipBlanks(value) == ':') {
      ++value->length;
      elseList = ModelParseCmdEntry(ctx, value, nesting + 1, failed);
    } else if (std::strcmp(word, "Else") == 0 && TakeBrace(value)) {
      elseList = ParseList(ctx, value, nesting + 1, failed);
    } else {
      value->length = mark;  // not an alternative: the enclosing list reads on
    }
  }
  if (*failed) {
    ModelFreeCmdEntries(main);
    ModelFreeCmdEntries(elseList);
    return nullptr;
  }
  if (!main && !elseList) return nullptr;
  auto* block = static_cast<CommandBlock*>(SysAllocZero(sizeof(CommandBlock)));
  if (!block) {
    Refuse(failed, "out of memory", nullptr);
    ModelFreeCmdEntries(main);
    ModelFreeCmdEntries(elseList);
    return nullptr;
  }
  block->main = main;
  block->elseList = elseList;
  return block;
}

// ModelParseCmdEntry: Judge<n> gives that Judge; NULL and the numbered forms of
// other rule kinds give no condition. A plain word that names no Judge would
// make its block unconditional: the entry is read and left out (noted).
CommandEntry* ModelParseCmdEntry(ModelParseContext* ctx, LexToken* value, int nesting, int* failed) {
  char word[kRuleTokenSize];
  if (!ReadWord(value, word)) {
    *failed = 1;
    return nullptr;
  }
  uint64_t condition = 0;
  bool leaveOut = false;
  uint32_t kind = RuleRefKind(word);
  if (kind == kRuleRefJudge) {
    bool tooLarge = false;
    const int32_t n = TokParseLooseInt(word, &tooLarge);
    leaveOut = tooLarge || n <= 0 || n > 0xFFFF;
    if (leaveOut) ModelParseNoteHere(ctx, "Command left out, its Judge number is outside 1 to 65535:", word);
    condition = leaveOut ? 1 : static_cast<uint64_t>(n);
  } else if (kind == kRuleRefName) {
    condition = RuleNamesLookup(word, kRuleNamesJudge);
    if (condition == 0) {
      ModelParseNoteHere(ctx, "Command left out, its condition names no Judge (without one it would apply always):",
                     word[0] ? word : "(none)");
      leaveOut = true;
      condition = 1;  // read its ElseIf and Else parts with it
    }
  }
  if (!TakeBrace(value)) {  // no block: a void entry
    if (leaveOut) return nullptr;
    ModelParseNoteHere(ctx, "a Command without its block:", word);
    return NewEntry(kCmdVoid, failed);
  }
  CommandBlock* nested = ModelParseCmdBlock(ctx, value, condition != 0, nesting + 1, failed);
  if (!nested) return nullptr;  // empty: the entry is left out
  if (leaveOut) {
    ModelFreeCmdBlock(nested);
    return nullptr;
  }
  nested->condition = condition;
  CommandEntry* e = NewEntry(kCmdCommand, failed);
  if (!e) {
    ModelFreeCmdBlock(nested);
    return nullptr;
  }
  e->nested = nested;
  return e;
}

// ModelParseCmdType: GroupType takes a symbol name and an optional signed number
// on the same line; StringType a number (0 builds nothing); FontType nothing.
// An entry that cannot be built is left out with the rest of its line (noted).
CommandEntry* ModelParseCmdType(ModelParseContext* ctx, LexToken* value, int* failed) {
  char word[kRuleTokenSize];
  if (!ReadWord(value, word)) {
    *failed = 1;
    return nullptr;
  }
  int type = ModelCmdTypeWord(word);
  if (type == 1) {
    char name[kRuleTokenSize];
    if (!ReadWord(value, name)) {
      *failed = 1;
      return nullptr;
    }
    const SymbolEntry* s = ItemFindSymbolByName(name);
    if (!s) {
      ModelParseNoteHere(ctx, "GroupType left out, unknown symbol name:", name);
      SkipLine(value);
      return nullptr;
    }
    int32_t number = 0;
    char c = SkipBlanks(value);
    if (c == '-' || LexIs(static_cast<unsigned char>(c), kLexDigit)) {
      value->tooLarge = 0;
      number = TokReadInt(value, nullptr);
      if (value->tooLarge || !TokFits16(number)) {
        ModelParseNoteHere(ctx, "GroupType left out, its number is past 16 bits:", name);
        SkipLine(value);
        return nullptr;
      }
    }
    CommandEntry* e = NewEntry(kCmdGroupType, failed);
    if (e) {
      e->group.symbol = s->symbol;
      e->group.number = static_cast<int16_t>(number);
    }
    return e;
  }
  if (type == 2) {
    char number[kRuleTokenSize];
    if (!ReadWord(value, number)) {
      *failed = 1;
      return nullptr;
    }
    bool tooLarge = false;
    int32_t n = TokParseLooseInt(number, &tooLarge);
    if (n == 0) {
      ModelParseNoteHere(ctx, tooLarge ? "StringType left out, its number is past 32 bits:"
                                   : "StringType left out, its number is 0:",
                     number);
      return nullptr;
    }
    CommandEntry* e = NewEntry(kCmdStringType, failed);
    if (e) e->stringNumber = n;
    return e;
  }
  if (type == 4) return NewEntry(kCmdFontType, failed);
  ModelParseNoteHere(ctx, "Type entry left out, an unknown type word:", word[0] ? word : "(none)");
  SkipLine(value);
  return nullptr;
}

// ModelParseCommandGroup: a later statement for a group replaces (and frees)
// the earlier tree; an unknown group name changes nothing.
int ModelParseCommandGroup(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  ModelClearRefusal();
  LexToken* v = &st->value;
  TokRewind(v);
  char word[kRuleTokenSize];
  if (!ReadWord(v, word)) return 0;
  uint32_t slot = ModelCmdGroupSlot(ModelCmdGroupNumber(word));
  if (slot == kGroupCount) return 1;
  if (!TakeBrace(v)) {
    ModelSetRefusal("no opening brace after", word);
    return 0;
  }
  int failed = 0;
  CommandBlock* block = ModelParseCmdBlock(ctx, v, 0, 0, &failed);
  if (failed) return 0;
  ModelFreeCmdBlock(ctx->header->groups[slot]);
  ctx->header->groups[slot] = block;
  return 1;
}

// ModelParseCommandString: number from the first word, the first quoted text;
// the text keeps its decoded length (a 00 byte written in hexadecimal is text).
int ModelParseCommandString(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  bool tooLarge = false;
  const int32_t number = TokParseLooseInt(st->word1.text, &tooLarge);
  if (tooLarge) {
    ModelSetRefusal("a string number past 32 bits:", st->word1.text);
    return 0;
  }
  TokRewind(&st->value);
  uint32_t length = 0;
  char* text = TokReadQuoted(&st->value, nullptr, &length);
  if (!text) {
    ModelSetRefusal("no quoted text", nullptr);
    return 0;
  }
  auto* e = static_cast<CommandStringEntry*>(SysAllocZero(sizeof(CommandStringEntry)));
  if (!e || length >= 0x7FFFFFFFu) {
    SysFree(text);
    SysFree(e);
    ModelSetRefusal(e ? "a text past 2 GB" : "out of memory", nullptr);
    return 0;
  }
  e->number = number;
  e->size = static_cast<int32_t>(length + 1);
  e->text = text;
  ModelParseAppend(&ctx->commandStrings, &ctx->commandStringsTail, e);
  return 1;
}

const CommandStringEntry* ModelFindCommandString(const ModelParseContext* ctx, int32_t number) {
  for (const CommandStringEntry* e = ctx ? ctx->commandStrings : nullptr; e; e = e->next)
    if (e->number == number) return e;
  return nullptr;
}
