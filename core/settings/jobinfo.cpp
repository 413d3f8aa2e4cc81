// Job-information link: loading the library, opening the store, and the
// operations of JobInfoRun. Values themselves move in jobinfo-values.cpp.
#include <cstring>

#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "core/settings/jobinfo.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "tables/build-switches.h"

// Manages the life of a job-information link and runs the operations that use it. A link goes
// through load, interface negotiation and store opening, and is taken down in reverse: close,
// unload, drop. It hangs on the context's work area, so separate JobInfoRun calls can share one
// open store between a begin and an end operation, while the read-all and write-all operations do
// the whole cycle in one call. Each table row gives a code, its mask bit, its settings item and
// its size in bytes; ForEach visits the rows in table order.
const JobInfoCode JobInfoCodeTable[kJobInfoCodeCount] = {
    {1, 0x1, 203, 18},       {2, 0x2, 204, 34},       {3, 0x4, 207, 18},       {4, 0x8, 202, 18},
    {5, 0x10, 206, 34},      {6, 0x20, 231, 130},     {7, 0x40, 232, 32},      {8, 0x80, 208, 18},
    {256, 0x100, 0, 32},     {257, 0x200, 1291, 32},  {258, 0x400, 169, 4},    {9, 0x800, 1141, 258},
    {10, 0x1000, 1142, 386}, {11, 0x2000, 1143, 66},
};
// Versions to try in order, ended by 0.
const uint16_t JobInfoVersions[2] = {517, 0};

const JobInfoCode* JobInfoFindCode(uint32_t code) {
  for (const JobInfoCode& c : JobInfoCodeTable)
    if (c.code == code) return &c;
  return nullptr;
}

// JobInfoUnload: dispose the interface, free the library; callers close first.
uint32_t JobInfoUnload(JobInfoLink* link, DriverContext*) {
  if (!link) return 0;
  // The interface is disposed of before FreeLibrary because the dispose function lives in that
  // library. Cleared pointers make a second call harmless.
  if (link->getInterface && link->disposeInterface && link->iface) {
    link->disposeInterface(link->iface);
    link->getInterface = nullptr;
    link->disposeInterface = nullptr;
    link->iface = nullptr;
  }
  if (link->library) {
    FreeLibrary(link->library);
    link->library = nullptr;
  }
  return 0;
}

namespace {

// Loads the library at `path` into an emptied link.
uint32_t LoadFrom(JobInfoLink* link, const WCHAR* path) {
  // Whatever the link held is overwritten without being released, so callers must not pass one
  // that still owns a library.
  std::memset(link, 0, sizeof *link);
  if (!path || !*path) return ERROR_MOD_NOT_FOUND;
  link->library = LoadLibraryW(path);
  if (!link->library) {
    uint32_t e = GetLastError();
    // A zero error code is replaced, since 0 would tell the caller that the load succeeded.
    return e ? e : ERROR_MOD_NOT_FOUND;
  }
  return 0;
}

// Resolves the two entries and takes the first interface version the library
// accepts; any failure unloads and empties the link.
uint32_t Negotiate(JobInfoLink* link, DriverContext* ctx) {
  uint32_t result = 0;
  link->getInterface = reinterpret_cast<JobInfoGetInterfaceFn>(GetProcAddress(link->library, "ZVGetInterface"));
  link->disposeInterface =
      reinterpret_cast<JobInfoDisposeInterfaceFn>(GetProcAddress(link->library, "ZVDisposeInterface"));
  if (!link->getInterface || !link->disposeInterface) {
    result = GetLastError();
    if (!result) result = ERROR_PROC_NOT_FOUND;
  } else {
    for (const uint16_t* v = JobInfoVersions; *v; ++v) {
      // The version stays in the link after success; JobInfoPutValue tests it before it applies
      // the card guard.
      link->version = *v;
      void* iface = nullptr;
      result = link->getInterface(*v, &iface);
      link->iface = static_cast<JobInfoInterface*>(iface);
      if (result == 0) break;
      link->iface = nullptr;
    }
  }
  if (result) {
    JobInfoUnload(link, ctx);
    // JobInfoUnload clears the two entry pointers only together with an interface. There is none
    // here, and they would otherwise point into the freed library.
    link->getInterface = nullptr;
    link->disposeInterface = nullptr;
  }
  return result;
}

}  // namespace

