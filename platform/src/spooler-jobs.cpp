// The jobs of this process: who owns a document, as GetJobW tells a driver.
// Job numbers come from a counter file in the root's spool folder, advanced
// under an exclusive lock, so no two processes of one root number a job alike
// (and the job files named after them stay apart).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "spool-private.h"

namespace vxspool {
namespace {

struct Job {
  int64_t printer = 0;
  std::u16string user, document;
};

std::mutex gJobsLock;
std::map<DWORD, Job>& Jobs() {
  static std::map<DWORD, Job> jobs;
  return jobs;
}
DWORD gNextJob = 1;

constexpr DWORD kLastJobNumber = 0x7FFFFFFF;
constexpr char16_t kJobCounter[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\next-job";

// Takes the root's next job number from the counter file (created at 1;
// unreadable text starts again at 1); 0 when the file cannot be used.
DWORD TakeRootJobNumber() {
  const DWORD lastError = GetLastError();  // the folders are there most times: no trace of that
  CreateDirectoryW(u"C:\\Windows", nullptr);
  CreateDirectoryW(u"C:\\Windows\\System32", nullptr);
  CreateDirectoryW(u"C:\\Windows\\System32\\spool", nullptr);
  CreateDirectoryW(u"C:\\Windows\\System32\\spool\\PRINTERS", nullptr);
  std::string host;
  SetLastError(lastError);
  if (!VxMapPath(kJobCounter, &host)) return 0;
  const int fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  int locked;
  while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  DWORD taken = 0;
  char text[16] = {};
  if (locked == 0) {
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    unsigned long value = 0;
    if (n <= 0 || std::sscanf(text, "%10lu", &value) != 1 || value == 0 || value > kLastJobNumber) value = 1;
    const int len = std::snprintf(text, sizeof text, "%lu\n", value == kLastJobNumber ? 1ul : value + 1);
    if (pwrite(fd, text, static_cast<size_t>(len), 0) == len && ftruncate(fd, len) == 0)
      taken = static_cast<DWORD>(value);
  }
  close(fd);  // releases the lock
  return taken;
}

}  // namespace
}  // namespace vxspool

using namespace vxspool;

DWORD VxJobAdd(HANDLE hPrinter, LPCWSTR user, LPCWSTR document) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return 0;
    DWORD id = TakeRootJobNumber();
    std::lock_guard<std::mutex> g(gJobsLock);
    if (!id || Jobs().count(id)) id = gNextJob++;  // a root that cannot keep the counter
    Jobs()[id] = Job{h->id, user ? user : u"", document ? document : u""};
    return id;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL VxJobRemove(DWORD JobId) {
  std::lock_guard<std::mutex> g(gJobsLock);
  return Jobs().erase(JobId) ? TRUE : FALSE;
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return FALSE;
    if (Level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    Job job;
    {
      std::lock_guard<std::mutex> g(gJobsLock);
      auto it = Jobs().find(JobId);
      if (it == Jobs().end() || it->second.printer != h->id) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      job = it->second;
    }
    PrinterRow p;
    if (!ReadHandlePrinter(*h, &p)) return FALSE;
    return PackInfo(
        sizeof(JOB_INFO_1W),
        [&](BYTE* buf, Packer& pk) {
          JOB_INFO_1W info{};
          info.JobId = JobId;
          info.pPrinterName = pk.Str(p.name);
          info.pUserName = pk.StrOrNull(job.user);
          info.pDocument = pk.StrOrNull(job.document);
          info.Priority = 1;
          if (buf) Put(buf, 0, info);
        },
        pJob, cbBuf, pcbNeeded);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
