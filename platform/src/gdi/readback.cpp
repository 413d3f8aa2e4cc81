// Reading pixels back, composing a window with its children, the plain look
// of the built-in controls that do not draw themselves, and PNG files.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "gdi-internal.h"
#include "platform/window-test.h"

namespace vxgdi {
namespace {

// The pixel array is first filled with the surface's fill colour, then overwritten when px holds
// pixels. A surface with an empty px therefore reads back as one solid colour. If memory runs out,
// out is reset to an empty picture instead of keeping a size without pixels.
bool Copy(const Surface& s, VxPixels* out) {
  try {
    out->width = s.width;
    out->height = s.height;
    out->rgb.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), s.fill);
    if (!s.px.empty())
      std::transform(s.px.begin(), s.px.end(), out->rgb.begin(), [](uint32_t v) { return v & 0xFFFFFF; });
    return true;
  } catch (...) {
    *out = VxPixels{};
    return false;
  }
}

// ---- plain looks

struct Look {
  // The state PaintLook gathers once and hands to the drawing functions. The dc is released by
  // PaintLook at its end, so these functions must not release or keep it.
  HWND window;
  HDC dc;
  RECT r;
  DWORD style;
  std::u16string text;
};

constexpr DWORD kNoPrefix = 0x80;  // SS_NOPREFIX

COLORREF Sys(int index) { return GetSysColor(index); }

void Fill(const Look& l, const RECT& r, int colour) { FillRect(l.dc, &r, GetSysColorBrush(colour)); }

