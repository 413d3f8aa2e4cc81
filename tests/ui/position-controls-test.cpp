// The painting routines, read back pixel by pixel (button faces, embossed
// captions, the focus rectangle, the paint DC), and the position and container
// control types on the window model: spins, plain and painted scroll bars with
// their pressed boxes, trackbars, tabs and trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control-fixture.h"
#include "core/model/context-modules.h"
#include "core/settings/modules.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "tables/name-tables.h"
#include "ui/host/binding.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-types.h"
#include "ui/host/paint.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace voxt::test {
namespace {

constexpr uint16_t kBar = 2100, kSpin = 2101, kTrack = 2102;
constexpr uint16_t kDensityBar = 3032;  // reversed by the colour-matching module

COLORREF Sys(int index) { return GetSysColor(index) & 0xFFFFFF; }
// COLORREF (0x00BBGGRR) as a read-back pixel (0x00RRGGBB).
uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A window that records the PSM_CHANGED it is sent, as a sheet would.
std::vector<HWND> g_changed;
LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) g_changed.push_back(reinterpret_cast<HWND>(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

// A module that answers event 46 with its own spin range.
uint32_t (*g_savedEvent)(DriverContext*, uint32_t, void*, void*) = nullptr;
uint32_t SpinRangeEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  if (event != 46) return g_savedEvent ? g_savedEvent(ctx, event, parameter, state) : 0;
  auto* record = static_cast<ModuleSlot*>(parameter);
  record[1] = 7;  // maximum
  record[2] = static_cast<uint64_t>(-3);  // minimum
  record[3] = 1;
  return 1;
}

class PositionControlsTest : public ControlTypesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ControlTypesTest::SetUp());
    g_changed.clear();
    ItemSetValue(ctx, kItemDmCopies, 0);
  }
  int Pos(uint16_t id) {
    int pos = 0, min = 0, max = 0;
    VxWinScrollPos(Dialog(), id, &pos, &min, &max);
    return pos;
  }
  std::pair<int, int> Span(uint16_t id) {
    int pos = 0, min = 0, max = 0;
    VxWinScrollPos(Dialog(), id, &pos, &min, &max);
    return {min, max};
  }
  int64_t Copies() { return static_cast<int16_t>(ItemGetValue(ctx, kItemDmCopies)); }
  VxPixels Pixels(HWND window) {
    VxPixels p;
    VxGdiWindowPixels(window, &p);
    return p;
  }
};

// ---- painting

// A face in a window's own DC, read back. The caption window is the hosted
// button.
class PaintTest : public PositionControlsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PositionControlsTest::SetUp());
    HostRows({Row(2999, 21, 0, nullptr)});
    button_ = Control(2999).window;
  }
  VxPixels Face(RECT r, int pressed, int focused, HWND caption = nullptr, int* width = nullptr) {
    HDC dc = GetDC(button_);
    const int w = UiPaintButtonFace(ctx, Record(), &Control(2999), caption, dc, &r, kFaceFrame3d, pressed, focused);
    if (width) *width = w;
    ReleaseDC(button_, dc);
    return Pixels(button_);
  }
  HWND button_ = nullptr;
};

// The 3D frame swaps light and dark edges when pressed; focused, the frame
// moves 1 pixel in and a dotted rectangle lies 2 pixels inside it. Every pen
// and brush made is deleted.
TEST_F(PaintTest, FrameEdgesFollowPressAndFocus) {
  const uint32_t face = Px(Sys(COLOR_BTNFACE)), light = Px(Sys(COLOR_BTNHIGHLIGHT));
  const uint32_t shadow = Px(Sys(COLOR_BTNSHADOW)), dark = Px(Sys(COLOR_3DDKSHADOW));
  struct Case {
    int pressed, focused;
    uint32_t outerLeft, outerBottom, innerLeft, innerBottom;
  };
  const size_t live = VxGdiLiveObjects();
  for (const Case& c : {Case{0, 0, light, dark, face, shadow}, Case{1, 0, shadow, face, dark, light},
                        Case{0, 1, light, dark, face, shadow}}) {
    SCOPED_TRACE(c.pressed * 10 + c.focused);
    const VxPixels p = Face({0, 0, 40, 20}, c.pressed, c.focused);
    const int o = c.focused;  // the frame's offset
    EXPECT_EQ(p.At(o, 8), c.outerLeft);
    EXPECT_EQ(p.At(10, o), c.outerLeft);
    EXPECT_EQ(p.At(10, 19 - o), c.outerBottom);
    EXPECT_EQ(p.At(39 - o, 8), c.outerBottom);
    EXPECT_EQ(p.At(o + 1, 8), c.innerLeft);
    EXPECT_EQ(p.At(10, 18 - o), c.innerBottom);
    // The focus rectangle's top row, 2 inside the frame's inner ring.
    int dotted = 0;
    for (int x = 6; x < 32; ++x) dotted += p.At(x, o + 3) != face;
    if (c.focused)
      EXPECT_GT(dotted, 8);
    else
      EXPECT_EQ(dotted, 0);
  }
  EXPECT_EQ(VxGdiLiveObjects(), live);
}

