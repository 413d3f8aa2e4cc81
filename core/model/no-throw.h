// No exception leaves the settings core: the few steps that use the standard
// library's strings and containers run through NoThrow, which turns an
// exception (std::bad_alloc when memory runs out) into the step's failure
// answer. Locks are held by scoped holders, so they are released on that path
// too.
#pragma once

#include <utility>

// Runs fn; its answer, or `failed` when it threw.
template <class R, class Fn>
R NoThrow(R failed, Fn&& fn) noexcept {
  try {
    return std::forward<Fn>(fn)();
  } catch (...) {
    return failed;
  }
}

// NoThrow for a step without an answer: true when it ran to its end.
template <class Fn>
bool NoThrowRan(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    return false;
  }
}
