// VxMapPath: the one place Windows-form paths become host paths under the root.
//
// Invariants: the result is the root, "/c" or "/unc", then components that are
// neither empty, "." nor ".."; and the deepest existing entry of the result
// resolves (realpath) inside the real root. Everything else is refused.
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "file-internal.h"
#include "listing.h"
#include "lookups.h"
#include "sys-internal.h"

namespace {

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// A device name of the system (CON, PRN, AUX, NUL, COM1-9, LPT1-9), as a whole
// name or before an extension ("nul.txt", "Com1.ini"), in any case and with
// trailing blanks: opening it there reaches the device, never a file, so no
// component may carry one.
bool IsDeviceName(std::u16string_view part) {
  std::u16string_view stem = part.substr(0, part.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  auto is = [&](std::u16string_view name) { return VxWideCompareI(stem, name) == 0; };
  if (stem.size() == 3) return is(u"CON") || is(u"PRN") || is(u"AUX") || is(u"NUL");
  if (stem.size() != 4 || stem[3] < u'1' || stem[3] > u'9') return false;
  stem.remove_suffix(1);
  return is(u"COM") || is(u"LPT");
}

bool Fail(DWORD err, std::string* out) {
  out->clear();
  SetLastError(err);
  return false;
}

// Characters no Windows file name may hold (wildcards included: patterns are
// split off by the find functions before mapping).
bool BadChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'*' || c == u'?' || c == u':';
}

// The existing entry of dir whose name equals want without regard to case: the
// exact spelling first, else the smallest matching name so the choice is stable.
// Empty when there is none (or dir cannot be read). `link` is false only when
// the entry is known not to be a symbolic link.
std::string MatchEntry(const std::string& dir, const std::string& want, bool* link) {
  struct stat st;
  *link = true;
  if (lstat((dir + "/" + want).c_str(), &st) == 0) {
    *link = S_ISLNK(st.st_mode);
    return want;
  }
  auto names = VxListFolder(dir);
  if (!names) return {};
  const std::u16string wantW = VxUtf8ToWide(want);
  std::string best;
  for (const auto& [name, wide] : *names)
    if (VxWideCompareI(wide, wantW) == 0 && (best.empty() || name < best)) best = name;
  struct stat entry;
  if (!best.empty() && lstat((dir + "/" + best).c_str(), &entry) == 0) *link = S_ISLNK(entry.st_mode);
  return best;
}

// The entry's path with every link resolved; empty when it cannot be resolved
// (missing, or a dangling link). The opened entry's own name is asked of the
// system first (a few calls whatever the depth), else every part is resolved.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  const int fd = open(p.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return {};
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(self.c_str(), buf, sizeof buf);
  close(fd);
  constexpr std::string_view kDeleted = " (deleted)";
  if (n > 0 && n < static_cast<ssize_t>(sizeof buf) && buf[0] == '/') {
    std::string_view named(buf, static_cast<size_t>(n));
    if (!named.ends_with(kDeleted)) return std::string(named);
  }
  return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// The root's real path, resolved again whenever the root names another folder.
std::string RealRoot(const std::string& root) {
  static std::mutex m;
  static std::string name, real;
  static dev_t dev = 0;
  static ino_t ino = 0;
  struct stat st;
  if (stat(root.c_str(), &st) != 0) return {};
  std::lock_guard<std::mutex> lock(m);
  if (name != root || dev != st.st_dev || ino != st.st_ino || real.empty()) {
    real = RealPath(root);
    name = root;
    dev = st.st_dev;
    ino = st.st_ino;
  }
  return real;
}

bool Under(const std::string& path, const std::string& base) {
  return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                          (base == "/" || path[base.size()] == '/'));
}

// The lexical part of the mapping: the head ("/c", "/unc") and the components
// after it with "." and ".." resolved. ERROR_SUCCESS or the error to report.
DWORD SplitPath(std::u16string_view p, std::string* head, std::vector<std::u16string>* components) {
  if (p.empty()) return ERROR_INVALID_NAME;
  if (p.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;

  // The head: a drive letter or \\server\share; anything else is relative or a device.
  std::string& host = *head;
  std::vector<std::u16string>& parts = *components;  // lexically resolved
  size_t pos = 0;
  size_t headParts = 0;  // leading entries of parts that ".." may not remove
  if (p.size() >= 2 && p[1] == u':' && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'))) {
    if (p.size() < 3 || !IsSep(p[2])) return ERROR_INVALID_NAME;
    host = "/" + std::string(1, static_cast<char>(VxWideLower(p[0])));
    pos = 3;
  } else if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
    if (p.size() >= 3 && (p[2] == u'?' || p[2] == u'.') && (p.size() == 3 || IsSep(p[3])))
      return ERROR_INVALID_NAME;
    host = "/unc";
    pos = 2;
    headParts = 2;
  } else {
    return ERROR_INVALID_NAME;
  }

  while (pos <= p.size()) {
    size_t end = pos;
    while (end < p.size() && !IsSep(p[end])) ++end;
    std::u16string_view part = p.substr(pos, end - pos);
    pos = end + 1;
    for (char16_t c : part) {
      if (BadChar(c)) return ERROR_INVALID_NAME;
    }
    if (IsDeviceName(part)) return ERROR_INVALID_NAME;
    if (parts.size() < headParts) {
      // Server and share: real names, never empty, "." or "..".
      if (part.empty() || part == u"." || part == u"..") return ERROR_INVALID_NAME;
      parts.emplace_back(part);
      continue;
    }
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (parts.size() <= headParts) return ERROR_ACCESS_DENIED;
      parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  if (parts.size() < headParts) return ERROR_INVALID_NAME;
  return ERROR_SUCCESS;
}

}  // namespace

