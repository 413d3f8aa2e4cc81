// FindFirstFileW / FindNextFileW / FindClose: the folder is read once, filtered
// with the pattern and sorted, so a listing is stable while the caller walks it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "file-internal.h"
#include "platform/base.h"
#include "platform/paths.h"

namespace {

// The state behind a find handle: the complete, sorted listing and the index of the entry
// FindNextFileW hands out next. Files created or deleted after the listing was read do not affect
// it.
struct VxFind : VxObject {
  VxFind() : VxObject(VxKind::Find) {}
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// '*' any run, '?' one character, without regard to case; "*.*" is "*" as on the
// system.
bool Match(std::u16string_view pat, std::u16string_view name) {
  if (pat == u"*.*") pat = u"*";
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == u'?' || VxWideLower(pat[p]) == VxWideLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == u'*') {
      // Remembers the latest star and the place in the name where its run begins. The run starts
      // out empty.
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the star takes one more character and matching resumes right after it. With
      // "a*bc" and "abbc", the star first takes nothing, "c" fails against the second "b", the
      // star then takes the first "b", and the rest fits. Going back to the latest star is enough.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == u'*') ++p;
  // The name is used up by now, so what is left of the pattern may only be stars, which match
  // nothing.
  return p == pat.size();
}

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

void Fill(WIN32_FIND_DATAW* d, const std::u16string& name, const struct stat& st) {
  *d = WIN32_FIND_DATAW{};
  d->dwFileAttributes = VxAttributesOf(st);
  d->ftCreationTime = VxFileTimeOf(st.st_ctim);
  d->ftLastAccessTime = VxFileTimeOf(st.st_atim);
  d->ftLastWriteTime = VxFileTimeOf(st.st_mtim);
  unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  // The caller leaves out names of MAX_PATH units or more, so the name fits with its terminator.
  VxWideCopy(d->cFileName, MAX_PATH, name);
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  try {
    if (!pattern || !data) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string_view p(pattern);
    size_t sep = p.size();
    while (sep > 0 && !IsSep(p[sep - 1])) --sep;
    // A pattern needs a folder part. For "C:\dir\*.txt" sep is 7, which splits it into "C:\dir\"
    // and "*.txt". The separator stays with the folder, so that "C:\" remains a root.
    if (sep == 0) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string_view dirW = p.substr(0, sep);
    std::u16string_view pat = p.substr(sep);
    for (char16_t c : pat) {
      if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u':') {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
      }
    }
    std::string dir;
    if (!VxMapArg(std::u16string(dirW).c_str(), &dir)) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<VxFind>();
    std::vector<std::pair<std::u16string, struct stat>> found;
    // The listing is closed however the walk ends (an allocation can fail in it).
    if (std::unique_ptr<DIR, int (*)(DIR*)> d{opendir(dir.c_str()), closedir}; d) {
      while (dirent* e = readdir(d.get())) {
        std::string name = e->d_name;
        // Files still being written by VxTempSibling are hidden, so a listing does not show
        // half-finished copies. The two dot entries are added separately below.
        if (name == "." || name == ".." || name.find(".vxtmp-") != std::string::npos) continue;
        std::u16string w = VxUtf8ToWide(name);
        if (w.size() >= MAX_PATH || !Match(pat, w)) continue;
        struct stat es;
        std::string full = dir + "/" + name;
        // stat describes a link's target; if that is missing, lstat describes the link itself, so
        // a broken link is still listed. If both fail, the entry has vanished since readdir and is
        // dropped.
        if (stat(full.c_str(), &es) != 0 && lstat(full.c_str(), &es) != 0) continue;
        found.emplace_back(std::move(w), es);
      }
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return VxWideCompareI(a.first, b.first) < 0; });
    // A folder below a drive or share root lists "." and ".." first, as the system does.
    std::u16string winDir;
    // "C:\" has three units with a colon second. A share root such as "\\srv\share" has exactly
    // one backslash after the leading two, while "\\srv\share\dir" has two. A folder that cannot
    // be mapped back is not treated as a root.
    bool isRoot = VxUnmapPath(dir, &winDir) &&
                  ((winDir.size() == 3 && winDir[1] == u':') ||
                   (winDir.size() > 2 && winDir[0] == u'\\' &&
                    std::count(winDir.begin() + 2, winDir.end(), u'\\') == 1));
    if (!isRoot) {
      for (const char* dot : {".", ".."}) {
        struct stat ds;
        std::u16string w = VxUtf8ToWide(dot);
        // The dot entries must match the pattern like others: "*" lists them, "*.txt" does not.
        if (Match(pat, w) && stat((dir + "/" + dot).c_str(), &ds) == 0) {
          WIN32_FIND_DATAW e;
          Fill(&e, w, ds);
          find->entries.push_back(e);
        }
      }
    }
    for (const auto& [name, es] : found) {
      WIN32_FIND_DATAW e;
      Fill(&e, name, es);
      find->entries.push_back(e);
    }
    // Reached when nothing matched, also for a pattern that ends in a separator, since an empty
    // pattern matches no name.
    if (find->entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[0];
    // Entry 0 is returned by this call, so FindNextFileW starts with the second.
    find->next = 1;
    HANDLE h = VxHandleAdd(find);
    if (!h) return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL FindNextFileW(HANDLE h, LPWIN32_FIND_DATAW data) {
  auto find = VxHandleGetAs<VxFind>(h, VxKind::Find);
  if (!find) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The index stays at the end, so further calls keep giving ERROR_NO_MORE_FILES until the handle
  // is closed.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) { return VxHandleClose(h, VxKind::Find) ? TRUE : FALSE; }
