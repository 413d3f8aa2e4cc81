// Where the settings ini, the shared and per-user folders, the driver folder and
// the model-list ini are; macros of default-settings lists; region defaults.
#include "settings-fixture.h"

namespace voxt::test {
namespace {

// Each row builds its own machine, registry value and printer, then compares the path a fresh
// context computes with the wanted one. Rows that share settings differ in one point, such as a
// folder that is there or missing.
TEST_F(SettingsTest, SettingsIniLocationForEachCase) {
  MakeDir(u"C:\\Shares\\voxt");
  struct Case {
    const char* what;
    const char* version;
    bool terminalServer;
    bool remote;
    uint32_t kind;
    const char16_t* registry;  // "_VOXTDirectory", or none
    const char16_t* client;    // "_VOXTDirectoryClient", or none
    std::u16string want;
  } cases[] = {
      {"local, nothing configured", "10.0.19045", false, false, kKindVoxtDrv, nullptr, nullptr,
       u"C:\\_voxt\\QD41E170.ini"},
      {"registry folder, used as it stands", "10.0.19045", false, false, kKindVoxtDrv, u"D:\\cfg", nullptr,
       u"D:\\cfg\\QD41E170.ini"},
      {"printer data of a local printer is not asked", "10.0.19045", false, false, kKindVoxtDrv, nullptr,
       u"C:\\Shares\\voxt", u"C:\\_voxt\\QD41E170.ini"},
      {"remote printer: the server's folder", "10.0.19045", false, true, kKindVoxtDrv, u"D:\\cfg",
       u"C:\\Shares\\voxt", u"C:\\Shares\\voxt\\_voxt\\QD41E170.ini"},
      {"remote printer, missing folder: the registry", "10.0.19045", false, true, kKindVoxtDrv, u"D:\\cfg",
       u"C:\\Shares\\missing", u"D:\\cfg\\QD41E170.ini"},
      {"remote printer, missing folder, no registry", "10.0.19045", false, true, kKindVoxtDrv, nullptr,
       u"C:\\Shares\\missing", u"C:\\_voxt\\QD41E170.ini"},
      {"terminal server: per user", "5.1.2600", true, false, kKindVoxtDrv, u"D:\\cfg", nullptr,
       u"C:\\Users\\alice\\_voxt\\QD41E170.ini"},
      {"terminal server, never-per-user kind", "5.1.2600", true, false, kKindVoxtDrv | kKindInstalling, nullptr,
       nullptr, u"C:\\_voxt\\QD41E170.ini"},
      {"before NT 5: the system folder", "4.0.1381", false, false, kKindVoxtDrv, u"D:\\cfg", nullptr,
       u"C:\\Windows\\System32\\QD41E170.ini"},
  };
  // The counter gives each row a new printer (Loc1, Loc2 and so on), so a client folder stored for
  // one row can't reach the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This has to come before Create: it drops the cached version answers, and the context must be
    // built on the row's system.
    Machine(c.version, c.terminalServer);
    // A null here deletes the value, which keeps D:\cfg of an earlier row from leaking into one
    // that expects no registry folder.
    SetRegistryFolder(c.registry);
    std::u16string name = u"Loc" + VxUtf8ToWide(std::to_string(++n));
    HANDLE h = nullptr;
    if (c.remote) {
      h = AddRemotePrinter(name);
    } else {
      AddPrinter(name, u"DrvA");
      h = Open(name.c_str());
    }
    ASSERT_NE(h, nullptr);
    // The third row stores a client folder on a local printer too, to show that it has no effect
    // there.
    if (c.client) SetClientFolder(h, c.client);
    DriverContext* ctx = Create(4, c.kind, h);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(Path(IniGetSettingsPath(ctx)), c.want);
    // Only the first six rows get here. For them the query that takes a bare printer handle must
    // agree with the context; the 5.1 rows drop out as terminal servers and 4.0 by its first
    // digit.
    if (c.version[0] != '4' && !c.terminalServer) {
      WCHAR api[260];
      ASSERT_EQ(IniGetSettingsPathForApi(api, 260, 0, h), 1);
      EXPECT_EQ(Path(api), c.want);
    }
    // The context was created on this handle, so it is destroyed before the handle is closed.
    CtxDestroy(ctx, kCtxFreeNow);
    ClosePrinter(h);
  }
}

TEST_F(SettingsTest, PerUserFolderOnNewerTerminalServers) {
  Machine("10.0.19045", true);
  // The user's LocalAppDataLow folder.
  const std::u16string want = u"C:\\Users\\alice\\AppData\\LocalLow\\_voxt\\QD41E170.ini";
  DriverContext* ctx = Create(4);
  EXPECT_EQ(Path(IniGetSettingsPath(ctx)), want);
  // Once built, the settings path's folder is the per-user folder for the
  // context's life, whatever the system answers later.
  VxSettingSet("user", "bob", false);
  EXPECT_EQ(Path(IniGetSettingsPath(ctx)), want);
  WCHAR dir[260];
  // The user is already bob, yet asking with the context still gives alice's folder. It comes
  // without a trailing backslash, hence the one added in the next check.
  EXPECT_GT(PathGetUserDir(dir, 260, ctx), 0);
  EXPECT_EQ(Path(dir) + u"\\QD41E170.ini", want);
  CtxDestroy(ctx, kCtxFreeNow);

  // The query interface's mode 1 is the per-user form without a context.
  Machine("5.1.2600", true);
  WCHAR api[260];
  // With no context to hold an earlier answer, the path follows the current user, bob. On 5.1 the
  // folder lies directly below the profile, not in AppData\LocalLow.
  ASSERT_EQ(IniGetSettingsPathForApi(api, 260, 1, printer), 1);
  EXPECT_EQ(Path(api), u"C:\\Users\\bob\\_voxt\\QD41E170.ini");
  // The path is 31 characters and needs 32 with its terminator, so a buffer of 10 gives 0 and an
  // empty string.
  EXPECT_EQ(IniGetSettingsPathForApi(api, 10, 1, printer), 0);  // no cut path
  EXPECT_EQ(api[0], 0);
  // Before NT 5: below the system folder, named after the profile.
  Machine("4.0.1381", false);
  ASSERT_GT(PathGetUserDirDefault(dir, 260), 0);
  EXPECT_EQ(Path(dir), u"C:\\Windows\\System32\\tavro\\_voxt\\bob");
}

// Folders named by printer data or the registry are used only when they are
// local absolute folders inside the root; anything else falls through.
TEST_F(SettingsTest, HostileFolderValuesFallThrough) {
  // Both folders really exist, so the values that point at them are refused for their form and not
  // because nothing is there.
  MakeDir(u"C:\\Shares\\voxt");
  MakeDir(u"\\\\evil\\share\\cfg");
  // The last value is 10 + 250 = 260 characters, one too many for a 260-character buffer once the
  // terminator is counted.
  const std::u16string hostile[] = {
      u"..\\..\\etc",
      u"C:\\Shares\\voxt\\..\\..\\Windows",
      u"C:\\Shares\\voxt:secret",
      u"\\\\evil\\share\\cfg",
      u"\\\\?\\C:\\Shares\\voxt",
      u"relative\\folder",
      u"C:Shares",
      u"C:\\Shares\\voxt\\. .\\..",
      u"C:\\Shares\\" + std::u16string(250, u'x'),
  };
  // The printer must be a remote one, because the client folder of a local printer is not
  // consulted and half of the passes would prove nothing.
  HANDLE remote = AddRemotePrinter(u"R1");
  ASSERT_NE(remote, nullptr);
  for (const auto& value : hostile) {
    for (bool fromRegistry : {false, true}) {
      SCOPED_TRACE(VxWideToUtf8(value) + (fromRegistry ? " in the registry" : " in printer data"));
      // One source carries the value while the other is emptied or removed. The default C:\_voxt
      // can then only come from the value under test being passed over.
      SetClientFolder(remote, fromRegistry ? u"" : value);
      SetRegistryFolder(fromRegistry ? value.c_str() : nullptr);
      WCHAR dir[260];
      ASSERT_GT(PathGetSharedDirForPrinter(dir, 260, remote), 0);
      EXPECT_EQ(Path(dir), u"C:\\_voxt");
      DriverContext* ctx = Create(4, kKindVoxtDrv, remote);
      EXPECT_EQ(Path(IniGetSettingsPath(ctx)), u"C:\\_voxt\\QD41E170.ini");
      CtxDestroy(ctx, kCtxFreeNow);
    }
  }
  ClosePrinter(remote);
  // Two ordinary folders must still be accepted; otherwise a check that refused everything would
  // pass the loop above.
  EXPECT_EQ(PathIsSafeFolder(u"C:\\Shares\\voxt"), 1);
  EXPECT_EQ(PathIsSafeFolder(u"D:\\cfg"), 1);
}

TEST_F(SettingsTest, SharedFolderResultsAreNeverCut) {
  WCHAR small[8];
  EXPECT_EQ(PathGetSharedDir(small, 8, nullptr), 0);  // "C:\_voxt" needs 9
  EXPECT_EQ(small[0], 0);
  WCHAR fits[9];
  // The result counts characters without the terminator: 8 for a buffer filled to its last place.
  EXPECT_EQ(PathGetSharedDir(fits, 9, nullptr), 8);
  EXPECT_EQ(Path(fits), u"C:\\_voxt");
  WCHAR joined[32];
  EXPECT_EQ(Path(PathJoinSharedDir(joined, 32, u"QD00C171.ini", nullptr)), u"C:\\_voxt\\QD00C171.ini");
  // Folder, backslash and file name make 8 + 1 + 12 = 21 characters, so 21 places leave none for
  // the terminator and the result is empty.
  EXPECT_EQ(Path(PathJoinSharedDir(joined, 21, u"QD00C171.ini", nullptr)), u"");
  std::u16string untouched = u"keep";
  Fill(joined, untouched);
  // A null name is no failure that empties the buffer: the same pointer comes back with its old
  // text.
  EXPECT_EQ(PathJoinSystemDir(joined, 32, nullptr), joined);
  EXPECT_EQ(Path(joined), u"keep");
  EXPECT_EQ(Path(PathJoinWindowsDir(joined, 32, u"win.ini")), u"C:\\Windows\\win.ini");
}

TEST_F(SettingsTest, DriverFolderAndModelListIni) {
  DriverContext* ctx = Create(4);
  EXPECT_EQ(Path(PathGetDriverDir(ctx)), DriverDir());
  EXPECT_EQ(Path(PathJoinDriverDir(ctx, u"VOXTPLUG.ini")), DriverDir() + u"VOXTPLUG.ini");
  EXPECT_EQ(Path(PathJoinDriverDir(ctx, u"..\\evil.so")), u"");  // only plain names join
  EXPECT_EQ(Path(IniGetModelListPath(ctx)), DriverDir() + u"QD41E172.ini");
  EXPECT_EQ(IniGetModelAlias(ctx), nullptr);  // no file yet
  Put(DriverDir() + u"QD41E172.ini", "[Models]\r\nDrvA=Alias One\r\nDrvB=" + std::string(40, 'b') + "\r\n");
  // The same context that answered null a moment ago now finds the alias, so a missing file must
  // not be remembered as the final answer.
  EXPECT_EQ(Path(IniGetModelAlias(ctx)), u"Alias One");
  CtxDestroy(ctx, kCtxFreeNow);

  // A longer alias is bounded by its 33-character field.
  AddDriver(u"DrvB");
  // Aliases are looked up by driver name, so a printer on DrvB is needed to reach the 40-character
  // line of the same file.
  AddPrinter(u"PB", u"DrvB");
  HANDLE b = Open(u"PB");
  ctx = Create(4, kKindVoxtDrv, b);
  // The field of 33 keeps 32 characters and the terminator; the other 8 are dropped.
  EXPECT_EQ(Path(IniGetModelAlias(ctx)), std::u16string(32, u'b'));
  CtxDestroy(ctx, kCtxFreeNow);
  ClosePrinter(b);

  // Without driver information: the spooler's default folder and the built-in
  // driver name.
  WCHAR dir[260];
  EXPECT_EQ(Path(PathGetDriverDirForPrinter(nullptr, dir, nullptr)), u"C:\\Windows\\System32\\spool\\drivers\\w32x86\\2\\");
  EXPECT_EQ(PathGetDriverDirForPrinter(printer, nullptr, nullptr), nullptr);
  std::u16string before = u"unchanged";
  Fill(dir, before);
  // With no printer the join leaves the caller's text alone, unlike a refused name, which gives an
  // empty string.
  EXPECT_EQ(Path(PathJoinPrinterDriverDir(dir, 260, u"x.ini", nullptr)), u"unchanged");
  EXPECT_EQ(Path(PathJoinPrinterDriverDir(dir, 260, u"x.ini", printer)), DriverDir() + u"x.ini");
}

TEST_F(SettingsTest, PrinterAndDriverNames) {
  DriverContext* ctx = Create(4);
  // Emptying both stored names forces the getters to ask the printer again instead of returning
  // what the context already holds.
  ctx->work->printerName[0] = ctx->work->driverName[0] = 0;
  EXPECT_EQ(Path(SysGetPrinterName(ctx)), u"P1");
  EXPECT_EQ(Path(SysGetDriverName(ctx)), u"DrvA");
  ctx->work->driverName[0] = 0;
  ctx->printer = nullptr;  // printer information cannot be read
  EXPECT_EQ(Path(SysGetDriverName(ctx)), u"US");
  // The handle goes back before the context is destroyed, so that destruction sees the context as
  // it was created.
  ctx->printer = printer;
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, SystemFolderClimbing) {
  // Each "..\" climbs one level from C:\Windows\System32. Two reach the root of the drive; a third
  // has nowhere to go and gives an empty path.
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"..\\x.ini", u"C:\\Windows\\x.ini"},
      {u"..\\..\\x.ini", u"C:\\x.ini"},
      {u"..\\..\\..\\x.ini", u""},
      {u"..\\..\\..\\..\\x.ini", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.in));
    WCHAR buf[260];
    Fill(buf, c.in);
    // Input and output are the same buffer, so the join has to cope with overwriting its own
    // source.
    EXPECT_EQ(Path(PathJoinSystemDirUp(buf, 260, buf)), c.out);
    // The call above replaced the text, so the input is filled in again before the macro
    // expansion, which must accept and refuse the same climbs.
    Fill(buf, c.in);
    EXPECT_EQ(PathExpandMacros(buf, 260, 0, nullptr), c.out.empty() ? 0 : 1);
  }
}

