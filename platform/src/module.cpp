// Libraries over dlopen(RTLD_NOW | RTLD_LOCAL), and data bundles read as bytes.
//
// The table maps handle numbers to loaded files; each entry owns one dlopen
// reference (or the bytes of a data bundle) and counts LoadLibrary calls. dlopen and
// dlclose run outside the table lock: a library's constructors may load others.
#include "platform/module.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/engine.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "file-internal.h"
#include "listing.h"
#include "lookups.h"
#include "sys-internal.h"

namespace {

struct Module {
  std::string path;  // canonical host path
  void* dl = nullptr;
  std::vector<BYTE> data;
  bool isData = false;
  unsigned refs = 0;
};

constexpr uintptr_t kMainId = 0x00400000;
constexpr size_t kMaxDataBytes = 256u << 20;

std::mutex g_lock;
// The loader lock: held while a library is mapped and its DllMain runs, so no
// other thread uses a library before its attach has finished. Recursive: a
// DllMain may load or free libraries itself.
std::recursive_mutex g_loaderLock;
std::map<uintptr_t, Module> g_modules;
uintptr_t g_next = 0;
std::vector<std::string> g_searchDirs;
void* g_mainDl = nullptr;

uintptr_t IdOf(HMODULE h) { return reinterpret_cast<uintptr_t>(h); }
HMODULE HandleOf(uintptr_t id) { return reinterpret_cast<HMODULE>(id); }

bool EndsWithI(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && VxWideCompareI(s.substr(s.size() - tail.size()), tail) == 0;
}

// The file names a module name stands for: "X.dll" and "X" as "X.so" first.
std::vector<std::u16string> FileNames(std::u16string_view base) {
  std::vector<std::u16string> out;
  std::u16string b(base);
  if (!b.empty() && b.back() == u'.') {  // a trailing dot: exactly this name, no extension
    b.pop_back();
    out.push_back(b);
    return out;
  }
  if (EndsWithI(b, u".dll")) {
    out.push_back(b.substr(0, b.size() - 4) + u".so");
  } else if (b.find(u'.') == std::u16string::npos) {
    out.push_back(b + u".so");
  }
  out.push_back(b);
  return out;
}

bool IsRegular(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir named `name` without regard to case; empty when none.
std::string FindEntry(const std::string& dir, std::u16string_view name, bool wantDir) {
  std::string exact = dir + "/" + VxWideToUtf8(name);
  if (wantDir ? IsDir(exact) : IsRegular(exact)) return exact;
  if (auto names = VxListFolder(dir))
    for (const auto& [entry, wide] : *names) {
      if (VxWideCompareI(wide, name) != 0) continue;
      std::string full = dir + "/" + entry;
      if (wantDir ? IsDir(full) : IsRegular(full)) return full;
    }
  return {};
}

// A relative name ("X.dll", "sub\\X.dll") under one folder; empty when absent.
std::string FindUnder(const std::string& dir, std::u16string_view rel) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= rel.size(); ++i) {
    if (i == rel.size() || rel[i] == u'\\' || rel[i] == u'/') {
      if (i > start) parts.emplace_back(rel.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.empty()) return "";
  std::string at = dir;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == u"." || parts[i] == u"..") return "";  // stay inside the folder
    at = FindEntry(at, parts[i], true);
    if (at.empty()) return "";
  }
  for (const auto& file : FileNames(parts.back())) {
    if (file == u"." || file == u"..") return "";
    std::string hit = FindEntry(at, file, false);
    if (!hit.empty()) return hit;
  }
  return "";
}

bool IsWindowsAbsolute(std::u16string_view n) {
  return (n.size() >= 2 && n[1] == u':') || (n.size() >= 2 && (n[0] == u'\\' || n[0] == u'/') && (n[1] == u'\\' || n[1] == u'/'));
}

// The folders searched after the search folders, as the system searches: its
// system folder, the Windows folder, then each folder of the process's PATH.
std::vector<std::u16string> PathFolders() {
  std::vector<std::u16string> out{u"C:\\Windows\\System32", u"C:\\Windows"};
  const DWORD saved = GetLastError();
  DWORD need = GetEnvironmentVariableW(u"PATH", nullptr, 0);
  std::u16string path(need, u'\0');
  DWORD got = need ? GetEnvironmentVariableW(u"PATH", path.data(), need) : 0;
  SetLastError(saved);
  if (got == 0 || got >= need) return out;
  path.resize(got);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u';', start);
    if (end == std::u16string::npos) end = path.size();
    if (end > start && IsWindowsAbsolute(std::u16string_view(path).substr(start, end - start)))
      out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Host path of the file a module name names; empty with the last error set.
