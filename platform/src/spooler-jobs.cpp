// The jobs of this process: who owns a document, as GetJobW tells a driver.
#include <map>
#include <mutex>
#include <string>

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

}  // namespace
}  // namespace vxspool

using namespace vxspool;

DWORD VxJobAdd(HANDLE hPrinter, LPCWSTR user, LPCWSTR document) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return 0;
    std::lock_guard<std::mutex> g(gJobsLock);
    const DWORD id = gNextJob++;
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
