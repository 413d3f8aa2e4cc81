// A block of the device's pool for `count` values of T, given back when it goes
// out of scope. get() is null when the pool has no memory or the size
// overflows; a count of 0 still takes one value's room.
#pragma once

#include <cstddef>
#include <limits>

#include "graphics/device/pdev.h"

template <typename T>
class PoolArray {
 public:
  PoolArray(PhysicalDevice* pdev, size_t count) : pool_(pdev->pool) {
    if (count <= std::numeric_limits<size_t>::max() / sizeof(T))
      p_ = static_cast<T*>(PoolAlloc(pool_, count ? count * sizeof(T) : sizeof(T)));
  }
  ~PoolArray() {
    if (p_) PoolFree(pool_, p_);
  }
  PoolArray(const PoolArray&) = delete;
  PoolArray& operator=(const PoolArray&) = delete;
  T* get() const { return p_; }

 private:
  DevicePool* pool_;
  T* p_ = nullptr;
};
