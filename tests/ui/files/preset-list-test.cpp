// The interface's preset list: applying with snapshots and the fallback to the
// first preset, names at their limits, duplicates, per-user files, saves that
// stay in the settings folders, the full list, the list rows and the rewrite
// of every preset.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "files-fixture.h"
#include "platform/heap.h"
#include "platform/window.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"

namespace voxt::test {
namespace {

constexpr uint32_t kScale = 89;  // qdmScaleH, stored with presets

class PresetListTest : public UiFilesTest {
 protected:
  // Preset n: a file of the current settings with qdmScaleH = scale.
  void AddPreset(const std::u16string& name, uint64_t scale, const std::u16string& comment = u"") {
    const int32_t n = PresetReadCount(ctx);
    const std::u16string path = u"C:\\_voxt\\p" + VxUtf8ToWide(std::to_string(n)) + u".qst";
    Put(kScale, scale);
    WriteFile(path, kSetFilePreset);
    ASSERT_EQ(PresetAppendEntry(ctx, path.c_str(), name.c_str(), comment.c_str()), 1);
  }
  std::u16string Entry(int32_t n, const std::u16string& suffix = u"") {
    return Key(ini, section, u"PresetList" + VxUtf8ToWide(std::to_string(n)) + suffix);
  }
};

TEST_F(PresetListTest, SecondApplyComesFromTheSnapshotUntilTheListChanges) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 130, u"first comment");
  Put(kScale, 90);
  EXPECT_EQ(PresetApplyByKey(ctx, u"PresetList1"), 1);
  EXPECT_EQ(Get(kScale), 130u);
  EXPECT_EQ(Text(kItemWdmPresetName), u"One");
  EXPECT_EQ(Text(kItemWdmPresetComment), u"first comment");
  // The file is not read again: changed on disk, the snapshot still answers.
  Put(kScale, 150);
  WriteFile(Entry(1), kSetFilePreset);
  Put(kScale, 90);
  PresetApplyByIndex(ctx, 1);
  EXPECT_EQ(Get(kScale), 130u);
  // A save of any preset drops the snapshots: the next apply reads the file,
  // so the list follows what is on disk.
  Put(kScale, 170);
  ASSERT_EQ(UiPresetSaveByIndex(ctx, 1), 1);
  Put(kScale, 90);
  PresetApplyByIndex(ctx, 1);
  EXPECT_EQ(Get(kScale), 170u);
  // An index outside the list empties the name and comment only.
  PresetApplyByIndex(ctx, 16);
  EXPECT_EQ(Text(kItemWdmPresetName), u"");
  EXPECT_EQ(Get(kScale), 170u);
  EXPECT_TRUE(Boxes().empty());
}

// A missing, damaged or foreign file: one message, the entry loses its file,
// the first preset's settings are in force under the entry's own name.
TEST_F(PresetListTest, UnreadableFileFallsBackToTheFirstPreset) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& host);
  } cases[] = {{"missing", [](const std::string& h) { std::filesystem::remove(h); }},
               {"damaged", [](const std::string& h) { WriteAll(h, ReadAll(h).substr(0, 40)); }},
               {"foreign", [](const std::string& h) {
                  std::string t = ReadAll(h);
                  t.replace(t.find("QstMachine=115"), 14, "QstMachine=116");
                  WriteAll(h, t);
                }}};
  AddPreset(u"Zero", 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PresetClearList(ctx), 1);
    AddPreset(u"Zero", 100);
    AddPreset(u"A name of forty characters, cut at 36!!!", 130);
    c.spoil(Host(Entry(1)));
    Put(kScale, 90);
    PresetApplyByIndex(ctx, 1);
    EXPECT_EQ(Get(kScale), 100u);
    EXPECT_EQ(Entry(1), u"");
    EXPECT_EQ(Text(kItemWdmPresetName), u"A name of forty characters, cut at 3");
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

