// The process-wide context cache: released contexts kept for 500 ms so a quick
// re-open for the same printer is cheap.
//
// Table 1 holds contexts of kind 0x1000000 released with type 4, table 2 every
// other kind released with type 0; two slots each, stamped with the tick of
// their release. Table n is touched only under cache lock n (sys-lock.cpp), and
// contexts taken out are freed after the lock is left.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kCacheKeepMs = 500;
inline constexpr int kCacheSlots = 2;

// Empties every slot without freeing (process attach).
void CtxCacheInit();
// Frees the cached contexts older than 500 ms (all when `all`); returns how many
// it took out.
int CtxPurgeCache(int all);
// A cached context for the key, taken out of its slot, or null. `info` gives the
// printer name when present.
DriverContext* CtxCacheLookup(HANDLE printer, uint32_t kind, uint32_t flags, uint32_t callerMode,
                              const PRINTER_INFO_2W* info);
// The matching slot of table 1 or 2 emptied and its context returned (the
// caller holds that table's lock).
DriverContext* CtxCacheFindSlot(int table, HANDLE printer, uint32_t kind, const WCHAR* name, uint32_t flags,
                                uint32_t callerMode);
// Offers a released context: returns the context to free now (the same one when
// it was not cached, an evicted one, or null).
DriverContext* CtxCacheOffer(DriverContext* ctx, uint32_t type);
// Puts ctx into table 1 or 2 with the tick; returns the context it evicted (the
// caller holds that table's lock).
DriverContext* CtxCacheStoreSlot(int table, DriverContext* ctx, uint32_t tick);
