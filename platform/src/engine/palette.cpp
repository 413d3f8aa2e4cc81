// Palettes: records of the engine's table, named by numbers that are never reused.
//
// Invariant: every HPALETTE given out is a key of g_palettes until
// EngDeletePalette removes it; keys only grow.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../fail-after.h"
#include "engine-internal.h"
#include "platform/base.h"
#include "platform/engine.h"

namespace {

struct Palette {
  ULONG mode = 0;
  std::vector<ULONG> colors;  // indexed entries, or the three masks of a bit-field palette
};

constexpr ULONG kMaxIndexed = 65536;

// Guards g_palettes and g_next; records are read and changed only while it is held.
std::mutex g_lock;
std::map<uintptr_t, Palette> g_palettes;
uintptr_t g_next = 0;
VxFailAfter g_failAfter;  // VxEngFailAfter

HPALETTE HandleOf(uintptr_t id) { return reinterpret_cast<HPALETTE>(id); }
uintptr_t IdOf(HPALETTE h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace

bool VxEngAllocFails() { return g_failAfter.Fires(); }

void VxEngFailAfter(int n) { g_failAfter.Set(n); }

// EngCreatePalette: entry checks, then one table record.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue) {
  try {
    Palette p;
    p.mode = iMode;
    switch (iMode) {
      case PAL_INDEXED:
        // Checked before the copy below reads cColors entries from pulColors.
        if (cColors == 0 || cColors > kMaxIndexed || !pulColors) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return nullptr;
        }
        p.colors.assign(pulColors, pulColors + cColors);
        break;
      case PAL_BITFIELDS:
        // cColors and pulColors are ignored here, so a caller may pass 0 and null.
        p.colors = {flRed, flGreen, flBlue};
        break;
      case PAL_RGB:
      // No colours are stored, so a query of such a palette returns 0.
      case PAL_BGR:
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (VxEngAllocFails()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Taken only after the colours are copied, which keeps that allocation outside the lock.
    std::lock_guard<std::mutex> lock(g_lock);
    // The counter steps first: the first handle is 0x20004, the next 0x20008. If emplace throws,
    // that number is skipped.
    uintptr_t id = 0x20000 + 4 * ++g_next;
    g_palettes.emplace(id, std::move(p));
    return HandleOf(id);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// EngDeletePalette.
BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Deleting a handle twice gives FALSE and cannot hit a newer palette, as numbers are not reused.
  return g_palettes.erase(IdOf(hpal)) ? TRUE : FALSE;
}

// EngQueryPalette.
ULONG EngQueryPalette(HPALETTE hpal, ULONG* piMode, ULONG cColors, ULONG* pulColors) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_palettes.find(IdOf(hpal));
  if (it == g_palettes.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const Palette& p = it->second;
  if (piMode) *piMode = p.mode;
  if (pulColors) {
    // Copies no more than the caller has room for: with cColors 2 and 16 entries, 2 are copied and
    // 2 returned.
    size_t n = std::min<size_t>(cColors, p.colors.size());
    if (n) std::memcpy(pulColors, p.colors.data(), n * sizeof(ULONG));
    // Bit-field masks are copied too, yet the result is 0; the caller tells this from failure by
    // the mode.
    return p.mode == PAL_INDEXED ? static_cast<ULONG>(n) : 0;
  }
  // Without a buffer the full entry count comes back, so a caller can size one.
  return p.mode == PAL_INDEXED ? static_cast<ULONG>(p.colors.size()) : 0;
}

ULONG VxEngPaletteCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<ULONG>(g_palettes.size());
}
