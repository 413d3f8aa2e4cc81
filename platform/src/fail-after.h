// A fault hook for tests (private to libvoxtplatform): off, or the number of
// allocations still allowed to succeed; the one after them fails and the hook
// turns itself off.
#pragma once

#include <atomic>

class VxFailAfter {
 public:
  // True when this allocation must fail (counts the hook down).
  bool Fires() {
    int n = left_.load();
    while (n >= 0) {
      const int next = n == 0 ? -1 : n - 1;
      if (left_.compare_exchange_weak(n, next)) return n == 0;
    }
    return false;
  }
  // n allocations succeed, then one fails; negative: off.
  void Set(int n) { left_.store(n < 0 ? -1 : n); }

 private:
  std::atomic<int> left_{-1};
};
