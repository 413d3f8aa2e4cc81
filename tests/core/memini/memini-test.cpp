// In-memory settings text, the section rewrite, the folder macros, the
// user-information flags, the lock values and the custom-media block.
#include <cstring>
#include <filesystem>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/memini.h"
#include "core/settings/settings-fixture.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "tables/value-lists.h"

namespace voxt::test {
namespace {

// Covers the settings text code in both directions and the loaders built on stored settings.
// Reading goes from bytes placed in a file to a loaded text, then to a section body, then to
// single keys through a cursor the caller holds. Writing builds one section in a growable buffer
// and compares the whole file afterwards. The later tests add a driver context and check how ini
// files, the registry and printer data end up in its numbered items. Section bodies are used only
// while the text they were found in is still loaded.
constexpr const char16_t* kFile = u"C:\\_voxt\\s.qst";

class MemIniTest : public SettingsTest {
 protected:
  // Replaces the content of kFile on every call, then loads it. The caller owns the result and
  // hands it back with IniFreeFileText.
  IniText* Load(const std::string& bytes) {
    Put(kFile, bytes);
    return IniLoadFileText(kFile, 0);
  }
  // The default "dflt" lets a test tell a missing key from one that is present but empty. The cap
  // must not exceed the 300 characters of the local buffer.
  static std::u16string Str(const char16_t* key, const char* body, uint32_t* cursor, uint16_t cap = 64) {
    WCHAR buf[300] = {};
    IniTextGetString(key, u"dflt", buf, cap, body, cursor);
    return buf;
  }
};

TEST_F(MemIniTest, SectionsAndKeysAreFoundOnlyInTheirExactForm) {
  // Each line is a trap for loose matching: Tray1 also stands in an earlier section, Tray10
  // precedes Tray1 and shares its prefix, "key =v" has a blank before the equals sign, and z
  // belongs to the next section.
  IniText* t = Load("[Other]\r\nTray1=x\r\n[printer]\r\nTray10=ten\r\nTray1=one\r\nkey =v\r\nEmpty=\r\n[Next]\r\nz=1");
  ASSERT_NE(t, nullptr);
  const char* body = IniTextFindSection(u"PRINTER", t);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(IniTextFindSection(u"Print", t), nullptr);
  EXPECT_EQ(IniTextFindSection(u"Missing", t), nullptr);
  EXPECT_EQ(IniTextFindSection(u"x", nullptr), nullptr);
  // One cursor serves all the cases, so their order matters: tray1 moves it behind Tray10, and the
  // next lookup succeeds only by starting again from the top of the section.
  uint32_t cursor = 0;
  struct Case {
    const char16_t* key;
    const char16_t* want;
  } cases[] = {{u"tray1", u"one"}, {u"Tray10", u"ten"}, {u"key", u"dflt"}, {u"z", u"dflt"}, {u"Empty", u""}};
  for (const Case& c : cases) EXPECT_EQ(Str(c.key, body, &cursor), c.want) << VxWideToUtf8(c.key);
  // Integers: decimal, the default when empty or absent.
  IniText* n = Load("[S]\r\nA=42\r\nB=-7\r\nC=\r\n");
  const char* s = IniTextFindSection(u"S", n);
  cursor = 0;
  EXPECT_EQ(IniTextGetInt(u"A", 5, s, &cursor), 42);
  EXPECT_EQ(IniTextGetInt(u"B", 5, s, &cursor), -7);
  // An empty value counts as absent for integers, whereas the string lookup above returns it as an
  // empty text.
  EXPECT_EQ(IniTextGetInt(u"C", 5, s, &cursor), 5);
  EXPECT_EQ(IniTextGetInt(u"D", 5, s, &cursor), 5);
  IniFreeFileText(n);
  IniFreeFileText(t);
}

TEST_F(MemIniTest, CursorFollowsFileOrderAndSecondPassFindsEarlierKeys) {
  IniText* t = Load("[S]\r\na=1\r\nb=2\r\nc=3\r\n[T]\r\na=9\r\n");
  const char* body = IniTextFindSection(u"S", t);
  uint32_t cursor = 0;
  EXPECT_EQ(Str(u"a", body, &cursor), u"1");
  // The cursor is a byte offset from the section body, not from the file: "a=1\r\n" is 5 bytes,
  // and the equally long line for b takes it to 10.
  EXPECT_EQ(cursor, 5u);  // behind "a=1\r\n"
  EXPECT_EQ(Str(u"b", body, &cursor), u"2");
  EXPECT_EQ(cursor, 10u);
  EXPECT_EQ(Str(u"a", body, &cursor), u"1");  // before the cursor
  // A hit on the second pass moves the cursor back to just behind the line found, here from 10 to
  // 5.
  EXPECT_EQ(cursor, 5u);
  uint32_t before = cursor;
  EXPECT_EQ(Str(u"x", body, &cursor), u"dflt");  // not found from the middle: unchanged
  EXPECT_EQ(cursor, before);
  cursor = 0;
  EXPECT_EQ(Str(u"x", body, &cursor), u"dflt");
  EXPECT_EQ(cursor, 0u);
  // A stale cursor past the text, a null body and a null cursor give the default.
  cursor = 100000;
  // A cursor far beyond the text does not hide the key; the search still finds c in the section.
  EXPECT_EQ(Str(u"c", body, &cursor), u"3");
  cursor = 7;
  EXPECT_EQ(Str(u"a", nullptr, &cursor), u"dflt");
  // A null body also resets the cursor, from 7 to 0.
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(Str(u"a", body, nullptr), u"dflt");
  IniFreeFileText(t);
}

TEST_F(MemIniTest, ValuesAndDefaultsAreCutToCapacity) {
  IniText* t = Load("[S]\r\nk=0123456789\r\n");
  const char* body = IniTextFindSection(u"S", t);
  uint32_t cursor = 0;
  WCHAR buf[8];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // The capacity includes the terminator: 5 leaves room for "0123" and its end, the return value
  // counts the 4 characters only, and the untouched '#' at index 5 shows that nothing is written
  // past the limit.
  EXPECT_EQ(IniTextGetString(u"k", u"", buf, 5, body, &cursor), 4);
  EXPECT_EQ(std::u16string(buf), u"0123");
  EXPECT_EQ(buf[5], u'#');
  EXPECT_EQ(IniTextGetString(u"none", u"defaultvalue", buf, 5, body, &cursor), 4);
  EXPECT_EQ(std::u16string(buf), u"defa");
  IniFreeFileText(t);
}

TEST_F(MemIniTest, LoadingNeedsADrivePathAndCreatesNothing) {
  EXPECT_EQ(IniLoadFileText(u"\\\\srv\\share\\s.qst", 0), nullptr);
  EXPECT_EQ(IniLoadFileText(nullptr, 0), nullptr);
  MakeDir(u"C:\\_voxt");
  IniText* t = IniLoadFileText(u"C:\\_voxt\\missing.qst", 0);
  // A missing file gives an empty text, while an unusable path gives null, so callers can tell the
  // two apart. The empty text still has to be freed.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 0u);
  EXPECT_EQ(IniTextFindSection(u"S", t), nullptr);
  EXPECT_FALSE(Exists(u"C:\\_voxt\\missing.qst"));
  EXPECT_EQ(IniFreeFileText(t), 1);
  // Bytes after a NUL and a file without a final line end stay inside the text.
  IniText* odd = Load(std::string("[S]\r\nk=v\0[T]\r\nx=1", 17) + "\r\n[U]\r\nlast=1");
  // The explicit length of 17 keeps the bytes after the NUL in the file. [T] stands among them,
  // and the section search does not reach it.
  EXPECT_EQ(IniTextFindSection(u"T", odd), nullptr);
  uint32_t cursor = 0;
  EXPECT_EQ(Str(u"k", IniTextFindSection(u"S", odd), &cursor), u"v");
  IniFreeFileText(odd);
}

TEST_F(MemIniTest, RewritePutsTheNewSectionFirstAndKeepsTheRest) {
  // The cases cover a section taken from the middle, one matched despite its case and rewritten in
  // the new spelling, one not yet present, and an empty file.
  struct Case {
    const char* old;
    const char* want;
  } cases[] = {
      {"[B]\r\nx=1\r\n[A]\r\ny=2\r\n[C]\r\nz=3\r\n", "[A]\r\nk=v\r\n[B]\r\nx=1\r\n[C]\r\nz=3\r\n"},
      {"[b]\r\nx=1\r\n[a]\r\ny=2\r\n", "[A]\r\nk=v\r\n[b]\r\nx=1\r\n"},
      {"[B]\r\nx=1\r\n", "[A]\r\nk=v\r\n[B]\r\nx=1\r\n"},
      {"", "[A]\r\nk=v\r\n"},
  };
  for (const Case& c : cases) {
    Put(kFile, c.old);
    IniSectionBuffer buf{};
    ASSERT_EQ(IniSectionBufferInit(&buf), 1);
    uint32_t off = 0;
    EXPECT_EQ(IniTextAppendSection(&off, u"A", &buf), 1);
    EXPECT_EQ(IniTextAppendKey(&off, u"k", u"v", &buf), 1);
    // An empty key reports success but adds nothing, so "ignored" must not turn up in the file
    // compared below.
    EXPECT_EQ(IniTextAppendKey(&off, u"", u"ignored", &buf), 1);
    // The offset doubles as the length of the finished section, and a null context is accepted.
    EXPECT_EQ(IniWriteSectionText(nullptr, kFile, u"A", buf.data, off), 1);
    EXPECT_EQ(Get(kFile), c.want) << c.old;
    IniSectionBufferFree(&buf);
  }
  // Brackets in the name: the section is named with commas.
  IniSectionBuffer buf{};
  IniSectionBufferInit(&buf);
  uint32_t off = 0;
  WCHAR name[] = u"P[1]";
  IniTextAppendSection(&off, IniCleanSectionName(name), &buf);
  IniTextAppendKey(&off, u"k", u"", &buf);
  Put(kFile, "[P,1,]\r\nold=1\r\n");
  // The raw name is passed although the file holds "[P,1,]". The old section is replaced all the
  // same, so the lookup must use the cleaned name.
  EXPECT_EQ(IniWriteSectionText(nullptr, kFile, u"P[1]", buf.data, off), 1);
  EXPECT_EQ(Get(kFile), "[P,1,]\r\nk=\r\n");
  IniSectionBufferFree(&buf);
  EXPECT_EQ(IniCleanSectionName(nullptr), nullptr);
  // Null arguments.
  uint32_t o = 0;
  EXPECT_EQ(IniTextAppendKey(&o, nullptr, u"v", &buf), 0);
  EXPECT_EQ(IniTextAppendSection(nullptr, u"S", &buf), 0);
  EXPECT_EQ(IniWriteSectionText(nullptr, nullptr, u"A", "x", 1), 0);
  // No temporary file is left behind.
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(Host(kFile)).parent_path()))
    EXPECT_EQ(e.path().filename(), "s.qst");
}

