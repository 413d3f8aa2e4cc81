// Ini access (section cleaning, the flush), file copy and compare with their
// confinement, condition groups, companion names and the conversion copy.
#include <sys/wait.h>
#include <unistd.h>

#include "core/model/item-find.h"
#include "core/model/snapshot.h"
#include "platform/heap.h"
#include "platform/profile.h"
#include "settings-fixture.h"

namespace voxt::test {
namespace {

TEST_F(SettingsTest, BracketsInSectionNamesBecomeCommas) {
  const char16_t* file = u"C:\\_voxt\\QD41E170.ini";
  MakeDir(u"C:\\_voxt");
  ASSERT_EQ(IniWriteString(u"P[1]", u"Key", u"v1", file), 1);
  EXPECT_NE(Get(file).find("[P,1,]\r\nKey=v1"), std::string::npos);
  WCHAR buf[16];
  EXPECT_EQ(IniReadString(u"P[1]", u"Key", u"", buf, 16, file), 2u);
  EXPECT_EQ(Path(buf), u"v1");
  EXPECT_EQ(IniReadString(u"P,1,", u"Key", u"", buf, 16, file), 2u);  // the same section
  ASSERT_EQ(IniWriteString(u"P[1]", u"N", u"0x20", file), 1);
  EXPECT_EQ(IniReadInt(u"p[1]", u"n", 5, file), 32);
  EXPECT_EQ(IniReadInt(u"P[1]", u"Missing", 5, file), 5);
  // A null value deletes the key, a null key the section.
  ASSERT_EQ(IniWriteString(u"P[1]", u"N", nullptr, file), 1);
  EXPECT_EQ(IniReadInt(u"P[1]", u"N", 5, file), 5);
  ASSERT_EQ(IniWriteString(u"P[1]", nullptr, nullptr, file), 1);
  EXPECT_EQ(Get(file).find("[P,1,]"), std::string::npos);

  // A section name too long to be a section: defaults, nothing written.
  std::u16string longName(261, u's');
  EXPECT_EQ(IniWriteString(longName.c_str(), u"K", u"v", file), 0);
  EXPECT_EQ(IniReadInt(longName.c_str(), u"K", 7, file), 7);
  EXPECT_EQ(IniReadString(longName.c_str(), u"K", u"default", buf, 4, file), 3u);
  EXPECT_EQ(Path(buf), u"def");
  // A value longer than the buffer is cut and terminated.
  ASSERT_EQ(IniWriteString(u"S", u"K", u"0123456789", file), 1);
  EXPECT_EQ(IniReadString(u"S", u"K", u"", buf, 5, file), 4u);
  EXPECT_EQ(Path(buf), u"0123");
}

// Every write is on disk at once: another process reads it without any
// further call of the writer.
TEST_F(SettingsTest, EachWriteIsVisibleToAnotherProcessAtOnce) {
  const char16_t* file = u"C:\\_voxt\\QD41E170.ini";
  MakeDir(u"C:\\_voxt");
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 0;
    if (read(toChild[0], &c, 1) != 1) _exit(2);
    WCHAR buf[16] = {};
    IniReadString(u"P1", u"Seen", u"", buf, 16, file);
    char answer = std::u16string_view(buf) == u"yes" ? 'y' : 'n';
    if (write(toParent[1], &answer, 1) != 1) _exit(2);
    // Hold the answer until the parent has read it.
    if (read(toChild[0], &c, 1) != 1) _exit(2);
    _exit(0);
  }
  ASSERT_EQ(IniWriteString(u"P1", u"Seen", u"yes", file), 1);
  EXPECT_NE(Get(file).find("Seen=yes"), std::string::npos);  // a direct read of the file
  char go = 'g', answer = 0;
  ASSERT_EQ(write(toChild[1], &go, 1), 1);
  ASSERT_EQ(read(toParent[0], &answer, 1), 1);
  ASSERT_EQ(write(toChild[1], &go, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(answer, 'y');
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(SettingsTest, SectionSearchInNarrowText) {
  std::string text = "; head\r\n[Alpha]\r\na=1\r\n[beta]\r\nb=2\r\nc=3\r\n[Gamma]\r\n";
  uint32_t n = 0;
  const char* at = IniFindSectionText("BETA", text.data(), static_cast<uint32_t>(text.size()), &n);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(std::string(at, n), "[beta]\r\nb=2\r\nc=3\r\n");
  EXPECT_EQ(IniFindSectionText("Bet", text.data(), static_cast<uint32_t>(text.size()), nullptr), nullptr);
  // The length bounds the search: a section past it is not found, and nothing
  // past it is read (the copy has no terminator).
  std::vector<char> bare(text.begin(), text.end());
  uint32_t upTo = static_cast<uint32_t>(text.find("[beta]"));
  EXPECT_EQ(IniFindSectionText("beta", bare.data(), upTo, nullptr), nullptr);
  at = IniFindSectionText("gamma", bare.data(), static_cast<uint32_t>(bare.size()), &n);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(n, 9u);
  const char* t = "ab\ncd";
  uint32_t count = 0;
  EXPECT_EQ(TextSkipLine(t, &count), t + 3);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(TextSkipLine(t + 3, &count), t + 5);
  EXPECT_EQ(count, 2u);
}

void SetWriteTime(const std::u16string& path, uint64_t t) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME ft{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
  CloseHandle(h);
}

constexpr uint64_t kTime = 0x01D9000000000000ull;

TEST_F(SettingsTest, CompareCopyDeleteAndBlocks) {
  const std::u16string a = u"C:\\_voxt\\a.txt", b = u"C:\\_voxt\\b.txt";
  Put(a, "alpha");
  Put(b, "beta");
  struct Case {
    int64_t delta;  // b's time minus a's
    int mode0, mode1;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SetWriteTime(a, kTime);
    SetWriteTime(b, kTime + c.delta);
    EXPECT_EQ(FileCompareTimes(a.c_str(), b.c_str(), 0), c.mode0) << c.delta;
    EXPECT_EQ(FileCompareTimes(a.c_str(), b.c_str(), 1), c.mode1) << c.delta;
    EXPECT_EQ(FileCompareTimes(a.c_str(), b.c_str(), 2), 0);
  }
  EXPECT_EQ(FileCompareTimes(a.c_str(), u"C:\\_voxt\\missing.txt", 1), 0);

  EXPECT_EQ(FileCopy(a.c_str(), b.c_str(), 1), 0);  // fail if it exists
  EXPECT_EQ(Get(b), "beta");
  EXPECT_EQ(FileCopy(a.c_str(), b.c_str(), 0), 1);
  EXPECT_EQ(Get(b), "alpha");
  EXPECT_EQ(FileCopy(u"C:\\_voxt\\missing.txt", b.c_str(), 0), 0);
  EXPECT_EQ(FileCopy(a.c_str(), u"C:\\NoFolder\\b.txt", 0), 0);  // a failed copy is a failure

  EXPECT_EQ(FileExists(b.c_str()), 1);
  EXPECT_EQ(FileDelete(b.c_str()), 1);
  EXPECT_EQ(FileExists(b.c_str()), 0);
  EXPECT_EQ(FileDelete(b.c_str()), 0);

  // A block that is not transferred whole is a failure, not its count.
  HANDLE h = CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16];
  EXPECT_EQ(FileReadBlock(h, buf, 3), 3);
  EXPECT_EQ(FileReadBlock(h, buf, 10), -1);  // two bytes were left
  EXPECT_EQ(FileWriteBlock(h, "x", 1), -1);  // opened for reading
  CloseHandle(h);
  h = CreateFileW(b.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(FileWriteBlock(h, "written", 7), 7);
  CloseHandle(h);
  EXPECT_EQ(Get(b), "written");
}

TEST_F(SettingsTest, InstallAndRefreshFromTheDriverFolder) {
  DriverContext* ctx = Create(4);
  const std::u16string source = DriverDir() + u"inst.ini", target = u"C:\\Windows\\System32\\inst.ini";
  EXPECT_EQ(FileInstallToSystemDir(u"inst.ini", nullptr, 1, ctx), 0);  // no source
  Put(source, "v1");
  SetWriteTime(source, kTime);
  EXPECT_EQ(FileInstallToSystemDir(u"inst.ini", nullptr, 1, ctx), 1);
  EXPECT_EQ(Get(target), "v1");
  // Up to date: type 1 answers 1, other types 0, and nothing is copied.
  Put(source, "v2");
  SetWriteTime(source, kTime);
  EXPECT_EQ(FileInstallToSystemDir(u"inst.ini", nullptr, 1, ctx), 1);
  EXPECT_EQ(FileInstallToSystemDir(u"inst.ini", nullptr, 2, ctx), 0);
  EXPECT_EQ(Get(target), "v1");
  SetWriteTime(source, kTime + 10);  // the target is older now
  EXPECT_EQ(FileInstallToSystemDir(u"inst.ini", nullptr, 2, ctx), 1);
  EXPECT_EQ(Get(target), "v2");
  // Another source name.
  Put(DriverDir() + u"other.ini", "other");
  EXPECT_EQ(FileInstallToSystemDir(u"inst2.ini", u"other.ini", 1, ctx), 1);
  EXPECT_EQ(Get(u"C:\\Windows\\System32\\inst2.ini"), "other");

  // An absolute target: mode 0 refreshes whenever the times differ.
  const std::u16string user = u"C:\\_voxt\\inst.ini";
  Put(user, "mine");
  SetWriteTime(user, kTime + 20);
  EXPECT_EQ(FileRefreshFromDriverDir(user.c_str(), nullptr, 2, ctx), 1);
  EXPECT_EQ(Get(user), "v2");
  EXPECT_EQ(FileRefreshFromDriverDir(user.c_str(), nullptr, 2, ctx), 0);  // equal now
  EXPECT_EQ(FileRefreshFromDriverDirEx(user.c_str(), nullptr, 2, ctx, 1), 0);
  // A bare name goes to the system folder.
  EXPECT_EQ(FileRefreshFromDriverDir(u"inst.ini", nullptr, 1, ctx), 1);
  CtxDestroy(ctx, kCtxFreeNow);
}

// Names from default-settings lists cannot reach outside the folders they are
// joined to, and absolute targets must be safe local paths.
TEST_F(SettingsTest, FileNamesFromListsAreConfined) {
  DriverContext* ctx = Create(4);
  Put(DriverDir() + u"inst.ini", "v1");
  Put(u"C:\\Windows\\secret.ini", "secret");
  struct Case {
    const char16_t* name;
    const char16_t* source;
  } names[] = {
      {u"..\\inst.ini", nullptr}, {u"sub\\inst.ini", nullptr}, {u"inst.ini:s", nullptr}, {u"..", nullptr},
      {u"C:\\x.ini", nullptr},    {u"x.ini", u"..\\..\\..\\secret.ini"},              {u"x.ini", u"a/b.ini"},
      {u"", nullptr},
  };
  for (const Case& c : names) {
    SCOPED_TRACE(VxWideToUtf8(c.name) + " from " + (c.source ? VxWideToUtf8(c.source) : "itself"));
    EXPECT_EQ(FileInstallToSystemDir(c.name, c.source, 1, ctx), 0);
    EXPECT_EQ(FileInstallToSystemDir(c.name, c.source, 2, ctx), 0);
  }
  EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\x.ini"));
  const char16_t* targets[] = {
      u"C:\\_voxt\\..\\Windows\\secret.ini", u"C:\\_voxt\\inst.ini:stream", u"C:inst.ini",
      u"\\\\srv\\share\\inst.ini",
  };
  for (const char16_t* t : targets) {
    EXPECT_EQ(FileRefreshFromDriverDir(t, nullptr, 1, ctx), 0) << VxWideToUtf8(t);
    EXPECT_EQ(FileRefreshFromDriverDir(t, nullptr, 2, ctx), 0) << VxWideToUtf8(t);
  }
  EXPECT_EQ(Get(u"C:\\Windows\\secret.ini"), "secret");
  EXPECT_EQ(FileRefreshFromDriverDir(u"C:\\_voxt\\copy.ini", u"..\\..\\secret.ini", 1, ctx), 0);
  EXPECT_FALSE(Exists(u"C:\\_voxt\\copy.ini"));
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, ConditionExpressions) {
  ConditionModel::hidden = {14, 7};  // Opt_HDD and Opt_Duplex hold, Opt_LCT1 (8) not
  SetFileSetModelLink(ConditionModel::Link());
  const void* node = &ConditionModel::hidden;
  struct Case {
    const char* expression;
    int want;
  } cases[] = {
      {"Opt_HDD", 1},
      {"Opt_LCT1", 0},
      {"!Opt_LCT1", 1},
      {"!Opt_NoSuchName", 0},  // an unknown name is false, '!' or not
      {"Opt_LCT1 Opt_HDD", 1},  // blanks join as '|'
      {"Opt_LCT1 & Opt_HDD | Opt_HDD", 0},
      {"Opt_HDD | Opt_LCT1 & Opt_Duplex", 1},  // takes the last term's value
      {"Opt_HDD | Opt_Duplex & Opt_LCT1", 0},
      {" \tOpt_HDD&Opt_Duplex", 1},
      {"Opt_HDD & !Opt_Duplex", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SetFileEvalCondition(c.expression, node, nullptr), c.want) << c.expression;

  char token[6];
  int notFlag = 0, andFlag = 0;
  EXPECT_EQ(SetFileParseConditionToken(" !Opt_Duplex  & x", token, sizeof token, &notFlag, &andFlag), 15u);
  EXPECT_STREQ(token, "Opt_D");  // bounded by its buffer
  EXPECT_EQ(notFlag, 1);
  EXPECT_EQ(andFlag, 1);
}

TEST_F(SettingsTest, ConditionGroups) {
  ConditionModel::hidden = {14};
  ConditionModel::hasNode = true;
  DriverContext* ctx = Create(4);
  const std::u16string file = u"C:\\_voxt\\f.qst";
  struct Case {
    const char* what;
    std::string condition;
    int want;
  } cases[] = {
      {"second alternative holds", "ConditionOption0_0=Opt_LCT1\r\nConditionOption0_1=Opt_HDD\r\n", 1},
      {"the only alternative fails", "ConditionOption0_0=Opt_LCT1\r\n", 0},
      {"groups 0 and 2", "ConditionOption0_0=Opt_HDD\r\nConditionOption2_0=!Opt_LCT1\r\n", 1},
      {"group 2 fails", "ConditionOption0_0=Opt_HDD\r\nConditionOption2_0=Opt_LCT1\r\n", 0},
      {"a group without alternative 0 is absent", "ConditionOption1_1=Opt_LCT1\r\n", 1},
      {"an empty alternative ends the group", "ConditionOption0_0=\r\nConditionOption0_1=Opt_LCT1\r\n", 1},
      {"no condition section", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(file, "[condition]\r\n" + c.condition);
    SetFileSetModelLink(ConditionModel::Link());
    EXPECT_EQ(SetFileCheckConditions(file.c_str(), ctx), c.want);
    // Without the model's condition entry every file passes.
    ConditionModel::hasNode = false;
    EXPECT_EQ(SetFileCheckConditions(file.c_str(), ctx), 1);
    ConditionModel::hasNode = true;
    SetFileSetModelLink(nullptr);
    EXPECT_EQ(SetFileCheckConditions(file.c_str(), ctx), 1);
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, VersionDisableAndStampRules) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  ItemSetValue(ctx, 169, 1);  // "us"
  Put(u"C:\\_voxt\\v.qsr", "[P1]\r\nQstVersion=330\r\nqdmFuncSelectWaterMark=1\r\n[disable]\r\nDrvA=1\r\n");
  Put(u"C:\\_voxt\\w.qsd", "[us]\r\nqdmFuncSelectWaterMark=0\r\n[disable]\r\nDrvB=1\r\n");
  Put(u"C:\\_voxt\\W.QSR", "[P1]\r\nqdmFuncSelectWaterMark=0\r\n");
  EXPECT_EQ(SetFileHasVersion(u"C:\\_voxt\\v.qsr", ctx), 1);
  EXPECT_EQ(SetFileHasVersion(u"C:\\_voxt\\w.qsd", ctx), 0);
  EXPECT_EQ(SetFileIsEnabledForDriver(u"C:\\_voxt\\v.qsr", ctx), 0);
  EXPECT_EQ(SetFileIsEnabledForDriver(u"C:\\_voxt\\w.qsd", ctx), 1);
  // Tint block off: every file is stamp-free.
  EXPECT_EQ(SetFileIsStampFree(u"C:\\_voxt\\v.qsr", ctx), 1);
  ItemSetValue(ctx, 540, 1);
  EXPECT_EQ(SetFileIsStampFree(u"C:\\_voxt\\v.qsr", ctx), 0);  // turns the stamp on
  EXPECT_EQ(SetFileIsStampFree(u"C:\\_voxt\\w.qsd", ctx), 1);  // language section, 0
  EXPECT_EQ(SetFileIsStampFree(u"C:\\_voxt\\W.QSR", ctx), 0);  // extensions compare exactly
  EXPECT_EQ(SetFileIsStampFree(u"C:\\_voxt\\x.qst", ctx), 0);
  EXPECT_EQ(SetFileIsStampFree(nullptr, ctx), 0);
  EXPECT_EQ(PresetAddDefaultEntry(nullptr, u"C:\\_voxt\\v.qsr", u"", u"", 0x40, ctx), 1);
  EXPECT_EQ(PresetAcceptDefaultFile(nullptr, ctx), 1);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, CompanionNames) {
  DriverContext* ctx = Create(4);
  WCHAR out[260];
  EXPECT_EQ(SetFileMakeUserQsrPath(out, u"C:\\Lists\\Fine.qst", 260, ctx), 1);
  EXPECT_EQ(Path(out), u"C:\\_voxt\\Fine.qsr");
  EXPECT_EQ(SetFileMakeDriverQsqPath(out, u"C:\\Lists\\Fine.qst", 260, ctx), 1);
  EXPECT_EQ(Path(out), DriverDir() + u"Fine.qsq");
  EXPECT_EQ(SetFileMakeCompanionInDriverDir(out, u"Fine.qst", 260, ctx, 4), 1);
  EXPECT_EQ(Path(out), DriverDir() + u"Fine.qsd");
  EXPECT_EQ(SetFileMakeCompanionInDriverDir(out, u"Fine.qst", 260, ctx, 0), 1);
  EXPECT_EQ(Path(out), DriverDir() + u"Fine.qst");
  EXPECT_EQ(SetFileSetQsdExtension(out, u"C:\\a.b\\x.qst", 260, ctx), 1);
  EXPECT_EQ(Path(out), u"C:\\a.b\\x.qsd");
  EXPECT_EQ(SetFileSetQsqExtension(out, u"C:\\a.b\\x", 260, ctx), 0);  // no extension to replace
  EXPECT_EQ(SetFileSetQsqExtension(out, u"C:\\a\\x.qst", 10, ctx), 0);  // does not fit
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(SetFileMakeUserQsrPath(out, u"C:\\Lists\\a.qst:s", 260, ctx), 0);
  EXPECT_EQ(SetFileMakeUserQsrPath(out, u"C:\\Lists\\..", 260, ctx), 0);
  EXPECT_EQ(SetFileMakeUserQsrPath(out, nullptr, 260, ctx), 0);
  EXPECT_EQ(SetFileMakeUserQsrPath(out, u"Fine.qst", 12, ctx), 0);
  CtxDestroy(ctx, kCtxFreeNow);
  // On a terminal server the per-user folder.
  Machine("5.1.2600", true);
  ctx = Create(4);
  EXPECT_EQ(SetFileMakeUserQsrPath(out, u"Fine.qst", 260, ctx), 1);
  EXPECT_EQ(Path(out), u"C:\\Users\\alice\\_voxt\\Fine.qsr");
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, ConvertCopyCarriesSectionsAndKeepsTheContext) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  ItemSetValue(ctx, 169, 1);  // "us"
  ItemSetValue(ctx, 540, 1);
  std::vector<BYTE> before(ctx->devmode->bytes, ctx->devmode->bytes + sizeof(DriverDevmode));
  uint32_t change = CtxGetChangeFlags(ctx);
  const std::u16string source = u"C:\\_voxt\\src.qst", target = u"C:\\_voxt\\dst.qsr";
  Put(source,
      "[condition]\r\nConditionOption0_0=Opt_HDD\r\n[disable]\r\nDrvB=1\r\n[us]\r\nReadonly=qdmCopies\r\n");
  Put(target, "[condition]\r\nConditionOption5_0=old\r\n[P1]\r\nKeep=1\r\n");
  EXPECT_EQ(SetFileConvertCopy(target.c_str(), source.c_str(), 4, ctx), 1);
  WCHAR buf[64];
  IniReadString(u"condition", u"ConditionOption0_0", u"", buf, 64, target.c_str());
  EXPECT_EQ(Path(buf), u"Opt_HDD");
  EXPECT_EQ(IniReadString(u"condition", u"ConditionOption5_0", u"", buf, 64, target.c_str()), 0u);
  EXPECT_EQ(IniReadInt(u"disable", u"DrvB", 0, target.c_str()), 1);
  IniReadString(u"P1", u"Readonly", u"", buf, 64, target.c_str());
  EXPECT_EQ(Path(buf), u"qdmCopies");
  // The printer section now holds the converted settings.
  EXPECT_EQ(IniReadInt(u"P1", u"QstVersion", 0, target.c_str()), 330);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ctx->devmode->bytes));
  EXPECT_EQ(CtxGetChangeFlags(ctx), change);
  // A target that does not exist yet gets the sections too.
  EXPECT_EQ(SetFileConvertCopy(u"C:\\_voxt\\new.qsr", source.c_str(), 4, ctx), 1);
  EXPECT_EQ(IniReadInt(u"disable", u"DrvB", 0, u"C:\\_voxt\\new.qsr"), 1);
  // No room to save the settings first: nothing is converted, and it says so.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(CtxPushDevmodeSnapshot(ctx), 1);
  VxHeapFailAfter(1);  // the work buffer, then the save fails
  EXPECT_EQ(SetFileConvertCopy(target.c_str(), source.c_str(), 4, ctx), 0);
  VxHeapFailAfter(-1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ctx->devmode->bytes));
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
