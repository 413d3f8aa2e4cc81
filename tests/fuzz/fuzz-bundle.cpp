// Fuzz target: language resource bundles as the platform checks them and looks
// resources up in them (a bundle is a file of the driver folder).
#include <cstdint>
#include <cstring>

#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool ok = VxBundleCheck(data, size);
  for (uint32_t type : {kResBitmap, kResDialog, kResString}) {
    for (uint32_t id : {1u, 2u, 33u, 153u, 13273u, 65535u}) {
      const BYTE* found = nullptr;
      uint32_t bytes = 0;
      if (!VxBundleFind(data, size, type, id, &found, &bytes)) continue;
      // What is found lies inside the input, whether or not the bundle checks.
      if (found < data || static_cast<size_t>(found - data) + bytes > size) __builtin_trap();
      if (ok && type == kResString && bytes % 2 != 0) __builtin_trap();
      volatile BYTE sink = 0;
      for (uint32_t i = 0; i < bytes; ++i) sink = sink ^ found[i];
    }
  }
  return 0;
}
