// File mappings and their views, on mmap. A mapping keeps its own descriptor, so
// the file handle may be closed once the mapping exists; a view stays valid after
// both are closed, until UnmapViewOfFile.
#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "file-internal.h"
#include "platform/base.h"

namespace {

// View offsets must be multiples of 64 KiB, the Windows allocation granularity; this is also a
// multiple of the usual page sizes, which mmap requires of an offset.
constexpr unsigned long long kGranularity = 65536;

struct VxMapping : VxObject {
  VxMapping() : VxObject(VxKind::Mapping) {}
  ~VxMapping() override {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
  bool writable = false;
  unsigned long long size = 0;
};

std::mutex g_viewLock;
// Length of each live view by its start address, kept because munmap needs a length and
// UnmapViewOfFile gets only the address. Use it under g_viewLock. The map is never destroyed, so
// views can still be unmapped during static destruction.
std::map<const void*, size_t>& Views() {
  static auto* views = new std::map<const void*, size_t>();
  return *views;
}

HANDLE FailNull(DWORD err) {
  SetLastError(err);
  return nullptr;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE hFile, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR) {
  try {
    if (hFile == INVALID_HANDLE_VALUE) return FailNull(ERROR_INVALID_HANDLE);  // page-file mappings are not offered
    auto f = VxHandleGetAs<VxFile>(hFile, VxKind::File);
    if (!f) return nullptr;
    // Only the low byte holds the page protection; section flags above it are ignored.
    DWORD prot = protect & 0xFF;
    if (prot != PAGE_READONLY && prot != PAGE_READWRITE && prot != PAGE_WRITECOPY)
      return FailNull(ERROR_INVALID_PARAMETER);
    bool writable = prot == PAGE_READWRITE;
    if (!f->canRead || (writable && !f->canWrite)) return FailNull(ERROR_ACCESS_DENIED);
    struct stat st;
    if (fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return FailNull(ERROR_INVALID_HANDLE);
    unsigned long long want = (static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow;
    unsigned long long have = static_cast<unsigned long long>(st.st_size);
    // Size zero means the file's current size, so an empty file leaves nothing to map.
    if (want == 0) {
      if (have == 0) return FailNull(ERROR_FILE_INVALID);
      want = have;
    } else if (want > have) {
      // The system grows the file for a read-write mapping; a read-only one cannot.
      if (!writable) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
      if (ftruncate(f->fd, static_cast<off_t>(want)) != 0) return FailNull(VxErrorFromErrno(errno, f->host));
    }
    auto m = std::make_shared<VxMapping>();
    // The mapping object owns the duplicate from here on, so its destructor closes it if a later
    // step throws.
    m->fd = dup(f->fd);
    if (m->fd < 0) return FailNull(ERROR_TOO_MANY_OPEN_FILES);
    m->writable = writable;
    m->size = want;
    HANDLE h = VxHandleAdd(m);
    if (h) SetLastError(ERROR_SUCCESS);
    return h;
  } catch (...) {
    return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  }
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  try {
    auto m = VxHandleGetAs<VxMapping>(mapping, VxKind::Mapping);
    if (!m) return nullptr;
    bool write = access & FILE_MAP_WRITE;
    // Write access wins when both bits are set, as in a request for all access, so such a view is
    // shared rather than private.
    bool copy = (access & FILE_MAP_COPY) && !write;
    if (write && !m->writable) return FailNull(ERROR_ACCESS_DENIED);
    unsigned long long offset = (static_cast<unsigned long long>(offsetHigh) << 32) | offsetLow;
    if (offset % kGranularity) return FailNull(ERROR_MAPPED_ALIGNMENT);
    if (offset > m->size) return FailNull(ERROR_ACCESS_DENIED);
    // Zero bytes means up to the end of the mapping: size 100000 at offset 65536 gives 34464. An
    // offset equal to the size leaves zero and is refused below. The offset check above keeps the
    // subtraction from wrapping.
    unsigned long long len = bytes ? bytes : m->size - offset;
    if (len == 0 || len > m->size - offset) return FailNull(ERROR_ACCESS_DENIED);
    int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
    void* p = mmap(nullptr, static_cast<size_t>(len), prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd,
                   static_cast<off_t>(offset));
    if (p == MAP_FAILED) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
    std::lock_guard<std::mutex> lock(g_viewLock);
    Views()[p] = static_cast<size_t>(len);
    return p;
  } catch (...) {
    return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL UnmapViewOfFile(LPCVOID base) {
  size_t len = 0;
  {
    std::lock_guard<std::mutex> lock(g_viewLock);
    auto it = Views().find(base);
    if (it == Views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    len = it->second;
    // The record goes before the memory does: once unmapped, the address may be handed to another
    // thread's new view, whose record a later erase would remove.
    Views().erase(it);
  }
  munmap(const_cast<void*>(base), len);
  return TRUE;
}
