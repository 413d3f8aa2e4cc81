// The profile functions over real ini files.
//
// Invariants: a file is only ever replaced whole (temporary file + rename), so a
// reader sees the old or the new text, never a mix, and needs no lock; writers
// take an exclusive flock on the folder around read-modify-write (flock, not
// fcntl: it excludes threads of one process too, and the file itself cannot be
// the lock because the rename replaces its inode).
//
// Reads keep what they read: a file's lines are kept by host path and used
// again while the file's device, inode, size and times are those it had, and
// only once those times are old enough that any later change must move them
// (file times advance by a coarse tick), or since this process replaced the
// file itself under the folder lock. While a VxLookupBatch lives, a name's
// host path and a file found missing are remembered (lookups.h).
#include "platform/profile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file-internal.h"
#include "listing.h"
#include "lookups.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/unicode.h"
#include "sys-internal.h"

namespace {

using View = std::u16string_view;
enum class Encoding { Ansi, Utf16, Utf8 };

struct Ini {
  std::vector<std::u16string> lines;
  Encoding encoding = Encoding::Ansi;
  bool exists = false;
  // A narrow file read for a rewrite: each line as read and its exact bytes,
  // so lines the edit leaves alone are written back byte for byte (bytes the
  // code page cannot read would otherwise come back as '?').
  std::vector<std::u16string> readLines;
  std::vector<std::string> readBytes;
};

bool Fail(DWORD err) {
  SetLastError(err);
  return false;
}

// Why this thread's last ini write failed, in words (see VxProfileWriteProblem).
thread_local std::string t_writeProblem;

// Fails with `err` and keeps why, naming the file as the caller gave it.
bool WriteFail(LPCWSTR file, const char* why, DWORD err) {
  try {
    t_writeProblem = "the ini file " + VxWideToUtf8(VxView(file)) + " " + why;
  } catch (...) {
    t_writeProblem.clear();
  }
  return Fail(err);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

View Trim(View v) {
  while (!v.empty() && IsBlank(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsBlank(v.back())) v.remove_suffix(1);
  return v;
}

// A section header's name ("[name]", or "[name" without the closing bracket).
bool HeaderName(View line, View* name) {
  View t = Trim(line);
  if (t.empty() || t[0] != u'[') return false;
  t.remove_prefix(1);
  size_t close = t.find(u']');
  *name = Trim(close == View::npos ? t : t.substr(0, close));
  return true;
}

// A line of a section body: "key=value", or text without '=' (a key without a
// value). Comments and blank lines are not entries.
bool Entry(View line, View* key, std::optional<View>* value) {
  View t = Trim(line);
  if (t.empty() || t[0] == u';' || t[0] == u'[') return false;
  size_t eq = t.find(u'=');
  if (eq == View::npos) {
    *key = t;
    value->reset();
  } else {
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
  }
  return true;
}

bool SameName(View a, View b) { return VxWideCompareI(Trim(a), Trim(b)) == 0; }

// The first section called name: [header, end) with end the next header.
bool FindSection(const Ini& ini, View name, size_t* header, size_t* end) {
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    View n;
    if (!HeaderName(ini.lines[i], &n) || !SameName(n, name)) continue;
    size_t e = i + 1;
    View dummy;
    while (e < ini.lines.size() && !HeaderName(ini.lines[e], &dummy)) ++e;
    *header = i;
    *end = e;
    return true;
  }
  return false;
}

// Index of the first line of [from, to) whose key is key; to when none.
size_t FindKey(const Ini& ini, size_t from, size_t to, View key) {
  for (size_t i = from; i < to; ++i) {
    View k;
    std::optional<View> v;
    if (Entry(ini.lines[i], &k, &v) && SameName(k, key)) return i;
  }
  return to;
}

// Where a new entry of a section goes: after its last non-blank line.
size_t InsertPoint(const Ini& ini, size_t header, size_t end) {
  size_t at = end;
  while (at > header + 1 && Trim(ini.lines[at - 1]).empty()) --at;
  return at;
}

// The value as read: blanks trimmed, then one pair of matching quotes removed.
View Unquote(View v) {
  v = Trim(v);
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

// Thrown when a file's text cannot be converted; the file is then neither
// read as empty nor rewritten.
struct Unconvertible {};

std::u16string Decode(const std::string& bytes, Encoding* enc) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    *enc = Encoding::Utf16;
    std::u16string w;
    w.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      w.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return w;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    *enc = Encoding::Utf8;
    return VxUtf8ToWide(std::string_view(bytes).substr(3));
  }
  *enc = Encoding::Ansi;
  if (bytes.empty()) return {};
  int len = static_cast<int>(bytes.size());
  int n = VxMultiByteToWideChar(CP_ACP, 0, bytes.data(), len, nullptr, 0);
  std::u16string w(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) n = VxMultiByteToWideChar(CP_ACP, 0, bytes.data(), len, w.data(), n);
  // A file that cannot be read as text is never taken for an empty one: a
  // rewrite would lose everything in it.
  if (n <= 0) throw Unconvertible{};
  w.resize(static_cast<size_t>(n));
  return w;
}

std::string Encode(const std::u16string& text, Encoding enc) {
  if (enc == Encoding::Utf16) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  if (enc == Encoding::Utf8) return "\xEF\xBB\xBF" + VxWideToUtf8(text);
  if (text.empty()) return {};
  int len = static_cast<int>(text.size());
  int n = VxWideCharToMultiByte(CP_ACP, 0, text.data(), len, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) n = VxWideCharToMultiByte(CP_ACP, 0, text.data(), len, out.data(), n, nullptr, nullptr);
  if (n <= 0) throw Unconvertible{};  // never written as an empty file
  out.resize(static_cast<size_t>(n));
  return out;
}

// Reads the file; a missing file is an empty one. False (last error set) only
// when it exists and cannot be read.
bool Load(const std::string& host, Ini* ini, bool forRewrite = false) {
  *ini = Ini{};
  int fd = VxOpenRegularForRead(host);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  std::string bytes;
  char buf[16384];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return Fail(ERROR_READ_FAULT);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  ini->exists = true;
  std::u16string text;
  try {
    text = Decode(bytes, &ini->encoding);
  } catch (const Unconvertible&) {
    return Fail(ERROR_NO_UNICODE_TRANSLATION);
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find(u'\n', pos);
    if (nl == std::u16string::npos) nl = text.size();
    std::u16string line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    ini->lines.push_back(std::move(line));
    pos = nl + 1;
  }
  if (forRewrite && ini->encoding == Encoding::Ansi) {
    // LF is one byte in every ANSI code page, so byte lines pair with text
    // lines; when a broken double-byte sequence swallowed one they do not,
    // and the file is rewritten from its text alone.
    std::vector<std::string> raw;
    for (size_t at = 0; at < bytes.size();) {
      size_t nl = bytes.find('\n', at);
      if (nl == std::string::npos) nl = bytes.size();
      raw.push_back(bytes.substr(at, nl - at));
      if (!raw.back().empty() && raw.back().back() == '\r') raw.back().pop_back();
      at = nl + 1;
    }
    if (raw.size() == ini->lines.size()) {
      ini->readBytes = std::move(raw);
      ini->readLines = ini->lines;
    }
  }
  return true;
}

// ---- kept copies of files read, and the read batch ----

struct KeptIni {
  struct stat st {};  // of the file when it was read
  std::shared_ptr<const Ini> ini;
  uint64_t checkedIn = 0;  // the lookup batch that last saw the file show `st` (0: none)
  uint64_t changes = 0;    // VxFileChangeCount() before that check
};

constexpr size_t kFilesKept = 64;

std::mutex g_keptLock;
std::unordered_map<std::string, KeptIni>* g_kept = nullptr;  // by host path

// The kept lines of a file that shows `st`; the check is noted for the live
// lookup batch (`changes` taken before the stat).
std::shared_ptr<const Ini> FindKept(const std::string& host, const struct stat& st, uint64_t changes) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (!g_kept) return nullptr;
  auto it = g_kept->find(host);
  if (it == g_kept->end()) return nullptr;
  if (VxSameEntry(it->second.st, st)) {
    it->second.checkedIn = VxLookupBatchNow();
    it->second.changes = changes;
    return it->second.ini;
  }
  g_kept->erase(it);
  return nullptr;
}

