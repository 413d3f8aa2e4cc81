// What the interface library publishes in printer data (driver facts, names,
// help and log files), the lock values written after a device page is
// applied, the values it reads back, and its machine-wide registry values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/sysinfo.h"
#include "printer-data-fixture.h"
#include "tables/item-ids.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"

namespace voxt::test {
namespace {

constexpr WCHAR kPrintLogKey[] = u"Software\\TAVRO\\PrintLog";
constexpr WCHAR kCustomSetupKey[] = u"Software\\TAVRO\\VoxtDrvCustomSetup";

// A registry value below HKEY_LOCAL_MACHINE, written or read directly.
void SetHklm(const WCHAR* subkey, const WCHAR* name, DWORD type, const void* data, DWORD size) {
  // The size is in bytes, so texts must count their terminator. An ASSERT here ends only this
  // helper, not the calling test, though the test is still marked as failed.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
  RegCloseKey(key);
}
// An empty vector stands for three outcomes: no key, no value, or a value larger than the 600-byte
// buffer. Callers that must tell these apart have to query the registry themselves.
std::vector<BYTE> GetHklm(const WCHAR* subkey, const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key) != 0) return {};
  BYTE data[600];
  DWORD type = 0, size = sizeof data;
  const LONG r = RegQueryValueExW(key, name, nullptr, &type, data, &size);
  RegCloseKey(key);
  return r == 0 ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{};
}
// Stops at the first terminator. Without one, find gives npos and substr keeps the whole text; an
// empty vector gives an empty text.
std::u16string AsText(const std::vector<BYTE>& b) {
  std::u16string s(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2);
  return s.substr(0, s.find(u'\0'));
}

using PdTest = PrinterDataTest;

// ---- driver facts

TEST_F(PdTest, DriverFactsAreWrittenAsTerminatedTexts) {
  ASSERT_EQ(PdWriteDriverFileNames(printer, ctx), 1);
  const Value spl = Stored(u"SPLUserModePrinterDriver");
  EXPECT_EQ(spl.type, static_cast<DWORD>(REG_SZ));
  // Twelve characters and the terminator make 13 units, so 26 bytes are expected.
  EXPECT_EQ(spl.bytes.size(), sizeof(u"QD41C124.DLL"));  // the terminator included
  EXPECT_EQ(StoredText(u"SPLUserModePrinterDriver"), u"QD41C124.DLL");
  EXPECT_EQ(StoredText(u"DriverIniFileName"), u"QD41E170.ini");
  EXPECT_EQ(StoredText(u"DriverGRFileName"), u"QD41E100.dll");
  // No model-list ini: the extra file's name is written empty.
  const Value ed = Stored(u"DriverEDFileName");
  // StoredText gives "" both for a missing value and for an empty one, so the test checks found
  // and the size: 2 bytes are a lone terminator.
  ASSERT_TRUE(ed.found);
  EXPECT_EQ(ed.bytes.size(), 2u);

  ASSERT_EQ(PdWritePrinterName(printer), 1);
  ASSERT_EQ(PdWriteDriverName(printer), 1);
  ASSERT_EQ(PdWriteHelpFileName(ctx), 1);
  EXPECT_EQ(StoredText(u"VOXTPrinterName"), u"P1");
  EXPECT_EQ(StoredText(u"DriverName"), u"DrvM");
  EXPECT_EQ(StoredText(u"HelpFileName"), u"QD41Egm.chm");
}

TEST_F(PdTest, ExtraFileNameComesFromTheModelListIniCutTo25Characters) {
  WCHAR ini[kPathMax];
  PathGetModelListIni(printer, ini, kPathMax);
  ASSERT_NE(ini[0], 0);
  std::string host;
  ASSERT_TRUE(VxProfilePath(ini, &host));
  // The ini path is a Windows path that VxProfilePath maps to the host. Its folder has to exist
  // before the profile call below can create the file in it.
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  ASSERT_TRUE(WritePrivateProfileStringW(u"DriversFileName", u"DriverEDFileName", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.dll",
                                         ini));
  ASSERT_EQ(PdWriteEdFileName(ctx), 1);
  // The ini holds 34 characters: 26 letters, 4 digits and ".dll". The first 25 end at Y, so both Z
  // and the extension are lost.
  EXPECT_EQ(StoredText(u"DriverEDFileName"), u"ABCDEFGHIJKLMNOPQRSTUVWXY");
}

