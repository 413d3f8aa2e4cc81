// Lookups remembered: within VxLookupBatch, and missing files beyond it.
#include "lookups.h"

#include <sys/stat.h>

#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "file-internal.h"
#include "listing.h"
#include "platform/base.h"
#include "platform/files.h"

namespace {

// What one lookup found. A missing file whose deepest existing folder was
// settled is kept beyond the batch: it stays missing while that folder shows
// the same entry and times (nothing can be made under a folder without
// changing it or a folder below it).
struct Found {
  std::string host;
  bool missing = false;
  bool kept = false;
  std::string folder;  // the deepest existing folder of host, when kept
  struct stat folderStat {};
  uint64_t checkedIn = 0;  // the batch that found or last checked it (0: none)
};

// Each name (kind first); valid for one root. Entries that are not kept hold
// only while a batch lives and this process changed no folder entry.
struct Memory {
  int depth = 0;
  uint64_t batch = 0;  // counts outermost batches
  uint64_t changes = 0;
  std::string root;
  std::unordered_map<std::u16string, Found> names;
  // Folders looked at in batch `foldersBatch` while this process changed
  // nothing: one look per folder serves every kept miss under it.
  uint64_t foldersBatch = 0, foldersChanges = 0;
  std::unordered_map<std::string, struct stat> folders;
};
std::mutex g_lock;
Memory* g_memory = nullptr;

constexpr size_t kNamesKept = 256;

std::u16string Key(VxLookupKind kind, std::u16string_view name) {
  std::u16string key(1, static_cast<char16_t>(kind));
  key += name;
  return key;
}

void DropUnkept(Memory& m) { std::erase_if(m.names, [](const auto& e) { return !e.second.kept; }); }

// The deepest existing folder above host, below or at the root; false when
// there is none.
bool DeepestFolder(const std::string& host, const std::string& root, std::string* folder, struct stat* st) {
  std::string at = host;
  while (at.size() > root.size()) {
    const size_t slash = at.rfind('/');
    if (slash == std::string::npos || slash < root.size()) return false;
    at.resize(slash);
    if (stat(at.c_str(), st) == 0) {
      if (!S_ISDIR(st->st_mode)) return false;
      *folder = at;
      return true;
    }
    if (errno != ENOENT) return false;
  }
  return false;
}

}  // namespace

bool VxLookupRecall(VxLookupKind kind, std::u16string_view name, std::string* host, bool* missing) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_memory || g_memory->names.empty()) return false;
  if (!VxRootIs(g_memory->root)) {
    g_memory->names.clear();
    g_memory->folders.clear();
    return false;
  }
  // Within a batch, what was found or checked in it holds until this process
  // changes a folder entry; a kept miss is otherwise checked against its folder.
  const bool inBatch = g_memory->depth > 0;
  const bool unchanged = inBatch && g_memory->changes == VxFileChangeCount();
  if (!unchanged) DropUnkept(*g_memory);
  auto it = g_memory->names.find(Key(kind, name));
  if (it == g_memory->names.end()) return false;
  Found& f = it->second;
  if (!unchanged || f.checkedIn != g_memory->batch) {
    if (unchanged && (g_memory->foldersBatch != g_memory->batch || g_memory->foldersChanges != g_memory->changes)) {
      g_memory->folders.clear();
      g_memory->foldersBatch = g_memory->batch;
      g_memory->foldersChanges = g_memory->changes;
    }
    struct stat st;
    const auto seen = unchanged && f.kept ? g_memory->folders.find(f.folder) : g_memory->folders.end();
    bool same = false;
    if (seen != g_memory->folders.end()) {
      same = VxSameEntry(seen->second, f.folderStat);
    } else if (f.kept && stat(f.folder.c_str(), &st) == 0) {
      same = VxSameEntry(st, f.folderStat);
      if (unchanged) g_memory->folders.insert_or_assign(f.folder, st);
    }
    if (!same) {
      g_memory->names.erase(it);
      return false;
    }
    if (inBatch) f.checkedIn = g_memory->batch;
  }
  *host = f.host;
  *missing = f.missing;
  return true;
}

void VxLookupRemember(VxLookupKind kind, std::u16string_view name, const std::string& host, bool missing,
                      uint64_t changes) {
  const std::string root = VxGetRoot();
  Found f;
  f.host = host;
  f.missing = missing;
  // Looked at before the lock: a folder's stat is a system call.
  if (missing && !host.empty() && DeepestFolder(host, root, &f.folder, &f.folderStat))
    f.kept = VxTimesSettled(f.folderStat);
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_memory) g_memory = new Memory();
  if (changes != VxFileChangeCount()) return;  // this process changed a folder meanwhile
  if (!f.kept && g_memory->depth == 0) return;
  if (g_memory->root != root) {
    g_memory->names.clear();
    g_memory->folders.clear();
    g_memory->root = root;
  }
  if (g_memory->changes != changes) {
    DropUnkept(*g_memory);
    g_memory->changes = changes;
  }
  if (g_memory->names.size() >= kNamesKept) g_memory->names.clear();
  f.checkedIn = g_memory->depth > 0 ? g_memory->batch : 0;
  g_memory->names.insert_or_assign(Key(kind, name), std::move(f));
}

uint64_t VxLookupBatchNow() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_memory && g_memory->depth > 0 ? g_memory->batch : 0;
}

VxLookupBatch::VxLookupBatch() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_memory) g_memory = new (std::nothrow) Memory();
  if (!g_memory) return;
  if (g_memory->depth++ == 0) ++g_memory->batch;
  counted_ = true;
}

VxLookupBatch::~VxLookupBatch() {
  if (!counted_) return;
  std::lock_guard<std::mutex> lock(g_lock);
  if (--g_memory->depth == 0) DropUnkept(*g_memory);
}
