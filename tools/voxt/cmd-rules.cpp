// `voxt model rules PRINTER|--file FILE`: reads a printer model data file and
// prints its compiled rules (Judge programs in postfix with names, the rule
// lists, the rule sets) and its command groups as indented trees, then every
// note of the parse (statements refused, entries and fields left out) with its
// line: what is printed is what the driver loads.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/command-groups.h"
#include "core/model/datafile.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/model-records.h"
#include "core/model/model-statements.h"
#include "core/model/rule-compile.h"
#include "core/model/rule-names.h"
#include "core/model/sys-services.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The symbol name the model uses for the item (its first node), else the first
// symbol bound to it.
std::string ItemName(const ModelParseContext* ctx, uint32_t item) {
  // The first node with this item decides the name. Without one, the symbol table is searched,
  // passing over rows that have no name, and as a last resort item 12 comes out as "item 12".
  for (const ModelNode* n = ctx->header->nodes; n; n = n->next)
    if (n->item == item) return SymbolName(n->symbol);
  for (int i = 0; i < kSymbolTable.count; ++i)
    if (kSymbolTable.rows[i].item == item && kSymbolTable.rows[i].name) return kSymbolTable.rows[i].name;
  return "item " + std::to_string(item);
}

// A number and, when the item names it as an option, that name.
std::string ValueName(uint32_t item, uint32_t value) {
  // Item 0 stands for "item not known" and skips the lookup, so the value stays a bare number.
  // With a name found, value 3 prints as the name followed by "=3".
  const OptionNameEntry* o = item ? ItemFindOptionName(item, value) : nullptr;
  return o && o->name ? std::string(o->name) + "=" + std::to_string(value) : std::to_string(value);
}

// Holds one parse for as long as its listing needs it. The destructor also frees the rule name
// tables, which are not part of this object, so two of these alive at once would share them.
struct Parsed {
  ModelParseContext* ctx = nullptr;
  ModelParseReport report;
  std::string what;
  std::vector<std::pair<int32_t, std::string>> judgeSources;  // number, expression
  ~Parsed() {
    ModelParseCtxFree(ctx);
    RuleNamesFree();
  }
};

// The statement loop of the reader, keeping the text of each Judge accepted.
// The name tables stay filled until `p` goes, so listings can name references.
void ParseReader(LexReader* reader, Parsed* p) {
  // The callers pass on whatever the open call gave them, so a failed open is reported here, for
  // host files and root files alike.
  if (!reader) Fail("cannot read the model data file " + p->what + " (missing, empty or unreadable)");
  LexStatement* st = LexCreate();
  // The context is created only when the statement was, so the one test of `p->ctx` below covers
  // both failures.
  p->ctx = st ? ModelParseCtxCreate() : nullptr;
  if (!p->ctx) {
    LexFree(st);
    LexCloseFile(reader);
    Fail("out of memory while reading " + p->what);
  }
  // The report is lent to the context for the length of the loop and taken back after it, so
  // nothing done later with the context can add notes.
  p->ctx->report = &p->report;
  RuleNamesClear();
  int rc;
  // A malformed statement does not end the reading: it is noted, left out of the statement count,
  // and the next one is read. Every other result code leaves the loop.
  while ((rc = LexReadStatement(st, reader)) == kLexRead || rc == kLexMalformed) {
    if (rc == kLexMalformed) {
      ModelParseNoteMalformed(&p->report, st);
      continue;
    }
    ++p->report.statements;
    const bool judge = std::strcmp(st->keyword.text, "Judge") == 0;
    // The expression is copied before the dispatch because `st` is reused by the next read. Other
    // kinds of statement leave the string empty.
    std::string source = judge ? std::string(st->value.text) : std::string();
    // Only a Judge the dispatcher accepted, with result 0, keeps its text, so a refused one never
    // shows up among the sources.
    if (ModelDispatchStatement(p->ctx, st) == 0 && judge)
      p->judgeSources.emplace_back(TokParseLooseInt(st->word1.text), std::move(source));
  }
  // Must come before LexFree, as the note is taken from what `st` still holds at the end of the
  // input.
  if (rc == kLexEnd) ModelParseNoteTruncated(&p->report, st);
  p->ctx->report = nullptr;
  p->ctx->current = nullptr;
  // Any end of the loop other than kLexEnd counts as running out of memory. The result is kept in
  // a flag so that the statement and the reader are released before Fail.
  const bool noMemory = rc != kLexEnd;
  LexFree(st);
  LexCloseFile(reader);
  if (noMemory) Fail("out of memory while reading " + p->what);
}

