// Clipping: the page's clip follows the engine's clip object, remembered in a
// cache so an unchanged clip goes once; clip regions as span commands.
#include "graphics/draw/clip.h"

#include <algorithm>

#include "graphics/device/pdev.h"
#include "graphics/draw/path.h"
#include "graphics/output/commands.h"

namespace {

ClipCache* Cache(PhysicalDevice* pdev) { return static_cast<ClipCache*>(pdev->clipCache); }

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// No clip on the page: a reset when one may be in force (always, unless
// `whenSet`).
int NoClip(PhysicalDevice* pdev, bool whenSet) {
  ClipCache* cache = Cache(pdev);
  if (whenSet && cache && cache->type == kClipTypeNone) return 0;
  if (!CmdClipReset(&pdev->output)) return -1;
  if (cache) cache->type = kClipTypeNone;
  return 0;
}

// Records a clip just sent.
void Record(PhysicalDevice* pdev, const CLIPOBJ* pco, uint32_t type) {
  ClipCache* cache = Cache(pdev);
  if (!cache) return;
  cache->valid = 1;
  cache->identifier = pco->iUniq;
  cache->type = type;
  if (type == kClipTypeRect) cache->bounds = pco->rclBounds;
}

}  // namespace

// ClipSelect. A clip command that cannot be written fails the drawing: drawn
// without it, the drawing would spill outside its clip.
int ClipSelect(PhysicalDevice* pdev, CLIPOBJ* pco, void*) {
  if (!pdev) return -1;
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return NoClip(pdev, true);
  const ClipCache* cache = Cache(pdev);
  if (pco->iDComplexity == DC_RECT) {
    if (cache && cache->valid && cache->type == kClipTypeRect && SameRect(cache->bounds, pco->rclBounds)) return 1;
    if (!CmdRect(&pdev->output, kRectClip, pco->rclBounds)) return -1;
    Record(pdev, pco, kClipTypeRect);
    return 1;
  }
  if (pco->iDComplexity == DC_COMPLEX) {
    if (pco->iUniq != 0 && cache && cache->valid && cache->type == kClipTypePath && cache->identifier == pco->iUniq)
      return 1;
    PATHOBJ* outline = CLIPOBJ_ppoGetPath(pco);
    if (!outline) return -1;
    const uint8_t* cmd = PathEmit(pdev, outline, kPathClip);
    EngDeletePath(outline);
    if (!cmd) return -1;
    Record(pdev, pco, kClipTypePath);
    return 1;
  }
  return NoClip(pdev, false);
}

// ClipPutSpans: one span per pixel row of each rectangle of the region, cut
// to the target (so every span lies inside it and fits its entry size), sent
// 2,000 to a command.
uint8_t* ClipPutSpans(JobOutputTarget* target, CLIPOBJ* pco, const RECTL* prclTrg) {
  if (!target || !target->device || !pco || !prclTrg) return nullptr;
  DevicePool* pool = target->device->pool;
  auto* spans = static_cast<ClipSpan*>(PoolAlloc(pool, sizeof(ClipSpan) * kSpansPerCommand));
  if (!spans) return nullptr;
  const RECTL t{std::min(prclTrg->left, prclTrg->right), std::min(prclTrg->top, prclTrg->bottom),
                std::max(prclTrg->left, prclTrg->right), std::max(prclTrg->top, prclTrg->bottom)};
  uint32_t count = 0;
  uint8_t flags = kSpansFirst;
  uint8_t* last = nullptr;
  bool failed = false;

  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  bool more = true;
  while (more && !failed) {
    ENUMRECTS er{};
    more = CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er)) != FALSE;
    if (er.c == 0) continue;
    const RECTL& r = er.arcl[0];
    const int32_t top = std::max({std::min(r.top, r.bottom), t.top, 0});
    const int32_t bottom = std::min(std::max(r.top, r.bottom), t.bottom);
    const int32_t left = std::max({std::min(r.left, r.right), t.left, 0});
    const int32_t right = std::min(std::max(r.left, r.right), t.right) - 1;
    if (right < left) continue;
    for (int32_t y = top; y < bottom; ++y) {
      if (count == kSpansPerCommand) {
        if (!CmdClipSpans(target, flags, *prclTrg, spans, count)) {
          failed = true;
          break;
        }
        flags = kSpansLater;
        count = 0;
      }
      spans[count++] = ClipSpan{y, left, right};
    }
  }
  if (!failed && count)
    last = CmdClipSpans(target, static_cast<uint8_t>((flags == kSpansFirst ? kSpansFirst : kSpansLater) | kSpansLast),
                        *prclTrg, spans, count);
  PoolFree(pool, spans);
  return last;
}

// ClipCacheCreate: nothing recorded yet, no clip in force.
ClipCache* ClipCacheCreate(PhysicalDevice* pdev) {
  if (!pdev) return nullptr;
  auto* cache = static_cast<ClipCache*>(PoolAlloc(pdev->pool, sizeof(ClipCache)));
  if (cache) *cache = ClipCache{};
  return cache;
}

// ClipCacheInvalidate.
void ClipCacheInvalidate(ClipCache* cache) {
  if (cache) cache->valid = 0;
}

// ClipCacheFree.
void ClipCacheFree(PhysicalDevice* pdev, ClipCache* cache) {
  if (pdev && cache) PoolFree(pdev->pool, cache);
}
