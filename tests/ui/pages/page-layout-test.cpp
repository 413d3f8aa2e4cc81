// Every page of both property sheets of the demo printer's full model, opened
// from its grid template as a person sees it: no two shown controls overlap,
// every caption fits its control in the font it is drawn with, and no caption
// that shows is empty or a symbol's name.
#include <string>
#include <vector>

#include "pages-fixture.h"
#include "platform/gdi.h"
#include "ui/host/control-handlers.h"
#include "ui/host/property-sheets.h"

namespace voxt::test {
namespace {

class PageLayoutTest : public UiPageWindowsTest {
 protected:
  void BeforeContext() override {
    UiPageWindowsTest::BeforeContext();
    InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/../../models/QD41VXF1.DAT"));
  }
};

std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  std::u16string out = name;
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// The width of `text` in the window's font, as the window model draws it.
int TextWidth(HWND window, const std::u16string& text) {
  HDC dc = GetDC(window);
  if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(window, dc);
  return size.cx;
}

// A caption made of a table name rather than words.
bool LooksLikeSymbol(const std::u16string& text) {
  if (text.find(u"QPD_") != std::u16string::npos || text.find(u"IDC_") != std::u16string::npos ||
      text.rfind(u"S#", 0) == 0)
    return true;
  bool lower = false;
  for (char16_t c : text) lower = lower || (c >= u'a' && c <= u'z');
  return text.find(u'_') != std::u16string::npos && !lower;
}

// What a shown control writes, and the room it leaves the text: an empty
// `text` with `needed` false is a control that shows no caption.
struct Caption {
  std::u16string text;
  int room = 0;
  bool needed = false;
};

Caption CaptionOf(DriverContext* ctx, HWND page, const ControlRecord& c) {
  HWND w = c.window;
  RECT r{};
  GetClientRect(w, &r);
  const int width = r.right - r.left;
  const std::u16string cls = ClassOf(w);
  const auto style = static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE));
  if (cls == u"button") {
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) {
      // The face paints the caption string of its row, else the window's text.
      int count = 0;
      const ButtonCaptionRow* rows = BtnCaptionRows(&count);
      WCHAR text[256] = {};
      for (int i = 0; i < count; ++i)
        if (rows[i].controlId == c.controlId) {
          if (rows[i].stringId == kCaptionEmpty) return {};
          UiResLoadString(ctx, rows[i].stringId, text, 256, 1);
        }
      return {text[0] ? std::u16string(text) : VxWinText(w), width - 4, true};
    }
    if (type == BS_GROUPBOX) return {VxWinText(w), width - 8, true};
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return {VxWinText(w), width - 4, true};
    return {VxWinText(w), width - 17, true};  // check box or radio button
  }
  if (cls == u"static") {
    const DWORD type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) return {};
    if (c.type == 2 || c.type == 3) return {VxWinText(w), width, false};  // a picture's place
    return {VxWinText(w), width, true};
  }
  if (cls == u"combobox" && !(style & CBS_OWNERDRAWFIXED)) {
    const auto rows = VxWinRows(page, c.controlId);
    const int at = VxWinSelection(page, c.controlId);
    if (at < 0 || static_cast<size_t>(at) >= rows.size()) return {};
    return {rows[static_cast<size_t>(at)], width - 19, false};
  }
  if (cls == u"combobox") {
    // The owner-drawn field: the choice after its 16-pixel picture.
    const auto rows = VxWinRows(page, c.controlId);
    const int at = VxWinSelection(page, c.controlId);
    if (at < 0 || static_cast<size_t>(at) >= rows.size()) return {};
    return {rows[static_cast<size_t>(at)], width - 19 - 20, false};
  }
  return {};
}

TEST_F(PageLayoutTest, EveryPageOfBothSheetsIsReadableAndNothingOverlaps) {
  for (const uint16_t sheet : {kDlgKindDocumentPage, kDlgKindDevicePage}) {
    int cursor = 0, pages = 0;
    while (const DialogRecord* shownPage = PageNextShown(ctx, sheet, &cursor)) {
      const uint16_t id = shownPage->dialogId;
      SCOPED_TRACE("dialog " + std::to_string(id));
      ++pages;
      HWND page = OpenPage(id);
      ASSERT_NE(page, nullptr);
      const DialogRecord* d = Dialog(id);
      struct Placed {
        uint16_t id;
        RECT r;
      };
      std::vector<Placed> placed;
      int captions = 0;
      for (int i = 0; i < d->controlCount; ++i) {
        const ControlRecord& c = d->controls[i];
        if (!c.window || !IsWindowVisible(c.window)) continue;
        RECT r{};
        GetWindowRect(c.window, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        for (const Placed& p : placed) {
          RECT both{};
          EXPECT_FALSE(IntersectRect(&both, &p.r, &r)) << "controls " << p.id << " and " << c.controlId << " overlap";
        }
        placed.push_back({c.controlId, r});
        const Caption caption = CaptionOf(ctx, page, c);
        const std::string text = VxWideToUtf8(caption.text);
        if (caption.needed) {
          EXPECT_FALSE(caption.text.empty()) << "control " << c.controlId << " shows no caption";
          ++captions;
        }
        if (caption.text.empty()) continue;
        EXPECT_FALSE(LooksLikeSymbol(caption.text)) << "control " << c.controlId << " reads \"" << text << "\"";
        EXPECT_LE(TextWidth(c.window, caption.text), caption.room)
            << "control " << c.controlId << " cuts \"" << text << "\"";
      }
      EXPECT_GT(captions, 0);
      pages_.CloseAll();
    }
    EXPECT_GT(pages, 1) << "sheet kind " << sheet;
  }
}

}  // namespace
}  // namespace voxt::test
