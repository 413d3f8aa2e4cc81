// Handlers of the rule statements: Judge programs, the numbered rule lists and
// the Exclusive rows of the rule section.
#include "core/model/rule-statements.h"

#include <cstdio>
#include <cstring>

#include "core/model/context.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/model-statements.h"
#include "core/model/rule-compile.h"
#include "core/model/model-query.h"
#include "core/model/rule-names.h"
#include "core/model/sys-services.h"

namespace {

const ModelNameValue kIcons[] = {
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64}, {"MB_ICONQUESTION", 32}, {"MB_ICONSTOP", 16}, {nullptr, -1},
};
const ModelNameValue kButtons[] = {
    {"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0},  {"MB_OKCANCEL", 1}, {"MB_RETRYCANCEL", 5}, {"MB_YESNO", 4},
    {"MB_YESNOCANCEL", 3},      {nullptr, -1},
};
const ModelNameValue kTimings[] = {
    {"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}, {nullptr, -1},
};

// What a field made of its word: taken (possibly as 0, with a note), the
// entry must go (a note says why), or the statement is refused.
enum FieldResult { kFieldTaken, kFieldLeaveOut, kFieldRefuse };

// Statement head: the number of the first option word (1 to 65535; other
// numbers refuse) and the name after its equals sign, added to the kind's table
// before the body is read.
bool ReadHead(LexStatement* st, uint32_t table, int32_t* number) {
  const char* word = st->word1.text;
  bool tooLarge = false;
  *number = TokParseLooseInt(word, &tooLarge);
  if (*number <= 0 || *number > 0xFFFF || tooLarge) {
    ModelSetRefusal(*number == 0 && !tooLarge ? "no statement number in" : "a statement number outside 1 to 65535 in",
                    word);
    return false;
  }
  const char* eq = std::strchr(word, '=');
  if (eq && eq[1] && !RuleNamesAdd(eq + 1, static_cast<uint16_t>(*number), table)) {
    ModelSetRefusal("out of memory", nullptr);
    return false;
  }
  return true;
}

// The parts of a statement a field note needs.
struct Where {
  ModelParseContext* ctx;
  const LexStatement* st;
  void Note(const char* what, const char* word) const { ModelParseNotePart(ctx, st, what, word); }
};

const char* const kKindNames[] = {"Judge", "Item", "Action", "Transact", "AlertAction", "Alert"};

// A reference field of one kind (its prefix bits and name table). A plain name
// nothing defined, another kind's numbered form and a number past 16 bits give
// 0 with a note (false); "NULL" gives 0 quietly.
bool RefField(const Where& at, const char* word, uint32_t kindBits, uint32_t table, uint64_t* out,
              bool quiet = false) {
  *out = 0;
  const uint32_t kind = RuleRefKind(word);
  char what[64];
  if (kind == kindBits) {
    bool tooLarge = false;
    const int32_t n = TokParseLooseInt(word, &tooLarge);
    if (tooLarge || n < 0 || n > 0xFFFF) {
      std::snprintf(what, sizeof what, "a %s number outside 0 to 65535, field 0:", kKindNames[table]);
      if (!quiet) at.Note(what, word);
      return false;
    }
    *out = RuleRefValue(word);
    return true;
  }
  if (kind == kRuleRefName) {
    *out = RuleNamesLookup(word, table);
    if (*out) return true;
    std::snprintf(what, sizeof what, "no %s of that name (yet), field 0:", kKindNames[table]);
  } else if (kind != 0) {
    std::snprintf(what, sizeof what, "not a %s reference, field 0:", kKindNames[table]);
  } else {
    return true;  // NULL
  }
  if (!quiet) at.Note(what, word);
  return false;
}
bool JudgeField(const Where& at, const char* w, uint64_t* out) {
  return RefField(at, w, kRuleRefJudge, kRuleNamesJudge, out);
}

// A symbol field: its symbol number, or 0 with a note.
uint16_t SymbolField(const Where& at, const char* word) {
  if (const SymbolEntry* s = ItemFindSymbolByName(word)) return static_cast<uint16_t>(s->symbol);
  at.Note("unknown symbol name, field 0:", word);
  return 0;
}

// The entries a statement builds, in order; the last one can be taken back.
template <class T>
struct EntryChain {
  T* head = nullptr;
  T** tail = &head;
  T** lastLink = nullptr;
  T* Add() {
    auto* e = static_cast<T*>(SysAllocZero(sizeof(T)));
    if (!e) return nullptr;
    lastLink = tail;
    *tail = e;
    tail = &e->next;
    return e;
  }
  void DropLast() {
    if (!lastLink) return;
    SysFree(*lastLink);
    *lastLink = nullptr;
    tail = lastLink;
    lastLink = nullptr;
  }
};

// The loop over a rule value shared by the list statements: braces nest,
// every other token is the next field of the current entry. A braced entry
// must hold exactly `fields` fields; fields outside inner braces run on into
// new entries. newEntry() allocates and links an entry (false: no memory);
// field(index, word) fills one field; drop() takes back an entry a field left out.
template <class NewEntry, class Field, class Drop>
bool ReadList(LexToken* value, int fields, NewEntry newEntry, Field field, Drop drop) {
  TokRewind(value);
  char tok[kRuleTokenSize];
  int depth = 0, index = 0;
  bool leaveOut = false;
  auto endEntry = [&]() {
    if (leaveOut) drop();
    leaveOut = false;
    index = 0;
  };
  for (;;) {
    int kind = RuleScanToken(value, tok);
    if (kind == kRuleTokTooLong) {
      ModelSetRefusal("a word longer than 143 characters", nullptr);
      return false;
    }
    if (kind == kRuleTokOther && !tok[0]) {
      ModelSetRefusal(depth ? "the value ends before its braces close" : "no braces", nullptr);
      return false;
    }
    if (kind == kRuleTokBracket && tok[0] == '{') {
      if (++depth >= 2) {
        if (index != 0 && index != fields) {
          ModelSetRefusal("an entry with too few fields", nullptr);
          return false;
        }
        endEntry();
      }
      continue;
    }
    if (kind == kRuleTokBracket && tok[0] == '}') {
      if (depth == 0) {
        ModelSetRefusal("a closing brace before the opening one", nullptr);
        return false;
      }
      if (depth >= 2 && index != 0 && index != fields) {
        ModelSetRefusal("an entry with too few fields", nullptr);
        return false;
      }
      endEntry();
      if (--depth == 0) return true;
      continue;
    }
    if (depth == 0) {
      ModelSetRefusal("a field outside the braces", tok);
      return false;
    }
    if (index == fields) {
      if (depth >= 2) {
        ModelSetRefusal("an entry with too many fields at", tok);
        return false;
      }
      endEntry();
    }
    if (index == 0 && !newEntry()) {
      ModelSetRefusal("out of memory", nullptr);
      return false;
    }
    const FieldResult r = field(index, tok);
    if (r == kFieldRefuse) return false;
    if (r == kFieldLeaveOut) leaveOut = true;
    ++index;
  }
}

// A numbered list statement: head, then the entries into a record appended to
// `list` when the statement is accepted.
template <class Entry, class Field>
int ParseNumberedList(ModelParseContext* ctx, LexStatement* st, uint32_t table, int fields, RuleListRecord** list,
                      RuleListRecord*** tail, Field field) {
  int32_t number = 0;
  if (!ReadHead(st, table, &number)) return 0;
  const Where at{ctx, st};
  EntryChain<Entry> entries;
  bool ok = ReadList(
      &st->value, fields, [&]() { return entries.Add() != nullptr; },
      [&](int index, const char* word) { return field(at, *entries.lastLink, index, word); },
      [&]() { entries.DropLast(); });
  auto* record = ok ? static_cast<RuleListRecord*>(SysAllocZero(sizeof(RuleListRecord))) : nullptr;
  if (!record) {
    if (ok) ModelSetRefusal("out of memory", nullptr);
    ModelFreeChain(entries.head);
    return 0;
  }
  record->number = number;
  record->entries = entries.head;
  ModelParseAppend(list, tail, record);
  return 1;
}

// A field that never leaves its entry out.
FieldResult Taken(bool) { return kFieldTaken; }

}  // namespace

int16_t RuleAlertIcon(const char* word) { return TableLookupValueByName(kIcons, word); }
int16_t RuleAlertButtons(const char* word) { return TableLookupValueByName(kButtons, word); }
int16_t RuleAlertTiming(const char* word) { return TableLookupValueByName(kTimings, word); }

// ModelParseJudge: the whole value is one expression.
int ModelParseJudge(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int32_t number = 0;
  if (!ReadHead(st, kRuleNamesJudge, &number)) return 0;
  TokRewind(&st->value);
  uint16_t* program = RuleCompile(ctx, &st->value);
  if (!program) return 0;
  if (!RuleValidateProgram(program)) {
    ModelSetRefusal("an expression that does not leave exactly one value within 127 stack entries", nullptr);
    SysFree(program);
    return 0;
  }
  auto* entry = static_cast<JudgeEntry*>(SysAllocZero(sizeof(JudgeEntry)));
  if (!entry) {
    ModelSetRefusal("out of memory", nullptr);
    SysFree(program);
    return 0;
  }
  entry->number = number;
  entry->size = RuleProgramSize(program);
  entry->program = program;
  ModelParseAppend(&ctx->judges, &ctx->judgesTail, entry);
  return 1;
}

// Item: { { Option HideJudge DisableJudge ThirdJudge } ... }. An unknown name
// leaves its field 0: option 0 is never asked for, a Judge of 0 never holds.
int ModelParseItemRules(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<OptionRule>(
      ctx, st, kRuleNamesItem, 4, &ctx->itemRules, &ctx->listTails[0],
      [](const Where& at, OptionRule* e, int index, const char* w) {
        if (index == 0) {
          if (const OptionNameEntry* o = ItemFindOptionByName(w)) e->option = static_cast<uint16_t>(o->option);
          else at.Note("unknown option name, field 0:", w);
          return kFieldTaken;
        }
        return Taken(JudgeField(at, w, index == 1 ? &e->hideJudge : index == 2 ? &e->disableJudge : &e->thirdJudge));
      });
}

// Action: { { Target Value } ... }; a target is a dialog (kind 1) or a symbol
// (kind 0, its item); a value is digits, Default or an option name. An unknown
// target leaves it 0 (a step that sets nothing); a value that is none of the
// three leaves the step out, where a 0 would set the target to a value the
// file never named.
int ModelParseAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<ActionStep>(
      ctx, st, kRuleNamesAction, 2, &ctx->actions, &ctx->listTails[1],
      [ctx](const Where& at, ActionStep* e, int index, const char* w) {
        if (index == 0) {
          if (const DialogRecord* d = CtxFindDialogByName(CtxGetTemplate(), w)) {
            e->target = d->dialogId;
            e->targetKind = 1;
          } else if (const SymbolEntry* s = ItemFindSymbolByName(w)) {
            e->target = static_cast<uint16_t>(s->item);
          } else {
            at.Note("neither a dialog nor a symbol name, target 0:", w);
          }
          return kFieldTaken;
        }
        if (SysIsAllDigits(w)) {
          bool tooLarge = false;
          e->value = TokParseInt(w, nullptr, &tooLarge);
          if (!tooLarge) return kFieldTaken;
          at.Note("step left out, its value is past 32 bits:", w);
          return kFieldLeaveOut;
        }
        if (std::strcmp(w, "Default") == 0) {
          e->value = static_cast<int32_t>(ModelHeaderGetDefault(e->target, ctx->header));
          return kFieldTaken;
        }
        if (const OptionNameEntry* o = ItemFindOptionByName(w)) {
          e->value = static_cast<int32_t>(o->option);
          return kFieldTaken;
        }
        at.Note("step left out, its value is neither digits, Default nor an option name:", w);
        return kFieldLeaveOut;
      });
}