TEST_F(SettingsTest, MacrosOfDefaultSettingsLists) {
  DriverContext* ctx = Create(4);
  // Mode 1 sends %windir%, ".\" and bare names to the driver folder and %sysdir% to the shared
  // folder; mode 0 uses the Windows and system folders. Macro names match in either case. The
  // folder put in for %windir% already ends in a backslash, so "%WINDIR%\a.ini" becomes
  // "C:\Windows\\a.ini".
  struct Case {
    std::u16string in;
    uint16_t mode;
    int result;
    std::u16string out;
  } cases[] = {
      {u"%windir%\\a.ini", 1, 1, DriverDir() + u"\\a.ini"},
      {u"%WINDIR%\\a.ini", 0, 1, u"C:\\Windows\\\\a.ini"},
      {u"%sysdir%a.qst", 1, 1, u"C:\\_voxt\\a.qst"},
      {u"%sysdir%a.qst", 0, 1, u"C:\\Windows\\System32\\a.qst"},
      {u".\\b.qst", 1, 1, DriverDir() + u"b.qst"},
      {u".\\b.qst", 0, 1, u"C:\\Windows\\System32\\b.qst"},
      {u"c.qst", 1, 1, DriverDir() + u"c.qst"},
      {u"c.qst", 0, 1, u"C:\\Windows\\System32\\c.qst"},
      {u"C:\\Presets\\d.qst", 1, 1, u"C:\\Presets\\d.qst"},
      // What an entry adds below its folder may not climb out or name a stream,
      // and a full path stays on the system drive.
      {u"%windir%\\..\\..\\x.qst", 0, 0, u""},
      {u".\\sub\\..\\..\\x.qst", 1, 0, u""},
      {u"..\\a\\..\\..\\..\\x.qst", 0, 0, u""},
      {u"c.qst:stream", 0, 0, u""},
      {u"C:\\Presets\\..\\..\\x.qst", 1, 0, u""},
      {u"D:\\Presets\\d.qst", 1, 0, u""},
      {std::u16string(260, u'a'), 0, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.in) + " mode " + std::to_string(c.mode));
    // The buffer is larger than 260 on purpose: the last row would join to 20 + 260 = 280
    // characters, which fits, so its refusal is not for want of room.
    WCHAR buf[300];
    Fill(buf, c.in);
    EXPECT_EQ(PathExpandMacros(buf, 300, c.mode, ctx), c.result);
    EXPECT_EQ(Path(buf), c.out);
  }
  // A joined path that does not fit empties the buffer.
  WCHAR small[20] = u"c.qst";
  // The result would be "C:\Windows\System32\c.qst", 25 characters and a terminator, against 20
  // places.
  EXPECT_EQ(PathExpandMacros(small, 20, 0, ctx), 0);
  EXPECT_EQ(small[0], 0);

  // A file needs a name before the dot and a short extension: "gz" and "qst" pass, "abcd" does
  // not. In "x.tar.gz" the earlier dot does no harm.
  struct File {
    const char16_t* in;
    int ok;
  } files[] = {{u"x.qst", 1}, {u"x.abcd", 0}, {u".qst", 0}, {u"x", 0}, {u"x.tar.gz", 1}};
  for (const File& f : files) {
    WCHAR buf[260];
    std::u16string in = f.in;
    Fill(buf, in);
    EXPECT_EQ(PathExpandSettingsFile(buf, 260, ctx), f.ok) << VxWideToUtf8(in);
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, PathParts) {
  // The odd start value shows that the length is really written, also when it is 0.
  uint32_t n = 99;
  EXPECT_EQ(Path(PathFindExtension(u"C:\\a.b\\name.tar.qst", &n)), u"qst");
  EXPECT_EQ(n, 3u);
  // The dot in the folder "a.b" doesn't count. Without an extension the result is the file name
  // itself, and only the length 0 tells the caller so.
  EXPECT_EQ(Path(PathFindExtension(u"C:\\a.b\\name", &n)), u"name");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(Path(PathGetBaseName(u"C:\\dir\\name.tar.qst", &n)), u"name.tar.qst");
  // The pointer runs on to the end of the string, while the length stops at the first dot: "name"
  // is 4.
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(PathIsAbsolute(u"C:\\x"), 1);
  EXPECT_EQ(PathIsAbsolute(u"\\\\srv\\x"), 1);
  // A drive letter without a backslash is relative to that drive's current folder.
  EXPECT_EQ(PathIsAbsolute(u"C:x"), 0);
  EXPECT_EQ(PathIsAbsolute(nullptr), 0);
  EXPECT_EQ(PathFindFileName(nullptr), nullptr);
}

