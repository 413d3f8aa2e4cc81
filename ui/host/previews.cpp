// Previews of picture controls: the page and option pictures of the bound
// setting's current choice, and the stamp and copy-guard previews drawn onto
// the page of the composition.
#include "ui/host/previews.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/rule-engine.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-state.h"
#include "ui/host/pictures.h"
#include "ui/host/sheet-state.h"

namespace {

// Paints a picture control in layers: each option picture due is drawn onto one composition
// bitmap, which is then copied to the window or the caller's rectangle. After the first page
// picture is drawn, an event with the page size and area is broadcast, so that a stamp or
// copy-guard pattern can be put on the page before later layers cover it. The two pattern painters
// work on a small bitmap of the page area and merge it back into the composition, so they need a
// composition in progress. The steps share the sheet state (composition context, paint context,
// face colour, colour adjustment), which the paint method resets before it returns.
constexpr uint64_t kNoAnswer = 0xFFFF;
constexpr int kNeutral = 50;

// Both page lists end with 0, which is where InList stops, so a new picture number goes before it.
constexpr uint16_t kPortraitPages[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021,
                                       6023, 6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414, 0};
constexpr uint16_t kLandscapePages[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018, 6020, 6022, 6024, 6026,
                                        6028, 6030, 6032, 6034, 6035, 6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415,
                                        0};
// Page sizes in pixels, sent with the page event. The short side of 50 is also the scale used for
// text heights in MakeFont and for stamp images, so the three have to change together.
constexpr SIZE kPortraitArea{50, 69}, kLandscapeArea{68, 50};

constexpr uint16_t kCopyGuardPrinted = 2931;  // the printed page
constexpr uint16_t kCopyGuardCopied = 2943;   // the copied page
constexpr int kCopyGuardDensityMax = 5;
constexpr int kLinePitchPerPixel = 70;

// The settings of the preview block's words 1 to 14 when the block does not
// name its own.
constexpr uint32_t kPreviewSettings[14] = {kItemWdmWmChar,     kItemWdmWmFontName, kItemWdmWmFontStyle,
                                           kItemWdmWmEffect,   kItemWdmWmColor,    kItemWdmWmDensity,
                                           kItemWdmWmAngle,    kItemWdmWmFontPoint, kItemWdmWmImage,
                                           kItemWdmWmFontScale, kItemWdmWmPosi,    kItemWdmWmPosiTile,
                                           kItemWdmWmOpaque,   kItemWdmWmPage};
// Indexes both the words of the control's preview block and kPreviewSettings, so the order here
// must match the two of them.
enum PreviewWord { kWChar, kWFont, kWStyle, kWEffect, kWColour, kWDensity, kWAngle, kWPoint, kWImage, kWScale,
                   kWPosi, kWTile, kWOpaque };
// In the order of the sheet's six colour adjustment values. An entry applies where the picture
// block holds 0 for that value.
constexpr uint32_t kPictureSettings[6] = {kItemQdmBrightness,    138 + 1, 138 + 2,
                                          kItemQdmColorBalanceR, kItemQdmColorBalanceG, kItemQdmColorBalanceB};

// Box and circle are drawn around each text cell by DrawCell. Outline is handled by the caller,
// which records the text as a path and strokes it. Other values give plain text.
enum Effect { kEffectBox = 1, kEffectCircle = 2, kEffectOutline = 3 };
enum StampKind { kStampText = 1, kStampImage = 2 };

// Passed by address to the event's receivers, so the order and width of the fields are part of the
// event. The answer starts as kNoAnswer, and a changed value is taken as the option's brightness.
struct Event56 {
  ControlRecord* control;
  uint64_t option;
  uint64_t answer;
};
// The rectangle belongs to the sender's stack and is valid only during the broadcast. The context
// is null when the control paints into its own window. A picture without a layout row sends 0, the
// same number as the first row.
struct Event7 {
  ControlRecord* control;
  uint64_t pageWidth, pageHeight;
  HDC dc;
  RECT* rect;
  uint64_t layoutRow;
};

bool InList(const uint16_t* list, uint16_t picture) {
  for (; *list; ++list)
    if (*list == picture) return true;
  return false;
}

// The signed step keeps negative settings negative, which matters for the colour adjustments that
// are later shifted by kNeutral.
int Value(DriverContext* ctx, uint32_t item) { return static_cast<int>(static_cast<int64_t>(ItemGetValue(ctx, item))); }
int Option(DriverContext* ctx, uint32_t item) { return static_cast<int>(ItemGetOptionId(ctx, item)); }

// Whole-degree sine and cosine times 100, rounded.
struct TurnTables {
  int16_t sine[360], cosine[360];
  TurnTables() {
    for (int d = 0; d < 360; ++d) {
      const double a = d * 3.14159265358979323846 / 180.0;
      // For 30 degrees the entries are 50 and 87. Turn divides by 100 again, so turned points are
      // exact to about one percent, enough for a page of some 50 pixels.
      sine[d] = static_cast<int16_t>(std::lround(std::sin(a) * 100));
      cosine[d] = static_cast<int16_t>(std::lround(std::cos(a) * 100));
    }
  }
};
const TurnTables& Turns() {
  // Built on the first call and kept for the life of the program.
  static const TurnTables tables;
  return tables;
}
POINT Turn(POINT p, int degrees) {
  const TurnTables& t = Turns();
  // Brings any angle, negative ones too, into 0 to 359 so that it can index the tables: -90
  // becomes 270. As y grows downwards, a positive angle turns clockwise on the screen.
  const int d = ((degrees % 360) + 360) % 360;
  return POINT{(p.x * t.cosine[d] - p.y * t.sine[d]) / 100, (p.x * t.sine[d] + p.y * t.cosine[d]) / 100};
}

// The preview colour of a colour value at grey level g.
COLORREF PreviewColour(int value, int g) {
  // The level fills the channels the colour leaves open, so 255 gives white for every colour and 0
  // the full colour. Value 1 at level 153 gives RGB(255, 153, 153). Levels out of range are
  // clamped here, so callers need not check their density.
  const auto c = static_cast<BYTE>(std::clamp(g, 0, 255));
  switch (value) {
    case 1: return RGB(255, c, c);
    case 2: return RGB(c, 255, c);
    case 3: return RGB(c, c, 255);
    case 4: return RGB(c, 255, 255);
    case 5: return RGB(255, c, 255);
    case 6: return RGB(255, 255, c);
    default: return RGB(c, c, c);
  }
}

// The top-left corner of a box placed in the page area by a position value.
POINT Place(int position, int W, int H, int bw, int bh) {
  // The values are single bits, with 0 for the centre; those not listed go to the top left. A box
  // larger than the page gets negative coordinates and is cut off by the bitmap's edge.
  switch (position) {
    case 0: return POINT{W / 2 - bw / 2, H / 2 - bh / 2};
    case 2: return POINT{W / 2 - bw / 2, 0};
    case 4: return POINT{W - bw, 0};
    case 8: return POINT{0, H - bh};
    case 16: return POINT{W / 2 - bw / 2, H - bh};
    case 32: return POINT{W - bw, H - bh};
    default: return POINT{0, 0};
  }
}

// A text laid out turned: its four corners and origin relative to its cell,
// and the cell's size.
struct TurnedText {
  POINT corners[4]{};
  POINT origin{};
  SIZE box{};
};

TurnedText LayOut(SIZE text, int angle, bool circle) {
  TurnedText t;
  // Font angles run anticlockwise while Turn runs clockwise on the screen, hence the complement to
  // 360.
  const int turn = (360 - angle % 360) % 360;
  if (circle) {
    // The circle's cell is a square with 12 pixels to spare over the longer side, and the text
    // turns about its centre, so the cell keeps its size at any angle. A 40 by 20 text gets a 52
    // by 52 cell and starts at (6, 16) before turning.
    const int a = std::max(text.cx, text.cy) + 12;
    const int tx = a / 2 - text.cx / 2, ty = a / 2 - text.cy / 2;
    const POINT centre{a / 2, a / 2};
    const POINT points[5] = {{tx, ty}, {tx, ty + text.cy}, {tx + text.cx, ty + text.cy}, {tx + text.cx, ty},
                             {tx + 1, ty + 5}};
    for (int i = 0; i < 5; ++i) {
      const POINT p = Turn(POINT{points[i].x - centre.x, points[i].y - centre.y}, turn);
      (i < 4 ? t.corners[i] : t.origin) = POINT{p.x + centre.x, p.y + centre.y};
    }
    t.box = SIZE{a, a};
    return t;
  }
  // The fifth point is where the text output starts: 1 right and 5 down, half of the 2 by 10
  // margin that TextBox adds.
  const POINT points[5] = {{0, 0}, {0, text.cy}, {text.cx, text.cy}, {text.cx, 0}, {1, 5}};
  POINT turned[5];
  LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 5; ++i) {
    turned[i] = Turn(points[i], turn);
    minX = i ? std::min(minX, turned[i].x) : turned[i].x;
    minY = i ? std::min(minY, turned[i].y) : turned[i].y;
  }
  // Shifts the turned points so that the cell begins at (0, 0). A 100 by 20 box at 90 degrees is
  // turned by 270: the corners span x 0 to 20 and y -100 to 0, the cell becomes 20 by 100, and the
  // start point (1, 5) ends at (5, 99), near the bottom, from where the text runs upwards.
  for (int i = 0; i < 5; ++i) {
    turned[i] = POINT{turned[i].x - minX, turned[i].y - minY};
    maxX = std::max(maxX, turned[i].x);
    maxY = std::max(maxY, turned[i].y);
    (i < 4 ? t.corners[i] : t.origin) = turned[i];
  }
  t.box = SIZE{maxX, maxY};
  return t;
}

