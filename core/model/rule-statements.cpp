// Handlers of the rule statements: Judge programs, the numbered rule lists and
// the Exclusive rows of the rule section.
#include "core/model/rule-statements.h"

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

// Statement head: the number of the first option word (0 refuses) and the name
// after its equals sign, added to the kind's table before the body is read.
bool ReadHead(LexStatement* st, uint32_t table, int32_t* number) {
  const char* word = st->word1.text;
  *number = TokParseLooseInt(word);
  if (*number == 0) {
    ModelSetRefusal("no statement number in", word);
    return false;
  }
  const char* eq = std::strchr(word, '=');
  if (eq && eq[1] && !RuleNamesAdd(eq + 1, static_cast<uint16_t>(*number), table)) {
    ModelSetRefusal("out of memory", nullptr);
    return false;
  }
  return true;
}

// A reference field of one kind (its prefix bits and name table).
bool RefField(const char* word, uint32_t kindBits, uint32_t table, uint64_t* out) {
  uint32_t kind = RuleRefKind(word);
  if (kind == kindBits) {
    *out = RuleRefValue(word);
  } else if (kind == kRuleRefName) {
    *out = RuleNamesLookup(word, table);
    if (*out == 0) {
      ModelSetRefusal("undefined rule name", word);
      return false;
    }
  } else {
    *out = 0;  // NULL, or a numbered form of another kind
  }
  return true;
}
bool JudgeField(const char* w, uint64_t* out) { return RefField(w, kRuleRefJudge, kRuleNamesJudge, out); }

const SymbolEntry* SymbolField(const char* word) {
  const SymbolEntry* s = ItemFindSymbolByName(word);
  if (!s) ModelSetRefusal("unknown symbol name", word);
  return s;
}
const OptionNameEntry* OptionField(const char* word) {
  const OptionNameEntry* o = ItemFindOptionByName(word);
  if (!o) ModelSetRefusal("unknown option name", word);
  return o;
}

// Appends at the end of a list linked through `next`.
template <class T>
void AppendChain(T** head, T* block) {
  while (*head) head = &(*head)->next;
  *head = block;
}

// The loop over a rule value shared by the list statements: braces nest,
// every other token is the next field of the current entry. A braced entry
// must hold exactly `fields` fields; fields outside inner braces run on into
// new entries. newEntry() allocates and links an entry (false: no memory);
// field(index, word) fills one field (false: refused, reason set).
template <class NewEntry, class Field>
bool ReadList(LexToken* value, int fields, NewEntry newEntry, Field field) {
  TokRewind(value);
  char tok[kRuleTokenSize];
  int depth = 0, index = 0;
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
        index = 0;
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
      index = 0;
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
      index = 0;
    }
    if (index == 0 && !newEntry()) {
      ModelSetRefusal("out of memory", nullptr);
      return false;
    }
    if (!field(index, tok)) return false;
    ++index;
  }
}

// A numbered list statement: head, then the entries into a record appended to
// `list` only when the whole statement is accepted.
template <class Entry, class Field>
int ParseNumberedList(LexStatement* st, uint32_t table, int fields, RuleListRecord** list, Field field) {
  ModelClearRefusal();
  int32_t number = 0;
  if (!ReadHead(st, table, &number)) return 0;
  Entry* first = nullptr;
  Entry* current = nullptr;
  bool ok = ReadList(
      &st->value, fields,
      [&]() {
        auto* e = static_cast<Entry*>(SysAllocZero(sizeof(Entry)));
        if (!e) return false;
        AppendChain(&first, e);
        current = e;
        return true;
      },
      [&](int index, const char* word) { return field(current, index, word); });
  auto* record = ok ? static_cast<RuleListRecord*>(SysAllocZero(sizeof(RuleListRecord))) : nullptr;
  if (!record) {
    if (ok) ModelSetRefusal("out of memory", nullptr);
    ModelFreeChain(first);
    return 0;
  }
  record->number = number;
  record->entries = first;
  AppendChain(list, record);
  return 1;
}

}  // namespace

int16_t RuleAlertIcon(const char* word) { return TableLookupValueByName(kIcons, word); }
int16_t RuleAlertButtons(const char* word) { return TableLookupValueByName(kButtons, word); }
int16_t RuleAlertTiming(const char* word) { return TableLookupValueByName(kTimings, word); }

// ModelParseJudge: the whole value is one expression.
int ModelParseJudge(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  ModelClearRefusal();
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
  AppendChain(&ctx->judges, entry);
  return 1;
}

// Item: { { Option HideJudge DisableJudge ThirdJudge } ... }
int ModelParseItemRules(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<OptionRule>(
      st, kRuleNamesItem, 4, &ctx->itemRules, [](OptionRule* e, int index, const char* w) {
        if (index == 0) {
          const OptionNameEntry* o = OptionField(w);
          if (o) e->option = static_cast<uint16_t>(o->option);
          return o != nullptr;
        }
        return JudgeField(w, index == 1 ? &e->hideJudge : index == 2 ? &e->disableJudge : &e->thirdJudge);
      });
}

