// The side table of job-information links; see jobinfo-pending.h. The work
// area's own link field replaces it.
#include "core/settings/jobinfo-pending.h"

#include <map>
#include <mutex>

namespace {
std::mutex gLock;
std::map<const DriverContext*, JobInfoLink>& Links() {
  static std::map<const DriverContext*, JobInfoLink> links;
  return links;
}
}  // namespace

// JobInfoGetLink: map nodes never move, so the address stays valid until dropped.
JobInfoLink* JobInfoGetLink(DriverContext* ctx) {
  if (!ctx) return nullptr;
  try {
    std::lock_guard<std::mutex> g(gLock);
    return &Links()[ctx];
  } catch (...) {
    return nullptr;
  }
}

void JobInfoDropLink(DriverContext* ctx) {
  std::lock_guard<std::mutex> g(gLock);
  Links().erase(ctx);
}
