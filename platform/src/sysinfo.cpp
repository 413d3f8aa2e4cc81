// Platform settings (identity and system facts) and the functions that report them.
//
// Settings live in $VOXT_ROOT/platform.ini, section [platform], one "name=value" a
// line. The file is read when a value is first needed and rewritten whole through a
// temporary file and a rename, under a lock file so two processes do not lose each
// other's change. A value set in this process wins over the file until
// VxSettingsReset or a change of root. Values of the wrong form in the file are
// ignored (the default applies).
#include "platform/sysinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "file-internal.h"
#include "sys-internal.h"

namespace {

// The length limit is what lets callers convert afterwards without an overflow: nine digits reach
// 999999999, which fits 32 bits. An empty string is refused, as std::stoul would throw on it.
bool Digits(const std::string& v, size_t maxLen) {
  if (v.empty() || v.size() > maxLen) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ValidBool(const std::string& v) { return v == "0" || v == "1"; }

bool ValidVersion(const std::string& v) {
  size_t a = v.find('.');
  size_t b = a == std::string::npos ? a : v.find('.', a + 1);
  if (b == std::string::npos) return false;
  return Digits(v.substr(0, a), 9) && Digits(v.substr(a + 1, b - a - 1), 9) && Digits(v.substr(b + 1), 9);
}

bool ValidProduct(const std::string& v) { return v == "1" || v == "2" || v == "3"; }

// Digits has to come first: it keeps std::stoul away from text that it would throw on.
bool ValidServicePack(const std::string& v) { return Digits(v, 5) && std::stoul(v) <= 0xFFFF; }

bool ValidCodePage(const std::string& v) {
  if (!Digits(v, 5)) return false;
  unsigned long cp = std::stoul(v);
  // Not the pseudo pages (ACP, OEM ...) nor the wide encodings: narrow text must be
  // a byte encoding.
  if (cp < 37 || cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001 || cp > 65535) return false;
  return VxCodePageKnown(static_cast<UINT>(cp));
}

// Ten digits are allowed because 4294967295 has ten; the range check then refuses larger numbers
// such as 9999999999, which the 64-bit type still holds. Zero is refused, and GetUserDefaultLCID
// relies on 0 meaning that there is no value.
bool ValidLcid(const std::string& v) {
  if (!Digits(v, 10)) return false;
  unsigned long long n = std::stoull(v);
  return n >= 1 && n <= 0xFFFFFFFFull;
}

// A user name is also a folder name ("C:\Users\<user>"): no separators, no
// characters a system account name cannot hold, no dot names.
bool ValidUser(const std::string& v) {
  if (v.empty() || v.size() > 64 || v == "." || v == ".." || v.front() == ' ' || v.back() == ' ' || v.back() == '.')
    return false;
  for (unsigned char c : v) {
    // The control-character test must stand before strchr, which would find a zero byte as the end
    // of its own list.
    if (c < 0x20 || c == 0x7F || std::strchr("\"/\\[]:;|=,+*?<>%", c)) return false;
  }
  // U+FFFD is the character that stands for undecodable input, so a name whose wide form contains
  // it is refused.
  std::u16string w = VxUtf8ToWide(v);
  return w.find(u'\uFFFD') == std::u16string::npos;
}

bool ValidComputer(const std::string& v) {
  if (v.empty() || v.size() > MAX_COMPUTERNAME_LENGTH) return false;
  for (char c : v) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  }
  return true;
}

// The host's user name is taken only if it passes the same test as a configured one, because it
// becomes part of the profile path.
std::string DefaultUser() {
  const char* env = std::getenv("USER");
  return env && ValidUser(env) ? env : "user";
}

// One setting. The check guards both ways in, the file and VxSettingSet, while form is the text
// that VxSettingKnown hands out to describe an accepted value.
struct SettingDef {
  const char* name;
  bool (*valid)(const std::string&);
  const char* fixedDefault;  // null: computed (the user)
  const char* form;
};

// The defaults here are returned without passing through their checks, so a changed default has to
// be a value its own check accepts.
const SettingDef kSettings[] = {
    {"user", ValidUser, nullptr, "a user name of 1-64 characters without \\ / : * ? \" < > | [ ] ; = , + %"},
    {"admin", ValidBool, "1", "0 or 1"},
    {"terminal-server", ValidBool, "0", "0 or 1"},
    {"os-version", ValidVersion, "10.0.19045", "major.minor.build, digits"},
    {"os-product", ValidProduct, "1", "1 (workstation), 2 (domain controller) or 3 (server)"},
    {"os-service-pack", ValidServicePack, "0", "a number 0-65535"},
    {"codepage", ValidCodePage, "1252", "a code page number known to iconv (1252, 932 ...)"},
    {"lcid", ValidLcid, "1033", "a locale identifier number (1033, 1041 ...)"},
    {"computer", ValidComputer, "VOXTHOST", "1-15 letters, digits, - or _"},
};

// Must list the same names as kSettings, ending in null. Persist writes known settings by walking
// this list and the others by asking Find, so a setting missing here would vanish from the file at
// the next rewrite.
const char* const kNames[] = {"user",     "admin", "terminal-server", "os-version", "os-product", "os-service-pack",
                              "codepage", "lcid",  "computer",        nullptr};

const SettingDef* Find(const std::string& name) {
  for (const auto& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// Guards the four variables below. VxSettingGet takes it and it is not recursive, so code that
// runs under it must not ask for a setting that way.
std::mutex g_lock;
std::string g_root;  // the root the values below belong to
bool g_loaded = false;
// The file's entries that passed their checks.
std::map<std::string, std::string> g_file;
// Values set by this process, which Get consults before g_file.
std::map<std::string, std::string> g_local;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Every name=value of the [platform] section, as written.
std::map<std::string, std::string> ReadIni(const std::string& path) {
  std::map<std::string, std::string> out;
  // Never through a link, never anything but a regular file: it sits directly
  // under the root. A missing or refused file reads as empty and leaves the
  // caller's last error as it was.
  const DWORD lastError = GetLastError();
  int fd = VxOpenRegularForRead(path, O_NOFOLLOW);
  SetLastError(lastError);
  if (fd < 0) return out;
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  close(fd);
  std::istringstream in(bytes);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // The section name is compared without regard to case, and any other header switches
      // collecting off again. Pairs before the first header are skipped.
      inSection = line.size() >= 2 && line.back() == ']' && lstrcmpiA(line.substr(1, line.size() - 2).c_str(), "platform") == 0;
      continue;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    // Splits at the first "=", so a value may contain more of them. A name that occurs twice keeps
    // its last value. Nothing is checked here: EnsureLoaded filters the result, while Persist
    // needs the entries as they stand.
    out[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return out;
}

std::string IniPath(const std::string& root) { return root + "/platform.ini"; }

// Brings the cache to the current root (under g_lock).
void EnsureLoaded() {
  if (g_loaded && VxRootIs(g_root)) return;
  std::string root = VxGetRoot();
  // Values set in this process belong to one root and go when it changes. A reload for the same
  // root leaves them alone.
  if (root != g_root) g_local.clear();
  g_root = root;
  g_file.clear();
  // Unknown names and malformed values are left out of the cache only; the file keeps them.
  for (const auto& [k, v] : ReadIni(IniPath(root))) {
    const SettingDef* def = Find(k);
    if (def && def->valid(v)) g_file[k] = v;
  }
  g_loaded = true;
}

// Rewrites platform.ini with name=value, keeping its other entries. Under g_lock.
bool Persist(const std::string& name, const std::string& value) {
  const std::string& root = g_root;
  if (!VxMakeDirs(root, 0755) || !VxMakeDirs(root + "/locks", 0770)) return false;
  int lockFd = open((root + "/locks/platform-ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
  if (lockFd < 0) return false;
  // An exclusive lock on the whole file, held from the read below to the rename. The lock sits on
  // a separate file because the rename replaces platform.ini itself, and a lock on the old file
  // would no longer keep anybody out.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  while (fcntl(lockFd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {
  }
  bool ok = false;
  std::string path = IniPath(root);
  // Reads the file again instead of using g_file, so that changes other processes made since the
  // last load survive, as do entries that EnsureLoaded left out.
  std::map<std::string, std::string> all = ReadIni(path);
  all[name] = value;
  // Pairs can be written without escaping: the checks refuse line breaks in a new value, and the
  // other pairs come from single lines. Known settings come first in the order of kNames, then
  // unknown ones sorted by name. Only what ReadIni returned is written back, so comment lines and
  // other sections are not carried over.
  std::string text = "[platform]\n";
  for (const char* const* n = kNames; *n; ++n) {
    auto it = all.find(*n);
    if (it != all.end()) text += it->first + "=" + it->second + "\n";
  }
  for (const auto& [k, v] : all)
    if (!Find(k)) text += k + "=" + v + "\n";
  // The temporary file is made in the same folder, because rename replaces a file in one step only
  // within a file system. Readers therefore see the old text or the new one, never a part.
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd >= 0) {
    // mkstemp creates the file for its owner alone; this lets other accounts read the settings.
    fchmod(fd, 0644);
    // A short write counts as a failure. The fsync comes before the rename so that the new name
    // does not reach the disk ahead of its contents.
    ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write; its own error also keeps
    // the old file in place.
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
  }
  close(lockFd);  // drops the record lock
  return ok;
}

// Looks in three places in turn: the value set in this process, the file's, then the default. An
// unknown name gives an empty string.
std::string Get(const std::string& name) {
  const SettingDef* def = Find(name);
  if (!def) return "";
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureLoaded();
  if (auto it = g_local.find(name); it != g_local.end()) return it->second;
  if (auto it = g_file.find(name); it != g_file.end()) return it->second;
  return def->fixedDefault ? def->fixedDefault : DefaultUser();
}

}  // namespace

bool VxMakeDirs(const std::string& dir, unsigned mode) {
  if (dir.empty()) return false;
  struct stat st {};
  // Something that already exists ends the recursion: a folder is accepted with its mode
  // unchanged, anything else is a failure.
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  // Parents are made first and get 0755; the requested mode is for the last folder. For "/r/locks"
  // with 0770 and neither present, "/r" is made with 0755 and then "locks" with 0770. The slash >
  // 0 test stops the recursion at the file system's root.
  if (slash != std::string::npos && slash > 0 && !VxMakeDirs(dir.substr(0, slash), 0755)) return false;
  // EEXIST means that another thread or process made the folder after the stat above, which is as
  // good as having made it here.
  if (mkdir(dir.c_str(), mode) != 0) return errno == EEXIST;
  chmod(dir.c_str(), mode);  // the mode asked for, whatever the umask
  return true;
}

// An exception gives an empty string, the same answer as an unknown name, so callers that need a
// number must cope with empty text.
std::string VxSettingGet(const std::string& name) {
  try {
    return Get(name);
  } catch (...) {
    return "";
  }
}

bool VxSettingSet(const std::string& name, const std::string& value, bool persist) {
  try {
    const SettingDef* def = Find(name);
    if (!def || !def->valid(value)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    EnsureLoaded();
    // The file is written before the caches change, so after a failed write this process goes on
    // with the old value.
    if (persist) {
      if (!Persist(name, value)) {
        SetLastError(ERROR_CANTWRITE);
        return false;
      }
      g_file[name] = value;
    }
    // Also done for a persisted value: from now on this process keeps its own value, even if
    // another process changes the file.
    g_local[name] = value;
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// Drops the values set in this process too. The file is not read here but at the next Get or
// VxSettingSet.
void VxSettingsReset() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_loaded = false;
  g_local.clear();
  g_file.clear();
}

const char* const* VxSettingNames() { return kNames; }

bool VxSettingKnown(const std::string& name, std::string* why) {
  const SettingDef* def = Find(name);
  // The text is filled in for known names only; for an unknown one *why stays as it was.
  if (def && why) *why = def->form;
  return def != nullptr;
}

bool VxIsAdministrator() { return VxSettingGet("admin") == "1"; }
bool VxIsTerminalServer() { return VxSettingGet("terminal-server") == "1"; }
std::u16string VxUserName() { return VxUtf8ToWide(VxSettingGet("user")); }

namespace {

// The two-call protocol of the identity functions: *size counts the terminator.
BOOL DeliverCounted(std::u16string_view s, LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // For the user "bob" need is 4. A size of 3, or a null buffer, fails and reports 4; a successful
  // call reports 4 as well, terminator included.
  DWORD need = static_cast<DWORD>(s.size() + 1);
  if (!buffer || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  VxWideCopy(buffer, *size, s);
  *size = need;
  return TRUE;
}

// The initial numbers hold when os-version cannot be parsed, for instance when VxSettingGet
// answered with an empty string.
struct Version {
  DWORD major = 10, minor = 0, build = 19045;
  WORD spMajor = 0;
  BYTE product = VER_NT_WORKSTATION;
  WORD suite = 0;
};

Version CurrentVersion() {
  Version v;
  std::string s = VxSettingGet("os-version");
  unsigned long a = 0, b = 0, c = 0;
  if (std::sscanf(s.c_str(), "%lu.%lu.%lu", &a, &b, &c) == 3) {
    v.major = static_cast<DWORD>(a);
    v.minor = static_cast<DWORD>(b);
    v.build = static_cast<DWORD>(c);
  }
  v.spMajor = static_cast<WORD>(std::strtoul(VxSettingGet("os-service-pack").c_str(), nullptr, 10));
  v.product = static_cast<BYTE>(std::strtoul(VxSettingGet("os-product").c_str(), nullptr, 10));
  if (VxIsTerminalServer()) v.suite |= VER_SUITE_TERMINAL;
  return v;
}

// An unknown condition, including the 0 of a field for which none was set, makes the comparison
// fail.
bool Compare(BYTE cond, uint64_t actual, uint64_t wanted) {
  switch (cond) {
    case VER_EQUAL: return actual == wanted;
    case VER_GREATER: return actual > wanted;
    case VER_GREATER_EQUAL: return actual >= wanted;
    case VER_LESS: return actual < wanted;
    case VER_LESS_EQUAL: return actual <= wanted;
    default: return false;
  }
}

// The mask packs three bits for each type bit, placed by the bit's index. For type bit 0x2 the
// index is 1, so its condition lies in bits 3 to 5. The type bit must not be 0, for which
// __builtin_ctz has no defined result.
BYTE ConditionOf(DWORDLONG mask, DWORD typeBit) {
  int index = __builtin_ctz(typeBit);
  return static_cast<BYTE>((mask >> (3 * index)) & 7);
}

}  // namespace

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  try {
    return DeliverCounted(VxUserName(), buffer, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  try {
    if (!size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::u16string name = VxWideToUpper(VxUtf8ToWide(VxSettingGet("computer")));
    // Unlike DeliverCounted, success reports the length without the terminator. "VOXTHOST" has 8
    // characters: a size of 8 fails and reports 9, while a size of 9 succeeds and reports 8.
    if (!buffer || *size <= name.size()) {
      *size = static_cast<DWORD>(name.size() + 1);
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return FALSE;
    }
    VxWideCopy(buffer, *size, name);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

static BOOL GetVersionExWUnguarded(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  // The caller's size field tells which of the two structures was passed, and so how many bytes
  // may be written.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Version v = CurrentVersion();
  // Clears everything after the size field, so members that are not set below read as 0 and the
  // service pack text is empty when there is no service pack.
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (v.spMajor) {
    char sp[32];
    std::snprintf(sp, sizeof sp, "Service Pack %u", static_cast<unsigned>(v.spMajor));
    VxWideCopy(info->szCSDVersion, 128, VxUtf8ToWide(sp));
  }
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = v.spMajor;
    ex->wSuiteMask = v.suite;
    ex->wProductType = v.product;
  }
  return TRUE;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  return VxNoThrow<BOOL>(FALSE, [&] { return GetVersionExWUnguarded(info); });
}

ULONGLONG VerSetConditionMask(ULONGLONG mask, DWORD typeMask, BYTE condition) {
  if (!typeMask || !condition) return mask;
  condition &= 7;
  for (int i = 0; i < 8; ++i) {
    if (typeMask & (1u << i)) {
      // The old condition is cleared first, so a second call for the same type replaces it instead
      // of mixing the bits. Type 0x2 with condition 3 gives 0x18; setting 5 afterwards gives 0x28.
      mask &= ~(7ull << (3 * i));
      mask |= static_cast<ULONGLONG>(condition) << (3 * i);
    }
  }
  return mask;
}

static BOOL VerifyVersionInfoWUnguarded(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask) {
  if (!info || !typeMask || !conditionMask) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  Version v = CurrentVersion();
  bool ok = true;
  // Major, minor, service pack major, service pack minor: one version, compared
  // field by field; the first field that differs decides with its own condition, and
  // when all are equal the last one given decides.
  struct Field {
    DWORD bit;
    uint64_t actual, wanted;
  };
  const Field chain[] = {
      {VER_MAJORVERSION, v.major, info->dwMajorVersion},
      {VER_MINORVERSION, v.minor, info->dwMinorVersion},
      {VER_SERVICEPACKMAJOR, v.spMajor, info->wServicePackMajor},
      {VER_SERVICEPACKMINOR, 0, info->wServicePackMinor},
  };
  const Field* last = nullptr;
  bool decided = false;
  // With 10.0 here and 6.1 wanted under "greater or equal", the major numbers differ, 10 >= 6
  // holds, and the minor numbers are never compared. Fields absent from typeMask are passed over.
  for (const auto& f : chain) {
    if (!(typeMask & f.bit)) continue;
    last = &f;
    if (f.actual != f.wanted) {
      ok = Compare(ConditionOf(conditionMask, f.bit), f.actual, f.wanted);
      decided = true;
      break;
    }
  }
  // All the fields given were equal, so two zeros stand in for them. The conditions that include
  // equality pass; "greater" and "less" fail.
  if (last && !decided) ok = Compare(ConditionOf(conditionMask, last->bit), 0, 0);
  // From here on each field is tested by itself with its own condition, and the first failure
  // settles the answer.
  if (ok && (typeMask & VER_BUILDNUMBER))
    ok = Compare(ConditionOf(conditionMask, VER_BUILDNUMBER), v.build, info->dwBuildNumber);
  if (ok && (typeMask & VER_PLATFORMID))
    ok = Compare(ConditionOf(conditionMask, VER_PLATFORMID), VER_PLATFORM_WIN32_NT, info->dwPlatformId);
  if (ok && (typeMask & VER_PRODUCT_TYPE))
    ok = Compare(ConditionOf(conditionMask, VER_PRODUCT_TYPE), v.product, info->wProductType);
  if (ok && (typeMask & VER_SUITENAME)) {
    BYTE cond = ConditionOf(conditionMask, VER_SUITENAME);
    WORD want = info->wSuiteMask;
    // VER_OR asks for at least one wanted suite; any other condition asks for all of them. With no
    // suite wanted, the first therefore fails and the second passes.
    ok = cond == VER_OR ? (v.suite & want) != 0 : (v.suite & want) == want;
  }
  if (!ok) {
    SetLastError(ERROR_OLD_WIN_VERSION);
    return FALSE;
  }
  return TRUE;
}

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask) {
  return VxNoThrow<BOOL>(FALSE, [&] { return VerifyVersionInfoWUnguarded(info, typeMask, conditionMask); });
}

LCID GetUserDefaultLCID() {
  unsigned long v = std::strtoul(VxSettingGet("lcid").c_str(), nullptr, 10);
  // 0 results when the setting came back empty, since the check refuses a stored 0.
  return v ? static_cast<LCID>(v) : 1033;
}
// One setting serves the user, system and thread locales, and the language functions below derive
// from it, so they cannot disagree.
LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }
LCID GetThreadLocale() { return GetUserDefaultLCID(); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(GetUserDefaultLCID()); }
LANGID GetSystemDefaultLangID() { return GetUserDefaultLangID(); }
LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }
LANGID GetSystemDefaultUILanguage() { return GetUserDefaultLangID(); }

namespace {

// What GetLocaleInfoW knows of one locale. The lcid holds the low 16 bits only, which is the part
// that the lookup compares.
struct LocaleRow {
  LCID lcid;
  int country;         // international dialling code
  const char* lang;    // ISO 639
  const char* region;  // ISO 3166
  int ansi, oem;
  const char* language;  // English name
  const char* countryName;
  const char* abbrev;
  int measure;  // 0 metric, 1 U.S.
  int paper;    // 1 letter, 9 A4
};

// Each lcid must occur once: the lookup does not stop at a match, so a later duplicate would win.
// Spain has two rows with different identifiers and abbreviations.
constexpr LocaleRow kLocales[] = {
    {1033, 1, "en", "US", 1252, 437, "English", "United States", "ENU", 1, 1},
    {2057, 44, "en", "GB", 1252, 850, "English", "United Kingdom", "ENG", 0, 9},
    {4105, 2, "en", "CA", 1252, 850, "English", "Canada", "ENC", 0, 1},
    {3081, 61, "en", "AU", 1252, 850, "English", "Australia", "ENA", 0, 9},
    {1031, 49, "de", "DE", 1252, 850, "German", "Germany", "DEU", 0, 9},
    {3079, 43, "de", "AT", 1252, 850, "German", "Austria", "DEA", 0, 9},
    {2055, 41, "de", "CH", 1252, 850, "German", "Switzerland", "DES", 0, 9},
    {1036, 33, "fr", "FR", 1252, 850, "French", "France", "FRA", 0, 9},
    {3084, 2, "fr", "CA", 1252, 850, "French", "Canada", "FRC", 0, 1},
    {1040, 39, "it", "IT", 1252, 850, "Italian", "Italy", "ITA", 0, 9},
    {1034, 34, "es", "ES", 1252, 850, "Spanish", "Spain", "ESP", 0, 9},
    {3082, 34, "es", "ES", 1252, 850, "Spanish", "Spain", "ESN", 0, 9},
    {2058, 52, "es", "MX", 1252, 850, "Spanish", "Mexico", "ESM", 0, 1},
    {1043, 31, "nl", "NL", 1252, 850, "Dutch", "Netherlands", "NLD", 0, 9},
    {1046, 55, "pt", "BR", 1252, 850, "Portuguese", "Brazil", "PTB", 0, 9},
    {2070, 351, "pt", "PT", 1252, 850, "Portuguese", "Portugal", "PTG", 0, 9},
    {1053, 46, "sv", "SE", 1252, 850, "Swedish", "Sweden", "SVE", 0, 9},
    {1030, 45, "da", "DK", 1252, 850, "Danish", "Denmark", "DAN", 0, 9},
    {1044, 47, "nb", "NO", 1252, 850, "Norwegian", "Norway", "NOR", 0, 9},
    {1035, 358, "fi", "FI", 1252, 850, "Finnish", "Finland", "FIN", 0, 9},
    {1045, 48, "pl", "PL", 1250, 852, "Polish", "Poland", "PLK", 0, 9},
    {1029, 420, "cs", "CZ", 1250, 852, "Czech", "Czech Republic", "CSY", 0, 9},
    {1038, 36, "hu", "HU", 1250, 852, "Hungarian", "Hungary", "HUN", 0, 9},
    {1049, 7, "ru", "RU", 1251, 866, "Russian", "Russia", "RUS", 0, 9},
    {1032, 30, "el", "GR", 1253, 737, "Greek", "Greece", "ELL", 0, 9},
    {1055, 90, "tr", "TR", 1254, 857, "Turkish", "Turkey", "TRK", 0, 9},
    {1054, 66, "th", "TH", 874, 874, "Thai", "Thailand", "THA", 0, 9},
    {1041, 81, "ja", "JP", 932, 932, "Japanese", "Japan", "JPN", 0, 9},
    {2052, 86, "zh", "CN", 936, 936, "Chinese", "China", "CHS", 0, 9},
    {1028, 886, "zh", "TW", 950, 950, "Chinese", "Taiwan", "CHT", 0, 9},
    {1042, 82, "ko", "KR", 949, 949, "Korean", "Korea", "KOR", 0, 9},
    {7177, 27, "en", "ZA", 1252, 437, "English", "South Africa", "ENS", 0, 9},
};

// Lengths count the terminator: "en-US" needs 6. A cch of 0 asks for that length and leaves data
// untouched.
int DeliverLocale(std::u16string_view s, LPWSTR data, int cch) {
  int need = static_cast<int>(s.size() + 1);
  if (cch == 0) return need;
  if (cch < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  VxWideCopy(data, static_cast<size_t>(cch), s);
  return need;
}

}  // namespace

static int GetLocaleInfoWUnguarded(LCID locale, LCTYPE type, LPWSTR data, int cch) {
  if (cch < 0 || (cch > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The placeholders for "current locale" become the configured one before the search, as the
  // table has no rows for them.
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) locale = GetUserDefaultLCID();
  if (locale == LOCALE_INVARIANT) locale = 1033;
  // The search ignores the bits above the low 16, which choose a sort order: 0x10407 finds the row
  // for 0x0407, which is 1031, German. A locale without a row is an error; no other locale takes
  // its place.
  const LocaleRow* row = nullptr;
  for (const auto& r : kLocales)
    if (r.lcid == (locale & 0xFFFF)) row = &r;
  if (!row) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // The modifiers are removed so that the switch sees the bare type. LOCALE_NOUSEROVERRIDE changes
  // nothing here.
  type &= ~(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE);
  char text[64];
  // Staying at -1 marks a type that has only a text form. The two language identifier types fill
  // both text and number; the other numeric ones set just the number and get their text after the
  // switch.
  long number = -1;  // >= 0 for the numeric types
  switch (type) {
    case LOCALE_ILANGUAGE:
      std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(row->lcid));
      number = static_cast<long>(row->lcid);
      break;
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE: std::snprintf(text, sizeof text, "%s", row->language); break;
    case LOCALE_SABBREVLANGNAME: std::snprintf(text, sizeof text, "%s", row->abbrev); break;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: number = row->country; break;
    case LOCALE_SENGCOUNTRY: std::snprintf(text, sizeof text, "%s", row->countryName); break;
    case LOCALE_SABBREVCTRYNAME: std::snprintf(text, sizeof text, "%s", row->region); break;
    case LOCALE_IDEFAULTLANGUAGE:
      std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(row->lcid));
      number = static_cast<long>(row->lcid);
      break;
    case LOCALE_IDEFAULTCODEPAGE: number = row->oem; break;
    case LOCALE_IDEFAULTANSICODEPAGE: number = row->ansi; break;
    case LOCALE_IMEASURE: number = row->measure; break;
    case LOCALE_IPAPERSIZE: number = row->paper; break;
    case LOCALE_SISO639LANGNAME: std::snprintf(text, sizeof text, "%s", row->lang); break;
    case LOCALE_SISO3166CTRYNAME: std::snprintf(text, sizeof text, "%s", row->region); break;
    case LOCALE_SNAME: std::snprintf(text, sizeof text, "%s-%s", row->lang, row->region); break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  if (asNumber) {
    if (number < 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // The number goes into the caller's WCHAR buffer as raw bytes: a DWORD takes two units, and no
    // terminator is counted. Asking for a type without a number fails with ERROR_INVALID_FLAGS.
    constexpr int kWords = sizeof(DWORD) / sizeof(WCHAR);
    if (cch == 0) return kWords;
    if (cch < kWords) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    DWORD n = static_cast<DWORD>(number);
    // Copied by bytes because the buffer need only be aligned for WCHAR.
    std::memcpy(data, &n, sizeof n);
    return kWords;
  }
  // The language identifiers keep their four hex digits, "0409" for 1033; the other numbers are
  // written in decimal.
  if (number >= 0 && type != LOCALE_ILANGUAGE && type != LOCALE_IDEFAULTLANGUAGE)
    std::snprintf(text, sizeof text, "%ld", number);
  return DeliverLocale(VxUtf8ToWide(text), data, cch);
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cch) {
  return VxNoThrow<int>(0, [&] { return GetLocaleInfoWUnguarded(locale, type, data, cch); });
}

namespace {

std::u16string ProfileDir() { return u"C:\\Users\\" + VxUserName(); }

// Exactly one of under and fixed is set in a row. SHGetKnownFolderPath appends under whenever
// fixed is null, so a row with neither would pass a null pointer to the string.
struct FolderRow {
  const KNOWNFOLDERID* id;
  const char16_t* under;  // relative to the profile, or null for a fixed path
  const char16_t* fixed;
};

const FolderRow kFolders[] = {
    {&FOLDERID_LocalAppData, u"\\AppData\\Local", nullptr},
    {&FOLDERID_LocalAppDataLow, u"\\AppData\\LocalLow", nullptr},
    {&FOLDERID_RoamingAppData, u"\\AppData\\Roaming", nullptr},
    {&FOLDERID_Documents, u"\\Documents", nullptr},
    {&FOLDERID_Profile, u"", nullptr},
    {&FOLDERID_ProgramData, nullptr, u"C:\\ProgramData"},
    {&FOLDERID_Windows, nullptr, u"C:\\Windows"},
    {&FOLDERID_System, nullptr, u"C:\\Windows\\System32"},
    {&FOLDERID_ProgramFiles, nullptr, u"C:\\Program Files"},
};

}  // namespace

BOOL GetUserProfileDirectoryW(HANDLE, LPWSTR dir, LPDWORD size) {
  try {
    return DeliverCounted(ProfileDir(), dir, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE, LPWSTR* path) {
  if (!path) return E_INVALIDARG;
  *path = nullptr;
  try {
    const FolderRow* row = nullptr;
    for (const auto& f : kFolders)
      if (std::memcmp(f.id, &id, sizeof(GUID)) == 0) row = &f;
    if (!row) return E_INVALIDARG;
    // Profile folders are put together at each call, so they follow a change of the user setting.
    // An empty under gives the profile folder itself.
    std::u16string win = row->fixed ? std::u16string(row->fixed) : ProfileDir() + row->under;
    // Without this flag the path is returned whether or not the folder exists. With it, the
    // Windows path is mapped to the host's and the folder is made there.
    if (flags & KF_FLAG_CREATE) {
      std::string host;
      if (!VxMapPath(win, &host) || !VxMakeDirs(host, 0755)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    // The block comes from CoTaskMemAlloc, as callers release it with CoTaskMemFree. *path is set
    // only once the text is complete, so it stays null on each failure.
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((win.size() + 1) * sizeof(WCHAR)));
    if (!out) return E_OUTOFMEMORY;
    VxWideCopy(out, win.size() + 1, win);
    *path = out;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// Guards g_env, the process's own layer over the computed and the host's variables. The host's
// environment is never changed.
std::mutex g_envLock;
// Variables set in this process: name (upper case) -> value; a null entry is removed.
std::map<std::u16string, std::pair<bool, std::u16string>> g_env;

bool SystemVariable(std::u16string_view name, std::u16string* value) {
  std::u16string profile = ProfileDir();
  struct Entry {
    const char16_t* name;
    std::u16string value;
  };
  // Built anew for each lookup because the user and computer names come from settings that can
  // change while the process runs.
  const Entry table[] = {
      {u"USERNAME", VxUserName()},
      {u"USERPROFILE", profile},
      {u"SystemRoot", u"C:\\Windows"},
      {u"windir", u"C:\\Windows"},
      {u"SystemDrive", u"C:"},
      {u"APPDATA", profile + u"\\AppData\\Roaming"},
      {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
      {u"ProgramData", u"C:\\ProgramData"},
      {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
      {u"ProgramFiles", u"C:\\Program Files"},
      {u"COMPUTERNAME", VxWideToUpper(VxUtf8ToWide(VxSettingGet("computer")))},
      {u"TEMP", u"C:\\Windows\\Temp"},
      {u"TMP", u"C:\\Windows\\Temp"},
      {u"Path", u"C:\\Windows\\System32;C:\\Windows"},  // never the host's own PATH
  };
  for (const auto& e : table) {
    if (VxWideCompareI(name, e.name) == 0) {
      *value = e.value;
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  try {
    if (!name || !*name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Three sources are asked in turn: variables set in this process, the computed ones, then the
    // host's environment. The upper-case key makes the first lookup ignore case, as SystemVariable
    // does; getenv gets the name as the caller wrote it.
    std::u16string key = VxWideToUpper(name);
    std::u16string value;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(g_envLock);
      if (auto it = g_env.find(key); it != g_env.end()) {
        // A removed variable ends the search here; going on would bring back the computed or host
        // value of that name.
        if (!it->second.first) {
          SetLastError(ERROR_ENVVAR_NOT_FOUND);
          return 0;
        }
        value = it->second.second;
        found = true;
      }
    }
    // g_envLock has been released by now, so it is not held while SystemVariable reads settings
    // under g_lock.
    if (!found) found = SystemVariable(name, &value);
    if (!found) {
      if (const char* env = std::getenv(VxWideToUtf8(name).c_str())) {
        value = VxUtf8ToWide(env);
        found = true;
      }
    }
    if (!found) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    // The two answers count differently: for "C:" a size of 2 is too small and returns 3,
    // terminator included, while a size of 3 copies the text and returns 2.
    if (!buffer || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
    VxWideCopy(buffer, size, value);
    return static_cast<DWORD>(value.size());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  try {
    if (!name || !*name || std::u16string_view(name).find(u'=') != std::u16string_view::npos) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_envLock);
    // A null value is stored as a removal instead of erasing the entry, since
    // GetEnvironmentVariableW would otherwise fall through to the later sources. An empty string
    // is kept as a variable that exists.
    g_env[VxWideToUpper(name)] = {value != nullptr, value ? std::u16string(value) : std::u16string()};
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
