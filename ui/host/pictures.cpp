// Pictures and bitmaps: placing, masking and combining pictures of the two
// resource libraries and of ".bmp" files, the composition of a picture
// control's layers, colour adjustment, the display palette and icons.
//
// A resource picture is read as the library holds it (header, colour table,
// bits) and checked whole before any of it is used; its masks and colour
// variants are the same bits drawn through a changed colour table.
#include "ui/host/pictures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/model/res-strings.h"
#include "platform/lfile.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "tables/item-ids.h"
#include "ui/host/control-handlers.h"
#include "ui/host/paint.h"
#include "ui/host/sheet-state.h"
#include "ui/host/ui-resources.h"

namespace {

// Which library holds a bitmap number: the first row whose range holds it.
struct LibraryRange {
  // Both ends of a range are inclusive, and a zero first ends the table.
  int32_t first, last, library;
};
constexpr int32_t kLibraryLanguage = 0, kLibraryPicture = 1;
// The ranges do not overlap and together cover 6001 to 10000, so their order does not change the
// answer. Number 7960 falls in 7955 to 7972 and comes from the language library; 5000 or 10001
// matches no row.
constexpr LibraryRange kBitmapLibraryRanges[] = {
    {8213, 10000, kLibraryPicture}, {6001, 6228, kLibraryLanguage}, {6239, 6400, kLibraryLanguage},
    {7955, 7972, kLibraryLanguage}, {7983, 7999, kLibraryLanguage}, {8101, 8169, kLibraryLanguage},
    {8184, 8212, kLibraryLanguage}, {6229, 6238, kLibraryPicture},  {6401, 7954, kLibraryPicture},
    {7973, 7982, kLibraryPicture},  {8000, 8100, kLibraryPicture},  {8170, 8183, kLibraryPicture},
    {0, 0, 0},
};

constexpr uint32_t kFileChunk = 16384;
constexpr LONG kInfoHeaderSize = 40;
constexpr LONG kFileHeaderSize = 14;
// The middle of the adjustment scale: a colour setting of 50 leaves the colour as it is.
constexpr int kNeutral = 50;
constexpr uint16_t kTabThemePartBody = 9;
constexpr int kThemedControlsVersion = 600;
// A COLORREF keeps blue in the high byte, so this is red 51, green 51, blue 255. PaletteNeeded
// tests whether the display can show it exactly.
constexpr COLORREF kPaletteProbe = 0xFF3333;

// A checked device-independent bitmap inside a library's bytes.
struct Dib {
  // The table and bits pointers point into the library's bytes and own nothing, so a Dib is usable
  // only while that library stays loaded.
  BITMAPINFOHEADER h{};
  uint32_t colours = 0;       // entries of the colour table
  const BYTE* table = nullptr;  // RGBQUAD entries (unaligned)
  const BYTE* bits = nullptr;
  COLORREF key = kPicKeyColour;
};

// Copies the entry because the table may be unaligned. The caller keeps i below d.colours; there
// is no check here.
RGBQUAD TableEntry(const Dib& d, uint32_t i) {
  RGBQUAD q{};
  std::memcpy(&q, d.table + 4 * static_cast<size_t>(i), sizeof q);
  return q;
}
COLORREF ColourOf(RGBQUAD q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// True when the bytes hold a whole uncompressed bitmap of 1, 4, 8, 24 or 32
// bits per pixel whose colour table and bits lie inside them.
bool ReadDib(const BYTE* data, uint64_t size, Dib* out) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
  Dib d;
  std::memcpy(&d.h, data, sizeof d.h);
  const BITMAPINFOHEADER& h = d.h;
  // The height is widened before it is negated, since the most negative 32-bit value has no
  // positive counterpart. A negative height marks a top-down bitmap.
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  const WORD bpp = h.biBitCount;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biWidth > kGdiMaxSide || height == 0 || height > kGdiMaxSide ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
    return false;
  // Above 8 bits per pixel a pixel holds its colour itself, so the count of usable entries is 0.
  // Up to 8 bits, a biClrUsed of 0 means a full table, for example 16 entries at 4 bits.
  const uint32_t most = bpp <= 8 ? (1u << bpp) : 0;
  if (bpp <= 8 && h.biClrUsed > most) return false;
  d.colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : most) : 0;
  // A bitmap above 8 bits may still carry a table. Its entries are not used, but their bytes must
  // be skipped to reach the bits.
  const uint64_t tableBytes = 4ull * (bpp <= 8 ? d.colours : h.biClrUsed);
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2
  // words, so 8 bytes.
  const uint64_t stride = (static_cast<uint64_t>(h.biWidth) * bpp + 31) / 32 * 4;
  if (h.biClrUsed > 256 || sizeof h + tableBytes + stride * static_cast<uint64_t>(height) > size) return false;
  d.table = data + sizeof h;
  d.bits = d.table + tableBytes;
  if (bpp == 4 && d.colours) {
    // The bottom-left pixel's colour is the key: the first row of a bottom-up
    // bitmap, the last of a top-down one.
    const BYTE* row = d.bits + (h.biHeight < 0 ? stride * static_cast<uint64_t>(height - 1) : 0);
    // At 4 bits per pixel the high half of a byte is the left pixel, so a first byte of 0xD7
    // selects entry 13. An index past a short table leaves the default key colour.
    const uint32_t index = row[0] >> 4;
    if (index < d.colours) d.key = ColourOf(TableEntry(d, index));
  }
  *out = d;
  // The result is written on success only; after a failure the caller's Dib is unchanged.
  return true;
}