TEST_F(PdTest, LogFileNameAndPrintLogDefaults) {
  // Without the flag only the registry defaults are seen to.
  EXPECT_EQ(PdWriteLogFileName(0, ctx), 1);
  // The flag governs the LogFileName value alone; with 0 the call still succeeds and still fills
  // in the registry defaults checked next.
  EXPECT_FALSE(Stored(u"LogFileName").found);
  WCHAR windows[kPathMax];
  const UINT n = GetWindowsDirectoryW(windows, kPathMax);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(AsText(GetHklm(kPrintLogKey, u"LogFileDirectory")), std::u16string(windows) + u"\\temp\\PrintLog");
  // A DWORD of 64 as it lies in memory, low byte first.
  EXPECT_EQ(GetHklm(kPrintLogKey, u"MaxLogFileSize"), (std::vector<BYTE>{64, 0, 0, 0}));

  ASSERT_EQ(PdWriteLogFileName(1, ctx), 1);
  // The stem is that of the driver file QD41E100.dll. The name needs the driver information, which
  // is why the same call fails without a printer handle in the next test.
  EXPECT_EQ(StoredText(u"LogFileName"), u"QD41E100.log");

  // What an administrator set stays, a long folder included.
  const std::u16string folder(300, u'd');
  SetHklm(kPrintLogKey, u"LogFileDirectory", REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * 2));
  const DWORD size = 128;
  SetHklm(kPrintLogKey, u"MaxLogFileSize", REG_DWORD, &size, 4);
  EXPECT_EQ(RegEnsurePrintLogDefaults(ctx), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintLogKey, 0, KEY_QUERY_VALUE, &key), 0);
  DWORD need = 0;
  // A query without a data buffer returns just the size. The folder takes 301 * 2 = 602 bytes,
  // over the 600 that GetHklm can hold, so GetHklm would report it as missing.
  EXPECT_EQ(RegQueryValueExW(key, u"LogFileDirectory", nullptr, nullptr, nullptr, &need), 0);
  EXPECT_EQ(need, (folder.size() + 1) * 2);
  RegCloseKey(key);
  EXPECT_EQ(GetHklm(kPrintLogKey, u"MaxLogFileSize"), (std::vector<BYTE>{128, 0, 0, 0}));
}

TEST_F(PdTest, WithoutDriverInformationNoFileNameIsWritten) {
  // A handle the spooler does not know: no driver information, so no name
  // after a backslash to take.
  HANDLE real = ctx->printer;
  // Between here and the restore there are EXPECTs and no ASSERTs, so the real handle is put back
  // whichever check fails. The later SysGetDriverFileName calls depend on it.
  ctx->printer = nullptr;
  // Filled beforehand, so the empty text afterwards proves that a failed call clears the buffer.
  WCHAR name[32] = u"left";
  EXPECT_EQ(SysGetDriverFileName(ctx, name, 32), 0);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(PdWriteGraphicsFileName(ctx), 0);
  EXPECT_EQ(PdWriteLogFileName(1, ctx), 0);
  ctx->printer = real;
  EXPECT_FALSE(Stored(u"DriverGRFileName").found);
  EXPECT_FALSE(Stored(u"LogFileName").found);

  // A name that does not fit the caller's buffer is no name either.
  EXPECT_EQ(SysGetDriverFileName(ctx, name, 12), 0);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(SysGetDriverFileName(ctx, name, 13), 1);
  EXPECT_EQ(std::u16string(name), u"QD41E100.dll");
}

// ---- names and help read back

