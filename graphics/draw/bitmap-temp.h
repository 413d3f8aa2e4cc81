// Temporary engine bitmaps: made for one drawing call, associated with the
// device, locked, and released before the call returns.
#pragma once

#include <cstdint>

#include "platform/engine.h"

struct PhysicalDevice;

// BmpCreateTemp: a width x height bitmap of format (BMF_1BPP ... BMF_32BPP),
// top-down, rows of BmpScanlineBytes, associated with the device and locked.
// *bitmap receives its handle. Null (and nothing left made) on any failure.
SURFOBJ* BmpCreateTemp(PhysicalDevice* pdev, HBITMAP* bitmap, LONG width, LONG height, ULONG format);
// BmpReleaseTemp: unlocks and deletes what BmpCreateTemp made; nulls are fine.
void BmpReleaseTemp(HBITMAP bitmap, SURFOBJ* surface);
// BmpScanlineBytes: the row length of a width-pixel row in format, raised to a
// multiple of 4 (format 6, 32 bits: 4 x width).
uint32_t BmpScanlineBytes(ULONG format, LONG width);
