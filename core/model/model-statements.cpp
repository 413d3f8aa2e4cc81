// The statement table and the block statements: OpenUI, CloseUI, and the
// option and default forms inside a block.
#include "core/model/model-statements.h"

#include <cstdio>
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"

const ModelStatementRow kModelStatementTable[24] = {
    {"FileVersion", ModelParseFileVersion},
    {"OpenUI", ModelParseOpenUI},
    {"CloseUI", ModelParseCloseUI},
    {"NumericValue", ModelParseNumericValue},
    {"StringValue", ModelParseStringValue},
    {"PageValue", ModelParsePageValue},
    {"PageMMValue", ModelParsePageMMValue},
    {"SlotPaper", ModelParseSlotPaper},
    {"OptionCommand", ModelParseOptionCommand},
    {"CommandGroup", ModelParseCommandGroup},
    {"DeviceFonts", ModelParseDeviceFonts},
    {"FontCartridge", ModelParseFontCartridge},
    {"TTFS", ModelParseTTFS},
    {"CommandString", ModelParseCommandString},
    {"Judge", ModelParseJudge},
    {"Item", ModelParseItemRules},
    {"Action", ModelParseAction},
    {"Transact", ModelParseTransact},
    {"AlertAction", ModelParseAlertAction},
    {"Alert", ModelParseAlert},
    {"Exclusive", ModelParseExclusive},
    {"UIResDLLName", ModelParseUIResDLLName},
    {"ExcDepDLLName", ModelParseExcDepDLLName},
    {nullptr, nullptr},
};

namespace {

// Type words of OpenUI; an unknown word counts as PickOne (the end row).
const ModelNameValue kKindWords[] = {
    {"PickOne", kKindPickOne},   {"PickMany", kKindPickMany}, {"Boolean", kKindBoolean},
    {"Numeric", kKindNumeric},   {"String", kKindString},     {"PickPage", static_cast<int16_t>(kKindPickPage)},
    {"PickSlot", static_cast<int16_t>(kKindPickSlot)},        {"FontTbl", static_cast<int16_t>(kKindFontTbl)},
    {"Identity", static_cast<int16_t>(kKindIdentity)},        {"TypeUnknown", static_cast<int16_t>(kKindTypeUnknown)},
    {nullptr, kKindPickOne},
};

constexpr size_t kTypeWordMax = 15;  // the word buffer holds 16 bytes

bool IsBlank(char c) { return LexIs(static_cast<unsigned char>(c), kLexBlank); }
bool IsSpace(char c) { return LexIs(static_cast<unsigned char>(c), kLexBlank | kLexEndOfLine); }

// Copies the word at p (up to '|', a blank or the end) into a 16-byte buffer;
// false when it is longer than 15 bytes. *end receives the byte after it.
bool TypeWord(const char* p, char (&word)[kTypeWordMax + 1], const char** end) {
  size_t n = 0;
  while (p[n] && p[n] != '|' && !IsSpace(p[n])) ++n;
  if (n > kTypeWordMax) return false;
  std::memcpy(word, p, n);
  word[n] = 0;
  *end = p + n;
  return true;
}

void SetSlot(ModelHeader* h, ModelNode* node) {
  ModelNode** slot = ModelHeaderSlot(h, node->item);
  if (!slot) return;
  // The first ordinary node of an item holds its slot; an Identity node only
  // an empty one. The packed model settles it the same way.
  bool identity = node->variant != 0;
  if (!*slot || (!identity && (*slot)->variant != 0)) *slot = node;
}


// The ItemType of an item of the template, or -1 when it has no row.
int TemplateType(uint64_t item) {
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  int lo = 0, hi = t.count - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (t.rows[mid].item == item) return static_cast<int>(ItemLayoutType(t.rows[mid].layout));
    if (t.rows[mid].item < item) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

}  // namespace

// ModelKindFitsItemType: the kind is read the way the default is (by its low
// byte), so every kind that can hand an item a value is checked.
bool ModelKindFitsItemType(uint16_t kind, uint32_t type) {
  const bool number = ItemTypeIsNumber(type), bit = ItemTypeIsBit(type);
  const uint16_t low = kind & 0xFF;
  if (low & (kKindPickOne | kKindPickMany)) return number || bit;
  switch (low) {
    case kKindBoolean: return number || bit;
    case kKindNumeric: return number;
    case kKindString: return ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type);
    default: return true;  // no value data a setting could take
  }
}

