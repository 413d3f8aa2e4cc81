// The dialog table's own rows on the window model with the sample model: the
// help, tooltip, information and lock texts they name exist, the preset
// page's source-tray combo refuses a greyed tray with its information text,
// and the balance page's brightness and contrast bars step and paint as their
// scroll blocks say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/model-records.h"
#include "core/model/res-strings.h"
#include "pages-fixture.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "ui/host/help-tooltip.h"

namespace voxt::test {
namespace {

constexpr uint16_t kPresetPage = 1001, kBalancePage = 1038;
constexpr uint16_t kSourceCombo = 2007, kBrightnessBar = 2264, kContrastBar = 2267, kRedBar = 2273;
constexpr uint16_t kA3 = 40, kA4 = 41;                         // paper options
constexpr uint16_t kAutoTray = 7, kTray2 = 3, kLargeTray = 11;  // source options

class ControlRowsTest : public UiPageWindowsTest {
 protected:
  // The English bundle's text of a string number.
  std::u16string BundleText(uint16_t id) {
    WCHAR text[1025] = {};
    LoadStringW(static_cast<HINSTANCE>(ResLoadLanguageDll(ctx)), id, text, 1025);
    return text;
  }
  int RowOf(HWND page, int id, LPARAM data) {
    for (int i = 0; i < static_cast<int>(VxWinRows(page, id).size()); ++i)
      if (VxWinItemData(page, id, i) == data) return i;
    return -1;
  }
};

// Every help identifier of a row names a topic of the help file and every
// tooltip, information and lock string is a text of the bundle; each control
// the sample model offers has both help and a tooltip.
TEST_F(ControlRowsTest, RowsNameTopicsAndTextsThatExist) {
  int count = 0, offered = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  ASSERT_EQ(count, 80);
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < rows[i].controlCount; ++k) {
      const ControlRecord& c = UiControls(&rows[i])[k];
      SCOPED_TRACE(testing::Message() << rows[i].dialogId << " " << c.controlId);
      if (c.helpId) {
        EXPECT_NE(UiFindHelpTopic(c.helpId), nullptr);
      }
      for (uint16_t text : {c.tooltipStringId, c.infoStringId, c.lockStringId}) {
        if (text) {
          EXPECT_FALSE(BundleText(text).empty()) << text;
        }
      }
      // A node the model marks of unknown type is not offered.
      if (c.node && c.item && !(ModelGetNodeKindRaw(static_cast<uint16_t>(c.item->item), ctx) & kKindTypeUnknown)) {
        ++offered;
        EXPECT_NE(c.helpId, 0);
        EXPECT_NE(c.tooltipStringId, 0);
      }
    }
  }
  EXPECT_EQ(offered, 23);
}

// A tray the model's rules grey for the paper is refused at once on the
// preset page: the information box with the combo's text, the previous tray
// selected again and kept. A tray the rules allow is taken.
TEST_F(ControlRowsTest, PresetPageRefusesAGreyedTray) {
  const struct {
    uint16_t paper, tray;
    bool refused;
  } cases[] = {{kA3, kLargeTray, true}, {kA4, kLargeTray, false}, {kA3, kTray2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "paper " << c.paper << " tray " << c.tray);
    ItemSetOptionId(ctx, kItemDmPaperSize, c.paper);
    ItemSetOptionId(ctx, kItemDmDefaultSource, kAutoTray);
    HWND page = OpenPage(kPresetPage);
    ASSERT_NE(page, nullptr);
    const int before = VxWinSelection(page, kSourceCombo);
    ASSERT_EQ(VxWinItemData(page, kSourceCombo, before), kAutoTray);
    const int row = RowOf(page, kSourceCombo, c.tray);
    ASSERT_GE(row, 0);
    Boxes();
    ASSERT_TRUE(VxWinSelect(page, kSourceCombo, row));
    const std::vector<VxMsgBoxShown> log = VxMsgBoxLog();
    const std::vector<std::u16string> boxes = Boxes();
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], BundleText(Control(kPresetPage, kSourceCombo)->infoStringId));
      EXPECT_EQ(log.back().caption, u"Information");
      EXPECT_EQ(log.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
      EXPECT_EQ(ItemGetOptionId(ctx, kItemDmDefaultSource), kAutoTray);
      EXPECT_EQ(VxWinSelection(page, kSourceCombo), before);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(ItemGetOptionId(ctx, kItemDmDefaultSource), c.tray);
    }
    pages_.CloseAll();
  }
}

// The brightness and contrast bars page by their block's two steps (ten
// without one) and paint their own picture in the shaft; a balance bar
// without a picture does not answer for its colour.
TEST_F(ControlRowsTest, BalanceBarsStepAndPaintTheirPictures) {
  HWND page = OpenPage(kBalancePage);
  ASSERT_NE(page, nullptr);
  const int a = GetSystemMetrics(SM_CXHSCROLL);
  for (auto [bar, item, picture] : {std::tuple{kBrightnessBar, kItemQdmBrightness, 6162},
                                    std::tuple{kContrastBar, kItemQdmContrast, 6163}}) {
    SCOPED_TRACE(bar);
    HWND window = Control(kBalancePage, bar)->window;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(VxWinScroll(page, bar, SB_THUMBPOSITION, 0));
    ASSERT_TRUE(VxWinScroll(page, bar, SB_PAGERIGHT, 0));
    EXPECT_EQ(ItemGetValue(ctx, item), 2u);
    EXPECT_EQ(SendMessageW(page, WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(window)),
              reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));

    // The picture at the shaft's left edge, right of the thumb near the
    // minimum: its frame, fill and number, each of its colours shown as one
    // colour of the page's own (pictures are adjusted to the printer's
    // colours).
    InvalidateRect(window, nullptr, TRUE);
    VxWinPump();
    VxPixels shown, drawn;
    ASSERT_TRUE(VxGdiWindowPixels(window, &shown));
    HBITMAP bitmap = LoadBitmapW(static_cast<HINSTANCE>(ResLoadLanguageDll(ctx)), MAKEINTRESOURCEW(picture));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(VxGdiBitmapPixels(bitmap, &drawn));
    DeleteObject(bitmap);
    ASSERT_GE(shown.width, 2 * a + drawn.width);
    std::map<uint32_t, uint32_t> colours;
    int conflicts = 0;
    for (int y = 1; y < std::min(shown.height, drawn.height) - 1; ++y) {
      for (int x = a + 2; x < drawn.width - 1; ++x) {
        auto [at, added] = colours.emplace(drawn.At(x, y), shown.At(a + x, y));
        conflicts += !added && at->second != shown.At(a + x, y);
      }
    }
    EXPECT_EQ(conflicts, 0);
    std::set<uint32_t> distinct;
    for (const auto& [from, to] : colours) distinct.insert(to);
    EXPECT_GE(colours.size(), 2u);
    EXPECT_EQ(distinct.size(), colours.size());
  }
  HWND plain = Control(kBalancePage, kRedBar)->window;
  EXPECT_NE(SendMessageW(page, WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(plain)),
            reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
}

}  // namespace
}  // namespace voxt::test
