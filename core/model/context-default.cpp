// The default copy: a whole DEVMODE mirroring the settings as they were loaded,
// with font-list buffers of its own so that freeing either side never leaves
// the other naming a freed buffer.
#include <cstdlib>
#include <cstring>

#include "core/model/item-buffer.h"
#include "core/model/item.h"

namespace {

struct FontList {
  uint32_t countItem;
  uint32_t bufferItem;
  uint32_t entrySize;
};
constexpr FontList kFontLists[] = {{10006, 10007, 68}, {10008, 10009, 68}, {10004, 10005, 128}};

}  // namespace

// CtxFreeDefaultFontData: the copy's handles are cleared with their buffers.
int CtxFreeDefaultFontData(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->defaultDevmode) return 0;
  for (const FontList& f : kFontLists) {
    ItemRecord* rec = ItemFindById(ctx, f.bufferItem);
    uint32_t id = static_cast<uint32_t>(ItemReadDefaultValue(ctx, rec));
    if (id) ItemBufferFree(ctx, id);
    ItemWriteDefaultValue(ctx, rec, 0);
  }
  return 1;
}

// CtxSaveDefaultDevmode: a list is copied only when its buffer holds all the
// entries its count claims.
int CtxSaveDefaultDevmode(DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !ctx->defaultDevmode) return 0;
  CtxFreeDefaultFontData(ctx);
  std::memcpy(ctx->defaultDevmode->bytes, ctx->devmode->bytes, sizeof(DriverDevmode));
  for (const FontList& f : kFontLists) {
    ItemRecord* countRec = ItemFindById(ctx, f.countItem);
    ItemRecord* bufferRec = ItemFindById(ctx, f.bufferItem);
    uint32_t count = static_cast<uint32_t>(ItemReadValue(ctx, countRec)) & 0xFFFF;
    uint32_t size = 0;
    void* src = ItemBufferGet(ctx, static_cast<uint32_t>(ItemReadValue(ctx, bufferRec)), &size);
    uint64_t need = static_cast<uint64_t>(count) * f.entrySize;
    uint32_t id = 0;
    if (count && src && need <= size) {
      void* copy = std::malloc(need);  // the buffer table owns malloc blocks
      if (copy) {
        std::memcpy(copy, src, need);
        id = ItemBufferAdd(ctx, copy, static_cast<uint32_t>(need));
      }
    }
    ItemWriteDefaultValue(ctx, countRec, id ? count : 0);
    ItemWriteDefaultValue(ctx, bufferRec, id);
  }
  return 1;
}
