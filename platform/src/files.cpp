// Files: open, read, write, pointers, sizes, times, attributes, copy, delete,
// move. Every path goes through VxMapPath; every handle through the handle table.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "file-internal.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/time.h"
#include "sys-internal.h"

namespace {

// Share table: live handles per file identity, under one lock.
std::mutex g_shareLock;
// The table is allocated once and never freed, so a VxFile destroyed late in process exit can
// still look itself up. Callers hold g_shareLock for as long as they use the returned reference.
// The vectors hold raw pointers, which stay valid only because ~VxFile takes its own entry out.
std::map<std::pair<dev_t, ino_t>, std::vector<VxFile*>>& ShareTable() {
  static auto* table = new std::map<std::pair<dev_t, ino_t>, std::vector<VxFile*>>();
  return *table;
}

// Returns null when the handle does not yield a file. The shared_ptr keeps the VxFile, and so its
// descriptor, alive for the whole call, even if another thread closes the handle meanwhile.
std::shared_ptr<VxFile> GetFile(HANDLE h) { return VxHandleGetAs<VxFile>(h, VxKind::File); }

// renameat2(RENAME_NOREPLACE), or link + unlink where the file system lacks it.
// Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
  // The kernel refuses with EEXIST in the same step as the rename, so no other process can create
  // the target between a check and the move.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these three errors mean that the call or its flag is unsupported. Others, EEXIST among
  // them, are real answers and go back to the caller.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // link also fails with EEXIST when the target name is taken, so the fallback keeps the
  // no-replace rule. For a moment both names point to the same file.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// Sets the error and yields false in one expression. In functions that return BOOL the false
// converts to FALSE, so "return Fail(...)" serves both kinds.
bool Fail(DWORD err) {
  SetLastError(err);
  return false;
}

std::atomic<uint64_t> g_fileChanges{0};

}  // namespace

// The release half of this update pairs with the acquire load in VxFileChangeCount: a thread that
// reads the new count also sees the memory written before the increment.
void VxNoteFileChange() { g_fileChanges.fetch_add(1, std::memory_order_acq_rel); }
uint64_t VxFileChangeCount() { return g_fileChanges.load(std::memory_order_acquire); }

// Leaves the share table first, so that no other thread can reach this object through it while it
// is being torn down. The unlink comes before the close: the name goes at once, and the host frees
// the data when the last descriptor on it is closed.
VxFile::~VxFile() {
  // shared is true only after VxShareAdmit has listed the object. A handle that was refused has no
  // entry to remove.
  if (shared) {
    std::lock_guard<std::mutex> lock(g_shareLock);
    auto& table = ShareTable();
    auto it = table.find({dev, ino});
    if (it != table.end()) {
      std::erase(it->second, this);
      // An empty list is dropped so the table does not grow with each file ever opened. A missing
      // entry and an empty one mean the same to the checks below.
      if (it->second.empty()) table.erase(it);
    }
  }
  if (deleteOnClose) unlink(host.c_str());
  if (fd >= 0) close(fd);
}

FILETIME VxFileTimeOf(const struct timespec& ts) { return VxFileTimeFromUnix(ts.tv_sec, ts.tv_nsec); }

// Common entry for wide path arguments: it refuses null, has the system folders set up, then maps
// the name to a host path. On false the callers return at once without setting an error of their
// own.
bool VxMapArg(LPCWSTR name, std::string* host) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  VxEnsureSystemFolders();
  return VxMapPath(name, host);
}