// JobInfoLoad: a link that still holds its library keeps it and resolves again.
uint32_t JobInfoLoad(JobInfoLink* link, DriverContext* ctx) {
  if (!link || !ctx) return ERROR_INVALID_PARAMETER;
  if (!link->library)
    if (const uint32_t r = LoadFrom(link, PathJoinDriverDir(ctx, kJobInfoLibrary))) return r;
  return Negotiate(link, ctx);
}

uint32_t JobInfoLoadForPrinter(JobInfoLink* link, HANDLE printer) {
  if (!link) return ERROR_INVALID_PARAMETER;
  std::memset(link, 0, sizeof *link);
  WCHAR path[kPathMax + 16] = {};
  if (!PathGetDriverDirForPrinter(printer, path, nullptr) || !*path) return ERROR_MOD_NOT_FOUND;
  const size_t n = VxWideLen(path);
  // The folder must be shorter than kPathMax, and folder plus library name must leave room for the
  // terminator. The name is appended directly, with no separator added.
  if (n >= kPathMax || n + VxWideLen(kJobInfoLibrary) >= sizeof path / sizeof *path) return ERROR_MOD_NOT_FOUND;
  VxWideCopy(path + n, sizeof path / sizeof *path - n, kJobInfoLibrary);
  if (const uint32_t r = LoadFrom(link, path)) return r;
  return Negotiate(link, nullptr);
}

// The link is created zero-filled on first use, so its null members mean that nothing is loaded or
// open. Null comes back without a work area or without memory.
JobInfoLink* JobInfoGetLink(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  if (!ctx->work->jobInfoLink) ctx->work->jobInfoLink = static_cast<JobInfoLink*>(SysAllocZero(sizeof(JobInfoLink)));
  return ctx->work->jobInfoLink;
}

// Frees the record alone. The store and library must be released first, because their handles are
// lost with it.
void JobInfoDropLink(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  SysFree(ctx->work->jobInfoLink);
  ctx->work->jobInfoLink = nullptr;
}

uint32_t JobInfoOpen(DriverContext* ctx) {
  JobInfoLink* link = JobInfoGetLink(ctx);
  if (!link) return ERROR_NOT_ENOUGH_MEMORY;
  // An open store is kept, so repeated calls are harmless. Without an interface, meaning no
  // successful load came before, the call fails.
  if (link->store) return 0;
  if (!link->iface) return ERROR_INVALID_HANDLE;
  const WCHAR* name = SysGetPrinterName(ctx);
  return link->iface->open(name ? name : u"", &link->store);
}

uint32_t JobInfoClose(DriverContext* ctx) {
  JobInfoLink* link = JobInfoGetLink(ctx);
  if (!link || !link->store) return 0;
  uint32_t r = link->iface ? link->iface->close(link->store) : 0;
  // The handle is forgotten even when closing fails, so it is not used again and a later
  // JobInfoOpen starts afresh.
  link->store = nullptr;
  return r;
}

