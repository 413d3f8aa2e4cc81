// Transform objects: the matrix from world to device space a driver reads
// with XFORMOBJ_iGetXform.
#include <cmath>
#include <mutex>
#include <new>
#include <set>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

struct Xform {
  XFORMOBJ xo{};
  XFORML m{1, 0, 0, 1, 0, 0};
};

std::mutex g_lock;
std::set<const XFORMOBJ*> g_xforms;

}  // namespace

// VxEngCreateXform: the identity without a matrix.
XFORMOBJ* VxEngCreateXform(const XFORML* pxform) {
  Xform* x = VxEngAllocFails() ? nullptr : new (std::nothrow) Xform;
  if (!x) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (pxform) x->m = *pxform;
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    g_xforms.insert(&x->xo);
  } catch (...) {
    delete x;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &x->xo;
}

// VxEngDeleteXform: only the engine's own.
void VxEngDeleteXform(XFORMOBJ* pxo) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_xforms.erase(pxo)) return;
  }
  delete reinterpret_cast<Xform*>(pxo);
}

// XFORMOBJ_iGetXform: the class is the simplest that describes the matrix.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  XFORML m;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_xforms.count(pxo)) return DDI_ERROR;
    m = reinterpret_cast<const Xform*>(pxo)->m;
  }
  if (pxform) *pxform = m;
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return m.eDx != 0 || m.eDy != 0 ? GX_OFFSET : GX_IDENTITY;
}