// LineTo leaves out its end point, which the callers' coordinates count on. The old pen goes back
// into the DC before DeleteObject, because a pen must not be deleted while it is selected.
void Line(HDC dc, int x1, int y1, int x2, int y2, int colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, Sys(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A raised (or sunken) two-line edge inside r.
void Edge(HDC dc, RECT r, bool sunken) {
  // The light colour takes the left and top sides and the dark one the bottom and right, and
  // sunken swaps the roles. For r = {0,0,10,10} the lines cover y 9..1 on the left, x 0..8 along
  // the top and bottom, and y 9..0 on the right, so the last one runs to r.top - 1 to include the
  // top corner.
  const int light = sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  const int dark = sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  Line(dc, r.left, r.bottom - 1, r.left, r.top, light);
  Line(dc, r.left, r.top, r.right - 1, r.top, light);
  Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
  Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1, dark);
}

// The transparent mode keeps whatever the control has already painted behind the text, so
// backgrounds have to be filled before this call. A disabled window gets grey text whatever colour
// was asked for.
void Text(const Look& l, RECT r, std::u16string_view text, UINT format, int colour) {
  SetBkMode(l.dc, TRANSPARENT);
  SetTextColor(l.dc, Sys(IsWindowEnabled(l.window) ? colour : COLOR_GRAYTEXT));
  DrawTextW(l.dc, text.data(), static_cast<int>(text.size()), &r, format);
}

void Button(const Look& l) {
  const DWORD type = l.style & BS_TYPEMASK;
  const UINT check = static_cast<UINT>(SendMessageW(l.window, BM_GETCHECK, 0, 0));
  const RECT& r = l.r;
  const int mid = (r.top + r.bottom) / 2;
  switch (type) {
    case BS_OWNERDRAW: return;
    case BS_GROUPBOX: {
      // The frame starts 6 pixels down so that the caption sits across its top line. It must be
      // drawn before the fill, which cuts a gap for the caption: 40 pixels of text at left + 8 get
      // a gap from left + 6 to left + 50, two pixels spare on both sides.
      Edge(l.dc, RECT{r.left, r.top + 6, r.right, r.bottom}, true);
      SIZE size{};
      GetTextExtentPoint32W(l.dc, l.text.data(), static_cast<int>(l.text.size()), &size);
      if (!l.text.empty()) Fill(l, RECT{r.left + 6, r.top, r.left + 10 + size.cx, r.top + size.cy}, COLOR_BTNFACE);
      Text(l, RECT{r.left + 8, r.top, r.right, r.bottom}, l.text, DT_SINGLELINE, COLOR_BTNTEXT);
      return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      // A 13 by 13 box centred on the middle line: with top 0 and bottom 20, mid is 10 and the box
      // spans 4 to 17.
      const RECT box{r.left, mid - 6, r.left + 13, mid + 7};
      const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
      HGDIOBJ pen = SelectObject(l.dc, GetStockObject(BLACK_PEN));
      // The third state shows as a grey inside without a tick. The brush saved here is the DC's
      // original one; the later switch to the black brush drops its return value so that this one
      // is still there to put back.
      HGDIOBJ brush = SelectObject(l.dc, GetSysColorBrush(check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW));
      if (radio) {
        Ellipse(l.dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED) {
          SelectObject(l.dc, GetStockObject(BLACK_BRUSH));
          Ellipse(l.dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
      } else {
        Rectangle(l.dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED)
          for (int i = 0; i < 2; ++i) {
            // The tick is a short stroke down and a long one up. The second pass draws both again
            // one pixel lower to make them thicker.
            Line(l.dc, box.left + 3, mid - 1 + i, box.left + 5, mid + 1 + i, COLOR_WINDOWTEXT);
            Line(l.dc, box.left + 5, mid + 1 + i, box.left + 10, mid - 4 + i, COLOR_WINDOWTEXT);
          }
      }
      SelectObject(l.dc, pen);
      SelectObject(l.dc, brush);
      Text(l, RECT{r.left + 17, r.top, r.right, r.bottom}, l.text, DT_SINGLELINE | DT_VCENTER, COLOR_BTNTEXT);
      return;
    }
    default:
      Fill(l, r, COLOR_BTNFACE);
      // A default button has a black outline on its outermost pixel, so its raised edge moves in
      // by one to leave that outline visible.
      if (type == BS_DEFPUSHBUTTON) FrameRect(l.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      Edge(l.dc, type == BS_DEFPUSHBUTTON ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1} : r,
           SendMessageW(l.window, BM_GETSTATE, 0, 0) & BST_PUSHED);
      Text(l, r, l.text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_BTNTEXT);
  }
}

void Static(const Look& l) {
  const DWORD type = l.style & SS_TYPEMASK;
  switch (type) {
    case SS_OWNERDRAW: return;
    case SS_BLACKRECT: Fill(l, l.r, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: Fill(l, l.r, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: Fill(l, l.r, COLOR_BTNHIGHLIGHT); return;
    case SS_BLACKFRAME: FrameRect(l.dc, &l.r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(l.dc, &l.r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(l.dc, &l.r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: Line(l.dc, l.r.left, l.r.top, l.r.right, l.r.top, COLOR_BTNSHADOW); return;
    case SS_ETCHEDVERT: Line(l.dc, l.r.left, l.r.top, l.r.left, l.r.bottom, COLOR_BTNSHADOW); return;
    case SS_ETCHEDFRAME: Edge(l.dc, l.r, true); return;
    case SS_ICON:
    case SS_BITMAP: {
      // The image handle still belongs to the control, so it is drawn from here and not destroyed.
      HANDLE image = reinterpret_cast<HANDLE>(
          SendMessageW(l.window, STM_GETIMAGE, type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0));
      if (type == SS_ICON) {
        // Zero width and height without DI_DEFAULTSIZE make DrawIconEx use the icon's own size.
        DrawIconEx(l.dc, 0, 0, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
      } else if (image) {
        BITMAP b{};
        HDC mem = CreateCompatibleDC(l.dc);
        if (GetObjectW(image, sizeof b, &b) && mem) {
          // The bitmap is copied unscaled to the top-left corner. It is selected out again before
          // the memory DC is deleted, leaving it free for the control's further use.
          HGDIOBJ old = SelectObject(mem, image);
          BitBlt(l.dc, 0, 0, b.bmWidth, b.bmHeight, mem, 0, 0, SRCCOPY);
          SelectObject(mem, old);
        }
        DeleteDC(mem);
      }
      return;
    }
    default: {
      UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      // These two types keep the text on the lines it came with; the other text types wrap at the
      // control's width.
      if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
      if (l.style & kNoPrefix) format |= DT_NOPREFIX;
      Text(l, l.r, l.text, format | DT_EXPANDTABS, COLOR_WINDOWTEXT);
    }
  }
}

// A white field with a sunken edge, the rows of a list or the text of a field.
void Field(const Look& l, const std::vector<std::u16string>& rows, int selected, bool list) {
  Fill(l, l.r, IsWindowEnabled(l.window) ? COLOR_WINDOW : COLOR_BTNFACE);
  Edge(l.dc, l.r, true);
  TEXTMETRICW tm{};
  GetTextMetricsW(l.dc, &tm);
  // A height of at least 1 keeps the rows moving down even if the metrics could not be read and tm
  // stayed zero; otherwise the test against the bottom edge would not end the loop early.
  const int rowHeight = std::max<int>(tm.tmHeight, 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows start inside the two-pixel margin. With a row height of 13, row 2 runs from top + 28 to
    // top + 41.
    RECT row{l.r.left + 2, l.r.top + 2 + static_cast<int>(i) * rowHeight, l.r.right - 2,
             l.r.top + 2 + static_cast<int>(i + 1) * rowHeight};
    // An edit or combo field passes one string, which gets the whole height so that DT_VCENTER can
    // centre it.
    if (!list) row = RECT{l.r.left + 2, l.r.top, l.r.right - 2, l.r.bottom};
    if (row.top >= l.r.bottom) break;
    const bool on = list && static_cast<int>(i) == selected;
    if (on) Fill(l, row, COLOR_HIGHLIGHT);
    Text(l, row, rows[i], DT_SINGLELINE | DT_NOPREFIX | (list ? 0u : DT_VCENTER),
         on ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  }
}

void Bar(const Look& l, bool vertical, int pos, int min, int max) {
  Fill(l, l.r, COLOR_SCROLLBAR);
  const int length = vertical ? l.r.bottom - l.r.top : l.r.right - l.r.left;
  const int thumb = std::min(length, 12);
  // The range and the product are worked out in 64 bits, since max - min alone can overflow an
  // int. For a bar 100 long with a thumb of 12, range 0..50 and pos 25, the thumb starts at 25 *
  // 88 / 50 = 44. An empty or reversed range leaves it at the start. The thumb stays inside the
  // bar as long as pos is within min..max.
  const int64_t span = int64_t{max} - min;
  const int at = span > 0 ? static_cast<int>((int64_t{pos} - min) * (length - thumb) / span) : 0;
  const RECT t = vertical ? RECT{l.r.left, l.r.top + at, l.r.right, l.r.top + at + thumb}
                          : RECT{l.r.left + at, l.r.top, l.r.left + at + thumb, l.r.bottom};
  Fill(l, t, COLOR_BTNFACE);
  Edge(l.dc, t, false);
}

// Draws the plain look of a built-in control; false for a window that has none.
bool PaintLook(HWND window) {
  WCHAR cls[64] = {};
  GetClassNameW(window, cls, 64);
  const std::u16string_view name(cls);
  // Class names are compared without regard to case, as Windows does, but only A to Z are folded.
  // A name cut short by the 64-unit buffer matches none of the built-in classes.
  auto is = [&](std::u16string_view want) {
    return name.size() == want.size() && std::equal(name.begin(), name.end(), want.begin(), [](char16_t a, char16_t b) {
             auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
             return lower(a) == lower(b);
           });
  };
  const bool known = is(WC_BUTTONW) || is(WC_STATICW) || is(WC_EDITW) || is(WC_LISTBOXW) || is(WC_COMBOBOXW) ||
                     is(WC_SCROLLBARW) || is(TRACKBAR_CLASSW) || is(WC_TABCONTROLW) || is(WC_TREEVIEWW) ||
                     is(WC_LISTVIEWW);
  if (!known) return false;
  // The window DC taken here is given back by the ReleaseDC at the end, so a new branch below must
  // fall through to it and not return early.
  Look l{window, GetDC(window), RECT{}, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), VxWinText(window)};
  if (!l.dc) return false;
  GetClientRect(window, &l.r);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  // A null font means the control uses the default one, so the DC's own font stays selected.
  if (font) SelectObject(l.dc, font);
  HWND parent = GetParent(window);
  const int id = GetDlgCtrlID(window);
  const int selected = VxWinSelection(parent, id);
  if (is(WC_BUTTONW)) {
    Button(l);
  } else if (is(WC_STATICW)) {
    Static(l);
  } else if (is(WC_EDITW)) {
    std::u16string shown = l.text;
    // The message answers zero for an ordinary field. Otherwise each code unit is replaced by the
    // mask, so the picture shows the length of a password but not its text.
    if (const auto mask = static_cast<char16_t>(SendMessageW(window, EM_GETPASSWORDCHAR, 0, 0)))
      shown.assign(shown.size(), mask);
    Field(l, {shown}, -1, false);
  } else if (is(WC_LISTBOXW) || is(WC_TREEVIEWW) || is(WC_LISTVIEWW)) {
    // Owner-drawn lists are left alone, because their rows come from the program's own drawing. A
    // tree view has no such style and gets the plain rows.
    const bool ownerDrawn = is(WC_LISTBOXW) ? (l.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0
                            : is(WC_LISTVIEWW) && (l.style & LVS_OWNERDRAWFIXED);
    if (!ownerDrawn) Field(l, VxWinRows(parent, id), selected, true);
  } else if (is(WC_COMBOBOXW)) {
    // The closed combo: its selection field, as high as a line of text.
    TEXTMETRICW tm{};
    GetTextMetricsW(l.dc, &tm);
    // The height is limited to one line of text plus 8 pixels, and l.r itself is changed so that
    // the field and the drop button below share it.
    l.r.bottom = std::min<LONG>(l.r.bottom, l.r.top + tm.tmHeight + 8);
    if (!(l.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
      auto rows = VxWinRows(parent, id);
      // The selected row is shown if its index is within the list; otherwise, as with typed text,
      // the window's own text is.
      Field(l, {selected >= 0 && static_cast<size_t>(selected) < rows.size() ? rows[static_cast<size_t>(selected)]
                                                                            : l.text},
            -1, false);
    }
    const RECT button{l.r.right - 17, l.r.top + 2, l.r.right - 2, l.r.bottom - 2};
    Fill(l, button, COLOR_BTNFACE);
    Edge(l.dc, button, false);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    const POINT arrow[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    HGDIOBJ brush = SelectObject(l.dc, GetStockObject(BLACK_BRUSH));
    Polygon(l.dc, arrow, 3);
    SelectObject(l.dc, brush);
  } else if (is(WC_SCROLLBARW) || is(TRACKBAR_CLASSW)) {
    int pos = 0, min = 0, max = 0;
    VxWinScrollPos(parent, id, &pos, &min, &max);
    // SBS_VERT and TBS_VERT are different bits, so the class decides which one is tested.
    Bar(l, l.style & (is(WC_SCROLLBARW) ? SBS_VERT : TBS_VERT), pos, min, max);
  } else if (is(WC_TABCONTROLW)) {
    // The page frame begins 20 pixels down while the tabs reach to top + 21, so the tabs, drawn
    // later, cover its top line. The selected tab starts two pixels higher than the others.
    Edge(l.dc, RECT{l.r.left, l.r.top + 20, l.r.right, l.r.bottom}, false);
    int x = l.r.left + 2;
    auto tabs = VxWinRows(parent, id);
    for (size_t i = 0; i < tabs.size(); ++i) {
      SIZE size{};
      GetTextExtentPoint32W(l.dc, tabs[i].data(), static_cast<int>(tabs[i].size()), &size);
      const RECT tab{x, l.r.top + (static_cast<int>(i) == selected ? 0 : 2), x + size.cx + 12, l.r.top + 21};
      Fill(l, tab, COLOR_BTNFACE);
      Edge(l.dc, tab, false);
      Text(l, tab, tabs[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_BTNTEXT);
      x = tab.right;
    }
  }
  ReleaseDC(window, l.dc);
  return true;
}

struct Node {
  HWND window;
  RECT rect;  // in the composed picture
  std::vector<Node> children;
};

// The shown tree under a window, bottom of the z-order first (drawn first).
void Collect(HWND window, POINT origin, Node* node, int depth) {
  node->window = window;
  RECT client{};
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height. The root
  // is collected at the origin 0,0, which makes these coordinates those of the finished picture.
  node->rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  // Limits the recursion here and, through the tree's depth, in Paint and Blend. A window deeper
  // than this is still recorded, but without children.
  if (depth > 64) return;
  std::vector<HWND> kids = VxWinChildren(window);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    // A hidden window is skipped with its whole subtree, even if its children carry WS_VISIBLE
    // themselves.
    if (!(GetWindowLongW(*it, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r = VxWinRect(*it);
    Node child;
    // Child positions count from the parent's origin: a child at (10, 20) in a window placed at
    // (5, 5) lands at (15, 25).
    Collect(*it, POINT{origin.x + r.left, origin.y + r.top}, &child, depth + 1);
    node->children.push_back(std::move(child));
  }
}

void Paint(const Node& node) {
  // The built-in look replaces what is on a control's surface unless the
  // control was subclassed and has drawn itself.
  WNDCLASSW cls{};
  WCHAR name[64] = {};
  GetClassNameW(node.window, name, 64);
  // Subclassing shows as a window procedure that differs from the one registered for the system
  // class of that name.
  const bool subclassed = GetClassInfoW(nullptr, name, &cls) &&
                          reinterpret_cast<WNDPROC>(GetWindowLongPtrW(node.window, GWLP_WNDPROC)) != cls.lpfnWndProc;
  bool drawn = false;
  {
    // The lock covers just the look-up and is released before PaintLook, which sends messages to
    // the window. An empty px means the surface still has its plain fill.
    Lock lock(T().lock);
    auto it = T().windows.find(N(node.window));
    drawn = it != T().windows.end() && !it->second->px.empty();
  }
  if (!(subclassed && drawn)) PaintLook(node.window);
  for (const Node& c : node.children) Paint(c);
}

// Copies a window's pixels over its parent's, opaque, then does the same for its children, so
// later siblings cover earlier ones. Passing visible down as the clip keeps a child inside all its
// ancestors and keeps the index within out->rgb.
void Blend(const Node& node, const RECT& clip, VxPixels* out) {
  RECT visible;
  if (!Cut(node.rect, clip, &visible)) return;
  {
    Lock lock(T().lock);
    auto it = T().windows.find(N(node.window));
    const Surface* s = it != T().windows.end() ? it->second.get() : nullptr;
    const uint32_t face = ToPixel(GetSysColor(COLOR_BTNFACE), false);
    for (int y = visible.top; y < visible.bottom; ++y)
      for (int x = visible.left; x < visible.right; ++x) {
        const int sx = x - node.rect.left, sy = y - node.rect.top;
        // A window without a surface, or a part of it beyond the surface's size, shows the button
        // face colour.
        out->rgb[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] =
            s && sx < s->width && sy < s->height ? s->Get(sx, sy) : face;
      }
  }
  for (const Node& c : node.children) Blend(c, visible, out);
}

}  // namespace
}  // namespace vxgdi

using namespace vxgdi;

bool VxGdiWindowPixels(HWND window, VxPixels* out) {
  if (!out) return false;
  Lock lock(T().lock);
  auto it = T().windows.find(N(window));
  if (it == T().windows.end()) {
    *out = VxPixels{};
    return false;
  }
  // The copy is made while the lock is held, because the surface belongs to the shared table and
  // the caller gets pixels of its own.
  return Copy(*it->second, out);
}

bool VxGdiBitmapPixels(HBITMAP bitmap, VxPixels* out) {
  if (!out) return false;
  Lock lock(T().lock);
  Obj* o = Get(bitmap, OBJ_BITMAP);
  if (!o) {
    *out = VxPixels{};
    return false;
  }
  return Copy(*o->surface, out);
}

// Works in order: Collect fixes the tree and positions, Paint draws the plain looks, Blend merges
// the surfaces. Paint draws on the controls' own surfaces, so composing has a lasting effect that
// VxGdiWindowPixels can see afterwards.
bool VxGdiComposeWindow(HWND window, VxPixels* out) {
  if (!out || !IsWindow(window)) return false;
  *out = VxPixels{};
  try {
    Node root;
    Collect(window, POINT{0, 0}, &root, 0);
    const int w = root.rect.right, h = root.rect.bottom;
    // The size is checked before Paint and the allocation, so a refused window keeps its surfaces
    // as they were.
    if (!SizeOk(w, h)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    Paint(root);
    out->width = w;
    out->height = h;
    out->rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    Blend(root, root.rect, out);
    return true;
  } catch (...) {
    *out = VxPixels{};
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

bool VxGdiWritePng(HWND window, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  VxPixels pixels;
  if (!VxGdiComposeWindow(window, &pixels)) return fail("the window cannot be drawn");
  try {
    std::vector<png_byte> rgb(pixels.rgb.size() * 3);
    for (size_t i = 0; i < pixels.rgb.size(); ++i) {
      // Pixels are 0xRRGGBB and PNG wants the bytes in the order red, green, blue: 0x336699
      // becomes 33, 66, 99 in hex.
      rgb[3 * i] = static_cast<png_byte>(pixels.rgb[i] >> 16);
      rgb[3 * i + 1] = static_cast<png_byte>(pixels.rgb[i] >> 8);
      rgb[3 * i + 2] = static_cast<png_byte>(pixels.rgb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as rgb is. The
    // first 0 asks for no conversion to 8 bits, since the samples are bytes already.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
      std::string why = std::string("cannot write ") + path + ": " + image.message;
      png_image_free(&image);
      return fail(why);
    }
    return true;
  } catch (...) {
    return fail("out of memory");
  }
}
