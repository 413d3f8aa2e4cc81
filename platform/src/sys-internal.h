// Private links between the system-service files of the platform layer.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/base.h"
#include "platform/types.h"

// True when the code page can be converted (iconv knows it).
bool VxCodePageKnown(UINT codePage);
// The iconv name of a code page ("CP1252", "UTF-8").
std::string VxCodePageIconvName(UINT codePage);
// Creates dir and its parents (mode for the ones created); false on failure.
bool VxMakeDirs(const std::string& dir, unsigned mode);

// MultiByteToWideChar and WideCharToMultiByte for the layer's own code: out of
// memory throws std::bad_alloc (caught where the layer's function began)
// instead of answering 0, so a text that could not be converted is never
// taken for an empty one.
int VxMultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst);
int VxWideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst, LPCSTR defaultChar,
                          LPBOOL usedDefaultChar);

// The process's id and the calling thread's, each asked of the system once
// (and again in the child of a fork): both are asked at every lock and release.
pid_t VxProcessId();
pid_t VxThreadId();

// Runs fn and turns an exception (std::bad_alloc from a string or container)
// into ERROR_NOT_ENOUGH_MEMORY and the answer `failed`: no exception leaves the
// layer's functions. Locks taken inside fn are scoped, so they are released.
template <class R, class Fn>
R VxNoThrow(R failed, Fn&& fn) noexcept {
  try {
    return fn();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  }
}

// VxNoThrow for a step without an answer: an exception only sets the last error.
template <class Fn>
void VxNoThrowVoid(Fn&& fn) noexcept {
  try {
    fn();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
}
