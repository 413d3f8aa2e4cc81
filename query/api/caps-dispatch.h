// Capability queries: the entry point, the dispatcher with its gates and the
// supported-status bitmap.
//
// Invariants:
// - A list a program asks for is never written past the count the handle's
//   last query of that capability without a buffer answered: the program
//   sized its buffer from that count and the buffer carries no size of its
//   own. Without such a query the list is written whole.
// - Every dispatched query opens the printer for its own length and gives the
//   context back the printer handles it held before, so a query made inside
//   another call on the same handle leaves that call its handle.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

inline constexpr uint32_t kCapsStatusBitmap = 0;
inline constexpr uint32_t kCapsBuildAllCaps = 0x80000001;
inline constexpr uint32_t kCapsFreeAllCaps = 0x80000002;

// VOXTDrvGetCaps: -1 for handle 0 and a value that names no open handle.
int32_t ApiGetCapsByHandle(uint32_t handle, uint32_t id, void* buffer);
// The same query on the context of an open handle (what the library asks
// through the handle itself), with `capacity` elements of room in `buffer`;
// it leaves the room the handle remembers for the caller.
int32_t ApiGetCaps(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity = kCapsAnyCount);
// The supported-status bitmap of the version in effect (32 bytes below
// version 6, else 64): its size, and with a buffer at most `capacityBytes`
// of it written (the answer then counts those).
int32_t CapsBuildStatusBitmap(void* buffer, uint32_t capacityBytes);
// The row of the id under the version in effect, its gates and its handler,
// with `capacity` elements of room in `buffer`.
int32_t CapsDispatch(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