namespace {

void ClearFlags(DriverContext* ctx) {
  CtxSetDmUserCodeGetOff(ctx);
  CtxSetDmUserCodeDLLOff(ctx);
}

// Codes 9 to 11 take part only with build feature 0.
uint32_t Effective(DriverContext* ctx, uint32_t mask) {
  // 0x3800 joins the mask bits 0x800, 0x1000 and 0x2000 of those codes; a full mask of 0x3FFF
  // becomes 0x07FF.
  return BuildHasFeature(ctx, 0) ? mask : (mask & ~0x3800u);
}

// Other results of single values are not the caller's concern, but a damaged
// store is: it is returned (kJobInfoDamaged) once every code was tried.
uint32_t ForEach(DriverContext* ctx, uint32_t mask, uint32_t op) {
  uint32_t damaged = 0;
  for (const JobInfoCode& c : JobInfoCodeTable) {
    if (!(mask & c.mask)) continue;
    // Every operation other than kJobInfoOpGet is a write; JobInfoPutValue itself tells
    // kJobInfoOpClearPut from a plain write.
    const uint32_t r = op == kJobInfoOpGet ? JobInfoGetValue(ctx, c.code) : JobInfoPutValue(ctx, c.code, op);
    if (r == kJobInfoDamaged) damaged = r;
  }
  return damaged;
}

// Close, unload and forget the link: nothing stays loaded after a one-shot.
void End(DriverContext* ctx, JobInfoLink* link) {
  // Closing needs the interface, unloading needs the link, and dropping frees the link, so this
  // order is fixed.
  JobInfoClose(ctx);
  JobInfoUnload(link, ctx);
  JobInfoDropLink(ctx);
}

}  // namespace

uint32_t JobInfoRun(DriverContext* ctx, uint32_t op, uint32_t mask) {
  if (!ctx) return 0;
  mask = Effective(ctx, mask);
  switch (op) {
    case kJobInfoOpGet:
    case kJobInfoOpPut:
    case kJobInfoOpClearPut:
      // These operations expect a link from an earlier begin and return 0 even for a damaged
      // store; only the one-shot operations report that.
      ForEach(ctx, mask, op);
      return 0;
    case kJobInfoOpBegin:
    case kJobInfoOpBeginRead: {
      JobInfoLink* link = JobInfoGetLink(ctx);
      if (!link) return ERROR_NOT_ENOUGH_MEMORY;
      uint32_t r = JobInfoLoad(link, ctx);
      if (!r) r = JobInfoOpen(ctx);
      if (op == kJobInfoOpBeginRead) {
        // The caller's mask is ignored and all permitted codes are read. After a failed load or
        // open this does nothing, as JobInfoGetValue returns early without an interface or store.
        ForEach(ctx, Effective(ctx, 0x3FFF), kJobInfoOpGet);
        ClearFlags(ctx);
      }
      return r;
    }
    case kJobInfoOpEnd:
    case kJobInfoOpEnd2:
      End(ctx, JobInfoGetLink(ctx));
      return 0;
    case kJobInfoOpClearFlags:
      ClearFlags(ctx);
      return 0;
    case kJobInfoOpReadAll:
    case kJobInfoOpWriteAll: {
      JobInfoLink* link = JobInfoGetLink(ctx);
      if (!link) return ERROR_NOT_ENOUGH_MEMORY;
      uint32_t r = JobInfoLoad(link, ctx);
      if (r) {
        // A failed load has already released the library, so just the record is left to drop.
        JobInfoDropLink(ctx);
        return r;
      }
      r = JobInfoOpen(ctx);
      // A failed open skips the values, but End still runs to unload the library.
      if (!r) r = ForEach(ctx, mask, op == kJobInfoOpReadAll ? kJobInfoOpGet : kJobInfoOpWriteAll);
      // The link is freed here and must not be used below.
      End(ctx, link);
      if (op == kJobInfoOpReadAll) ClearFlags(ctx);
      return r;
    }
    default:
      return 0;
  }
}

// Each of these calls runs a complete load, open, transfer and unload cycle. It also ends a link
// that an earlier begin operation left open.
uint32_t JobInfoGetValues(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpReadAll, mask); }
uint32_t JobInfoPutValues(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpWriteAll, mask); }
uint32_t JobInfoTryGetValues(DriverContext* ctx, uint32_t mask) { return JobInfoGetValues(ctx, mask); }
uint32_t JobInfoTryPutValues(DriverContext* ctx, uint32_t mask) { return JobInfoPutValues(ctx, mask); }
