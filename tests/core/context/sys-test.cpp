// Platform services of the core: spooler information, printer data, registry,
// the shared folder, identity tests and the settings mutex.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "context-fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace voxt::test {
namespace {

TEST_F(ContextTest, PrinterInformationByTheTwoCallProtocol) {
  // The size is asked first and the block fetched second. The caller owns the block and returns it
  // with SysFree; the strings lie inside it, so they end with it.
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(VxView(info->pPrinterName), u"P1");
  EXPECT_EQ(info->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI, static_cast<DWORD>(PRINTER_ATTRIBUTE_ENABLE_BIDI));
  SysFree(info);
  auto* drv = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(printer, 3));
  ASSERT_NE(drv, nullptr);
  EXPECT_EQ(VxView(drv->pName), u"DrvA");
  SysFree(drv);
  WCHAR* name = SysGetPrinterNameAlloc(printer);
  EXPECT_EQ(VxView(name), u"P1");
  SysFree(name);
  // A number that was never opened as a printer: the failure comes back as null, and there is
  // nothing to free.
  EXPECT_EQ(SysGetPrinterInfo(reinterpret_cast<HANDLE>(0x7777), 2), nullptr);
  EXPECT_EQ(SysIsRemotePrinter(printer), 0);
}

TEST_F(ContextTest, CachedPrinterFactsAreBoundedAndFilledOnce) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  // Creating the context may have filled these already, and CtxCachePrinterInfo keeps what it
  // knows. Emptying the names and both flags makes it take the values below.
  ctx->work->printerName[0] = ctx->work->driverName[0] = 0;
  ctx->work->remote = ctx->work->attributesCached = 0;
  std::u16string server = u"\\\\srv", longName(400, u'p'), longDriver(40, u'd');
  PRINTER_INFO_2W info{};
  info.pServerName = server.data();
  info.pPrinterName = longName.data();
  info.pDriverName = longDriver.data();
  info.Attributes = 0x10;
  CtxCachePrinterInfo(&info, ctx);
  // The 400 and 40 character names are cut to 260 and 31 characters, and they still end with a
  // terminator.
  EXPECT_EQ(VxWideLen(ctx->work->printerName), 260u);
  EXPECT_EQ(VxWideLen(ctx->work->driverName), 31u);
  // The server name in the information is what makes this printer remote.
  EXPECT_EQ(CtxIsRemotePrinter(ctx), 1);
  // The answer is the masked bits, not 0 or 1: 0x10 & 0x810 gives 0x10.
  EXPECT_EQ(CtxHasPrinterAttribute(ctx, 0x810), 0x10u);
  info.Attributes = 0x800;
  CtxCachePrinterInfo(&info, ctx);  // already known: kept
  // 0x800 is the bidirectional attribute. The second call offered it, but the cached 0x10 stands,
  // so the answer is 0.
  EXPECT_EQ(CtxIsBidiEnabled(ctx), 0u);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, PrinterDataAndTheHelpFileName) {
  DWORD v = 0x01020304, got = 0;
  EXPECT_EQ(SysSetPrinterData(printer, &v, sizeof v, u"X"), 1);
  EXPECT_EQ(SysGetPrinterData(printer, &got, sizeof got, u"X"), 1);
  EXPECT_EQ(got, v);
  // A stored value of four bytes does not fit a size of 0, which counts as a failure.
  EXPECT_EQ(SysGetPrinterData(printer, &got, 0, u"X"), 0);
  EXPECT_EQ(SysGetPrinterData(printer, &got, sizeof got, u"Missing"), 0);
  DriverContext* ctx = Create(4);
  WCHAR buf[8];
  EXPECT_EQ(SysGetHelpFileName(buf, sizeof buf, ctx), 0);
  std::u16string name = u"QD41Efr.chm";  // stored without its terminator
  // 11 characters make 22 bytes, with no room for a terminator in the stored data.
  SysSetPrinterDataTyped(printer, name.data(), static_cast<DWORD>(name.size() * 2), REG_SZ, u"HelpFileName");
  WCHAR big[64];
  // The filler makes a missing terminator visible: without one, the name would run on into the #
  // signs.
  std::fill(std::begin(big), std::end(big), u'#');
  EXPECT_EQ(SysGetHelpFileName(big, sizeof big, ctx), 1);
  EXPECT_EQ(VxView(big), name);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ContextTest, CompanionsByTheirRegistryValues) {
  // Writes one DWORD below HKEY_LOCAL_MACHINE, creating the key if needed. The ASSERT inside
  // leaves the lambda only, not the test.
  auto set = [](const char16_t* key, const char16_t* value, DWORD v) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    RegSetValueExW(k, value, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
    RegCloseKey(k);
  };
  EXPECT_EQ(SysIsCompanionInstalled(kCompanionStavelle, nullptr), 0);  // no key
  set(u"Software\\TAVRO\\Corvanta\\Stavelle", u"INSTALL_COUNT", 0);
  // The key and value exist now, but a count of 0 still means not installed.
  EXPECT_EQ(SysIsCompanionInstalled(kCompanionStavelle, nullptr), 0);
  set(u"Software\\TAVRO\\Corvanta\\Stavelle", u"INSTALL_COUNT", 1);
  EXPECT_EQ(SysIsCompanionInstalled(kCompanionStavelle, nullptr), 1);
  // Each companion has its own key and value name, so the first one being there says nothing about
  // the second.
  EXPECT_EQ(SysIsCompanionInstalled(kCompanionPreview, nullptr), 0);
  set(u"Software\\TAVRO\\Corvanta\\Preview", u"VERSION", 7);
  EXPECT_EQ(SysIsCompanionInstalled(kCompanionPreview, nullptr), 1);
  // A number outside the known companions answers 0 and does not fail.
  EXPECT_EQ(SysIsCompanionInstalled(3, nullptr), 0);
}

