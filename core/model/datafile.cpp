// The data file: its path, the parse, the dispatcher and the FileVersion peek.
#include "core/model/datafile.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/model/model-statements.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/spooler.h"

// ModelGetDataFilePath: the first call only asks for the size.
WCHAR* ModelGetDataFilePath(HANDLE printer) {
  DWORD need = 0;
  // Only a failure with ERROR_INSUFFICIENT_BUFFER leaves a usable size in `need`. A size below the
  // fixed structure is turned down too, because the copy into `d` would read past the block.
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      need < sizeof(DRIVER_INFO_2W))
    return nullptr;
  auto* info = static_cast<BYTE*>(SysAllocZero(need));
  if (!info) return nullptr;
  WCHAR* path = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 2, info, need, &need)) {
    // The copy gives an aligned structure, but its pointers still lead into `info`, so the path
    // has to be duplicated before `info` is freed.
    DRIVER_INFO_2W d;
    std::memcpy(&d, info, sizeof d);
    if (d.pDataFile) {
      size_t n = VxWideLen(d.pDataFile);
      // The extra zeroed character is the terminator: a path of 10 characters takes 22 bytes, of
      // which 20 are copied. If this allocation fails, the function returns null.
      path = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(n + 1) * 2));
      if (path) std::memcpy(path, d.pDataFile, n * 2);
    }
  }
  SysFree(info);
  return path;
}

// The parse's node index (see ModelParseContext::nodeIndex).
struct ModelNodeIndex {
  // Keyed by NodeKey. Neither map owns its nodes; they belong to the header's list.
  std::unordered_map<uint32_t, ModelNode*> bySymbolVariant;
  std::unordered_map<int16_t, ModelNode*> bySymbol;
};

ModelParseContext* ModelParseCtxCreate() {
  // No constructor runs on this block, so the zero bytes are the initial state: empty lists, null
  // tails, no last match and an index not yet marked as failed.
  auto* ctx = static_cast<ModelParseContext*>(SysAllocZero(sizeof(ModelParseContext)));
  if (!ctx) return nullptr;
  // ModelParseAddNode uses the header without a check, so a context is handed out only together
  // with one.
  ctx->header = static_cast<ModelHeader*>(SysAllocZero(sizeof(ModelHeader)));
  if (!ctx->header) {
    SysFree(ctx);
    return nullptr;
  }
  return ctx;
}

namespace {

// An empty string means that no reason was given; longer reasons are cut to fit.
char g_refusal[160];

// "what" and the word in quotes, cut to `size`.
void Describe(char* out, size_t size, const char* what, const char* word) {
  // The word is limited to 100 bytes so that a long one does not push out the closing quote: in
  // the 160-byte refusal buffer, a `what` of up to 56 characters still leaves room for both quotes
  // and the terminator.
  if (word)
    std::snprintf(out, size, "%s \"%.100s\"", what ? what : "", word);
  else
    std::snprintf(out, size, "%s", what ? what : "");
}

}  // namespace

const char* ModelGetRefusal() { return g_refusal; }
void ModelSetRefusal(const char* what, const char* word) { Describe(g_refusal, sizeof g_refusal, what, word); }
void ModelClearRefusal() { g_refusal[0] = 0; }

ModelParseReport::~ModelParseReport() { ModelParseReportClear(this); }

void ModelParseReportClear(ModelParseReport* report) {
  if (!report) return;
  for (ModelParseNote* n = report->notes; n;) {
    ModelParseNote* next = n->next;
    SysFree(n);
    n = next;
  }
  report->statements = report->malformed = report->refused = report->leftOut = 0;
  report->firstMalformedLine = report->firstRefusedLine = report->truncatedLine = 0;
  report->firstMalformed[0] = report->firstRefused[0] = 0;
  report->opened = report->noMemory = 0;
  report->notes = nullptr;
  // The tail points into the last note, which is now freed; left as it was, the next append would
  // write through it.
  report->tail = nullptr;
  report->noteCount = report->notesLost = 0;
}