TEST_F(MemIniTest, RewriteFailureLeavesTheOldFileAndSetsTheStatus) {
  // A real context is needed here because the failure status is read from its work area.
  DriverContext* ctx = Create();
  ASSERT_NE(ctx, nullptr);
  Put(kFile, "[B]\r\nx=1\r\n");
  // A folder where the temporary file would go makes the creation fail.
  MakeDir(u"C:\\_voxt\\s.qst.~tmp");
  EXPECT_EQ(IniWriteSectionText(ctx, kFile, u"A", "[A]\r\n", 5), 0);
  EXPECT_EQ(Get(kFile), "[B]\r\nx=1\r\n");
  EXPECT_NE(ctx->work->lastFileStatus, 0u);
  CtxRelease(ctx);
}

TEST_F(MemIniTest, SectionBufferGrowsForLongSections) {
  IniSectionBuffer buf{};
  ASSERT_EQ(IniSectionBufferInit(&buf), 1);
  uint32_t off = 0;
  std::u16string value(5000, u'v');
  IniTextAppendSection(&off, u"S", &buf);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(IniTextAppendKey(&off, u"key", value.c_str(), &buf), 1);
  // The header "[S]\r\n" is 5 bytes and each key line is "key=" plus 5000 characters plus the line
  // end, 5006 bytes, which makes 100125 in total.
  EXPECT_EQ(off, 5u + 20u * (4 + 5000 + 2));
  // The capacity has to stay above the offset, not just equal to it, because the terminator
  // checked next occupies data[off].
  EXPECT_GT(buf.capacity, off);
  EXPECT_EQ(buf.data[off], 0);
  EXPECT_EQ(std::string(buf.data + off - 6, 6), "vvvv\r\n");
  IniSectionBufferFree(&buf);
}

