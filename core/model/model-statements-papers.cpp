// Paper statements: PageValue and PageMMValue of a PickPage block, SlotPaper of a
// PickSlot block. They write the 40-byte entries only those kinds have.
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/model-statements.h"
#include "core/model/sys-services.h"

namespace {

// The option named by the second word in the node of the open block; null with
// *result = 1 when the block has no node (accepted), 0 otherwise.
ModelOption* TargetOption(ModelParseContext* ctx, LexStatement* st, uint16_t kind, int* result) {
  ModelNode* node = ModelParseFindNodeBySymbol(ctx, ctx->openSymbol);
  *result = node ? 0 : 1;
  if (!node || ModelKindMasked(node->kind) != kind || !st->word2.length || !st->value.text[0]) return nullptr;
  const OptionNameEntry* name = ItemFindOptionByName(st->word2.text);
  return name ? ModelFindOption(node, name->option) : nullptr;
}

// An option number for an option name, else -1.
int64_t OptionNumber(const char* word) {
  const OptionNameEntry* e = word && *word ? ItemFindOptionByName(word) : nullptr;
  return e ? static_cast<int64_t>(e->option) : -1;
}

}  // namespace

// ModelParsePageValue: `*PageValue S Paper: Res Orient [CondSym CondOpt] "x y pw pl w l"`.
int ModelParsePageValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int result;
  ModelOption* paper = TargetOption(ctx, st, kKindPickPage, &result);
  if (!paper) return result;
  LexToken* v = &st->value;
  TokRewind(v);
  ModelPageArea area{};
  char stop = 0;
  char* word = TokReadWord(v, &stop);
  int64_t key = OptionNumber(word);
  if (key < 0) {
    if (!word || !SysIsAllDigits(word)) return 0;
    bool tooLarge = false;
    key = TokParseInt(word, nullptr, &tooLarge);
    if (key == 0 || key > 0xFFFF) {
      ModelSetRefusal(key ? "a resolution past 16 bits:" : "a resolution of 0 or none:", word);
      return 0;
    }
  }
  area.key1 = static_cast<uint16_t>(key);
  if (stop == '"') return 0;  // the orientation is missing
  int64_t orient = OptionNumber(TokReadWord(v, &stop));
  if (orient < 0) return 0;
  area.key2 = static_cast<uint16_t>(orient);
  bool pastQuote = stop == '"';
  if (!pastQuote && stop != 0 && TokPeek(v) != '"') {  // a condition
    char* symName = TokReadWord(v, &stop);
    const SymbolEntry* sym = symName && *symName ? ItemFindSymbolByName(symName) : nullptr;
    if (!sym || stop == '"' || stop == 0) return 0;
    area.condSymbol = sym->symbol;
    char* cond = TokReadWord(v, &stop);
    if (!cond || !*cond) return 0;
    int64_t opt = OptionNumber(cond);
    area.condValue = static_cast<uint16_t>(opt >= 0 ? opt : TokLookupBoolean(cond));
    pastQuote = stop == '"';
  }
  if (pastQuote || TokSkipPast(v, '"')) {
    for (int i = 0; i < 6; ++i) {
      area.numbers[i] = TokReadInt(v, &stop);
      if (stop == 0 || stop == '"') break;
    }
  }
  if (v->tooLarge) {
    ModelSetRefusal("a number past 32 bits", nullptr);
    return 0;
  }
  auto* rec = static_cast<ModelPageArea*>(SysAllocZero(sizeof(ModelPageArea)));
  if (!rec) return 0;
  *rec = area;
  ModelPageArea** p = &paper->areas;
  while (*p) p = &(*p)->next;
  *p = rec;
  return 1;
}

// ModelParsePageMMValue: `*PageMMValue S Paper: "width length"` in 0.1 mm.
int ModelParsePageMMValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int result;
  ModelOption* paper = TargetOption(ctx, st, kKindPickPage, &result);
  if (!paper) return result;
  LexToken* v = &st->value;
  TokRewind(v);
  if (!TokSkipPast(v, '"')) return 1;
  char stop = 0;
  const int32_t width = TokReadInt(v, &stop);
  const int32_t length = stop != 0 && stop != '"' ? TokReadInt(v, &stop) : paper->length;
  if (v->tooLarge) {
    ModelSetRefusal("a number past 32 bits", nullptr);
    return 0;
  }
  paper->width = width;
  paper->length = length;
  return 1;
}

// ModelParseSlotPaper: `*SlotPaper S Source: { Paper1 Paper2 ... }`. The words are
// counted, then filled; a fill that does not match the count refuses the list.
int ModelParseSlotPaper(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int result;
  ModelOption* source = TargetOption(ctx, st, kKindPickSlot, &result);
  if (!source) return result;
  LexToken* v = &st->value;
  TokRewind(v);
  if (!TokSkipPast(v, '{')) return 0;
  int32_t count = 0;
  for (const char* p = v->text + v->length; *p && *p != '}';) {
    if (LexIs(static_cast<unsigned char>(*p), kLexBlank | kLexEndOfLine)) {
      ++p;
      continue;
    }
    ++count;
    while (*p && *p != '}' && !LexIs(static_cast<unsigned char>(*p), kLexBlank | kLexEndOfLine)) ++p;
  }
  uint16_t* papers = count ? static_cast<uint16_t*>(SysAllocZero(static_cast<int64_t>(count) * 2)) : nullptr;
  if (count && !papers) return 0;
  int32_t filled = 0;
  for (;;) {
    char c = TokPeek(v);
    if (c == 0 || c == '}') break;
    char stop = 0;
    char* word = TokReadWord(v, &stop);
    int64_t number = OptionNumber(word);
    if (number < 0 || filled == count) {  // unknown name, or more words than counted
      SysFree(papers);
      return 0;
    }
    papers[filled++] = static_cast<uint16_t>(number);
    if (stop == '}') break;
  }
  if (filled != count) {
    SysFree(papers);
    return 0;
  }
  SysFree(source->papers);
  source->papers = papers;
  source->paperCount = count;
  return 1;
}