// The library of a bitmap number; null when no row holds it or its library
// cannot be loaded.
HMODULE LibraryOf(DriverContext* ctx, uint16_t number) {
  for (const LibraryRange* r = kBitmapLibraryRanges; r->first; ++r) {
    if (number < r->first || number > r->last) continue;
    HMODULE library = r->library == kLibraryLanguage ? ResLoadLanguageDll(ctx) : UiLoadPictureLibrary(ctx);
    if (library) return library;
  }
  return nullptr;
}

// PicFindBitmapResource hands back just a pointer and a size, so the bytes are parsed again here
// to get the table, the bits and the key colour.
bool FindDib(DriverContext* ctx, uint16_t number, Dib* out) {
  const BITMAPINFOHEADER* raw = nullptr;
  DWORD size = 0;
  raw = PicFindBitmapResource(ctx, number, &size);
  return raw && ReadDib(reinterpret_cast<const BYTE*>(raw), size, out);
}

// The bitmap's colours through `colour(entry, isKey)`; bitmaps of more than 8
// bits per pixel are made as they are.
template <class Colour>
HBITMAP DibVariant(const Dib& d, Colour colour) {
  // Room for the largest table, 256 entries, laid out as BITMAPINFO expects. The library's own
  // bytes are never changed; the new colours go into this copy.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[256];
  } info{};
  info.h = d.h;
  // The count is written out because the source may hold 0 for a full table; above 8 bits it
  // becomes 0, as no table is passed on.
  info.h.biClrUsed = d.colours;
  for (uint32_t i = 0; i < d.colours; ++i) {
    const RGBQUAD q = TableEntry(d, i);
    // The callback runs once per entry in index order, which AdjustedVariant relies on to number
    // palette entries. Each entry with the key's colour counts as key, not just the one the key
    // was read from.
    const COLORREF c = colour(q, ColourOf(q) == d.key);
    info.table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return nullptr;
  HBITMAP b = CreateDIBitmap(display, &info.h, CBM_INIT, d.bits, reinterpret_cast<const BITMAPINFO*>(&info),
                             DIB_RGB_COLORS);
  DeleteDC(display);
  return b;
}
HBITMAP DibAsIs(const Dib& d) {
  return DibVariant(d, [](RGBQUAD q, bool) { return ColourOf(q); });
}

SIZE BitmapSize(HBITMAP b) {
  BITMAP info{};
  if (!b || GetObjectW(b, sizeof info, &info) != sizeof info) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// A picture to draw: a number of the range table, a ".bmp" path or a name.
struct Source {
  // The text wins over the number when both are set. With neither, DrawSource takes the sheet's
  // preview bitmap. A colon as the second character, as in a path with a drive letter, marks a
  // file; other text is a resource name.
  uint16_t number = 0;
  const WCHAR* text = nullptr;
  bool IsFile() const { return text && text[0] && text[1] == u':'; }
};

// The drawing target of one bitmap: the caller's context and rectangle, or the
// composition with the rectangle moved to (0, 0).
bool Target(SheetState* sheet, HDC dc, const RECT& given, HDC* out, RECT* r) {
  *out = dc;
  *r = given;
  if (!sheet || !sheet->compositionOn) return true;
  const int w = given.right - given.left, h = given.bottom - given.top;
  // The first picture of a composition creates the shared bitmap, in the size of its own rectangle
  // and filled with what the target shows there. Later pictures draw into the same bitmap,
  // whatever the size of their rectangles.
  if (!sheet->compositionDc) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP b = mem ? CreateCompatibleBitmap(dc, std::max(w, 1), std::max(h, 1)) : nullptr;
    if (!b) {
      if (mem) DeleteDC(mem);
      return false;
    }
    // The bitmap that came with the memory DC is kept so that PicReleaseComposition can select it
    // back before deleting ours.
    sheet->compositionOldBitmap = SelectObject(mem, b);
    BitBlt(mem, 0, 0, w, h, dc, given.left, given.top, SRCCOPY);
    sheet->compositionDc = mem;
  }
  *out = sheet->compositionDc;
  *r = RECT{0, 0, w, h};
  return true;
}

// The themed tab body behind transparent pictures: every condition holds.
bool ThemedBackground(SheetState* sheet, DialogRecord* dialog, int callerDc) {
  // A face colour other than the system's button face also rules the theme out, so a background
  // set by a layout row in PicDrawPicture is painted flat. The theme is opened merely to learn
  // whether it has tab data.
  if (!sheet || !dialog || !dialog->window || dialog->modalOpen || callerDc) return false;
  if (!IsThemeActive() || UiGetCommonControlsVersion() < kThemedControlsVersion ||
      sheet->faceColour != GetSysColor(COLOR_BTNFACE))
    return false;
  HTHEME theme = OpenThemeData(dialog->window, u"Tab");
  if (!theme) return false;
  CloseThemeData(theme);
  return true;
}