// The message of an unreadable file comes after the snapshot and before the
// chapters re-check (event 11), which may tell of trays of its own.
TEST_F(PresetListTest, UnreadableFileIsToldBeforeTheChaptersRecheck) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 130);
  std::filesystem::remove(Host(Entry(1)));
  static std::vector<std::string> order;
  order.clear();
  FeatureModule& row = ctx->work->modules->rows[0];
  const auto event = row.event;
  row.event = [](DriverContext*, uint32_t e, void*, void*) -> uint32_t {
    if (e == 11) order.push_back("event 11");
    return 0;
  };
  VxMsgBoxAnswerCall([](const VxMsgBoxShown&) {
    order.push_back("message");
    return IDOK;
  });
  PresetApplyByIndex(ctx, 1);
  row.event = event;
  EXPECT_EQ(order, (std::vector<std::string>{"message", "event 11"}));
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(PresetListTest, NamesAndCommentsAtTheirLimits) {
  const std::u16string name36(36, u'n'), comment512(512, u'c');
  struct Case {
    std::u16string name, comment, shownName, shownComment;
  } cases[] = {{name36, comment512, name36, comment512},
               {name36 + u"x", comment512 + u"x", name36, comment512},
               {u"", u"", u"", u""}};
  AddPreset(u"Zero", 100);
  for (const Case& c : cases) {
    SetIni(section, u"PresetList0Name", c.name);
    SetIni(section, u"PresetList0Comment", c.comment);
    PresetSnapshot(ctx, nullptr, kSnapshotFree);
    PresetApplyByIndex(ctx, 0);
    EXPECT_EQ(Text(kItemWdmPresetName), c.shownName);
    EXPECT_EQ(Text(kItemWdmPresetComment), c.shownComment);
    EXPECT_EQ(PresetGetNameBuffer(ctx)[kPresetNameBytes - 1], 0);
    EXPECT_EQ(PresetGetCommentBuffer(ctx)[kPresetCommentBytes - 1], 0);
  }
}

TEST_F(PresetListTest, FindByNameAndDuplicates) {
  AddPreset(u"A", 100);
  AddPreset(u"B", 110);
  AddPreset(u"A", 120);
  EXPECT_EQ(PresetFindDuplicateName(ctx, nullptr, -1), 2);
  EXPECT_EQ(PresetFindByName(ctx, u"A", -1), 0);
  EXPECT_EQ(PresetFindByName(ctx, u"A", 2), 2);
  EXPECT_EQ(PresetFindByName(ctx, u"A", 1), 0);
  EXPECT_EQ(PresetFindByName(ctx, u"a", -1), -1);  // case counts
  // A count past the sixteen entries is not believed.
  SetIni(section, u"Count", u"2147483647");
  EXPECT_EQ(PresetFindByName(ctx, u"nowhere", -1), -1);

  // The dialog's name edit against the other entries.
  HWND dialog = CreateWindowExW(0, u"#32770", u"", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"EDIT", u"B", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(kPresetNameEdit), nullptr,
                  nullptr);
  SetIni(section, u"Count", u"3");
  EXPECT_EQ(PresetFindDuplicateName(ctx, dialog, 0), 1);  // the first answers the later entry
  EXPECT_EQ(PresetFindDuplicateName(ctx, dialog, 2), 2);
  EXPECT_EQ(PresetFindDuplicateName(ctx, dialog, 1), -1);
  EXPECT_EQ(PresetCheckDuplicateName(ctx, dialog, 2), 2);
  MSG posted{};
  ASSERT_TRUE(PeekMessageW(&posted, dialog, kUiMsgPresetDuplicate, kUiMsgPresetDuplicate, PM_REMOVE));
  EXPECT_EQ(posted.wParam, 2u);
  DestroyWindow(dialog);
}

