// The drawing table and its objects: stock objects, pens, brushes, fonts,
// palettes, regions, selection and deletion, system colours and metrics, and
// the theme stand-ins.
#include <algorithm>
#include <cstring>

#include "gdi-internal.h"
#include "platform/codepage.h"

namespace vxgdi {

namespace {

// Turns handles into drawing objects: a handle is a plain number that keys an entry in one shared
// table, and the entry's type decides what it may be used for. Entry points that touch the table
// take its lock, find entries through Get or GetDc, and enter new ones through Add, while these
// helpers lock nothing themselves. The stock entries are made on first use at fixed numbers, so
// they need no creation order. Selection stores only handles in a context's state, which is why
// deletion searches the contexts before it erases an entry. Regions are lists of disjoint
// rectangles, and theme handles are entries without content.
constexpr uintptr_t kStockBase = 0x5A000000;
constexpr int kStockCount = DC_PEN + 1;
constexpr uintptr_t kSysBrushBase = 0x5A000100;  // GetSysColorBrush's, by index
constexpr int kSysColours = COLOR_MENUBAR + 1;
// The fixed ranges must stay apart: stock indexes run from the base up to DC_PEN, this bitmap sits
// at offset 0x40, and the system brushes start at offset 0x100. Numbers given out by Add start
// higher still, at 0x5A010000.
constexpr uintptr_t kDefaultBitmap = kStockBase + 0x40;

// The model's system colours (COLORREF, by COLOR_ index).
constexpr COLORREF kSysColour[kSysColours] = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// A negative height asks for the character height rather than the cell height. The copy takes in
// the name's terminating zero, as std::end of the array lies past it.
LOGFONTW DefaultFont(bool fixed) {
  LOGFONTW f{};
  f.lfHeight = -11;
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = DEFAULT_CHARSET;
  f.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
  static constexpr char16_t kName[] = u"System";
  std::copy(std::begin(kName), std::end(kName), f.lfFaceName);
  return f;
}

// Builds the object without entering it in the table. An index with no stock object comes back
// with type 0, which EnsureStock takes as the sign to skip it.
Obj MakeStock(int index) {
  Obj o;
  o.stock = true;
  auto brush = [&](UINT style, COLORREF c) {
    o.type = OBJ_BRUSH;
    o.brush = LOGBRUSH{style, c, 0};
  };
  auto pen = [&](UINT style, COLORREF c) {
    o.type = OBJ_PEN;
    o.pen = LOGPEN{style, POINT{1, 0}, c};
  };
  switch (index) {
    case WHITE_BRUSH: brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: brush(BS_SOLID, 0); break;
    case NULL_BRUSH: brush(BS_NULL, 0); break;
    case DC_BRUSH: brush(BS_SOLID, RGB(255, 255, 255)); break;
    case WHITE_PEN: pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN:
    case DC_PEN: pen(PS_SOLID, 0); break;
    case NULL_PEN: pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      o.type = OBJ_FONT;
      o.font = DefaultFont(true);
      break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      o.type = OBJ_FONT;
      o.font = DefaultFont(false);
      break;
    case DEFAULT_PALETTE: {
      o.type = OBJ_PAL;
      // The twenty static colours.
      static constexpr BYTE kStatic[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (const auto& c : kStatic) o.entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      break;
    }
    default: break;  // 9 is not a stock object
  }
  return o;
}

}  // namespace

Table& T() {
  static Table* table = new Table;  // lives to the end: windows may go after static destruction
  return *table;
}

bool SizeOk(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kGdiMaxSide && height <= kGdiMaxSide && width * height <= kGdiMaxPixels;
}

// Safe to call before each drawing: pixels already there are kept, and only an empty buffer is
// filled. A surface without area gives false and leaves the last error alone; only a failed
// allocation sets it.
bool Surface::Ready() {
  if (!px.empty() || width <= 0 || height <= 0) return width > 0 && height > 0;
  try {
    px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// A COLORREF holds red in its low byte while a pixel holds it in bits 16 to 23, so RGB(255, 0, 0),
// which is 0x0000FF, becomes 0xFF0000. On a monochrome surface the sum of the channels decides:
// (128, 128, 128) gives 384 and turns white, (127, 128, 128) gives 383 and turns black, and pure
// red with 255 is black as well.
uint32_t ToPixel(COLORREF colour, bool mono) {
  const uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  if (mono) return r + g + b >= 384 ? 0xFFFFFF : 0;
  return (r << 16) | (g << 8) | b;
}

// The lock must be held. The entry at the base number, WHITE_BRUSH, stands for the whole set: once
// it is there, nothing is made again.
void EnsureStock() {
  Table& t = T();
  if (t.objs.count(kStockBase)) return;
  for (int i = 0; i < kStockCount; ++i) {
    Obj o = MakeStock(i);
    if (o.type) t.objs.emplace(kStockBase + static_cast<uintptr_t>(i), std::move(o));
  }
  Obj bitmap;  // every memory context's first bitmap
  bitmap.stock = true;
  bitmap.type = OBJ_BITMAP;
  // One by one pixel, monochrome, filled with black; the empty vector leaves its pixel unallocated
  // until Ready.
  bitmap.surface = std::make_shared<Surface>(Surface{1, 1, true, 0, {}});
  t.objs.emplace(kDefaultBitmap, std::move(bitmap));
  for (int i = 0; i < kSysColours; ++i) {
    Obj o;
    o.stock = true;
    o.type = OBJ_BRUSH;
    o.brush = LOGBRUSH{BS_SOLID, kSysColour[i], 0};
    t.objs.emplace(kSysBrushBase + static_cast<uintptr_t>(i), std::move(o));
  }
}

uintptr_t Stock(int index) { return kStockBase + static_cast<uintptr_t>(index); }
uintptr_t DefaultBitmap() { return kDefaultBitmap; }

// With a `type` given, an entry passes when it matches either `type` or `type2`; `type2` alone has
// no effect. The pointer goes straight into the map, so adding entries leaves it valid but erasing
// this entry does not.
Obj* Get(const void* handle, DWORD type, DWORD type2) {
  Table& t = T();
  EnsureStock();
  auto it = t.objs.find(N(handle));
  if (it == t.objs.end() || (type && it->second.type != type && it->second.type != type2)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

// Both context types are accepted, so a memory context and any other kind pass alike. A handle of
// another object gives null with the error Get has set.
Dc* GetDc(HDC dc) {
  Obj* o = Get(dc, OBJ_DC, OBJ_MEMDC);
  return o ? o->dc.get() : nullptr;
}

uintptr_t Add(Obj obj) {
  Table& t = T();
  EnsureStock();
  try {
    // The counter moves on even when the insertion fails, and a deleted object's number is not
    // handed out again, so a stale handle finds nothing rather than a newer object.
    const uintptr_t n = t.next++;
    t.objs.emplace(n, std::move(obj));
    return n;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// Looks in the map directly instead of through Get, so that asking about a handle that is no
// context leaves the last error untouched.
bool IsDc(HDC dc) {
  Lock lock(T().lock);
  auto it = T().objs.find(N(dc));
  return it != T().objs.end() && it->second.dc;
}

// A slot that is null or whose pen is gone draws as a solid black pen one pixel wide; the context
// itself is not changed. The reference may point into the table, so it is good only while the lock
// is held and the pen exists.
const LOGPEN& PenOf(const Dc& dc) {
  static const LOGPEN kBlack{PS_SOLID, POINT{1, 0}, 0};
  auto it = T().objs.find(N(dc.s.pen));
  return it != T().objs.end() && it->second.type == OBJ_PEN ? it->second.pen : kBlack;
}

const LOGBRUSH& BrushOf(const Dc& dc) {
  static const LOGBRUSH kWhite{BS_SOLID, RGB(255, 255, 255), 0};
  auto it = T().objs.find(N(dc.s.brush));
  return it != T().objs.end() && it->second.type == OBJ_BRUSH ? it->second.brush : kWhite;
}

// Unlike PenOf and BrushOf, this repairs the context: a missing font is replaced by SYSTEM_FONT in
// the slot itself, so the slot names a live font afterwards. The result is never null. The at()
// lookup needs the stock objects made, which Get and Add see to.
Obj* FontObjOf(Dc& dc) {
  auto it = T().objs.find(N(dc.s.font));
  if (it != T().objs.end() && it->second.type == OBJ_FONT) return &it->second;
  dc.s.font = As<HGDIOBJ>(Stock(SYSTEM_FONT));
  return &T().objs.at(Stock(SYSTEM_FONT));
}

}  // namespace vxgdi

using namespace vxgdi;

extern "C" {

HGDIOBJ GetStockObject(int index) {
  Lock lock(T().lock);
  EnsureStock();
  // The count test catches the gap inside the range: index 9 is within bounds but has no entry.
  if (index < 0 || index >= kStockCount || !T().objs.count(Stock(index))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return As<HGDIOBJ>(Stock(index));
}

DWORD GetSysColor(int index) { return index >= 0 && index < kSysColours ? kSysColour[index] : 0; }

// The same index gives the same handle on each call. These brushes are stock, so DeleteObject
// reports success on them and leaves them in place.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColours) return nullptr;
  Lock lock(T().lock);
  EnsureStock();
  return As<HBRUSH>(kSysBrushBase + static_cast<uintptr_t>(index));
}

// Fixed figures of a 1024 by 768 screen, with no state behind them. An index not listed gives 0
// and sets no error.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  LOGBRUSH b{BS_SOLID, colour & 0xFFFFFF, 0};
  return CreateBrushIndirect(&b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null brushes can be made; hatched and pattern styles are refused here, so
  // drawing code need not expect them from this call.
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Obj o;
  o.type = OBJ_BRUSH;
  o.brush = *brush;
  // The colour's top byte is dropped, so GetObjectW gives back a plain RGB value even if the
  // caller passed flag bits.
  o.brush.lbColor &= 0xFFFFFF;
  return As<HBRUSH>(Add(std::move(o)));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  LOGPEN p{static_cast<UINT>(style), POINT{width, 0}, colour & 0xFFFFFF};
  return CreatePenIndirect(&p);
}

// Stores a normalised pen, and GetObjectW reports that form, not the caller's. A PS_DASH pen of
// width 3 is kept as PS_SOLID of width 3, and width 0 becomes 1. Negative widths and those over
// kGdiMaxSide are refused.
HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME || pen->lopnWidth.x < 0 ||
      pen->lopnWidth.x > kGdiMaxSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Obj o;
  o.type = OBJ_PEN;
  o.pen = *pen;
  // The range check above looked at the masked style only, so other bits such as cap and join
  // flags are accepted and dropped here.
  o.pen.lopnStyle &= PS_STYLE_MASK;
  // Styled lines are one pixel wide; a wide pen draws solid.
  if (o.pen.lopnWidth.x > 1 && o.pen.lopnStyle >= PS_DASH && o.pen.lopnStyle <= PS_DASHDOTDOT)
    o.pen.lopnStyle = PS_SOLID;
  o.pen.lopnWidth.x = std::max<LONG>(o.pen.lopnWidth.x, 1);
  o.pen.lopnWidth.y = 0;
  return As<HPEN>(Add(std::move(o)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font || font->lfHeight < -kGdiMaxSide || font->lfHeight > kGdiMaxSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Obj o;
  o.type = OBJ_FONT;
  o.font = *font;
  // The caller's name may fill the whole array; ending it here keeps later readers of the name
  // inside it.
  o.font.lfFaceName[LF_FACESIZE - 1] = 0;
  return As<HFONT>(Add(std::move(o)));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // The caller must supply as many entries as palNumEntries says, since that many are read. The
  // limit of 1024 also keeps the count within the WORD that GetObjectW returns.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 || palette->palNumEntries > 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Obj o;
  o.type = OBJ_PAL;
  try {
    o.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return As<HPALETTE>(Add(std::move(o)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  Lock lock(T().lock);
  Obj* o = Get(palette, OBJ_PAL);
  if (!o) return 0;
  const UINT size = static_cast<UINT>(o->entries.size());
  // Without a buffer the answer is the palette's full size, whatever `start` and `count` are.
  if (!entries) return size;
  if (start >= size) return 0;
  // `start` is below `size` here, so the subtraction cannot wrap. With 20 entries, start 18 and
  // count 5, two entries are copied.
  const UINT n = std::min(count, size - start);
  std::copy_n(o->entries.begin() + start, n, entries);
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d || !Get(palette, OBJ_PAL)) return nullptr;
  // An empty slot stands for the default palette, so the caller gets a real handle that can be
  // selected back later.
  HGDIOBJ old = d->s.palette ? d->s.palette : As<HGDIOBJ>(Stock(DEFAULT_PALETTE));
  d->s.palette = palette;
  return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC dc) {
  Lock lock(T().lock);
  return GetDc(dc) ? 0 : GDI_ERROR;  // a 32-bit surface maps no palette entries
}

DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(T().lock);
  Obj* o = Get(object);
  // Icons and themes carry private type numbers from kObjIcon up, and these are reported as 0
  // rather than shown to callers.
  return o && o->type < kObjIcon ? o->type : 0;
}

int GetObjectW(HANDLE object, int size, LPVOID buffer) {
  Lock lock(T().lock);
  Obj* o = Get(object);
  if (!o || size < 0) return 0;
  // Without a buffer, tells the size needed; with one, copies as much as fits and returns that
  // count. A short buffer therefore gets the front part of the structure, not a failure.
  auto give = [&](const void* what, int whole) {
    if (!buffer) return whole;
    const int n = std::min(size, whole);
    std::memcpy(buffer, what, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: return give(&o->pen, sizeof o->pen);
    case OBJ_BRUSH: return give(&o->brush, sizeof o->brush);
    case OBJ_FONT: return give(&o->font, sizeof o->font);
    case OBJ_PAL: {
      const WORD n = static_cast<WORD>(o->entries.size());
      return give(&n, sizeof n);
    }
    case OBJ_BITMAP: {
      BITMAP b{};
      b.bmWidth = o->surface->width;
      b.bmHeight = o->surface->height;
      b.bmPlanes = 1;
      b.bmBitsPixel = o->surface->mono ? 1 : 32;
      // Rows are rounded up to 16 bits: a monochrome bitmap 17 pixels wide gives (17 + 15) / 16 *
      // 2 = 4 bytes, a 32-bit one 3 pixels wide gives 12.
      b.bmWidthBytes = ((b.bmWidth * b.bmBitsPixel + 15) / 16) * 2;
      return give(&b, sizeof b);
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    // FontObjOf runs first because it may rewrite the slot that is then returned.
    case OBJ_FONT: return FontObjOf(*d) ? d->s.font : nullptr;
    case OBJ_BITMAP: return d->s.bitmap;
    case OBJ_PAL: return d->s.palette ? d->s.palette : As<HGDIOBJ>(Stock(DEFAULT_PALETTE));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Returns the object that was selected before, which the caller passes back to restore it. A
// region is the exception, and a bitmap has rules of its own. Palettes are refused here and go
// through SelectPalette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  Obj* o = d ? Get(object) : nullptr;
  if (!o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN: slot = &d->s.pen; break;
    case OBJ_BRUSH: slot = &d->s.brush; break;
    case OBJ_FONT:
      // Repairs the slot before it is read, so that the old font handed back is a live one.
      FontObjOf(*d);
      slot = &d->s.font;
      break;
    // A region is not held as a selected object: the result is SelectClipRgn's number in the shape
    // of a handle, not a previous region.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    case OBJ_BITMAP: {
      if (d->kind != Dc::kMemory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      const uintptr_t self = N(dc);
      if (!o->stock && o->selectedIn && o->selectedIn != self) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a bitmap is in one context at a time
        return nullptr;
      }
      HGDIOBJ old = d->s.bitmap;
      // The old bitmap is released before the new one is marked. When a bitmap is selected again
      // into the context that already has it, both are the same entry, and the reverse order would
      // leave it marked as free. Stock bitmaps are not marked, so the default one can be in many
      // contexts at once.
      if (Obj* prev = Get(old, OBJ_BITMAP); prev && !prev->stock) prev->selectedIn = 0;
      if (!o->stock) o->selectedIn = self;
      d->s.bitmap = object;
      return old;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
  }
  HGDIOBJ old = *slot;
  *slot = object;
  return old;
}

// Contexts, icons and themes are refused with ERROR_INVALID_HANDLE. A stock object counts as
// deleted but stays. An object still selected in a context is refused without setting an error, so
// the caller must select another one first.
BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(T().lock);
  Obj* o = Get(object);
  if (!o || o->dc || o->type >= kObjIcon) {
    if (o) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  if (o->type == OBJ_BITMAP && o->selectedIn) return FALSE;
  // Pens, brushes, fonts and palettes keep no note of where they are selected, unlike bitmaps with
  // `selectedIn`, so each context's current state is searched.
  for (auto& [n, x] : T().objs) {
    if (!x.dc) continue;
    const DcState& s = x.dc->s;
    if (s.pen == object || s.brush == object || s.font == object || s.palette == object) return FALSE;
  }
  T().objs.erase(N(object));
  return TRUE;
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  Surface* s = SurfaceOf(*d);
  // Goes to a pixel and back, which applies the surface's limits: RGB(200, 200, 200) comes back as
  // white on a monochrome surface and unchanged on a colour one. A context without a surface is
  // treated as colour.
  return ToColour(ToPixel(colour, s && s->mono));
}

// Regions.

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Lock lock(T().lock);
  Obj o;
  o.type = OBJ_REGION;
  // Corners may come in any order: (10, 10, 0, 0) makes the same region as (0, 0, 10, 10). A
  // rectangle without area still gives a valid handle, to a region with no rectangles.
  const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (r.left < r.right && r.top < r.bottom) o.rects.push_back(r);
  return As<HRGN>(Add(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  Lock lock(T().lock);
  Obj* o = Get(region, OBJ_REGION);
  if (!o || !rect) return ERROR;
  RECT box{};
  // UnionRect ignores an empty rectangle, so the zeroed box does not pull the result towards the
  // origin. An empty region gives a box of zeros.
  for (const RECT& r : o->rects) UnionRect(&box, &box, &r);
  *rect = box;
  return Complexity(o->rects);
}

// The result is built in a separate list and moved in at the end, so `out` may be the same region
// as `a` or `b`, and a failure leaves it as it was. Each mode keeps the rectangles disjoint.
int CombineRgn(HRGN out, HRGN a, HRGN b, int mode) {
  Lock lock(T().lock);
  Obj* o = Get(out, OBJ_REGION);
  Obj* x = o ? Get(a, OBJ_REGION) : nullptr;
  // For RGN_COPY `b` is not looked at, so it may be null; `y` then only carries the outcome of the
  // checks on the other two.
  Obj* y = mode == RGN_COPY ? x : (x ? Get(b, OBJ_REGION) : nullptr);
  if (!y) return ERROR;
  try {
    std::vector<RECT> result;
    switch (mode) {
      case RGN_COPY: result = x->rects; break;
      case RGN_AND:
        for (const RECT& r : y->rects) {
          auto part = And(x->rects, r);
          result.insert(result.end(), part.begin(), part.end());
        }
        break;
      case RGN_DIFF:
        result = x->rects;
        for (const RECT& r : y->rects) result = Minus(result, r);
        break;
      case RGN_OR:
      case RGN_XOR: {
        // Both modes begin with a minus b and append a second part that cannot overlap it: all of
        // b for RGN_OR, b minus a for RGN_XOR. On one row, a from 0 to 10 and b from 5 to 15 give
        // 0-5 and 5-15 for OR, but 0-5 and 10-15 for XOR.
        result = x->rects;
        for (const RECT& r : y->rects) result = Minus(result, r);
        std::vector<RECT> other = y->rects;
        if (mode == RGN_XOR)
          for (const RECT& r : x->rects) other = Minus(other, r);
        result.insert(result.end(), other.begin(), other.end());
        break;
      }
      default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    o->rects = std::move(result);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  return Complexity(o->rects);
}

// Themes: the model's look is plain.

HTHEME OpenThemeData(HWND window, LPCWSTR classes) {
  // The window model is asked before this table's lock is taken, in keeping with the lock order. A
  // null window is allowed; the class list must be given, but its text is not used.
  if ((window && !IsWindow(window)) || !classes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Obj o;
  o.type = kObjTheme;
  return As<HTHEME>(Add(std::move(o)));
}

HRESULT CloseThemeData(HTHEME theme) {
  Lock lock(T().lock);
  if (!Get(theme, kObjTheme)) return E_INVALIDARG;
  // Erased directly, because DeleteObject refuses theme handles.
  T().objs.erase(N(theme));
  return S_OK;
}

// Part and state are ignored: whatever is asked for becomes a flat fill in the button face colour.
// A `clip` that misses the rectangle, or a context with no usable canvas, still counts as success
// with nothing drawn.
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int, int, const RECT* rect, const RECT* clip) {
  Lock lock(T().lock);
  Dc* d = Get(theme, kObjTheme) ? GetDc(dc) : nullptr;
  if (!d || !rect) return E_INVALIDARG;
  Canvas c(*d);
  RECT area = *rect;
  if (clip && !Cut(area, *clip, &area)) return S_OK;
  if (c.ok) c.Fill(area, ToPixel(kSysColour[COLOR_BTNFACE], c.s->mono));
  return S_OK;
}

BOOL IsThemeActive() { return FALSE; }

HRESULT SetWindowTheme(HWND window, LPCWSTR, LPCWSTR) { return IsWindow(window) ? S_OK : E_INVALIDARG; }

}  // extern "C"

// Counts what callers have made and not yet released, contexts and themes included. Stock and
// shared entries are left out, so making the stock set on first use does not change the number.
size_t VxGdiLiveObjects() {
  Lock lock(T().lock);
  size_t n = 0;
  for (const auto& [k, o] : T().objs)
    if (!o.stock && !o.shared) ++n;
  return n;
}