// Draws the tab body of the dialog, in the control's coordinates, into `dc`.
void DrawTabBody(DialogRecord* dialog, ControlRecord* control, HDC dc) {
  HTHEME theme = OpenThemeData(dialog->window, u"Tab");
  if (!theme) return;
  RECT body{}, clip{};
  GetClientRect(dialog->window, &body);
  SendMessageW(dialog->window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&body));
  if (control && control->window) {
    // The body is moved into the control's coordinates, as two points for the rectangle's corners,
    // so the part painted behind the picture continues the page around the control.
    MapWindowPoints(dialog->window, control->window, reinterpret_cast<POINT*>(&body), 2);
    GetClientRect(control->window, &clip);
  }
  DrawThemeBackground(theme, dc, kTabThemePartBody, 0, &body, control && control->window ? &clip : nullptr);
  CloseThemeData(theme);
}

// The flags are tested in order, so kPicOpaque wins over kPicAnd, and kPicAnd over kPicMergePaint.
// The default ORs the picture in, which shows it correctly just where the background under it was
// made black.
DWORD CombineRop(uint32_t flags) {
  if (flags & kPicOpaque) return SRCCOPY;
  if (flags & kPicAnd) return SRCAND;
  if (flags & kPicMergePaint) return MERGEPAINT;
  return SRCPAINT;
}

// Turns an anchor point into the picture's top-left corner. A picture 108 wide that is centred on
// x = 150 starts at 150 - 54 = 96.
void Align(uint32_t flags, SIZE size, int* x, int* y) {
  if (flags & kPicRight) *x -= size.cx;
  if (flags & kPicCentreX) *x -= size.cx / 2;
  if (flags & kPicBottom) *y -= size.cy;
  if (flags & kPicCentreY) *y -= size.cy / 2;
}

// The colours of a colour table through the context's adjustment (the key
// colour through `keyColour`); the display palette gets them too.
template <class F>
HBITMAP AdjustedVariant(DriverContext* ctx, HDC paletteDc, const Dib& d, int grey, F&& keyColour) {
  // A null DC makes PicPalette answer whether the display needs a palette, without storing
  // anything. The index then counts along with DibVariant's calls, so table entry i lands in
  // palette slot i.
  const bool palette = PicPalette(nullptr, 0, 0) != nullptr;
  int index = 0;
  return DibVariant(d, [&](RGBQUAD q, bool key) {
    const COLORREF c = key ? keyColour(q) : PicColourAdjust(ctx, ColourOf(q), grey);
    if (palette) PicPalette(paletteDc, index++, c);
    return c;
  });
}

// Gives 1 when the item's option is 0, which makes PicColourAdjust reduce colours to their
// brightness.
int GreyFlag(DriverContext* ctx) { return ItemGetOptionId(ctx, kItemQdmMachineTypeColor) == 0 ? 1 : 0; }

// The mask at (x, y) of a black work bitmap: the key black, the rest white.
void DrawMask(HDC work, const Dib& d, int x, int y, SIZE size) {
  // The work bitmap must be black before this. The area outside the picture then matches the key
  // pixels, and one inversion turns both white, ready for an AND that keeps the background there.
  PicMemoryDc mask(work, DibVariant(d, [](RGBQUAD, bool key) { return key ? RGB(0, 0, 0) : RGB(255, 255, 255); }));
  if (mask) BitBlt(work, x, y, size.cx, size.cy, mask.dc(), 0, 0, SRCCOPY);
}
// Black key pixels add nothing in an OR, so the background prepared under them stays visible.
HBITMAP KeyBlack(const Dib& d) {
  return DibVariant(d, [](RGBQUAD q, bool key) { return key ? RGB(0, 0, 0) : ColourOf(q); });
}

