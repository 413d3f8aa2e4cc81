// Fuzz target: the escape entry with any escape number, any input and any
// output size. Input and output are exactly as large as stated, so a read or
// write past either shows at once.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/model/context.h"
#include "graphics/device/escape.h"
#include "graphics/draw/paint.h"
#include "graphics/output/pcb.h"
#include "graphics/output/state.h"
#include "graphics/text/glyph-cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PhysicalDevice* pdev = [] {
    static DriverContext ctx{};
    CtxInitItems(&ctx);
    static PhysicalDevice d{};
    static PageCommandBuffer commands{};
    static PageStateCache state{};
    static RealizedBrush solidBrush{};
    static GlyphCache glyphCache{};
    d.output.commands = &commands;
    d.state = &state;
    d.solidBrush = &solidBrush;
    d.glyphCache = &glyphCache;
    d.magic = d.endMagic = kPdevMagic;
    d.context = &ctx;
    d.pool = PoolCreate();
    d.output.device = &d;
    return &d;
  }();
  if (size < 4) return 0;
  // Escape numbers near the ones answered are the interesting ones.
  uint16_t pick;
  std::memcpy(&pick, data, 2);
  const ULONG escape = pick & 0x8000 ? static_cast<ULONG>(pick) << 8 : pick % 160;
  const size_t outSize = data[2];
  pdev->passThrough = data[3] & 1;
  pdev->pageCounter = data[3] & 2 ? 2 : 1;
  pdev->flags = data[3] & 4 ? kPdevInPage : 0;
  std::vector<uint8_t> input(data + 4, data + size);
  std::vector<uint8_t> output(outSize);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  const ULONG r = GrEscape(&so, escape, static_cast<ULONG>(input.size()), input.empty() ? nullptr : input.data(),
                           static_cast<ULONG>(outSize), output.empty() ? nullptr : output.data());
  if (escape == kEscPassThrough && r != kEscFailed && r > input.size()) std::abort();
  return 0;
}
