// Fuzz target: the job-stream decoder on any bytes, and the pictures of the
// pages it decodes (small, so each input is quick). The first four bytes pick
// the page to decode and one pass-through segment; the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "decode/decode.h"
#include "render/page-render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<voxt::decode::RawSegment> raw;
  if (data[1] & 1) raw.push_back({data[2], data[3]});
  const voxt::decode::Stream s = voxt::decode::Decode(data + 4, size - 4, raw, data[0] % 4);
  (void)voxt::decode::Listing(s);
  for (const voxt::decode::Page& p : s.pages) {
    if (!p.decoded) continue;
    voxt::render::Picture picture;
    voxt::render::PageInfo info;
    (void)voxt::render::RenderPage(p, voxt::render::Options{64}, &picture, &info);
  }
  // Faces found for text go again, so each input ends with what it began with.
  voxt::render::ReleaseFontCaches();
  return 0;
}
