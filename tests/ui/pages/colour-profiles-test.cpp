// Colour-matching profiles in the interface: the profile file check (short,
// damaged and foreign files, a name outside the ANSI code page), the list's
// limit and delete through the module's commands, the per-object bindings and
// the profile open dialog's hook.
#include <filesystem>
#include <string>

#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/settings/modules-profiles.h"
#include "pages-fixture.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tables/control-extra.h"
#include "ui/host/control-extra.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/value-change.h"
#include "ui/pages/colour-profiles.h"

namespace voxt::test {
namespace {

constexpr uint16_t kCmdAddProfile = 111, kCmdDeleteProfile = 112;

// A printer profile of this driver family: a 128-byte header and a body,
// `size` bytes in all; `declared` is the size its header gives (0: `size`).
std::string Profile(size_t size = 560, uint32_t declared = 0) {
  std::string b(size, '\0');
  const uint32_t d = declared ? declared : static_cast<uint32_t>(size);
  const char be[4] = {char(d >> 24), char(d >> 16), char(d >> 8), char(d)};
  auto put = [&](size_t at, const char* s, size_t n) {
    for (size_t i = 0; i < n && at + i < b.size(); ++i) b[at + i] = s[i];
  };
  put(0, be, 4);
  put(4, "VNTZ", 4);
  put(12, "prtr", 4);
  put(20, "RGB ", 4);
  put(36, "acsp", 4);
  put(48, "TAVR", 4);
  return b;
}

class ColourProfilesTest : public UiPagesTest {
 protected:
  // The item catalogue binds no setting to the profile dialogs' name and file
  // edits or to the colour-matching choice; the context's rows borrow the
  // preset name and comment edits' settings and the paper combo's.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    Control(4011, 2823)->symbol = 927;
    Control(4011, 2825)->symbol = 934;
    Control(4010, 2256)->symbol = 577;
    for (uint16_t symbol : {927, 934, 577}) ASSERT_NE(ItemFindBySymbol(ctx, symbol), nullptr) << symbol;
  }
  void PutFile(const std::u16string& win, const std::string& bytes) { WriteAll(Host(win), bytes); }
  void AddProfiles(int n) {
    for (int i = 0; i < n; ++i) {
      const std::u16string name = u"P" + W(i);
      ASSERT_EQ(CmmAddProfile(ctx, name.c_str(), (u"C:\\_voxt\\" + name + u".qcm").c_str()), 1);
    }
  }
  // The add dialog's name and file settings, as a user fills them.
  void FillAddDialog(const std::u16string& name, const std::u16string& file) {
    ItemWriteText(ctx, ItemFindBySymbol(ctx, Control(4011, 2823)->symbol), name.c_str());
    ItemWriteText(ctx, ItemFindBySymbol(ctx, Control(4011, 2825)->symbol), file.c_str());
  }
};

TEST_F(ColourProfilesTest, ProfileFileCheck) {
  struct Case {
    const char* what;
    std::string bytes;
    int valid;
  } cases[] = {
      {"valid", Profile(), 1},
      {"header only", Profile(128), 1},
      {"51 bytes", Profile(560).substr(0, 51), 0},
      {"52 bytes, every field there", Profile(560).substr(0, 52), 0},
      {"header cut at 127", Profile(560).substr(0, 127), 0},
      {"declares more than the file", Profile(200, 4000), 0},
      {"declares less than a header", Profile(560, 100), 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutFile(u"C:\\_voxt\\p.qcm", c.bytes);
    EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt\\p.qcm"), c.valid);
  }
  // One wrong byte in each checked field.
  for (size_t at : {4, 7, 12, 15, 20, 23, 36, 39, 48, 51}) {
    SCOPED_TRACE(at);
    std::string b = Profile();
    b[at] = 'x';
    PutFile(u"C:\\_voxt\\p.qcm", b);
    EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt\\p.qcm"), 0);
  }
  EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt\\missing.qcm"), 0);
  EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt"), 0);  // a folder
  EXPECT_EQ(CmmCheckProfileFile(u""), 0);
  EXPECT_EQ(CmmCheckProfileFile(nullptr), 0);
}

// A name the ANSI code page cannot hold is checked under that very name (its
// narrowed form, "C:\_voxt\??.qcm", names no file that could be opened).
TEST_F(ColourProfilesTest, NameOutsideTheCodePageIsCheckedAsItStands) {
  PutFile(u"C:\\_voxt\\\u8272\u5f69.qcm", Profile());
  EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt\\\u8272\u5f69.qcm"), 1);
  PutFile(u"C:\\_voxt\\\u8272\u5f69.qcm", Profile(51));
  EXPECT_EQ(CmmCheckProfileFile(u"C:\\_voxt\\\u8272\u5f69.qcm"), 0);
}

TEST_F(ColourProfilesTest, AddStopsAtTheListsMaximum) {
  struct Case {
    const wchar_t* what;
    const char16_t* max;  // "CmmMax", null for the default 16
    int limit;
  } cases[] = {{L"default", nullptr, 16}, {L"CmmMax 4", u"4", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetIni(language, u"CmmCount", u"0");
    if (c.max) SetIni(language, u"CmmMax", c.max);
    AddProfiles(c.limit - 1);
    FillAddDialog(u"Last", u"C:\\_voxt\\last.qcm");
    EXPECT_EQ(CtxDispatchCommand(ctx, kCmdAddProfile), 3);  // answered by the colour-matching row
    EXPECT_EQ(CmmReadCount(ctx), c.limit);
    WCHAR name[kCmmTextMax + 1], file[kCmmTextMax + 1];
    ASSERT_EQ(CmmReadProfile(ctx, c.limit - 1, name, file), 1);
    EXPECT_EQ(std::u16string(name), u"Last");
    EXPECT_TRUE(Boxes().empty());
    FillAddDialog(u"One too many", u"C:\\_voxt\\more.qcm");
    CtxDispatchCommand(ctx, kCmdAddProfile);
    EXPECT_EQ(CmmReadCount(ctx), c.limit);
    EXPECT_EQ(Read(ini, language, u"CmmCount"), W(c.limit));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"full"), std::u16string::npos) << VxWideToUtf8(boxes[0]);
  }
}

// Deleting the profile the choice names: when it was the last, the choice
// moves to the list's first row; an earlier one leaves the choice's value.
TEST_F(ColourProfilesTest, DeletingTheLastSelectedProfileMovesTheChoiceToTheFirstRow) {
  AddProfiles(3);
  ItemRecord* choice = ItemFindBySymbol(ctx, Control(4010, 2256)->symbol);
  ASSERT_NE(choice, nullptr);
  ItemWriteValue(ctx, choice, kCmmFirstEntryValue + 2);
  CtxDispatchCommand(ctx, kCmdDeleteProfile);
  EXPECT_EQ(CmmReadCount(ctx), 2);
  const uint64_t first = ItemReadValue(ctx, choice);
  EXPECT_LT(first, uint64_t{kCmmFirstEntryValue}) << "a profile is still chosen";
  // With the choice on a row before the end, only the list changes.
  ItemWriteValue(ctx, choice, kCmmFirstEntryValue + 0);
  CtxDispatchCommand(ctx, kCmdDeleteProfile);
  EXPECT_EQ(CmmReadCount(ctx), 1);
  WCHAR name[kCmmTextMax + 1], file[kCmmTextMax + 1];
  ASSERT_EQ(CmmReadProfile(ctx, 0, name, file), 1);
  EXPECT_EQ(std::u16string(name), u"P1");
  // The choice named profile 0, which is now P1: still there, still chosen.
  EXPECT_EQ(ItemReadValue(ctx, choice), uint64_t{kCmmFirstEntryValue});
}

// Switching the object from text to image re-binds the dithering choice and
// the balance picture; the whole page binds them back; the intent follows the
// colour-matching type.
TEST_F(ColourProfilesTest, PerObjectBindings) {
  ControlRecord* dither = Control(1021, 2258);
  ControlRecord* picture = Control(1038, 2249);
  ASSERT_TRUE(dither && picture);
  auto deps = [&] {
    const auto* e = CtlGetExtraAs<ExtraPictureDeps>(picture, kExtraPictureDeps);
    std::vector<int> out;
    for (int w = 2; e && w < 8; ++w) out.push_back(e->words[w]);
    return out;
  };
  Put(kItemQdmAdjustMode, 1);
  Put(kItemQdmAdjustObject, 0);
  UiRaiseUpdate(ctx, 109);
  ASSERT_NE(dither->item, nullptr);
  EXPECT_EQ(dither->item->item, 987u);
  EXPECT_EQ(deps(), (std::vector<int>{990, 993, 996, 999, 1002, 1005}));
  Put(kItemQdmAdjustObject, 2);
  UiRaiseUpdate(ctx, 109);
  EXPECT_EQ(dither->item->item, 989u);
  EXPECT_EQ(dither->item->flags & kItemChangeMask, 1u);
  EXPECT_EQ(Control(1038, 2264)->item->item, 992u);  // the brightness bar
  EXPECT_EQ(deps(), (std::vector<int>{992, 995, 998, 1001, 1004, 1007}));
  // The intent: matching type 1 per object, type 0 the whole page's.
  Put(kItemQdmICMType, 1);
  UiRaiseUpdate(ctx, 110);
  EXPECT_EQ(Control(1021, 2574)->item->item, 980u);
  EXPECT_EQ(Control(4010, 2574)->item->item, 980u);
  Put(kItemQdmICMType, 0);
  UiRaiseUpdate(ctx, 110);
  EXPECT_EQ(Control(1021, 2574)->item->item, uint32_t{kItemQdmICMIntent});
  UiRaiseUpdate(ctx, 108);
  EXPECT_EQ(dither->item->item, uint32_t{kItemQdmDitherType});
  EXPECT_EQ(deps(), (std::vector<int>{138, 139, 140, 141, 142, 143}));
}

// The open dialog of profiles: a valid file closes it; a refused one shows the
// message and keeps it open; a wildcard filters without a check; a name
// without extension is checked with the extension the dialog will add.
TEST_F(ColourProfilesTest, OpenDialogHookChecksTheChosenFile) {
  PutFile(u"C:\\_voxt\\good.qcm", Profile());
  PutFile(u"C:\\_voxt\\bad.qcm", Profile(51));
  DialogRecord* refer = Dialog(4003);
  ASSERT_NE(refer, nullptr);
  refer->kind = kDlgKindProfileFile | kDlgKindBitmapFile;
  ctx->dialogId = 4003;
  SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  struct Case {
    const char16_t* typed;
    BOOL accepted;
    const char16_t* result;
    size_t boxes;
  } cases[] = {{u"good.qcm", TRUE, u"C:\\_voxt\\good.qcm", 0},
               {u"good", TRUE, u"C:\\_voxt\\good.qcm", 0},
               {u"C:\\_voxt\\good.qcm", TRUE, u"C:\\_voxt\\good.qcm", 0},
               {u"\\_voxt\\good.qcm", TRUE, u"C:\\_voxt\\good.qcm", 0},
               {u"bad.qcm", FALSE, u"", 1},
               {u"missing.qcm", FALSE, u"", 1},
               {u"*.qcm", FALSE, u"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.typed));
    WCHAR file[1025] = {};
    WCHAR filter[] = u"Profiles\0*.qcm\0All files\0*.*\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 1025;
    ofn.lpstrFilter = filter;
    ofn.lpstrInitialDir = u"C:\\_voxt";
    ofn.lpstrDefExt = u"qcm";
    ofn.Flags = OFN_ENABLEHOOK;
    ofn.lpfnHook = CmmProfileOpenHookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(ctx);
    sheet->okFlag = 0;
    VxFileDialogAnswer(c.typed);
    EXPECT_EQ(GetOpenFileNameW(&ofn), c.accepted);
    EXPECT_EQ(std::u16string(c.accepted ? file : u""), c.result);
    EXPECT_EQ(sheet->okFlag, c.accepted ? 1 : 0);
    const auto boxes = Boxes();
    EXPECT_EQ(boxes.size(), c.boxes);
    if (!boxes.empty()) {
      EXPECT_NE(boxes[0].find(u"colour profile"), std::u16string::npos);
    }
  }
}

}  // namespace
}  // namespace voxt::test
