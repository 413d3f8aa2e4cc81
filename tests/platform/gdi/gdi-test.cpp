// Drawing in the window model, checked by pixels: fills, frames, lines, clips,
// the raster operations, text boxes, bitmaps from a bundle, window and paint
// contexts, and refused handles and sizes.
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/window-test.h"
#include "support/test-root.h"

// Rectangles compare and print field by field.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace voxt::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF;

// A colour bitmap in a memory context, white to start with.
struct Mem {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Mem(int width, int height, bool mono = false) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = mono ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Mem() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  VxPixels Pixels() const {
    VxPixels p;
    EXPECT_TRUE(VxGdiBitmapPixels(bitmap, &p));
    return p;
  }
  // The picture as rows of characters: '.' white, '#' black, 'r' red, 'b'
  // blue, '?' anything else.
  std::vector<std::string> Picture() const {
    VxPixels p = Pixels();
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
      std::string row;
      for (int x = 0; x < p.width; ++x) {
        const uint32_t v = p.At(x, y);
        row += v == kWhite ? '.' : v == kBlack ? '#' : v == kRed ? 'r' : v == kBlue ? 'b' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The box around every pixel that is not `background` (empty: none).
  RECT Ink(uint32_t background = kWhite) const {
    VxPixels p = Pixels();
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y) != background) box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                                                 std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    return box.left == INT32_MAX ? RECT{} : box;
  }
};

// Selects an object for a scope and deletes it afterwards.
struct Use {
  HDC dc;
  HGDIOBJ object, old;
  Use(HDC d, HGDIOBJ o) : dc(d), object(o), old(SelectObject(d, o)) {}
  ~Use() {
    SelectObject(dc, old);
    DeleteObject(object);
  }
};