TEST_F(PdTest, PrinterNameReadBackIsBoundedAndTerminated) {
  WCHAR buf[kPdPrinterNameChars];
  // The buffer is uninitialised here, so the call has to terminate it even when it finds no value.
  EXPECT_EQ(PdReadPrinterName(printer, buf, ctx), 0);  // nothing stored yet
  EXPECT_EQ(buf[0], 0);

  ASSERT_EQ(PdWritePrinterName(printer), 1);
  EXPECT_EQ(PdReadPrinterName(printer, buf, ctx), 1);
  EXPECT_EQ(std::u16string(buf), u"P1");
  // Without a buffer the name lands in the work area.
  ctx->work->printerName[0] = 0;
  // The work area's name was emptied just above, so "P1" can only come from this call and not from
  // an earlier read.
  EXPECT_EQ(PdReadPrinterName(printer, nullptr, ctx), 1);
  EXPECT_EQ(std::u16string(ctx->work->printerName), u"P1");

  // 261 characters without a terminator fit and are cut at the last one.
  const std::u16string full(261, u'n');
  // 522 bytes are exactly 261 characters, with no room for a terminator. The reader puts its own
  // in the last place, which leaves 260 characters of the name.
  Put(u"VOXTPrinterName", REG_SZ, full.data(), 522);
  EXPECT_EQ(PdReadPrinterName(printer, buf, ctx), 1);
  EXPECT_EQ(std::u16string(buf), std::u16string(260, u'n'));
  // A longer value is no answer, and the buffer is left empty.
  const std::u16string longer(300, u'n');
  Put(u"VOXTPrinterName", REG_SZ, longer.data(), 600);
  EXPECT_EQ(PdReadPrinterName(printer, buf, ctx), 0);
  EXPECT_EQ(buf[0], 0);

  PutText(u"HelpFileName", u"QD41Efr.chm");
  // The size passed to PdReadHelpFileName is in bytes, unlike the character count
  // SysGetDriverFileName takes. These 8 characters are 16 bytes, while "QD41Efr.chm" with its
  // terminator needs 24.
  WCHAR help[8];
  EXPECT_EQ(PdReadHelpFileName(nullptr, 16, printer), 0);
  EXPECT_EQ(PdReadHelpFileName(help, 0, printer), 0);
  EXPECT_EQ(PdReadHelpFileName(help, sizeof help, printer), 0);  // too long for 8 characters
  WCHAR whole[32];
  EXPECT_EQ(PdReadHelpFileName(whole, sizeof whole, printer), 1);
  EXPECT_EQ(std::u16string(whole), u"QD41Efr.chm");
}

TEST_F(PdTest, AuthenticationModeAndLockBits) {
  // The 7 is a marker: when the value is missing, the call returns 0 and must leave the caller's
  // variable as it was.
  uint32_t mode = 7;
  EXPECT_EQ(PdReadAuthenticationMode(printer, &mode), 0);
  EXPECT_EQ(mode, 7u);
  const DWORD one = 1;
  Put(u"AuthenticationMode", REG_BINARY, &one, 4);
  EXPECT_EQ(PdReadAuthenticationMode(printer, &mode), 1);
  EXPECT_EQ(mode, 1u);

  // The two bytes differ so that reading the wrong value shows. The item id selects the value: the
  // Default item reads qdmLock000InfoBit, the Color item qdmLock001InfoBit.
  const BYTE first = 0x21, second = 0x03;
  Put(u"qdmLock000InfoBit", REG_BINARY, &first, 1);
  Put(u"qdmLock001InfoBit", REG_BINARY, &second, 1);
  BYTE bits = 0xAA;
  // The tray item is refused although qdmLock000InfoBit is stored, and the output byte keeps its
  // marker 0xAA.
  EXPECT_EQ(PdReadLockInfoBits(printer, &bits, kItemQdmLock000InfoBitTray), 0);  // only 10418 and 10426
  EXPECT_EQ(bits, 0xAA);
  EXPECT_EQ(PdReadLockInfoBits(printer, &bits, kItemQdmLock000InfoBitDefault), 1);
  EXPECT_EQ(bits, 0x21);
  EXPECT_EQ(PdReadLockInfoBits(printer, &bits, kItemQdmLock001InfoBitColor), 1);
  EXPECT_EQ(bits, 0x03);
}

// ---- rights

TEST_F(PdTest, PermissionProbeFollowsTheRightToChangeThePrinter) {
  const DWORD one = 1;
  EXPECT_EQ(PdWritePermissionProbe(printer, &one, 2), 0);  // a DWORD is 4 bytes
  EXPECT_EQ(PdWritePermissionProbe(printer, &one, 4), 1);
  EXPECT_EQ(Stored(u"Permission").type, static_cast<DWORD>(REG_DWORD));
  // UserHandle also turns the "admin" setting off, and it stays off for the rest of this test. The
  // handle belongs to the caller, who must close it.
  HANDLE user = UserHandle();
  EXPECT_EQ(PdWritePermissionProbe(user, &one, 4), 0);
  ClosePrinter(user);
}