// A host file is read as bytes, kept in `bytes` while `p` names them.
void ParseHostFile(const std::string& file, Parsed* p, std::string* bytes) {
  p->what = file;
  if (!ReadHostFile(file, bytes) || bytes->empty()) Fail("cannot read " + file + " (a regular file, not empty)");
  ParseReader(LexOpenMemory(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<uint32_t>(bytes->size())), p);
}

// A Windows path in the root.
void ParseRootFile(const std::u16string& path, Parsed* p) {
  p->what = VxWideToUtf8(path);
  ParseReader(LexOpenFile(path.c_str()), p);
}

// ---- listing

const char* const kKindWord[] = {"Judge", "Item", "Action", "Transact", "AlertAction", "Alert"};

// Whether a statement of the table's kind defined that number.
bool Defined(const ModelParseContext* ctx, uint32_t table, uint32_t number) {
  // Judges have a list type of their own and are looked up apart, which is why slot 0 of the array
  // below is null. The order of the other slots must match the kRuleNames numbers and kKindWord.
  if (table == kRuleNamesJudge)
    return ParseFindJudge(const_cast<ModelParseContext*>(ctx), static_cast<int32_t>(number));
  RuleListRecord* const lists[] = {nullptr,        ctx->itemRules,    ctx->actions,
                                   ctx->transacts, ctx->alertActions, ctx->alerts};
  // Only the low 16 bits of the stored number are compared, so a record numbered 0x10005 answers
  // to 5.
  for (const RuleListRecord* r = lists[table]; r; r = r->next)
    if (static_cast<uint32_t>(r->number & 0xFFFF) == number) return true;
  return false;
}

// Describes a reference for the listing. Number 0 means no reference and gives "-". Judge 12
// without a name gives "Judge 12", and " (undefined)" is added when no statement defined it.
std::string Ref(const ModelParseContext* ctx, uint64_t ref, uint32_t table) {
  uint32_t n = RuleRefNumber(ref);
  if (n == 0) return "-";
  std::string s = std::string(kKindWord[table]) + " " + std::to_string(n);
  if (const char* name = RuleNamesFindName(static_cast<uint16_t>(n), table)) s += " " + std::string(name);
  if (!Defined(ctx, table, n)) s += " (undefined)";
  return s;
}

// A program is a run of 16-bit pairs, kind then operand: pair 0 is words 0 and 1, pair 1 is words
// 2 and 3. No length is checked, so the program must end with the return operator. A null program
// gives an empty string.
std::string Postfix(const ModelParseContext* ctx, const uint16_t* program) {
  std::string s;
  uint32_t lastItem = 0;
  for (int i = 0; program; ++i) {
    uint16_t kind = program[i * 2], operand = program[i * 2 + 1];
    if (!s.empty()) s += ' ';
    if (kind == kRuleItem) {
      s += ItemName(ctx, operand);
      // Remembered so that the values after it can be named as options of this item. It holds
      // across operators until the next item, and a value before any item prints as a plain
      // number.
      lastItem = operand;
    } else if (kind == kRuleValue) {
      s += ValueName(lastItem, operand);
    } else {
      s += RuleOperatorText(operand);
      if (operand == kRuleOpReturn) break;
    }
  }
  return s;
}

// Heads the record that defines the number, so unlike Ref it needs no check for undefined ones.
// The name is looked up by the low 16 bits, while the number is printed whole.
std::string ListName(uint32_t table, const RuleListRecord* r) {
  std::string s = std::string(kKindWord[table]) + " " + std::to_string(r->number);
  if (const char* name = RuleNamesFindName(static_cast<uint16_t>(r->number), table)) s += " " + std::string(name);
  return s;
}