// Transact: { { JudgeRef ActionRef } ... }. A condition that names no Judge
// leaves the step out (its 0 would apply the step always); an unknown Action
// leaves the field 0 (the step applies nothing).
int ModelParseTransact(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<SetRuleStep>(
      ctx, st, kRuleNamesTransact, 2, &ctx->transacts, &ctx->listTails[2],
      [](const Where& at, SetRuleStep* e, int index, const char* w) {
        if (index == 1) return Taken(RefField(at, w, kRuleRefAction, kRuleNamesAction, &e->action));
        if (RefField(at, w, kRuleRefJudge, kRuleNamesJudge, &e->judge, true)) return kFieldTaken;
        at.Note("step left out, its condition names no Judge (without one it would apply always):", w);
        return kFieldLeaveOut;
      });
}

// AlertAction: { { SymName TransactRef DialogName ControlName } ... }; unknown
// names leave their field 0.
int ModelParseAlertAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<AlertActionEntry>(
      ctx, st, kRuleNamesAlertAction, 4, &ctx->alertActions, &ctx->listTails[3],
      [](const Where& at, AlertActionEntry* e, int index, const char* w) {
        switch (index) {
          case 0: e->symbol = SymbolField(at, w); break;
          case 1: RefField(at, w, kRuleRefTransact, kRuleNamesTransact, &e->transact); break;
          case 2:
            if (const DialogRecord* d = CtxFindDialogByName(CtxGetTemplate(), w)) e->dialog = static_cast<int16_t>(d->dialogId);
            else at.Note("unknown dialog name, field 0:", w);
            break;
          default:
            if (const ControlRecord* c = CtxFindControlByName(CtxGetTemplate(), nullptr, w)) e->control = static_cast<int16_t>(c->controlId);
            else at.Note("unknown control name, field 0:", w);
            break;
        }
        return kFieldTaken;
      });
}