// The font of a stamp or pattern text, from the dialog font of the control's
// parent; null when none can be made.
HFONT MakeFont(ControlRecord* control, const WCHAR* face, int style, int points, int angle, int shortSide,
               int resolution) {
  LOGFONTW font{};
  HWND parent = control && control->window ? GetParent(control->window) : nullptr;
  // Without a parent or a dialog font the structure stays zeroed, and the fields set below are
  // enough to create a font.
  if (auto dialogFont = parent ? reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr)
    GetObjectW(dialogFont, sizeof font, &font);
  font.lfCharSet = 1;
  font.lfPitchAndFamily = 0;
  size_t n = 0;
  // Copies at most the face name's capacity less one, leaving room for the terminator. A null or
  // empty face clears the dialog font's name as well.
  for (; face && face[n] && n + 1 < std::size(font.lfFaceName); ++n) font.lfFaceName[n] = face[n];
  font.lfFaceName[n] = 0;
  // The page's short side in whole inches; below one inch it counts as one.
  const int inches = resolution > 0 ? std::max(shortSide / resolution, 1) : 1;
  // The page's short side is shown as 50 pixels, so one inch of paper is 50 / inches pixels and a
  // point is 1/72 of that. With 48 points on 4960 dots at 600 per inch, the side counts as 8
  // inches and the height is 33 / 8 = 4. The minimums below keep small text from shrinking to
  // nothing or to a height of 0, which would select a default size.
  int height = MulDiv(points, 50, 72) / inches;
  if (angle != 0 && height <= 2) height = 3;
  if (angle == 0 && height <= 1) height = 2;
  font.lfHeight = height;
  // Both fields are in tenths of a degree, and are set alike so that the characters turn with
  // their base line.
  font.lfEscapement = font.lfOrientation = angle * 10;
  font.lfWeight = (style == 1 || style == 3) ? FW_BOLD : FW_DONTCARE;
  font.lfItalic = (style == 2 || style == 3) ? 1 : 0;
  return CreateFontIndirectW(&font);
}