TEST_F(SettingsTest, LanguageSectionAndResourceLibrary) {
  std::u16string help = u"QD41Efr.chm";
  // The help file name has to be stored before Create, which takes the section from the two
  // letters ahead of the extension: "QD41Efr.chm" gives "fr".
  SysSetPrinterDataTyped(printer, help.c_str(), static_cast<DWORD>((help.size() + 1) * 2), REG_SZ, u"HelpFileName");
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(Path(ctx->work->languageSection), u"fr");  // set at creation
  ItemSetValue(ctx, 169, 0);                            // Japanese
  EXPECT_EQ(Path(IniSetLanguageSectionFromItem(ctx)), u"jp");
  EXPECT_EQ(ResGetLanguageDllPath(ctx), nullptr);  // no model name yet
  SetFileSetModelLink(ConditionModel::Link());
  ConditionModel::resName = u"QD41EUus.dll";
  // The two letters before the extension are swapped for the language section, so "us" becomes
  // "jp", and the driver folder is put in front.
  EXPECT_EQ(Path(ResGetLanguageDllPath(ctx)), DriverDir() + u"QD41EUjp.dll");
  EXPECT_EQ(ResIsJapaneseLanguageDll(ctx), 1);
  ItemSetValue(ctx, 169, 6);
  // Changing the item is enough here; the library path follows it without a separate call to set
  // the section.
  EXPECT_EQ(Path(ResGetLanguageDllPath(ctx)), DriverDir() + u"QD41EUfr.dll");
  EXPECT_EQ(ResIsJapaneseLanguageDll(ctx), 0);
  // A model name must be a plain file name with room for the two language letters: "a.dll" has
  // only one character before the dot, and "nodot" has no extension.
  for (const char16_t* bad : {u"..\\QD41EUus.dll", u"C:\\x\\QD41EUus.dll", u"nodot", u"a.dll"}) {
    ConditionModel::resName = bad;
    EXPECT_EQ(ResGetLanguageDllPath(ctx), nullptr) << VxWideToUtf8(bad);
    EXPECT_EQ(ResIsJapaneseLanguageDll(ctx), 0);
  }
  // This member is static and would otherwise carry the last bad name into later tests.
  ConditionModel::resName = nullptr;
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(SettingsTest, RegionDefaultsByLocale) {
  // Codes 1 and 2 must match whole, while 52 and 55 share region 5. The others fall to region 0,
  // which has its own unit and paper.
  struct Case {
    const char* lcid;  // calling code
    int region;
    uint16_t unit, paper;
  } cases[] = {
      {"1033", 1, 1, 1},  // 1
      {"4105", 2, 1, 1},  // 2
      {"7177", 0, 0, 9},  // 27: the African codes that begin with 2 are not Canada's 2
      {"2058", 5, 1, 1},  // 52
      {"1046", 5, 1, 1},  // 55
      {"1031", 0, 0, 9},  // 49
      {"1049", 0, 0, 9},  // 7
      {"1029", 0, 0, 9},  // 420
  };
  // All rows share one context, so applying the defaults must overwrite the previous row's values,
  // also back to 0 when region 5 is followed by 49.
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    VxSettingSet("lcid", c.lcid, false);
    EXPECT_EQ(LocaleGetRegionCode(nullptr), c.region);
    LocaleApplyDefaults(ctx);
    EXPECT_EQ(ctx->work->regionCode, c.region);
    EXPECT_EQ(ctx->work->defaultDisplayUnit, c.unit);
    EXPECT_EQ(ctx->work->defaultPaper, c.paper);
    // The region is kept twice, in the work area and as item 172, and both must change together.
    EXPECT_EQ(ItemGetValue(ctx, 172), static_cast<uint64_t>(c.region));
  }
  CtxDestroy(ctx, kCtxFreeNow);
  EXPECT_EQ(LocaleApplyDefaults(nullptr), 0u);
}

}  // namespace
}  // namespace voxt::test