// Within a lookup batch, the kept lines of a file already checked in this
// batch, while this process has changed no file since: as a batch remembers
// names, it sees other processes' changes once it ends. Null otherwise.
std::shared_ptr<const Ini> FindCheckedInBatch(const std::string& host) {
  const uint64_t batch = VxLookupBatchNow();
  if (!batch) return nullptr;
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (!g_kept) return nullptr;
  auto it = g_kept->find(host);
  if (it == g_kept->end() || it->second.checkedIn != batch || it->second.changes != VxFileChangeCount())
    return nullptr;
  return it->second.ini;
}

void Keep(const std::string& host, const struct stat& st, std::shared_ptr<const Ini> ini, uint64_t changes) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (!g_kept) g_kept = new std::unordered_map<std::string, KeptIni>();
  if (g_kept->size() >= kFilesKept) g_kept->clear();
  g_kept->insert_or_assign(host, KeptIni{st, std::move(ini), VxLookupBatchNow(), changes});
}

void ForgetKept(const std::string& host) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (g_kept) g_kept->erase(host);
}

const std::shared_ptr<const Ini>& NoFile() {
  static const auto* none = new std::shared_ptr<const Ini>(std::make_shared<const Ini>());
  return *none;
}

// The file's lines for a read: a missing file is an empty one. False (last
// error set) when the name cannot be mapped or the file cannot be read.
bool LoadForRead(LPCWSTR file, std::shared_ptr<const Ini>* out) {
  std::string host;
  bool missing = false;
  const uint64_t changes = VxFileChangeCount();
  const bool recalled = file && VxLookupRecall(VxLookupKind::Profile, file, &host, &missing);
  if (recalled && missing) {
    *out = NoFile();
    return true;
  }
  if (recalled) {
    if (auto kept = FindCheckedInBatch(host)) {
      *out = std::move(kept);
      return true;
    }
  }
  if (!recalled && !VxProfilePath(file, &host)) return false;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return Fail(VxErrorFromErrno(errno, host));
    VxLookupRemember(VxLookupKind::Profile, file, host, true, changes);
    *out = NoFile();
    return true;
  }
  if (S_ISREG(st.st_mode)) {
    if (auto kept = FindKept(host, st, changes)) {
      VxLookupRemember(VxLookupKind::Profile, file, host, false, changes);
      *out = std::move(kept);
      return true;
    }
  }
  auto ini = std::make_shared<Ini>();
  if (!Load(host, ini.get())) return false;
  if (ini->exists) {
    // Kept only when the descriptor read is the file just looked at.
    struct stat now;
    if (stat(host.c_str(), &now) == 0 && S_ISREG(now.st_mode) && VxSameEntry(now, st) && VxTimesSettled(now))
      Keep(host, now, ini, changes);
  }
  VxLookupRemember(VxLookupKind::Profile, file, host, !ini->exists, changes);
  *out = std::move(ini);
  return true;
}

