// Spooler-side output library stand-in: each job goes to a new file of the
// spool folder in the root ("C:\Windows\System32\spool\PRINTERS\job-ID.prn",
// or "job-ID-N.prn" when that exists). Nothing the application chooses enters
// the file name.
//
// Switches, in section [QD41C124] of "stand-in.ini" in the same folder, read
// at each document start: Write=refuse refuses every write, Write=short writes
// one byte less than asked.
#include <cstdio>
#include <new>
#include <vector>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"

#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {

constexpr char16_t kSpoolDir[] = u"C:\\Windows\\System32\\spool\\PRINTERS";
constexpr char16_t kSwitches[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\stand-in.ini";

enum class WriteMode { kOk, kRefuse, kShort };

// Bytes are gathered and reach the file in blocks of up to this many: the
// driver hands them over in pieces of a few kilobytes, and a header of eight.
constexpr size_t kBlockBytes = 256 * 1024;

struct Job {
  HANDLE file;
  WriteMode mode;
  std::vector<BYTE> pending;  // accepted, not yet in the file
};

// Writes what is pending; false when the file took less.
bool Flush(Job* job) {
  if (job->pending.empty()) return true;
  DWORD n = 0;
  const bool ok = job->file && WriteFile(job->file, job->pending.data(), static_cast<DWORD>(job->pending.size()), &n,
                                         nullptr) && n == job->pending.size();
  job->pending.clear();
  return ok;
}

WriteMode ReadMode() {
  WCHAR value[16] = {};
  GetPrivateProfileStringW(u"QD41C124", u"Write", u"", value, 16, kSwitches);
  const std::u16string_view v = VxView(value);
  if (v == u"refuse") return WriteMode::kRefuse;
  if (v == u"short") return WriteMode::kShort;
  return WriteMode::kOk;
}

HANDLE NewJobFile(DWORD jobId) {
  CreateDirectoryW(u"C:\\Windows", nullptr);
  CreateDirectoryW(u"C:\\Windows\\System32", nullptr);
  CreateDirectoryW(u"C:\\Windows\\System32\\spool", nullptr);
  CreateDirectoryW(kSpoolDir, nullptr);
  for (int n = 1; n < 10000; ++n) {
    char name[64];
    if (n == 1)
      std::snprintf(name, sizeof name, "\\job-%u.prn", static_cast<unsigned>(jobId));
    else
      std::snprintf(name, sizeof name, "\\job-%u-%d.prn", static_cast<unsigned>(jobId), n);
    std::u16string path(kSpoolDir);
    for (const char* p = name; *p; ++p) path.push_back(static_cast<char16_t>(*p));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

Job* JobOf(HANDLE target) { return static_cast<Job*>(target); }

}  // namespace

ENTRY HANDLE DrvSplStartDocEx(HANDLE, DWORD jobId) {
  try {
    HANDLE file = NewJobFile(jobId);
    if (!file) return nullptr;
    Job* job = new Job{file, ReadMode(), {}};
    job->pending.reserve(kBlockBytes);
    return job;
  } catch (...) {
    return nullptr;
  }
}

ENTRY HANDLE DrvSplStartDoc(HANDLE printer, DWORD jobId) { return DrvSplStartDocEx(printer, jobId); }

ENTRY BOOL DrvSplWritePrinter(HANDLE target, const void* bytes, DWORD n, DWORD* written) {
  Job* job = JobOf(target);
  if (written) *written = 0;
  if (!job || !written || job->mode == WriteMode::kRefuse) return FALSE;
  const DWORD want = job->mode == WriteMode::kShort && n ? n - 1 : n;
  if (!job->file || (want && !bytes)) return FALSE;
  if (job->pending.size() + want > kBlockBytes && !Flush(job)) return FALSE;
  if (want >= kBlockBytes) return WriteFile(job->file, bytes, want, written, nullptr);
  const auto* p = static_cast<const BYTE*>(bytes);
  job->pending.insert(job->pending.end(), p, p + want);
  *written = want;
  return TRUE;
}

ENTRY BOOL DrvSplStartPage(HANDLE target) { return JobOf(target) ? TRUE : FALSE; }
// Each page reaches the file when it ends.
ENTRY BOOL DrvSplEndPage(HANDLE target) {
  Job* job = JobOf(target);
  return job && Flush(job) ? TRUE : FALSE;
}

// The file is complete once the document ends.
ENTRY BOOL DrvSplEndDoc(HANDLE target) {
  Job* job = JobOf(target);
  if (!job || !job->file) return FALSE;
  const bool flushed = Flush(job);
  CloseHandle(job->file);
  job->file = nullptr;
  return flushed ? TRUE : FALSE;
}

ENTRY BOOL DrvSplClose(HANDLE target) {
  Job* job = JobOf(target);
  if (!job) return FALSE;
  if (job->file) {
    Flush(job);
    CloseHandle(job->file);
  }
  delete job;
  return TRUE;
}
