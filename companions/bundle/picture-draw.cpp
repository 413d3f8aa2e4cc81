// The generated pictures of a bundle (picture-draw.h).
#include "picture-draw.h"

#include <cstring>

#include "platform/gdi.h"

namespace {

// Draws small pictures and cursors on a canvas holding one colour-table index per byte, then
// writes them out as 8-bit bitmaps. Both entry points check their numbers, pick the drawing by
// kind, and return false before touching the output vector if either is unusable. After drawing,
// they write header, colour table and bits in that order, the cursor adding its hot spot in front
// and a mask behind. Pixels store PictureInk values, so each colour table must keep that enum's
// order.
constexpr int kMaxSide = 1024;
// A COLORREF keeps red in its low byte, so this is red 0xCC, green 0, blue 0x33.
constexpr COLORREF kKey = 0x3300CC;

// Digits 0 to 9 in 3 x 5 cells, one row a byte of three bits.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, kInkKey) {}
  // Pixels outside the canvas are dropped, so a 50 x 69 page on a smaller picture is cut at the
  // edges instead of writing past px_.
  void Set(int x, int y, uint8_t ink) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = ink;
  }
  // Right and bottom are exclusive, here and in Frame.
  void Fill(int l, int t, int r, int b, uint8_t ink) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Set(x, y, ink);
  }
  void Frame(int l, int t, int r, int b, uint8_t ink) {
    for (int x = l; x < r; ++x) Set(x, t, ink), Set(x, b - 1, ink);
    for (int y = t; y < b; ++y) Set(l, y, ink), Set(r - 1, y, ink);
  }
  // The number centred on (cx, cy) when it fits.
  void Number(uint32_t n, int cx, int cy, uint8_t ink) {
    const std::string s = std::to_string(n);
    // Three columns a digit plus a gap, less the last gap: three digits take 11 pixels.
    const int width = static_cast<int>(s.size()) * 4 - 1;
    // Needs a pixel to spare on each side of the canvas, so nothing is drawn below a height of 7;
    // a number that is too wide is left out, not cut.
    if (width > w_ - 2 || 5 > h_ - 2) return;
    int x = cx - width / 2;
    for (char c : s) {
      // Bit 4 is the left column: row 1 of digit 1 is 6, so its left and middle pixels are set.
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (kDigits[c - '0'][row] & (4 >> col)) Set(x + col, cy - 2 + row, ink);
      x += 4;
    }
  }
  // Unlike Set this has no bounds check; x and y must lie on the canvas.
  uint8_t Get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  // Rows bottom up, each padded to 4 bytes.
  std::vector<BYTE> Bits() const {
    const size_t stride = (static_cast<size_t>(w_) + 3) / 4 * 4;
    std::vector<BYTE> out(stride * h_, 0);
    // Canvas row 0 lands in the last stride. A width of 50 gives a stride of 52, the two spare
    // bytes staying 0.
    for (int y = 0; y < h_; ++y) std::memcpy(&out[stride * (h_ - 1 - y)], &px_[static_cast<size_t>(y) * w_], w_);
    return out;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

COLORREF Accent(uint32_t id) {
  // A light colour of its own for each number.
  const uint32_t h = id * 2654435761u;
  // Each channel falls in 128 to 239, so black digits stay readable on it; id 1 gives (169, 199,
  // 174).
  return RGB(128 + (h >> 8) % 112, 128 + (h >> 16) % 112, 128 + (h >> 24) % 112);
}

}  // namespace