// The text box: the extent, widened to the characters' ABC widths with the
// overhangs of the first and last, plus 2 by 10.
SIZE TextBox(HDC dc, const WCHAR* text, int length) {
  SIZE extent{};
  // Measures with the font selected in the context, so the caller selects the text's font first.
  GetTextExtentPoint32W(dc, text, length, &extent);
  int sum = 0, firstA = 0, lastC = 0;
  for (int i = 0; i < length; ++i) {
    ABC abc{};
    // The call fails for fonts that are not TrueType or OpenType. The sum then stays short and the
    // plain extent decides the width.
    if (!GetCharABCWidthsW(dc, text[i], text[i], &abc)) continue;
    sum += abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
    if (i == 0) firstA = abc.abcA;
    if (i == length - 1) lastC = abc.abcC;
  }
  // A negative overhang has already reduced the sum, so subtracting it again restores the room for
  // the part of the character that sticks out.
  if (firstA < 0) sum += -firstA;
  if (lastC < 0) sum += -lastC;
  return SIZE{std::max<LONG>(extent.cx, sum) + 2, extent.cy + 10};
}

// One cell of a stamp text at (left, top): the text and its effect.
void DrawCell(HDC dc, const TurnedText& t, int left, int top, const WCHAR* text, int length, int effect) {
  TextOutW(dc, left + t.origin.x, top + t.origin.y, text, length);
  if (effect == kEffectBox) {
    MoveToEx(dc, left + t.corners[0].x, top + t.corners[0].y, nullptr);
    // Index 4 wraps to corner 0 and closes the frame.
    for (int i = 1; i <= 4; ++i) LineTo(dc, left + t.corners[i % 4].x, top + t.corners[i % 4].y);
  } else if (effect == kEffectCircle) {
    // Relies on the null brush selected by Ink; a filled ellipse would cover the text just drawn.
    Ellipse(dc, left, top, left + t.box.cx, top + t.box.cy);
  }
}