// A face without a caption string of its own draws its window's text; "..."
// only when the window has none, and nothing for a listed empty caption.
TEST_F(PaintTest, CaptionFallsBackToTheWindowText) {
  auto width = [&](uint16_t captionId) {
    UiGetSheetState(ctx)->ButtonCaptionId = captionId;
    int w = -1;
    Face({0, 0, 120, 24}, 0, 0, button_, &w);
    return w;
  };
  auto extent = [&](const char16_t* text) {
    HDC dc = GetDC(button_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    ReleaseDC(button_, dc);
    return static_cast<int>(size.cx);
  };
  SetWindowTextW(button_, u"");
  EXPECT_EQ(width(0), extent(u"..."));
  SetWindowTextW(button_, u"Print type");
  EXPECT_EQ(width(0), extent(u"Print type"));
  EXPECT_EQ(width(65000), extent(u"Print type"));  // a string the bundle lacks
  EXPECT_LT(width(kCaptionEmpty), extent(u"Print type"));  // the measure of no text
}

// A caption is measured and drawn; a disabled window's caption is embossed:
// white one pixel right and down, grey in place.
TEST_F(PaintTest, DisabledCaptionIsEmbossed) {
  const uint32_t grey = Px(Sys(COLOR_GRAYTEXT)), white = 0xFFFFFF;
  UiGetSheetState(ctx)->ButtonCaptionId = 0;  // "..."
  int width = 0;
  VxPixels p = Face({0, 0, 60, 24}, 0, 0, button_, &width);
  EXPECT_GT(width, 0);
  size_t greys = 0;
  for (uint32_t px : p.rgb) greys += px == grey;
  EXPECT_EQ(greys, 0u);

  EnableWindow(button_, FALSE);
  p = Face({0, 0, 60, 24}, 0, 0, button_);
  size_t shadows = 0;
  for (int y = 2; y < 21; ++y)
    for (int x = 2; x < 57; ++x) {
      if (p.At(x, y) != grey) continue;
      ++greys;
      if (p.At(x + 1, y + 1) != grey) {
        EXPECT_EQ(p.At(x + 1, y + 1), white) << x << "," << y;
        ++shadows;
      }
    }
  EXPECT_GT(greys, 0u);
  EXPECT_GT(shadows, 0u);
  // Without a window there is no caption; without a DC or rectangle, no face.
  Face({0, 0, 60, 24}, 0, 0, nullptr, &width);
  EXPECT_EQ(width, 0);
  const RECT r{0, 0, 8, 8};
  EXPECT_EQ(UiPaintButtonFace(ctx, Record(), &Control(2999), button_, nullptr, &r, kFaceFrame3d, 0, 0), 0);
}

// Inside a control's paint the paint DC is handed out and never released;
// outside it a window DC is, and released again.
TEST_F(PaintTest, ControlDcReusesThePaintDc) {
  SheetState* sheet = UiGetSheetState(ctx);
  HDC paint = GetDC(button_);
  sheet->paintDc = paint;
  EXPECT_EQ(UiGetControlDc(ctx, button_), paint);
  UiReleaseControlDc(ctx, button_, paint);
  EXPECT_EQ(ReleaseDC(button_, paint), 1);  // still held: released only now
  sheet->paintDc = nullptr;
  const size_t live = VxGdiLiveObjects();
  HDC own = UiGetControlDc(ctx, button_);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, paint);
  UiReleaseControlDc(ctx, button_, own);
  EXPECT_LT(VxGdiLiveObjects(), live + 1);
}

// ---- spins

