// Pictures and previews by their pixels: where the layout places a picture,
// which colours are transparent, damaged pictures and files, the colour
// adjustment, the option pictures of a picture control, and the stamp and
// copy-guard previews drawn onto the page. The controls sit in the stand-alone
// host; the picture library is a bundle of small pictures made here, the page
// pictures come from the English bundle as built.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "control-fixture.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "language-bundle.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "ui/host/control-extra.h"
#include "ui/host/pictures.h"
#include "ui/host/previews.h"
#include "ui/host/sheet-state.h"
#include "ui/host/ui-resources.h"

namespace voxt::test {
namespace {

constexpr COLORREF kKey = 0x3300CC;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;  // read-back 0xRRGGBB

// Pictures of the fixture library (numbers of its ranges).
constexpr uint16_t kOffsetPicture = 6801;  // the layout puts it at (69, 40)
constexpr uint16_t kLeftRed = 7010, kRightGreen = 7011, kAllBlue = 7012, kFourBit = 7013;
constexpr uint16_t kDamagedFirst = 7020;
constexpr uint16_t kPortraitPage = 6001;  // English bundle: 108 x 91, a white page of 50 x 69 in the middle

// An uncompressed DIB: rows given top down as colour-table indexes.
std::vector<BYTE> Dib(int bits, const std::vector<COLORREF>& table, const std::vector<std::vector<int>>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  BITMAPINFOHEADER head{sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0,
                        static_cast<DWORD>(table.size()), 0};
  std::vector<BYTE> out(reinterpret_cast<BYTE*>(&head), reinterpret_cast<BYTE*>(&head) + sizeof head);
  for (COLORREF c : table) out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
  const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {  // bottom up
    std::vector<BYTE> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const int v = rows[y][x];
      if (bits == 8) row[x] = static_cast<BYTE>(v);
      else row[x / 2] |= static_cast<BYTE>(x % 2 ? v : v << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::vector<int>> Fill(int w, int h, int left, int right) {
  std::vector<std::vector<int>> rows(h, std::vector<int>(w));
  for (auto& r : rows)
    for (int x = 0; x < w; ++x) r[x] = x < w / 2 ? left : right;
  return rows;
}

class PicturesTest : public ControlTypesTest {
 protected:
  void BeforeContext() override {
    ControlTypesTest::BeforeContext();
    const std::vector<COLORREF> table = {kKey, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    std::vector<BYTE> good = Dib(8, table, Fill(4, 4, 1, 1));
    std::vector<VxBundleItem> items = {
        {kResBitmap, kPortraitPage, Dib(8, table, Fill(3, 3, 3, 3))},  // not the language bundle's: never used
        {kResBitmap, kOffsetPicture, good},
        {kResBitmap, kLeftRed, Dib(8, table, Fill(8, 8, 1, 0))},
        {kResBitmap, kRightGreen, Dib(8, table, Fill(8, 8, 0, 2))},
        {kResBitmap, kAllBlue, Dib(8, table, Fill(8, 8, 3, 3))},
        // 4 bits: white at the bottom left is the key, the key colour is not.
        {kResBitmap, kFourBit, Dib(4, table, {{0, 0, 1, 1}, {0, 0, 1, 1}, {4, 4, 1, 1}, {4, 4, 1, 1}})},
    };
    // Damaged: bits cut short, a table longer than the bits allow, a
    // compressed one, a height far past the bytes.
    std::vector<std::vector<BYTE>> damaged(4, good);
    damaged[0].resize(damaged[0].size() - 3);
    reinterpret_cast<BITMAPINFOHEADER*>(damaged[1].data())->biClrUsed = 300;
    reinterpret_cast<BITMAPINFOHEADER*>(damaged[2].data())->biCompression = BI_RLE8;
    reinterpret_cast<BITMAPINFOHEADER*>(damaged[3].data())->biHeight = 4000;
    for (size_t i = 0; i < damaged.size(); ++i)
      items.push_back({kResBitmap, static_cast<uint32_t>(kDamagedFirst + i), damaged[i]});
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41C1XX.so"), items));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ControlTypesTest::SetUp());
    // The picture library is named by the sample model, which the hand model replaces.
    Restore(ctx);
    ASSERT_NE(UiLoadPictureLibrary(ctx), nullptr);
    Install(ctx);
    sheet = UiGetSheetState(ctx);
    ASSERT_NE(sheet, nullptr);
    sheet->faceColour = RGB(0xF0, 0xF0, 0xF0);
  }
  // A picture control of the given size.
  ControlRecord& Picture(ControlRecord row, int w = 120, int h = 100) {
    HostRows({row});
    ControlRecord& c = Control(row.controlId);
    MoveWindow(c.window, 4, 4, w, h, TRUE);
    return c;
  }
  // The control's client surface filled with one colour.
  void Paint(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    RECT r{};
    GetClientRect(window, &r);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(window, dc);
  }
  VxPixels Pixels(HWND window) {
    VxPixels p;
    EXPECT_TRUE(VxGdiWindowPixels(window, &p));
    return p;
  }
  SheetState* sheet = nullptr;
};

TEST_F(PicturesTest, BitmapsComeFromTheLibraryOfTheirRange) {
  struct Case {
    uint16_t number;
    LONG width;  // 0: none
  } cases[] = {{kPortraitPage, 108},  // language range: the bundle's page, not the library's 3 x 3
               {kOffsetPicture, 4},   // picture range
               {7955, 0},             // language range, not in the bundle
               {10001, 0}};           // no range
  for (const Case& c : cases) {
    DWORD size = 0;
    const BITMAPINFOHEADER* h = PicFindBitmapResource(ctx, c.number, &size);
    EXPECT_EQ(h ? h->biWidth : 0, c.width) << c.number;
  }
}

TEST_F(PicturesTest, PictureIsDrawnWhereTheLayoutPlacesIt) {
  ControlRecord& c = Picture(Row(2055, 2, kItemDmOrientation, nullptr));
  Paint(c.window, RGB(0, 0, 0));
  PicDrawPicture(ctx, Record(), &c, nullptr, nullptr, kOffsetPicture, 0, 0);
  VxPixels p = Pixels(c.window);
  EXPECT_EQ(p.At(69, 40), kRed);
  EXPECT_EQ(p.At(72, 43), kRed);
  EXPECT_EQ(p.At(68, 40), 0xF0F0F0u);  // the rest of the control: the face colour
  EXPECT_EQ(p.At(73, 44), 0xF0F0F0u);

  // A page picture is centred: its white page lies over the centre.
  Paint(c.window, RGB(0, 0, 0));
  PicDrawPicture(ctx, Record(), &c, nullptr, nullptr, kPortraitPage, 0, 0);
  p = Pixels(c.window);
  EXPECT_EQ(p.At(60, 50), kWhite);
  EXPECT_EQ(p.At(60 - 30, 50), 0xF0F0F0u);  // the key around the page shows the face colour
}

TEST_F(PicturesTest, KeyColourIsTransparent) {
  ControlRecord& c = Picture(Row(2055, 2, kItemDmOrientation, nullptr), 8, 8);
  HDC dc = GetDC(c.window);
  const RECT all{0, 0, 8, 8};
  // Over the face colour, and as an overlay over what is drawn.
  Paint(c.window, RGB(0, 0, 255));
  PicDrawBitmap(ctx, Record(), &c, dc, &all, 0, 0, kLeftRed, 0, 1);
  VxPixels p = Pixels(c.window);
  EXPECT_EQ(p.At(1, 1), kRed);
  EXPECT_EQ(p.At(6, 1), 0xF0F0F0u);
  Paint(c.window, RGB(0, 0, 255));
  PicDrawBitmap(ctx, Record(), &c, dc, &all, 0, 0, kLeftRed, kPicOverlay, 1);
  p = Pixels(c.window);
  EXPECT_EQ(p.At(1, 1), kRed);
  EXPECT_EQ(p.At(6, 1), kBlue);
  // A 4-bit picture: its bottom-left colour (white) is the key instead.
  Paint(c.window, RGB(0, 0, 255));
  const RECT four{0, 0, 4, 4};
  PicDrawBitmap(ctx, Record(), &c, dc, &four, 0, 0, kFourBit, kPicOverlay, 1);
  p = Pixels(c.window);
  EXPECT_EQ(p.At(0, 3), kBlue);                      // white: transparent
  EXPECT_EQ(p.At(0, 0), 0xCC0033u);                  // the usual key: drawn
  EXPECT_EQ(p.At(3, 3), kRed);
  ReleaseDC(c.window, dc);
}

TEST_F(PicturesTest, DamagedPictureDrawsNothingAndEveryObjectIsReleased) {
  ControlRecord& c = Picture(Row(2055, 2, kItemDmOrientation, nullptr), 8, 8);
  Paint(c.window, RGB(0, 0, 255));
  const size_t live = VxGdiLiveObjects();
  HDC dc = GetDC(c.window);
  const RECT all{0, 0, 8, 8};
  for (uint16_t n = kDamagedFirst; n < kDamagedFirst + 4; ++n) {
    EXPECT_EQ(PicFindBitmapResource(ctx, n), nullptr) << n;
    PicDrawBitmap(ctx, Record(), &c, dc, &all, 0, 0, n, 0, 1);
  }
  PicDrawBitmap(ctx, Record(), &c, dc, &all, 0, 0, 9999, 0, 1);  // in a range, not in the library
  ReleaseDC(c.window, dc);
  const VxPixels p = Pixels(c.window);
  for (uint32_t px : p.rgb) ASSERT_EQ(px, kBlue);
  // A whole drawing (composition, masks, work bitmaps) leaves nothing behind.
  PicBeginComposition(ctx);
  PicDrawPicture(ctx, Record(), &c, nullptr, nullptr, kLeftRed, 0, 0);
  PicDrawPicture(ctx, Record(), &c, nullptr, nullptr, kRightGreen, kPicOverlay, 0);
  PicEndComposition(ctx, c.window, nullptr);
  EXPECT_EQ(VxGdiLiveObjects(), live);
}

TEST_F(PicturesTest, BitmapFilesAreCheckedBeforeUse) {
  const std::vector<COLORREF> table = {kKey, RGB(255, 0, 0)};
  std::vector<BYTE> dib = Dib(8, table, Fill(4, 2, 1, 1));
  reinterpret_cast<BITMAPINFOHEADER*>(dib.data())->biClrUsed = 0;  // a file's table holds 256 entries
  std::vector<BYTE> full(dib.begin(), dib.begin() + 40);
  full.resize(40 + 1024);
  std::memcpy(full.data() + 40, dib.data() + 40, 8);
  full.insert(full.end(), dib.begin() + 48, dib.end());
  std::string file(14, '\0');
  file[0] = 'B', file[1] = 'M';
  file.append(full.begin(), full.end());
  // 24 bits, two pixels, a colour count in the header but no table.
  BITMAPINFOHEADER deep{40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 255, 0};
  std::string trueColour(14, '\0');
  trueColour.append(reinterpret_cast<const char*>(&deep), sizeof deep);
  trueColour.append(8, '\x7F');
  struct Case {
    const char* name;
    std::string bytes;
    int width;  // 0: refused
  } cases[] = {{"good", file, 4},
               {"24 bits with a colour count", trueColour, 2},
               {"compressed", [&] { std::string b = file; b[14 + 16] = BI_RLE8; return b; }(), 0},
               {"short", file.substr(0, file.size() - 1), 0},
               {"not 40 at byte 14", [&] { std::string b = file; b[14] = 12; return b; }(), 0},
               {"huge", [&] { std::string b = file; b[22] = 0; b[23] = 0x70; return b; }(), 0}};
  for (const Case& c : cases) {
    const std::string path = Host(u"C:\\pictures\\stamp.bmp");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, c.bytes);
    int w = -1, h = -1;
    HBITMAP b = PicLoadBitmapFile(u"C:\\pictures\\stamp.bmp", &w, &h);
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(b != nullptr, c.width != 0) << c.name;
    if (b) DeleteObject(b);
  }
}

TEST_F(PicturesTest, ColourAdjustment) {
  EXPECT_EQ(PicColourAdjust(ctx, RGB(12, 200, 99), 0), RGB(12, 200, 99));  // all neutral
  sheet->colourAdjust[0] = 100;                                             // brightness: b' = 75
  EXPECT_EQ(PicColourAdjust(ctx, RGB(100, 100, 100), 0), RGB(158, 158, 158));
  sheet->colourAdjust[0] = 50;
  EXPECT_EQ(PicColourAdjust(ctx, RGB(200, 100, 0), 1), RGB(119, 119, 119));  // grey: the luminance
  sheet->colourAdjust[3] = 60;                                              // red +10
  EXPECT_EQ(PicColourAdjust(ctx, RGB(250, 0, 0), 0), RGB(255, 0, 0));
}

TEST_F(PicturesTest, PickOneShowsItsOptionPickManyLaysEveryShownOptionOver) {
  ModelNode* one = List(kItemDmOrientation, {{kLeftRed}, {kRightGreen}});
  ControlRecord& c = Picture(Row(2055, 2, kItemDmOrientation, one), 8, 8);
  for (uint16_t option : {kLeftRed, kRightGreen}) {
    ItemSetOptionId(ctx, kItemDmOrientation, option);
    Paint(c.window, RGB(0, 0, 0));
    PreviewPaintControl(ctx, Record(), &c, nullptr, nullptr);
    const VxPixels p = Pixels(c.window);
    EXPECT_EQ(p.At(1, 1), option == kLeftRed ? kRed : 0xF0F0F0u) << option;
    EXPECT_EQ(p.At(6, 1), option == kLeftRed ? 0xF0F0F0u : kGreen) << option;
  }
  c.node = List(kItemDmOrientation, {{kLeftRed}, {kAllBlue, true}, {kRightGreen}}, kKindPickMany);
  Paint(c.window, RGB(0, 0, 0));
  PreviewPaintControl(ctx, Record(), &c, nullptr, nullptr);
  const VxPixels p = Pixels(c.window);
  EXPECT_EQ(p.At(1, 1), kRed);
  EXPECT_EQ(p.At(6, 1), kGreen);  // the hidden blue one is left out
}

// The stamp and copy-guard previews over the page picture.
class PreviewTest : public PicturesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PicturesTest::SetUp());
    ItemSetValue(ctx, kItemQdmDstPaperWidthDot, 4960);
    ItemSetValue(ctx, kItemQdmDstPaperLengthDot, 7016);
    ItemSetValue(ctx, kItemQdmDstResolutionW, 600);
  }
  void Text(uint32_t item, const char16_t* text) { ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, item), text), nullptr); }
  // The page picture with the control's preview on it.
  VxPixels Draw(ControlRecord& c, bool guard) {
    RECT client{};
    GetClientRect(c.window, &client);
    PicBeginComposition(ctx);
    PicDrawPicture(ctx, Record(), &c, nullptr, nullptr, kPortraitPage, 0, 0);
    if (guard)
      PreviewDrawCopyGuard(ctx, &c, 50, 69, nullptr, &client);
    else
      PreviewDrawStamp(ctx, &c, 50, 69, nullptr, &client);
    PicEndComposition(ctx, c.window, nullptr);
    return Pixels(c.window);
  }
  static int Count(const VxPixels& p, uint32_t colour) {
    int n = 0;
    for (uint32_t px : p.rgb) n += px == colour;
    return n;
  }
  ExtraPreviewDeps block{kExtraPreviewDeps, {}};  // the settings of the preview: the defaults
};