// Draws one picture in three stages: Target picks the surface, the source is loaded, and the
// picture is either copied straight as a canvas or combined with its background in a work bitmap.
// The work bitmap reaches the target in one final copy, so half-finished steps are never shown
// there.
void DrawSource(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect, int x,
                int y, Source source, uint32_t flags, int callerDc) {
  if (!ctx || !dc || !rect) return;
  SheetState* sheet = UiGetSheetState(ctx);
  const int grey = GreyFlag(ctx);
  HDC target = nullptr;
  RECT r{};
  if (!Target(sheet, dc, *rect, &target, &r)) return;

  // The picture.
  Dib dib;
  bool hasDib = false;
  HBITMAP picture = nullptr;
  if (!source.text && source.number == 0) {
    if (!sheet || !sheet->previewBitmap) return;
    // The preview bitmap is taken out of the sheet state, so it serves one draw and
    // PicReleaseSheetPictures will not delete it a second time. The caller's position is replaced
    // by the middle of the rectangle.
    picture = sheet->previewBitmap;
    sheet->previewBitmap = nullptr;
    flags |= kPicCentred;
    x = (r.right - r.left) / 2;
    y = (r.bottom - r.top) / 2;
  } else if (source.IsFile()) {
    int w = 0, h = 0;
    picture = PicLoadBitmapFile(source.text, &w, &h);
  } else if (source.text) {
    picture = PicLoadBitmapByName(ctx, source.text);
  } else if ((hasDib = FindDib(ctx, source.number, &dib))) {
    picture = DibAsIs(dib);
  }
  if (!picture) return;
  const bool file = source.IsFile();
  const bool table = hasDib && dib.h.biBitCount <= 8;
  SIZE size = BitmapSize(picture);

  if (flags & kPicCanvas) {
    // A file is stretched over the whole rectangle and leaves the canvas size unset, while a
    // resource picture is copied at its own size and records it.
    if (file) {
      PicMemoryDc src(target, picture);
      if (src)
        StretchBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, src.dc(), 0, 0, size.cx, size.cy,
                   SRCCOPY);
      return;
    }
    if (table) {
      const auto adjust = [&](RGBQUAD q) { return PicColourAdjust(ctx, ColourOf(q), grey); };
      // If the adjusted bitmap cannot be made, the picture is drawn in its original colours.
      if (HBITMAP adjusted = AdjustedVariant(ctx, target, dib, grey, adjust)) {
        DeleteObject(picture);
        picture = adjusted;
      }
    }
    if (sheet) {
      // Later pictures take this size for their rectangle, and PicEndComposition stretches the
      // area from it to the control.
      sheet->canvasKnown = 1;
      sheet->canvasWidth = size.cx;
      sheet->canvasHeight = size.cy;
    }
    PicMemoryDc src(target, picture);
    if (src) BitBlt(target, r.left, r.top, size.cx, size.cy, src.dc(), 0, 0, SRCCOPY);
    return;
  }

  PicMemoryDc src(target, picture);
  if (!src) return;
  if (sheet && sheet->canvasKnown) {
    r.right = r.left + sheet->canvasWidth;
    r.bottom = r.top + sheet->canvasHeight;
  }
  Align(flags, size, &x, &y);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  PicMemoryDc work(target, CreateCompatibleBitmap(target, w, h));
  if (!work) return;
  HDC wd = work.dc();
  HBITMAP combined = nullptr;  // the picture with its key black
  // These modes combine with what the target already shows, so the work bitmap starts as a copy of
  // it. No keyed variant is made, and the picture goes on with its own colours.
  if (file || (flags & (kPicOpaque | kPicBaseAnd | kPicAnd | kPicMergePaint))) {
    BitBlt(wd, 0, 0, w, h, target, r.left, r.top, SRCCOPY);
  } else {
    PatBlt(wd, 0, 0, w, h, BLACKNESS);
    // Without a colour table there is no key to mask: the work bitmap stays black and the picture
    // is ORed onto it unchanged.
    if (table) {
      DrawMask(wd, dib, x, y, size);
      combined = KeyBlack(dib);
      if (flags & kPicOverlay) {
        // The inversion leaves key pixels white and picture pixels black. The AND then keeps the
        // target under the key and clears it under the picture, so the OR further down yields the
        // picture's exact colours.
        PatBlt(wd, 0, 0, w, h, DSTINVERT);
        BitBlt(wd, 0, 0, w, h, target, r.left, r.top, SRCAND);
      } else if (ThemedBackground(sheet, dialog, callerDc)) {
        PatBlt(wd, 0, 0, w, h, DSTINVERT);
        // The same masking as for an overlay, but with the tab body as the background instead of
        // the target's present content.
        PicMemoryDc body(target, CreateCompatibleBitmap(target, w, h));
        if (body) {
          DrawTabBody(dialog, control, body.dc());
          BitBlt(wd, 0, 0, w, h, body.dc(), 0, 0, SRCAND);
        }
      } else {
        const COLORREF face = sheet ? sheet->faceColour : GetSysColor(COLOR_BTNFACE);
        if (HBRUSH brush = CreateSolidBrush(face)) {
          const RECT all{0, 0, w, h};
          FillRect(wd, &all, brush);
          DeleteObject(brush);
        }
        // The face colour goes under the key pixels and black under the others, so the OR neither
        // tints the picture nor leaves holes in the face.
        PicMemoryDc under(wd, DibVariant(dib, [&](RGBQUAD, bool key) { return key ? face : RGB(0, 0, 0); }));
        if (under) BitBlt(wd, x, y, size.cx, size.cy, under.dc(), 0, 0, SRCCOPY);
      }
    }
  }
  PicMemoryDc keyed(wd, combined);
  BitBlt(wd, x, y, size.cx, size.cy, keyed ? keyed.dc() : src.dc(), 0, 0, CombineRop(flags));
  BitBlt(target, r.left, r.top, w, h, wd, 0, 0, SRCCOPY);
}

