// The per-handle block of the query interface. The query library creates it
// for a context opened through VOXTDrvEnable and points the work area's
// apiSession at it; every other context has null there. The core reads nothing
// of it but writes the last error after a failed device query.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Capabilities a handle remembers a count for: id 0, ids 1-127, 257-282 and
// the three extra ids.
inline constexpr uint32_t kApiCapsCountSlots = 157;

struct ApiSessionBlock {
  uint8_t* stateArray;    // stateEntries x 8 slots, entry i for status id i + 1
  uint32_t stateEntries;  // the highest status id of the granted version
  BYTE* savedSettings;    // a whole context DEVMODE (DmGetInternalSize bytes)
  int32_t lastError;      // 0 when created; what VOXTDrvGetLastError answers
  uint32_t chapterIndex;  // parameter word of the chapter feature's delete
  uint32_t chapterRecords;  // records of the chapter list as allocated
  // Per capability, 1 + the answer of its last query without a buffer (0: not
  // asked yet): the most elements the caller's buffer is known to hold.
  uint32_t capsCounts[kApiCapsCountSlots];
};

// Overwrites the last error of the context's block; nothing without one.
inline void ApiSessionSetLastError(DriverContext* ctx, int32_t code) {
  if (ctx && ctx->work && ctx->work->apiSession) static_cast<ApiSessionBlock*>(ctx->work->apiSession)->lastError = code;
}
