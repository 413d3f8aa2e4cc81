// Folder listings for the case-insensitive name lookups of paths and modules.
#include "listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/base.h"

namespace {

// Caches folder listings by path, each with the folder's stat data from before it was read.
// VxListFolder returns the cached names while a new stat still matches, and otherwise reads the
// folder again. Results are shared and constant, so a caller's list outlives its removal from the
// cache.
struct Kept {
  struct stat st {};
  std::shared_ptr<const VxFolderNames> names;
};

// A coarse file-time tick is at most this (file systems with two-second times
// included).
constexpr time_t kSettledSeconds = 2;
constexpr size_t kFoldersKept = 64;

std::mutex g_mutex;
std::unordered_map<std::string, Kept> g_kept;  // by host folder path

}  // namespace

bool VxTimesSettled(const struct stat& st) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  // A folder changed at second 99 is unsettled at 100 and settled at 101. A time in the future
  // gives a negative difference and counts as unsettled.
  return now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= kSettledSeconds;
}

bool VxSameEntry(const struct stat& a, const struct stat& b) {
  auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) &&
         same(a.st_ctim, b.st_ctim);
}

std::shared_ptr<const VxFolderNames> VxListFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_kept.find(dir);
    if (it != g_kept.end()) {
      if (VxSameEntry(it->second.st, st)) return it->second.names;
      g_kept.erase(it);
    }
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return nullptr;
  auto names = std::make_shared<VxFolderNames>();
  try {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::u16string wide = VxUtf8ToWide(name);
      names->emplace_back(std::move(name), std::move(wide));
    }
  } catch (...) {
    closedir(d);
    throw;
  }
  closedir(d);
  // A folder changed moments ago could change again within the same time tick and look identical,
  // so its listing is returned but not cached.
  if (VxTimesSettled(st)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // At 64 folders the whole cache is dropped, which costs only fresh reads.
    if (g_kept.size() >= kFoldersKept) g_kept.clear();
    g_kept.insert_or_assign(dir, Kept{st, names});
  }
  return names;
}
