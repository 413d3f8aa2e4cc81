// Pictures of decoded pages: the page commands of one page, as the decoder
// read them, drawn onto a white picture of the page's printable area, so a
// person sees what the driver produced.
//
// The picture is at most `Options::maxSide` pixels on its longer side: a larger
// page is drawn scaled down (PageInfo says by how much), so no page size a
// command claims makes the picture large. Commands that cannot be drawn are
// counted and named in the notes; nothing in a page's bytes makes drawing crash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode.h"

struct _cairo_surface;

namespace voxt::render {

struct Options {
  uint32_t maxSide = 2000;  // pixels of the picture's longer side, at most
  uint64_t maxBytes = 0;    // RenderToFolder: bytes of all picture files together, at most (0: no limit)
  // RenderToFolder: called after each page drawn (its number, the stream's pages), e.g. to show progress.
  void (*pageDone)(uint32_t page, size_t pages) = nullptr;
};

// What drawing one page gave.
struct PageInfo {
  uint32_t page = 0;
  int64_t width = 0, length = 0;  // printable area in dots, from the page start
  uint32_t dpiX = 0, dpiY = 0;
  uint32_t pictureWidth = 0, pictureHeight = 0;
  double scale = 1;      // picture pixels a dot
  uint32_t drawn = 0;    // commands applied
  uint32_t skipped = 0;  // commands not drawn
  std::vector<std::string> notes;  // why, each reason once
};

// An RGB picture, white where nothing was drawn.
class Picture {
 public:
  Picture() = default;
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  uint32_t Width() const;
  uint32_t Height() const;
  // 0xRRGGBB; 0 outside the picture.
  uint32_t Pixel(uint32_t x, uint32_t y) const;
  // Writes the picture as a PNG file; false with the reason in *why.
  bool WritePng(const std::string& path, std::string* why) const;

 private:
  friend bool RenderPage(const decode::Page&, const Options&, Picture*, PageInfo*);
  _cairo_surface* surface_ = nullptr;
};

// Draws the decoded commands of `page`. False, with the reason in info->notes,
// when there is no picture: no page start, a printable area of no size, or no
// memory for the picture.
bool RenderPage(const decode::Page& page, const Options& options, Picture* picture, PageInfo* info);

// One picture file of a page.
struct Written {
  PageInfo info;
  std::string file;  // empty when no picture was written
  std::string why;   // why not
};

// Writes a picture of 24-bit rows (blue, green, red; `stride` bytes apart, the
// layout of the graphics engine's bitmaps) as a PNG file; false with the reason
// in *why.
bool WriteBgrPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rows, size_t stride,
                 std::string* why);

// Draws every decoded page of the stream into DIR/page-N.png (N the page's
// number), making DIR when it is missing. False with *error when DIR cannot be
// made, or when the files written pass options.maxBytes: the pictures written
// are then removed again (and DIR when this call made it). A page without a
// picture is reported in its Written.
bool RenderToFolder(const decode::Stream& stream, const std::string& dir, const Options& options,
                    std::vector<Written>* written, std::string* error);

// The drawing library keeps the faces it found for the life of the process;
// this lets them go. Only while no Picture is alive (RenderToFolder calls it
// when it is done).
void ReleaseFontCaches();

// One line about a page's picture for the commands' output: where it is, the
// page's size and scale, and what was not drawn.
std::string Describe(const Written& w);

}  // namespace voxt::render