// A spin's range is the node's, -100 to 100 without one, or a module's; Up at
// the maximum keeps the maximum, still stores it and tells the sheet; page
// requests need a pictured scroll extra.
TEST_F(PositionControlsTest, SpinStepsWithinItsRange) {
  HostRows({Row(kSpin, 23, kItemDmCopies, Range(kItemDmCopies, 1, 10)), Row(kSpin + 1, 81, kItemDmCopies, nullptr)});
  EXPECT_EQ(Span(kSpin), std::make_pair(1, 10));
  EXPECT_EQ(Span(kSpin + 1), std::make_pair(-100, 100));

  // A sheet above a page above the spin.
  WNDCLASSW cls{};
  cls.lpfnWndProc = SheetProc;
  cls.lpszClassName = u"ScrollTestSheet";
  RegisterClassW(&cls);
  HWND sheet = CreateWindowExW(0, u"ScrollTestSheet", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateWindowExW(0, u"ScrollTestSheet", u"", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, nullptr, nullptr);
  DialogRecord onPage = *Record();
  onPage.window = page;
  ControlRecord& spin = Control(kSpin);
  const auto Scroll = [&](int code, int pos = 0) {
    return CtlSpinScroll(ctx, &onPage, &spin, WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(spin.window));
  };
  ItemSetValue(ctx, kItemDmCopies, 10);
  CtlRefreshControl(ctx, Record(), &spin);
  CtxClearAllChanges(ctx);
  EXPECT_EQ(Scroll(SB_LINEUP), 1);
  EXPECT_EQ(Copies(), 10);
  EXPECT_TRUE(CtxAnySettingChanged(ctx));
  EXPECT_EQ(g_changed, std::vector<HWND>{page});

  Scroll(SB_LINEDOWN);
  EXPECT_EQ(Copies(), 9);
  ItemSetValue(ctx, kItemDmCopies, 5);
  CtlRefreshControl(ctx, Record(), &spin);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(Copies(), 5);
  Scroll(SB_THUMBTRACK, 40);
  EXPECT_EQ(Copies(), 10);
  const ExtraScrollSteps steps{kExtraScrollSteps, 1, 2, 6162};
  spin.extra = AsControlExtra(&steps);
  ItemSetValue(ctx, kItemDmCopies, 5);
  CtlRefreshControl(ctx, Record(), &spin);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(Copies(), 7);
  Scroll(SB_PAGEDOWN);
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(Copies(), 3);
  // Greyed, or from another window: ignored.
  spin.state = 4;
  EXPECT_EQ(Scroll(SB_LINEUP), 0);
  spin.state = 0;
  EXPECT_EQ(CtlSpinScroll(ctx, &onPage, &spin, WM_VSCROLL, SB_LINEUP, 0), 0);
  EXPECT_EQ(Copies(), 3);

  FeatureModule* last = &ctx->work->modules->rows[0];  // asked first
  g_savedEvent = last->event;
  last->event = SpinRangeEvent;
  CtlInitControl(ctx, Record(), &Control(kSpin + 1));
  last->event = g_savedEvent;
  EXPECT_EQ(Span(kSpin + 1), std::make_pair(-3, 7));
  DestroyWindow(sheet);
}

// ---- scroll bars

// A plain bar ranges 0 to 200 by default; its end requests move one step, its
// pages ten, and every position is kept in the range.
TEST_F(PositionControlsTest, ScrollBarStepsAndStores) {
  HostRows({Row(kBar, 82, kItemDmCopies, nullptr)});
  EXPECT_EQ(Span(kBar), std::make_pair(0, 200));
  struct Case {
    int code, pos;
    int64_t from, to;
  };
  for (const Case& c : {Case{SB_RIGHT, 0, 50, 51}, Case{SB_LEFT, 0, 50, 49}, Case{SB_LINERIGHT, 0, 50, 51},
                        Case{SB_PAGERIGHT, 0, 50, 60}, Case{SB_PAGELEFT, 0, 5, 0}, Case{SB_PAGERIGHT, 0, 195, 200},
                        Case{SB_THUMBTRACK, 120, 50, 120}, Case{SB_THUMBPOSITION, 999, 50, 200},
                        Case{SB_ENDSCROLL, 0, 50, 50}}) {
    SCOPED_TRACE(c.code);
    ItemSetValue(ctx, kItemDmCopies, static_cast<uint64_t>(c.from));
    CtlRefreshControl(ctx, Record(), &Control(kBar));
    EXPECT_TRUE(VxWinScroll(Dialog(), kBar, c.code, c.pos));
    EXPECT_EQ(Copies(), c.to);
    EXPECT_EQ(Pos(kBar), c.to);  // the page refresh shows it
  }
  Control(kBar).state = 8;  // greyed: the window is disabled and scrolls are ignored
  CtlRefreshControl(ctx, Record(), &Control(kBar));
  EXPECT_FALSE(IsWindowEnabled(Control(kBar).window));
  EXPECT_EQ(CtlScrollNotify(ctx, Record(), &Control(kBar), WM_HSCROLL, SB_RIGHT,
                            reinterpret_cast<LPARAM>(Control(kBar).window)),
            0);
}

// A density bar runs from maximum to minimum: it shows the value mirrored, and
// the thumb dragged to its left end stores the maximum.
TEST_F(PositionControlsTest, ReversedBarMirrorsTheValue) {
  HostRows({Row(kDensityBar, 84, kItemDmCopies, Range(kItemDmCopies, 0, 20))});
  ItemSetValue(ctx, kItemDmCopies, 5);
  CtlRefreshControl(ctx, Record(), &Control(kDensityBar));
  EXPECT_EQ(Pos(kDensityBar), 15);
  VxWinScroll(Dialog(), kDensityBar, SB_THUMBTRACK, 0);
  EXPECT_EQ(Copies(), 20);
  VxWinScroll(Dialog(), kDensityBar, SB_LINERIGHT, 0);  // rightwards lowers the value
  EXPECT_EQ(Copies(), 19);
}

// Only a painted bar with a shaft picture answers for its colour, with the
// null brush.
TEST_F(PositionControlsTest, PicturedBarAnswersTheNullBrush) {
  const ExtraScrollSteps pictured{kExtraScrollSteps, 1, 2, 6162}, plain{kExtraScrollSteps, 1, 10, 0};
  ControlRecord withPicture = Row(kBar, 84, kItemDmCopies, nullptr), without = Row(kBar + 1, 84, kItemDmCopies, nullptr);
  withPicture.extra = AsControlExtra(&pictured);
  without.extra = AsControlExtra(&plain);
  HostRows({withPicture, without, Row(kBar + 2, 82, kItemDmCopies, nullptr)});
  for (uint16_t id : {kBar, uint16_t(kBar + 1), uint16_t(kBar + 2)}) {
    SCOPED_TRACE(id);
    const LRESULT brush = SendMessageW(Dialog(), WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(Control(id).window));
    if (id == kBar)
      EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    else
      EXPECT_NE(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  }
  // The painted bars switched visual styles off (the plain bar did not) when
  // the styles library is there.
  const std::filesystem::path theme = Host(u"C:\\Windows\\System32\\UxTheme.so");
  std::filesystem::create_directories(theme.parent_path());
  WriteAll(theme.string(), ReadAll(std::string(VOXT_OUT_DIR) + "/UxTheme.so"));
  VxWinClearLog();
  for (uint16_t id : {kBar, uint16_t(kBar + 2)}) CtlInitControl(ctx, Record(), &Control(id));
  EXPECT_EQ(VxWinLog(), std::vector<std::string>{"SetWindowTheme control 2100 \" \" \" \""});
  // The picture's steps replace line 1 and page 10.
  ItemSetValue(ctx, kItemDmCopies, 50);
  CtlRefreshControl(ctx, Record(), &Control(kBar));
  VxWinScroll(Dialog(), kBar, SB_PAGERIGHT, 0);
  EXPECT_EQ(Copies(), 52);
}

// The thumb of a painted bar lies right of the left box at the minimum and
// left of the right box at the maximum; a range of zero width paints nothing.
TEST_F(PositionControlsTest, PaintedThumbSpansTheShaft) {
  const uint32_t light = Px(Sys(COLOR_BTNHIGHLIGHT)), dark = Px(Sys(COLOR_3DDKSHADOW));
  const uint32_t glyph = Px(Sys(COLOR_MENUTEXT));
  HostRows({Row(kBar, 84, kItemDmCopies, Range(kItemDmCopies, 0, 20)),
            Row(kBar + 1, 84, kItemQdmFuncSelectNup, Range(kItemQdmFuncSelectNup, 4, 4))});
  const int a = UiGetHScrollArrowWidth();
  const RECT client = VxWinRect(Control(kBar).window);
  const int width = client.right - client.left, bottom = client.bottom - client.top - 1;
  for (auto [value, thumb] : {std::pair{0, a}, std::pair{20, width - 2 * a}, std::pair{10, a + (width - 3 * a) / 2}}) {
    SCOPED_TRACE(value);
    ItemSetValue(ctx, kItemDmCopies, uint64_t(value));
    CtlRefreshControl(ctx, Record(), &Control(kBar));
    const VxPixels p = Pixels(Control(kBar).window);
    EXPECT_EQ(p.At(thumb, bottom / 2), light);  // the thumb's left edge
    EXPECT_EQ(p.At(thumb + a - 1, bottom / 2), dark);  // and its right edge
  }
  // Minus on the left box, plus on the right: the upright bar only on the right.
  const VxPixels p = Pixels(Control(kBar).window);
  const int mid = (bottom + 1) / 2;
  EXPECT_EQ(p.At(a / 2 + 1, mid), glyph);
  EXPECT_NE(p.At(a / 2, 5), glyph);
  EXPECT_EQ(p.At(width - a + a / 2, 5), glyph);
  EXPECT_TRUE(Pixels(Control(kBar + 1).window).rgb.empty() ||
              Pixels(Control(kBar + 1).window).At(a / 2, 5) != glyph);
}

// A press on a box of a painted bar shows a pressed box over it in a popup;
// a press on the shaft shows none.
TEST_F(PositionControlsTest, PressedBoxPopupCoversTheBox) {
  HostRows({Row(kBar, 84, kItemDmCopies, Range(kItemDmCopies, 0, 20))});
  ControlRecord& bar = Control(kBar);
  const int a = UiGetHScrollArrowWidth();
  RECT r{};
  GetWindowRect(bar.window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const size_t tops = VxWinTopWindows().size();
  HWND slot = reinterpret_cast<HWND>(1);
  EXPECT_EQ(CtlScrollNotify(ctx, reinterpret_cast<DialogRecord*>(&slot), &bar, WM_LBUTTONDOWN, 0, MAKELPARAM(a + 3, 4)), 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(VxWinTopWindows().size(), tops);

  const uint32_t shadow = Px(Sys(COLOR_BTNSHADOW)), glyph = Px(Sys(COLOR_MENUTEXT));
  for (auto [x, left] : {std::pair{2, r.left}, std::pair{width - 2, r.right - a}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(CtlScrollNotify(ctx, reinterpret_cast<DialogRecord*>(&slot), &bar, WM_LBUTTONDOWN, 0, MAKELPARAM(x, 4)), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(VxWinRect(slot).left, left);
    EXPECT_EQ(VxWinRect(slot).top, r.top);
    EXPECT_EQ(VxWinRect(slot).right - VxWinRect(slot).left, a);
    EXPECT_EQ(VxWinRect(slot).bottom - VxWinRect(slot).top, height);
    EXPECT_TRUE(IsWindowVisible(slot));
    const VxPixels p = Pixels(slot);
    EXPECT_EQ(p.At(1, height / 2), shadow);  // pressed: dark outer edge inside the focus inset
    EXPECT_EQ(p.At(a / 2, 5) == glyph, x > a);  // plus only on the right box
    DestroyWindow(slot);
  }
  // No slot, or a plain bar: nothing.
  EXPECT_EQ(CtlScrollNotify(ctx, nullptr, &bar, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 4)), 0);
  EXPECT_EQ(VxWinTopWindows().size(), tops);
}

// ---- trackbars

// A trackbar ranges 0 to 200 by default and stores a move without telling the
// sheet.
TEST_F(PositionControlsTest, TrackbarStoresItsPosition) {
  HostRows({Row(kTrack, 85, kItemDmCopies, nullptr), Row(kTrack + 1, 85, kItemQdmFuncSelectNup,
                                                          Range(kItemQdmFuncSelectNup, -5, 5))});
  EXPECT_EQ(Span(kTrack), std::make_pair(0, 200));
  EXPECT_EQ(Span(kTrack + 1), std::make_pair(-5, 5));
  EXPECT_TRUE(VxWinScroll(Dialog(), kTrack, TB_THUMBTRACK, 150));
  EXPECT_EQ(Copies(), 150);
  ItemSetValue(ctx, kItemDmCopies, 30);
  CtlRefreshControl(ctx, Record(), &Control(kTrack));
  EXPECT_EQ(Pos(kTrack), 30);
  EXPECT_TRUE(g_changed.empty());
  EXPECT_EQ(CtlTrackbarScroll(ctx, Record(), &Control(kTrack), WM_HSCROLL, 0, 0), 0);
}

// ---- tabs and trees

// A tab control inserts its titled tabs and shows only the selected tab's
// controls; a selection change swaps them, and bad indexes show nothing.
TEST_F(PositionControlsTest, TabsShowTheirOwnControls) {
  const uint16_t first[] = {2201, 2202}, second[] = {2203};
  const TabPageRow tabs[] = {{kA3, 2, first}, {kA4, 1, second}};
  const ExtraTabPages pages{kExtraTabPages, 2, tabs};
  ControlRecord tab = Row(2200, 104, 0, nullptr);
  tab.extra = AsControlExtra(&pages);
  // The tab comes last, so its pages' controls exist when it starts.
  HostRows({Row(2201, 1, 0, nullptr), Row(2202, 1, 0, nullptr), Row(2203, 1, 0, nullptr), tab});
  const auto Shown = [&] {
    std::vector<bool> out;
    for (uint16_t id : {2201, 2202, 2203}) out.push_back(IsWindowVisible(Control(id).window) != 0);
    return out;
  };
  EXPECT_EQ(VxWinRows(Dialog(), 2200), (std::vector<std::u16string>{u"A3", u"A4"}));
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
  HWND window = Control(2200).window;
  SendMessageW(window, TCM_SETCURSEL, 1, 0);
  NMHDR change{window, 2200, TCN_SELCHANGE};
  SendMessageW(Dialog(), WM_NOTIFY, 2200, reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
  CtlTabShowPage(Record(), &Control(2200), 7);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  CtlTabShowPage(Record(), &Control(2201), 0);  // no tab pages: nothing
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

// A tree lists each dialog with its controls as "symbol：value", or "none"
// for a symbol the table does not know.
TEST_F(PositionControlsTest, TreeListsDialogsAndControls) {
  const SymbolEntry& known = kSymbolTable.rows[10];
  ControlRecord named = Row(2301, 1, kItemDmCopies, nullptr);
  named.symbol = known.symbol;
  ItemSetValue(ctx, kItemDmCopies, 12);
  HostRows({Row(2300, 105, 0, nullptr), named});
  const std::u16string name(known.name, known.name + std::char_traits<char>::length(known.name));
  EXPECT_EQ(VxWinRows(Dialog(), 2300),
            (std::vector<std::u16string>{u"QPD_IDD_PRESET", u"none", name + u"\uFF1A12"}));
  EXPECT_EQ(VxWinItemData(Dialog(), 2300, 0), reinterpret_cast<LPARAM>(ctx));
}

// Controls without setting are left alone; messages for other windows or
// without records are not handled.
TEST_F(PositionControlsTest, MissingSettingsAndForeignMessagesAreIgnored) {
  HostRows({Row(kSpin, 23, 0, nullptr), Row(kBar, 84, 0, nullptr), Row(kTrack, 85, 0, nullptr)});
  EXPECT_EQ(CtlSpinInit(ctx, Record(), &Control(kSpin)), 0);
  EXPECT_EQ(CtlScrollInit(ctx, Record(), &Control(kBar)), 0);
  EXPECT_EQ(CtlTrackbarInit(ctx, Record(), &Control(kTrack)), 0);
  EXPECT_EQ(CtlTabNotify(ctx, Record(), &Control(kBar), WM_NOTIFY, 0, 0), 0);
  EXPECT_EQ(CtlScrollNotify(ctx, Record(), nullptr, WM_HSCROLL, SB_RIGHT, 0), 0);
  EXPECT_EQ(CtlScrollNotify(ctx, Record(), &Control(kBar), WM_CTLCOLORSCROLLBAR, 0, 0), 0);
  CtlPaintedScrollPaint(ctx, Record(), nullptr, 0);
  EXPECT_EQ(CtlTreeInit(nullptr, Record(), &Control(kBar)), 0);
}

}  // namespace
}  // namespace voxt::test