// Tells a missing file from a missing folder. "/data/a.txt" tests "/data"; "/a.txt" has its slash
// at 0 and tests "/", since cutting there would leave an empty path. A parent that exists but is
// not a folder counts as missing.
bool VxParentExists(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return false;
  struct stat st;
  return stat(slash == 0 ? "/" : host.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// For ENOENT this calls stat through VxParentExists, which can overwrite errno. Pass the errno
// value in, and save it first if it is needed afterwards.
DWORD VxErrorFromErrno(int err, const std::string& host) {
  switch (err) {
    case ENOENT: return VxParentExists(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC: case EFBIG: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_BUSY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_WRITE_FAULT;
    // Everything not listed ends here, including EACCES, EPERM and EROFS, so an unknown host error
    // reads as a refusal.
    default: return ERROR_ACCESS_DENIED;
  }
}

// Read-only means that no write bit is set for owner, group or others: 0444 and 0555 qualify, 0644
// does not. The bits alone count, not whether this process could write.
bool VxIsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// Only three attributes are ever reported. A file always carries ARCHIVE, so the result is never
// 0, and a folder can be read-only too.
DWORD VxAttributesOf(const struct stat& st) {
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (VxIsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

// Checks both directions against each live handle on the same file: what the newcomer wants must
// be shared by the holder, and what the holder has must be shared by the newcomer. If a holder
// reads with FILE_SHARE_READ, a newcomer that wants to write is refused by the holder's share
// mode, and one that reads with share 0 is refused by its own. Needs dev, ino and the can* fields
// set beforehand.
bool VxShareAdmit(VxFile* f, bool wantRead, bool wantWrite, bool wantDelete, DWORD share) {
  std::lock_guard<std::mutex> lock(g_shareLock);
  auto& list = ShareTable()[{f->dev, f->ino}];
  for (const VxFile* o : list) {
    bool conflict = (wantRead && !(o->share & FILE_SHARE_READ)) || (wantWrite && !(o->share & FILE_SHARE_WRITE)) ||
                    (wantDelete && !(o->share & FILE_SHARE_DELETE)) || (o->canRead && !(share & FILE_SHARE_READ)) ||
                    (o->canWrite && !(share & FILE_SHARE_WRITE)) || (o->canDelete && !(share & FILE_SHARE_DELETE));
    if (conflict) return Fail(ERROR_SHARING_VIOLATION);
  }
  // Check and insertion happen under the same lock, so two conflicting opens cannot both pass. The
  // push_back comes before shared is set: if it throws, the destructor does not look for an entry
  // that was never made.
  list.push_back(f);
  f->share = share;
  f->shared = true;
  return true;
}

// For operations that work by path and hold no handle, such as delete, move and replace. One open
// handle without FILE_SHARE_DELETE is enough to refuse. Nothing is reserved: the lock is released
// on return, so the answer holds only for that moment. The table lives in this process's memory,
// so handles of other processes are not seen.
bool VxShareAllowsDelete(dev_t dev, ino_t ino) {
  std::lock_guard<std::mutex> lock(g_shareLock);
  auto it = ShareTable().find({dev, ino});
  if (it == ShareTable().end()) return true;
  for (const VxFile* o : it->second) {
    if (!(o->share & FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
  }
  return true;
}

// The same test for a copy source, which is read without entering the share table.
bool VxShareAllowsRead(dev_t dev, ino_t ino) {
  std::lock_guard<std::mutex> lock(g_shareLock);
  auto it = ShareTable().find({dev, ino});
  if (it == ShareTable().end()) return true;
  for (const VxFile* o : it->second) {
    if (!(o->share & FILE_SHARE_READ)) return Fail(ERROR_SHARING_VIOLATION);
  }
  return true;
}

namespace {

// Temporary names: "." + the target's name + ".vxtmp-" + the writer's process
// id + "-" + six random characters (older writers left the id out).
constexpr std::string_view kTempMark = ".vxtmp-";
// No writer keeps a temporary file this long: one older is stale whoever made it.
constexpr time_t kStaleTempSeconds = 3600;
// A temporary file whose writer is gone is left this long all the same, in
// case the id belongs to a process this one cannot see.
constexpr time_t kGoneWriterSeconds = 60;

// The process id a temporary name carries; 0 when it carries none.
pid_t TempWriter(std::string_view name) {
  // The last mark counts, because the target's own name comes earlier and may contain the same
  // text.
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos) return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  const size_t dash = rest.find('-');
  // At most nine digits are accepted, so the value cannot exceed 999999999 and fits a 32-bit
  // pid_t. For ".a.txt.vxtmp-1234-Ab12Cd" the rest is "1234-Ab12Cd": the dash is at 4, and 11 - 4
  // - 1 = 6 characters follow, so the result is 1234. Names without an id have no such dash and
  // give 0.
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() - dash - 1 != 6) return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Removes the temporary files of writers that died before renaming them into
// place (a killed process): those whose writer is gone, and any that is stale.
void SweepStaleTemps(const std::string& dir) {
  DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
  if (!d) return;
  const time_t now = time(nullptr);
  bool removed = false;
  while (const dirent* e = readdir(d)) {
    const std::string_view name(e->d_name);
    // A cheap test on the name, made before any stat call, keeps ordinary files out of the sweep.
    if (name.size() < 2 || name[0] != '.' || name.find(kTempMark) == std::string_view::npos) continue;
    struct stat st;
    // Links are not followed and only regular files pass, so a link or folder with a matching name
    // is left alone. An entry that vanished since readdir is skipped as well.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const time_t age = now - st.st_mtim.tv_sec;
    const pid_t writer = TempWriter(name);
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means gone;
    // EPERM means that it runs under another user. The writer > 0 test matters because kill gives
    // 0 and negative ids a group meaning.
    const bool gone = writer > 0 && kill(writer, 0) != 0 && errno == ESRCH;
    // With these limits a file aged 90 seconds goes if its writer is gone and stays if the writer
    // lives or is unknown; at 3600 seconds it goes either way. The unlink stands before "||
    // removed" so that it still runs after an earlier removal.
    if (age >= kStaleTempSeconds || (gone && age >= kGoneWriterSeconds))
      removed = unlinkat(dirfd(d), e->d_name, 0) == 0 || removed;
  }
  closedir(d);
  // One note covers the whole sweep, and a sweep that removed nothing leaves the count alone.
  if (removed) VxNoteFileChange();
}

}  // namespace

// VxTempSibling: the folder is about to be written, so what dead writers left
// in it goes first.
std::string VxTempSibling(const std::string& target, int* fd) {
  size_t slash = target.rfind('/');
  std::string dir = target.substr(0, slash == std::string::npos ? 0 : slash);
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  // Leaves room for the additions within the usual 255-byte limit on a name: 1 + 200 + 7 + up to 9
  // digits + 1 + 6 comes to 224.
  if (base.size() > 200) base.resize(200);
  SweepStaleTemps(dir);
  // mkostemp replaces the six X characters in place, so tmpl holds the real name afterwards.
  std::string tmpl = dir + "/." + base + std::string(kTempMark) + std::to_string(getpid()) + "-XXXXXX";
  *fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (*fd < 0) {
    SetLastError(VxErrorFromErrno(errno, target));
    return {};
  }
  return tmpl;
}

// VxOpenRegularForRead: non-blocking open, so a FIFO planted in place of a
// file cannot hang the reader, then the type check on the open descriptor.
int VxOpenRegularForRead(const std::string& host, int extraFlags) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
  if (fd < 0) {
    // errno is kept aside because the mapping may call stat. Callers get both: the last error for
    // the system side and errno for the host side.
    int err = errno;
    SetLastError(err == ELOOP ? ERROR_ACCESS_DENIED : VxErrorFromErrno(err, host));
    errno = err;
    return -1;
  }
  struct stat st;
  // The check is on the descriptor, not the path, so what was checked is exactly what will be
  // read, even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    errno = EACCES;
    return -1;
  }
  fcntl(fd, F_SETFL, extraFlags & ~O_NONBLOCK);  // only the status flags change
  return fd;
}

// Copies into a temporary sibling, then renames it over the target. Readers of the target name
// find either the old file or the complete new one, and a failed copy leaves the old one in place.
// With replace false an existing target makes the last step fail.
bool VxCopyHostFile(const std::string& from, const std::string& to, bool replace) {
  int in = VxOpenRegularForRead(from);
  if (in < 0) return false;
  // Mode and times are taken before the first read, so the reading itself does not alter the
  // access time that is passed on.
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return Fail(ERROR_ACCESS_DENIED);
  }
  int out = -1;
  std::string tmp = VxTempSibling(to, &out);
  if (tmp.empty()) {
    close(in);
    return false;
  }
  bool ok = true;
  DWORD err = 0;
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      err = ERROR_READ_FAULT;
      break;
    }
    if (n == 0) break;
    // write may accept only part of the buffer, so this loop continues from done until the n bytes
    // are out. A result of 0 is treated as a full disk, since retrying it could go on forever.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        err = VxErrorFromErrno(w < 0 ? errno : ENOSPC, to);
        break;
      }
      done += w;
    }
    // The break above leaves only the inner loop; this one ends the copy.
    if (!ok) break;
  }
  close(in);
  if (ok) {
    // These steps follow the last write, as a later write would set a new modification time. The
    // mode must be set because mkostemp creates the file with 0600. A read-only mode does no harm
    // here, for the descriptor is already open. Failing to set mode or times does not fail the
    // copy.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    fchmod(out, st.st_mode & 07777);
    futimens(out, times);
    // The data must reach the disk before the rename. Otherwise a power loss could leave the
    // target name on an incomplete file.
    if (fsync(out) != 0) {
      ok = false;
      err = ERROR_WRITE_FAULT;
    }
  }
  close(out);
  if (ok) {
    int rc = replace ? (rename(tmp.c_str(), to.c_str()) == 0 ? 0 : errno) : RenameNoReplace(tmp, to);
    if (rc != 0) {
      ok = false;
      // EEXIST gets its own code here, since VxErrorFromErrno would give ERROR_ALREADY_EXISTS.
      err = rc == EEXIST ? ERROR_FILE_EXISTS : VxErrorFromErrno(rc, to);
    }
  }
  if (!ok) {
    // From here the temporary file has no further use, whichever step failed. Once the rename
    // succeeds, this branch is not reached.
    unlink(tmp.c_str());
    return Fail(err);
  }
  return true;
}

