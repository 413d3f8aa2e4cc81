// TrueType font substitution: the device fonts across both lists, the
// substitute of a family, the list line's format, the table rebuilt from the
// list, the table kept aside until the snapshot pop, and the substitution
// dialogs on the window model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../language-bundle.h"
#include "core/model/dialog-find.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/snapshot.h"
#include "pages-fixture.h"
#include "platform/resources.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "tables/name-tables.h"
#include "ui/host/binding.h"
#include "ui/host/page-template.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/fonts.h"

namespace voxt::test {
namespace {

constexpr uint16_t kSubstitution = 1009, kUserTrueType = 4004;
constexpr int kTrueTypeList = 2385, kDeviceList = 2384;

class FontsTest : public UiPagesTest {
 protected:
  void BeforeContext() override {
    UiPagesTest::BeforeContext();
    std::vector<VxBundleItem> items;
    ASSERT_TRUE(AddGridDialogs({kSubstitution, kUserTrueType}, &items));
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), items));
    const std::filesystem::path fonts = Host(u"C:\\Windows") + "/Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* f : {"Arial.ttf", "Book Serif.ttf", "@Book Serif.ttf", "Type Mono.fon"})
      WriteAll((fonts / f).string(), "font");
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(BindSheetControls());
    SetList(kItemQdmDeviceFontNum, kItemQdmDeviceFont, {u"Roman", u"Courier", u"@Gothic"});
    SetList(kItemQdmOptionFontNum, kItemQdmOptionFont, {u"Script"});
    SetTable({{u"Arial", u"Courier"}});
  }
  void TearDown() override {
    VxWinReset();
    UiPagesTest::TearDown();
  }

  void SetList(uint32_t countItem, uint32_t listItem, const std::vector<std::u16string>& names) {
    auto* entries = static_cast<DeviceFontEntry*>(std::calloc(names.size() + 1, sizeof(DeviceFontEntry)));
    for (size_t i = 0; i < names.size(); ++i) VxWideCopy(entries[i].name, 32, names[i]);
    Put(listItem, ItemBufferAdd(ctx, entries, static_cast<uint32_t>(names.size() * sizeof(DeviceFontEntry))));
    Put(countItem, names.size());
  }
  void SetTable(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    auto* records = static_cast<FontTableRecord*>(std::calloc(pairs.size() + 1, sizeof(FontTableRecord)));
    for (size_t i = 0; i < pairs.size(); ++i) {
      VxWideCopy(records[i].trueTypeName, 32, pairs[i].first);
      VxWideCopy(records[i].deviceName, 32, pairs[i].second);
    }
    Put(kItemQdmFontTable, ItemBufferAdd(ctx, records, static_cast<uint32_t>(pairs.size() * sizeof(FontTableRecord))));
    Put(kItemQdmFontTableNum, pairs.size());
  }
  // The session's table as "family>device" joined by "|".
  std::u16string Table() {
    std::u16string all;
    const auto* r = static_cast<const FontTableRecord*>(ItemGetBuffer(ctx, kItemQdmFontTable));
    for (int i = 0; r && i < static_cast<int16_t>(Get(kItemQdmFontTableNum)); ++i)
      all += (i ? u"|" : u"") + std::u16string(r[i].trueTypeName) + u">" + r[i].deviceName;
    return all;
  }
  std::u16string Substitute(const std::u16string& family) {
    WCHAR out[32] = {};
    FontFindSubstitute(ctx, family.c_str(), out, 32);
    return out;
  }
  static std::u16string Line(const std::u16string& family, const std::u16string& substitute) {
    return family + std::u16string(31 - family.size(), u' ') + u" > " + substitute;
  }
};

// Device fonts count across both lists (bounded by their blocks); a family
// without a pair, or of another case, prints with device font 0; without
// device fonts every substitute is empty.
TEST_F(FontsTest, DeviceFontsAndSubstitutes) {
  EXPECT_EQ(FontCountDeviceFonts(ctx), 4);
  const std::pair<int, const char16_t*> names[] = {{0, u"Roman"}, {2, u"@Gothic"}, {3, u"Script"}, {4, u""}, {-1, u""}};
  for (const auto& [n, name] : names) {
    WCHAR out[32] = {u'x'};
    FontGetDeviceFontName(ctx, n, out, 32);
    EXPECT_EQ(std::u16string(out), name) << n;
  }
  Put(kItemQdmDeviceFontNum, 9);  // more than the block holds
  EXPECT_EQ(FontCountDeviceFonts(ctx), 4);

  EXPECT_EQ(Substitute(u"Arial"), u"Courier");
  EXPECT_EQ(Substitute(u"arial"), u"Roman");
  EXPECT_EQ(Substitute(u"Book Serif"), u"Roman");
  Put(kItemQdmDeviceFontNum, 0);
  Put(kItemQdmOptionFontNum, 0);
  EXPECT_EQ(Substitute(u"Book Serif"), u"");

  WCHAR line[kFontLineChars];
  FontFormatLine(u"Arial", u"Roman", line, kFontLineChars);
  EXPECT_EQ(std::u16string(line), u"Arial" + std::u16string(26, u' ') + u" > Roman");
}

