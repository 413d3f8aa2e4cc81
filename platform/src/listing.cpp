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

struct Kept {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  std::shared_ptr<const VxFolderNames> names;
};

// A coarse file-time tick is at most this (file systems with two-second times
// included).
constexpr time_t kSettledSeconds = 2;
constexpr size_t kFoldersKept = 64;

std::mutex g_mutex;
std::unordered_map<std::string, Kept> g_kept;  // by host folder path

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Unchanged(const Kept& k, const struct stat& st) {
  return k.dev == st.st_dev && k.ino == st.st_ino && SameTime(k.mtime, st.st_mtim) && SameTime(k.ctime, st.st_ctim);
}

bool Settled(const struct stat& st) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= kSettledSeconds;
}

}  // namespace

std::shared_ptr<const VxFolderNames> VxListFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_kept.find(dir);
    if (it != g_kept.end()) {
      if (Unchanged(it->second, st)) return it->second.names;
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
  if (Settled(st)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_kept.size() >= kFoldersKept) g_kept.clear();
    g_kept.insert_or_assign(dir, Kept{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, names});
  }
  return names;
}
