// Page commands: one emitter per command. Each reserves its command in the
// page-command buffer, fills every byte (reserved and padding bytes 0) and
// answers a pointer to it in the buffer, or null when the reservation failed or
// the values cannot be encoded. Numbers are little-endian; every command is a
// multiple of 4 bytes long.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/output/pcb.h"
#include "graphics/output/state.h"
#include "platform/engine.h"
#include "platform/types.h"

struct JobOutputTarget;
struct PhysicalDevice;

enum PageOpcode : uint8_t {
  kOpRect = 16,
  kOpCurvePath = 17,
  kOpLinePath = 18,
  kOpClipSpans = 19,
  kOpImage = 32,
  kOpColour = 48,
  kOpRop = 49,
  kOpMix = 50,
  kOpLinePen = 51,
  kOpLineStyle = 52,
  kOpLineCap = 53,
  kOpLineJoin = 54,
  kOpClipReset = 55,
  kOpBrush = 64,
  kOpFontDefine = 80,
  kOpCharacter = 81,
  kOpTextString = 82,
  kOpGlyphCached = 83,
  kOpGlyphData = 84,
  kOpGlyphPositions = 85,
  kOpFontDefineEx = 86,
  kOpGlyphUncached = 87,
  kOpPageStart = 96,
  kOpPageEnd = 97,
};

// Rectangle uses: 1 fill, 5 rectangular clip; 5 and 6 carry one rectangle.
inline constexpr uint8_t kRectFill = 1;
inline constexpr uint8_t kRectClip = 5;
// Clip-span piece flags: first, later, last piece; 32-bit spans.
inline constexpr uint8_t kSpansFirst = 2;
inline constexpr uint8_t kSpansLater = 4;
inline constexpr uint8_t kSpansLast = 8;
inline constexpr uint8_t kSpansWide = 0x10;
inline constexpr uint32_t kSpansPerCommand = 2000;

// One clip span: a pixel row and its first and last pixel (inclusive).
struct ClipSpan {
  int32_t y, left, right;
};

// A zero-filled command of n bytes (a multiple of 4) with its opcode, or null.
uint8_t* CmdBegin(JobOutputTarget* target, size_t n, uint8_t opcode);

// ---- drawing state and page frame
uint8_t* CmdRect(JobOutputTarget* target, uint8_t use, const RECTL& rect, const RECTL* second = nullptr);
// Spans under the drawing operation's target rectangle; 16-bit spans unless a
// coordinate of the target is above 0x7FFF. At most 2,000 spans.
uint8_t* CmdClipSpans(JobOutputTarget* target, uint8_t pieceFlags, const RECTL& bounds, const ClipSpan* spans,
                      uint32_t count);
uint8_t* CmdColour(JobOutputTarget* target, const DrawAttributes& attributes);
// A ROP3 code; 0xF0 is sent as 0xCC.
uint8_t* CmdRop(JobOutputTarget* target, uint8_t rop);
uint8_t* CmdMix(JobOutputTarget* target, uint8_t backgroundMode);
uint8_t* CmdLinePen(JobOutputTarget* target, uint8_t dashRepeat, uint16_t width, uint32_t dashMask);
uint8_t* CmdLineStyle(JobOutputTarget* target, uint8_t startOffset);
uint8_t* CmdLineCap(JobOutputTarget* target, uint8_t cap);
uint8_t* CmdLineJoin(JobOutputTarget* target, uint8_t join, uint32_t miterLimit);
uint8_t* CmdClipReset(JobOutputTarget* target);
// Kind 0 without pattern; kind 2 one bit a pixel; kind 3 one or 24 bits a pixel.
uint8_t* CmdBrush(JobOutputTarget* target, const RealizedBrush& brush);
uint8_t* CmdPageStart(JobOutputTarget* target, int32_t width, int32_t length, uint16_t dpiX, uint16_t dpiY);
uint8_t* CmdPageEnd(JobOutputTarget* target);