void ModelParseReportNote(ModelParseReport* report, uint32_t line, const char* keyword, const char* what,
                          const char* word) {
  if (!report) return;
  char text[256];
  Describe(text, sizeof text, what, word);
  size_t n = std::strlen(text);
  // The structure already counts one byte of text, so `n` more bytes are enough for the text and
  // its terminator: "refused" needs 8 and adds 7.
  auto* note = static_cast<ModelParseNote*>(SysAllocZero(static_cast<int64_t>(sizeof(ModelParseNote) + n)));
  if (!note) {
    ++report->notesLost;
    return;
  }
  note->line = line;
  std::snprintf(note->keyword, sizeof note->keyword, "%s", keyword ? keyword : "");
  std::memcpy(note->text, text, n + 1);
  // The first note is linked through the report's own head, later ones through the previous note's
  // `next`, which keeps file order without walking the list.
  if (!report->tail) report->tail = &report->notes;
  *report->tail = note;
  report->tail = &note->next;
  ++report->noteCount;
}

void ModelParseNotePart(ModelParseContext* ctx, const LexStatement* st, const char* what, const char* word) {
  if (!ctx || !ctx->report || !st) return;
  // Counted before the note is made, so the total holds even when the note itself finds no memory.
  ++ctx->report->leftOut;
  ModelParseReportNote(ctx->report, st->line, st->keyword.text, what, word);
}

namespace {

void FreeRuleLists(RuleListRecord* r) {
  while (r) {
    RuleListRecord* next = r->next;
    ModelFreeChain(r->entries);
    SysFree(r);
    r = next;
  }
}

// Value data by the kind of the node that holds it.
void FreeNodeData(void* data, uint16_t kind) {
  // The masked kind selects the layout: a chain of options, a boolean record with two texts of its
  // own, or a single block. Treating one as another would leak memory or free the wrong pointers.
  uint16_t k = ModelKindMasked(kind);
  if (ModelKindIsList(k)) {
    ModelFreeOptions(static_cast<ModelOption*>(data), kind);
    return;
  }
  if (k == kKindBoolean) {
    auto* b = static_cast<ModelBoolRecord*>(data);
    SysFree(b->trueText);
    SysFree(b->falseText);
  }
  SysFree(data);
}

// Variant and Identity nodes hold pointers of the earlier nodes they copy: a
// block is freed by the first node that holds it. Pointers are only compared.
// Blocks already met are kept in a set; should it run out of memory, each node
// looks back over the nodes before it instead.
void FreeNodes(ModelNode* head) {
  std::unordered_set<const void*> seen;
  bool useSet = true;
  for (ModelNode* n = head; n; n = n->next) {
    // A null pointer counts as already seen, so nothing below tries to free it.
    bool commandSeen = !n->command, dataSeen = !n->data;
    if (useSet) {
      try {
        // `insert` reports false in `second` for an address it already holds, which marks the
        // block as freed by an earlier node.
        if (!commandSeen) commandSeen = !seen.insert(n->command).second;
        if (!dataSeen) dataSeen = !seen.insert(n->data).second;
      } catch (...) {
        // From here on the set is incomplete and stays unused. The flags start over so that the
        // walk below decides them alone.
        useSet = false;
        commandSeen = !n->command;
        dataSeen = !n->data;
      }
    }
    // Runs only without the set. If the third node shares the first one's data, the walk finds the
    // match at the first node and the block is not freed again.
    for (ModelNode* m = head; !useSet && m != n && !(commandSeen && dataSeen); m = m->next) {
      commandSeen = commandSeen || m->command == n->command;
      dataSeen = dataSeen || m->data == n->data;
    }
    if (!commandSeen) {
      SysFree(n->command->prefix);
      SysFree(n->command->suffix);
      SysFree(n->command);
    }
    if (!dataSeen) FreeNodeData(n->data, n->kind);
  }
  // The nodes go last, since the look-back above still reads the pointers of nodes whose blocks
  // are already freed.
  ModelFreeChain(head);
}

}  // namespace

void ModelParseCtxFree(ModelParseContext* ctx) {
  if (!ctx) return;
  for (CommandStringEntry* e = ctx->commandStrings; e;) {
    CommandStringEntry* next = e->next;
    SysFree(e->text);
    SysFree(e);
    e = next;
  }
  for (JudgeEntry* e = ctx->judges; e;) {
    JudgeEntry* next = e->next;
    SysFree(e->program);
    SysFree(e);
    e = next;
  }
  FreeRuleLists(ctx->itemRules);
  FreeRuleLists(ctx->actions);
  FreeRuleLists(ctx->transacts);
  FreeRuleLists(ctx->alertActions);
  FreeRuleLists(ctx->alerts);
  ModelFreeChain(ctx->exclusive);
  if (ModelHeader* h = ctx->header) {
    FreeNodes(h->nodes);
    SysFree(h->uiResDllName);
    SysFree(h->excDepDllName);
    for (CommandBlock* g : h->groups) ModelFreeCmdBlock(g);
    ModelFreeFontList(h->deviceFonts, h->deviceFontCount);
    ModelFreeFontList(h->fontCartridge, h->cartridgeCount);
    SysFree(h);
  }
  SysFree(ctx->openKeyword);
  // The index was made with `new` and holds maps, so it needs `delete`; the nodes it refers to
  // were freed with the header's list.
  delete ctx->nodeIndex;
  SysFree(ctx);
}

// ModelDispatchStatement: the open block's option and default forms first, then
// the table (the row that matched last, then every row).
namespace {

// A handler's answer: 0, or 3 with the refusal noted.
int Handled(ModelParseContext* ctx, const LexStatement* st, int accepted) {
  // Any answer other than exactly 1 counts as a refusal.
  if (accepted == 1) return 0;
  if (ctx->report) {
    ModelParseReport* r = ctx->report;
    // The old count is tested, so only the first refusal fills these fields, while each refusal
    // gets a note.
    if (r->refused++ == 0) {
      r->firstRefusedLine = st->line;
      std::snprintf(r->firstRefused, sizeof r->firstRefused, "%s", st->keyword.text);
    }
    char text[200] = "refused";
    if (ModelGetRefusal()[0]) std::snprintf(text, sizeof text, "refused: %s", ModelGetRefusal());
    ModelParseReportNote(r, st->line, st->keyword.text, text, nullptr);
  }
  return kLexMalformed;
}

}  // namespace

int ModelDispatchStatement(ModelParseContext* ctx, LexStatement* st) {
  if (!ctx || !st) return kLexMalformed;
  const char* kw = st->keyword.text;
  ModelClearRefusal();
  ctx->current = st;
  if (ctx->openKeyword) {
    // With "PageSize" open, "PageSize" is an option and "DefaultPageSize" its default. Both are
    // tested before the table, so an open block takes precedence over a row of the same name.
    if (std::strcmp(kw, ctx->openKeyword) == 0) return Handled(ctx, st, ModelParseOption(ctx, st));
    if (std::strncmp(kw, "Default", 7) == 0 && std::strcmp(kw + 7, ctx->openKeyword) == 0)
      return Handled(ctx, st, ModelParseDefault(ctx, st));
  }
  const ModelStatementRow* row = nullptr;
  // The stored value is the row plus one, so that 0 can mean none: row 4 is kept as 5. A run of
  // statements with the same keyword thus skips the scan.
  if (ctx->lastMatch && std::strcmp(kModelStatementTable[ctx->lastMatch - 1].keyword, kw) == 0) {
    row = &kModelStatementTable[ctx->lastMatch - 1];
  } else {
    for (const ModelStatementRow* r = kModelStatementTable; r->keyword; ++r) {
      if (std::strcmp(r->keyword, kw) == 0) {
        row = r;
        break;
      }
    }
  }
  if (!row) {
    ctx->lastMatch = 0;
    ModelSetRefusal("no such statement", nullptr);
    return Handled(ctx, st, 0);
  }
  ctx->lastMatch = static_cast<uint32_t>(row - kModelStatementTable) + 1;
  return Handled(ctx, st, row->handler(ctx, st, kModelStatementTable));
}