bool DrawPicture(uint32_t id, int width, int height, const std::string& kind, std::vector<BYTE>* dib) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  Canvas c(width, height);
  if (kind == "portrait" || kind == "landscape") {
    const bool portrait = kind == "portrait";
    const int pw = portrait ? 50 : 68, ph = portrait ? 69 : 50;
    const int l = width / 2 - pw / 2, t = height / 2 - ph / 2;
    c.Fill(l, t, l + pw, t + ph, kInkWhite);
    // The frame lies one pixel outside the page, which keeps its full white area.
    c.Frame(l - 1, t - 1, l + pw + 1, t + ph + 1, kInkBlack);
    c.Fill(l + pw + 1, t + 2, l + pw + 3, t + ph + 3, kInkGrey);  // shadow
    c.Fill(l + 2, t + ph + 1, l + pw + 3, t + ph + 3, kInkGrey);
    // The digits cover rows t + ph - 8 to t + ph - 4, leaving three white rows below them.
    c.Number(id, width / 2, t + ph - 6, kInkGrey);
  } else if (kind == "check" || kind == "checked") {
    c.Fill(1, 1, width - 1, height - 1, kInkWhite);
    c.Frame(1, 1, width - 1, height - 1, kInkBlack);
    if (kind == "checked")
      for (int i = 3; i < width - 3; ++i) c.Set(i, i, kInkBlack), c.Set(width - 1 - i, i, kInkBlack);
  } else if (kind == "label") {
    c.Fill(1, 1, width - 1, height - 1, kInkAccent);
    c.Frame(1, 1, width - 1, height - 1, kInkBlack);
    c.Number(id, width / 2, height / 2, kInkBlack);
  } else {
    return false;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  // Says the table has 5 entries; with 0 a reader would expect 256 and look for the bits too far
  // on.
  h.biClrUsed = 5;
  const COLORREF table[5] = {kKey, RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), Accent(id)};
  const std::vector<BYTE> bits = c.Bits();
  h.biSizeImage = static_cast<DWORD>(bits.size());
  dib->assign(reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + sizeof h);
  for (COLORREF colour : table) {
    // Table entries are stored blue first, the reverse of a COLORREF.
    const BYTE q[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    dib->insert(dib->end(), q, q + 4);
  }
  dib->insert(dib->end(), bits.begin(), bits.end());
  return true;
}

bool DrawCursor(int hotX, int hotY, const std::string& kind, std::vector<BYTE>* resource) {
  constexpr int kSide = 32;
  if (hotX < 0 || hotY < 0 || hotX >= kSide || hotY >= kSide) return false;
  Canvas c(kSide, kSide);
  if (kind == "hand") {
    // Four fingers over the palm, the thumb at the left.
    for (int f = 0; f < 4; ++f) {
      // Neighbouring fingers start 4 columns apart, from 9 to 21; the middle two reach 3 rows
      // higher.
      const int l = 9 + f * 4, t = f == 0 || f == 3 ? 6 : 3;
      c.Fill(l, t, l + 4, 18, kInkWhite);
      c.Frame(l, t, l + 4, 18, kInkBlack);
    }
    c.Fill(4, 14, 9, 20, kInkWhite);
    c.Frame(4, 14, 9, 20, kInkBlack);
  } else if (kind == "grab") {
    // The fingers bent over the palm.
    c.Fill(9, 10, 25, 14, kInkWhite);
    c.Frame(9, 10, 25, 14, kInkBlack);
  } else {
    return false;
  }
  // Drawn last so the palm covers the finger ends at row 17; its frame starts at column 8, the
  // thumb's right edge.
  c.Fill(9, 17, 25, 28, kInkWhite);
  c.Frame(8, 17, 25, 28, kInkBlack);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = kSide;
  h.biHeight = 2 * kSide;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  h.biClrUsed = 3;
  // Entry 0 is black, not the key colour: where the mask is 1 the picture is XORed onto the
  // screen, and only black leaves it unchanged.
  const COLORREF table[3] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)};
  const std::vector<BYTE> bits = c.Bits();
  std::vector<BYTE> mask(static_cast<size_t>(kSide) / 8 * kSide, 0);  // rows of 4 bytes, bottom up
  // Flipped like Bits, leftmost pixel in the highest bit: x = 10 sets 0x20 in byte 1 of its row.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (c.Get(x, y) == kInkKey) mask[static_cast<size_t>(kSide - 1 - y) * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  // Two little-endian 16-bit numbers; the high bytes can be 0 because both values are below 32.
  const BYTE hot[4] = {static_cast<BYTE>(hotX), 0, static_cast<BYTE>(hotY), 0};
  resource->assign(hot, hot + 4);
  resource->insert(resource->end(), reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + sizeof h);
  for (COLORREF colour : table) {
    const BYTE q[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    resource->insert(resource->end(), q, q + 4);
  }
  resource->insert(resource->end(), bits.begin(), bits.end());
  resource->insert(resource->end(), mask.begin(), mask.end());
  return true;
}