// The process-wide palette state: whether the display needs one (0 not yet
// asked, 1 yes, 2 no) and its logical palette.
std::atomic<int> g_paletteNeeded{0};
// Guards g_palette and g_paletteHandle. The flag above needs no lock: two threads asking at the
// same time would each probe the display and store their answer.
std::mutex g_paletteLock;
PALETTEENTRY g_palette[256];
HPALETTE g_paletteHandle = nullptr;

bool PaletteNeeded() {
  int known = g_paletteNeeded.load();
  if (known == 0) {
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    // A display that cannot be opened counts as needing no palette.
    known = display && GetNearestColor(display, kPaletteProbe) != kPaletteProbe ? 1 : 2;
    if (display) DeleteDC(display);
    g_paletteNeeded.store(known);
  }
  return known == 1;
}

}  // namespace

// ---- loading

const BITMAPINFOHEADER* PicFindBitmapResource(DriverContext* ctx, uint16_t number, DWORD* size) {
  // The size is cleared first, so it is 0 on each failing path. The returned pointer lies inside
  // the loaded library and is not the caller's to free.
  if (size) *size = 0;
  HMODULE library = LibraryOf(ctx, number);
  size_t bytes = 0;
  const BYTE* data = library ? VxModuleData(library, &bytes) : nullptr;
  const BYTE* found = nullptr;
  uint32_t foundSize = 0;
  if (!data || !VxBundleFind(data, bytes, kResBitmap, number, &found, &foundSize)) return nullptr;
  Dib check;
  if (!ReadDib(found, foundSize, &check)) return nullptr;
  if (size) *size = foundSize;
  return reinterpret_cast<const BITMAPINFOHEADER*>(found);
}

HBITMAP PicLoadBitmap(DriverContext* ctx, uint16_t number) {
  HMODULE library = LibraryOf(ctx, number);
  return library ? LoadBitmapW(library, MAKEINTRESOURCEW(number)) : nullptr;
}

HBITMAP PicLoadBitmapByName(DriverContext* ctx, const WCHAR* name) {
  // Names are looked up in the picture library alone; the number ranges play no part.
  HMODULE library = name && name[0] ? UiLoadPictureLibrary(ctx) : nullptr;
  return library ? LoadBitmapW(library, name) : nullptr;
}

bool PicReadFileBits(HFILE file, void* memory, DWORD size) {
  auto* at = static_cast<BYTE*>(memory);
  while (size > 0) {
    // Reads in pieces of at most 16384 bytes: 40000 bytes take two full pieces and one of 7232. A
    // short read fails the whole call, with the earlier pieces already stored.
    const UINT chunk = std::min<DWORD>(size, kFileChunk);
    if (_lread(file, at, chunk) != chunk) return false;
    at += chunk;
    size -= chunk;
  }
  return true;
}

HBITMAP PicLoadBitmapFile(const WCHAR* path, int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  HFILE file = HFILE_ERROR;
  if (!path || !SysOpenBitmapFile(path, &file)) return nullptr;
  HBITMAP result = nullptr;
  BITMAPINFOHEADER h{};
  // Seeking to the end gives the file's length, against which the sizes claimed by the header are
  // checked.
  const LONG end = _llseek(file, 0, 2);
  if (_llseek(file, kFileHeaderSize, 0) == kFileHeaderSize && PicReadFileBits(file, &h, sizeof h)) {
    // The header with its colour table, then the bits right after it.
    const uint64_t headerSize = kInfoHeaderSize + (h.biBitCount <= 8 ? 4ull << h.biBitCount : 0);
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    const uint64_t image = (static_cast<uint64_t>(std::max<LONG>(h.biWidth, 0)) * h.biBitCount + 31) / 32 * 4 *
                           static_cast<uint64_t>(rows);
    // The whole image must lie inside the file before memory is taken for it. As the length is a
    // signed 32-bit value, this also keeps the casts to DWORD below from cutting anything off.
    const bool fits = h.biWidth > 0 && h.biWidth <= kGdiMaxSide && rows > 0 && rows <= kGdiMaxSide &&
                      h.biBitCount > 0 && h.biBitCount <= 32 && h.biCompression == BI_RGB &&
                      end > 0 && kFileHeaderSize + headerSize + image <= static_cast<uint64_t>(end);
    BYTE* buffer = fits ? static_cast<BYTE*>(SysAllocZero(static_cast<size_t>(headerSize + image))) : nullptr;
    // Goes back to just after the file header, so the info header, the table and the bits arrive
    // in one block.
    if (buffer && _llseek(file, kFileHeaderSize, 0) == kFileHeaderSize &&
        PicReadFileBits(file, buffer, static_cast<DWORD>(headerSize + image))) {
      auto* info = reinterpret_cast<BITMAPINFOHEADER*>(buffer);
      info->biSizeImage = static_cast<DWORD>(image);
      // The colour table is the one the header size counted: a full one up to
      // 8 bits per pixel, none above.
      info->biClrUsed = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
      if (HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
        result = CreateDIBitmap(display, info, CBM_INIT, buffer + headerSize, reinterpret_cast<BITMAPINFO*>(buffer),
                                DIB_RGB_COLORS);
        DeleteDC(display);
      }
    }
    SysFree(buffer);
  }
  _lclose(file);
  if (result) {
    if (width) *width = h.biWidth;
    if (height) *height = static_cast<int>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
  }
  return result;
}

