// The generated pictures of a bundle: each one an 8-bit device-independent
// bitmap (header, colour table, bits) of the size asked for, on the pictures'
// transparent key colour, drawn so a person can tell them apart and a test
// can find their parts by pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// Colour-table entries of every generated picture.
enum PictureInk : uint8_t { kInkKey = 0, kInkBlack = 1, kInkWhite = 2, kInkGrey = 3, kInkAccent = 4 };

// Kinds: "portrait" and "landscape" (a white page of 50 x 69 or 68 x 50 in
// the middle), "check" and "checked" (a check box), "label" (a framed box in
// the picture's own accent colour with its number). False for an unknown kind
// or a size outside 1 to 1024.
bool DrawPicture(uint32_t id, int width, int height, const std::string& kind, std::vector<BYTE>* dib);

// Kinds "hand" (an open hand) and "grab" (a closed one): a cursor resource of
// 32 x 32 pixels, its hot spot first (two 16-bit numbers), then an 8-bit
// bitmap of twice the height (the picture, then its one-bit mask: 1 where the
// cursor is transparent). False for an unknown kind or a hot spot outside.
bool DrawCursor(int hotX, int hotY, const std::string& kind, std::vector<BYTE>* resource);