static bool VxMapPathUnguarded(std::u16string_view p, std::string* out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out->clear();
  std::string host;
  std::vector<std::u16string> parts;
  if (const DWORD err = SplitPath(p, &host, &parts); err != ERROR_SUCCESS) return Fail(err, out);

  // Match existing components without regard to case; once one is missing the
  // rest keep the requested spelling.
  std::string root = VxGetRoot();
  std::string mapped = root + host;
  std::string deepest;  // deepest existing entry
  bool linked = false;  // some entry below the root on the way to it may be a link
  std::vector<std::string> wanted;
  wanted.reserve(parts.size());
  for (const auto& part : parts) wanted.push_back(VxWideToUtf8(part));
  // The whole path, else its folder, as spelled: an existing entry keeps the
  // spelling asked for, so the walk starts below it (links on the way are
  // then not known, and the real path is asked for).
  size_t from = 0;
  struct stat st;
  for (size_t k = wanted.size(); k + 2 > wanted.size() && k > 0; --k) {
    std::string prefix = mapped;
    for (size_t i = 0; i < k; ++i) prefix += "/" + wanted[i];
    if (lstat(prefix.c_str(), &st) == 0) {
      mapped = std::move(prefix);
      deepest = mapped;
      linked = true;
      from = k;
      break;
    }
  }
  if (from == 0) {
    if (lstat(mapped.c_str(), &st) == 0) {
      deepest = mapped;
      linked = S_ISLNK(st.st_mode);
    } else if (lstat(root.c_str(), &st) == 0) {
      deepest = root;
    }
  }
  bool exists = !deepest.empty() && deepest == mapped;
  for (size_t i = from; i < wanted.size(); ++i) {
    const std::string& want = wanted[i];
    bool link = false;
    std::string name = exists ? MatchEntry(mapped, want, &link) : std::string();
    if (name.empty()) {
      exists = false;
      name = want;
    }
    mapped += "/" + name;
    if (exists) {
      deepest = mapped;
      linked = linked || link;
    }
  }

  // A link under the root may not lead out of it (nor dangle: creating through a
  // dangling link would write wherever it points). Without links below the
  // root, the entry's real path is the root's followed by the same names.
  if (!deepest.empty()) {
    std::string realRoot = RealRoot(root);
    std::string real = linked ? RealPath(deepest) : realRoot.empty() ? std::string() : realRoot + deepest.substr(root.size());
    if (realRoot.empty() || real.empty() || !Under(real, realRoot)) return Fail(ERROR_ACCESS_DENIED, out);
  }
  *out = std::move(mapped);
  return true;
}

bool VxMapPath(std::u16string_view p, std::string* out) {
  return VxNoThrow<bool>(false, [&] { return VxMapPathUnguarded(p, out); });
}

namespace {

// The root folder kept open for opens below it. The root is looked at again
// (one stat) on each use outside a lookup batch and once within one; another
// folder in its place is opened anew. Guarded by g_rootLock, held across the
// open that uses the descriptor.
std::mutex g_rootLock;
struct KeptRoot {
  std::string name;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t checkedInBatch = 0;
} g_root;

int RootFdLocked(const std::string& root) {
  const uint64_t batch = VxLookupBatchNow();
  if (g_root.fd >= 0 && g_root.name == root && batch && batch == g_root.checkedInBatch) return g_root.fd;
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  if (g_root.fd < 0 || g_root.name != root || g_root.dev != st.st_dev || g_root.ino != st.st_ino) {
    const int fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat opened;
    if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
      if (fd >= 0) close(fd);
      return -1;
    }
    std::string name;
    try {
      name = root;
    } catch (...) {
      close(fd);
      throw;
    }
    if (g_root.fd >= 0) close(g_root.fd);
    g_root.name = std::move(name);
    g_root.fd = fd;
    g_root.dev = st.st_dev;
    g_root.ino = st.st_ino;
  }
  g_root.checkedInBatch = batch;
  return g_root.fd;
}

