// Paths and lines: the path command encoder (strokes, fills, clip outlines and
// glyph outlines share it), the pen built from the engine's line attributes,
// and the pen state a page has seen.
//
// A path command: opcode 17 (with a Bezier) or 18 (lines only), flags = the
// drawing kind + 0x10 (more than one figure) + 0x08 (a figure was closed), the
// length, the bounds in device pixels, the weighted count (3 a line point, 7 a
// Bezier, 3 a figure, 1 more for several figures), then the figures: point
// count, start point, then {0, x, y} per line point or {1, x1, y1 ... y3} per
// Bezier. Points stay in 28.4 fixed point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine.h"

struct PhysicalDevice;

// Drawing kinds of a path command.
inline constexpr uint8_t kPathStroke = 0;
inline constexpr uint8_t kPathFillAlternate = 1;
inline constexpr uint8_t kPathFillWinding = 2;
inline constexpr uint8_t kPathStrokeFillAlternate = 3;
inline constexpr uint8_t kPathStrokeFillWinding = 4;
inline constexpr uint8_t kPathClip = 5;
inline constexpr uint8_t kPathSeveralFigures = 0x10;
inline constexpr uint8_t kPathClosed = 0x08;

// More curves than this are left to the engine when item 458 is on.
inline constexpr uint32_t kPathManageableCurves = 5000;
// XformAverageScale's answer for the identity transform.
inline constexpr int32_t kScaleIdentity = -1;

// The printer's pen for one stroke.
struct PenAttributes {
  uint16_t reserved;
  uint16_t dashRepeat;  // the mask covers 32 x dashRepeat pixels (1-255)
  uint16_t join;        // 0 round, 1 bevel, 2 miter
  uint16_t cap;         // 0 round, 1 butt, 2 square
  uint16_t width;       // device pixels, at least 1
  uint16_t dashStart;   // in mask bits
  uint32_t miterLimit;  // 8.8 fixed point
  uint32_t dashMask;    // 1 bits draw; the first dash in the top bits
  uint32_t colour;
};


// The path as one command of the given kind, or null (nothing left behind)
// when the buffer is exhausted or the path cannot be encoded. A stroke with a
// closed figure among several figures goes figure by figure.
uint8_t* PathEmit(PhysicalDevice* pdev, PATHOBJ* ppo, uint8_t kind);
// One command per figure, each with the whole path's bounds; the last one, or
// null (the commands before the failing figure stay).
uint8_t* PathEmitPerFigure(PhysicalDevice* pdev, PATHOBJ* ppo, uint8_t kind);
// The figures without the command header into buffer (capacity bytes): the
// weighted count, then the figures, every point moved by (dx, dy) in 28.4
// units. The length used (a multiple of 4), or 0 when the path cannot be
// encoded or does not fit. *closed is set when a figure was closed.
uint32_t PathEncodeFigures(PhysicalDevice* pdev, PATHOBJ* ppo, int* closed, uint8_t* buffer, size_t capacity,
                           int32_t dx, int32_t dy);
// A pool buffer of 40 x curves + 16 bytes (*size set), or null.
uint8_t* PathAllocBuffer(PhysicalDevice* pdev, uint32_t curves, size_t* size);
// False only when item 458 is on and the path has more than 5000 curves.
bool PathIsManageable(const PhysicalDevice* pdev, const PATHOBJ* ppo);

// The pen for a line: 1 done, 0 when the printer cannot draw it (geometric
// lines only). *geometric is set for geometric lines.
int PenFromLineAttrs(PhysicalDevice* pdev, const LINEATTRS* la, uint32_t colour, XFORMOBJ* pxo, PenAttributes* pen,
                     int* geometric);
// Sends what of the pen differs from what the page has (opcodes 51-54). 1 or 0.
int PenSendState(PhysicalDevice* pdev, const PenAttributes& pen);
// kScaleIdentity for the identity, else the mean of |eM11| and |eM22| in 1/256.
int32_t XformAverageScale(XFORMOBJ* pxo);
