// The watermark statuses: the query interface's own watermark definition
// (16), kept as stored watermark 256 of the settings ini, and the choice of
// the watermark a job prints (17).
//
// Status 16 changes only stored watermark 256: a set checks the caller's
// definition, writes it into the watermark items on a snapshot of the
// settings, saves those as watermark 256 and puts the settings back; a read
// loads watermark 256 the same way. Texts (the watermark's text, its font name
// and a pattern's name) that hold '"' or control bytes are refused, since a
// job carries them as quoted command values.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Watermark kinds (qdmWmKind).
inline constexpr uint32_t kWatermarkOff = 0;
inline constexpr uint32_t kWatermarkText = 1;
inline constexpr uint32_t kWatermarkImage = 2;
inline constexpr uint32_t kWatermarkOverlay = 3;
inline constexpr uint32_t kWatermarkPattern = 128;
// The number of the query interface's own watermark.
inline constexpr uint32_t kApiWatermarkNumber = 256;

// Status 16 (struct version 1: 372 bytes, 2: 412, 3: 420).
int32_t ApiSetWatermark(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetWatermark(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Status 17 (32 bytes): +4 the watermark number (1 to the stored count, or
// 256), +28 the watermark function's switch.
int32_t ApiSetWatermarkChoice(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetWatermarkChoice(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