// ---- colours

COLORREF PicColourAdjust(DriverContext* ctx, COLORREF colour, int grey) {
  SheetState* sheet = UiGetSheetState(ctx);
  static constexpr int32_t kNeutralSet[6] = {kNeutral, kNeutral, kNeutral, kNeutral, kNeutral, kNeutral};
  // Six values: the first shifts the brightness, the second stretches contrast, the third scales
  // the colour differences, and the last three shift red, green and blue. Without a sheet state
  // all are neutral.
  const int32_t* a = sheet ? sheet->colourAdjust : kNeutralSet;
  const int b = a[0], k = a[1], s = a[2];
  int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
  // Weighted brightness: red 200, green 100, blue 50 give (6000 + 5900 + 550) / 100 = 124.
  int Y = (30 * R + 59 * G + 11 * B) / 100;
  if (b != kNeutral || s != kNeutral) {
    int dR = R - Y, dB = B - Y;
    if (b != kNeutral) {
      // Maps 0, 50 and 100 to -75, 0 and 75. With a setting of 70 the shift is 30: a brightness of
      // 200 becomes (98 * 200 + 7650) / 128 = 212, and 100 becomes 100 * 158 / 128 = 123.
      const int b2 = (3 * b - 150) / 2;
      Y = (Y > 128 ? (128 - b2) * Y + 255 * b2 : Y * (b2 + 128)) / 128;
    }
    if (s != kNeutral) {
      const int s2 = (3 * s - 150) / 2;
      const auto turn = [s2](int d) { return (d <= 128 ? d * (s2 + 128) : (128 - s2) * d + 255 * s2) / 128; };
      dR = turn(dR);
      dB = turn(dB);
    }
    R = std::max(0, Y + dR);
    B = std::max(0, Y + dB);
    // Green is solved from the brightness formula, so the new red and blue keep the weighted
    // brightness at Y apart from rounding and clamping.
    G = std::max(0, Y - 30 * dR / 59 - 11 * dB / 59);
  }
  // Grey output ignores the three channel shifts, but the contrast step below still applies to it.
  if (grey) {
    R = G = B = Y;
  } else {
    R += a[3] - kNeutral;
    G += a[4] - kNeutral;
    B += a[5] - kNeutral;
  }
  if (k != kNeutral) {
    // The stretch turns about 128. With a setting of 70, k2 is 120 and m is 296: 128 gives 148 -
    // 120 + 100 = 128, while 200 gives 231 - 20 = 211. A setting of 50 would give m = 256 and
    // change nothing.
    const int k2 = k + 50, m = 2 * k2 + 56;
    const auto stretch = [&](int v) { return m * v / 256 - k2 + 100; };
    R = stretch(R);
    G = stretch(G);
    B = stretch(B);
  }
  const auto limit = [](int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
  return RGB(limit(R), limit(G), limit(B));
}

HPALETTE PicPalette(HDC dc, int index, COLORREF colour) {
  const bool needed = PaletteNeeded();
  // One function with three uses: a null DC asks whether a palette is needed, an index from 0 to
  // 255 stores an entry, and -1 builds and realises the palette. The 1 returned here is a plain
  // yes, not a handle to use.
  if (!dc) return needed ? reinterpret_cast<HPALETTE>(1) : nullptr;
  if (!needed) return nullptr;
  std::lock_guard<std::mutex> lock(g_paletteLock);
  if (index >= 0 && index < static_cast<int>(std::size(g_palette))) {
    g_palette[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return nullptr;
  }
  if (index != -1) return nullptr;
  struct {
    WORD version, count;
    PALETTEENTRY entries[256];
  } logical{0x300, 256, {}};
  std::memcpy(logical.entries, g_palette, sizeof g_palette);
  HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  if (!made) return nullptr;
  HPALETTE previous = SelectPalette(dc, made, FALSE);
  RealizePalette(dc);
  // The earlier palette is deleted after the new one has taken its place in the DC, as a palette
  // should not be deleted while selected.
  if (g_paletteHandle) DeleteObject(g_paletteHandle);
  g_paletteHandle = made;
  return previous;
}

int UiGetCommonControlsVersion() {
  HMODULE library = LoadLibraryW(u"comctl32.dll");
  if (!library) return 0;
  struct VersionInfo {
    // DllGetVersion reads the size member to recognise the structure, so it must be filled in
    // before the call.
    DWORD size, major, minor, build, platform;
  } info{sizeof(VersionInfo), 0, 0, 0, 0};
  static_assert(sizeof(VersionInfo) == 20);
  using GetVersion = HRESULT (*)(VersionInfo*);
  int version = 0;
  // Version 5.82 becomes 582 and 6.0 becomes 600. A missing library or export, or a failed call,
  // gives 0, which turns the themed background off.
  if (auto get = reinterpret_cast<GetVersion>(GetProcAddress(library, "DllGetVersion")))
    if (get(&info) == S_OK) version = static_cast<int>(info.major * 100 + info.minor);
  FreeLibrary(library);
  return version;
}

// ---- drawing

void PicDrawBitmap(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect, int x,
                   int y, uint16_t picture, uint32_t flags, int callerDc) {
  DrawSource(ctx, dialog, control, dc, rect, x, y, Source{picture, nullptr}, flags, callerDc);
}

void PicDrawBitmapNamed(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect,
                        int x, int y, const WCHAR* picture, uint32_t flags, int callerDc) {
  // A null name must stop here: with number 0 and no text, DrawSource would draw the sheet's
  // pending preview bitmap instead.
  if (picture && picture[0]) DrawSource(ctx, dialog, control, dc, rect, x, y, Source{0, picture}, flags, callerDc);
}

void PicDrawBitmapAdjusted(DriverContext* ctx, HDC dc, const RECT* rect, int x, int y, uint16_t picture,
                           uint32_t flags) {
  if (!ctx || !dc || !rect || flags == 0) return;
  Dib dib;
  if (!FindDib(ctx, picture, &dib)) return;
  SheetState* sheet = UiGetSheetState(ctx);
  HDC target = nullptr;
  RECT r{};
  if (!Target(sheet, dc, *rect, &target, &r)) return;
  const SIZE size{dib.h.biWidth, static_cast<LONG>(dib.h.biHeight < 0 ? -dib.h.biHeight : dib.h.biHeight)};
  if (sheet) {
    // The picture sets the canvas size here even without kPicCanvas, and the rectangle is then cut
    // or grown to that size.
    sheet->canvasKnown = 1;
    sheet->canvasWidth = size.cx;
    sheet->canvasHeight = size.cy;
  }
  r.right = r.left + size.cx;
  r.bottom = r.top + size.cy;
  Align(flags, size, &x, &y);
  const int grey = GreyFlag(ctx);
  PicMemoryDc work(target, CreateCompatibleBitmap(target, size.cx, size.cy));
  if (!work) return;
  HDC wd = work.dc();
  PatBlt(wd, 0, 0, size.cx, size.cy, BLACKNESS);
  DrawMask(wd, dib, x, y, size);
  PatBlt(wd, 0, 0, size.cx, size.cy, DSTINVERT);
  BitBlt(wd, 0, 0, size.cx, size.cy, target, r.left, r.top, SRCAND);
  const auto black = [](RGBQUAD) { return RGB(0, 0, 0); };
  // Colours are adjusted for a canvas picture only; otherwise the picture keeps its own, with the
  // key black in both cases.
  PicMemoryDc keyed(wd, (flags & kPicCanvas) ? AdjustedVariant(ctx, target, dib, grey, black) : KeyBlack(dib));
  if (!keyed) return;
  BitBlt(wd, x, y, size.cx, size.cy, keyed.dc(), 0, 0, SRCPAINT);
  BitBlt(target, r.left, r.top, size.cx, size.cy, wd, 0, 0, SRCCOPY);
}

// Places a picture by its layout row: the row's offset and flags set the anchor point in the
// rectangle, and the drawing routine's Align then moves from the anchor to the corner. A rectangle
// from the caller forces centring; without one the control's client area is used.
void PicDrawPicture(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect,
                    uint16_t picture, uint32_t flags, int callerDc) {
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet || !control) return;
  // Saved because a background row changes the face colour for this one picture. The returns below
  // all come before that change, so the restore at the end is always reached once it has been
  // made.
  const DWORD face = sheet->faceColour;
  RECT r{};
  if (rect) {
    r = *rect;
    flags |= kPicCentred;
  } else if (!control->window || !GetClientRect(control->window, &r)) {
    return;
  }
  int x = 0, y = 0;
  const PictureLayoutRow* row = PicFindLayoutRow(picture);
  if (row) {
    x += row->dx;
    y += row->dy;
    flags |= row->flags;
  }
  if (flags & kPicCanvas) {
    // A canvas picture gets a rectangle of its own size at the origin; the bitmap is loaded just
    // to measure it and deleted at once.
    const SIZE size = [&] {
      HBITMAP b = PicLoadBitmap(ctx, picture);
      const SIZE s = BitmapSize(b);
      if (b) DeleteObject(b);
      return s;
    }();
    r = RECT{0, 0, size.cx, size.cy};
  }
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (flags & kPicRight) x += w;
  if (flags & kPicCentreX) x += w / 2;
  if (flags & kPicCentreY) y += h / 2;
  if (flags & kPicBottom) y += h;
  HDC target = dc ? dc : UiGetControlDc(ctx, control->window);
  if (!target) return;
  if (row && row->kind == kPicLayoutBackground) sheet->faceColour = row->colour;
  // The base picture is blended into the target first. The main picture follows as an overlay, so
  // that what was just drawn is its background instead of the plain face.
  if (row && row->basePicture) {
    PicDrawBitmap(ctx, dialog, control, target, &r, x, y, row->basePicture,
                  flags | ((flags & kPicBaseAnd) ? kPicAnd : kPicMergePaint), callerDc);
    flags |= (flags & kPicBaseAnd) ? kPicAnd | kPicOverlay : kPicOverlay;
  }
  if (sheet->adjustedDraw) {
    PicDrawBitmapAdjusted(ctx, target, &r, x, y, picture, flags);
    // The request for adjusted drawing holds for one picture and is then cleared.
    sheet->adjustedDraw = 0;
  } else {
    PicDrawBitmap(ctx, dialog, control, target, &r, x, y, picture, flags, callerDc);
  }
  if (!dc) UiReleaseControlDc(ctx, control->window, target);
  sheet->faceColour = face;
}

// ---- composition

void PicBeginComposition(DriverContext* ctx) {
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet) return;
  // Drops any composition still open, so the next picture starts a fresh bitmap. The flag is set
  // afterwards because the release clears it.
  PicReleaseComposition(sheet);
  sheet->compositionOn = 1;
}

