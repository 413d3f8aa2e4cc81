// Fuzz target: the model data-file reader and its statement handlers, on
// bytes of any shape, under the single-byte and the double-byte code page.
#include <cstddef>
#include <cstdint>

#include "core/model/datafile.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static UINT current = 1252;
  UINT wanted = size && (data[size - 1] & 1) ? 932 : 1252;
  if (wanted != current && VxSetAnsiCodePage(wanted)) current = wanted;
  if (size > 0xFFFFFFFFu) return 0;
  ModelParseReport report{};
  ModelParseContext* ctx = ModelParseBuffer(data, static_cast<uint32_t>(size), &report);
  if (ctx) {
    // Walk what was built, as the dump does, so dangling or short records show.
    for (ModelNode* n = ctx->header->nodes; n; n = n->next) {
      if (!ModelKindIsList(n->kind)) continue;
      for (auto* o = static_cast<ModelOption*>(n->data); o; o = o->next) {
        uint16_t k = ModelKindMasked(n->kind);
        if (k == kKindPickSlot)
          for (int32_t i = 0; i < o->paperCount; ++i) (void)o->papers[i];
        if (k == kKindFontTbl)
          for (int32_t i = 0; i < o->pairCount; ++i) (void)(o->trueTypeNames[i][0] + o->deviceNames[i][0]);
        if (k == kKindPickPage)
          for (ModelPageArea* a = o->areas; a; a = a->next) (void)a->numbers[5];
      }
    }
    for (int32_t i = 0; i < ctx->header->deviceFontCount; ++i) (void)ctx->header->deviceFonts[i]->name[0];
  }
  ModelParseCtxFree(ctx);
  return 0;
}