// Keeps the lines of a file this process has just replaced, with the folder
// lock still held. Its times are new, so a read would not keep it; but every
// writer takes the folder lock and replaces the file by a rename (a new inode),
// so while the file shows this identity its text is the one read here. Reads
// that follow a write (a setting saved, then the settings loaded again) are
// then answered without reading the file once more.
// Out of memory keeps nothing: the write itself is done.
void KeepOwnWrite(const std::string& host) {
  const DWORD error = GetLastError();
  try {
    struct stat before, after;
    if (stat(host.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return;
    auto ini = std::make_shared<Ini>();
    if (!Load(host, ini.get()) || !ini->exists) return;
    // Not counted as checked in a batch: the write itself changed a file.
    if (stat(host.c_str(), &after) == 0 && VxSameEntry(before, after)) Keep(host, after, std::move(ini), ~uint64_t{0});
  } catch (...) {
  }
  SetLastError(error);
}

// The narrow bytes of the lines, CR LF ended: a line that was read keeps the
// bytes it was read from; others are encoded.
std::string EncodeKeepingBytes(const Ini& ini) {
  std::unordered_map<std::u16string_view, std::vector<size_t>> unused;  // read lines by text, last first
  for (size_t i = ini.readLines.size(); i-- > 0;) unused[ini.readLines[i]].push_back(i);
  std::string out;
  for (const auto& l : ini.lines) {
    auto it = unused.find(l);
    if (it != unused.end() && !it->second.empty()) {
      out += ini.readBytes[it->second.back()];
      it->second.pop_back();
    } else {
      out += Encode(l, Encoding::Ansi);
    }
    out += "\r\n";
  }
  return out;
}

// Replaces the file with the lines, CR LF ended, through a temporary file.
bool Save(const std::string& host, const Ini& ini, mode_t mode) {
  std::string bytes;
  try {
    if (!ini.readBytes.empty()) {
      bytes = EncodeKeepingBytes(ini);
    } else {
      std::u16string text;
      for (const auto& l : ini.lines) text += l + u"\r\n";
      bytes = Encode(text, ini.encoding);
    }
  } catch (const Unconvertible&) {
    return Fail(ERROR_NO_UNICODE_TRANSLATION);
  }
  int fd = -1;
  std::string tmp = VxTempSibling(host, &fd);
  if (tmp.empty()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  DWORD err = ok ? 0 : VxErrorFromErrno(errno ? errno : ENOSPC, host);
  close(fd);
  if (ok && rename(tmp.c_str(), host.c_str()) != 0) {
    ok = false;
    err = VxErrorFromErrno(errno, host);
  }
  if (!ok) {
    unlink(tmp.c_str());
    return Fail(err);
  }
  return true;
}

// An exclusive lock on a folder for the time of one read-modify-write.
class FolderLock {
 public:
  explicit FolderLock(const std::string& host) {
    size_t slash = host.rfind('/');
    fd_ = open(host.substr(0, slash == 0 ? 1 : slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Loads, edits and, when the edit changed something, saves under the folder lock.
bool Modify(LPCWSTR file, const std::function<bool(Ini&)>& edit) {
  std::string host;
  bool missing = false;
  // A file this batch already found missing under a missing folder stays
  // unwritable without mapping its name again; any other is mapped anew.
  if (file && VxLookupRecall(VxLookupKind::Profile, file, &host, &missing) && missing && !VxParentExists(host))
    return Fail(ERROR_PATH_NOT_FOUND);
  if (!VxProfilePath(file, &host)) return WriteFail(file, "has no place in the root", GetLastError());
  if (!VxParentExists(host)) return WriteFail(file, "has no folder", ERROR_PATH_NOT_FOUND);
  FolderLock lock(host);
  if (!lock.ok()) return WriteFail(file, "could not be written: its folder cannot be opened", ERROR_ACCESS_DENIED);
  struct stat st;
  mode_t mode = 0644;
  if (stat(host.c_str(), &st) == 0) {
    // Refused here, not left to the host: a superuser ignores permission bits,
    // and the rename would replace a read-only file anyway.
    if (!S_ISREG(st.st_mode)) return WriteFail(file, "could not be written: it is not a file", ERROR_ACCESS_DENIED);
    if (VxIsReadOnly(st)) return WriteFail(file, "could not be written: it is read-only", ERROR_ACCESS_DENIED);
    mode = st.st_mode & 07777;
  }
  Ini ini;
  if (!Load(host, &ini, true)) return WriteFail(file, "could not be read before writing", GetLastError());
  if (!edit(ini)) return true;
  const bool saved = Save(host, ini, mode);
  VxNoteFileChange();
  ForgetKept(host);
  if (saved) KeepOwnWrite(host);
  if (!saved) {
    const DWORD err = GetLastError();
    return WriteFail(file, err == ERROR_DISK_FULL ? "could not be written: the disk is full" : "could not be written",
                     err);
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool HasLineBreak(View v) { return v.find_first_of(u"\r\n") != View::npos; }

bool ValidSection(View s) { return !HasLineBreak(s) && s.find(u']') == View::npos; }

bool ValidKey(View k) {
  View t = Trim(k);
  return !t.empty() && !HasLineBreak(t) && t.find(u'=') == View::npos && t[0] != u'[' && t[0] != u';';
}

// ---- delivery into caller buffers, wide and narrow alike ----

// Where a cut at max characters lands without splitting a character in two
// (a surrogate pair, or a double-byte character of the ANSI code page).
size_t CutPoint(std::u16string_view s, size_t max) {
  return VxCutUnits(s.data(), s.size(), max);
}
size_t CutPoint(std::string_view s, size_t max) {
  UINT cp = GetACP();
  size_t i = 0;
  while (i < max) {
    size_t step = IsDBCSLeadByteEx(cp, static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

template <class C>
DWORD DeliverValue(std::basic_string_view<C> v, C* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  if (v.size() < size) {
    std::copy(v.begin(), v.end(), buf);
    buf[v.size()] = 0;
    return static_cast<DWORD>(v.size());
  }
  size_t cut = CutPoint(v, size - 1);
  std::copy(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(cut), buf);
  std::fill(buf + cut, buf + size, C(0));
  SetLastError(ERROR_MORE_DATA);
  return size - 1;
}

template <class C>
DWORD DeliverList(const std::vector<std::basic_string<C>>& items, C* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  std::basic_string<C> joined;
  for (const auto& s : items) {
    joined += s;
    joined.push_back(0);
  }
  if (size < 2) {
    buf[0] = 0;
    return 0;
  }
  if (joined.empty()) {
    buf[0] = buf[1] = 0;
    return 0;
  }
  if (joined.size() + 1 <= size) {
    std::copy(joined.begin(), joined.end(), buf);
    buf[joined.size()] = 0;
    return static_cast<DWORD>(joined.size());
  }
  size_t cut = CutPoint(std::basic_string_view<C>(joined), size - 2);
  std::copy(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(cut), buf);
  std::fill(buf + cut, buf + size, C(0));
  SetLastError(ERROR_MORE_DATA);
  return size - 2;
}

// What a read found: one value, or a list.
struct Answer {
  bool list = false;
  bool extraNul = false;  // a default given for a missing section's key list
  std::vector<std::u16string> items;
  DWORD error = ERROR_SUCCESS;
};

// GetPrivateProfileString without the buffer.
Answer ReadString(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPCWSTR file) {
  Answer a;
  View d = VxView(def);
  while (!d.empty() && IsBlank(d.back())) d.remove_suffix(1);
  std::shared_ptr<const Ini> loaded;
  if (!LoadForRead(file, &loaded)) {
    a.error = GetLastError();
    loaded = NoFile();
  } else if (!loaded->exists) {
    a.error = ERROR_FILE_NOT_FOUND;
  }
  const Ini& ini = *loaded;
  // Names listed once each, the first spelling kept: one set lookup per line.
  std::unordered_set<std::u16string> seen;
  auto addOnce = [&](View name) {
    if (seen.insert(VxWideToLower(Trim(name))).second) a.items.emplace_back(name);
  };
  if (!section) {
    a.list = true;
    for (const auto& l : ini.lines) {
      View n;
      if (HeaderName(l, &n)) addOnce(n);
    }
    return a;
  }
  size_t header = 0, end = 0;
  if (FindSection(ini, VxView(section), &header, &end)) {
    if (!key) {
      a.list = true;
      for (size_t i = header + 1; i < end; ++i) {
        View k;
        std::optional<View> v;
        if (Entry(ini.lines[i], &k, &v)) addOnce(k);
      }
      return a;
    }
    size_t at = FindKey(ini, header + 1, end, VxView(key));
    if (at < end) {
      View k;
      std::optional<View> v;
      Entry(ini.lines[at], &k, &v);
      a.items.emplace_back(Unquote(v.value_or(View())));
      return a;
    }
  }
  a.items.emplace_back(d);
  a.extraNul = !key;
  if (a.error == ERROR_SUCCESS) a.error = ERROR_FILE_NOT_FOUND;
  return a;
}

template <class C>
DWORD Deliver(const Answer& a, const std::vector<std::basic_string<C>>& items, C* buf, DWORD size) {
  SetLastError(a.error);
  if (a.list) return DeliverList(items, buf, size);
  DWORD n = DeliverValue(std::basic_string_view<C>(items.empty() ? std::basic_string<C>() : items[0]), buf, size);
  if (a.extraNul && buf && n + 1 < size) buf[n + 1] = 0;
  return n;
}

// ---- narrow forms ----

std::optional<std::u16string> Wide(LPCSTR s, int len = -1) {
  if (!s) return std::nullopt;
  if (len == 0 || (len < 0 && !*s)) return std::u16string();
  int n = VxMultiByteToWideChar(CP_ACP, 0, s, len, nullptr, 0);
  if (n <= 0) return std::u16string();
  std::u16string w(static_cast<size_t>(n), u'\0');
  n = VxMultiByteToWideChar(CP_ACP, 0, s, len, w.data(), n);
  w.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (len < 0 && !w.empty() && w.back() == 0) w.pop_back();
  return w;
}

const WCHAR* Ptr(const std::optional<std::u16string>& s) { return s ? s->c_str() : nullptr; }

std::string Narrow(View w) {
  if (w.empty()) return {};
  int len = static_cast<int>(w.size());
  int n = VxWideCharToMultiByte(CP_ACP, 0, w.data(), len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n), '\0');
  n = VxWideCharToMultiByte(CP_ACP, 0, w.data(), len, s.data(), n, nullptr, nullptr);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

std::vector<std::string> NarrowAll(const std::vector<std::u16string>& items) {
  std::vector<std::string> out;
  for (const auto& s : items) out.push_back(Narrow(s));
  return out;
}

UINT ParseInt(View v, INT def) {
  v = Trim(v);
  if (v.empty()) return static_cast<UINT>(def);
  size_t i = 0;
  bool negative = false;
  if (v[i] == u'-' || v[i] == u'+') negative = v[i++] == u'-';
  UINT value = 0;
  if (i + 1 < v.size() && v[i] == u'0' && (v[i + 1] == u'x' || v[i + 1] == u'X')) {
    for (i += 2; i < v.size(); ++i) {
      char16_t c = v[i];
      UINT digit = (c >= u'0' && c <= u'9') ? c - u'0'
                   : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                   : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                              : 16;
      if (digit > 15) break;
      value = value * 16 + digit;
    }
  } else {
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) value = value * 10 + (v[i] - u'0');
  }
  return negative ? 0u - value : value;
}

}  // namespace

bool VxProfilePath(LPCWSTR file, std::string* host) {
  if (!host) return Fail(ERROR_INVALID_PARAMETER);
  host->clear();
  if (!file || !*file) return Fail(ERROR_INVALID_PARAMETER);
  try {
    View f(file);
    VxEnsureSystemFolders();
    if (f.find_first_of(u"\\/") == View::npos && !(f.size() >= 2 && f[1] == u':'))
      return VxMapPath(u"C:\\Windows\\" + std::u16string(f), host);
    return VxMapPath(f, host);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR buffer, DWORD size, LPCWSTR file) {
  try {
    Answer a = ReadString(section, key, def, file);
    return Deliver(a, a.items, buffer, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file) {
  try {
    auto s = Wide(section), k = Wide(key), d = Wide(def), f = Wide(file);
    Answer a = ReadString(Ptr(s), Ptr(k), Ptr(d), Ptr(f));
    return Deliver(a, NarrowAll(a.items), buffer, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT def, LPCWSTR file) {
  if (!section || !key) return static_cast<UINT>(def);
  try {
    Answer a = ReadString(section, key, nullptr, file);
    SetLastError(a.error);
    if (a.error != ERROR_SUCCESS || a.items.empty()) return static_cast<UINT>(def);
    return ParseInt(a.items[0], def);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<UINT>(def);
  }
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  try {
    auto s = Wide(section), k = Wide(key), f = Wide(file);
    return GetPrivateProfileIntW(Ptr(s), Ptr(k), def, Ptr(f));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<UINT>(def);
  }
}

namespace {
// GetPrivateProfileSection without the buffer.
Answer ReadSection(LPCWSTR section, LPCWSTR file) {
  Answer a;
  a.list = true;
  std::shared_ptr<const Ini> loaded;
  if (!section) {
    a.error = ERROR_INVALID_PARAMETER;
    return a;
  }
  if (!LoadForRead(file, &loaded)) {
    a.error = GetLastError();
    return a;
  }
  const Ini& ini = *loaded;
  size_t header = 0, end = 0;
  if (!FindSection(ini, VxView(section), &header, &end)) {
    a.error = ERROR_FILE_NOT_FOUND;
    return a;
  }
  for (size_t i = header + 1; i < end; ++i) {
    View k;
    std::optional<View> v;
    if (!Entry(ini.lines[i], &k, &v)) continue;
    a.items.push_back(v ? std::u16string(k) + u"=" + std::u16string(*v) : std::u16string(k));
  }
  return a;
}
}  // namespace

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file) {
  try {
    Answer a = ReadSection(section, file);
    return Deliver(a, a.items, buffer, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  try {
    auto s = Wide(section), f = Wide(file);
    Answer a = ReadSection(Ptr(s), Ptr(f));
    return Deliver(a, NarrowAll(a.items), buffer, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, file);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, file);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  try {
    if (!section) {
      // All null: flush. Writes are never held back; the documented answer is FALSE.
      SetLastError(key || value ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
      return FALSE;
    }
    if (!ValidSection(section) || (key && !ValidKey(key)) || (value && HasLineBreak(value)))
      return Fail(ERROR_INVALID_PARAMETER);
    View sec = Trim(section);
    return Modify(file, [&](Ini& ini) {
      size_t header = 0, end = 0;
      if (!FindSection(ini, sec, &header, &end)) {
        if (!key || !value) return false;  // nothing to delete
        ini.lines.push_back(u"[" + std::u16string(sec) + u"]");
        ini.lines.push_back(std::u16string(Trim(key)) + u"=" + std::u16string(value));
        return true;
      }
      if (!key) {
        // The section and any later section of the same name.
        do {
          ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header),
                          ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
        } while (FindSection(ini, sec, &header, &end));
        return true;
      }
      size_t at = FindKey(ini, header + 1, end, key);
      if (!value) {
        if (at == end) return false;
        for (; at < end; at = FindKey(ini, at, end, key)) {
          ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(at));
          --end;
        }
        return true;
      }
      if (at < end) {
        View k;
        std::optional<View> v;
        Entry(ini.lines[at], &k, &v);
        std::u16string line = std::u16string(k) + u"=" + std::u16string(value);
        if (line == ini.lines[at]) return false;
        ini.lines[at] = std::move(line);
        return true;
      }
      ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(InsertPoint(ini, header, end)),
                       std::u16string(Trim(key)) + u"=" + std::u16string(value));
      return true;
    }) ? TRUE : FALSE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  try {
    auto s = Wide(section), k = Wide(key), v = Wide(value), f = Wide(file);
    return WritePrivateProfileStringW(Ptr(s), Ptr(k), Ptr(v), Ptr(f));
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR entries, LPCWSTR file) {
  try {
    if (!section || !ValidSection(section)) return Fail(ERROR_INVALID_PARAMETER);
    if (!entries) return WritePrivateProfileStringW(section, nullptr, nullptr, file);
    std::vector<std::u16string> body;
    for (const WCHAR* p = entries; *p; p += VxWideLen(p) + 1) {
      View e(p);
      View t = Trim(e);
      if (HasLineBreak(e) || (!t.empty() && t[0] == u'[')) return Fail(ERROR_INVALID_PARAMETER);
      body.emplace_back(e);
    }
    View sec = Trim(section);
    return Modify(file, [&](Ini& ini) {
      size_t header = 0, end = 0;
      if (!FindSection(ini, sec, &header, &end)) {
        ini.lines.push_back(u"[" + std::u16string(sec) + u"]");
        ini.lines.insert(ini.lines.end(), body.begin(), body.end());
        return true;
      }
      // The body up to its trailing blank lines is replaced; the spacing stays.
      size_t stop = InsertPoint(ini, header, end);
      ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                      ini.lines.begin() + static_cast<std::ptrdiff_t>(stop));
      ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(header + 1), body.begin(), body.end());
      return true;
    }) ? TRUE : FALSE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file) {
  try {
    auto s = Wide(section), f = Wide(file);
    if (!entries) return WritePrivateProfileSectionW(Ptr(s), nullptr, Ptr(f));
    size_t len = 0;  // up to the double terminator; "" alone is an empty list
    if (entries[0]) {
      while (entries[len] || entries[len + 1]) ++len;
    }
    std::u16string w = len ? *Wide(entries, static_cast<int>(len + 1)) : std::u16string();
    w.push_back(0);
    w.push_back(0);
    return WritePrivateProfileSectionW(Ptr(s), w.c_str(), Ptr(f));
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

std::string VxProfileWriteProblem() {
  try {
    return t_writeProblem;
  } catch (...) {
    return std::string();
  }
}

void VxProfileWriteProblemClear() { t_writeProblem.clear(); }