TEST_F(MemIniTest, SystemMacrosExpandAndOtherPathsFail) {
  WCHAR windows[261], system[261];
  GetWindowsDirectoryW(windows, 261);
  GetSystemDirectoryW(system, 261);
  // Three characters take in the backslash, as in "C:\", which is why the expected text below
  // continues with "x" and no separator.
  std::u16string drive(system, 3);
  struct Case {
    const char16_t* in;
    bool ok;
    std::u16string want;
  } cases[] = {
      {u"D:\\u.ini", true, u"D:\\u.ini"},
      {u"%systemroot%\\u.ini", true, std::u16string(windows) + u"\\u.ini"},
      {u"%SystemDrive%\\x\\u.ini", true, drive + u"x\\u.ini"},
      {u"\\\\srv\\u.ini", false, u""},
      {u"u.ini", false, u""},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    WCHAR buf[261] = {};
    lstrcpynW(buf, c.in, 261);
    EXPECT_EQ(PathExpandSystemMacros(buf, 261, nullptr), c.ok) << VxWideToUtf8(c.in);
    // After a failure the buffer content is left unchecked; only the result counts.
    if (c.ok) {
      EXPECT_EQ(std::u16string(buf), c.want);
    }
  }
  WCHAR tiny[6];
  // The suffix alone has 7 characters, too many for 6, and the result is then an empty string
  // instead of a truncated path.
  EXPECT_EQ(std::u16string(PathExpandSystemDrive(tiny, 6, u"\\abcdef")), u"");
}

