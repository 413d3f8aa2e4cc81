// The ten feature modules: their template rows, the numbered events and
// commands they answer, the judge-hook items and the query interface's facade.
#pragma once

#include <cstdint>

#include "core/model/context-modules.h"
#include "core/model/context.h"

// Event records are arrays of 8-byte slots; a slot holds a pointer or an
// integer. Answer slots are cleared (or preset) by the raiser and read back.
using ModuleSlot = uint64_t;

// The control and dialog as the user interface hands them to events 3, 56, 58,
// 66 and 67: the rows of the context's own dialog table. Modules read the
// identifiers and kind, and write the control's state and run flags.
using ModuleControl = ControlRecord;
using ModuleDialog = DialogRecord;

// Sends a module event to the feature modules; the value a module leaves in
// *value (may be null) is the answer.
void ModRaiseEvent(DriverContext* ctx, uint32_t event, void* record, int32_t* value);
// Sends a module command.
void ModRaiseCommand(DriverContext* ctx, uint32_t command);

// ModGetTable (declared with the context) gives these rows.
const FeatureModule* ModGetTable(int32_t* count);
// Items 1333-1348 are module 2's conditions, 1445-1460 module 9's; others 0.
int32_t ModGetJudgeHookValue(DriverContext* ctx, uint16_t item);
// One operation for the query interface over 64-bit slots (pointers travel).
// 1 when it ran; 0 for an op above 6 or a missing control or dialog, the
// record then untouched.
int ModRunApiOp(DriverContext* ctx, uint32_t op, ModuleSlot* record);
// Op 2's range text: "%d" or "%d-%d", bounded; 0 when it does not fit.
int ModFormatChapterRange(int32_t first, int32_t last, WCHAR* out, uint32_t capacity);

// The row handlers.
uint32_t ModNullCommand(DriverContext*, int16_t, void*, uint64_t);
uint32_t ModNullEvent(DriverContext*, uint32_t, void*, void*);
uint32_t StampCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
uint32_t CmmCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
uint32_t CmmEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
uint32_t CustomSizeCommand(DriverContext*, int16_t, void*, uint64_t);
uint32_t CustomSizeEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
uint32_t ChapterHandleCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
uint32_t ChapterEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
uint32_t CtlEnableEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
uint32_t LockCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
uint32_t LockEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
uint32_t ModMiscCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
uint32_t ModMiscEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