// Walks each list in its stored order. References between the kinds are printed through Ref, so a
// reference to something never defined stands out in the listing.
void PrintRules(const Parsed& p) {
  const ModelParseContext* ctx = p.ctx;
  std::printf("Judges (postfix, left to right):\n");
  for (const JudgeEntry* j = ctx->judges; j; j = j->next) {
    std::printf("  %s\n", Ref(ctx, static_cast<uint64_t>(j->number), kRuleNamesJudge).c_str());
    // The source is matched by number and the first match is printed. A Judge without a stored
    // text shows its compiled program alone.
    for (const auto& [number, source] : p.judgeSources)
      if (number == j->number) {
        std::printf("    %s\n", source.c_str());
        break;
      }
    std::printf("    -> %s\n", Postfix(ctx, j->program).c_str());
  }
  std::printf("Items:\n");
  for (const RuleListRecord* r = ctx->itemRules; r; r = r->next) {
    std::printf("  %s\n", ListName(kRuleNamesItem, r).c_str());
    // Options are named by the item of the rule set that uses the list.
    uint32_t item = 0;
    // An Item list does not say which setting it belongs to, so the rule sets are searched for one
    // that refers to it. The search ends at the first set whose symbol leads to an item. If none
    // does, `item` stays 0 and the options print as bare numbers.
    for (const RuleSet* set = ctx->exclusive; set && !item; set = set->next)
      if (RuleRefNumber(set->itemRef) == static_cast<uint32_t>(r->number & 0xFFFF)) {
        const SymbolEntry* sym = ItemFindSymbolByNumber(set->symbol);
        item = sym ? sym->item : 0;
      }
    for (auto* e = static_cast<const OptionRule*>(r->entries); e; e = e->next)
      std::printf("    option %s  hide %s  disable %s  third %s\n", ValueName(item, e->option).c_str(),
                  Ref(ctx, e->hideJudge, kRuleNamesJudge).c_str(), Ref(ctx, e->disableJudge, kRuleNamesJudge).c_str(),
                  Ref(ctx, e->thirdJudge, kRuleNamesJudge).c_str());
  }
  std::printf("Actions:\n");
  for (const RuleListRecord* r = ctx->actions; r; r = r->next) {
    std::printf("  %s\n", ListName(kRuleNamesAction, r).c_str());
    for (auto* e = static_cast<const ActionStep*>(r->entries); e; e = e->next) {
      // The target has two meanings: with kind 1 it is a dialog number, otherwise it is the item
      // that receives `value`. That item is also what names the value.
      if (e->targetKind == 1) {
        const DialogRecord* d = CtxFindDialog(CtxGetTemplate(), e->target);
        std::printf("    open dialog %s (%u)\n", d && d->name ? d->name : "?", e->target);
      } else {
        std::printf("    set %s = %s\n", ItemName(ctx, e->target).c_str(),
                    ValueName(e->target, static_cast<uint32_t>(e->value)).c_str());
      }
    }
  }
  std::printf("Transacts:\n");
  for (const RuleListRecord* r = ctx->transacts; r; r = r->next) {
    std::printf("  %s\n", ListName(kRuleNamesTransact, r).c_str());
    // A step without a Judge applies unconditionally, so it reads "always" where Ref would give
    // "-".
    for (auto* e = static_cast<const SetRuleStep*>(r->entries); e; e = e->next)
      std::printf("    when %s apply %s\n", e->judge ? Ref(ctx, e->judge, kRuleNamesJudge).c_str() : "always",
                  Ref(ctx, e->action, kRuleNamesAction).c_str());
  }
  std::printf("AlertActions:\n");
  for (const RuleListRecord* r = ctx->alertActions; r; r = r->next) {
    std::printf("  %s\n", ListName(kRuleNamesAlertAction, r).c_str());
    for (auto* e = static_cast<const AlertActionEntry*>(r->entries); e; e = e->next) {
      // The entry stores just the dialog's number. The name comes from the template, and "?" is
      // printed when the dialog is not found there or has no name.
      const DialogRecord* d = CtxFindDialog(CtxGetTemplate(), e->dialog);
      std::printf("    %s  then %s  dialog %s  control %d\n", SymbolName(static_cast<int>(e->symbol)).c_str(),
                  Ref(ctx, e->transact, kRuleNamesTransact).c_str(), d && d->name ? d->name : "?", e->control);
    }
  }
  std::printf("Alerts:\n");
  for (const RuleListRecord* r = ctx->alerts; r; r = r->next) {
    std::printf("  %s\n", ListName(kRuleNamesAlert, r).c_str());
    for (auto* e = static_cast<const AlertEntry*>(r->entries); e; e = e->next) {
      // The number is printed beside the name, so a message the template does not know can still
      // be traced when its name shows as "?".
      const MessageEntry* m = ResFindMessage(CtxGetTemplate(), e->message);
      std::printf("    when %s  message %s (%u)  icon %d  buttons %d  timing %d  then %s\n",
                  Ref(ctx, e->judge, kRuleNamesJudge).c_str(), m && m->name ? m->name : "?", e->message, e->icon,
                  e->buttons, e->timing, Ref(ctx, e->alertAction, kRuleNamesAlertAction).c_str());
    }
  }
  std::printf("Rule sets:\n");
  // A rule set belongs to one symbol and ties the lists above together. References it leaves at 0
  // come out as "-".
  for (const RuleSet* s = ctx->exclusive; s; s = s->next) {
    std::printf("  %s\n", SymbolName(s->symbol).c_str());
    std::printf("    hide %s  disable %s  third %s\n", Ref(ctx, s->hideJudge, kRuleNamesJudge).c_str(),
                Ref(ctx, s->disableJudge, kRuleNamesJudge).c_str(), Ref(ctx, s->thirdJudge, kRuleNamesJudge).c_str());
    std::printf("    options %s  alerts %s  sets %s, %s\n", Ref(ctx, s->itemRef, kRuleNamesItem).c_str(),
                Ref(ctx, s->alertRef, kRuleNamesAlert).c_str(), Ref(ctx, s->transactRef, kRuleNamesTransact).c_str(),
                Ref(ctx, s->transact2Ref, kRuleNamesTransact).c_str());
  }
}