// Alert: { { JudgeRef MessageName Icon Buttons Timing AlertActionRef } ... };
// unknown names leave their field 0 (an alert without a Judge never shows),
// words outside the icon, button and timing tables give -1.
int ModelParseAlert(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<AlertEntry>(
      ctx, st, kRuleNamesAlert, 6, &ctx->alerts, &ctx->listTails[4],
      [](const Where& at, AlertEntry* e, int index, const char* w) {
        int16_t* words[] = {&e->icon, &e->buttons, &e->timing};
        int16_t (*const lookups[])(const char*) = {RuleAlertIcon, RuleAlertButtons, RuleAlertTiming};
        const char* const notes[] = {"unknown icon word, -1:", "unknown buttons word, -1:", "unknown timing word, -1:"};
        switch (index) {
          case 0: JudgeField(at, w, &e->judge); break;
          case 1:
            if (const MessageEntry* m = ResFindMessageByName(CtxGetTemplate(), w)) e->message = m->key;
            else at.Note("unknown message name, field 0:", w);
            break;
          case 2:
          case 3:
          case 4:
            *words[index - 2] = lookups[index - 2](w);
            if (*words[index - 2] == -1) at.Note(notes[index - 2], w);
            break;
          default: RefField(at, w, kRuleRefAlertAction, kRuleNamesAlertAction, &e->alertAction); break;
        }
        return kFieldTaken;
      });
}