void PicEndComposition(DriverContext* ctx, HWND window, const RECT* rect) {
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet || (!window && !rect) || !sheet->compositionOn) return;
  sheet->compositionOn = 0;
  RECT r{};
  if (rect)
    r = *rect;
  else
    GetClientRect(window, &r);
  // Without a window or a paint DC there is nowhere to show the result, but the composition is
  // still released below.
  if (sheet->compositionDc && (sheet->paintDc || window)) {
    HDC dc = sheet->paintDc ? sheet->paintDc : UiGetControlDc(ctx, window);
    if (dc) {
      const int w = r.right - r.left, h = r.bottom - r.top;
      // Once a canvas size is known, the layers lie at the canvas's own scale and are stretched to
      // the rectangle together.
      if (sheet->canvasKnown)
        StretchBlt(dc, r.left, r.top, w, h, sheet->compositionDc, 0, 0, sheet->canvasWidth, sheet->canvasHeight,
                   SRCCOPY);
      else
        BitBlt(dc, r.left, r.top, w, h, sheet->compositionDc, 0, 0, SRCCOPY);
      if (!sheet->paintDc) UiReleaseControlDc(ctx, window, dc);
    }
  }
  sheet->canvasKnown = 0;
  PicReleaseComposition(sheet);
}

void PicReleaseComposition(SheetState* sheet) {
  if (!sheet) return;
  if (sheet->compositionDc) {
    // A bitmap cannot be deleted while it is selected, so the old one is put back first; the call
    // returns ours. Everything is reset below, so a repeated release finds nothing to free.
    HGDIOBJ bitmap = SelectObject(sheet->compositionDc, sheet->compositionOldBitmap);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(sheet->compositionDc);
  }
  sheet->compositionOn = 0;
  sheet->compositionDc = nullptr;
  sheet->compositionOldBitmap = nullptr;
  sheet->canvasKnown = 0;
  sheet->canvasWidth = sheet->canvasHeight = 0;
}

