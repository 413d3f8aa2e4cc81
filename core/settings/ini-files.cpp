// Small file operations and bringing files up to date from the driver folder.
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"

namespace {

HANDLE OpenExisting(const WCHAR* path, DWORD access) {
  return CreateFileW(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool LastWriteTime(const WCHAR* path, uint64_t* time) {
  HANDLE h = OpenExisting(path, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME ft{};
  BOOL ok = GetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
  *time = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return ok != FALSE;
}

// Source and target agree without regard to case: nothing to copy.
bool SamePath(const WCHAR* a, const WCHAR* b) { return VxWideCompareI(a, b) == 0; }

// Type 1 copies only a missing target; other types copy when the target is
// missing or FileCompareTimes(source, target, mode) says it is out of date.
int Refresh(const WCHAR* source, const WCHAR* target, uint32_t type, uint32_t mode) {
  if (type == 1) {
    if (!FileExists(source)) return 0;
    if (FileExists(target)) return 1;
    return FileCopy(source, target, FALSE);
  }
  if (!FileExists(source) || FileCompareTimes(source, target, mode)) return 0;
  if (FileExists(target) && !FileDelete(target)) return 0;
  return FileCopy(source, target, FALSE);
}

}  // namespace

// FileExists: opens for reading.
int FileExists(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  HANDLE h = OpenExisting(path, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  return 1;
}

// FileDelete: a read-only file is made deletable first; the delete's own
// answer is the result.
int FileDelete(const WCHAR* path) {
  if (!path || !SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return 0;
  return DeleteFileW(path) ? 1 : 0;
}

// FileCopy.
int FileCopy(const WCHAR* source, const WCHAR* target, int failIfExists) {
  if (!source || !target || !CopyFileW(source, target, failIfExists ? TRUE : FALSE)) return 0;
  if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return 0;
  return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0;
}

// FileCompareTimes.
int FileCompareTimes(const WCHAR* first, const WCHAR* second, uint32_t mode) {
  if (mode > 1 || !first || !second) return 0;
  uint64_t a = 0, b = 0;
  if (!LastWriteTime(first, &a) || !LastWriteTime(second, &b)) return 0;
  return mode == 0 ? a == b : b >= a;
}

// FileReadBlock: a short read is a failure.
int32_t FileReadBlock(HANDLE file, void* buffer, uint32_t count) {
  if (count > 0x7FFFFFFFu) return -1;
  DWORD done = 0;
  if (!ReadFile(file, buffer, count, &done, nullptr) || done != count) return -1;
  return static_cast<int32_t>(count);
}

// FileWriteBlock: a short write is a failure.
int32_t FileWriteBlock(HANDLE file, const void* buffer, uint32_t count) {
  if (count > 0x7FFFFFFFu) return -1;
  DWORD done = 0;
  if (!WriteFile(file, buffer, count, &done, nullptr) || done != count) return -1;
  return static_cast<int32_t>(count);
}

// FileInstallToSystemDir: the names come from default-settings lists, so both
// must be plain file names.
int FileInstallToSystemDir(const WCHAR* fileName, const WCHAR* sourceName, uint32_t type, DriverContext* ctx) {
  const WCHAR* from = sourceName ? sourceName : fileName;
  if (!PathIsPlainFileName(fileName) || !PathIsPlainFileName(from)) return 0;
  WCHAR source[kPathMax] = {};
  WCHAR target[kPathMax] = {};
  PathJoinPrinterDriverDir(source, kPathMax, from, ctx ? ctx->printer : nullptr);
  PathJoinSystemDir(target, kPathMax, fileName);
  if (!source[0] || !target[0]) return 0;
  if (SamePath(source, target)) return 1;
  return Refresh(source, target, type, 1);
}

// FileRefreshFromDriverDirEx: an absolute target must be a safe local path.
int FileRefreshFromDriverDirEx(const WCHAR* target, const WCHAR* sourceName, uint32_t type, DriverContext* ctx,
                               uint32_t mode) {
  if (!target) return 0;
  if (target[0] == 0 || target[1] != u':') return FileInstallToSystemDir(target, sourceName, type, ctx);
  if (!PathIsSafeFolder(target)) return 0;
  const WCHAR* from = sourceName ? sourceName : PathFindFileName(target);
  if (!PathIsPlainFileName(from)) return 0;
  WCHAR source[kPathMax] = {};
  PathJoinPrinterDriverDir(source, kPathMax, from, ctx ? ctx->printer : nullptr);
  if (!source[0]) return 0;
  if (SamePath(source, target)) return 1;
  return Refresh(source, target, type, mode);
}

// FileRefreshFromDriverDir: any difference in time refreshes.
int FileRefreshFromDriverDir(const WCHAR* target, const WCHAR* sourceName, uint32_t type, DriverContext* ctx) {
  return FileRefreshFromDriverDirEx(target, sourceName, type, ctx, 0);
}
