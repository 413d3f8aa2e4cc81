// The capability handlers of this build, in the CapsHandler form
// (status-table.h). The rows of caps-table.cpp name them; ids without a
// handler here answer 0.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Paper sources, media types and output trays (value lists) and their names.
int32_t CapsPaperSources(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsPaperSourceNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsMediaTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsMediaTypeNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsOutputTrays(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsOutputTrayNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Largest and smallest custom paper as a packed pair of 16-bit 0.1 mm values.
int32_t CapsCustomMaxPacked(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsCustomMinPacked(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Duplex: 1 when locked by the administrator or when the unit is installed.
int32_t CapsDuplex(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Shift margins: 1 when the vertical shift has a model range.
int32_t CapsShiftMargins(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Colour modes with the adjust mode off, 255 added for the interface's own mode.
int32_t CapsColorModes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Separation sheets: the largest cycle, -1 without model data, 0 when off.
int32_t CapsSeparationSheets(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Duplex types of the model, after a leading 0 unless duplex is locked.
int32_t CapsDuplexTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// Largest and smallest custom paper as two 32-bit 0.1 mm values.
int32_t CapsCustomMaxLimits(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
int32_t CapsCustomMinLimits(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// The colour-machine value (item 234).
int32_t CapsColorMachine(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
// User print macros: 1 when the model offers them.
int32_t CapsUserMacros(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