// The page area (its origin in the composition) and its size.
struct PageArea {
  int W = 0, H = 0, left = 0, top = 0;
};

// Draws a text repeated or in one cell, in the colour already selected.
struct TextRun {
  const WCHAR* text;
  int length;
  int effect;
  TurnedText layout;
};

void DrawTextStamp(HDC dc, const PageArea& a, const TextRun& run, bool tile, int position) {
  if (tile) {
    // One pixel is added to each step, which separates the cells and keeps the loops advancing
    // even for an empty cell. Cells at the right and bottom edges are cut off by the bitmap.
    for (int top = 0; top < a.H; top += run.layout.box.cy + 1)
      for (int left = 0; left < a.W; left += run.layout.box.cx + 1)
        DrawCell(dc, run.layout, left, top, run.text, run.length, run.effect);
    return;
  }
  const POINT cell = Place(position, a.W, a.H, run.layout.box.cx, run.layout.box.cy);
  DrawCell(dc, run.layout, cell.x, cell.y, run.text, run.length, run.effect);
}

// Selects the colour's pen and text colour with a transparent background and
// no brush; restores the context's own at the end.
class Ink {
 public:
  // Without a pen the context keeps the one it has. The transparent background also matters for
  // outlined text, where an opaque one would add the character boxes to the path.
  Ink(HDC dc, COLORREF colour) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour)) {
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    if (pen_) oldPen_ = SelectObject(dc, pen_);
    oldBrush_ = SelectObject(dc, GetStockObject(NULL_BRUSH));
  }
  Ink(const Ink&) = delete;
  Ink& operator=(const Ink&) = delete;
  ~Ink() {
    if (pen_) {
      // A pen still selected into a context cannot be deleted, so the old one goes back first. The
      // text colour and background mode stay as set; here the context is a temporary one that is
      // freed soon after.
      SelectObject(dc_, oldPen_);
      DeleteObject(pen_);
    }
    SelectObject(dc_, oldBrush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr;
};

// Selects a font into a context for a scope and deletes it afterwards.
class FontIn {
 public:
  // Takes over the font, which may be null: nothing is selected then, and the object tests false.
  FontIn(HDC dc, HFONT font) : dc_(dc), font_(font) {
    if (font_) old_ = SelectObject(dc_, font_);
  }
  FontIn(const FontIn&) = delete;
  FontIn& operator=(const FontIn&) = delete;
  ~FontIn() {
    if (font_) {
      SelectObject(dc_, old_);
      DeleteObject(font_);
    }
  }
  explicit operator bool() const { return font_ != nullptr; }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_ = nullptr;
};

// The page's short side in printer dots and the resolution.
void PageDots(DriverContext* ctx, int* shortSide, int* resolution) {
  *shortSide = std::min(Value(ctx, kItemQdmDstPaperWidthDot), Value(ctx, kItemQdmDstPaperLengthDot));
  *resolution = Value(ctx, kItemQdmDstResolutionW);
}

}  // namespace

void PreviewPaintControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect) {
  SheetState* sheet = UiGetSheetState(ctx);
  // Has to stay ahead of the changes to the sheet state, because the only restoring is done at the
  // end of the method. An early return added further down would leave the altered colours and
  // context behind.
  if (!sheet || !control || !control->node || !CtlFirstOptionEntry(control->node)) return;
  const DWORD face = sheet->faceColour;
  const bool pickOne = (ModelReadNode(control->node).kind & 0xFF) == 1;
  // 0 means no particular option is wanted. A pick-one control that is linked then shows its first
  // option that is not hidden; other kinds show their options as layers.
  const uint16_t current = pickOne && !control->link ? CtlGetValue(ctx, control) : 0;
  uint32_t flags = 0;
  if (const auto* picture = CtlGetExtraAs<ExtraPictureDeps>(control, kExtraPictureDeps)) {
    for (int i = 0; i < 6; ++i) {
      const uint32_t item = picture->words[2 + i] ? picture->words[2 + i] : kPictureSettings[i];
      // Settings are centred on 0 and the adjustment values on 50, so a setting of 0 leaves the
      // colour unchanged and -10 becomes 40.
      sheet->colourAdjust[i] = Value(ctx, item) + kNeutral;
    }
    flags |= kPicCanvas;
  }
  const bool given = dc && rect;
  if (given)
    sheet->paintDc = dc;
  else if (CtlGetExtra(control, kExtraPreviewDeps))
    sheet->faceColour = RGB(255, 255, 255);
  PicBeginComposition(ctx);
  bool pageRaised = false;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    // Returning true moves on to the next option, false ends the walk.
    if (current && o.id != current) return true;
    Event56 e56{control, o.id, kNoAnswer};
    CtxBroadcastEvent(ctx, kModEventOptionBrightness, &e56);
    uint32_t drawFlags = flags;
    if (e56.answer != kNoAnswer) {
      // The answered brightness replaces the control's own adjustment, and the other five values
      // go to neutral. These values and the adjusted-draw mark stay in force for later options of
      // the same control, whereas the canvas flag applies to this option alone.
      sheet->colourAdjust[0] = static_cast<int32_t>(e56.answer) + kNeutral;
      for (int i = 1; i < 6; ++i) sheet->colourAdjust[i] = kNeutral;
      drawFlags |= kPicCanvas;
      sheet->adjustedDraw = 1;
    }
    if (RuleIsOptionHidden(control->node, o.id, ctx) == 1) return true;
    if (given)
      PicDrawPicture(ctx, dialog, control, dc, rect, o.id, drawFlags, 1);
    else
      PicDrawPicture(ctx, dialog, control, nullptr, nullptr, o.id, drawFlags, 0);
    const bool portrait = InList(kPortraitPages, o.id), landscape = InList(kLandscapePages, o.id);
    // The page event goes out once per paint, for the first page picture, and after that picture
    // is drawn, because the patterns copy or darken what the composition already shows.
    if (!pageRaised && (portrait || landscape)) {
      pageRaised = true;
      RECT area{};
      // Moved to the origin, since the receivers place the page within the composition and not
      // within the caller's context.
      if (given)
        area = RECT{0, 0, rect->right - rect->left, rect->bottom - rect->top};
      else if (control->window)
        GetClientRect(control->window, &area);
      int32_t row = -1;
      PicFindLayoutRow(o.id, &row);
      const SIZE page = portrait ? kPortraitArea : kLandscapeArea;
      Event7 e7{control, static_cast<uint64_t>(page.cx), static_cast<uint64_t>(page.cy), dc, &area,
                static_cast<uint64_t>(row < 0 ? 0 : row)};
      CtxBroadcastEvent(ctx, kModEventDrawOnPage, &e7);
    }
    // A pick-one control is finished with one picture. For the others, later layers let the ones
    // beneath show through; a hidden option returns earlier, so the first visible one is still
    // drawn over the background.
    if (pickOne) return false;
    flags |= kPicOverlay;
    return true;
  });
  // Everything changed for this paint goes back to its resting value, as the sheet state is shared
  // with the other controls.
  sheet->adjustedDraw = 0;
  PicEndComposition(ctx, given ? nullptr : control->window, given ? rect : nullptr);
  sheet->paintDc = nullptr;
  for (int32_t& v : sheet->colourAdjust) v = kNeutral;
  sheet->faceColour = face;
}