// Declared ahead because PrintCondition and PrintEntries call each other: a block holds entries,
// and an entry may hold a block.
void PrintEntries(const ModelParseContext* ctx, const CommandEntry* e, int indent);

// Prints one block: its condition, the main entries two columns deeper, then the else part. The
// empty string printed with width `indent` makes the leading spaces, so a block at 4 has its
// entries at 6 and those of a nested block at 8.
void PrintCondition(const ModelParseContext* ctx, const CommandBlock* b, int indent, const char* word) {
  std::printf("%*s%s %s\n", indent, "", word,
              b->condition ? Ref(ctx, b->condition, kRuleNamesJudge).c_str() : "always");
  PrintEntries(ctx, b->main, indent + 2);
  if (!b->elseList) return;
  const CommandEntry* e = b->elseList;
  // An else list made of a single command with a block is shown as "else if" at the same indent,
  // so a long chain does not drift to the right. A second entry, or an entry of another kind,
  // makes it a plain "else".
  if (e->kind == kCmdCommand && !e->next && e->nested) {  // an ElseIf
    PrintCondition(ctx, e->nested, indent, "else if");
    return;
  }
  std::printf("%*selse\n", indent, "");
  PrintEntries(ctx, e, indent + 2);
}

void PrintEntries(const ModelParseContext* ctx, const CommandEntry* e, int indent) {
  for (; e; e = e->next) {
    switch (e->kind) {
      case kCmdGroupType:
        std::printf("%*ssetting %s", indent, "", SymbolName(e->group.symbol).c_str());
        // Number 0 is the plain setting, so the variant is mentioned only for other numbers.
        if (e->group.number) std::printf(" (variant %d)", e->group.number);
        std::printf("\n");
        break;
      case kCmdStringType: {
        // The entry refers to the string by number. A number with no matching string is still
        // listed, marked "(undefined)", so the broken reference stays visible.
        const CommandStringEntry* s = ModelFindCommandString(ctx, static_cast<int32_t>(e->stringNumber));
        std::printf("%*sstring %lld %s\n", indent, "", static_cast<long long>(e->stringNumber),
                    s ? Shown(s->text).c_str() : "(undefined)");
        break;
      }
      case kCmdFontType: std::printf("%*sfont\n", indent, ""); break;
      case kCmdCommand: PrintCondition(ctx, e->nested, indent, "if"); break;
      default: std::printf("%*s(command without a block)\n", indent, ""); break;
    }
  }
}

// Serves every list of RuleListRecord. Rule sets have another type, hence the separate function
// below. An empty list counts 0.
int CountList(const RuleListRecord* r) {
  int n = 0;
  for (; r; r = r->next) ++n;
  return n;
}
int CountRuleSets(const ModelParseContext* ctx) {
  int n = 0;
  for (const RuleSet* s = ctx->exclusive; s; s = s->next) ++n;
  return n;
}
int CountGroups(const ModelParseContext* ctx) {
  int n = 0;
  // The groups are a fixed array of slots in which null means the model has no such group, so only
  // the filled slots are counted.
  for (const CommandBlock* g : ctx->header->groups) n += g != nullptr;
  return n;
}