int OpenBeneathRootUnguarded(std::u16string_view p, int flags, std::string* host) {
  std::string head;
  std::vector<std::u16string> parts;
  if (SplitPath(p, &head, &parts) != ERROR_SUCCESS) return -1;
  std::string rel = head.substr(1);
  for (const auto& part : parts) rel += "/" + VxWideToUtf8(part);
  const std::string root = VxGetRoot();
  open_how how{};
  how.flags = static_cast<uint64_t>(O_RDONLY | O_CLOEXEC | O_NOCTTY | flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  std::lock_guard<std::mutex> lock(g_rootLock);
  const int rootFd = RootFdLocked(root);
  if (rootFd < 0) return -1;
  const int fd = static_cast<int>(syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how));
  if (fd < 0) return -1;
  try {
    *host = root + "/" + rel;
  } catch (...) {
    close(fd);
    throw;
  }
  return fd;
}

}  // namespace

int VxOpenBeneathRoot(std::u16string_view winPath, int flags, std::string* host) {
  const DWORD saved = GetLastError();
  const int fd = VxNoThrow<int>(-1, [&] { return OpenBeneathRootUnguarded(winPath, flags, host); });
  if (fd < 0) SetLastError(saved);
  return fd;
}

static bool VxMapPathAUnguarded(const char* winPath, std::string* out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out->clear();
  if (!winPath || !*winPath) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  int n = VxMultiByteToWideChar(CP_ACP, 0, winPath, -1, nullptr, 0);
  if (n <= 0) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::u16string w(static_cast<size_t>(n), u'\0');
  VxMultiByteToWideChar(CP_ACP, 0, winPath, -1, w.data(), n);
  w.resize(static_cast<size_t>(n - 1));
  return VxMapPath(w, out);
}

bool VxMapPathA(const char* winPath, std::string* out) {
  return VxNoThrow<bool>(false, [&] { return VxMapPathAUnguarded(winPath, out); });
}

static bool VxUnmapPathUnguarded(const std::string& hostPath, std::u16string* out) {
  if (!out) return false;
  out->clear();
  std::string root = VxGetRoot();
  if (hostPath.size() <= root.size() + 1 || hostPath.compare(0, root.size(), root) != 0 || hostPath[root.size()] != '/')
    return false;
  // Lexical resolution of the remainder; ".." may not leave its head.
  std::vector<std::string> parts;
  size_t pos = root.size() + 1;
  while (pos <= hostPath.size()) {
    size_t end = hostPath.find('/', pos);
    if (end == std::string::npos) end = hostPath.size();
    std::string part = hostPath.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.size() <= 1) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return false;
  std::u16string w;
  size_t first = 1;
  if (parts[0].size() == 1 && parts[0][0] >= 'a' && parts[0][0] <= 'z') {
    w = std::u16string(1, static_cast<char16_t>(parts[0][0] - 'a' + 'A')) + u":\\";
  } else if (parts[0] == "unc" && parts.size() >= 3) {
    w = u"\\\\" + VxUtf8ToWide(parts[1]) + u"\\" + VxUtf8ToWide(parts[2]);
    first = 3;
    if (parts.size() > 3) w += u"\\";
  } else {
    return false;
  }
  for (size_t i = first; i < parts.size(); ++i) {
    if (i > first) w += u"\\";
    w += VxUtf8ToWide(parts[i]);
  }
  *out = std::move(w);
  return true;
}

bool VxUnmapPath(const std::string& hostPath, std::u16string* out) {
  return VxNoThrow<bool>(false, [&] { return VxUnmapPathUnguarded(hostPath, out); });
}

// Within one lookup batch the folders are looked at once.
static void VxEnsureSystemFoldersUnguarded() {
  static std::mutex lock;
  static std::string done;
  static uint64_t doneInBatch = 0;
  const uint64_t batch = VxLookupBatchNow();
  std::lock_guard<std::mutex> guard(lock);
  std::string root = VxGetRoot();
  if (done == root && batch && batch == doneInBatch) return;
  struct stat st;
  if (done == root && stat((root + "/c").c_str(), &st) == 0) {
    doneInBatch = batch;
    return;
  }
  DWORD saved = GetLastError();
  for (size_t i = 1; i <= root.size(); ++i) {
    if (i == root.size() || root[i] == '/') mkdir(root.substr(0, i).c_str(), 0755);
  }
  for (const char16_t* dir : {u"C:\\", u"C:\\Windows", u"C:\\Windows\\System32", u"C:\\Windows\\Temp"}) {
    std::string host;
    if (VxMapPath(dir, &host)) mkdir(host.c_str(), 0755);
  }
  VxNoteFileChange();
  done = root;
  doneInBatch = batch;
  SetLastError(saved);
}

void VxEnsureSystemFolders() {
  VxNoThrowVoid([&] { VxEnsureSystemFoldersUnguarded(); });
}