// Action: { { Target Value } ... }; a target is a dialog (kind 1) or a symbol
// (kind 0, its item); a value is digits, Default or an option name.
int ModelParseAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<ActionStep>(
      st, kRuleNamesAction, 2, &ctx->actions, [ctx](ActionStep* e, int index, const char* w) {
        if (index == 0) {
          if (const DialogRecord* d = CtxFindDialogByName(CtxGetTemplate(), w)) {
            e->target = static_cast<uint16_t>(d->id);
            e->targetKind = 1;
            return true;
          }
          const SymbolEntry* s = ItemFindSymbolByName(w);
          if (!s) ModelSetRefusal("neither a dialog nor a symbol name", w);
          if (s) e->target = s->item;
          return s != nullptr;
        }
        if (SysIsAllDigits(w)) {
          e->value = TokParseInt(w, nullptr);
        } else if (std::strcmp(w, "Default") == 0) {
          e->value = static_cast<int32_t>(ModelHeaderGetDefault(e->target, ctx->header));
        } else {
          const OptionNameEntry* o = OptionField(w);
          if (!o) return false;
          e->value = static_cast<int32_t>(o->option);
        }
        return true;
      });
}

// Transact: { { JudgeRef ActionRef } ... }
int ModelParseTransact(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<SetRuleStep>(
      st, kRuleNamesTransact, 2, &ctx->transacts, [](SetRuleStep* e, int index, const char* w) {
        return index == 0 ? JudgeField(w, &e->judge) : RefField(w, kRuleRefAction, kRuleNamesAction, &e->action);
      });
}

// AlertAction: { { SymName TransactRef DialogName ControlName } ... }
int ModelParseAlertAction(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<AlertActionEntry>(
      st, kRuleNamesAlertAction, 4, &ctx->alertActions, [](AlertActionEntry* e, int index, const char* w) {
        switch (index) {
          case 0: {
            const SymbolEntry* s = SymbolField(w);
            if (s) e->symbol = s->symbol;
            return s != nullptr;
          }
          case 1: return RefField(w, kRuleRefTransact, kRuleNamesTransact, &e->transact);
          case 2: {
            const DialogRecord* d = CtxFindDialogByName(CtxGetTemplate(), w);
            if (!d) ModelSetRefusal("unknown dialog name", w);
            if (d) e->dialog = d->id;
            return d != nullptr;
          }
          default: {
            const ControlRecord* c = CtxFindControlByName(CtxGetTemplate(), nullptr, w);
            if (!c) ModelSetRefusal("unknown control name", w);
            if (c) e->control = c->id;
            return c != nullptr;
          }
        }
      });
}

// Alert: { { JudgeRef MessageName Icon Buttons Timing AlertActionRef } ... }
int ModelParseAlert(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseNumberedList<AlertEntry>(
      st, kRuleNamesAlert, 6, &ctx->alerts, [](AlertEntry* e, int index, const char* w) {
        switch (index) {
          case 0: return JudgeField(w, &e->judge);
          case 1: {
            const MessageEntry* m = ResFindMessageByName(CtxGetTemplate(), w);
            if (!m) ModelSetRefusal("unknown message name", w);
            if (m) e->message = m->key;
            return m != nullptr;
          }
          case 2: e->icon = RuleAlertIcon(w); return true;
          case 3: e->buttons = RuleAlertButtons(w); return true;
          case 4: e->timing = RuleAlertTiming(w); return true;
          default: return RefField(w, kRuleRefAlertAction, kRuleNamesAlertAction, &e->alertAction);
        }
      });
}

// Exclusive: { { SymName HideJ DisableJ ItemRef AlertRef TransactRef Transact2Ref
// ThirdJ } ... }. Only the first statement that finds the rule section empty
// adds its rows; a later one is read (and refused on a bad name) but adds none.
int ModelParseExclusive(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  ModelClearRefusal();
  bool adds = ctx->exclusive == nullptr;
  RuleSet* first = nullptr;
  RuleSet* current = nullptr;
  bool noMemory = false;
  bool ok = ReadList(
      &st->value, 8,
      [&]() {
        auto* row = static_cast<RuleSet*>(SysAllocZero(sizeof(RuleSet)));
        noMemory = row == nullptr;
        if (row) AppendChain(&first, row);
        current = row;
        return row != nullptr;
      },
      [&](int index, const char* w) {
        switch (index) {
          case 0: {
            const SymbolEntry* s = SymbolField(w);
            if (s) current->symbol = s->symbol;
            return s != nullptr;
          }
          case 1: return JudgeField(w, &current->hideJudge);
          case 2: return JudgeField(w, &current->disableJudge);
          case 3: return RefField(w, kRuleRefItem, kRuleNamesItem, &current->itemRef);
          case 4: return RefField(w, kRuleRefAlert, kRuleNamesAlert, &current->alertRef);
          case 5: return RefField(w, kRuleRefTransact, kRuleNamesTransact, &current->transactRef);
          case 6: return RefField(w, kRuleRefTransact, kRuleNamesTransact, &current->transact2Ref);
          default: return JudgeField(w, &current->thirdJudge);
        }
      });
  if (!ok || !adds) {
    ModelFreeChain(first);
    if (noMemory) {  // the rule section would be incomplete: drop all of it
      ModelFreeChain(ctx->exclusive);
      ctx->exclusive = nullptr;
    }
    return ok ? 1 : 0;
  }
  ctx->exclusive = first;
  return 1;
}