void Summary(const Parsed& p) {
  const ModelParseContext* c = p.ctx;
  // These two lists have record types of their own, so they are counted here and not through
  // CountList.
  int judges = 0, strings = 0;
  for (const JudgeEntry* j = c->judges; j; j = j->next) ++judges;
  for (const CommandStringEntry* s = c->commandStrings; s; s = s->next) ++strings;
  std::printf(
      "%d Judges, %d Items, %d Actions, %d Transacts, %d AlertActions, %d Alerts, %d rule sets, "
      "%d command groups, %d command strings\n",
      judges, CountList(c->itemRules), CountList(c->actions), CountList(c->transacts), CountList(c->alertActions),
      CountList(c->alerts), CountRuleSets(c), CountGroups(c), strings);
}

// A non-empty result of ResolveDataFile is a host path. An empty one means the file is to be read
// from the root through `path`. The listing needs `p` alive to its end, both for the records and
// for the name tables.
void Rules(const std::string& file, const std::string& printer) {
  std::u16string path;
  const std::string host = ResolveDataFile("rules", file, printer, &path);
  Parsed p;
  std::string bytes;
  if (!host.empty())
    ParseHostFile(host, &p, &bytes);
  else
    ParseRootFile(path, &p);
  std::printf("file %s\n", p.what.c_str());
  Summary(p);
  PrintRules(p);
  std::printf("Command strings:\n");
  for (const CommandStringEntry* s = p.ctx->commandStrings; s; s = s->next)
    std::printf("  %d %s\n", s->number, Shown(s->text).c_str());
  std::printf("Command groups:\n");
  // The same index picks the group's name and its slot. Empty slots are listed too, marked
  // "(none)", so the output has the same groups for every model.
  for (uint32_t g = 0; g < kGroupCount; ++g) {
    std::printf("  %s%s\n", ModelCmdGroupName(g), p.ctx->header->groups[g] ? "" : " (none)");
    if (const CommandBlock* b = p.ctx->header->groups[g]) PrintEntries(p.ctx, b->main, 4);
  }
  // Comes last, so the notes stand together after the listing and are not lost in the middle of
  // it.
  PrintParseNotes(p.report, p.what);
}

void Register(CLI::App& app) {
  // Adds to a subcommand that must already exist, since CLI11 throws when the name is not found.
  // The command that creates "model" therefore has to be registered before this one.
  CLI::App* model = app.get_subcommand("model");
  // Static because the callback reads them after Register has returned. Neither option is marked
  // required here, so either may reach Rules empty.
  static std::string file, printer;
  auto* rules = model->add_subcommand("rules", "Print the compiled rules and command groups of a model data file");
  rules->add_option("PRINTER", printer, "Read the data file the printer's driver names");
  rules->add_option("--file", file, "Read this data file instead: a host path, or a Windows path inside the root");
  AddPrinterAlias(rules, printer);
  rules->callback([] { Rules(file, printer); });
}

// The demo printer's rules: how many, and one compiled Judge.
void Demo() {
  Parsed p;
  ParseRootFile(PrinterDataFile(VxWideToUtf8(kDemoPrinter)), &p);
  std::printf("%s: ", p.what.c_str());
  Summary(p);
  // Moves on until a Judge of size 20 or more, or the last one. With sizes 6, 12 and 24 the third
  // is shown; with 6 and 12 the second. A model without Judges leaves `j` null and the demo ends
  // after the summary.
  const JudgeEntry* j = p.ctx->judges;
  while (j && j->next && j->size < 20) j = j->next;  // one with a little to show
  if (j) {
    std::printf("%s\n", Ref(p.ctx, static_cast<uint64_t>(j->number), kRuleNamesJudge).c_str());
    for (const auto& [number, source] : p.judgeSources)
      if (number == j->number) std::printf("  %s\n", source.c_str());
    std::printf("  -> %s\n", Postfix(p.ctx, j->program).c_str());
  }
}

CommandRegistrar reg(61, Register);
DemoRegistrar demo(62, "rules and commands", Demo);

}  // namespace
}  // namespace voxt