void PreviewDrawStamp(DriverContext* ctx, ControlRecord* control, int pageWidth, int pageHeight, HDC,
                      const RECT* rect) {
  SheetState* sheet = UiGetSheetState(ctx);
  const auto* extra = CtlGetExtraAs<ExtraPreviewDeps>(control, kExtraPreviewDeps);
  // Drawing goes to the composition and not to the context passed in, so nothing happens outside a
  // composition or while the watermark function is off.
  if (!sheet || !extra || !rect || !sheet->compositionDc || Option(ctx, kItemQdmFuncSelectWaterMark) == 0) return;
  // A 0 word in the control's block selects the standard setting at the same index.
  const auto setting = [&](PreviewWord w) { return extra->words[w] ? extra->words[w] : kPreviewSettings[w]; };
  const auto value = [&](PreviewWord w) { return Value(ctx, setting(w)); };
  PageArea a;
  // Leaves out the page picture's border. A 50 by 69 page gives 48 by 67, and in a 100 by 100
  // rectangle it starts at (50 - 24 - 1, 50 - 33 - 2) = (25, 15).
  a.W = pageWidth - 2;
  a.H = pageHeight - 2;
  if (a.W <= 0 || a.H <= 0) return;
  a.left = (rect->left + rect->right) / 2 - a.W / 2 - 1;
  a.top = (rect->top + rect->bottom) / 2 - a.H / 2 - (a.W < a.H ? 2 : 3);
  int shortSide = 0, resolution = 0;
  PageDots(ctx, &shortSide, &resolution);
  const bool opaque = value(kWOpaque) != 0;
  // The bitmap is made to match the composition's context; one made from a fresh memory context
  // would be monochrome.
  PicMemoryDc preview(sheet->compositionDc, CreateCompatibleBitmap(sheet->compositionDc, a.W, a.H));
  HDC pd = preview.dc();
  if (!pd) return;
  // An opaque stamp is drawn on a copy of the page, which then replaces the page. Otherwise the
  // stamp is drawn on white and combined by AND at the end: white leaves the page as it is, and
  // the stamp darkens it while the page's lines remain visible.
  if (opaque)
    BitBlt(pd, 0, 0, a.W, a.H, sheet->compositionDc, a.left, a.top, SRCCOPY);
  else
    PatBlt(pd, 0, 0, a.W, a.H, WHITENESS);

  const int kind = Option(ctx, kItemQdmWmKind);
  if (kind == kStampText) {
    // A density of 40 gives level 153 and 100 gives level 0, the strongest colour.
    const int g = MulDiv(255, 100 - value(kWDensity), 100);
    const COLORREF colour = PreviewColour(value(kWColour), g);
    WCHAR text[kCtlTextChars] = {}, faceName[LF_FACESIZE] = {};
    if (ItemRecord* r = ItemFindById(ctx, setting(kWChar))) ItemReadText(ctx, r, text, std::size(text));
    if (ItemRecord* r = ItemFindById(ctx, setting(kWFont))) ItemReadText(ctx, r, faceName, std::size(faceName));
    const int angle = value(kWAngle), effect = value(kWEffect);
    // Font and ink are declared after the bitmap's context, so they are deselected and freed
    // before it goes.
    FontIn font(pd, MakeFont(control, faceName, value(kWStyle), value(kWPoint), angle, shortSide, resolution));
    Ink ink(pd, colour);
    int length = 0;
    while (text[length]) ++length;
    if (font && length) {
      const SIZE box = TextBox(pd, text, length);
      const TextRun run{text, length, effect, LayOut(box, angle, effect == kEffectCircle)};
      // Opened after the measuring, so that the path holds nothing but the stamp's text.
      if (effect == kEffectOutline) BeginPath(pd);
      DrawTextStamp(pd, a, run, value(kWTile) == 1, value(kWPosi));
      if (effect == kEffectOutline) {
        EndPath(pd);
        StrokePath(pd);
      }
    }
  } else if (kind == kStampImage) {
    WCHAR path[kCtlTextChars] = {};
    if (ItemRecord* r = ItemFindById(ctx, setting(kWImage))) ItemReadText(ctx, r, path, std::size(path));
    int bw = 0, bh = 0;
    // The check of the short side also protects the division in the scaling below.
    HBITMAP image = path[0] && shortSide > 0 ? PicLoadBitmapFile(path, &bw, &bh) : nullptr;
    if (image) {
      const int p = value(kWScale), perHundred = resolution / 100;
      const auto side = [&](int v) {
        // One image pixel counts as resolution / 100 printer dots, and the dots are scaled to the
        // 50-pixel page. 300 pixels at 100 percent, 600 per inch and 4960 dots give 300 * 6 * 50 /
        // 4960 = 18. The 64-bit product avoids overflow, and the lower limit of 1 keeps a tiny
        // image visible and the tiling loops moving.
        const int64_t s = static_cast<int64_t>(v) * p / 100 * perHundred * 50 / shortSide;
        return v > 0 ? static_cast<int>(std::clamp<int64_t>(s, 1, kGdiMaxSide)) : 0;
      };
      const int boxW = side(bw), boxH = side(bh);
      // Takes over the image, so it is freed even when nothing is drawn.
      PicMemoryDc source(pd, image);
      HDC src = source.dc();
      if (src && boxW > 0 && boxH > 0) {
        SetStretchBltMode(pd, COLORONCOLOR);
        if (value(kWTile) == 1) {
          // The image is scaled once into a cell and the cell is then copied, which spares a
          // stretch for each tile.
          PicMemoryDc cell(pd, CreateCompatibleBitmap(pd, boxW, boxH));
          if (cell) {
            StretchBlt(cell.dc(), 0, 0, boxW, boxH, src, 0, 0, bw, bh, SRCCOPY);
            for (int top = 0; top < a.H; top += boxH)
              for (int left = 0; left < a.W; left += boxW) BitBlt(pd, left, top, boxW, boxH, cell.dc(), 0, 0, SRCCOPY);
          }
        } else {
          const POINT at = Place(value(kWPosi), a.W, a.H, boxW, boxH);
          StretchBlt(pd, at.x, at.y, boxW, boxH, src, 0, 0, bw, bh, SRCCOPY);
        }
      }
    }
  }
  BitBlt(sheet->compositionDc, a.left, a.top, a.W, a.H, pd, 0, 0, opaque ? SRCCOPY : SRCAND);
}

