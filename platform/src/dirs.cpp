// Folders: create and remove, the standing folders of the system drive, temporary
// file names and the expansion of the system's environment variables.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "file-internal.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "sys-internal.h"

namespace {

// Records the error and yields false in one expression, so a BOOL function can fail with a single
// return.
bool Fail(DWORD err) {
  SetLastError(err);
  return false;
}

DWORD Zero(DWORD err) {
  SetLastError(err);
  return 0;
}

// The two-call protocol of the folder functions: too small returns the size
// needed with the terminator; otherwise the length copied without it.
DWORD Deliver(std::u16string_view s, LPWSTR buffer, DWORD size) {
  // The terminator needs room too: "C:\Windows" has 10 characters, so a size of 10 writes nothing
  // and returns 11, while 11 copies and returns 10.
  if (!buffer || size <= s.size()) return static_cast<DWORD>(s.size() + 1);
  VxWideCopy(buffer, size, s);
  return static_cast<DWORD>(s.size());
}

// The value of a system variable, false for one we do not know.
bool Variable(std::u16string_view name, std::u16string* value) {
  std::u16string user = VxUserName();
  std::u16string profile = u"C:\\Users\\" + user;
  struct Entry {
    const char16_t* name;
    std::u16string value;
  };
  // Built anew on each call, since the profile paths depend on the user name. TEMP has no trailing
  // backslash here, unlike the result of GetTempPathW.
  const Entry table[] = {
      {u"SystemRoot", u"C:\\Windows"},
      {u"windir", u"C:\\Windows"},
      {u"SystemDrive", u"C:"},
      {u"TEMP", u"C:\\Windows\\Temp"},
      {u"TMP", u"C:\\Windows\\Temp"},
      {u"USERPROFILE", profile},
      {u"ProgramData", u"C:\\ProgramData"},
      {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
      {u"ProgramFiles", u"C:\\Program Files"},
      {u"APPDATA", profile + u"\\AppData\\Roaming"},
      {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
      {u"USERNAME", user},
      {u"COMPUTERNAME", VxUtf8ToWide(VxSettingGet("computer"))},
  };
  for (const auto& e : table) {
    // Names match without regard to case, so %WINDIR% and %windir% give the same value.
    if (VxWideCompareI(name, e.name) == 0) {
      *value = e.value;
      return true;
    }
  }
  return false;
}

}  // namespace

static BOOL CreateDirectoryWUnguarded(LPCWSTR name, void*) {
  std::string host;
  if (!VxMapArg(name, &host)) return FALSE;
  // EEXIST is singled out before the general mapping; mkdir reports it for an existing plain file
  // as well as for a folder.
  if (mkdir(host.c_str(), 0777) != 0) return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : VxErrorFromErrno(errno, host));
  VxNoteFileChange();
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR name, void* security) {
  return VxNoThrow<BOOL>(FALSE, [&] { return CreateDirectoryWUnguarded(name, security); });
}

static BOOL RemoveDirectoryWUnguarded(LPCWSTR name) {
  std::string host;
  if (!VxMapArg(name, &host)) return FALSE;
  struct stat st;
  // lstat does not follow links, so a symbolic link to a folder is refused below as not being a
  // folder.
  if (lstat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (rmdir(host.c_str()) != 0) return Fail(VxErrorFromErrno(errno, host));
  VxNoteFileChange();
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR name) {
  return VxNoThrow<BOOL>(FALSE, [&] { return RemoveDirectoryWUnguarded(name); });
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) { return Deliver(u"C:\\", buffer, size); }

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  VxEnsureSystemFolders();
  return Deliver(u"C:\\Windows", buffer, size);
}

UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  VxEnsureSystemFolders();
  return Deliver(u"C:\\Windows\\System32", buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  VxEnsureSystemFolders();
  // The trailing backslash counts: success returns 16, and a buffer that is too small gets 17.
  return Deliver(u"C:\\Windows\\Temp\\", buffer, size);
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer) {
  try {
    if (!path || !buffer) return Zero(ERROR_INVALID_PARAMETER);
    std::string dir;
    if (!VxMapArg(path, &dir)) return 0;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Zero(ERROR_DIRECTORY);
    std::u16string base(path);
    // Adds a separator only where the path lacks one, so "C:\a" and "C:\a\" give the same names.
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
    base += VxView(prefix).substr(0, 3);
    auto nameOf = [&](UINT n) {
      char hex[8];
      // The low 16 bits make at most four hex digits, so the buffer holds them with the
      // terminator: 0x1ABCD becomes "ABCD".
      std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
      return base + VxUtf8ToWide(hex) + u".TMP";
    };
    // A number given by the caller only forms the name: no file is created and none is looked for.
    if (unique) {
      std::u16string name = nameOf(unique);
      // MAX_PATH includes the terminator, so a name of exactly that length is already too long.
      if (name.size() >= MAX_PATH) return Zero(ERROR_FILENAME_EXCED_RANGE);
      VxWideCopy(buffer, MAX_PATH, name);
      return unique & 0xFFFFu;
    }
    // Pick a free number and create the file, so the name stays ours.
    static std::atomic<UINT> counter{0};
    // The process id and counter only spread the starting points; the exclusive open below is what
    // settles ownership. Process 70000 with counter 0 starts at 4464.
    UINT start = (static_cast<UINT>(getpid()) + counter.fetch_add(1)) & 0xFFFFu;
    for (UINT i = 0; i < 0x10000u; ++i) {
      // 0 is the failure result, so it is replaced by 1 when the search wraps around.
      UINT n = ((start + i) & 0xFFFFu) ? ((start + i) & 0xFFFFu) : 1;
      std::u16string name = nameOf(n);
      if (name.size() >= MAX_PATH) return Zero(ERROR_FILENAME_EXCED_RANGE);
      std::string host;
      if (!VxMapPath(name, &host)) return 0;
      // O_EXCL makes the check and the creation one step, so two callers cannot both win the same
      // name. The empty file stays on disk after the close.
      int fd = open(host.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        close(fd);
        VxNoteFileChange();
        VxWideCopy(buffer, MAX_PATH, name);
        SetLastError(ERROR_SUCCESS);
        return n;
      }
      // Only a taken name is worth another number; any other error ends the search at once.
      if (errno != EEXIST) return Zero(VxErrorFromErrno(errno, host));
    }
    return Zero(ERROR_FILE_EXISTS);
  } catch (...) {
    return Zero(ERROR_NOT_ENOUGH_MEMORY);
  }
}

DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size) {
  try {
    if (!src) return Zero(ERROR_INVALID_PARAMETER);
    std::u16string_view s(src);
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
      size_t open = s.find(u'%', i);
      if (open == std::u16string_view::npos) {
        out += s.substr(i);
        break;
      }
      out += s.substr(i, open - i);
      size_t close = s.find(u'%', open + 1);
      // A '%' without a partner is plain text, kept with everything after it.
      if (close == std::u16string_view::npos) {
        out += s.substr(open);
        break;
      }
      std::u16string value;
      // An empty name is not looked up, so "%%" stays "%%".
      if (close > open + 1 && Variable(s.substr(open + 1, close - open - 1), &value)) {
        out += value;
        i = close + 1;
      } else {
        // Unknown: the text stays, and its closing '%' may open the next name.
        out += s.substr(open, close - open);
        // With foo unknown, "%foo%TEMP%" first yields "%foo", then the second '%' opens TEMP,
        // giving "%fooC:\Windows\Temp". The closing '%' lies beyond the opening one, so the loop
        // still advances.
        i = close;
      }
    }
    if (dst && size) VxWideCopy(dst, size, out);
    // The full length with the terminator, whatever the size of dst; a result above size tells the
    // caller that the buffer was too small.
    return static_cast<DWORD>(out.size() + 1);
  } catch (...) {
    return Zero(ERROR_NOT_ENOUGH_MEMORY);
  }
}