TEST_F(PresetListTest, PerUserFilesOfTheirOwn) {
  WCHAR name[kPresetTextChars];
  ASSERT_EQ(PresetMakeUserFileName(ctx, name), 1);
  EXPECT_EQ(std::u16string(name), u"C:\\_voxt\\user0000.qst");
  IniWriteString(section.c_str(), u"QstMachine", u"115", name);
  ASSERT_EQ(PresetMakeUserFileName(ctx, name), 1);
  EXPECT_EQ(std::u16string(name), u"C:\\_voxt\\user0001.qst");

  AddPreset(u"Zero", 100);
  AddPreset(u"Installed", 110);
  AddPreset(u"Own", 120);
  SetIni(section, u"PresetList1", u"C:\\_voxt\\default.QSR");
  SetIni(section, u"PresetList2", u"");
  EXPECT_EQ(PresetEnsureUserFile(ctx, 1), 1);
  EXPECT_EQ(Entry(1), u"C:\\_voxt\\user0001.qst");
  // No file is written in between: the name the list already gives entry 1
  // is taken all the same.
  EXPECT_EQ(PresetEnsureUserFile(ctx, 2), 1);
  EXPECT_EQ(Entry(2), u"C:\\_voxt\\user0002.qst");
  EXPECT_EQ(PresetEnsureUserFile(ctx, 0), 1);
  EXPECT_EQ(Entry(0), u"C:\\_voxt\\p0.qst");
  // A file two entries name is the own file of neither; a folder is no file.
  SetIni(section, u"PresetList2", u"C:\\_voxt\\P0.QST");
  std::filesystem::create_directories(Host(u"C:\\_voxt\\user0002.qst"));
  EXPECT_EQ(PresetEnsureUserFile(ctx, 2), 1);
  EXPECT_EQ(Entry(2), u"C:\\_voxt\\user0003.qst");
  EXPECT_EQ(Entry(0), u"C:\\_voxt\\p0.qst");
}

// With every per-user name taken no name is given: the last one belongs to
// another preset, whose file a save would write over.
TEST_F(PresetListTest, NoNameWhenEveryUserFileIsTaken) {
  AddPreset(u"Zero", 100);
  const std::string text = "[" + VxWideToUtf8(section) + "]\r\nQstMachine=115\r\n";
  const std::filesystem::path folder = Host(u"C:\\_voxt");
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "user%04d.qst", i);
    WriteAll((folder / name).string(), text);
  }
  WCHAR name[kPresetTextChars] = {u'x', 0};
  EXPECT_EQ(PresetMakeUserFileName(ctx, name), 0);
  EXPECT_EQ(name[0], 0);
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"New");
  EXPECT_EQ(PresetSaveNew(ctx), -1);
  EXPECT_EQ(PresetReadCount(ctx), 1);
  EXPECT_EQ(ReadAll((folder / "user9999.qst").string()), text);
  std::filesystem::remove(folder / "user9999.qst");
  ASSERT_EQ(PresetMakeUserFileName(ctx, name), 1);
  EXPECT_EQ(std::u16string(name), u"C:\\_voxt\\user9999.qst");
}

// Whichever step of a save fails, a new preset gets its entry and its file
// together or neither, and a preset saved over keeps its installed copy
// unless its own file was written; only a save that went through makes its
// preset current.
TEST_F(PresetListTest, FailedSavesLeaveTheListAsItWas) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 110);
  const std::u16string copy = u"C:\\_voxt\\default.qsr", own = u"C:\\_voxt\\user0000.qst";
  struct Case {
    const char* what;
    const char16_t* name;
    uint64_t slot;
    int32_t entry;
  } cases[] = {{"new preset", u"Fresh", kPresetSlotNone, 2}, {"installed copy saved over", u"One", 120, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int failures = 0, saves = 0;
    for (int fail = 0; fail < 8; ++fail) {
      SetIni(section, u"PresetList1", copy);
      ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), c.name);
      ItemSetOptionId(ctx, kItemQdmPresetNo, c.slot);
      Put(kScale, 150);
      VxHeapFailAfter(fail);
      const bool saved = PresetSaveFromPage(ctx, nullptr, true);
      VxHeapFailAfter(-1);
      (saved ? saves : failures)++;
      EXPECT_EQ(PresetReadCount(ctx), saved && c.entry == 2 ? 3 : 2) << fail;
      EXPECT_EQ(Entry(1), saved && c.entry == 1 ? own : copy) << fail;
      EXPECT_EQ(std::filesystem::exists(Host(own)), saved) << fail;
      EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), saved ? kPresetSlotFirst + c.entry : c.slot) << fail;
      if (!saved) continue;
      EXPECT_EQ(Entry(c.entry), own) << fail;
      EXPECT_EQ(Key(own, section, u"qdmScaleH"), u"150") << fail;
      if (c.entry == 2) {
        ASSERT_EQ(PresetRemoveLastEntryKey(ctx, u"PresetList2"), 1);
      }
      std::filesystem::remove(Host(own));
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(saves, 0);
  }
}

