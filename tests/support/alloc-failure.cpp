// The test program's operator new: counts calls and throws one injected
// std::bad_alloc when armed; otherwise it hands over to the next operator new
// in the process (the sanitizer's or the standard library's), so allocation
// and release stay one pair as before.
#include "support/alloc-failure.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

#include "platform/base.h"
#include "platform/sync.h"

namespace {

std::atomic<int> g_failAfter{-1};
std::atomic<bool> g_fired{false};
std::atomic<uint64_t> g_calls{0};

using NewFn = void* (*)(std::size_t);

bool Injected() {
  g_calls.fetch_add(1, std::memory_order_relaxed);
  int n = g_failAfter.load();
  while (n >= 0) {
    int next = n == 0 ? -1 : n - 1;
    if (g_failAfter.compare_exchange_weak(n, next)) {
      if (n != 0) return false;
      g_fired.store(true);
      return true;
    }
  }
  return false;
}

NewFn NextNew(const char* symbol) {
  auto fn = reinterpret_cast<NewFn>(dlsym(RTLD_NEXT, symbol));
  if (!fn) std::abort();
  return fn;
}

}  // namespace

void* operator new(std::size_t n) {
  if (Injected()) throw std::bad_alloc();
  static NewFn next = NextNew("_Znwm");
  return next(n);
}

void* operator new[](std::size_t n) {
  if (Injected()) throw std::bad_alloc();
  static NewFn next = NextNew("_Znam");
  return next(n);
}

namespace voxt::test {

void FailNewAfter(int n) {
  g_fired.store(false);
  g_failAfter.store(n < 0 ? -1 : n);
}

bool NewFailureFired() { return g_fired.load(); }

uint64_t NewCallCount() { return g_calls.load(); }

bool SettingsMutexIsFree() {
  bool free = false;
  std::thread asker([&free] {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\VoxtMutexTse");
    if (!h) {
      free = true;  // never made: nobody holds it
      return;
    }
    if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
      free = true;
      ReleaseMutex(h);
    }
    CloseHandle(h);
  });
  asker.join();
  return free;
}

}  // namespace voxt::test