// Gives each test a fresh context and the path of the model list. Items 1200 to 1215 start at 9, a
// value the flag tests never expect, so an item the loader skipped stands out.
class UserInfoTest : public MemIniTest {
 protected:
  void SetUp() override {
    MemIniTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    modelList = IniGetModelListPath(ctx);
    ASSERT_FALSE(modelList.empty());
    std::filesystem::create_directories(std::filesystem::path(Host(modelList)).parent_path());
    for (uint32_t n = 1200; n < 1216; ++n) ItemSetValue(ctx, n, 9);
  }
  void TearDown() override {
    CtxRelease(ctx);
    MemIniTest::TearDown();
  }
  // Index i of the result holds item 1200 + i, so index 2 is item 1202.
  void Flags(std::vector<uint32_t>* out) {
    out->clear();
    for (uint32_t n = 1200; n < 1216; ++n) out->push_back(static_cast<uint32_t>(ItemGetValue(ctx, n)));
  }
  DriverContext* ctx = nullptr;
  std::u16string modelList;
};

TEST_F(UserInfoTest, FlagsComeFromTheChosenSection) {
  WritePrivateProfileStringW(SysGetPrinterName(ctx), u"UserInfomationFile", u"%SYSTEMROOT%\\u.ini",
                             modelList.c_str());
  WCHAR expanded[261];
  PathExpandSystemRoot(expanded, 261, u"\\u.ini");
  std::string body = "[Common]\r\nSectionName=user\r\n[alice]\r\n";
  // Each key holds its own number, so a value in the result shows which key it was read from.
  for (int i = 1; i <= 16; ++i) body += "Function" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  Put(expanded, body);
  UserInfoLoadFunctionFlags(ctx);
  std::vector<uint32_t> flags;
  Flags(&flags);
  std::vector<uint32_t> want(16, 0);
  // Only Function3, 7, 8 and 12 reach their items. The other twelve become 0 even though the file
  // gives them values.
  want[2] = 3, want[6] = 7, want[7] = 8, want[11] = 12;
  EXPECT_EQ(flags, want);

  // A share, or an unknown section word, clears every flag.
  for (const char* fault : {"share", "word"}) {
    // Filling with 9 again means the zeros expected below must come from this load and not from an
    // earlier one.
    for (uint32_t n = 1200; n < 1216; ++n) ItemSetValue(ctx, n, 9);
    if (std::string(fault) == "share")
      WritePrivateProfileStringW(SysGetPrinterName(ctx), u"UserInfomationFile", u"\\\\srv\\u.ini", modelList.c_str());
    else
      Put(expanded, "[Common]\r\nSectionName=Group\r\n[alice]\r\nFunction3=1\r\n");
    UserInfoLoadFunctionFlags(ctx);
    Flags(&flags);
    EXPECT_EQ(flags, std::vector<uint32_t>(16, 0)) << fault;
  }
}