uint16_t ModelParseUiType(ModelParseContext* ctx, const char* text, ModelNode** shared, int16_t* identitySymbol) {
  if (shared) *shared = nullptr;
  if (identitySymbol) *identitySymbol = 0;
  char word[kTypeWordMax + 1];
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (!TypeWord(p, word, &p)) return 0;
  auto kind = static_cast<uint16_t>(TableLookupValueByName(kKindWords, word));
  if (std::strcmp(word, "Identity") == 0) {
    while (IsSpace(*p)) ++p;
    if (*p != '*') return 0;
    ++p;
    size_t n = 0;
    while (p[n] && !IsSpace(p[n])) ++n;
    char name[128];
    if (n == 0 || n >= sizeof name) return 0;
    std::memcpy(name, p, n);
    name[n] = 0;
    const SymbolEntry* sym = ItemFindSymbolByName(name);
    if (!sym) return 0;
    if (identitySymbol) *identitySymbol = static_cast<int16_t>(sym->symbol);
    if (ModelNode* other = ModelParseFindNodeBySymbol(ctx, static_cast<int16_t>(sym->symbol))) {
      if (shared) *shared = other;
      return static_cast<uint16_t>(other->kind | kKindIdentity);
    }
    return kKindIdentity;
  }
  if (const char* bar = std::strchr(p, '|')) {
    const char* q = bar + 1;
    while (IsBlank(*q)) ++q;
    char flag[kTypeWordMax + 1];
    if (!TypeWord(q, flag, &q)) return 0;
    kind = static_cast<uint16_t>(kind | static_cast<uint16_t>(TableLookupValueByName(kKindWords, flag)));
  }
  return kind;
}

// ModelParseOpenUI: `*OpenUI *Symbol [variant]: Type[ | Flag]`.
int ModelParseOpenUI(ModelParseContext* ctx, LexStatement* st, const ModelStatementRow*) {
  if (ctx->openKeyword) {
    ModelSetRefusal("a block is already open:", ctx->openKeyword);
    return 0;
  }
  if (st->word1.text[0] != '*') {
    ModelSetRefusal("no asterisk before the symbol name", st->word1.text);
    return 0;
  }
  const char* name = st->word1.text + 1;
  const SymbolEntry* sym = ItemFindSymbolByName(name);
  if (!sym) {
    ModelSetRefusal("unknown symbol name", name);
    return 0;
  }
  auto symbol = static_cast<int16_t>(sym->symbol);
  ModelNode* first = st->word2.length ? ModelParseFindNodeBySymbol(ctx, symbol) : nullptr;
  ModelNode* node = nullptr;
  if (first) {
    node = static_cast<ModelNode*>(SysAllocZero(sizeof(ModelNode)));
    if (!node) return 0;
    *node = *first;  // shares option command, rules, data, kind and default
    node->next = nullptr;
    bool tooLarge = false;
    const int32_t variant = TokParseInt(st->word2.text, nullptr, &tooLarge);
    if (tooLarge || !TokFits16(variant)) {
      SysFree(node);
      ModelSetRefusal("a variant number past 16 bits:", st->word2.text);
      return 0;
    }
    node->variant = static_cast<int16_t>(variant);
  } else {
    ModelNode* shared = nullptr;
    int16_t identity = 0;
    uint16_t kind = ModelParseUiType(ctx, st->value.text, &shared, &identity);
    if (kind == 0) {
      ModelSetRefusal("an over-long type word or an Identity of an unknown symbol in", st->value.text);
      return 0;
    }
    const int type = TemplateType(sym->item);
    if (type >= 0 && !ModelKindFitsItemType(kind, static_cast<uint32_t>(type))) {
      char why[96];
      std::snprintf(why, sizeof why, "a node of kind 0x%04x cannot hold the value of item %u (type %d):",
                    kind, static_cast<unsigned>(sym->item), type);
      ModelSetRefusal(why, name);
      return 0;
    }
    node = static_cast<ModelNode*>(SysAllocZero(sizeof(ModelNode)));
    if (!node) return 0;
    node->symbol = symbol;
    node->item = sym->item;
    node->kind = kind;
    node->variant = identity;
    if (shared) {
      node->defaultValue = shared->defaultValue;
      node->data = shared->data;
    }
  }
  ctx->openKeyword = ModelCopyText(name);
  if (!ctx->openKeyword) {
    SysFree(node);
    return 0;
  }
  if (!first) SetSlot(ctx->header, node);
  ctx->openSymbol = node->symbol;
  ctx->openVariant = node->variant;
  ModelParseAddNode(ctx, node);
  return 1;
}

// ModelParseCloseUI: the default option number becomes its index in the list.
int ModelParseCloseUI(ModelParseContext* ctx, LexStatement*, const ModelStatementRow*) {
  ModelNode* node = ctx->openKeyword ? ModelParseFindNode(ctx, ctx->openSymbol, ctx->openVariant) : nullptr;
  if (node && (node->kind & kKindPickOne)) {
    uint16_t index = 0, count = 0;
    bool found = false;
    for (auto* o = static_cast<ModelOption*>(node->data); o; o = o->next, ++count) {
      if (!found && static_cast<uint16_t>(o->number) == node->defaultValue) {
        index = count;
        found = true;
      }
    }
    // A variant node's default was copied as an index: it stays when it fits.
    if (found || node->variant == 0 || node->defaultValue >= count) node->defaultValue = index;
  }
  SysFree(ctx->openKeyword);
  ctx->openKeyword = nullptr;
  ctx->openSymbol = 0;
  ctx->openVariant = 0;
  ctx->lastMatch = 0;
  return 1;
}

