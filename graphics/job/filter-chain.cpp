// The filter chain: the names the first filter plug-in opens, and its
// interface.
#include <cstring>

#include "core/model/sys-services.h"
#include "graphics/job/job-output.h"
#include "platform/base.h"
#include "platform/module.h"

namespace {

// A zero-filled heap copy of text, or null.
char* Dup(const char* text) {
  // Only the characters are copied; the zero-filled extra byte is the terminator.
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(SysAllocZero(static_cast<int64_t>(n) + 1));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

// GrBuildFilterChain: the null entry is part of the count, so the release frees
// every slot it was given.
FilterChainList* GrBuildFilterChain(const PluginList* plugins, const char* libraryPath) {
  if (!plugins || !libraryPath) return nullptr;
  // This test must stay the same as the one in the filling loop, or `at` would run past the slots
  // counted here.
  uint32_t paths = 0;
  for (uint32_t i = 0; i < plugins->count; ++i)
    if (plugins->entries[i] && plugins->entries[i]->installPath) ++paths;
  auto* chain = static_cast<FilterChainList*>(SysAllocZero(sizeof(FilterChainList)));
  if (!chain) return nullptr;
  // Two slots are added for the library path and the closing null: with two plug-in paths there
  // are four, the library at index 2 and null at index 3.
  chain->names = static_cast<char**>(SysAllocZero(static_cast<int64_t>(paths + 2) * sizeof(char*)));
  if (!chain->names) {
    SysFree(chain);
    return nullptr;
  }
  // The count is set before any name is copied, so a failure halfway can release the whole list;
  // slots not yet filled are still null.
  chain->count = paths + 2;
  uint32_t at = 0;
  bool ok = true;
  for (uint32_t i = 0; ok && i < plugins->count; ++i) {
    const PluginEntry* e = plugins->entries[i];
    if (e && e->installPath) ok = (chain->names[at++] = Dup(e->installPath)) != nullptr;
  }
  if (ok) ok = (chain->names[at] = Dup(libraryPath)) != nullptr;
  if (!ok) {
    PluginFreeStringList(reinterpret_cast<PluginStringList*>(chain));
    return nullptr;
  }
  return chain;
}

// GrBindFilterPlugin.
int GrBindFilterPlugin(PhysicalDevice* pdev) {
  // The caller must have loaded output.library already. The binding's fields are written only once
  // both exports and the interface are there, so a failure leaves them as they were.
  FilterBinding& f = pdev->filters;
  HMODULE library = pdev->output.library;
  auto get = reinterpret_cast<FilterGetInterfaceFn>(GetProcAddress(library, kFilterGetInterface));
  auto dispose = reinterpret_cast<FilterDisposeInterfaceFn>(GetProcAddress(library, kFilterDisposeInterface));
  if (!get || !dispose) return 0;
  void* iface = nullptr;
  if (!get(kFilterInterfaceVersion, &iface) || !iface) return 0;
  f.getInterface = reinterpret_cast<void*>(get);
  f.disposeInterface = reinterpret_cast<void*>(dispose);
  f.interface = iface;
  return 1;
}

// GrFreeFilterChain.
void GrFreeFilterChain(PhysicalDevice* pdev) {
  PluginFreeStringList(static_cast<PluginStringList*>(pdev->filters.chain));
  pdev->filters.chain = nullptr;
}

// The chain is released through a cast to PluginStringList, which holds only while both structures
// share this layout.
static_assert(sizeof(FilterChainList) == sizeof(PluginStringList) &&
              offsetof(FilterChainList, names) == offsetof(PluginStringList, strings));
