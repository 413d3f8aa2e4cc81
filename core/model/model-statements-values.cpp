// Value statements of a block (NumericValue, StringValue, OptionCommand) and the
// model-wide texts (FileVersion, UIResDLLName, ExcDepDLLName).
#include <cstring>

#include "core/model/model-statements.h"
#include "core/model/sys-services.h"

namespace {

const ModelNameValue kCharClassWords[] = {
    {"MultiByte", 1}, {"ASCII", 2}, {"Numeric", 4}, {"Capital", 8}, {"Small", 16}, {nullptr, 1},
};
const ModelNameValue kDisplayWords[] = {
    {"Password", 256}, {"ShowCapital", 512}, {"ShowSmall", 1024}, {nullptr, 0},
};

// The node the value statements of the open block act on: the first node of its
// symbol, and only when it is of `kind` (another kind's data has another shape).
ModelNode* BlockNode(ModelParseContext* ctx, uint16_t kind, int* result) {
  ModelNode* node = ModelParseFindNodeBySymbol(ctx, ctx->openSymbol);
  *result = 1;  // no node: accepted, nothing done
  if (node && ModelKindMasked(node->kind) != kind) {
    *result = 0;
    return nullptr;
  }
  return node;
}

// A library name from the data file is loaded later from the driver folder:
// only a bare file name is taken.
bool IsBareFileName(const char* name) {
  if (!name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

int ParseDllName(LexStatement* st, WCHAR** field) {
  TokRewind(&st->value);
  char* narrow = TokReadQuoted(&st->value, nullptr);
  if (narrow && !IsBareFileName(narrow)) {
    SysFree(narrow);
    return 0;
  }
  WCHAR* wide = nullptr;
  if (narrow) {
    int n = static_cast<int>(std::strlen(narrow)) + 1;
    wide = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(n) * 2));
    if (wide) SysAnsiToWide(wide, narrow, n);
    SysFree(narrow);
    if (!wide) return 0;
  }
  SysFree(*field);
  *field = wide;
  return 1;
}

}  // namespace

// ModelParseFileVersion: the whole value, not decoded, at most 14 characters.
int ModelParseFileVersion(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  SysAnsiToWide(ctx->header->fileVersion, st->value.text, 15);
  return 1;
}

int ModelParseUIResDLLName(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseDllName(st, &ctx->header->uiResDllName);
}

int ModelParseExcDepDLLName(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  return ParseDllName(st, &ctx->header->excDepDllName);
}

// ModelParseNumericValue: `n "a b c d e f g h"` -> offsets 0, 2, 12, 16, 20, 4, 6, 8, 10.
// A number past its field refuses the statement and leaves the record as it was.
int ModelParseNumericValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int result;
  ModelNode* node = BlockNode(ctx, kKindNumeric, &result);
  if (!node || !st->value.text[0]) return node ? 1 : result;
  ModelRangeRecord r{};
  LexToken* v = &st->value;
  TokRewind(v);
  char stop = 0;
  bool fits = true;
  if (TokPeek(v) != '"') {
    char* word = TokReadWord(v, &stop);
    bool tooLarge = false;
    const int32_t n = TokParseInt(word ? word : "", nullptr, &tooLarge);
    fits = !tooLarge && TokFits16(n);
    r.unitString = static_cast<int16_t>(n);
  }
  if (stop == '"' || TokSkipPast(v, '"')) {
    int16_t* const narrow[8] = {&r.maxChars, nullptr, nullptr, nullptr, &r.figure5, &r.figure6, &r.numerator,
                                &r.denominator};
    int32_t* const wide[8] = {nullptr, &r.defaultValue, &r.minimum, &r.maximum, nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 8; ++i) {
      const int32_t n = TokReadInt(v, &stop);
      if (narrow[i]) {
        fits = fits && TokFits16(n);
        *narrow[i] = static_cast<int16_t>(n);
      } else {
        *wide[i] = n;
      }
      if (stop == 0 || stop == '"') break;
    }
  }
  if (!fits || v->tooLarge) {
    ModelSetRefusal("a number past its field", nullptr);
    return 0;
  }
  if (!node->data && !(node->data = SysAllocZero(sizeof(ModelRangeRecord)))) return 0;
  *static_cast<ModelRangeRecord*>(node->data) = r;
  return 1;
}

// ModelParseStringValue: `n Class |Display`; the display word counts only when a
// blank stands between the class word and the bar.
int ModelParseStringValue(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  int result;
  ModelNode* node = BlockNode(ctx, kKindString, &result);
  if (!node || !st->value.text[0]) return node ? 1 : result;
  LexToken* v = &st->value;
  TokRewind(v);
  char stop = 0;
  const int32_t length = TokReadInt(v, &stop);
  if (v->tooLarge || !TokFits16(length)) {
    ModelSetRefusal("a length past 16 bits", nullptr);
    return 0;
  }
  if (!node->data && !(node->data = SysAllocZero(sizeof(ModelStringRecord)))) return 0;
  auto* r = static_cast<ModelStringRecord*>(node->data);
  r->maxChars = static_cast<int16_t>(length);
  r->charClass = r->display = 0;
  char* word = TokReadWord(v, &stop);
  r->charClass = TableLookupValueByName(kCharClassWords, word ? word : "");
  if (word && stop != 0 && TokSkipPast(v, '|')) {
    char* display = TokReadWord(v, &stop);
    r->display = TableLookupValueByName(kDisplayWords, display ? display : "");
  }
  return 1;
}

// ModelParseOptionCommand: `{ "prefix" "suffix" }`, on the node of the block's
// symbol and variant.
int ModelParseOptionCommand(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  ModelNode* node = ModelParseFindNode(ctx, ctx->openSymbol, ctx->openVariant);
  if (!node) return 1;
  LexToken* v = &st->value;
  TokRewind(v);
  if (!v->text[0] || !TokSkipPast(v, '{')) return 0;
  auto* cmd = static_cast<ModelOptionCommand*>(SysAllocZero(sizeof(ModelOptionCommand)));
  if (!cmd) return 0;
  char stop = 0;
  cmd->prefix = TokReadQuoted(v, &stop);
  if (stop) cmd->suffix = TokReadQuoted(v, nullptr);
  // A variant node holds its first node's command until it gets its own.
  if (ModelOptionCommand* old = node->command) {
    bool shared = false;
    for (ModelNode* n = ctx->header->nodes; n && !shared; n = n->next) shared = n != node && n->command == old;
    if (!shared) {
      SysFree(old->prefix);
      SysFree(old->suffix);
      SysFree(old);
    }
  }
  node->command = cmd;
  return 1;
}