void PicReleaseSheetPictures(SheetState* sheet) {
  if (!sheet) return;
  PicReleaseComposition(sheet);
  // A preview bitmap that no draw has taken yet still belongs to the sheet state and is freed
  // here.
  if (sheet->previewBitmap) DeleteObject(sheet->previewBitmap);
  sheet->previewBitmap = nullptr;
}

// ---- icons

void UiDrawIconAt(DriverContext* ctx, HDC dc, int x, int y, uint16_t number) {
  HMODULE library = dc ? ResLoadLanguageDll(ctx) : nullptr;
  HICON icon = library ? LoadIconW(library, MAKEINTRESOURCEW(number)) : nullptr;
  if (!icon) return;
  DrawIcon(dc, x, y, icon);
  DestroyIcon(icon);
}

void UiDrawIcon(DriverContext* ctx, HWND window, uint16_t number) {
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return;
  UiDrawIconAt(ctx, dc, 0, 0, number);
  ReleaseDC(window, dc);
}

// ---- the picture layout's clickable areas

uint16_t PicOptionUnderPoint(DriverContext* ctx, DialogRecord*, const ControlRecord* control, POINT screen) {
  RECT bounds{};
  if (!control || !control->node || !control->window || !GetWindowRect(control->window, &bounds)) return 0;
  // The point is taken relative to the control's window corner, the origin that the layout offsets
  // are measured from here.
  const POINT p{screen.x - bounds.left, screen.y - bounds.top};
  uint16_t found = 0;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    // Returning true goes on to the next option, so hidden and greyed ones cannot be hit.
    if (o.hidden || o.greyed) return true;
    const PictureLayoutRow* row = PicFindLayoutRow(o.id);
    // The option's identifier doubles as its picture number. A row without a size, such as the one
    // for 7413, has no clickable area.
    if (!row || !row->width || !row->height) return true;
    const RECT area{row->dx, row->dy, row->dx + row->width, row->dy + row->height};
    // The right and bottom edges are outside: the area of 6801, 32 by 32 at (69, 40), takes x from
    // 69 to 100 and y from 40 to 71. The first hit ends the search; 0 means none.
    if (PtInRect(&area, p)) found = o.id;
    return found == 0;
  });
  return found;
}
