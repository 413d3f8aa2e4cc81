// Clipping: the page's clip follows the engine's clip object before each
// drawing command, and a small cache keeps an unchanged clip from being sent
// twice on a page.
#pragma once

#include <cstdint>

#include "platform/engine.h"

struct JobOutputTarget;
struct PhysicalDevice;

// Clip kinds in force on the page.
inline constexpr uint32_t kClipTypeNone = 0;
inline constexpr uint32_t kClipTypeRect = 1;
inline constexpr uint32_t kClipTypePath = 3;

// The last clip sent on the page.
struct ClipCache {
  uint32_t valid;       // 0 after creation and at each page start
  uint32_t identifier;  // iUniq of the clip object recorded
  uint32_t type;        // kClipTypeNone, kClipTypeRect or kClipTypePath; kept across pages
  RECTL bounds;         // of a rectangle clip
};

// Makes the page's clip match pco (null: no clip). -1 when a command the
// drawing needs could not be written (the hook fails), 0 when no clip is in
// force, 1 when a clip is.
int ClipSelect(PhysicalDevice* pdev, CLIPOBJ* pco, void* ignored = nullptr);
// The clip's region inside *prclTrg as span commands of at most 2,000 rows
// each; the last command, or null when none was written.
uint8_t* ClipPutSpans(JobOutputTarget* target, CLIPOBJ* pco, const RECTL* prclTrg);

ClipCache* ClipCacheCreate(PhysicalDevice* pdev);
// A new page: the clip is sent again (the type is kept).
void ClipCacheInvalidate(ClipCache* cache);
void ClipCacheFree(PhysicalDevice* pdev, ClipCache* cache);