TEST_F(ContextTest, SharedFolderNamedInPrinterData) {
  // The folder must exist before the cases run, since a value that names a missing folder is
  // refused.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Windows\\VoxtShare", nullptr));
  struct Case {
    std::u16string value;
    // Counted in characters. The accepted path C:\Windows\VoxtShare\_voxt has 26, so a capacity of
    // 10 is refused and the path is not cut short.
    uint32_t capacity;
    int result;
    std::u16string folder;
  } cases[] = {
      {u"%SystemRoot%\\VoxtShare", 260, 1, u"C:\\Windows\\VoxtShare\\_voxt"},
      {u"C:\\Windows\\VoxtShare", 260, 1, u"C:\\Windows\\VoxtShare\\_voxt"},
      {u"%SYSTEMROOT%\\Missing", 260, 0, u""},
      {u"C:\\Windows\\VoxtShare\\..\\System32", 260, 0, u""},  // no climbing out
      {u"C:\\Windows\\VoxtShare:x", 260, 0, u""},              // no stream suffix
      {u"C:\\" + std::u16string(215, u'a'), 260, 0, u""},      // no room below it
      {u"%SYSTEMROOT%\\VoxtShare", 10, 0, u""},                // does not fit the caller
      {u"", 260, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.value));
    SysSetPrinterDataTyped(printer, c.value.c_str(), static_cast<DWORD>((c.value.size() + 1) * 2), REG_SZ,
                           u"_VOXTDirectoryClient");
    WCHAR dest[260] = {};
    EXPECT_EQ(SysGetPrinterDataFolder(printer, u"_VOXTDirectoryClient", dest, c.capacity), c.result);
    // The folder is compared after a success only; on 0 the contents of dest are not part of the
    // contract.
    if (c.result == 1) {
      EXPECT_EQ(VxView(dest), c.folder);
    }
  }
  WCHAR dest[260];
  EXPECT_EQ(SysGetPrinterDataFolder(printer, u"NoSuchValue", dest, 260), 0);
}

