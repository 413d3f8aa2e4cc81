// Font statements: the DeviceFonts and FontCartridge lists and the TrueType
// substitution pairs (TTFS) of a FontTbl option. Elements are counted first and
// filled afterwards; a fill that finds more elements than counted (an escaped
// brace inside a name skews the count) refuses the statement.
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/model-statements.h"
#include "core/model/sys-services.h"

namespace {

// After `IDList {`: the number of `{ ... }` elements up to the list's closing
// brace. False when the value does not begin that way.
bool CountElements(LexToken* v, int32_t* count) {
  TokRewind(v);
  char stop = 0;
  char* word = TokReadWord(v, &stop);
  if (!word || std::strcmp(word, "IDList") != 0) return false;
  if (stop != '{' && !TokSkipPast(v, '{')) return false;
  int32_t n = 0;
  const char* p = v->text + v->length;
  for (;;) {
    p = std::strpbrk(p, "{}");
    if (!p || *p == '}') break;
    ++n;
    p = std::strchr(p + 1, '}');
    if (!p) break;
    ++p;
  }
  *count = n;
  return true;
}

// Moves into the next element: true when the cursor stood on its '{'.
bool EnterElement(LexToken* v) {
  if (TokPeek(v) != '{') return false;
  ++v->length;
  return true;
}

// DeviceFonts and FontCartridge: `IDList { { "Name" 1 } { "Name2" 2 } }`.
int ParseFontList(LexStatement* st, ModelFontRef*** list, int32_t* listCount) {
  LexToken* v = &st->value;
  int32_t count = 0;
  if (!CountElements(v, &count)) return 0;
  auto** refs = count ? static_cast<ModelFontRef**>(SysAllocZero(static_cast<int64_t>(count) * 8)) : nullptr;
  if (count && !refs) return 0;
  int32_t filled = 0;
  while (EnterElement(v)) {
    char stop = 0;
    char* name = TokReadQuoted(v, &stop);
    if (!name) break;
    auto* ref = filled < count ? static_cast<ModelFontRef*>(SysAllocZero(sizeof(ModelFontRef))) : nullptr;
    if (!ref) {  // more elements than counted, or out of memory
      SysFree(name);
      ModelFreeFontList(refs, filled);
      return 0;
    }
    ref->name = name;
    if (stop) ref->number = TokReadInt(v, &stop);
    if (v->tooLarge) {  // a font number past 32 bits
      SysFree(name);
      SysFree(ref);
      ModelFreeFontList(refs, filled);
      ModelSetRefusal("a font number past 32 bits", nullptr);
      return 0;
    }
    refs[filled++] = ref;
    if (!TokSkipPast(v, '}')) break;
  }
  ModelFreeFontList(*list, *listCount);
  *list = refs;
  *listCount = filled;
  return 1;
}

}  // namespace

int ModelParseDeviceFonts(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseFontList(st, &ctx->header->deviceFonts, &ctx->header->deviceFontCount);
}

int ModelParseFontCartridge(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseFontList(st, &ctx->header->fontCartridge, &ctx->header->cartridgeCount);
}

// ModelParseTTFS: `*TTFS S Table: IDList { { "TrueType" "device" } ... }`.
int ModelParseTTFS(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  ModelNode* node = ModelParseFindNodeBySymbol(ctx, ctx->openSymbol);
  if (!node) return 1;
  if (ModelKindMasked(node->kind) != kKindFontTbl || !st->word2.length) return 0;
  const OptionNameEntry* name = ItemFindOptionByName(st->word2.text);
  ModelOption* table = name ? ModelFindOption(node, name->option) : nullptr;
  if (!table) return 0;
  LexToken* v = &st->value;
  int32_t count = 0;
  if (!CountElements(v, &count)) return 0;
  char** tt = count ? static_cast<char**>(SysAllocZero(static_cast<int64_t>(count) * 8)) : nullptr;
  char** dev = count ? static_cast<char**>(SysAllocZero(static_cast<int64_t>(count) * 8)) : nullptr;
  int32_t filled = 0;
  bool ok = !count || (tt && dev);
  while (ok && EnterElement(v)) {
    char stop = 0;
    char* first = TokReadQuoted(v, &stop);
    char* second = first ? TokReadQuoted(v, &stop) : nullptr;
    if (!first || !second) {  // an incomplete pair ends the list
      SysFree(first);
      break;
    }
    if (filled == count) {
      SysFree(first);
      SysFree(second);
      ok = false;
      break;
    }
    tt[filled] = first;
    dev[filled++] = second;
    if (!TokSkipPast(v, '}')) break;
  }
  if (!ok) {
    for (int32_t i = 0; i < filled; ++i) {
      SysFree(tt[i]);
      SysFree(dev[i]);
    }
    SysFree(tt);
    SysFree(dev);
    return 0;
  }
  for (int32_t i = 0; i < table->pairCount; ++i) {
    if (table->trueTypeNames) SysFree(table->trueTypeNames[i]);
    if (table->deviceNames) SysFree(table->deviceNames[i]);
  }
  SysFree(table->trueTypeNames);
  SysFree(table->deviceNames);
  table->trueTypeNames = tt;
  table->deviceNames = dev;
  table->pairCount = filled;
  return 1;
}