TEST_F(PreviewTest, TextStampIsFramedInItsColourOnlyWhileSwitchedOn) {
  ControlRecord row = Row(2039, 2, kItemDmOrientation, nullptr);
  row.extra = reinterpret_cast<const ControlExtra*>(&block);
  ControlRecord& c = Picture(row, 108, 91);
  ItemSetValue(ctx, kItemQdmWmKind, 1);
  Text(kItemWdmWmChar, u"AB");
  ItemSetValue(ctx, kItemWdmWmFontPoint, 72);
  ItemSetValue(ctx, kItemWdmWmEffect, 1);
  ItemSetValue(ctx, kItemWdmWmColor, 4);
  ItemSetValue(ctx, kItemWdmWmDensity, 100);
  ItemSetValue(ctx, kItemWdmWmOpaque, 1);
  constexpr uint32_t kCyan = 0x00FFFF;

  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  EXPECT_EQ(Count(Draw(c, false), kCyan), 0);

  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 1);
  const VxPixels p = Draw(c, false);
  ASSERT_GT(Count(p, kCyan), 0);
  // The frame: text width + 2 by text height + 10 (one pixel more each, both
  // edges drawn), measured with the stamp's font (height 50 / 8 inches).
  int left = p.width, right = -1, top = p.height, bottom = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == kCyan) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                               bottom = std::max(bottom, y);
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = 6;
  lf.lfCharSet = 1;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"AB", 2, &extent);
  ABC abc[2]{};
  GetCharABCWidthsW(dc, u'A', u'A', &abc[0]);
  GetCharABCWidthsW(dc, u'B', u'B', &abc[1]);
  const LONG sum = abc[0].abcA + abc[0].abcB + abc[0].abcC + abc[1].abcA + abc[1].abcB + abc[1].abcC;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  EXPECT_EQ(right - left, std::max(extent.cx, sum) + 2);
  EXPECT_EQ(bottom - top, extent.cy + 10);

  // Density 0: white.
  ItemSetValue(ctx, kItemWdmWmDensity, 0);
  EXPECT_EQ(Count(Draw(c, false), kCyan), 0);
}

TEST_F(PreviewTest, CopyGuardDensityRunsFromWhiteToThePureColour) {
  ControlRecord& c = Picture(Row(2931, 2, kItemDmOrientation, nullptr), 108, 91);
  ItemSetValue(ctx, kItemQdmCopyProtectColor, 1);
  ItemSetValue(ctx, kItemQdmFuncSelectCopyProtect, 1);
  const int area = 48 * 67;  // the page area: W - 2 by H - 2
  ItemSetValue(ctx, kItemQdmCopyProtectDensity, 5);
  EXPECT_EQ(Count(Draw(c, true), kRed), area);
  ItemSetValue(ctx, kItemQdmCopyProtectDensity, 0);
  EXPECT_EQ(Count(Draw(c, true), kRed), 0);
  EXPECT_GE(Count(Draw(c, true), kWhite), area);
  // Other controls get no copy-guard preview.
  ItemSetValue(ctx, kItemQdmCopyProtectDensity, 5);
  c.controlId = 2039;
  EXPECT_EQ(Count(Draw(c, true), kRed), 0);
}

}  // namespace
}  // namespace voxt::test
