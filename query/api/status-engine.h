// The status engine: VOXTDrvSetStatus and VOXTDrvGetStatus around the handlers
// of the status table.
//
// A set runs in a frame: checks, snapshots of storage areas 1 and 3 and of
// the chapter list, gates, the handler, the re-evaluation, the verify handler,
// and on any failure the snapshots copied back and the changed buffer zeroed.
// Storage area 2 (the device items) and what handlers persist themselves are
// outside the rollback.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

inline constexpr int32_t kSetModeOnlyKnown = 2;
// Bytes of the changed-status report below and from interface version 6.
inline constexpr uint32_t kChangedBytesOld = 32;
inline constexpr uint32_t kChangedBytes = 64;
inline constexpr int32_t kChangedWideVersion = 6;

// The frames, for an open handle's context and a supported status id.
int32_t ApiSetStatus(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetStatus(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// The exports' work: handle and supported-id checks, then the frames.
int32_t ApiSetStatusByHandle(uint32_t handle, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetStatusByHandle(uint32_t handle, uint32_t id, void* value, uint32_t version);
// The gates a set passes before its handler runs: main item shown, terminal
// server, API quality mode, interface version, and the main item's node
// neither hidden nor disabled by the rules (with the exceptions of some
// statuses). 1 to go on; else 0 with the last error stored. `value` is the
// caller's struct (its word at +28 matters to status 19).
int ApiCheckSetGates(DriverContext* ctx, const StatusTableEntry* row, const void* value);
// The bytes of the changed-status report under the version in effect.
uint32_t ApiChangedBytes();
