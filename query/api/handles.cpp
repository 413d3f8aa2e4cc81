// The table of open query handles.
#include <mutex>
#include <vector>

#include "query/api/session.h"

namespace {

// Maps 32-bit handle values to contexts in a process-wide vector searched linearly under one
// mutex; the lock guards the table only, so callers use the returned context after it is released.
struct Slot {
  uint32_t handle;
  DriverContext* ctx;
};

std::mutex g_lock;
std::vector<Slot> g_slots;
uint32_t g_next = 1;

bool InUse(uint32_t h) {
  for (const Slot& s : g_slots)
    if (s.handle == h) return true;
  return false;
}

}  // namespace

uint32_t ApiHandleAdd(DriverContext* ctx) {
  if (!ctx) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  // The search starts after the last value given out and, once the counter wraps, skips 0 and
  // values still open. g_next advances only after push_back succeeds, so a failed add uses up no
  // value.
  uint32_t h = g_next;
  while (h == 0 || InUse(h)) ++h;
  try {
    g_slots.push_back(Slot{h, ctx});
  } catch (...) {
    return 0;
  }
  g_next = h + 1;
  return h;
}

DriverContext* ApiHandleGet(uint32_t handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  for (const Slot& s : g_slots)
    if (s.handle == handle) return s.ctx;
  return nullptr;
}

DriverContext* ApiHandleRemove(uint32_t handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  for (size_t i = 0; i < g_slots.size(); ++i) {
    if (g_slots[i].handle != handle) continue;
    DriverContext* ctx = g_slots[i].ctx;
    g_slots[i] = g_slots.back();
    g_slots.pop_back();
    return ctx;
  }
  return nullptr;
}

uint32_t ApiHandleCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<uint32_t>(g_slots.size());
}