// The rebuilt table leaves out rows of device font 0 and trims the family;
// a list of device font 0 only gives an empty table, not the default one.
TEST_F(FontsTest, RebuildTakesTheListsPairs) {
  HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (const std::u16string& l : {Line(u"Arial", u"Roman"), Line(u"Book Serif", u"Script"), Line(u"Plain", u"Courier")})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.c_str()));
  FontRebuildTable(ctx, list);
  EXPECT_EQ(Table(), u"Book Serif>Script|Plain>Courier");
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Line(u"Arial", u"Roman").c_str()));
  FontRebuildTable(ctx, list);
  EXPECT_EQ(Get(kItemQdmFontTableNum), 0u);
  EXPECT_NE(Get(kItemQdmFontTable), 0u);
  DestroyWindow(list);
  CtxPopDevmodeSnapshot(ctx, 0);
}

// Two replacements within one snapshot keep the first table aside: the
// restoring pop brings it back and frees the replacement; the accepting pop
// frees the table kept aside.
TEST_F(FontsTest, TheTableInForceSurvivesUntilThePop) {
  const auto original = static_cast<uint32_t>(Get(kItemQdmFontTable));
  const auto records = [](const char16_t* family) {
    auto* r = static_cast<FontTableRecord*>(std::calloc(1, sizeof(FontTableRecord)));
    VxWideCopy(r->trueTypeName, 32, family);
    VxWideCopy(r->deviceName, 32, u"Script");
    return r;
  };
  ASSERT_EQ(CtxPushDevmodeSnapshot(ctx), 1);
  ASSERT_EQ(FontSetSubstitutionTable(ctx, 1, records(u"One")), 1);
  const auto first = static_cast<uint32_t>(Get(kItemQdmFontTable));
  ASSERT_EQ(FontSetSubstitutionTable(ctx, 1, records(u"Two")), 1);
  const auto second = static_cast<uint32_t>(Get(kItemQdmFontTable));
  EXPECT_EQ(ItemBufferGet(ctx, first), nullptr);
  EXPECT_EQ(ctx->work->fontSubstBuffer, original);
  EXPECT_EQ(Table(), u"Two>Script");
  CtxPopDevmodeSnapshot(ctx, 1);
  EXPECT_EQ(Get(kItemQdmFontTable), original);
  EXPECT_EQ(Table(), u"Arial>Courier");
  EXPECT_EQ(ItemBufferGet(ctx, second), nullptr);
  EXPECT_EQ(ctx->work->fontSubstBuffer, 0u);

  ASSERT_EQ(CtxPushDevmodeSnapshot(ctx), 1);
  ASSERT_EQ(FontSetSubstitutionTable(ctx, 1, records(u"Kept")), 1);
  CtxPopDevmodeSnapshot(ctx, 0);
  EXPECT_EQ(Table(), u"Kept>Script");
  EXPECT_EQ(ItemBufferGet(ctx, original), nullptr);
}

// The dialog lists the TrueType families with their substitutes and the
// device fonts (no vertical faces); choosing a device font rewrites the line
// and the table; Cancel puts back the table the dialog opened with.
TEST_F(FontsTest, SubstitutionDialogEditsAndCancelRestores) {
  std::vector<std::u16string> lines, devices, after;
  std::u16string family;
  VxWinOnModalCall(kSubstitution, [&](HWND d) {
    lines = VxWinRows(d, kTrueTypeList);
    devices = VxWinRows(d, kDeviceList);
    family = VxWinText(GetDlgItem(d, 2383));
    VxWinSelect(d, kTrueTypeList, 1);
    VxWinSelect(d, kDeviceList, 2);  // Script
    VxWinSelect(d, kTrueTypeList, 0);
    VxWinSelect(d, kDeviceList, 0);  // Roman: Arial's pair goes
    after = VxWinRows(d, kTrueTypeList);
    EXPECT_EQ(Table(), u"Book Serif>Script");
    VxWinClick(d, IDCANCEL);
  });
  DlgOpen(ctx, kDlgOpenModal, kSubstitution, nullptr);
  EXPECT_EQ(lines, (std::vector<std::u16string>{Line(u"Arial", u"Courier"), Line(u"Book Serif", u"Roman")}));
  EXPECT_EQ(devices, (std::vector<std::u16string>{u"Roman", u"Courier", u"Script"}));
  EXPECT_EQ(family, u"Arial" + std::u16string(27, u' '));
  EXPECT_EQ(after, (std::vector<std::u16string>{Line(u"Arial", u"Roman"), Line(u"Book Serif", u"Script")}));
  EXPECT_EQ(Table(), u"Arial>Courier");
  EXPECT_EQ(ctx->work->fontSubstBuffer, 0u);
}

// In the user TrueType dialog the device list is greyed, yet choosing a
// family still selects its substitute and scrolls to it.
TEST_F(FontsTest, UserDialogFollowsTheFamilyInItsGreyedList) {
  int selected = -2;
  LRESULT top = -2;
  bool greyed = false;
  VxWinOnModalCall(kUserTrueType, [&](HWND d) {
    VxWinSelect(d, kTrueTypeList, 1);
    VxWinSelect(d, kTrueTypeList, 0);
    selected = VxWinSelection(d, kDeviceList);
    top = SendMessageW(GetDlgItem(d, kDeviceList), LB_GETTOPINDEX, 0, 0);
    greyed = (const_cast<ControlRecord*>(CtxFindControlById(ctx, CtxFindDialog(ctx, kUserTrueType), kDeviceList))->state &
              0xCu) != 0;
    VxWinClick(d, IDCANCEL);
  });
  DlgOpen(ctx, kDlgOpenModal, kUserTrueType, nullptr);
  EXPECT_TRUE(greyed);
  EXPECT_EQ(selected, 1);  // Courier, Arial's substitute
  EXPECT_EQ(top, 1);
}

}  // namespace
}  // namespace voxt::test
