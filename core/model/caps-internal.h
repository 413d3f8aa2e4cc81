// Shared steps of the capability lists (private to caps-*.cpp).
#pragma once

#include <cstdint>

#include "core/model/caps.h"
#include "core/model/model-query.h"

namespace caps {

// 1 when a module answers the event's zeroed 64-bit record with a non-zero low word.
bool ModuleAsksForAll(DriverContext* ctx, uint32_t event);

// Calls fn(option) for each option of a list node until it returns false.
template <class Fn>
void ForEachOption(const ModelNode& node, Fn fn) {
  for (auto* o = static_cast<const ModelOption*>(node.data); o; o = ImageLoad<const ModelOption*>(o))
    if (!fn(ModelReadOption(o, node.kind))) return;
}

// Counts entries and writes those that fit the caller's buffer.
template <class T>
struct Sink {
  T* buffer;
  uint32_t capacity;
  int32_t count = 0;
  // The slot of the next entry, or null when there is none to write.
  T* Next() { return buffer && static_cast<uint32_t>(count) < capacity ? &buffer[count] : nullptr; }
  void Put(const T& v) {
    if (T* at = Next()) *at = v;
    ++count;
  }
};

}  // namespace caps