TEST_F(UserInfoTest, EnabledValueMaps) {
  // Starting at 7 shows that a failed read still writes 0 to the output.
  uint32_t v = 7;
  EXPECT_EQ(RegReadDriverSettingsEnabled(&v), 0);
  EXPECT_EQ(v, 0u);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TAVRO\\DRIVER\\SETTINGS", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            0);
  // The return value says only that the value exists; its meaning is in the output: 1 gives 2, 0
  // gives 1, and 5, being neither, gives 0.
  for (auto [stored, want] : {std::pair<DWORD, uint32_t>{1, 2}, {0, 1}, {5, 0}}) {
    RegSetValueExW(k, u"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), 4);
    EXPECT_EQ(RegReadDriverSettingsEnabled(&v), 1);
    EXPECT_EQ(v, want);
  }
  RegCloseKey(k);
  // Feature bit 1 is off in this build: the item keeps its value.
  UserInfoLoadEnabledFlag(ctx);
  EXPECT_EQ(ItemGetValue(ctx, 1201), 9u);
}

TEST_F(UserInfoTest, LockValuesStopAtTheFirstMissing) {
  auto put = [&](const char16_t* name, uint32_t v) { SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4); };
  // With all lock bits cleared first, only the two groups switched on below make the loader ask
  // for stored values.
  for (uint32_t bit = 10419; bit <= 10427; ++bit) ItemSetValue(ctx, bit, 0);
  ItemSetValue(ctx, 10421, 1);  // N-up
  ItemSetValue(ctx, 10427, 1);  // header / footer
  ItemSetValue(ctx, 56, 0);
  ItemSetValue(ctx, 67, 0);
  put(u"LockNUPPOSTKindData", 1);
  // The second N-up value is not stored yet, so loading reports 0, but what was read before the
  // gap stays in its item.
  EXPECT_EQ(LockLoadAdminValues(printer, ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, 56), 1u);
  EXPECT_EQ(ItemGetValue(ctx, 91), 1u);
  EXPECT_EQ(ItemGetValue(ctx, 67), 0u);  // not reached

  // All present: a text of the full 260 bytes without a terminator is cut to
  // its item and terminated.
  put(u"LockNUPTypeData", 1);
  const char16_t* hf[] = {u"LockHFChoiceDateData", u"LockHFChoiceDatePosData", u"LockHFChoiceDateFormData",
                          u"LockHFChoicePageData", u"LockHFChoicePageFormData", u"LockHFChoiceStrData",
                          u"LockHFChoiceStrPosData", u"LockHFChoiceStrFormData", u"LockHFChoiceFontData",
                          u"LockHFChoiceSizeData"};
  for (const char16_t* n : hf) put(n, 1);
  // 200 characters are 400 bytes, of which 260 are stored: 130 characters with no terminator among
  // them.
  std::u16string longText(200, u'w');
  SetPrinterDataW(printer, u"LockHFChoiceStrStringData", REG_BINARY, reinterpret_cast<const BYTE*>(longText.data()),
                  260);
  SetPrinterDataW(printer, u"LockHFChoiceFontDataName", REG_SZ, reinterpret_cast<const BYTE*>(u"Mono"), 10);
  EXPECT_EQ(LockLoadAdminValues(printer, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, 67), 1u);
  WCHAR text[300] = {};
  ItemReadText(ctx, ItemFindById(ctx, 115), text, 300);
  EXPECT_EQ(std::u16string(text), u"Mono");
  // The 130 characters stored are cut to the 33-byte narrow field: 32 and its end.
  ItemReadText(ctx, ItemFindById(ctx, 114), text, 300);
  EXPECT_EQ(std::u16string(text), std::u16string(32, u'w'));
}

