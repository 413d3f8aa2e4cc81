// Handlers of the job type (10), the user ID (26) and the job actions
// (29 to 33).
//
// The user ID, passwords, owner and document names live in document items
// of the session DEVMODE and in the printer's job-information store: every
// value a handler writes to its item goes to the store at once, and a value
// the caller leaves out is read from the store first. The job type and the
// shared-print-data setting are written to the settings ini at once; none of
// these writes is undone when the engine rolls a change back.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Job types (qdmPrnMethod).
inline constexpr uint32_t kJobNormal = 0;
inline constexpr uint32_t kJobLocked = 1;
inline constexpr uint32_t kJobSample = 2;
inline constexpr uint32_t kJobStored = 3;
inline constexpr uint32_t kJobFileMerge = 5;
inline constexpr uint32_t kJobFormOverlay = 7;
inline constexpr uint32_t kJobHold = 8;
inline constexpr uint32_t kJobSave = 9;
inline constexpr uint32_t kJobPrintAndSave = 10;

// The capability that gives the longest job password the printer takes.
inline constexpr uint32_t kCapsPasswordLength = 83;

// The longest job password the printer takes: 4 or what capability 83
// answers above 0.
uint32_t ApiPasswordLength(DriverContext* ctx);

// Status 10 (status-job-type.cpp): the job type with the values it needs.
int32_t ApiSetJobType(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyJobType(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetJobType(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Status 26: the user ID alone, in the first 21 bytes of the job-type struct
// (a read answers the version-1 size).
int32_t ApiSetUserId(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetUserId(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Statuses 29 to 33 (status-job-actions.cpp): one job-action bit at +4 of a
// 32-byte struct; a change saves the whole action word to the settings ini.
// File merge (29) needs the job-joining companion program. They verify and
// read as one-value statuses do.
int32_t ApiSetJobAction(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
