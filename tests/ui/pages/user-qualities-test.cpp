// User qualities in the interface: the eight slots (a full list takes no more),
// the install's names, the store into the slot of the icon chosen, the module's
// save of the quality in force, names from the lock companions, and the slot
// list's drawing that changes no setting.
#include <string>
#include <vector>

#include "core/model/item-text.h"
#include "core/settings/public-fields.h"
#include "pages-fixture.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "ui/host/value-change.h"
#include "ui/pages/user-qualities.h"

namespace voxt::test {

namespace {

constexpr uint32_t kScale = 89;  // qdmScaleH, a setting quality files do not hold
constexpr uint32_t kDither = kItemQdmDitherType;  // a quality-class setting

class UserQualitiesTest : public UiPagesTest {
 protected:
  std::u16string SlotFile(int n) { return u"C:\\_voxt\\q" + W(n) + u".qst"; }
  // Slots 0 .. n-1, each a quality file of the current settings.
  void AddSlots(int n) {
    for (int i = 0; i < n; ++i) {
      WriteFile(SlotFile(i), kSetFileQuality);
      ASSERT_EQ(QualityAppendEntry(ctx, SlotFile(i).c_str(), (u"Q" + W(i)).c_str()), 1);
    }
  }
  std::u16string Entry(int n, const std::u16string& suffix = u"") {
    return Key(ini, section, u"QualityList" + W(n) + suffix);
  }
  void SetName(const std::u16string& name) {
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmUserSetName), name.c_str());
  }
};

TEST_F(UserQualitiesTest, TheListHoldsEightSlots) {
  AddSlots(kQualitySlotCount);
  EXPECT_EQ(QualityAppendEntry(ctx, u"C:\\_voxt\\ninth.qst", u"Ninth"), 0);
  EXPECT_EQ(QualityAppendFromInstall(nullptr, u"C:\\_voxt\\ninth.qst", u"Ninth", 8, ctx), 0);
  EXPECT_EQ(QualityReadCount(ctx), kQualitySlotCount);
  EXPECT_EQ(Entry(8), u"<none>");
  // A slot outside the eight is never written.
  EXPECT_EQ(UiQualitySaveByIndex(ctx, 8), 0);
  EXPECT_EQ(UiQualitySaveToFileByIndex(ctx, -1), 0);
  // Cleared, the list starts again at slot 0; the install's names: "NoName"
  // for none, an empty name kept.
  QualityClearList(ctx);
  EXPECT_EQ(QualityReadCount(ctx), 0);
  EXPECT_EQ(QualityAppendFromInstall(nullptr, SlotFile(0).c_str(), nullptr, 0, ctx), 1);
  EXPECT_EQ(QualityAppendFromInstall(nullptr, SlotFile(1).c_str(), u"", 1, ctx), 1);
  EXPECT_EQ(Entry(0, u"Name"), u"NoName");
  EXPECT_EQ(Entry(1, u"Name"), u"");
  EXPECT_EQ(Entry(1), SlotFile(1));
}

// Icon 3 of the save dialog stores the settings and the name into
// QualityList2 and makes slot 2 the user quality (stored value 34); an icon
// outside the slots stores nothing.
TEST_F(UserQualitiesTest, StoreGoesToTheSlotOfTheChosenIcon) {
  Put(kDither, 1);
  AddSlots(3);
  Put(kDither, 2);
  SetName(u"Photos");
  ItemSetOptionId(ctx, kItemWdmUserSetType, 6139);
  EXPECT_EQ(QualityStoreChosenSlot(ctx), 1);
  EXPECT_EQ(Get(kItemQdmUserPrintMacro), 34u);
  EXPECT_EQ(Entry(2, u"Name"), u"Photos");
  Put(kDither, 1);
  ASSERT_EQ(QualityLoadByIndex(ctx, 2), 1);
  EXPECT_EQ(Get(kDither), 2u);
  ASSERT_EQ(QualityLoadByIndex(ctx, 1), 1);
  EXPECT_EQ(Get(kDither), 1u);
  EXPECT_EQ(Entry(1, u"Name"), u"Q1");
  for (uint64_t icon : {6136u, 6145u}) {
    ItemSetOptionId(ctx, kItemWdmUserSetType, icon);
    Put(kItemQdmUserPrintMacro, 33);
    EXPECT_EQ(QualityStoreChosenSlot(ctx), 0);
    EXPECT_EQ(Get(kItemQdmUserPrintMacro), 33u);
  }
}

// Command 325 stores the quality in force again into its slot, only while a
// user quality is in force; a slot without its file is refused without a
// new name.
TEST_F(UserQualitiesTest, CommandStoresTheQualityInForce) {
  Put(kDither, 1);
  AddSlots(4);
  Put(kDither, 2);
  SetName(u"Again");
  struct Case {
    uint64_t use, slot;
    const char16_t* name3;
  } cases[] = {{0, 35, u"Q3"}, {1, 40, u"Q3"}, {1, 35, u"Again"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Put(kItemQdmUseUserMacro, c.use);
    Put(kItemQdmUserPrintMacro, c.slot);
    UiRaiseUpdate(ctx, 325);
    EXPECT_EQ(Entry(3, u"Name"), c.name3);
  }
  std::filesystem::remove(Host(SlotFile(0)));
  SetName(u"Lost");
  Put(kItemQdmUserPrintMacro, 32);
  UiRaiseUpdate(ctx, 325);
  EXPECT_EQ(Entry(0, u"Name"), u"Q0");
}

// The name comes from the slot's lock companion; a companion without
// "qualityname" gives an empty name.
TEST_F(UserQualitiesTest, NameFromTheLockCompanion) {
  AddSlots(2);
  for (int n = 0; n < 2; ++n) {
    WCHAR qsr[261] = {}, qsq[261] = {};
    ASSERT_TRUE(SetFileMakeUserQsrPath(qsr, SlotFile(n).c_str(), 261, ctx));
    ASSERT_TRUE(SetFileSetQsqExtension(qsq, qsr, 261, ctx));
    std::filesystem::create_directories(std::filesystem::path(Host(qsq)).parent_path());
    WriteAll(Host(qsq), "[" + VxWideToUtf8(language) + "]\r\n" + (n == 0 ? "qualityname=Locked one\r\n" : "x=1\r\n"));
  }
  QualityLoadNameByIndex(ctx, 0);
  EXPECT_EQ(Text(kItemWdmUserSetName), u"Locked one");
  QualityLoadNameByIndex(ctx, 1);
  EXPECT_EQ(Text(kItemWdmUserSetName), u"");
}

// Drawing a row loads its quality for the name only: the settings are the
// same bytes afterwards.
TEST_F(UserQualitiesTest, DrawingTheListLeavesTheSettings) {
  Put(kDither, 1);
  AddSlots(2);
  Put(kDither, 2);
  Put(kScale, 120);
  const std::vector<BYTE> before = Settings();
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = 2134;
  draw.itemID = 1;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hDC = dc;
  draw.rcItem = {0, 0, 200, 40};
  draw.itemData = 136;
  EXPECT_EQ(QualityListHook(ctx, Dialog(1006), Control(1006, 2134), WM_DRAWITEM, 2134,
                            reinterpret_cast<LPARAM>(&draw)),
            1);
  EXPECT_EQ(Settings(), before);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
}  // namespace voxt::test