// ---- text
struct FontDefineValues {
  uint8_t charset;
  uint8_t pitchAndFamily;
  uint16_t flags;
  uint16_t weight;
  uint16_t escapement;  // degrees, 0-359
  uint16_t emWidth, emHeight;
  uint16_t internalLeading;
  uint16_t defaultChar;
  const char* faceName;  // narrow, terminated
};
// Opcode 80 (extended false) or 86, for a font whose glyphs are downloaded.
uint8_t* CmdFontDefine(JobOutputTarget* target, const FontDefineValues& font);
uint8_t* CmdFontDefineEx(JobOutputTarget* target, const FontDefineValues& font);
// One character; outline bytes (encoded subpaths) follow when given.
uint8_t* CmdCharacter(JobOutputTarget* target, const RECTL& cell, int32_t x, int32_t y, uint16_t ch,
                      const uint8_t* outline, uint32_t outlineBytes);
// A string with one advance for all characters (advances[0]) or, perCharacter,
// one per character.
uint8_t* CmdTextString(JobOutputTarget* target, const RECTL& background, int32_t x, int32_t y, const WCHAR* chars,
                       uint16_t count, const int16_t* advances, bool perCharacter);
struct GlyphValues {
  uint8_t flags;
  int32_t left, top;  // the bitmap's
  uint32_t width, rows;
  const uint8_t* data;
  uint32_t dataLength;
  uint32_t bufferSize;  // room the data takes in the command, at least dataLength
  uint16_t ch;
  uint8_t encoding;  // 0 rows of (width + 7) / 8 bytes, 2 compressed
};
// Opcode 83 when the printer keeps the glyph for the page, else 87.
uint8_t* CmdGlyphDownload(JobOutputTarget* target, bool cached, const RECTL& rect, int32_t x, int32_t y,
                          const GlyphValues& glyph);
// Nothing when the buffer size, the data or its length is 0.
uint8_t* CmdGlyphData(JobOutputTarget* target, const GlyphValues& glyph);
uint8_t* CmdGlyphPositions(JobOutputTarget* target, uint8_t flags, const RECTL& background, uint32_t a, uint32_t b,
                           const uint8_t* entries, uint16_t count);

// ---- images
inline constexpr uint32_t kImageHead = 56;
// The format word: low four bits the format code (0 one bit, 1 four, 2 eight,
// others 24 bits); 0x800 colours already transformed by the host; 0x20000
// source reduced before sending.
struct ImageValues {
  int32_t x, y, width, height;  // destination
  int32_t srcX, srcY;           // source origin, as the caller has it
  uint32_t srcWidth, rows;      // pixels per row and rows of the data
  uint32_t format;
  const uint8_t* scan0;    // top scan line
  const uint8_t* palette;  // RGB triples, or null
  bool bottomUp;           // rows below the top scan line lie at lower addresses
};
// In row pieces of at most 1 MiB; whole when the job asks for it; grey when the
// machine or the job is black and white and the data is 24-bit colour.
uint8_t* CmdImage(PhysicalDevice* pdev, const ImageValues& image);
uint8_t* CmdImageWhole(PhysicalDevice* pdev, const ImageValues& image);
// One reservation per row; no grey conversion, no raster bit.
uint8_t* CmdImageByRow(PhysicalDevice* pdev, const ImageValues& image);

// The rectangle of a 24-bit band surface at `from`, the size of dest. Nothing
// when the surface is not 24-bit or the rectangle leaves it.
uint8_t* CmdBandCopy(PhysicalDevice* pdev, const SURFOBJ* source, const POINTL& from, const RECTL& dest);
// The src rectangle of a 24-, 8- or 32-bit surface, to be scaled by the
// printer into dest (mirrored when dest is). 8 bits carry the translation's
// colours as palette unless greyRamp (or there is no translation table); 32
// bits go as 24 through the engine's stretch with pxlo, pca and htOrigin, at
// half size when dest is smaller both ways or the image would pass 10 MiB.
// Nothing for other formats, a src rectangle that leaves the surface, or a
// halved size of 0.
uint8_t* CmdImageFromSurface(PhysicalDevice* pdev, SURFOBJ* source, const RECTL& src, const RECTL& dest,
                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* htOrigin, bool greyRamp);