TEST_F(ContextTest, AdministratorFollowsTheIdentityUnlessTheContextSkipsIt) {
  for (const char* admin : {"0", "1"}) {
    VxSettingSet("admin", admin, false);
    int want = admin[0] == '1';
    EXPECT_EQ(SysIsAdministrator(), want) << admin;
    EXPECT_EQ(CtxIsAdministrator(nullptr), want);
  }
  VxSettingSet("admin", "1", false);
  DriverContext* skip = Create(4 | kCtxNoAdminCheck);
  DriverContext* check = Create(4);
  // Both contexts were made while the setting was 1. Changing it now shows that the identity is
  // asked at each call: the checking context turns to 0, and the skipping one answers 1
  // regardless.
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(CtxIsAdministrator(skip), 1);
  EXPECT_EQ(CtxIsAdministrator(check), 0);
  CtxDestroy(skip, kCtxFreeNow);
  CtxDestroy(check, kCtxFreeNow);
}

TEST_F(ContextTest, OperatingSystemClasses) {
  struct Case {
    const char* version;
    const char* product;
    // The server column is 1 for 5.2 with product 3, and from Vista on for any product. 5.1 with
    // product 3 stays 0, as the version is too low for the product to matter.
    int nt5, vista, server;
  } cases[] = {
      {"4.0.1381", "1", 0, 0, 0}, {"5.0.2195", "1", 1, 0, 0}, {"5.1.2600", "3", 1, 0, 0},
      {"5.2.3790", "3", 1, 0, 1}, {"5.2.3790", "1", 1, 0, 0}, {"10.0.19045", "1", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " product " + c.product);
    VxSettingSet("os-version", c.version, false);
    VxSettingSet("os-product", c.product, false);
    // The answers are kept for the process, so without this each case would see the result of the
    // first.
    SysResetVersionCachesForTests();
    EXPECT_EQ(SysIsNt5OrLater(), c.nt5);
    EXPECT_EQ(SysIsVistaOrLater(), c.vista);
    EXPECT_EQ(SysIsServerOrVistaOrLater(), c.server);
    EXPECT_EQ(SysIsWin9x(), 0);
  }
}

// The companion stand-in, copied into the driver folder as setup does.
void InstallTerminalServerCompanion() {
  std::string dir;
  ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
  std::filesystem::create_directories(dir);
  // Overwriting lets several cases install the library in turn; by default copy_file fails on an
  // existing target.
  std::filesystem::copy_file(VOXT_OUT_DIR "/QD00C150.so", dir + "/QD00C150.so",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(ContextTest, TerminalServerBySuiteOrByCompanion) {
  // The version picks the source of the answer: the suite mask on 5.1, the companion library on
  // 10.0. The last row has the setting on but no library, and so answers 0.
  struct Case {
    const char* version;
    bool companion;
    const char* setting;
    int want;
  } cases[] = {
      {"5.1.2600", true, "1", 1},    // suite mask, the library is never asked
      {"5.1.2600", true, "0", 0},
      {"10.0.19045", true, "1", 1},  // the library's answer
      {"10.0.19045", true, "0", 0},
      {"10.0.19045", false, "1", 0},  // no library: no
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.companion ? " with" : " without") + " companion, setting " + c.setting);
    std::string dir;
    ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
    // Clears what an earlier case may have left. Removing a file that is not there is no error.
    std::filesystem::remove(dir + "/QD00C150.so");
    if (c.companion) InstallTerminalServerCompanion();
    VxSettingSet("os-version", c.version, false);
    VxSettingSet("terminal-server", c.setting, false);
    SysResetVersionCachesForTests();
    // SysDetectTerminalServer works the answer out, while SysIsTerminalServer keeps it. The
    // setting is then turned round to prove that the second one does not ask again.
    EXPECT_EQ(SysDetectTerminalServer(printer), c.want);
    EXPECT_EQ(SysIsTerminalServer(printer), c.want);
    VxSettingSet("terminal-server", c.setting[0] == '1' ? "0" : "1", false);
    EXPECT_EQ(SysIsTerminalServer(printer), c.want);  // asked once per process
  }
}

