// Device contexts: of windows (GetDC, BeginPaint), of the desktop and the
// display, of memory bitmaps; their saved states, colours, modes and clips;
// the surfaces of windows.
#include <algorithm>

#include "gdi-internal.h"

namespace vxgdi {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The surface of a window, sized to its client area (what it held is kept
// where the sizes overlap). False when the window is too large to draw on.
bool SizeWindowSurface(uintptr_t window, int width, int height) {
  auto& slot = T().windows[window];
  const bool ok = SizeOk(width, height);
  // A window too large to draw on gets an empty surface, so contexts on it stay valid while every
  // clip on it comes out empty.
  if (!ok) width = height = 0;
  if (slot && slot->width == width && slot->height == height) return ok;
  auto fresh = std::make_shared<Surface>();
  fresh->width = width;
  fresh->height = height;
  fresh->fill = ToPixel(GetSysColor(COLOR_BTNFACE), false);
  // A surface whose pixels were never made has nothing to copy, and the new one keeps its fill
  // colour. Rows are indexed by the new width, since the two surfaces differ in row length.
  if (slot && !slot->px.empty() && fresh->Ready()) {
    for (int y = 0; y < std::min(height, slot->height); ++y)
      for (int x = 0; x < std::min(width, slot->width); ++x)
        fresh->px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = slot->Get(x, y);
  }
  slot = std::move(fresh);
  return ok;
}

}  // namespace

// The callers here hold the table lock across this call. A non-null `limit` makes a paint context,
// which ReleaseDC refuses and ClosePaintDc removes.
HDC NewDc(Dc::Kind kind, uintptr_t window, const RECT* limit) {
  EnsureStock();
  Obj o;
  o.type = kind == Dc::kMemory ? OBJ_MEMDC : OBJ_DC;
  try {
    o.dc = std::make_unique<Dc>();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Dc& d = *o.dc;
  d.kind = kind;
  d.window = window;
  d.s.pen = As<HGDIOBJ>(Stock(BLACK_PEN));
  d.s.brush = As<HGDIOBJ>(Stock(WHITE_BRUSH));
  d.s.font = As<HGDIOBJ>(Stock(SYSTEM_FONT));
  // Only a memory context draws on its selected bitmap; the others find their surface through the
  // window or the shared desktop.
  if (kind == Dc::kMemory) d.s.bitmap = As<HGDIOBJ>(DefaultBitmap());
  if (limit) {
    d.paint = true;
    // The limit is kept outside the saved state and apart from the caller's clip, so neither
    // RestoreDC nor SelectClipRgn with a null region can widen painting beyond it.
    d.limitSet = true;
    d.limit = *limit;
  }
  return As<HDC>(Add(std::move(o)));
}

namespace {

// GetDC and BeginPaint: the window's size is read before the table is locked.
HDC WindowDc(HWND window, const RECT* limit) {
  RECT client{0, 0, kScreenWidth, kScreenHeight};
  if (window && !GetClientRect(window, &client)) return nullptr;
  Lock lock(T().lock);
  if (!window) return NewDc(Dc::kDesktop, 0, limit);
  // The context is handed out even when the surface is refused; drawing on it then has no effect.
  if (!SizeWindowSurface(N(window), client.right, client.bottom)) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return NewDc(Dc::kWindow, N(window), limit);
}

// `depth` is a zero-based index into the saved states. That state and all later ones leave the
// stack: with three saved, depth 1 restores the second and leaves one.
bool Restore(Dc& d, size_t depth) {
  if (depth >= d.saved.size()) return false;
  DcState s = std::move(d.saved[depth]);
  d.saved.resize(depth);
  // An object deleted meanwhile gives way to the stock one.
  auto live = [](HGDIOBJ h, DWORD type, uintptr_t fallback) {
    auto it = T().objs.find(N(h));
    // A handle that now names an object of another type counts as deleted too.
    return it != T().objs.end() && it->second.type == type ? h : As<HGDIOBJ>(fallback);
  };
  s.pen = live(s.pen, OBJ_PEN, Stock(BLACK_PEN));
  s.brush = live(s.brush, OBJ_BRUSH, Stock(WHITE_BRUSH));
  s.font = live(s.font, OBJ_FONT, Stock(SYSTEM_FONT));
  if (s.palette) s.palette = live(s.palette, OBJ_PAL, Stock(DEFAULT_PALETTE));
  // A bitmap records in `selectedIn` the one context that holds it, so a change of bitmap has to
  // move that mark. This must happen before d.s is overwritten, while the outgoing bitmap is still
  // known.
  if (d.kind == Dc::kMemory && s.bitmap != d.s.bitmap) {
    Obj* want = Get(s.bitmap, OBJ_BITMAP);
    // The context does not know its own handle, so the table is searched for the entry that owns
    // it.
    const uintptr_t self = [&] {
      for (auto& [n, o] : T().objs)
        if (o.dc.get() == &d) return n;
      return uintptr_t{0};
    }();
    // The saved bitmap may have been deleted, or selected into another context since the save; the
    // default bitmap then takes its place. Stock bitmaps are shared and carry no mark.
    if (!want || (!want->stock && want->selectedIn && want->selectedIn != self)) {
      s.bitmap = As<HGDIOBJ>(DefaultBitmap());
      want = Get(s.bitmap, OBJ_BITMAP);
    }
    if (Obj* cur = Get(d.s.bitmap, OBJ_BITMAP); cur && !cur->stock) cur->selectedIn = 0;
    if (!want->stock) want->selectedIn = self;
  }
  d.s = std::move(s);
  return true;
}

}  // namespace

// The pointer is borrowed from the table, so it is good only while the lock is held. Null means
// there is nothing to draw on: the window is gone, the bitmap has been deleted, or the context is
// a printer's.
Surface* SurfaceOf(const Dc& dc) {
  Table& t = T();
  switch (dc.kind) {
    case Dc::kWindow: {
      auto it = t.windows.find(dc.window);
      return it == t.windows.end() ? nullptr : it->second.get();
    }
    case Dc::kDesktop:
    case Dc::kDisplay:
      // Desktop and display contexts share this one surface, made on first use.
      if (!t.desktop) {
        try {
          t.desktop = std::make_shared<Surface>(Surface{kScreenWidth, kScreenHeight, false, 0, {}});
        } catch (...) {
          return nullptr;
        }
      }
      return t.desktop.get();
    case Dc::kMemory: {
      auto it = t.objs.find(N(dc.s.bitmap));
      return it == t.objs.end() || !it->second.surface ? nullptr : it->second.surface.get();
    }
    case Dc::kPrinter: return nullptr;  // a printer draws through its driver's jobs
  }
  return nullptr;
}

// What may really be drawn: the surface, cut by the paint limit, cut by the caller's clip. The
// rectangles lie inside the surface, which lets Canvas write pixels without further bounds checks.
std::vector<RECT> ClipOf(const Dc& dc, const Surface& s) {
  std::vector<RECT> base;
  RECT all{0, 0, s.width, s.height};
  if (dc.limitSet && !Cut(all, dc.limit, &all)) return base;
  if (IsRectEmpty(&all)) return base;
  // `hasClip` tells no clip from an empty one: an empty list with the flag set hides everything.
  if (!dc.s.hasClip) {
    base.push_back(all);
    return base;
  }
  return And(dc.s.clip, all);
}

// Right and bottom are exclusive, so 0..10 and 10..20 do not meet. The result is built in `r`
// first, which lets `out` be one of the inputs, as in ClipOf.
bool Cut(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

std::vector<RECT> And(const std::vector<RECT>& a, const RECT& b) {
  std::vector<RECT> out;
  RECT r;
  for (const RECT& x : a)
    if (Cut(x, b, &r)) out.push_back(r);
  return out;
}

std::vector<RECT> Minus(const std::vector<RECT>& a, const RECT& b) {
  std::vector<RECT> out;
  for (const RECT& x : a) {
    RECT i;
    if (!Cut(x, b, &i)) {
      out.push_back(x);
      continue;
    }
    // What is left of x is full-width bands above and below the hole, then side pieces only as
    // tall as the hole, so none overlap. Taking (2,3,5,6) from (0,0,10,10) leaves (0,0,10,3),
    // (0,6,10,10), (0,3,2,6) and (5,3,10,6).
    if (x.top < i.top) out.push_back(RECT{x.left, x.top, x.right, i.top});
    if (i.bottom < x.bottom) out.push_back(RECT{x.left, i.bottom, x.right, x.bottom});
    if (x.left < i.left) out.push_back(RECT{x.left, i.top, i.left, i.bottom});
    if (i.right < x.right) out.push_back(RECT{i.right, i.top, x.right, i.bottom});
  }
  return out;
}

int Complexity(const std::vector<RECT>& rects) {
  // Goes by the number of pieces, so a plain rectangle held as two halves still counts as complex.
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC OpenPaintDc(HWND window, const RECT& area) { return WindowDc(window, &area); }

void ClosePaintDc(HDC dc) {
  Lock lock(T().lock);
  Obj* o = Get(dc, OBJ_DC);
  // A handle that came from GetDC is left alone here.
  if (o && o->dc->paint) T().objs.erase(N(dc));
}

void WindowGone(HWND window) {
  Lock lock(T().lock);
  // Contexts still open on the window stay in the table; SurfaceOf gives them null from now on.
  T().windows.erase(N(window));
}

}  // namespace vxgdi

using namespace vxgdi;

namespace {

// Runs f on a live context under the lock; `fail` for a refused handle.
template <class R, class F>
R WithDc(HDC dc, R fail, F f) {
  // The lock is held until f returns, so the context cannot be deleted while f uses the reference.
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  return d ? f(*d) : fail;
}

// The clip rectangles a context's caller set, or the whole surface.
std::vector<RECT> CallerClip(Dc& d) {
  // The paint limit is left out on purpose of the result's meaning: ClipOf applies it again
  // whenever the clip is used.
  if (d.s.hasClip) return d.s.clip;
  Surface* s = SurfaceOf(d);
  return {RECT{0, 0, s ? s->width : kGdiMaxSide, s ? s->height : kGdiMaxSide}};
}

// Reports the clip as it takes effect, so a clip wholly off the surface gives NULLREGION even
// though the caller's list is not empty.
int ClipResult(Dc& d) {
  Surface* s = SurfaceOf(d);
  return s ? Complexity(ClipOf(d, *s)) : NULLREGION;
}

}  // namespace

HDC GetDC(HWND window) { return WindowDc(window, nullptr); }

int ReleaseDC(HWND, HDC dc) {
  Lock lock(T().lock);
  Obj* o = Get(dc, OBJ_DC);
  // Display contexts also have the type OBJ_DC but belong to DeleteDC, and paint contexts to
  // ClosePaintDc.
  if (!o || o->dc->paint || (o->dc->kind != Dc::kWindow && o->dc->kind != Dc::kDesktop)) return 0;
  T().objs.erase(N(dc));
  return 1;
}

extern "C" {

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void* devmode) {
  static constexpr std::u16string_view kDisplay = u"display";
  std::u16string_view name = driver ? VxView(driver) : std::u16string_view();
  // The comparison folds only A to Z, so "DISPLAY" matches; a null driver gives an empty name and
  // does not.
  const bool display = name.size() == kDisplay.size() &&
                       std::equal(name.begin(), name.end(), kDisplay.begin(), [](char16_t a, char16_t b) {
                         return (a >= u'A' && a <= u'Z' ? a - u'A' + u'a' : a) == b;
                       });
  // Any other driver name is not looked at further: the device name alone picks the printer. This
  // call is made before the table lock is taken.
  if (!display && device && device[0]) return NewPrinterDc(device, devmode);
  if (!display) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  return NewDc(Dc::kDisplay, 0, nullptr);
}

HDC CreateCompatibleDC(HDC dc) {
  Lock lock(T().lock);
  // The given context is only checked for being live; nothing is copied from it.
  if (dc && !GetDc(dc)) return nullptr;
  return NewDc(Dc::kMemory, 0, nullptr);
}

BOOL DeleteDC(HDC dc) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (d->kind == Dc::kWindow || d->kind == Dc::kDesktop) {
    SetLastError(ERROR_INVALID_HANDLE);  // released with ReleaseDC or EndPaint
    return FALSE;
  }
  // Clears the mark so that the bitmap can be selected into another context.
  if (Obj* b = Get(d->s.bitmap, OBJ_BITMAP); b && !b->stock) b->selectedIn = 0;
  // Erasing the entry destroys the Dc, so the printer pointer is taken out first.
  VxPageDriver* printer = d->printer;
  T().objs.erase(N(dc));
  ReleasePrinter(printer);
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  return WithDc(dc, HWND{}, [](Dc& d) { return d.kind == Dc::kWindow ? As<HWND>(d.window) : HWND{}; });
}

int SaveDC(HDC dc) {
  return WithDc(dc, 0, [](Dc& d) {
    try {
      d.saved.push_back(d.s);
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    // The result is the new depth, counted from 1, which RestoreDC accepts as a level.
    return static_cast<int>(d.saved.size());
  });
}

BOOL RestoreDC(HDC dc, int saved) {
  return WithDc(dc, FALSE, [&](Dc& d) {
    // Positive levels are absolute, negative ones count back from the latest. With three saved, 1
    // gives index 0 and -1 gives index 2. The 64-bit sum keeps INT_MIN from overflowing.
    const int64_t depth = saved < 0 ? static_cast<int64_t>(d.saved.size()) + saved : int64_t{saved} - 1;
    if (saved == 0 || depth < 0 || !Restore(d, static_cast<size_t>(depth))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return TRUE;
  });
}

int GetDeviceCaps(HDC dc, int index) {
  return WithDc(dc, 0, [&](Dc&) {
    switch (index) {
      // The millimetres agree with the pixels at 96 per inch: 1024 / 96 * 25.4 is about 271, and
      // 768 / 96 * 25.4 about 203.
      case HORZSIZE: return 271;
      case VERTSIZE: return 203;
      case HORZRES: return kScreenWidth;
      case VERTRES: return kScreenHeight;
      case BITSPIXEL: return 32;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      default: return 0;
    }
  });
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  // The top byte is dropped, so a colour stored here cannot be mistaken for CLR_INVALID when it is
  // returned later.
  return WithDc(dc, CLR_INVALID, [&](Dc& d) { return std::exchange(d.s.text, colour & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC dc) { return WithDc(dc, CLR_INVALID, [](Dc& d) { return d.s.text; }); }
COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return WithDc(dc, CLR_INVALID, [&](Dc& d) { return std::exchange(d.s.bk, colour & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC dc) { return WithDc(dc, CLR_INVALID, [](Dc& d) { return d.s.bk; }); }

int SetBkMode(HDC dc, int mode) {
  // Both valid modes are non-zero, so a result of 0 for a bad mode or context cannot be confused
  // with a previous mode set here.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(dc, 0, [&](Dc& d) { return std::exchange(d.s.bkMode, mode); });
}
int GetBkMode(HDC dc) { return WithDc(dc, 0, [](Dc& d) { return d.s.bkMode; }); }

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(dc, 0, [&](Dc& d) { return std::exchange(d.s.fillMode, mode); });
}

int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(dc, 0, [&](Dc& d) { return std::exchange(d.s.stretchMode, mode); });
}

int SelectClipRgn(HDC dc, HRGN region) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return ERROR;
  if (!region) {
    d->s.hasClip = false;
    d->s.clip.clear();
    return ClipResult(*d);
  }
  Obj* r = Get(region, OBJ_REGION);
  if (!r) return ERROR;
  try {
    // The rectangles are copied, so changing or deleting the region later leaves this clip as it
    // is. `hasClip` is set only after the copy has succeeded.
    d->s.clip = r->rects;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  d->s.hasClip = true;
  return ClipResult(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithDc(dc, ERROR, [&](Dc& d) {
    try {
      // The new list is built from the old clip before it replaces it, so successive calls can
      // only narrow the clip.
      d.s.clip = And(CallerClip(d), RECT{left, top, right, bottom});
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return ERROR;
    }
    d.s.hasClip = true;
    return ClipResult(d);
  });
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithDc(dc, ERROR, [&](Dc& d) {
    try {
      // Without a clip yet, the hole is cut from the whole surface, so the stored clip may have up
      // to four pieces after one call.
      d.s.clip = Minus(CallerClip(d), RECT{left, top, right, bottom});
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return ERROR;
    }
    d.s.hasClip = true;
    return ClipResult(d);
  });
}

int GetClipBox(HDC dc, LPRECT rect) {
  if (!rect) return ERROR;
  return WithDc(dc, ERROR, [&](Dc& d) {
    Surface* s = SurfaceOf(d);
    RECT box{};
    std::vector<RECT> clip;
    if (s) clip = ClipOf(d, *s);
    // UnionRect ignores empty rectangles, so the zeroed box takes on the first piece as it is.
    // With no surface or nothing visible the box stays zero.
    for (const RECT& r : clip) UnionRect(&box, &box, &r);
    *rect = box;
    return Complexity(clip);
  });
}

}  // extern "C"