class GdiTest : public RootTest {
 protected:
  void SetUp() override {
    VxWinReset();
    live_ = VxGdiLiveObjects();
  }
  void TearDown() override {
    VxWinReset();
    EXPECT_EQ(VxGdiLiveObjects(), live_) << "objects left behind";
  }
  HMODULE Bundle(std::vector<VxBundleItem> items) {
    std::vector<BYTE> bytes;
    std::string error;
    EXPECT_TRUE(VxBundleBuild(std::move(items), &bytes, &error)) << error;
    std::string host;
    EXPECT_TRUE(VxMapPath(u"C:\\lang\\pictures.dll", &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, std::string(bytes.begin(), bytes.end()));
    return LoadLibraryExW(u"C:\\lang\\pictures.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  size_t live_ = 0;
};

// A packed device-independent bitmap: header, colour table, rows (bottom-up
// unless the height is negative), each row given as its bytes before padding.
std::vector<BYTE> Dib(int width, int height, int bpp, std::vector<RGBQUAD> table, std::vector<std::vector<BYTE>> rows,
                      DWORD used = 0) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biClrUsed = used;
  std::vector<BYTE> out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  for (const RGBQUAD& q : table) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  for (auto row : rows) {
    row.resize((row.size() + 3) / 4 * 4, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

TEST_F(GdiTest, FillsFramesRectanglesAndLinesCoverTheirPixels) {
  Mem m(8, 6);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT fill{1, 1, 3, 3}, frame{4, 0, 8, 4};
  EXPECT_EQ(FillRect(m.dc, &fill, red), 1);
  EXPECT_EQ(FrameRect(m.dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  // A system colour index + 1 stands for its brush.
  RECT corner{0, 5, 1, 6};
  EXPECT_EQ(FillRect(m.dc, &corner, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1)), 1);
  DeleteObject(red);
  EXPECT_EQ(m.Picture(), (std::vector<std::string>{
                             "....####",
                             ".rr.#..#",
                             ".rr.#..#",
                             "....####",
                             "........",
                             "#.......",
                         }));

  // Rectangle: the pen's outline inside the box, the brush within; without a
  // pen the fill stops one short. A line leaves out its last point.
  Mem r(8, 6);
  {
    Use brush(r.dc, CreateSolidBrush(RGB(0, 0, 255)));
    EXPECT_TRUE(Rectangle(r.dc, 0, 0, 4, 4));
    SelectObject(r.dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(r.dc, 5, 0, 8, 3));
    SelectObject(r.dc, GetStockObject(BLACK_PEN));
  }
  POINT was{};
  EXPECT_TRUE(MoveToEx(r.dc, 0, 5, &was));
  EXPECT_TRUE(LineTo(r.dc, 6, 5));
  EXPECT_TRUE(MoveToEx(r.dc, 7, 5, &was));
  EXPECT_EQ(was.x, 6);
  EXPECT_EQ(r.Picture(), (std::vector<std::string>{
                             "####.bb.",
                             "#bb#.bb.",
                             "#bb#....",
                             "####....",
                             "........",
                             "######..",
                         }));
}

TEST_F(GdiTest, PolygonEllipseAndStyledPensStayInTheirBoxes) {
  Mem m(20, 20);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(m.dc, blue);
  const POINT triangle[3] = {{2, 2}, {12, 2}, {2, 12}};
  EXPECT_TRUE(Polygon(m.dc, triangle, 3));
  EXPECT_EQ(m.Ink().left, 2);
  EXPECT_EQ(m.Ink().bottom, 13);
  VxPixels p = m.Pixels();
  EXPECT_EQ(p.At(2, 2), kBlack);   // outline
  EXPECT_EQ(p.At(4, 4), kBlue);    // inside
  EXPECT_EQ(p.At(10, 10), kWhite); // beyond the long side
  Mem e(20, 20);
  SelectObject(m.dc, old);
  old = SelectObject(e.dc, blue);
  EXPECT_TRUE(Ellipse(e.dc, 2, 4, 18, 12));
  EXPECT_EQ(e.Ink().left, 2);
  EXPECT_LE(e.Ink().right, 18);
  EXPECT_EQ(e.Pixels().At(10, 8), kBlue);
  EXPECT_EQ(e.Pixels().At(2, 4), kWhite);  // the box's corner is outside
  SelectObject(e.dc, old);
  DeleteObject(blue);
  EXPECT_FALSE(Polygon(e.dc, triangle, 1));

  // A dotted pen alternates runs of ink and gaps.
  Mem d(12, 1);
  Use dot(d.dc, CreatePen(PS_DOT, 1, RGB(255, 0, 0)));
  SetBkMode(d.dc, TRANSPARENT);
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 12, 0);
  EXPECT_EQ(d.Picture()[0], "rrr...rrr...");
}

TEST_F(GdiTest, ClipsIntersectExcludeAndComeBackWithRestoreDC) {
  Mem m(6, 4);
  const int saved = SaveDC(m.dc);
  EXPECT_EQ(IntersectClipRect(m.dc, 1, 0, 5, 4), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(m.dc, 2, 1, 4, 3), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(m.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{1, 0, 5, 4}));
  RECT all{0, 0, 6, 4};
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Picture(), (std::vector<std::string>{".####.", ".#..#.", ".#..#.", ".####."}));
  EXPECT_EQ(ExcludeClipRect(m.dc, 0, 0, 6, 4), NULLREGION);

  // Back to the saved state: no clip.
  EXPECT_TRUE(RestoreDC(m.dc, saved));
  EXPECT_FALSE(RestoreDC(m.dc, saved));
  HRGN region = CreateRectRgn(4, 2, 6, 4);
  EXPECT_EQ(SelectClipRgn(m.dc, region), SIMPLEREGION);
  DeleteObject(region);  // the context keeps its own copy
  FillRect(m.dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
  EXPECT_EQ(m.Picture()[3], ".#####");
  EXPECT_EQ(SelectClipRgn(m.dc, nullptr), SIMPLEREGION);
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(m.Ink(), RECT{});
}

// Every raster operation of the list on a 2 x 2 table: the destination's and
// the source's pixels are black or white in the four combinations; the
// pattern's red channel is all ones and its green all zeros, so red shows the
// operation with P = 1 and green with P = 0.
TEST_F(GdiTest, RasterOperationsCombinePatternSourceAndDestinationBitByBit) {
  using Rule = std::function<bool(bool p, bool s, bool d)>;
  const std::pair<DWORD, Rule> cases[] = {
      {SRCCOPY, [](bool, bool s, bool) { return s; }},
      {SRCAND, [](bool, bool s, bool d) { return s && d; }},
      {SRCPAINT, [](bool, bool s, bool d) { return s || d; }},
      {SRCINVERT, [](bool, bool s, bool d) { return s != d; }},
      {SRCERASE, [](bool, bool s, bool d) { return s && !d; }},
      {NOTSRCCOPY, [](bool, bool s, bool) { return !s; }},
      {NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); }},
      {MERGECOPY, [](bool p, bool s, bool) { return p && s; }},
      {MERGEPAINT, [](bool, bool s, bool d) { return !s || d; }},
      {PATCOPY, [](bool p, bool, bool) { return p; }},
      {PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; }},
      {PATINVERT, [](bool p, bool, bool d) { return p != d; }},
      {DSTINVERT, [](bool, bool, bool d) { return !d; }},
      {BLACKNESS, [](bool, bool, bool) { return false; }},
      {WHITENESS, [](bool, bool, bool) { return true; }},
      {0xA000C9, [](bool p, bool, bool d) { return p && d; }},
      {0xFA0089, [](bool p, bool, bool d) { return p || d; }},
  };
  const bool src[4] = {false, true, false, true}, dst[4] = {false, false, true, true};
  Mem s(2, 2);
  for (int i = 0; i < 4; ++i) SetPixel(s.dc, i % 2, i / 2, src[i] ? RGB(255, 255, 255) : 0);
  for (const auto& [rop, rule] : cases) {
    Mem d(2, 2);
    for (int i = 0; i < 4; ++i) SetPixel(d.dc, i % 2, i / 2, dst[i] ? RGB(255, 255, 255) : 0);
    Use pattern(d.dc, CreateSolidBrush(RGB(255, 0, 0)));
    EXPECT_TRUE(BitBlt(d.dc, 0, 0, 2, 2, s.dc, 0, 0, rop));
    VxPixels p = d.Pixels();
    for (int i = 0; i < 4; ++i) {
      const uint32_t v = p.At(i % 2, i / 2);
      EXPECT_EQ((v >> 16) == 0xFF, rule(true, src[i], dst[i])) << std::hex << rop << " cell " << i;
      EXPECT_EQ(((v >> 8) & 0xFF) == 0xFF, rule(false, src[i], dst[i])) << std::hex << rop << " cell " << i;
      EXPECT_TRUE((v >> 16) % 0xFF == 0 && ((v >> 8) & 0xFF) % 0xFF == 0) << std::hex << v;
    }
  }
  // A source operation without a source is refused; PatBlt takes none.
  Mem d(2, 2);
  EXPECT_FALSE(BitBlt(d.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(PatBlt(d.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(PatBlt(d.dc, 0, 0, 2, 1, BLACKNESS));
  EXPECT_EQ(d.Picture(), (std::vector<std::string>{"##", ".."}));
}

TEST_F(GdiTest, MasksConvertBetweenColourAndMonochrome) {
  // Colour to monochrome: the source's background colour becomes white.
  Mem picture(3, 1);
  SetPixel(picture.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(picture.dc, 2, 0, RGB(0, 0, 255));
  SetBkColor(picture.dc, RGB(255, 0, 0));
  Mem mask(3, 1, true);
  EXPECT_TRUE(BitBlt(mask.dc, 0, 0, 3, 1, picture.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mask.Picture()[0], ".##");
  // Monochrome to colour: black takes the text colour, white the background.
  Mem out(3, 1);
  SetTextColor(out.dc, RGB(0, 0, 255));
  SetBkColor(out.dc, RGB(255, 0, 0));
  EXPECT_TRUE(BitBlt(out.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(out.Picture()[0], "rbb");
  // A memory context's own first bitmap is monochrome, and so is a bitmap
  // made compatible with it.
  HDC bare = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(bare, 4, 4);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(b, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  DeleteObject(b);
  DeleteDC(bare);
}

TEST_F(GdiTest, StretchBltScalesByNearestPixelAndMirrors) {
  Mem s(2, 1);
  SetPixel(s.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(s.dc, 1, 0, RGB(0, 0, 255));
  Mem d(4, 2);
  EXPECT_TRUE(StretchBlt(d.dc, 0, 0, 4, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_TRUE(StretchBlt(d.dc, 3, 1, -4, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(d.Picture(), (std::vector<std::string>{"rrbb", "bbrr"}));
  // A blit onto itself reads the pixels from before it.
  EXPECT_TRUE(BitBlt(d.dc, 1, 0, 3, 2, d.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(d.Picture(), (std::vector<std::string>{"rrrb", "bbbr"}));
  // Claimed sizes far past the surfaces cost only the pixels that exist.
  EXPECT_TRUE(StretchBlt(d.dc, -100000000, -100000000, 200000000, 200000000, s.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_TRUE(BitBlt(d.dc, 0, 0, INT32_MAX, INT32_MAX, s.dc, 0, 0, SRCCOPY));
}

TEST_F(GdiTest, TextIsMeasuredAsDrawnAndStaysInItsBoxes) {
  Mem m(200, 60);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(m.dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  SIZE ab{}, a{}, b{}, none{};
  ASSERT_TRUE(GetTextExtentPoint32W(m.dc, u"Ab", 2, &ab));
  GetTextExtentPoint32W(m.dc, u"A", 1, &a);
  GetTextExtentPoint32W(m.dc, u"b", 1, &b);
  EXPECT_TRUE(GetTextExtentPoint32W(m.dc, nullptr, 0, &none));
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(ab.cy, tm.tmHeight);
  EXPECT_EQ(none.cx, 0);
  ABC abc{};
  ASSERT_TRUE(GetCharABCWidthsW(m.dc, u'A', u'A', &abc));
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, a.cx);

  // Opaque text fills its cell in the background colour; its ink is in the
  // text colour and inside the cell.
  SetTextColor(m.dc, RGB(0, 0, 255));
  SetBkColor(m.dc, RGB(255, 0, 0));
  ASSERT_TRUE(ExtTextOutW(m.dc, 10, 5, 0, nullptr, u"Ab", 2, nullptr));
  const RECT cell = m.Ink();
  EXPECT_EQ(cell, (RECT{10, 5, 10 + ab.cx, 5 + ab.cy}));
  VxPixels p = m.Pixels();
  int ink = 0;
  for (uint32_t v : p.rgb) {
    EXPECT_TRUE(v == kWhite || v == kRed || v == kBlue) << std::hex << v;
    ink += v == kBlue;
  }
  EXPECT_GT(ink, 0);

  // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the ink inside it.
  Mem c(200, 60);
  SetBkColor(c.dc, RGB(255, 0, 0));
  SetBkMode(c.dc, TRANSPARENT);
  const RECT clip{20, 10, 24, 30};
  ASSERT_TRUE(ExtTextOutW(c.dc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &clip, u"WWWW", 4, nullptr));
  EXPECT_EQ(c.Ink(), clip);
  EXPECT_FALSE(ExtTextOutW(c.dc, 0, 0, ETO_CLIPPED, nullptr, u"x", 1, nullptr));

  // A font turned by 90 degrees writes upwards from its start.
  Mem t(60, 100);
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfEscapement = 900;
  Use font(t.dc, CreateFontIndirectW(&lf));
  SetBkMode(t.dc, TRANSPARENT);
  ExtTextOutW(t.dc, 10, 90, 0, nullptr, u"HHHH", 4, nullptr);
  const RECT up = t.Ink();
  EXPECT_GT(up.bottom - up.top, up.right - up.left);
  EXPECT_LE(up.bottom, 91);
}

TEST_F(GdiTest, DrawTextBreaksWordsAddsEllipsesAndMeasures) {
  Mem m(300, 120);
  TEXTMETRICW tm{};
  GetTextMetricsW(m.dc, &tm);
  auto extent = [&](std::u16string_view s) {
    SIZE size{};
    GetTextExtentPoint32W(m.dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  auto calc = [&](std::u16string_view s, int width, UINT format) {
    RECT r{5, 5, 5 + width, 5};
    const int height = DrawTextW(m.dc, s.data(), static_cast<int>(s.size()), &r, format | DT_CALCRECT);
    EXPECT_EQ(height, r.bottom - r.top) << VxWideToUtf8(s);
    return r;
  };
  struct Case {
    std::u16string text;
    UINT format;
    LONG width, lines;
  };
  const LONG word = extent(u"alpha");
  const Case cases[] = {
      {u"alpha", DT_SINGLELINE, word, 1},
      {u"alpha beta gamma", DT_WORDBREAK, 0, 3},  // each word on its line
      {u"alpha\r\nbeta\ngamma", 0, 0, 3},
      {u"&alpha", 0, word, 1},                                // the prefix is not shown
      {u"&alpha", DT_NOPREFIX, extent(u"&alpha"), 1},
      {u"a\tb", DT_EXPANDTABS, 8 * tm.tmAveCharWidth + extent(u"b"), 1},
  };
  for (const Case& c : cases) {
    RECT r = calc(c.text, c.format & DT_WORDBREAK ? word + 4 : 200, c.format);
    if (c.width) {
      EXPECT_EQ(r.right - r.left, c.width) << VxWideToUtf8(c.text);
    }
    EXPECT_EQ(r.bottom - r.top, c.lines * tm.tmHeight) << VxWideToUtf8(c.text);
  }
  // A long word stands alone on its line, wider than the box.
  EXPECT_EQ(calc(u"a unbreakablewordhere b", 30, DT_WORDBREAK).right - 5, extent(u"unbreakablewordhere"));

  // The ellipsis keeps the text inside its box even without clipping;
  // without it the text runs out.
  SetBkMode(m.dc, TRANSPARENT);
  const std::u16string lengthy = u"a long caption that does not fit";
  RECT box{10, 10, 70, 30};
  DrawTextW(m.dc, lengthy.c_str(), -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT ink = m.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 70);
  EXPECT_GT(ink.right, 50);  // the dots reach the end
  Mem run(300, 40);
  SetBkMode(run.dc, TRANSPARENT);
  DrawTextW(run.dc, lengthy.c_str(), -1, &box, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(run.Ink().right, 70);
  // Clipped to the box otherwise; centred text sits in the middle.
  Mem centre(300, 40);
  SetBkMode(centre.dc, TRANSPARENT);
  RECT wide{0, 0, 300, 40};
  DrawTextW(centre.dc, u"mid", -1, &wide, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  ink = centre.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2, 150, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, tm.tmHeight / 2);
  EXPECT_EQ(DrawTextW(centre.dc, nullptr, 2, &wide, 0), 0);
}

TEST_F(GdiTest, PathsStrokeTheirOutlinesOnlyWhenEnded) {
  Mem m(10, 10);
  EXPECT_FALSE(StrokePath(m.dc));
  ASSERT_TRUE(BeginPath(m.dc));
  Rectangle(m.dc, 2, 2, 8, 8);
  EXPECT_EQ(m.Ink(), RECT{});  // recorded, not drawn
  ASSERT_TRUE(EndPath(m.dc));
  ASSERT_TRUE(StrokePath(m.dc));
  EXPECT_EQ(m.Ink(), (RECT{2, 2, 8, 8}));
  EXPECT_EQ(m.Pixels().At(4, 4), kWhite);
  EXPECT_FALSE(StrokePath(m.dc));  // the path is used up

  // Text in a path gives its outlines.
  Mem t(80, 40);
  BeginPath(t.dc);
  ExtTextOutW(t.dc, 5, 5, 0, nullptr, u"O", 1, nullptr);
  EndPath(t.dc);
  EXPECT_EQ(t.Ink(), RECT{});
  StrokePath(t.dc);
  EXPECT_NE(t.Ink(), RECT{});
}

TEST_F(GdiTest, FocusRectangleIsDottedAndGoesAwayWhenDrawnTwice) {
  Mem m(6, 4);
  RECT r{0, 0, 6, 4};
  ASSERT_TRUE(DrawFocusRect(m.dc, &r));
  EXPECT_EQ(m.Picture(), (std::vector<std::string>{"#.#.#.", "......", "#....#", "#.#.#."}));
  DrawFocusRect(m.dc, &r);
  EXPECT_EQ(m.Ink(), RECT{});
}

TEST_F(GdiTest, BitmapsLoadFromTheBundleAndDamagedOnesAreRefused) {
  // 3 x 2, 4 bits, bottom-up: the bottom row red, blue, white; the top row
  // white, red, blue.
  const std::vector<RGBQUAD> table = {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
  const std::vector<BYTE> good = Dib(3, 2, 4, table, {{0x12, 0x00}, {0x01, 0x20}}, 3);
  std::vector<BYTE> cut = good;
  cut.resize(cut.size() - 4);
  std::vector<BYTE> many = Dib(3, 2, 4, table, {{0x12, 0x00}, {0x01, 0x20}}, 17);  // more colours than 4 bits
  std::vector<BYTE> huge = Dib(100000, 100000, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {});
  // An icon: 2 x 2 picture, 24 bits, then the mask (top-right transparent).
  std::vector<BYTE> icon = Dib(2, 4 /* picture and mask */, 24, {}, {{0, 0, 255, 0, 0, 255}, {0, 0, 255, 0, 0, 255}});
  for (BYTE row : {0x00, 0x40}) icon.insert(icon.end(), {row, 0, 0, 0});
  std::vector<BYTE> cursor = {1, 0, 1, 0};
  cursor.insert(cursor.end(), icon.begin(), icon.end());
  HMODULE bundle = Bundle({{kResBitmap, 220, good},
                           {kResBitmap, 221, cut},
                           {kResBitmap, 222, many},
                           {kResBitmap, 223, huge},
                           {kResIcon, 5, icon},
                           {kResCursor, 8000, cursor}});
  ASSERT_NE(bundle, nullptr);
  HBITMAP b = LoadBitmapW(bundle, MAKEINTRESOURCEW(220));
  ASSERT_NE(b, nullptr);
  BITMAP info{};
  EXPECT_EQ(GetObjectW(b, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  VxPixels p;
  ASSERT_TRUE(VxGdiBitmapPixels(b, &p));
  EXPECT_EQ(p.rgb, (std::vector<uint32_t>{kWhite, kRed, kBlue, kRed, kBlue, kWhite}));
  // Drawn into a picture through a memory context.
  Mem m(3, 2);
  HDC mem = CreateCompatibleDC(m.dc);
  HGDIOBJ old = SelectObject(mem, b);
  EXPECT_TRUE(BitBlt(m.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(m.Picture(), (std::vector<std::string>{".rb", "rb."}));
  EXPECT_FALSE(DeleteObject(b));  // still selected
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(b));

  for (int id : {221, 222, 223, 224}) {
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(bundle, MAKEINTRESOURCEW(id)), nullptr) << id;
    EXPECT_EQ(GetLastError(), id == 224 ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND) << id;
  }

  // Icons and cursors of the bundle draw through their masks; a loaded one
  // is the same handle each time.
  HICON i = LoadIconW(bundle, MAKEINTRESOURCEW(5));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(LoadIconW(bundle, MAKEINTRESOURCEW(5)), i);
  Mem d(2, 2);
  EXPECT_TRUE(DrawIconEx(d.dc, 0, 0, i, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(d.Picture(), (std::vector<std::string>{"r.", "rr"}));
  EXPECT_NE(LoadCursorW(bundle, MAKEINTRESOURCEW(8000)), nullptr);
  EXPECT_EQ(LoadCursorW(bundle, MAKEINTRESOURCEW(8001)), nullptr);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  SetCursor(nullptr);
  EXPECT_EQ(SetCursor(wait), nullptr);
  EXPECT_EQ(GetCursor(), wait);
  SetCursor(nullptr);
  FreeLibrary(bundle);
}

TEST_F(GdiTest, CreateDIBitmapReadsTopDownAndPaletteBits) {
  // 8 bits, top-down: one row red, blue.
  const std::vector<BYTE> dib = Dib(2, -1, 8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, {{0, 1}}, 2);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  Mem m(2, 1);
  HBITMAP b = CreateDIBitmap(m.dc, &info->bmiHeader, CBM_INIT, dib.data() + 40 + 8, info, DIB_RGB_COLORS);
  ASSERT_NE(b, nullptr);
  VxPixels p;
  VxGdiBitmapPixels(b, &p);
  EXPECT_EQ(p.rgb, (std::vector<uint32_t>{kRed, kBlue}));
  DeleteObject(b);
  EXPECT_EQ(CreateDIBitmap(m.dc, &info->bmiHeader, CBM_INIT, nullptr, info, DIB_RGB_COLORS), nullptr);
}

TEST_F(GdiTest, BadHandlesAndAbsurdSizesAreRefused) {
  Mem m(4, 4);
  HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(0x1234);
  EXPECT_EQ(SelectObject(m.dc, bogus), nullptr);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(bogus), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(DeleteObject(bogus));
  EXPECT_EQ(GetObjectType(bogus), 0u);
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(bogus), 0, 0, 1, 1));
  const RECT one{0, 0, 1, 1};
  EXPECT_EQ(FillRect(m.dc, &one, reinterpret_cast<HBRUSH>(bogus)), 0);
  // A deleted object stays dead; a stock one is never deleted.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(m.dc, pen), nullptr);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  // An object in use is kept; a bitmap lives in one context at a time.
  HBRUSH brush = CreateSolidBrush(0);
  HGDIOBJ old = SelectObject(m.dc, brush);
  EXPECT_FALSE(DeleteObject(brush));
  SelectObject(m.dc, old);
  EXPECT_TRUE(DeleteObject(brush));
  HDC other = CreateCompatibleDC(m.dc);
  EXPECT_EQ(SelectObject(other, m.bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_FALSE(DeleteDC(other));
  EXPECT_EQ(ReleaseDC(nullptr, m.dc), 0);  // a memory context is deleted, not released

  // Sizes: refused before anything is made; zero gives a 1 x 1 monochrome.
  SetLastError(0);
  for (auto [w, h] : {std::pair{100000, 1}, {1, 100000}, {10000, 10000}, {-1, 5}, {INT32_MAX, INT32_MAX}})
    EXPECT_EQ(CreateCompatibleBitmap(m.dc, w, h), nullptr) << w << "x" << h;
  HBITMAP tiny = CreateCompatibleBitmap(m.dc, 0, 0);
  BITMAP info{};
  GetObjectW(tiny, sizeof info, &info);
  EXPECT_EQ(info.bmWidth * info.bmHeight * info.bmBitsPixel, 1);
  DeleteObject(tiny);
  // Shapes and transfers at the ends of the coordinate range.
  {
    Use wide(m.dc, CreatePen(PS_SOLID, 3, 0));
    EXPECT_TRUE(Rectangle(m.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    EXPECT_TRUE(Ellipse(m.dc, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN));
  }
  MoveToEx(m.dc, INT32_MIN, 0, nullptr);
  EXPECT_TRUE(LineTo(m.dc, INT32_MAX, 3));
  EXPECT_FALSE(StretchBlt(m.dc, 0, 0, INT32_MIN, 1, m.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_TRUE(BitBlt(m.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, m.dc, INT32_MAX, INT32_MAX, SRCCOPY));
  EXPECT_EQ(CreatePen(PS_SOLID, -1, 0), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  LOGFONTW tall{};
  tall.lfHeight = -1000000;
  EXPECT_EQ(CreateFontIndirectW(&tall), nullptr);
  LOGPALETTE palette{0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&palette), nullptr);
  ABC abc[1];
  EXPECT_FALSE(GetCharABCWidthsW(m.dc, 0, 0x20000, abc));
  // A window larger than any surface has a context that draws nothing.
  HWND big = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 30000, 30000, nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(big);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  VxPixels p;
  VxGdiWindowPixels(big, &p);
  EXPECT_EQ(p.width, 0);
  ReleaseDC(big, dc);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x77)), nullptr);
}

// A window whose procedure paints its whole client area red.
LRESULT CALLBACK RedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT all;
  GetClientRect(window, &all);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  EndPaint(window, &ps);
  return 0;
}

TEST_F(GdiTest, PaintContextsClipToTheUpdateAndWindowsComposeWithChildren) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = RedProc;
  cls.lpszClassName = u"RedBox";
  ASSERT_TRUE(RegisterClassW(&cls));
  HWND top = CreateWindowExW(0, u"RedBox", u"", WS_POPUP | WS_VISIBLE, 100, 100, 40, 30, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(top, nullptr);
  VxWinPump();
  // Only the part made invalid is painted again.
  HDC dc = GetDC(top);
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(top, dc);
  RECT part{10, 5, 20, 15};
  InvalidateRect(top, &part, FALSE);
  VxWinPump();
  VxPixels p;
  ASSERT_TRUE(VxGdiWindowPixels(top, &p));
  EXPECT_EQ(p.width, 40);
  EXPECT_EQ(p.At(10, 5), kRed);
  EXPECT_EQ(p.At(19, 14), kRed);
  EXPECT_EQ(p.At(20, 14), kWhite);
  EXPECT_EQ(p.At(9, 5), kWhite);

  // A child's surface shows at its place; a hidden child does not.
  HWND child = CreateWindowExW(0, u"RedBox", u"", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, top, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindowExW(0, WC_BUTTONW, u"x", WS_CHILD, 25, 5, 10, 10, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(child && hidden);
  VxWinPump();
  dc = GetDC(top);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(top, dc);
  VxPixels whole;
  ASSERT_TRUE(VxGdiComposeWindow(top, &whole));
  EXPECT_EQ(whole.At(5, 5), kRed);
  EXPECT_EQ(whole.At(14, 14), kRed);
  EXPECT_EQ(whole.At(15, 15), kWhite);
  EXPECT_EQ(whole.At(30, 10), kWhite);
  const std::string png = root.file("top.png");
  std::string error;
  ASSERT_TRUE(VxGdiWritePng(top, png, &error)) << error;
  EXPECT_EQ(ReadAll(png).substr(1, 3), "PNG");

  // A destroyed window's surface goes with it.
  DestroyWindow(top);
  EXPECT_FALSE(VxGdiWindowPixels(top, &p));
  EXPECT_FALSE(VxGdiWritePng(top, png, &error));
}

// Owner-drawn list rows get the list's context.
std::vector<HDC> g_rowDcs;
INT_PTR CALLBACK OwnerDrawProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM) return FALSE;
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  g_rowDcs.push_back(d->hDC);
  FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(d->itemID % 2 ? BLACK_BRUSH : WHITE_BRUSH)));
  return TRUE;
}

TEST_F(GdiTest, OwnerDrawnRowsAndTheDialogPicture) {
  VxDialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 120;
  t.cy = 80;
  t.controls = {
      {u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 0, 10, 10, 50, 40, 20},
      {u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 70, 50, 40, 20, IDOK},
      {u"Button", u"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 70, 10, 45, 16, 30},
  };
  g_rowDcs.clear();
  HWND dialog = VxCreateDialogFromTemplate(t, 7, nullptr, OwnerDrawProc, 0);
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 2; ++i) SendDlgItemMessageW(dialog, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
  VxWinClick(dialog, 30);
  InvalidateRect(GetDlgItem(dialog, 20), nullptr, TRUE);
  VxWinPump();
  ASSERT_FALSE(g_rowDcs.empty());
  for (HDC dc : g_rowDcs) EXPECT_NE(dc, nullptr);
  VxPixels p;
  ASSERT_TRUE(VxGdiComposeWindow(dialog, &p));
  EXPECT_EQ(p.width, 120);
  const int row = static_cast<int>(SendDlgItemMessageW(dialog, 20, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(p.At(20, 10 + row + 1), kBlack);  // the second row
  EXPECT_EQ(p.At(20, 11), kWhite);            // the first
  EXPECT_EQ(p.At(70, 50), kBlack);            // the default button's frame
  EXPECT_EQ(p.At(1, 1), 0xF0F0F0u);              // the dialog's face
  // The checked box shows a mark in window-text colour inside its square.
  int mark = 0;
  for (int y = 14; y < 24; ++y)
    for (int x = 72; x < 82; ++x) mark += p.At(x, y) == kBlack;
  EXPECT_GT(mark, 4);
  DestroyWindow(dialog);
}

TEST_F(GdiTest, SystemColoursStockObjectsAndThemesAreFixed) {
  const std::pair<int, COLORREF> colours[] = {{COLOR_BTNFACE, RGB(240, 240, 240)},
                                              {COLOR_BTNSHADOW, RGB(160, 160, 160)},
                                              {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                                              {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
                                              {COLOR_GRAYTEXT, RGB(109, 109, 109)},
                                              {COLOR_MENUTEXT, 0},
                                              {COLOR_WINDOW, RGB(255, 255, 255)}};
  for (auto [index, colour] : colours) {
    EXPECT_EQ(GetSysColor(index), colour) << index;
    LOGBRUSH b{};
    ASSERT_EQ(GetObjectW(GetSysColorBrush(index), sizeof b, &b), static_cast<int>(sizeof b));
    EXPECT_EQ(b.lbColor, colour);
  }
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXHSCROLL), 17);
  Mem m(4, 4);
  EXPECT_EQ(GetNearestColor(m.dc, 0xFF3333), 0xFF3333u);
  EXPECT_FALSE(IsThemeActive());
  HWND w = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
  HTHEME theme = OpenThemeData(w, u"Tab");
  ASSERT_NE(theme, nullptr);
  RECT all{0, 0, 4, 4};
  EXPECT_EQ(DrawThemeBackground(theme, m.dc, TABP_PANE, 0, &all, nullptr), S_OK);
  EXPECT_EQ(m.Pixels().At(3, 3), 0xF0F0F0u);
  EXPECT_EQ(CloseThemeData(theme), S_OK);
  EXPECT_EQ(CloseThemeData(theme), E_INVALIDARG);
  EXPECT_EQ(SetWindowTheme(w, u" ", u" "), S_OK);
  DestroyWindow(w);
}

}  // namespace
}  // namespace voxt::test