TEST_F(ContextTest, SettingsMutexIsReentrantAndSkippedWithFlag0x100) {
  // Two waits on one thread must not block, and each needs its own release. With one release too
  // few, the thread below would wait forever.
  SysWaitSettingsMutex(nullptr);
  SysWaitSettingsMutex(nullptr);
  SysReleaseSettingsMutex(nullptr);
  SysReleaseSettingsMutex(nullptr);
  // Still held by nobody: another thread takes it at once.
  std::thread([] {
    SysWaitSettingsMutex(nullptr);
    SysReleaseSettingsMutex(nullptr);
  }).join();
  DriverContext* free = Create(4 | kCtxNoMutex);
  SysWaitSettingsMutex(nullptr);
  std::atomic<bool> got{false};
  // A separate thread is needed because the mutex lets its owner in again. If the flag were
  // ignored, this thread would block and the join would not return.
  std::thread other([&] {
    SysWaitSettingsMutex(free);  // takes nothing, so does not block
    SysReleaseSettingsMutex(free);
    got = true;
  });
  other.join();
  EXPECT_TRUE(got);
  SysReleaseSettingsMutex(nullptr);
  CtxDestroy(free, kCtxFreeNow);
}

// Waits at most ms milliseconds for one byte. Timeout, closed pipe and read error all give 0, so
// senders must use a byte other than 0.
char ReadByte(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, ms) != 1) return 0;
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : 0;
}

TEST_F(ContextTest, SettingsMutexHeldAcrossProcesses) {
  // "up" carries the child's word that it holds the mutex; "down" carries the parent's permission
  // to let go.
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SysResetSettingsMutexForTests();  // the parent's handle is not the child's
    SysWaitSettingsMutex(nullptr);
    char step = 'H';
    (void)!write(up[1], &step, 1);
    char go = 0;
    (void)!read(down[0], &go, 1);
    SysReleaseSettingsMutex(nullptr);
    // _exit skips the exit handlers and buffers copied from the test runner, which would otherwise
    // run a second time in the child.
    _exit(0);
  }
  // The waiter may start only after this byte. Started earlier, it could take the mutex before the
  // child does.
  ASSERT_EQ(ReadByte(up[0], 10000), 'H');
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    SysWaitSettingsMutex(nullptr);
    got = true;
    SysReleaseSettingsMutex(nullptr);
  });
  // Gives the waiter time to reach the mutex, so that the check below sees it blocked.
  usleep(300 * 1000);
  EXPECT_FALSE(got);  // blocked while the child holds it
  char go = 'g';
  (void)!write(down[1], &go, 1);
  waiter.join();
  EXPECT_TRUE(got);
  int status = 0;
  // Collects the child, and its exit code 0 confirms that it got through the release.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

TEST(SysText, WideToAnsiTerminatesOnlyWhenThereIsRoom) {
  char four[4], five[5];
  std::memset(four, 'x', 4);
  EXPECT_EQ(SysWideToAnsi(four, u"abcd", 4), 4);
  // All four places hold text and there is no terminator, so the length has to be given. With five
  // places the result is 5, which counts the terminator.
  EXPECT_EQ(std::string(four, 4), "abcd");
  EXPECT_EQ(SysWideToAnsi(five, u"abcd", 5), 5);
  EXPECT_STREQ(five, "abcd");
  WCHAR wide[3];
  // The other direction gives up a character for the terminator: three places hold "ab" and the
  // end.
  SysAnsiToWide(wide, "abcdef", 3);
  EXPECT_EQ(VxView(wide), u"ab");
}

}  // namespace
}  // namespace voxt::test