// ModelParseDefault: `*Default<Symbol>: value`, the value cut at its first blank.
int ModelParseDefault(ModelParseContext* ctx, LexStatement* st) {
  ModelNode* node = ModelParseFindNode(ctx, ctx->openSymbol, ctx->openVariant);
  if (!node) return 1;
  char* v = st->value.text;
  for (char* p = v; *p; ++p)
    if (IsSpace(*p)) {
      *p = 0;
      break;
    }
  uint16_t k = ModelKindMasked(node->kind);
  if (node->kind & kKindPickOne) {
    const OptionNameEntry* o = ItemFindOptionByName(v);
    if (!o) return 0;
    node->defaultValue = static_cast<uint16_t>(o->option);
  } else if (k == kKindBoolean) {
    if (!node->data && !(node->data = SysAllocZero(sizeof(ModelBoolRecord)))) return 0;
    static_cast<ModelBoolRecord*>(node->data)->value = TokLookupBoolean(v);
  } else if (k == kKindString) {
    if (!node->data && !(node->data = SysAllocZero(sizeof(ModelStringRecord)))) return 0;
    if (const OptionNameEntry* o = ItemFindOptionByName(v))
      static_cast<ModelStringRecord*>(node->data)->defaultOption = static_cast<int16_t>(o->option);
    else
      return 0;
  }
  return 1;
}

namespace {

// Adds an option entry of the node's size unless its number is already listed.
// 1 added or already there, 0 out of memory.
// One walk both finds a listed number and the end of the list: a node holds at
// most one entry per option name.
int AddOption(ModelNode* node, const OptionNameEntry* name, LexToken* value, bool readText) {
  ModelOption** p = reinterpret_cast<ModelOption**>(&node->data);
  for (; *p; p = &(*p)->next)
    if ((*p)->number == name->option) return 1;  // the first text stays
  auto* o = static_cast<ModelOption*>(SysAllocZero(ModelOptionEntrySize(node->kind)));
  if (!o) return 0;
  o->number = name->option;
  if (readText) o->text = TokReadQuoted(value, nullptr);
  *p = o;
  return 1;
}

// `IDList { Opt1 { Opt2 "text" } ... }`: an unknown name ends the list.
int ParseIdList(ModelNode* node, LexToken* value) {
  char stop = 0;
  char* word = TokReadWord(value, &stop);
  if (!word || std::strcmp(word, "IDList") != 0) return 0;
  if (stop != '{' && !TokSkipPast(value, '{')) return 0;
  for (;;) {
    char c = TokPeek(value);
    if (c == 0 || c == '}') break;
    bool braced = c == '{';
    if (braced) ++value->length;
    char* name = TokReadWord(value, &stop);
    const OptionNameEntry* entry = name && *name ? ItemFindOptionByName(name) : nullptr;
    if (!entry) break;
    bool text = false;
    if (braced && stop != '}') {
      text = TokPeek(value) == '"';
      if (!AddOption(node, entry, value, text)) return 0;
      if (TokPeek(value) == '}') ++value->length;
      else break;
    } else {
      if (!AddOption(node, entry, value, false)) return 0;
      if (!braced && stop == '}') break;
    }
  }
  return 1;
}

}  // namespace

// ModelParseOption: `*Symbol Option: "text"`, `*Symbol True: "..."`, or
// `*Symbol: IDList {...}`. Works on the first node of the block's symbol.
int ModelParseOption(ModelParseContext* ctx, LexStatement* st) {
  ModelNode* node = ModelParseFindNodeBySymbol(ctx, ctx->openSymbol);
  if (!node) return 1;
  uint16_t k = ModelKindMasked(node->kind);
  TokRewind(&st->value);
  if (st->word1.length) {
    if (ModelKindIsList(k)) {
      const OptionNameEntry* entry = ItemFindOptionByName(st->word1.text);
      if (!entry) return 0;
      return AddOption(node, entry, &st->value, st->value.text[0] != 0);
    }
    if (k == kKindBoolean) {
      if (!node->data && !(node->data = SysAllocZero(sizeof(ModelBoolRecord)))) return 0;
      auto* b = static_cast<ModelBoolRecord*>(node->data);
      if (!st->value.text[0]) return 1;
      char* text = TokReadQuoted(&st->value, nullptr);
      char** slot = TokLookupBoolean(st->word1.text) ? &b->trueText : &b->falseText;
      SysFree(*slot);
      *slot = text;
      return 1;
    }
    return 0;  // String and Numeric entries have no room for options
  }
  if (!ModelKindIsList(k)) return 0;
  return ParseIdList(node, &st->value);
}