// Exclusive: { { SymName HideJ DisableJ ItemRef AlertRef TransactRef Transact2Ref
// ThirdJ } ... }. Only the first statement that finds the rule section empty
// adds its rows; a later one is read but adds none. Unknown names leave their
// field 0: a row without a symbol belongs to no setting, a missing Judge never
// holds, a missing list is empty.
int ModelParseExclusive(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  const bool adds = ctx->exclusive == nullptr;
  const Where at{ctx, st};
  EntryChain<RuleSet> rows;
  bool noMemory = false;
  bool ok = ReadList(
      &st->value, 8,
      [&]() {
        noMemory = rows.Add() == nullptr;
        return !noMemory;
      },
      [&](int index, const char* w) {
        RuleSet* row = *rows.lastLink;
        switch (index) {
          case 0: row->symbol = SymbolField(at, w); break;
          case 1: JudgeField(at, w, &row->hideJudge); break;
          case 2: JudgeField(at, w, &row->disableJudge); break;
          case 3: RefField(at, w, kRuleRefItem, kRuleNamesItem, &row->itemRef); break;
          case 4: RefField(at, w, kRuleRefAlert, kRuleNamesAlert, &row->alertRef); break;
          case 5: RefField(at, w, kRuleRefTransact, kRuleNamesTransact, &row->transactRef); break;
          case 6: RefField(at, w, kRuleRefTransact, kRuleNamesTransact, &row->transact2Ref); break;
          default: JudgeField(at, w, &row->thirdJudge); break;
        }
        return kFieldTaken;
      },
      [&]() { rows.DropLast(); });
  if (!ok || !adds) {
    ModelFreeChain(rows.head);
    if (noMemory) {  // the rule section would be incomplete: drop all of it
      ModelFreeChain(ctx->exclusive);
      ctx->exclusive = nullptr;
    }
    return ok ? 1 : 0;
  }
  ctx->exclusive = rows.head;
  return 1;
}