// New presets saved side by side from two contexts each get an entry and a
// file of their own.
TEST_F(PresetListTest, SavesSideBySideNeverShareAFileOrAnEntry) {
  AddPreset(u"Zero", 100);
  DriverContext* other = Create(0);
  ASSERT_NE(other, nullptr);
  constexpr int kEach = 7;
  auto saveMany = [](DriverContext* c, const char16_t* name, std::vector<int32_t>* got) {
    for (int i = 0; i < kEach; ++i) {
      ItemWriteText(c, ItemFindById(c, kItemWdmPresetName), name);
      got->push_back(PresetSaveNew(c));
    }
  };
  std::vector<int32_t> mine, theirs;
  std::thread a(saveMany, ctx, u"A", &mine), b(saveMany, other, u"B", &theirs);
  a.join();
  b.join();
  CtxDestroy(other, kCtxFreeNow);
  ASSERT_EQ(PresetReadCount(ctx), 1 + 2 * kEach);
  std::set<int32_t> indices(mine.begin(), mine.end());
  indices.insert(theirs.begin(), theirs.end());
  EXPECT_EQ(indices.size(), 2u * kEach);
  EXPECT_EQ(indices.count(-1), 0u);
  std::set<std::u16string> files;
  std::map<std::u16string, int> names;
  for (int32_t n = 1; n <= 2 * kEach; ++n) {
    files.insert(Entry(n));
    ++names[Entry(n, u"Name")];
    EXPECT_TRUE(std::filesystem::exists(Host(Entry(n)))) << n;
  }
  EXPECT_EQ(files.size(), 2u * kEach);
  EXPECT_EQ(names, (std::map<std::u16string, int>{{u"A", kEach}, {u"B", kEach}}));
}

