// Private pieces shared by the file functions (files.cpp, find.cpp, mapping.cpp,
// dirs.cpp, profile.cpp).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "handles.h"
#include "platform/files.h"

// An open file. The share entry lives as long as the object, so a handle closed
// while another thread still uses it keeps its sharing claim until the use ends.
struct VxFile : VxObject {
  VxFile() : VxObject(VxKind::File) {}
  ~VxFile() override;
  int fd = -1;
  std::string host;
  bool canRead = false;
  bool canWrite = false;
  bool canWriteAttributes = false;
  bool canDelete = false;
  bool deleteOnClose = false;
  bool shared = false;  // registered in the share table
  DWORD share = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  struct stat opened {};  // the look the open made (before any truncation)
};

// Maps a wide path argument; null is ERROR_INVALID_PARAMETER. Creates the system
// drive's standing folders first, as they always exist on a running system.
bool VxMapArg(LPCWSTR name, std::string* host);
// The Win32 error for errno after an operation on host (ENOENT becomes
// ERROR_PATH_NOT_FOUND when the parent folder is missing).
DWORD VxErrorFromErrno(int err, const std::string& host);
// Whether the folder holding host exists.
bool VxParentExists(const std::string& host);
DWORD VxAttributesOf(const struct stat& st);
bool VxIsReadOnly(const struct stat& st);
FILETIME VxFileTimeOf(const struct timespec& ts);

// Sharing between handles of this process: false with ERROR_SHARING_VIOLATION
// when an open of (dev, ino) with these rights conflicts with a live handle.
bool VxShareAdmit(VxFile* f, bool wantRead, bool wantWrite, bool wantDelete, DWORD share);
// False with ERROR_SHARING_VIOLATION when a live handle of (dev, ino) does not
// allow deletion (delete, rename, replace).
bool VxShareAllowsDelete(dev_t dev, ino_t ino);
// Whether a live handle refuses readers (the source of a copy).
bool VxShareAllowsRead(dev_t dev, ino_t ino);

// Opens an existing entry for reading in one system call when its path as
// spelled names it below the root and nothing on the way (no "..", no link)
// leads out of the root: the descriptor, and in *host the path VxMapPath would
// give. -1 otherwise, the last error untouched: the caller then maps the path
// (case-insensitive matches, links checked one by one) and opens it as usual.
// `flags` are added to O_RDONLY | O_CLOEXEC | O_NOCTTY.
int VxOpenBeneathRoot(std::u16string_view winPath, int flags, std::string* host);

// Opens host for reading without blocking on a FIFO or device: -1 with the last
// error set when it cannot be opened (errno kept) or is not a regular file
// (ERROR_ACCESS_DENIED). The descriptor returned blocks again as usual.
int VxOpenRegularForRead(const std::string& host, int extraFlags = 0);

// Makes a new temporary file beside target (".<name>.vxtmp-<pid>-XXXXXX") and
// returns its path (empty with the last error set on failure). Used by copies
// and ini rewrites. The temporary files that dead writers left in the folder
// (their process gone for a minute, or any older than an hour) are removed first.
std::string VxTempSibling(const std::string& target, int* fd);
// Copies the whole of one host file to another through a temporary file renamed
// into place; times and mode follow. replace false refuses an existing target.
bool VxCopyHostFile(const std::string& from, const std::string& to, bool replace);

// A count of the folder entries this process made, removed or replaced through
// the file functions (files, folders, temporary names, ini rewrites). What a
// read remembers of missing files and mapped names holds only while it stays.
void VxNoteFileChange();
uint64_t VxFileChangeCount();