namespace {

// The statement loop over an open reader; the reader is closed here.
ModelParseContext* ParseReader(LexReader* reader, ModelParseReport* report) {
  ModelParseReportClear(report);
  LexStatement* st = LexCreate();
  ModelParseContext* ctx = st ? ModelParseCtxCreate() : nullptr;
  if (!reader || !ctx) {
    // With `opened` still 0, this tells the two causes apart: `noMemory` is 1 when the reader
    // existed but an allocation failed, and 0 when there was no reader.
    if (!ctx && report) report->noMemory = reader ? 1 : 0;
    LexCloseFile(reader);
    ModelParseCtxFree(ctx);
    LexFree(st);
    return nullptr;
  }
  if (report) report->opened = 1;
  ctx->report = report;
  RuleNamesClear();
  int rc;
  do {
    rc = LexReadStatement(st, reader);
    if (rc == kLexRead) {
      if (report) ++report->statements;
      // The result is not used: a refused statement is noted in the report and the parse goes on,
      // as it does after a malformed one.
      ModelDispatchStatement(ctx, st);
    } else if (rc == kLexMalformed) {
      ModelParseNoteMalformed(report, st);
    }
  } while (rc == kLexRead || rc == kLexMalformed);
  // Must come before LexFree, because the note takes its line and keyword from `st`.
  if (rc == kLexEnd) ModelParseNoteTruncated(report, st);
  RuleNamesFree();
  LexCloseFile(reader);
  LexFree(st);
  // The report is only borrowed and `st` is gone, so the returned context must not keep either
  // pointer.
  ctx->report = nullptr;
  ctx->current = nullptr;
  // Any ending other than the end of the file discards the whole parse, so callers never get a
  // partial model.
  if (rc != kLexEnd) {
    if (report) report->noMemory = 1;
    ModelParseCtxFree(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

void ModelParseNoteMalformed(ModelParseReport* report, const LexStatement* st) {
  if (!report || !st) return;
  if (report->malformed++ == 0) {
    // Records where reading stopped, whereas refusals and truncation use the statement's own
    // `line`.
    report->firstMalformedLine = st->stopLine;
    std::snprintf(report->firstMalformed, sizeof report->firstMalformed, "%s", st->keyword.text);
  }
  ModelParseReportNote(report, st->stopLine, st->keyword.text, "malformed statement (skipped)", nullptr);
}

void ModelParseNoteTruncated(ModelParseReport* report, const LexStatement* st) {
  if (!report || !st || !st->partial) return;
  report->truncatedLine = st->line;
  ModelParseReportNote(report, st->line, st->keyword.text,
                       "the file ends inside this statement (a missing newline, quote or brace); it is lost",
                       nullptr);
}

ModelParseContext* ModelParseDataFileEx(const WCHAR* path, ModelParseReport* report) {
  return ParseReader(LexOpenFile(path), report);
}

ModelParseContext* ModelParseDataFile(const WCHAR* path) { return ModelParseDataFileEx(path, nullptr); }

ModelParseContext* ModelParseBuffer(const BYTE* data, uint32_t size, ModelParseReport* report) {
  // An empty buffer stands for a 0-byte file, which cannot be mapped.
  return ParseReader(size ? LexOpenMemory(data, size) : nullptr, report);
}

// ModelPeekVersionIn: the statement counts only when it ended before the
// bytes' end or the bytes are the whole file (the reader then decided exactly
// as it would over the whole file).
int ModelPeekVersionIn(const BYTE* bytes, uint32_t got, bool whole, WCHAR out[16]) {
  // With the whole file at hand, finding no version is a final answer too.
  bool settled = whole;
  LexReader* reader = got ? LexOpenMemory(bytes, got) : nullptr;
  LexStatement* st = reader ? LexCreate() : nullptr;
  if (st) {
    int rc;
    while ((rc = LexReadStatement(st, reader)) == kLexRead || rc == kLexMalformed) {
      // Tested before the keyword: a FileVersion that uses up the head exactly might have a longer
      // value in the file, so it is left to the full read.
      if (!whole && reader->left == 0) break;  // may run on past the head
      if (rc == kLexRead && std::strcmp(st->keyword.text, "FileVersion") == 0) {
        if (out) SysAnsiToWide(out, st->value.text, 15);
        settled = true;
        break;
      }
    }
  }
  LexFree(st);
  LexCloseFile(reader);
  // If the reader or the statement could not be created for existing bytes, the answer is still 1,
  // so the caller does not go on to a larger read.
  return settled || (got && !st) ? 1 : 0;
}

// ModelPeekFileVersion: reads the file's head first, else the whole file.
int ModelPeekFileVersion(const WCHAR* path, WCHAR out[16]) {
  // The head usually saves reading the rest. A 3,000-byte file is settled in the first round
  // because `got` equals `size`; a 10,000-byte file without a version in its head goes on to the
  // second.
  for (uint32_t want = kModelPeekHead;; want = 0xFFFFFFFFu) {
    BYTE* bytes = nullptr;
    uint32_t got = 0, size = 0;
    // A failed read also returns 1 and leaves `out` untouched.
    if (!FileReadHead(path, want, &bytes, &got, &size)) return 1;
    const int settled = ModelPeekVersionIn(bytes, got, got == size, out);
    SysFree(bytes);
    if (settled) return 1;
  }
}

namespace {

uint32_t NodeKey(int16_t symbol, int16_t variant) {
  // Going through uint16_t stops a negative variant from spreading its sign into the symbol's
  // half: symbol 5 with variant -1 gives 0x0005FFFF.
  return static_cast<uint32_t>(static_cast<uint16_t>(symbol)) << 16 | static_cast<uint16_t>(variant);
}

// The index when it is usable (built with the first node through ModelParseAddNode).
ModelNodeIndex* NodeIndex(ModelParseContext* ctx) {
  if (!ctx || ctx->nodeIndexFailed) return nullptr;
  return ctx->nodeIndex;
}

void DropNodeIndex(ModelParseContext* ctx) {
  delete ctx->nodeIndex;
  ctx->nodeIndex = nullptr;
  // The mark is permanent. An index rebuilt later would lack the earlier nodes, and the finders
  // would report them as missing.
  ctx->nodeIndexFailed = true;
}

}  // namespace

void ModelParseAddNode(ModelParseContext* ctx, ModelNode* node) {
  // The list comes first, so the context owns the node even when indexing fails.
  ModelParseAppend(&ctx->header->nodes, &ctx->nodesTail, node);
  if (ctx->nodeIndexFailed) return;
  try {
    if (!ctx->nodeIndex) ctx->nodeIndex = new ModelNodeIndex;
    // `emplace` keeps an existing entry, so the first node wins, just as in the list walk. Symbol
    // and variant must be set before this call, as the keys are not updated later.
    ctx->nodeIndex->bySymbolVariant.emplace(NodeKey(node->symbol, node->variant), node);
    ctx->nodeIndex->bySymbol.emplace(node->symbol, node);
  } catch (...) {
    DropNodeIndex(ctx);  // out of memory: the finders walk the list
  }
}

ModelNode* ModelParseFindNode(ModelParseContext* ctx, int16_t symbol, int16_t variant) {
  if (ModelNodeIndex* x = NodeIndex(ctx)) {
    auto it = x->bySymbolVariant.find(NodeKey(symbol, variant));
    // A usable index covers every node added through ModelParseAddNode, so a miss is final and the
    // list is not searched.
    return it == x->bySymbolVariant.end() ? nullptr : it->second;
  }
  for (ModelNode* n = ctx && ctx->header ? ctx->header->nodes : nullptr; n; n = n->next)
    if (n->symbol == symbol && n->variant == variant) return n;
  return nullptr;
}

ModelNode* ModelParseFindNodeBySymbol(ModelParseContext* ctx, int16_t symbol) {
  if (ModelNodeIndex* x = NodeIndex(ctx)) {
    auto it = x->bySymbol.find(symbol);
    return it == x->bySymbol.end() ? nullptr : it->second;
  }
  // Reached before the first node is added or after the index was dropped; list order gives the
  // same first match as the index.
  for (ModelNode* n = ctx && ctx->header ? ctx->header->nodes : nullptr; n; n = n->next)
    if (n->symbol == symbol) return n;
  return nullptr;
}