// A path in the shared ini never makes a save write outside the settings
// folders; a read-only file says so.
TEST_F(PresetListTest, SavesStayInTheSettingsFolders) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 110);
  for (const char16_t* outside :
       {u"C:\\Windows\\evil.qst", u"C:\\_voxt\\..\\evil.qst", u"C:\\_voxt\\x.qst:stream", u"\\\\host\\s\\evil.qst"}) {
    SCOPED_TRACE(VxWideToUtf8(outside));
    SetIni(section, u"PresetList1", outside);
    EXPECT_EQ(UiPresetSaveByIndex(ctx, 1), 0);
    EXPECT_EQ(UiPresetSaveFileByIndex(ctx, 1), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Windows\\evil.qst")));
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\evil.qst")));
  EXPECT_EQ(UiPresetSaveByIndex(ctx, 16), 0);

  SetIni(section, u"PresetList1", u"C:\\_voxt\\p1.qst");
  EXPECT_TRUE(PresetIsWritable(ctx, 1));
  IniWriteString(section.c_str(), u"Readonly", u"1", u"C:\\_voxt\\p1.qst");
  EXPECT_FALSE(PresetIsWritable(ctx, 1));
  EXPECT_FALSE(PresetIsWritable(ctx, 16));
}

// The page's save: name checks with their messages, then a preset of its own
// or a new entry; a read-only preset is never saved over; a full list saves
// nothing.
TEST_F(PresetListTest, PageSaveChecksTheNameAndTheRoom) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 110);
  AddPreset(u"Locked", 120);
  AddPreset(u"Three", 130);
  IniWriteString(section.c_str(), u"Readonly", u"1", Entry(2).c_str());
  struct Case {
    const char16_t* name;
    uint64_t slot;  // setting 37 before
    int answer;
    bool saved;
    uint64_t after;  // setting 37 after
    size_t boxes;
  } cases[] = {{u"", 122, IDOK, false, 122, 1},         {u"Zero", 122, IDOK, false, 122, 1},
               {u"Locked", 122, IDOK, false, 122, 1},   {u"One", 122, IDNO, false, 122, 1},
               {u"One", 122, IDYES, true, 120, 1},      {u"New name", 122, IDOK, true, 122, 0},
               {u"Renamed", 121, IDOK, false, 121, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.name));
    ItemSetOptionId(ctx, kItemQdmPresetNo, c.slot);
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), c.name);
    VxMsgBoxAnswer(c.answer);
    Put(kScale, 140);
    EXPECT_EQ(PresetSaveFromPage(ctx, nullptr, true), c.saved);
    EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), c.after);
    EXPECT_EQ(Boxes().size(), c.boxes);
  }
  Put(kScale, 90);
  PresetApplyByIndex(ctx, 1);
  EXPECT_EQ(Get(kScale), 140u);
  EXPECT_EQ(Key(Entry(2), section, u"Readonly"), u"1");
  EXPECT_EQ(Key(Entry(2), section, u"qdmScaleH"), u"120");
  // A new preset goes through the save-preset dialog (tests/ui/pages).
}

// The maintenance list's rows carry the keys: swaps and the removal of the
// last entry work through them and leave the files on disk.
TEST_F(PresetListTest, ListRowsSwapAndRemove) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 110, u"c1");
  AddPreset(u"Two", 120, u"c2");
  HWND list = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  for (const char16_t* key : {u"PresetList0", u"PresetList1", u"PresetList2"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
  PresetApplyByIndex(ctx, 1);
  ASSERT_EQ(PresetSwapEntries(ctx, list, 1, 2), 1);
  EXPECT_EQ(Entry(1, u"Name"), u"Two");
  EXPECT_EQ(Entry(1, u"Comment"), u"c2");
  EXPECT_EQ(Entry(2), u"C:\\_voxt\\p1.qst");
  Put(kScale, 90);
  PresetApplyByIndex(ctx, 1);  // the snapshot of the old entry 1 is gone
  EXPECT_EQ(Get(kScale), 120u);

  WCHAR text[kPresetTextChars];
  ASSERT_EQ(PresetReadListEntryText(ctx, list, 2, 1, text), 1);
  EXPECT_EQ(std::u16string(text), u"One");
  ASSERT_EQ(PresetRemoveLastEntry(ctx, list, 2), 1);
  EXPECT_EQ(PresetReadCount(ctx), 2);
  EXPECT_EQ(Entry(2), u"");
  EXPECT_EQ(Entry(2, u"Name"), u"");
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_voxt\\p1.qst")));
  EXPECT_EQ(PresetSwapEntries(ctx, list, 0, 7), 0);  // no such row
  DestroyWindow(list);
}

TEST_F(PresetListTest, ResaveAllKeepsReadonlyAndTheSettings) {
  AddPreset(u"Zero", 100);
  AddPreset(u"One", 110);
  IniWriteString(section.c_str(), u"Readonly", u"1", Entry(1).c_str());
  Put(kScale, 95);
  const std::vector<BYTE> before = Settings();
  PresetResaveAll(ctx);
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(Key(Entry(1), section, u"Readonly"), u"1");
  EXPECT_EQ(Key(Entry(1), section, u"qdmScaleH"), u"110");
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace voxt::test
