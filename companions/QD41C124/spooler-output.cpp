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

#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"

#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {

constexpr char16_t kSpoolDir[] = u"C:\\Windows\\System32\\spool\\PRINTERS";
constexpr char16_t kSwitches[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\stand-in.ini";

enum class WriteMode { kOk, kRefuse, kShort };

struct Job {
  HANDLE file;
  WriteMode mode;
};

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
    return new Job{file, ReadMode()};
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
  return WriteFile(job->file, bytes, want, written, nullptr);
}

ENTRY BOOL DrvSplStartPage(HANDLE target) { return JobOf(target) ? TRUE : FALSE; }
ENTRY BOOL DrvSplEndPage(HANDLE target) { return JobOf(target) ? TRUE : FALSE; }

// The file is complete once the document ends.
ENTRY BOOL DrvSplEndDoc(HANDLE target) {
  Job* job = JobOf(target);
  if (!job || !job->file) return FALSE;
  CloseHandle(job->file);
  job->file = nullptr;
  return TRUE;
}

ENTRY BOOL DrvSplClose(HANDLE target) {
  Job* job = JobOf(target);
  if (!job) return FALSE;
  if (job->file) CloseHandle(job->file);
  delete job;
  return TRUE;
}