TEST_F(PdTest, MachineValuesAreWrittenOnlyByAnAdministrator) {
  EXPECT_EQ(RegWriteDriverString(u"SpoolDirectory", u"C:\\spool", sizeof(u"C:\\spool")), 1);
  EXPECT_EQ(AsText(GetHklm(u"SOFTWARE\\TAVRO\\VoxtDrv", u"SpoolDirectory")), u"C:\\spool");
  VxSettingSet("admin", "0", false);
  // Cleared first, so that ERROR_ACCESS_DENIED can only come from the refused write.
  SetLastError(0);
  EXPECT_EQ(RegWriteDriverString(u"SpoolDirectory", u"D:\\x", sizeof(u"D:\\x")), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Unlike RegWriteDriverString, this call answers 1 even when the user may not write. Only the
  // missing MaxLogFileSize shows that no default was stored.
  EXPECT_EQ(RegEnsurePrintLogDefaults(ctx), 1);
  EXPECT_TRUE(GetHklm(kPrintLogKey, u"MaxLogFileSize").empty());
  VxSettingSet("admin", "1", false);
  // Still the administrator's text: the refused write of "D:\x" changed nothing.
  EXPECT_EQ(AsText(GetHklm(u"SOFTWARE\\TAVRO\\VoxtDrv", u"SpoolDirectory")), u"C:\\spool");
}

TEST_F(PdTest, SaveDeviceSetupReadsTheFirstTwoBytes) {
  EXPECT_EQ(SetupIsSaveDeviceSetupOn(ctx), 0);  // no value
  // In memory 0x00020001 is 01 00 02 00, so its first two bytes read as 1 and the upper half does
  // not count. The text "1" starts with 31 00, which is 0x31 and not 1, and a single byte is too
  // short to give two.
  const DWORD one = 1, zero = 0, high = 0x00020001;
  const BYTE single = 1;
  struct Case {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
    int on;
  } cases[] = {
      {"text \"1\"", REG_SZ, u"1", 4, 0},
      {"DWORD 1", REG_DWORD, &one, 4, 1},
      {"DWORD 0x00020001", REG_DWORD, &high, 4, 1},
      {"DWORD 0", REG_DWORD, &zero, 4, 0},
      {"one byte 1", REG_BINARY, &single, 1, 0},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same registry value, type included, so no clean-up is needed
    // between cases.
    SetHklm(kCustomSetupKey, u"SaveDeviceSetup", c.type, c.data, c.size);
    EXPECT_EQ(SetupIsSaveDeviceSetupOn(ctx), c.on) << c.what;
  }
}

// ---- administrator locks

class AdminLocksTest : public PrinterDataTest {
 protected:
  // The names come in the order they were first set, so a comparison with a list checks order as
  // well as content. LockDefaultData is left out, so its presence does not disturb the checks for
  // an empty list.
  std::vector<std::u16string> LockValues() {
    std::vector<std::u16string> out;
    for (const std::u16string& n : Names())
      if (n.starts_with(u"Lock") && n != u"LockDefaultData") out.push_back(n);
    return out;
  }
  void SetNarrow(uint32_t item, const std::string& text) {
    ItemRecord* r = ItemFindById(ctx, item);
    ASSERT_NE(r, nullptr);
    // The length passed leaves out the terminator, so 32 characters are handed over as 32.
    ItemWriteNarrowText(ctx, r, text.c_str(), text.size());
  }
};

TEST_F(AdminLocksTest, OnlyTheHeaderAndFooterLockWritesItsTwelveValues) {
  EXPECT_EQ(PdWriteAdminLocks(printer, ctx), 1);  // no lock set: nothing to write
  EXPECT_TRUE(LockValues().empty());

  // This single bit brings out all twelve values below, including those whose items the test does
  // not set itself.
  ItemSetValue(ctx, kItemQdmLock001InfoBitHeaderFooter, 1);
  ItemSetValue(ctx, kItemQdmHFDatePosi, 3);
  SetNarrow(kItemQdmHFString, std::string(32, 'h'));
  ASSERT_EQ(PdWriteAdminLocks(printer, ctx), 1);
  // Comparing whole vectors also fails on an extra, missing or reordered value.
  EXPECT_EQ(LockValues(), (std::vector<std::u16string>{
                              u"LockHFChoiceDateData", u"LockHFChoiceDatePosData", u"LockHFChoiceDateFormData",
                              u"LockHFChoicePageData", u"LockHFChoicePageFormData", u"LockHFChoiceStrData",
                              u"LockHFChoiceStrPosData", u"LockHFChoiceStrFormData", u"LockHFChoiceStrStringData",
                              u"LockHFChoiceFontData", u"LockHFChoiceFontDataName", u"LockHFChoiceSizeData"}));
  const Value pos = Stored(u"LockHFChoiceDatePosData");
  EXPECT_EQ(pos.type, static_cast<DWORD>(REG_BINARY));
  // The date position 3 set above, stored as a four-byte number with the low byte first.
  EXPECT_EQ(pos.bytes, (std::vector<BYTE>{3, 0, 0, 0}));
  // 32 narrow characters: 64 bytes of text, then 196 zero bytes.
  const Value text = Stored(u"LockHFChoiceStrStringData");
  EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ));
  ASSERT_EQ(text.bytes.size(), 260u);
  // Steps by two because each widened 'h' takes two bytes, the low one first.
  for (size_t i = 0; i < 64; i += 2) EXPECT_EQ(text.bytes[i], 'h') << i;
  EXPECT_TRUE(std::all_of(text.bytes.begin() + 64, text.bytes.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(AdminLocksTest, EveryLockWritesItsGroupsInOrder) {
  // Six locks give seven values, so the locks and values do not pair off one to one. The order is
  // the writer's own: the colour lock is set last here, yet LockColorData comes fourth.
  for (uint32_t item : {kItemQdmLock000InfoBitTray, kItemQdmLock000InfoBitMedia, kItemQdmLock000InfoBitNupKind,
                        kItemQdmLock000InfoBitDuplex, kItemQdmLock000InfoBitPrintType, kItemQdmLock001InfoBitColor})
    ItemSetValue(ctx, item, 1);
  ItemSetValue(ctx, kItemDmColor, 2);
  ASSERT_EQ(PdWriteAdminLocks(printer, ctx), 1);
  EXPECT_EQ(LockValues(), (std::vector<std::u16string>{u"LockTrayData", u"LockMediaData", u"LockPrnMethodData",
                                                       u"LockColorData", u"LockNUPPOSTKindData", u"LockNUPTypeData",
                                                       u"LockDuplexTypeData"}));
  EXPECT_EQ(Stored(u"LockColorData").bytes, (std::vector<BYTE>{2, 0, 0, 0}));
}

TEST_F(AdminLocksTest, AUserWritesNoLockValue) {
  // A lock has to be set for this test to mean anything: with none set, PdWriteAdminLocks has
  // nothing to write and answers 1.
  ItemSetValue(ctx, kItemQdmLock000InfoBitTray, 1);
  VxPrinterSetUsersMayWrite(u"P1", TRUE);  // even where users may change the printer
  VxSettingSet("admin", "0", false);
  SetLastError(0);
  // The refusal follows from the missing administrator right, since the printer itself has just
  // been opened to writes by users.
  EXPECT_EQ(PdWriteAdminLocks(printer, ctx), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  VxSettingSet("admin", "1", false);
  EXPECT_TRUE(LockValues().empty());
}

// ---- items under their item names

TEST_F(PdTest, ItemsReadAndWrittenUnderTheirItemNames) {
  ItemRecord* r = ItemFindById(ctx, kItemQdmPrnFuncAuthenticationMode);
  ASSERT_NE(r, nullptr);
  // The pointer is kept because the Alt calls work under the item's own name, while the record
  // must have its usual key again afterwards. The check below compares addresses, not texts.
  const WCHAR* key = r->key;
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, 1);
  ASSERT_EQ(StoreWriteItemPrinterDataAlt(printer, ctx, kItemQdmPrnFuncAuthenticationMode), 1);
  EXPECT_EQ(r->key, key);  // the store key is back
  EXPECT_EQ(Stored(u"qdmPrnFuncAuthenticationMode").bytes, (std::vector<BYTE>{1, 0, 0, 0}));
  // Nothing may land under the usual store key, which is a separate printer-data value.
  EXPECT_FALSE(Stored(u"AuthenticationMode").found);

  // Set to 0 first, so the 1 read back can only have come from printer data.
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, 0);
  ASSERT_EQ(StoreReadItemPrinterDataAlt(printer, ctx, kItemQdmPrnFuncAuthenticationMode), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode), 1u);
  EXPECT_EQ(StoreReadItemPrinterDataAlt(printer, ctx, 65000), 0);  // no such item
}

}  // namespace
}  // namespace voxt::test
