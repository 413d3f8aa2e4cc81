// Document scripts: the small text format the page driver plays through a
// graphics driver (README, "Document scripts"), its reader, PNG images and the
// built-in test page.
//
// A script is read whole into plain records before anything is drawn, so a
// bad script fails with the number of its first bad line and never half
// prints. Every count and size has a limit (the kScript... constants): the
// reader refuses past them rather than growing without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// ---- limits

constexpr size_t kScriptMaxBytes = 4u << 20;      // a whole script
constexpr size_t kScriptMaxLineBytes = 4096;      // one line, without its end
constexpr size_t kScriptMaxPages = 1000;
constexpr size_t kScriptMaxStatements = 100000;  // drawing and state lines of all pages
constexpr size_t kScriptMaxPoints = 500;         // points of one line, curve, polygon or clip
constexpr size_t kScriptMaxClipRects = 64;
constexpr size_t kScriptMaxTextUnits = 1000;     // UTF-16 units of one text run
constexpr size_t kScriptMaxFamilyUnits = 31;     // a font family name
constexpr size_t kScriptMaxNameUnits = 255;      // the document name
constexpr size_t kScriptMaxFileBytes = 260;      // an image file name
constexpr size_t kScriptMaxEscapeBytes = 1024;   // an escape's input text
constexpr int32_t kScriptEscapePassThrough = 19; // the escape whose text goes to the printer raw
constexpr size_t kScriptMaxImages = 64;          // distinct image files
constexpr int32_t kScriptMaxCoord = 10000000;    // |coordinate| in hundredths of a point (100,000 pt)
constexpr int32_t kScriptMaxWidth = 100000;      // pen width, in hundredths of a point (1,000 pt)
constexpr int32_t kScriptMaxFontSize = 100000;   // font size, in hundredths of a point

// PNG images.
constexpr size_t kPngMaxFileBytes = 32u << 20;
constexpr uint32_t kPngMaxSide = 10000;          // pixels of a side
constexpr uint64_t kPngMaxPixels = 16u << 20;    // width x height

// ---- the script's records. Lengths are hundredths of a point (1/7200 inch)
// from the top left of the printable area, y growing downwards; angles are
// tenths of a degree, counterclockwise; colours 0xRRGGBB.

enum class VxScriptKind : uint8_t {
  kPen,       // pen none, or a width (0: the device's thinnest line), colour and style
  kBrush,     // brush none, solid colour, hatch kind with fore- and background, or a PNG pattern
  kFillMode,  // alternate or winding
  kFont,      // family (UTF-8, "" = the default face), size, colour, angle
  kClip,      // none, rectangles or a polygon
  kLine,      // a polyline with the pen
  kCurve,     // Bezier curves with the pen: a start point and three points a curve
  kRect,      // a rectangle: filled with the brush, outlined with the pen
  kPolygon,   // a closed figure: filled with the brush, outlined with the pen
  kText,      // a run of text at its baseline start, with the font
  kImage,     // a PNG image stretched into a rectangle with a raster operation
  kBlt,       // a rectangle of the brush with a raster operation
  kEscape,    // a driver escape: its number and input text (pass-through bytes for escape 19)
};

// Pen styles, hatch kinds (HS_ numbers), fill modes, clip kinds.
enum : int32_t { kPenNone = -1, kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3 };
// 0..5: a hatch of that HS_ kind; a pattern names its image in `image`.
enum : int32_t { kBrushNone = -1, kBrushSolid = -2, kBrushPattern = -3 };
enum : int32_t { kFillAlternate = 1, kFillWinding = 2 };
enum : int32_t { kClipNone = 0, kClipRects = 1, kClipPolygon = 2 };

struct VxScriptStatement {
  VxScriptKind kind = VxScriptKind::kLine;
  uint32_t line = 0;     // its line in the script, from 1
  int32_t choice = 0;    // pen style, brush kind, fill mode, clip kind, raster operation, escape number
  int32_t width = 0;     // pen width; font size; an image's bitmap format (BMF_..., 0: 24 bits)
  int32_t angle = 0;     // font escapement
  ULONG color = 0;       // pen, brush foreground or text colour
  ULONG backColor = 0xFFFFFF;      // hatch background
  uint32_t image = 0;              // an image's index in VxScript::images
  std::vector<POINTL> points;      // x y pairs; rectangles as (x, y) and (w, h) pairs
  std::u16string text;             // a text run
  std::string family;              // a font family (UTF-8)
  std::string bytes;               // an escape's input text (UTF-8, as written)
};

struct VxScriptPage {
  uint32_t line = 0;  // the page line
  std::vector<VxScriptStatement> statements;
};

struct VxScript {
  std::u16string document;          // the document line's name, or empty
  std::vector<VxScriptPage> pages;  // at least one
  std::vector<std::string> images;  // image file names as written (UTF-8), each once
};

// What went wrong where: line 0 for the script as a whole.
struct VxScriptError {
  uint32_t line = 0;
  std::string message;
};

// Reads a script of `size` bytes (UTF-8). False with *error filled when the
// script is bad, too large or memory runs out; *script is then empty.
VXAPI bool VxScriptRead(const char* text, size_t size, VxScript* script, VxScriptError* error);

// The built-in test page: a one-page script that uses every kind of statement,
// and the PNG it names (kTestPageImage), held in the library.
VXAPI std::string_view VxScriptTestPage();
constexpr char kTestPageImage[] = "test-pattern.png";
VXAPI std::string_view VxScriptTestPageImage();

// ---- PNG images

// An image as the engine draws it: 24 bits a pixel, blue first, rows top down
// and padded to 4 bytes (a BMF_24BPP bitmap's layout). Transparent pixels are
// laid over white.
struct VxImage {
  LONG width = 0, height = 0;
  LONG stride = 0;
  std::vector<BYTE> bits;
};

// Decodes a PNG of `size` bytes. False with *error filled for a damaged file,
// one past the kPng limits, or when memory runs out.
VXAPI bool VxPngRead(const BYTE* data, size_t size, VxImage* image, std::string* error);