namespace {

// The handle of a descriptor just opened and checked (st is the descriptor's);
// the descriptor is the handle's from here on, or closed on failure.
HANDLE AddFileHandle(int fd, const std::string& host, const struct stat& st, bool r, bool w, bool d, DWORD access,
                     DWORD share, DWORD flags, bool truncateNow) {
  std::shared_ptr<VxFile> f;
  try {
    f = std::make_shared<VxFile>();
  } catch (...) {
    close(fd);
    throw;
  }
  // From this line the object owns the descriptor, so the early returns and exceptions below close
  // it through ~VxFile. That is why there are no further close calls.
  f->fd = fd;
  f->host = host;
  f->canRead = r;
  f->canWrite = w;
  // Write access includes the right to set times. FILE_WRITE_ATTRIBUTES gives that right alone,
  // without allowing WriteFile.
  f->canWriteAttributes = w || (access & FILE_WRITE_ATTRIBUTES);
  f->canDelete = d;
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  // The snapshot that VxGetFileStamp returns when asked for the state as opened.
  f->opened = st;
  if (!VxShareAdmit(f.get(), r, w, d, share)) return INVALID_HANDLE_VALUE;
  // Truncation waits until sharing is granted. With O_TRUNC in the open call, a request that ends
  // in a sharing violation would already have emptied the file.
  if (truncateNow && ftruncate(fd, 0) != 0) {
    SetLastError(VxErrorFromErrno(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  // Set only now, so that a refused or failed open above does not delete the file when f is
  // destroyed.
  f->deleteOnClose = flags & FILE_FLAG_DELETE_ON_CLOSE;
  HANDLE h = VxHandleAdd(f);
  // Failure is null in the handle table but INVALID_HANDLE_VALUE for callers of CreateFileW.
  return h ? h : INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, void*, DWORD creation, DWORD flags, HANDLE) {
  try {
    bool r = access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    bool w = access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    // Delete-on-close counts as delete access, so it is refused while another handle does not
    // share deletion, and later opens must share it.
    bool d = (access & (DELETE | GENERIC_ALL)) || (flags & FILE_FLAG_DELETE_ON_CLOSE);
    bool truncating = creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
    std::string host;
    struct stat st;
    // An existing file opened to read: one open below the root, when its path
    // as spelled names it. O_NONBLOCK stays on the descriptor (it changes
    // nothing for a regular file) and keeps a FIFO put in its place from
    // blocking the open.
    if (name && creation == OPEN_EXISTING && !w) {
      const int fd = VxOpenBeneathRoot(name, O_NONBLOCK, &host);
      if (fd >= 0) {
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
          // AddFileHandle now owns fd, so this branch returns even on failure. Going on to the
          // general path would hide a sharing violation.
          HANDLE h = AddFileHandle(fd, host, st, r, w, d, access, share, flags, false);
          if (h != INVALID_HANDLE_VALUE) SetLastError(ERROR_SUCCESS);
          return h;
        }
        close(fd);  // a folder or a device: the general path decides
      }
    }
    // Null names, which skip the shortcut, are refused here.
    if (!VxMapArg(name, &host)) return INVALID_HANDLE_VALUE;
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    if (creation == TRUNCATE_EXISTING && !w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    // A first look that chooses flags and error codes. The result can be outdated by the time of
    // the open, so the type is checked again on the descriptor.
    bool existed = stat(host.c_str(), &st) == 0;
    int oflags = O_CLOEXEC;
    if (existed) {
      if (creation == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      if (S_ISDIR(st.st_mode)) {
        // Folders open only for their times and attributes, as with backup semantics.
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || w || truncating) {
          SetLastError(ERROR_ACCESS_DENIED);
          return INVALID_HANDLE_VALUE;
        }
        oflags |= O_DIRECTORY;
        // A folder handle has no readable data: ReadFile refuses it, and the share check does not
        // count it as a reader.
        r = false;
      } else if (!S_ISREG(st.st_mode)) {
        // A FIFO, socket or device is never one of our files: opening it could block.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      } else if ((w || truncating) && VxIsReadOnly(st)) {
        // Checked here, not left to the host: a superuser ignores permission bits.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
    } else {
      if (errno != ENOENT || !VxParentExists(host)) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : VxErrorFromErrno(errno, host));
        return INVALID_HANDLE_VALUE;
      }
      if (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      // O_EXCL lets the kernel repeat the test for CREATE_NEW. If another process creates the file
      // after the stat, the open fails with EEXIST instead of taking over that file.
      oflags |= O_CREAT | (creation == CREATE_NEW ? O_EXCL : 0);
    }
    // Truncating needs a writable descriptor even when the caller asked for no write access.
    // WriteFile still refuses such a handle, because it goes by canWrite and not by the
    // descriptor's mode.
    if (!(oflags & O_DIRECTORY)) oflags |= (w || truncating) ? O_RDWR : O_RDONLY;
    // Append access without general write access: the host then puts each write at the end of the
    // file, wherever the pointer stands.
    if ((access & FILE_APPEND_DATA) && !(access & (FILE_WRITE_DATA | GENERIC_WRITE | GENERIC_ALL))) oflags |= O_APPEND;
    if (flags & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
    // The flags argument carries file attributes too. The mode matters only when this open creates
    // the file, and the new descriptor can still write to a file created as 0444.
    mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // Non-blocking until the type is checked: the path may have changed since stat.
    int fd = open(host.c_str(), oflags | O_NONBLOCK, mode);
    if (fd < 0) {
      SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : VxErrorFromErrno(errno, host));
      return INVALID_HANDLE_VALUE;
    }
    if (!existed || truncating) VxNoteFileChange();
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
      close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Only the status flags change (the access mode and creation flags are ignored).
    fcntl(fd, F_SETFL, oflags & ~O_NONBLOCK);
    // st is the open descriptor's, from the type check above.
    HANDLE h = AddFileHandle(fd, host, st, r, w, d, access, share, flags, existed && truncating);
    if (h == INVALID_HANDLE_VALUE) return h;
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file, and this code is how the caller
    // learns that it was there. In the other cases the error is cleared, so a value from an
    // earlier call is not mistaken for an answer.
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                  : ERROR_SUCCESS);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  try {
    // Length -1 makes the count include the terminating null, so even an empty name gives 1 and 0
    // can only mean failure. The first call measures, the second converts.
    int n = VxMultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (n <= 0) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string w(static_cast<size_t>(n), u'\0');
    VxMultiByteToWideChar(CP_ACP, 0, name, -1, w.data(), n);
    return CreateFileW(w.c_str(), access, share, security, creation, flags, templateFile);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

// Reads until the buffer is full or the file ends. The end of the file is not an error: with 10
// bytes left and 100 requested the result is TRUE with a count of 10, and the next call gives TRUE
// with 0.
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped) {
  if (read) *read = 0;
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER);
  if (!f->canRead) return Fail(ERROR_ACCESS_DENIED);
  DWORD done = 0;
  while (done < toRead) {
    // The :: is needed because the parameter named read hides the system call.
    ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes read before the error are reported even though the call fails; the file pointer has
      // moved past them.
      if (read) *read = done;
      return Fail(ERROR_READ_FAULT);
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

// Repeats partial writes until toWrite bytes are out. If the disk fills midway, the call fails but
// written holds what went through. Zero bytes succeed without touching the file.
static BOOL WriteFileUnguarded(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* overlapped) {
  if (written) *written = 0;
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toWrite)) return Fail(ERROR_INVALID_PARAMETER);
  if (!f->canWrite) return Fail(ERROR_ACCESS_DENIED);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = write(f->fd, static_cast<const char*>(buffer) + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return Fail(VxErrorFromErrno(n < 0 ? errno : ENOSPC, f->host));
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* overlapped) {
  // Exceptions must not reach the caller. Mapping an error can allocate a string for the parent
  // path, so even these simple calls can throw; FALSE is the value given for that case.
  return VxNoThrow<BOOL>(FALSE, [&] { return WriteFileUnguarded(h, buffer, toWrite, written, overlapped); });
}

// Works out an absolute target first and moves only once it is valid, so a refused seek leaves the
// pointer where it was. A target beyond the end is allowed and does not change the size by itself.
BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (method > FILE_END) return Fail(ERROR_INVALID_PARAMETER);
  off_t base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(f->fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    if (fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
    base = st.st_size;
  }
  // Catches a failed lseek for FILE_CURRENT, which gives -1.
  if (base < 0) return Fail(ERROR_INVALID_HANDLE);
  long long target = 0;
  // Position 100 with distance -150 gives -50 and is refused. The overflow test covers sums beyond
  // 64 bits, which would be undefined for signed values.
  if (__builtin_add_overflow(static_cast<long long>(base), distance.QuadPart, &target) || target < 0)
    return Fail(ERROR_NEGATIVE_SEEK);
  if (lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return Fail(ERROR_INVALID_PARAMETER);
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER d;
  // With a high part the two halves form one signed 64-bit distance. The low half goes through
  // DWORD first, or a set top bit would spread into the high half: high 1 and low -1 give
  // 0x1FFFFFFFF, and high -1 with low -10 gives -10. Without a high part the low value is signed
  // by itself.
  d.QuadPart = distanceHigh ? static_cast<LONGLONG>((static_cast<unsigned long long>(static_cast<DWORD>(*distanceHigh))
                                                     << 32) |
                                                    static_cast<DWORD>(distance))
                            : static_cast<LONGLONG>(distance);
  LARGE_INTEGER pos;
  if (!SetFilePointerEx(h, d, &pos, method)) return INVALID_SET_FILE_POINTER;
  if (!distanceHigh && (pos.QuadPart >> 32) != 0) {
    // The position does not fit the 32-bit answer: undo and refuse.
    return (SetLastError(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER);
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(pos.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);  // INVALID_SET_FILE_POINTER may be a real position
  return static_cast<DWORD>(pos.QuadPart & 0xFFFFFFFFu);
}

// The current pointer becomes the new size. With the pointer at 100, a 300-byte file is cut to
// 100, and a 40-byte file grows to 100 with zeros in the gap.
static BOOL SetEndOfFileUnguarded(HANDLE h) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (!f->canWrite) return Fail(ERROR_ACCESS_DENIED);
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(f->fd, pos) != 0) return Fail(VxErrorFromErrno(errno, f->host));
  return TRUE;
}

BOOL SetEndOfFile(HANDLE h) {
  return VxNoThrow<BOOL>(FALSE, [&] { return SetEndOfFileUnguarded(h); });
}

BOOL GetFileSizeEx(HANDLE h, PLARGE_INTEGER size) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (!size) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
  size->QuadPart = st.st_size;
  return TRUE;
}

// Splits the size into halves: 5368709120 bytes give high 1 and low 1073741824. The low half can
// equal INVALID_FILE_SIZE for a real file, so the last error is cleared to let callers tell the
// two apart.
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE h) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  // Only a handle that may write can flush, although the host would accept fsync on a read-only
  // descriptor.
  if (!f->canWrite) return Fail(ERROR_ACCESS_DENIED);
  if (fsync(f->fd) != 0) return Fail(ERROR_WRITE_FAULT);
  return TRUE;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
  // The host's change time is reported as the creation time. It moves forward when the content,
  // mode or link count changes, so it is not a fixed date of birth.
  if (creation) *creation = VxFileTimeOf(st.st_ctim);
  if (lastAccess) *lastAccess = VxFileTimeOf(st.st_atim);
  if (lastWrite) *lastWrite = VxFileTimeOf(st.st_mtim);
  return TRUE;
}

namespace {

// Keeps the raw seconds and nanoseconds beside the FILETIME, whose units of 100 ns would hide
// smaller differences. The change time also reveals a write after which the modification time was
// set back.
void StampOf(const struct stat& st, VxFileStamp* out) {
  out->device = st.st_dev;
  out->index = st.st_ino;
  out->size = static_cast<uint64_t>(st.st_size);
  out->writeSeconds = st.st_mtim.tv_sec;
  out->writeNanoseconds = st.st_mtim.tv_nsec;
  out->changeSeconds = st.st_ctim.tv_sec;
  out->changeNanoseconds = st.st_ctim.tv_nsec;
  out->lastWrite = VxFileTimeOf(st.st_mtim);
}

}  // namespace

BOOL VxGetFileStamp(HANDLE h, VxFileStamp* out, BOOL asOpened) {
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (!out) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  // With asOpened the descriptor is not queried and st stays unset; the stamp then comes from the
  // copy made when the handle was created.
  if (!asOpened && fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
  StampOf(asOpened ? f->opened : st, out);
  return TRUE;
}

// A null time leaves that value as it is. The creation time is accepted and ignored, so a call
// that sets only this one succeeds without effect.
static BOOL SetFileTimeUnguarded(HANDLE h, const FILETIME* creation, const FILETIME* lastAccess,
                                 const FILETIME* lastWrite) {
  (void)creation;  // the host keeps no settable creation time
  auto f = GetFile(h);
  if (!f) return FALSE;
  if (!f->canWriteAttributes) return Fail(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  for (int i = 0; i < 2; ++i) {
    const FILETIME* ft = i == 0 ? lastAccess : lastWrite;
    if (!ft) {
      times[i].tv_sec = 0;
      // UTIME_OMIT tells futimens to skip this slot. Slot 0 is the access time and slot 1 the
      // modification time, an order fixed by the call.
      times[i].tv_nsec = UTIME_OMIT;
      continue;
    }
    int64_t s;
    int64_t ns;
    VxFileTimeToUnix(*ft, &s, &ns);
    times[i].tv_sec = static_cast<time_t>(s);
    times[i].tv_nsec = static_cast<long>(ns);
  }
  if (futimens(f->fd, times) != 0) return Fail(VxErrorFromErrno(errno, f->host));
  return TRUE;
}

BOOL SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  return VxNoThrow<BOOL>(FALSE, [&] { return SetFileTimeUnguarded(h, creation, lastAccess, lastWrite); });
}

static DWORD GetFileAttributesWUnguarded(LPCWSTR name) {
  std::string host;
  if (!VxMapArg(name, &host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, so the attributes are those of the target, and a link that leads nowhere
  // reads as not found.
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(VxErrorFromErrno(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return VxAttributesOf(st);
}

DWORD GetFileAttributesW(LPCWSTR name) {
  return VxNoThrow<DWORD>(INVALID_FILE_ATTRIBUTES, [&] { return GetFileAttributesWUnguarded(name); });
}

static DWORD GetFileAttributesAUnguarded(LPCSTR name) {
  std::string host;
  if (!name) return (SetLastError(ERROR_INVALID_PARAMETER), INVALID_FILE_ATTRIBUTES);
  VxEnsureSystemFolders();
  if (!VxMapPathA(name, &host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(VxErrorFromErrno(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return VxAttributesOf(st);
}

DWORD GetFileAttributesA(LPCSTR name) {
  return VxNoThrow<DWORD>(INVALID_FILE_ATTRIBUTES, [&] { return GetFileAttributesAUnguarded(name); });
}

// Only the read-only attribute has a counterpart in the host's mode; the others are accepted
// without effect. Clearing it gives back write permission to the owner alone, so 0664 becomes 0444
// and then 0644.
static BOOL SetFileAttributesWUnguarded(LPCWSTR name, DWORD attributes) {
  std::string host;
  if (!VxMapArg(name, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (chmod(host.c_str(), mode) != 0) return Fail(VxErrorFromErrno(errno, host));
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  return VxNoThrow<BOOL>(FALSE, [&] { return SetFileAttributesWUnguarded(name, attributes); });
}

static BOOL GetFileAttributesExWUnguarded(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (level != GetFileExInfoStandard || !info) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  if (!VxMapArg(name, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  d->dwFileAttributes = VxAttributesOf(st);
  d->ftCreationTime = VxFileTimeOf(st.st_ctim);
  d->ftLastAccessTime = VxFileTimeOf(st.st_atim);
  d->ftLastWriteTime = VxFileTimeOf(st.st_mtim);
  // The host gives folders a size of their own, which is reported as 0 here.
  unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  return TRUE;
}

BOOL GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  return VxNoThrow<BOOL>(FALSE, [&] { return GetFileAttributesExWUnguarded(name, level, info); });
}

static BOOL DeleteFileWUnguarded(LPCWSTR name) {
  std::string host;
  if (!VxMapArg(name, &host)) return FALSE;
  struct stat st;
  // lstat looks at the name itself, so deleting a link removes the link and not its target.
  if (lstat(host.c_str(), &st) != 0) return Fail(VxErrorFromErrno(errno, host));
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // Links are exempt because their own mode bits say nothing about write protection. The test is
  // needed at all because the host's unlink depends on the folder's permissions, not the file's.
  if (S_ISREG(st.st_mode) && VxIsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED);
  if (!VxShareAllowsDelete(st.st_dev, st.st_ino)) return FALSE;
  if (unlink(host.c_str()) != 0) return Fail(VxErrorFromErrno(errno, host));
  VxNoteFileChange();
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR name) {
  return VxNoThrow<BOOL>(FALSE, [&] { return DeleteFileWUnguarded(name); });
}

// Checks the source, then the target, then leaves the work to VxCopyHostFile. The checks give
// precise errors; the final rename decides again whether an existing target may be replaced.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  try {
    std::string src, dst;
    if (!VxMapArg(from, &src) || !VxMapArg(to, &dst)) return FALSE;
    struct stat ss, ds;
    if (stat(src.c_str(), &ss) != 0) return Fail(VxErrorFromErrno(errno, src));
    if (S_ISDIR(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!VxShareAllowsRead(ss.st_dev, ss.st_ino)) return FALSE;
    if (stat(dst.c_str(), &ds) == 0) {
      if (failIfExists) return Fail(ERROR_FILE_EXISTS);
      // Source and target are compared by device and inode, so two spellings of one path, or two
      // hard links, are recognized as the same file.
      if (ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) return Fail(ERROR_SHARING_VIOLATION);
      if (S_ISDIR(ds.st_mode) || VxIsReadOnly(ds)) return Fail(ERROR_ACCESS_DENIED);
      // Replacing puts a new file under the target's name and detaches the old one, which for open
      // handles amounts to deletion. Hence the test for delete sharing, not write sharing.
      if (!VxShareAllowsDelete(ds.st_dev, ds.st_ino)) return FALSE;
    } else if (!VxParentExists(dst)) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    const bool copied = VxCopyHostFile(src, dst, !failIfExists);
    // Noted even when the copy fails, so the count may rise without a change.
    VxNoteFileChange();
    return copied ? TRUE : FALSE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// Tries a rename first and copies only when the two paths lie on different file systems. The
// source must allow deletion, because its old name disappears.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  try {
    if (!to || (flags & MOVEFILE_DELAY_UNTIL_REBOOT)) return Fail(ERROR_INVALID_PARAMETER);
    std::string src, dst;
    if (!VxMapArg(from, &src) || !VxMapArg(to, &dst)) return FALSE;
    struct stat ss, ds;
    if (lstat(src.c_str(), &ss) != 0) return Fail(VxErrorFromErrno(errno, src));
    if (!VxShareAllowsDelete(ss.st_dev, ss.st_ino)) return FALSE;
    bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    if (lstat(dst.c_str(), &ds) == 0) {
      bool same = ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino;  // a change of case only
      if (!same) {
        if (!replace) return Fail(ERROR_ALREADY_EXISTS);
        // Replacement works only from file to file: neither side may be a folder, and a read-only
        // target is protected.
        if (S_ISDIR(ds.st_mode) || S_ISDIR(ss.st_mode) || VxIsReadOnly(ds)) return Fail(ERROR_ACCESS_DENIED);
        if (!VxShareAllowsDelete(ds.st_dev, ds.st_ino)) return FALSE;
      }
      // The target exists and may be overwritten, or it is the source itself. In the second case a
      // no-replace rename would fail with EEXIST on the file's own name.
      replace = true;
    } else if (!VxParentExists(dst)) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    int rc = replace ? (rename(src.c_str(), dst.c_str()) == 0 ? 0 : errno) : RenameNoReplace(src, dst);
    VxNoteFileChange();
    // Only regular files are copied across file systems; a folder ends with ERROR_NOT_SAME_DEVICE
    // below.
    if (rc == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(ss.st_mode)) {
      if (!VxCopyHostFile(src, dst, replace)) return FALSE;
      // The source is removed only after the copy is complete and in place, so a failure before
      // this point loses nothing.
      unlink(src.c_str());
      return TRUE;
    }
    if (rc != 0) return Fail(rc == EEXIST ? ERROR_ALREADY_EXISTS : VxErrorFromErrno(rc, dst));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// Without the replace flag, an existing target other than the source itself fails with
// ERROR_ALREADY_EXISTS.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }
