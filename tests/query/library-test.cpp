// The query library as a program uses it: entry edge cases, version
// settling, handles, last errors and what opening a handle writes.
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "query-fixture.h"

namespace voxt::test {
namespace {

constexpr VOXTDRV_HANDLE kNoSuchHandle = 0x12345;

TEST_F(QueryTest, NoNameNoHandleAnswersTheFailureValue) {
  EXPECT_EQ(enable(""), 0u);
  EXPECT_EQ(enable(nullptr), 0u);
  EXPECT_EQ(checkApiVer(""), 0);
  EXPECT_EQ(checkApiVer(nullptr), 0);
  EXPECT_EQ(disable(0), 1);
  EXPECT_EQ(getLastError(0), -1);
  // A value that names no open handle is refused, never followed.
  EXPECT_EQ(disable(kNoSuchHandle), 1);
  EXPECT_EQ(getLastError(kNoSuchHandle), -1);
  EXPECT_EQ(enable("No Such Printer"), 0u);
}

// Version settling: the driver ini's grant, then the program's request; the
// version in effect shows in whether a handle keeps its last error (from 9).
struct VersionCase {
  const char* ini;      // [VOXTAPI] text, null for no driver ini
  int32_t request;      // VOXTDrvInit's version, 0 for no VOXTDrvInit
  int32_t granted;      // VOXTDrvCheckAPIVer's answer
  int32_t lastError;    // VOXTDrvGetLastError of a new handle
};
const VersionCase kVersionCases[] = {
    {nullptr, 0, 3, -1},                 // no ini: 3, also in effect
    {"[VOXTAPI]\r\n", 18, 3, -1},        // no key: 3 caps any request
    {"VOXTAPIVer=25", 0, 18, -1},        // above 18: 18; in effect still 3
    {"VOXTAPIVer=25", 18, 18, 0},
    {"VOXTAPIVer=18", 12, 18, 0},        // the smaller of request and grant
    {"VOXTAPIVer=18", 8, 18, -1},
    {"VOXTAPIVer=9", 18, 9, 0},
    {"VOXTAPIVer=5", 18, 5, -1},
    {"VOXTAPIVer=0", 0, 0, -1},          // no ids at all, still a handle
    {"VOXTAPIVer=-5", 18, -5, -1},       // below 0 stays as it is
};

TEST_F(QueryTest, GrantedVersionAndVersionInEffect) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(c.ini ? c.ini : "(no ini)");
    Reload();
    std::filesystem::remove(driverDir + "/QD41E172.ini");
    if (c.ini) WriteDriverIni(std::string(c.ini).starts_with("[") ? c.ini : "[VOXTAPI]\r\n" + std::string(c.ini));
    EXPECT_EQ(checkApiVer("P1"), c.granted);
    if (c.request) {
      VOXTDRV_INIT_RECORD r{0xFFFFFFFF, c.request};
      EXPECT_EQ(init(1, &r), 1);
    }
    VOXTDRV_HANDLE h = enable("P1");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(getLastError(h), c.lastError);
    EXPECT_EQ(disable(h), 1);
  }
}

TEST_F(QueryTest, InitWithoutEnableChangesNothing) {
  Settle(12);
  VOXTDRV_INIT_RECORD r{0, 5};
  EXPECT_EQ(init(0, &r), 0);
  VOXTDRV_HANDLE h = enable("P1");
  EXPECT_EQ(getLastError(h), 0);  // still 12
  disable(h);
}

TEST_F(QueryTest, OnlyAPrinterNameSettlesTheVersionAgain) {
  Settle(12);
  VOXTDRV_HANDLE h = enable("P1");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(getLastError(h), 0);
  // An empty name is refused before anything is settled.
  EXPECT_EQ(enable(""), 0u);
  EXPECT_EQ(getLastError(h), 0);
  // A printer that cannot be opened still settles the process: no driver ini
  // is found, so 3 is granted and in effect for every handle.
  EXPECT_EQ(enable("No Such Printer"), 0u);
  EXPECT_EQ(getLastError(h), -1);
  disable(h);
}

TEST_F(QueryTest, ALoadedLibraryStartsAtVersionThree) {
  Settle(18);
  Reload();
  GrantVersion(18);
  EXPECT_EQ(checkApiVer("P1"), 18);
  VOXTDRV_HANDLE h = enable("P1");
  EXPECT_EQ(getLastError(h), -1);
  disable(h);
}

TEST_F(QueryTest, HandlesAreDistinctAndCloseOnTheirOwn) {
  Settle(18);
  VOXTDRV_HANDLE a = enable("P1"), b = enable("P1");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(disable(a), 1);
  EXPECT_EQ(getLastError(a), -1);
  EXPECT_EQ(getLastError(b), 0);
  EXPECT_EQ(disable(a), 1);  // twice: nothing happens
  VOXTDRV_HANDLE c = enable("P1");
  EXPECT_NE(c, a);  // a closed value is not given out again
  disable(b);
  disable(c);
}

TEST_F(QueryTest, OpeningNeedsThePrinterInterfaceLibrary) {
  Settle(18);
  // The spooler's DEVMODE request runs the printer-interface library's entry;
  // without the library the printer cannot be used.
  FreeLibrary(uiModule);
  uiModule = nullptr;
  std::filesystem::remove(driverDir + "/QD41E130.so");
  EXPECT_EQ(enable("P1"), 0u);
  Install("QD41E130.so");
  VOXTDRV_HANDLE h = enable("P1");
  EXPECT_NE(h, 0u);
  disable(h);
}

// Memory running out at any point of an opening answers 0 or a whole handle;
// nothing of a failed opening stays behind (the leak check sees it) and the
// next opening works.
TEST_F(QueryTest, OpeningSurvivesMemoryRunningOut) {
  Settle(18);
  int failed = 0;
  for (int n : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597}) {
    SCOPED_TRACE(n);
    VxHeapFailAfter(n);
    VOXTDRV_HANDLE h = enable("P1");
    VxHeapFailAfter(-1);
    // The version may have been settled from a driver ini that could not be
    // read (3); settled again, a whole handle keeps its last error.
    Settle(18);
    if (h) {
      EXPECT_EQ(getLastError(h), 0);
    } else {
      ++failed;
    }
    EXPECT_EQ(disable(h), 1);
  }
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, 17);
  VOXTDRV_HANDLE h = enable("P1");
  EXPECT_NE(h, 0u);
  EXPECT_EQ(getLastError(h), 0);
  disable(h);
}

// The API quality slot: user quality 128 names user quality 0's file with the
// character before the last dot made 'y'.
struct QualityCase {
  const char16_t* list0;  // null: no entry
  const char* list128;    // "<none>": nothing written
};
const QualityCase kQualityCases[] = {
    {u"C:\\d\\user0000.qst", "C:\\d\\user000y.qst"},
    {u"C:\\my.folder\\user0001.qst", "C:\\my.folder\\user000y.qst"},
    {u"C:\\d\\user0000", "<none>"},  // no dot
    {u".qst", "<none>"},             // nothing before the dot: it would be 0's own file
    {nullptr, "<none>"},
};

TEST_F(QueryTest, QualitySlotFollowsUserQualityZero) {
  Settle(18);
  for (const QualityCase& c : kQualityCases) {
    SCOPED_TRACE(c.list128);
    WritePrivateProfileStringW(u"P1", nullptr, nullptr, SettingsIni().c_str());
    if (c.list0) WriteIni(u"P1", u"QualityList0", c.list0);
    VOXTDRV_HANDLE h = enable("P1");
    ASSERT_NE(h, 0u);
    disable(h);
    EXPECT_EQ(ReadIni(u"P1", u"QualityList128"), c.list128);
    if (std::string(c.list128) == "<none>")
      EXPECT_EQ(ReadIni(u"P1", u"QualityList128Name"), "<none>");
    else
      EXPECT_EQ(ReadIni(u"P1", u"QualityList128Name"), "Query interface quality");
  }
}

TEST_F(QueryTest, AnExistingApiWatermarkIsLeftAlone) {
  Settle(18);
  WriteIni(u"Stamp256us", u"qdmWmKind", u"2");
  WriteIni(u"Stamp256us", u"wdmWmCharName", u"hand edited");
  for (int i = 0; i < 2; ++i) disable(enable("P1"));
  EXPECT_EQ(ReadIni(u"Stamp256us", u"qdmWmKind"), "2");
  EXPECT_EQ(ReadIni(u"Stamp256us", u"wdmWmCharName"), "hand edited");
}

// The C program loads the library by itself, resolves every export through
// the public header and opens and closes handles in a row. It holds the
// printer-interface library loaded meanwhile, so each opening does not load it
// again (loading dominates the time under the sanitizers); `voxt query PRINTER
// open --times 1000` runs the long form.
TEST_F(QueryTest, ACProgramOpensAndClosesHandlesInARow) {
  GrantVersion(18);
  int status = -1;
  std::string out = RunClient("30", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("granted 18\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ok 30\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace voxt::test

namespace voxt::test {
namespace {

// Asking the device with a DEVMODE: the stand-in printer's answers are kept in
// printer data; without the bidirectional library the handle's last error says
// the communication failed.
TEST_F(QueryTest, DevmodeAsksTheDevice) {
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\n[Models]\r\nVOXT Test Driver=Dev\r\n");
  ASSERT_EQ(checkApiVer("P1"), 18);
  VOXTDRV_INIT_RECORD r{0, 18};
  ASSERT_EQ(init(1, &r), 1);
  HANDLE p = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(u"P1", &p, &def));
  std::vector<BYTE> info(4096);
  DWORD need = 0;
  ASSERT_TRUE(GetPrinterW(p, 2, info.data(), static_cast<DWORD>(info.size()), &need));
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(p, 2, info.data(), 0));
  WCHAR sys[261] = {};
  GetSystemDirectoryW(sys, 261);
  WritePrivateProfileStringW(u"P1", u"Memory", u"131072", (std::u16string(sys) + u"\\qd4man64.ini").c_str());
  WritePrivateProfileStringW(u"P1", u"Model", u"Dev", (std::u16string(sys) + u"\\qd4man64.ini").c_str());

  VOXTDRV_HANDLE h = enable("P1");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(getDevmode(h, VOXTDRV_DEVMODE_STORED | VOXTDRV_DEVMODE_ASK_DEVICE, nullptr), VOXTDRV_DEVMODE_BYTES);
  EXPECT_EQ(getLastError(h), VOXTDRV_ERROR_COMMUNICATION);

  Install("qd4man64.so");
  EXPECT_EQ(getDevmode(h, VOXTDRV_DEVMODE_STORED | VOXTDRV_DEVMODE_ASK_DEVICE, nullptr), VOXTDRV_DEVMODE_BYTES);
  EXPECT_EQ(getLastError(h), 0);
  DWORD flag = 0, type = 0;
  EXPECT_EQ(GetPrinterDataW(p, const_cast<WCHAR*>(u"BidiFlag"), &type, reinterpret_cast<BYTE*>(&flag), 4, &need),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(flag, 1u);
  ClosePrinter(p);
  disable(h);
}

}  // namespace
}  // namespace voxt::test