void PreviewDrawCopyGuard(DriverContext* ctx, ControlRecord* control, int pageWidth, int pageHeight, HDC,
                          const RECT* rect) {
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet || !control || !rect || !sheet->compositionDc) return;
  const uint16_t id = control->controlId;
  // Other controls can receive the same page event, so the two copy-guard pages are picked out by
  // their identifiers.
  if ((id != kCopyGuardPrinted && id != kCopyGuardCopied) || Option(ctx, kItemQdmFuncSelectCopyProtect) == 0) return;
  PageArea a;
  a.W = pageWidth - 2;
  a.H = pageHeight - 2;
  if (a.W <= 0 || a.H <= 0) return;
  a.left = (rect->left + rect->right) / 2 - a.W / 2 - 2;
  a.top = (rect->top + rect->bottom) / 2 - a.H / 2 - (a.W < a.H ? 2 : 1);
  int shortSide = 0, resolution = 0;
  PageDots(ctx, &shortSide, &resolution);
  PicMemoryDc preview(sheet->compositionDc, CreateCompatibleBitmap(sheet->compositionDc, a.W, a.H));
  HDC pd = preview.dc();
  if (!pd) return;
  // Starts from the page as drawn, so the plain copy at the end changes only what is painted in
  // between.
  BitBlt(pd, 0, 0, a.W, a.H, sheet->compositionDc, a.left, a.top, SRCCOPY);

  const bool guard = Option(ctx, kItemQdmCopyProtectFuncSelectCopyGuard) != 0;
  const int d = id == kCopyGuardCopied && guard ? static_cast<int>(ModelGetDefault(kItemQdmCopyProtectDensity, ctx))
                                                : Value(ctx, kItemQdmCopyProtectDensity);
  // Density 5 gives level 0, the full colour; 2 gives 255 * 3 / 5 = 153; 0 gives white.
  const int g = 255 * (kCopyGuardDensityMax - d) / kCopyGuardDensityMax;
  const COLORREF colour = PreviewColour(Value(ctx, kItemQdmCopyProtectColor), g);
  const RECT all{0, 0, a.W, a.H};
  const auto fill = [&] {
    if (HBRUSH brush = CreateSolidBrush(colour)) {
      FillRect(pd, &all, brush);
      DeleteObject(brush);
    }
  };
  if (id == kCopyGuardPrinted) fill();
  if (id == kCopyGuardCopied) {
    if (guard) fill();
    WCHAR text[kCtlTextChars] = {}, faceName[LF_FACESIZE] = {};
    if (ItemRecord* r = ItemFindById(ctx, kItemQdmCopyProtectChar)) ItemReadText(ctx, r, text, std::size(text));
    if (ItemRecord* r = ItemFindById(ctx, kItemQdmCopyProtectFontName))
      ItemReadText(ctx, r, faceName, std::size(faceName));
    int length = 0;
    while (text[length]) ++length;
    const int angle = Value(ctx, kItemQdmCopyProtectAngle), style = Value(ctx, kItemQdmCopyProtectFontStyle);
    const int points = Value(ctx, kItemQdmCopyProtectFontPoint);
    const bool outline = Option(ctx, kItemQdmCopyProtectFuncSelectOutline) != 0;
    const bool reverse = Option(ctx, kItemQdmCopyProtectFuncSelectReverse) == 1;
    // Turns by half a circle and keeps 0 to 359 in that range: 30 becomes 210, and 210 becomes 30.
    const int reversedAngle = angle * 10 < 1800 ? angle + 180 : angle - 180;
    Ink ink(pd, colour);
    FontIn normal(pd, MakeFont(control, faceName, style, points, angle, shortSide, resolution));
    if (normal && length) {
      const SIZE box = TextBox(pd, text, length);
      const TextRun run{text, length, 0, LayOut(box, angle, false)};
      if (outline) BeginPath(pd);
      if (Option(ctx, kItemQdmCopyProtectFuncSelectRepeat) == 1) {
        // The line pitch is reduced to preview pixels: 140 adds 2 pixels between rows.
        const int gap = Value(ctx, kItemQdmCopyProtectLinePitch) / kLinePitchPerPixel;
        // Null when reversing is off or the font cannot be made; the rows then all run the same
        // way.
        HFONT turnedFont =
            reverse ? MakeFont(control, faceName, style, points, reversedAngle, shortSide, resolution) : nullptr;
        TurnedText turned{};
        if (turnedFont) {
          // The reversed text is measured in its own font. The normal font goes back afterwards,
          // because the even rows and the cleanup of the font holder expect it.
          HGDIOBJ before = SelectObject(pd, turnedFont);
          turned = LayOut(TextBox(pd, text, length), reversedAngle, false);
          SelectObject(pd, before);
        }
        // At least 1, so that the row loop ends whatever the pitch.
        const int step = std::max<int>(run.layout.box.cy + gap, 1);
        int rowIndex = 0;
        for (int top = 0; top < a.H; top += step, ++rowIndex) {
          if (turnedFont && rowIndex % 2 == 1) {
            HGDIOBJ before = SelectObject(pd, turnedFont);
            // Reversed rows are laid from the right edge. Half a turn mirrors the start point
            // within the cell: in a 42-pixel cell a start at 1 moves to 41, and (right - 42) + 41
            // is the same as right - 1, hence the normal layout's x here.
            for (int right = a.W; right > -turned.box.cx; right -= turned.box.cx + 1)
              TextOutW(pd, right - run.layout.origin.x, top + turned.origin.y, text, length);
            SelectObject(pd, before);
          } else {
            for (int left = 0; left < a.W; left += run.layout.box.cx + 1)
              TextOutW(pd, left + run.layout.origin.x, top + run.layout.origin.y, text, length);
          }
        }
        // Safe to delete at this point because each use above has put the previous font back into
        // the context.
        if (turnedFont) DeleteObject(turnedFont);
      } else {
        DrawTextStamp(pd, a, run, false, Value(ctx, kItemQdmCopyProtectPosi));
      }
      if (outline) {
        EndPath(pd);
        StrokePath(pd);
      }
    }
  }
  BitBlt(sheet->compositionDc, a.left, a.top, a.W, a.H, pd, 0, 0, SRCCOPY);
}
