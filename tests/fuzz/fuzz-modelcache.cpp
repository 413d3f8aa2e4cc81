// Fuzz target: the cache-file loader's checks and relocation, on bytes of any
// shape. Whatever the loader accepts is then read the way the model queries
// read it, so a record the checks let through unsafely shows.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/model/context.h"
#include "core/model/image.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"

namespace {

size_t Touch(const char* s) { return s ? std::strlen(s) : 0; }

// Rule lists: every entry and the programs they name (read to the return).
size_t Program(uint64_t p) {
  // Each step is four bytes, read as two 16-bit halves, and only the pair 3, 10 ends the walk.
  // There is no length limit, so a program accepted without that pair would be read past its end.
  // The pair itself is not counted: if it comes third, the result is 2.
  size_t n = 0;
  for (auto* q = reinterpret_cast<const BYTE*>(p); q; q += 4, ++n)
    if (ImageLoad<uint16_t>(q) == 3 && ImageLoad<uint16_t>(q + 2) == 10) break;
  return n;
}

// Both branches are walked whatever the condition holds, and kind 3 entries recurse into a nested
// block. The walk ends only if neither the lists nor the nesting loop back on themselves.
size_t Block(const CommandBlock* b) {
  if (!b) return 0;
  auto blk = ImageLoad<CommandBlock>(b);
  size_t n = Program(blk.condition);
  for (const CommandEntry* list : {blk.main, blk.elseList})
    for (auto* e = reinterpret_cast<const BYTE*>(list); e; e = ImageLoad<const BYTE*>(e)) {
      uint64_t kind = ImageLoad<uint64_t>(e + 8);
      // The length is at offset 16 and the text pointer at 24. Reading just the last byte, text[4]
      // for a length of 5, tests the far end of the stated range.
      if (kind == 2) {
        auto* text = ImageLoad<const BYTE*>(e + 24);
        if (text) n += text[ImageLoad<uint64_t>(e + 16) - 1];
      } else if (kind == 3) {
        n += Block(ImageLoad<const CommandBlock*>(e + 16));
      }
    }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The context is built once and shared by later inputs; only its model pointer changes from one
  // to the next.
  static DriverContext* ctx = [] {
    static DriverContext c{};
    CtxInitItems(&c);
    return &c;
  }();
  CompiledModel* m = ImageLoadBytes(data, size);
  if (!m) return 0;
  ctx->model = m;
  size_t sink = 0;
  const ModelHeader& h = m->header;
  // Ids are tried whether or not the model has a node for them, so lookups that find nothing are
  // covered too.
  for (uint32_t item = 1; item <= 1600; ++item) {
    sink += ModelHeaderGetDefault(item, &h) + static_cast<size_t>(ModelCountOptions(static_cast<uint16_t>(item), ctx));
  }
  for (ModelNode* p = h.nodes; p; p = ModelReadNode(p).next) {
    const ModelNode n = ModelReadNode(p);
    if (n.command) {
      auto c = ImageLoad<ModelOptionCommand>(n.command);
      sink += Touch(c.prefix) + Touch(c.suffix);
    }
    const ImageShape shape = ImageDataShape(n.kind);
    if (shape == kShapeBool && n.data) {
      auto b = ImageLoad<ModelBoolRecord>(n.data);
      sink += Touch(b.trueText) + Touch(b.falseText);
    }
    // For other kinds the data is not an option list, so this check must come before the cast
    // below.
    if (!ModelKindIsList(n.kind)) continue;
    for (auto* o = static_cast<const ModelOption*>(n.data); o; o = ImageLoad<const ModelOption*>(o)) {
      const ModelOption opt = ModelReadOption(o, n.kind);
      sink += Touch(opt.text);
      if (shape == kShapePage) {
        RECTL r;
        SIZEL s;
        sink += static_cast<size_t>(PaperFindPrintableArea(ctx, &r, &s, static_cast<uint16_t>(opt.number)));
      } else if (shape == kShapeSlot) {
        for (int32_t i = 0; i < opt.paperCount; ++i)
          sink += ImageLoad<uint16_t>(reinterpret_cast<const BYTE*>(opt.papers) + 2 * i);
      } else if (shape == kShapeFont) {
        // The two name arrays run in parallel, with pairCount pointers of 8 bytes in each.
        for (int32_t i = 0; i < opt.pairCount; ++i)
          sink += Touch(ImageLoad<const char*>(reinterpret_cast<const BYTE*>(opt.trueTypeNames) + 8 * i)) +
                  Touch(ImageLoad<const char*>(reinterpret_cast<const BYTE*>(opt.deviceNames) + 8 * i));
      }
    }
  }
  for (const RuleSet* r = h.rules; r; r = ImageLoad<RuleSet>(r).next) {
    const auto row = ImageLoad<RuleSet>(r);
    sink += Program(row.hideJudge) + Program(row.disableJudge) + Program(row.thirdJudge);
    for (auto* e = reinterpret_cast<const BYTE*>(row.itemRef); e; e = ImageLoad<const BYTE*>(e))
      sink += Program(ImageLoad<uint64_t>(e + 8)) + Program(ImageLoad<uint64_t>(e + 16));
  }
  for (CommandBlock* g : h.groups) sink += Block(g);
  int32_t count = 0;
  // The lists returned belong to the caller and are freed here, while the model is still loaded.
  for (FontListEntry* list : {ModelGetDeviceFonts(ctx, &count), ModelGetCartridgeFonts(ctx, &count)}) SysFree(list);
  SysFree(ModelGetFontSubstitutions(ctx, &count));
  sink += PaperFindBySize(ctx, 2100, 2970, 1);
  if (const WCHAR* res = ModelGetResDllName(ctx))
    for (const WCHAR* c = res; *c; ++c) sink += *c;
  // The context outlives this input, so its pointer is cleared before the model is freed.
  ctx->model = nullptr;
  SysFree(m);
  // The result depends on the sum, which keeps the reads above from being optimised away as
  // unused.
  return sink == 0xFFFFFFFF ? 1 : 0;
}