TEST_F(UserInfoTest, CustomMediaRoundTripsAndBoundsTheCount) {
  ItemSetValue(ctx, 1535, 3);
  const CustomMediaRow* row = ItemGetCustomMediaTable();
  CustomMediaReset(ctx);
  // The reset sets the count in item 1536 to the number held in item 1535.
  EXPECT_EQ(ItemGetValue(ctx, 1536), 3u);
  ItemSetValue(ctx, row[0].quotItem, 5);
  ItemSetValue(ctx, row[0].charsetItem, 128);
  ItemWriteText(ctx, ItemFindById(ctx, row[0].nameItem), u"Thick");
  ItemSetValue(ctx, 1536, 2);
  ASSERT_EQ(CustomMediaSave(printer, ctx), 1);
  DWORD type = 0, need = 0;
  // A one-byte buffer is enough, because the call is made only to learn the size needed.
  BYTE probe[1];
  GetPrinterDataW(printer, u"CustomMediaData", &type, probe, 1, &need);
  // All 3 records of 268 bytes are saved, 804 bytes, even though the count in use is 2.
  EXPECT_EQ(need, 3u * 268u);

  // Resetting between save and load makes sure the values checked next come from the printer data.
  CustomMediaReset(ctx);
  ASSERT_EQ(CustomMediaLoad(printer, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, 1536), 2u);
  EXPECT_EQ(ItemGetValue(ctx, row[0].quotItem), 5u);
  EXPECT_EQ(ItemGetValue(ctx, row[0].charsetItem), 128u);
  WCHAR name[300] = {};
  ItemReadText(ctx, ItemFindById(ctx, row[0].nameItem), name, 300);
  EXPECT_EQ(std::u16string(name), u"Thick");

  // A count above the records stored, and a name without a terminator.
  uint16_t big = 900;
  SetPrinterDataW(printer, u"CustomMediaDataNum", REG_BINARY, reinterpret_cast<BYTE*>(&big), 2);
  std::vector<BYTE> one(268, 'n');
  SetPrinterDataW(printer, u"CustomMediaData", REG_BINARY, one.data(), 268);
  ASSERT_EQ(CustomMediaLoad(printer, ctx), 1);
  // The stored count of 900 is cut to what the data holds: 268 bytes make one record.
  EXPECT_EQ(ItemGetValue(ctx, 1536), 1u);
  ItemReadText(ctx, ItemFindById(ctx, row[0].nameItem), name, 300);
  // Every byte of the record is 'n', so the name never ends by itself; reading stops at 256
  // characters.
  EXPECT_EQ(std::u16string(name).size(), 256u);
}

}  // namespace
}  // namespace voxt::test
