// Handle table: numbers to shared objects, under one lock.
#include "handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/base.h"

namespace {
std::mutex g_lock;
std::unordered_map<uintptr_t, std::shared_ptr<VxObject>> g_table;
uintptr_t g_next = 1;

// Handles are multiples of 4 starting at 0x1000, like the system's: never 0,
// never -1, never a valid heap address by accident.
uintptr_t KeyOf(HANDLE h) { return reinterpret_cast<uintptr_t>(h); }
}  // namespace

HANDLE VxHandleAdd(std::shared_ptr<VxObject> obj) {
  if (!obj) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  uintptr_t key = 0x1000 + 4 * g_next++;
  g_table.emplace(key, std::move(obj));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<VxObject> VxHandleGet(HANDLE h, VxKind kind) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_table.find(KeyOf(h));
  if (it == g_table.end() || it->second->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool VxHandleClose(HANDLE h, VxKind kind) {
  std::shared_ptr<VxObject> victim;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_table.find(KeyOf(h));
    if (it == g_table.end() || it->second->kind != kind) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    victim = std::move(it->second);
    g_table.erase(it);
  }
  return true;  // victim released outside the lock
}

bool VxHandleCloseAny(HANDLE h) {
  std::shared_ptr<VxObject> victim;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_table.find(KeyOf(h));
    if (it == g_table.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    victim = std::move(it->second);
    g_table.erase(it);
  }
  return true;
}

BOOL CloseHandle(HANDLE h) {
  // A handle closed leaves the last error as it was: the kinds tried before its
  // own must not leave ERROR_INVALID_HANDLE over a caller's earlier failure.
  const DWORD kept = GetLastError();
  for (VxKind k : {VxKind::File, VxKind::Mapping, VxKind::Mutex, VxKind::Event, VxKind::Token}) {
    if (VxHandleClose(h, k)) {
      SetLastError(kept);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
