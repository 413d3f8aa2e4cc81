// Clipping and the clip cache.
#include "graphics/draw/clip.h"

#include "graphics/device/pdev.h"

int ClipSelect(PhysicalDevice*, CLIPOBJ*, void*) { return 0; }
uint8_t* ClipPutSpans(JobOutputTarget*, CLIPOBJ*, const RECTL*) { return nullptr; }
ClipCache* ClipCacheCreate(PhysicalDevice*) { return nullptr; }
void ClipCacheInvalidate(ClipCache* cache) {
  if (cache) cache->valid = 0;
}
void ClipCacheFree(PhysicalDevice*, ClipCache*) {}
