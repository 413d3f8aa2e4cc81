// Handle table of the platform layer (private to libvoxtplatform).
//
// Every kernel-style object (file, find, mapping, mutex, token, registry key,
// printer) is a VxObject owned by this table; the HANDLE given out is a small
// number, never a pointer, so a stale or forged handle is refused instead of
// dereferenced. Closing removes the entry; the object is destroyed when the last
// user lets go of it (shared_ptr), so a close racing a use is safe.
#pragma once

#include <memory>

#include "platform/types.h"

enum class VxKind { File, Find, Mapping, Mutex, Event, Token, Key, Printer, Profile, Transform, Other };

struct VxObject {
  explicit VxObject(VxKind k) : kind(k) {}
  virtual ~VxObject() = default;
  VxObject(const VxObject&) = delete;
  VxObject& operator=(const VxObject&) = delete;
  const VxKind kind;
};

// Adds an object and returns its handle (null on exhaustion, last error set).
HANDLE VxHandleAdd(std::shared_ptr<VxObject> obj);
// The object behind a handle if it is of the given kind; null with
// ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<VxObject> VxHandleGet(HANDLE h, VxKind kind);
template <class T>
std::shared_ptr<T> VxHandleGetAs(HANDLE h, VxKind kind) {
  return std::static_pointer_cast<T>(VxHandleGet(h, kind));
}
// Removes a handle of the given kind; false with ERROR_INVALID_HANDLE when it is
// not one.
bool VxHandleClose(HANDLE h, VxKind kind);
// Removes a handle of any kind (CloseHandle).
bool VxHandleCloseAny(HANDLE h);