// `mapped` receives a full path's host form as mapped (empty when it is not).
std::string Resolve(std::u16string_view name, std::string* mapped = nullptr) {
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return "";
  }
  if (IsWindowsAbsolute(name)) {
    std::string host;
    if (!VxMapPath(name, &host)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return "";
    }
    if (mapped) *mapped = host;
    size_t slash = host.find_last_of('/');
    std::string dir = host.substr(0, slash);
    std::u16string base = VxUtf8ToWide(host.substr(slash + 1));
    std::string hit = IsDir(dir) ? FindUnder(dir, base) : "";
    if (hit.empty()) SetLastError(ERROR_MOD_NOT_FOUND);
    return hit;
  }
  std::vector<std::string> dirs;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    dirs = g_searchDirs;
  }
  for (std::u16string_view folder : PathFolders()) {
    std::string host;
    if (VxMapPath(folder, &host) && IsDir(host)) dirs.push_back(host);
  }
  for (const auto& d : dirs) {
    std::string hit = FindUnder(d, name);
    if (!hit.empty()) return hit;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return "";
}

std::string Canonical(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// Adds a reference to a loaded entry of that file and kind; 0 when none.
uintptr_t Reference(const std::string& path, bool isData) {
  for (auto& [id, m] : g_modules) {
    if (m.path == path && m.isData == isData) {
      ++m.refs;
      return id;
    }
  }
  return 0;
}

// The library's own exported DllMain (not one of a library it depends on), or
// null. The library was opened by its canonical path, which dladdr reports back.
PFN_DllMain EntryOf(void* dl, const std::string& path) {
  void* sym = dl ? dlsym(dl, "DllMain") : nullptr;
  Dl_info info{};
  if (!sym || !dladdr(sym, &info) || !info.dli_fname || path != info.dli_fname) return nullptr;
  return reinterpret_cast<PFN_DllMain>(sym);
}

HMODULE Load(LPCWSTR name, bool asData) {
  std::unique_lock<std::recursive_mutex> loader(g_loaderLock, std::defer_lock);
  if (!asData) loader.lock();
  try {
    if (!name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // A library named by its full path and found missing is not looked for
    // again while a lookup batch remembers it.
    const bool absolute = IsWindowsAbsolute(name);
    const uint64_t changes = VxFileChangeCount();
    std::string recalled;
    bool missing = false;
    if (absolute && VxLookupRecall(VxLookupKind::Module, name, &recalled, &missing) && missing) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    std::string mapped;
    std::string found = Resolve(name, &mapped);
    if (found.empty()) {
      const DWORD error = GetLastError();
      if (absolute) VxLookupRemember(VxLookupKind::Module, name, mapped, true, changes);
      SetLastError(error);
      return nullptr;
    }
    std::string path = Canonical(found);
    {
      std::lock_guard<std::mutex> lock(g_lock);
      if (uintptr_t id = Reference(path, asData)) return HandleOf(id);
    }
    Module m;
    m.path = path;
    m.isData = asData;
    m.refs = 1;
    if (asData) {
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      if (!in) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
      std::streamoff size = in.tellg();
      if (size < 0 || static_cast<uint64_t>(size) > kMaxDataBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      m.data.resize(static_cast<size_t>(size));
      in.seekg(0);
      if (size > 0 && !in.read(reinterpret_cast<char*>(m.data.data()), size)) {
        SetLastError(ERROR_READ_FAULT);
        return nullptr;
      }
    } else {
      char magic[4] = {0, 0, 0, 0};
      std::ifstream in(path, std::ios::binary);
      if (!in.read(magic, 4) || std::memcmp(magic, "\x7f" "ELF", 4) != 0) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
      }
      m.dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!m.dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
    }
    void* const ownDl = m.dl;
    void* extra = nullptr;
    uintptr_t id;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      id = Reference(path, asData);  // another thread may have won the race
      if (id) {
        extra = m.dl;
      } else {
        id = 0x10000000 + 0x10000 * ++g_next;
        g_modules.emplace(id, std::move(m));
      }
    }
    if (extra) {
      dlclose(extra);
      return HandleOf(id);
    }
    // A new code library: its DllMain runs at attach, as the system's loader does;
    // a refusal detaches and unloads it again.
    PFN_DllMain entry = asData ? nullptr : EntryOf(ownDl, path);
    if (entry && !entry(HandleOf(id), DLL_PROCESS_ATTACH, nullptr)) {
      entry(HandleOf(id), DLL_PROCESS_DETACH, nullptr);
      {
        std::lock_guard<std::mutex> lock(g_lock);
        g_modules.erase(id);
      }
      dlclose(ownDl);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
    return HandleOf(id);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

std::string MainPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

void VxAddModuleSearchDir(const char* hostDir) {
  if (!hostDir || !*hostDir) return;
  try {
    std::string d(hostDir);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    std::lock_guard<std::mutex> lock(g_lock);
    for (const auto& x : g_searchDirs)
      if (x == d) return;
    g_searchDirs.push_back(d);
  } catch (...) {
  }
}

HMODULE LoadLibraryW(LPCWSTR name) { return Load(name, false); }

static HMODULE LoadLibraryAUnguarded(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int n = VxMultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::u16string w(static_cast<size_t>(n), u'\0');
  VxMultiByteToWideChar(CP_ACP, 0, name, -1, w.data(), n);
  return Load(w.c_str(), false);
}

HMODULE LoadLibraryA(LPCSTR name) {
  return VxNoThrow<HMODULE>(HMODULE{}, [&] { return LoadLibraryAUnguarded(name); });
}

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags) {
  if (reserved) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                          LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  return Load(name, asData);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<uintptr_t>(name) < 0x10000) {  // ordinals are not supported
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  void* dl = nullptr;
  uintptr_t id = IdOf(module);
  if (!module || id == kMainId) {
    if (!g_mainDl) g_mainDl = dlopen(nullptr, RTLD_NOW);
    dl = g_mainDl;
  } else {
    auto it = g_modules.find(id);
    if (it == g_modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    dl = it->second.dl;  // null for a data bundle
  }
  void* sym = dl ? dlsym(dl, name) : nullptr;
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> loader(g_loaderLock);
  void* dl = nullptr;
  PFN_DllMain entry = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    uintptr_t id = IdOf(module);
    if (id == kMainId) return TRUE;
    auto it = g_modules.find(id);
    if (it == g_modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--it->second.refs > 0) return TRUE;
    dl = it->second.dl;
    entry = EntryOf(dl, it->second.path);
    g_modules.erase(it);
  }
  if (entry) entry(module, DLL_PROCESS_DETACH, nullptr);
  if (dl) dlclose(dl);
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return HandleOf(kMainId);
  try {
    std::u16string_view n(name);
    bool hasPath = n.find_first_of(u"\\/") != std::u16string_view::npos;
    std::string path = hasPath ? Resolve(n) : std::string();
    if (hasPath && path.empty()) return nullptr;
    if (hasPath) path = Canonical(path);
    std::vector<std::u16string> names = FileNames(n);
    std::lock_guard<std::mutex> lock(g_lock);
    for (const auto& [id, m] : g_modules) {
      if (m.isData) continue;
      if (hasPath) {
        if (m.path == path) return HandleOf(id);
        continue;
      }
      std::u16string base = VxUtf8ToWide(m.path.substr(m.path.find_last_of('/') + 1));
      for (const auto& cand : names)
        if (VxWideCompareI(base, cand) == 0) return HandleOf(id);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  try {
    std::string path;
    uintptr_t id = IdOf(module);
    if (!module || id == kMainId) {
      path = MainPath();
    } else {
      std::lock_guard<std::mutex> lock(g_lock);
      auto it = g_modules.find(id);
      if (it == g_modules.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
      }
      path = it->second.path;
    }
    std::u16string win;
    if (!VxUnmapPath(path, &win)) win = VxUtf8ToWide(path);
    if (!buffer || size == 0) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    if (win.size() >= size) {
      VxWideCopy(buffer, size, win);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    VxWideCopy(buffer, size, win);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(win.size());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

const BYTE* VxModuleData(HMODULE module, size_t* size) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_modules.find(IdOf(module));
  if (it == g_modules.end() || !it->second.isData) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = it->second.data.size();
  return it->second.data.data();
}
