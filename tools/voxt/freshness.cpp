// The wrapper's freshness check: one walk of the source tree with plain system
// calls, stopped at the first entry newer than the stamp.
#include "freshness.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace voxt {
namespace {

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Whether an entry of the open folder `fd` (a path below the source in `rel`)
// is newer than `stamp`; the folders found go on `pending`.
bool FolderHasNewer(int fd, const std::string& rel, const timespec& stamp, std::vector<std::string>* pending) {
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return true;
  }
  bool newer = false;
  while (const dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (rel.empty() && (std::strcmp(name, "build") == 0 || std::strcmp(name, ".git") == 0)) continue;
    struct stat st;
    if (fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || Later(st.st_mtim, stamp)) {
      newer = true;
      break;
    }
    if (S_ISDIR(st.st_mode)) pending->push_back(rel.empty() ? std::string(name) : rel + "/" + name);
  }
  closedir(d);
  return newer;
}

}  // namespace

bool SourceNewerThanStamp(const char* source, const char* stamp) {
  try {
    struct stat st;
    if (stat(stamp, &st) != 0) return true;
    const timespec built = st.st_mtim;
    const int top = open(source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return true;
    if (fstat(top, &st) != 0 || Later(st.st_mtim, built)) {
      close(top);
      return true;
    }
    std::vector<std::string> pending;
    bool newer = FolderHasNewer(dup(top), "", built, &pending);
    while (!newer && !pending.empty()) {
      const std::string rel = std::move(pending.back());
      pending.pop_back();
      const int fd = openat(top, rel.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      newer = fd < 0 || FolderHasNewer(fd, rel, built, &pending);
    }
    close(top);
    return newer;
  } catch (...) {
    return true;  // out of memory: building again is the safe answer
  }
}

void RunWrapperAgainWhenStale(int argc, char** argv) {
  const char* given = std::getenv("VOXT_FRESHNESS");
  if (!given) return;
  std::string source, stamp, wrapper;
  try {
    source = given;
    stamp = source + "/build/release/.voxt-stamp";
    wrapper = source + "/voxt";
  } catch (...) {
    source.clear();
  }
  unsetenv("VOXT_FRESHNESS");
  if (!source.empty() && !SourceNewerThanStamp(source.c_str(), stamp.c_str())) return;
  std::vector<char*> args;
  try {
    args.push_back(wrapper.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
  } catch (...) {
    args.clear();
  }
  if (!source.empty() && !args.empty()) {
    setenv("VOXT_STALE", "1", 1);
    execv(wrapper.c_str(), args.data());
  }
  std::fprintf(stderr, "voxt: the build is out of date and the wrapper could not be run again\n");
  std::exit(1);
}

}  // namespace voxt
