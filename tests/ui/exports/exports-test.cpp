// The library's remaining exports: device capabilities (counts, values, short
// buffers, unknown indices), document events in a document's order, printer
// events reaching the set-up, the job admission check and the upgrade.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../setup/setup-fixture.h"
#include "core/model/caps.h"
#include "platform/gdi.h"
#include "platform/printer-events.h"
#include "platform/security.h"
#include "tables/devmode-layout.h"
#include "ui/setup/driver-setup.h"
#include "ui/host/export-bodies.h"
#include "ui/host/ui-accessors.h"

namespace voxt::test {
namespace {

class ExportsTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    VxGdiClearEscapes();
  }
  void TearDown() override {
    VxGdiClearEscapes();
    SetupTest::TearDown();
  }
  DWORD Caps(WORD index, void* out = nullptr) { return UiDeviceCapabilities(printer, u"P1", index, out, nullptr); }
  void SetData(const char16_t* name, const void* data, DWORD size) {
    ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  void SetDword(const char16_t* name, DWORD v) { SetData(name, &v, sizeof v); }
  // A default DEVMODE of the external size with the given N-up kind.
  void SetDefaultDevmode(BYTE nupKind) {
    std::vector<BYTE> dm(kDmExternalSize, 0);
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    pub->dmSpecVersion = 0x401;
    pub->dmSize = sizeof(DEVMODEW);
    pub->dmDriverExtra = static_cast<WORD>(kDmExternalSize - sizeof(DEVMODEW));
    dm[UiItemTemplateRow(91)->offset] = nupKind;
    PRINTER_INFO_8W info{pub};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
  }
};

// Answers that need no printer context, and indices with no answer.
TEST_F(ExportsTest, FixedAnswersAndUnknownIndices) {
  const struct {
    WORD index;
    DWORD answer;
  } cases[] = {
      {DC_COPIES, 999},      {DC_SIZE, 220},          {DC_EXTRA, 1016},         {DC_VERSION, 0x401},
      {DC_DRIVER, 0x400},    {DC_ORIENTATION, 90},    {DC_PRINTRATEUNIT, 1},    {DC_FILEDEPENDENCIES, 0},
      {DC_PERSONALITY, 1},   {0, kCapError},          {DC_MANUFACTURER, kCapError}, {DC_MODEL, kCapError},
      {DC_PRINTERMEM, kCapError}, {DC_BINADJUST, kCapError}, {DC_EMF_COMPLIANT, kCapError},
      {DC_DATATYPE_PRODUCED, kCapError}, {DC_MEDIATYPENAMES, kCapError}, {DC_MEDIATYPES, kCapError},
      {0xFFFF, kCapError},
  };
  for (const auto& c : cases) EXPECT_EQ(Caps(c.index), c.answer) << c.index;
  // Without a printer the fixed answers stand and the context ones fail.
  EXPECT_EQ(UiDeviceCapabilities(nullptr, nullptr, DC_COPIES, nullptr, nullptr), 999u);
  EXPECT_EQ(UiDeviceCapabilities(nullptr, nullptr, DC_PAPERS, nullptr, nullptr), kCapError);
}

// Lists answer their count with a null buffer and fill a buffer of that many;
// a buffer shorter than the list is never written past.
TEST_F(ExportsTest, ListsCountThenFillWithinTheBuffer) {
  const DWORD papers = Caps(DC_PAPERS);
  ASSERT_NE(papers, kCapError);
  ASSERT_GT(papers, 1u);
  std::vector<uint16_t> codes(papers + 1, 0xEEEE);
  EXPECT_EQ(Caps(DC_PAPERS, codes.data()), papers);
  EXPECT_NE(codes[0], 0xEEEE);
  EXPECT_EQ(codes[papers], 0xEEEE);

  std::vector<WCHAR> names(kCapPaperNameWidth * 2, 0xEEEE);
  EXPECT_EQ(UiDeviceCapabilitiesBounded(printer, u"P1", DC_PAPERNAMES, names.data(), 1, nullptr), papers);
  EXPECT_EQ(names[kCapPaperNameWidth - 1], 0);
  EXPECT_EQ(names[kCapPaperNameWidth], 0xEEEE);  // the second slot was not given

  const DWORD sizes = Caps(DC_PAPERSIZE);
  EXPECT_EQ(sizes, papers);
  std::vector<CapSize> dims(sizes);
  EXPECT_EQ(Caps(DC_PAPERSIZE, dims.data()), sizes);
  EXPECT_GT(dims[0].width, 0);

  const DWORD bins = Caps(DC_BINS);
  ASSERT_NE(bins, kCapError);
  EXPECT_EQ(Caps(DC_BINNAMES), bins);
  EXPECT_GE(Caps(DC_ENUMRESOLUTIONS), 1u);
  EXPECT_NE(Caps(DC_FIELDS) & DM_PAPERSIZE, 0u);
  const DWORD truetype = Caps(DC_TRUETYPE);
  EXPECT_TRUE(truetype == DCTT_BITMAP || truetype == (DCTT_BITMAP | DCTT_SUBDEV)) << truetype;
  EXPECT_LE(Caps(DC_COLLATE), 1u);
  EXPECT_LE(Caps(DC_STAPLE), 1u);
}

TEST_F(ExportsTest, PersonalityWritesOneSlotOnly) {
  std::vector<BYTE> out(80, 0xEE);
  EXPECT_EQ(Caps(DC_PERSONALITY, out.data()), 1u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data())), u"VOXT");
  for (size_t i = 10; i < 64; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(out[64], 0xEE);
}

// Duplex from printer data, turned on by the administrator's lock.
TEST_F(ExportsTest, DuplexFollowsPrinterDataAndLock) {
  EXPECT_EQ(Caps(DC_DUPLEX), kCapError);  // nothing stored
  SetDword(u"Duplex", 1);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u);
  SetDword(u"Duplex", 0);
  EXPECT_EQ(Caps(DC_DUPLEX), 0u);
  const BYTE lock = 0x20;
  SetData(u"qdmLock000InfoBit", &lock, 1);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u);
}

// Pages per sheet: the whole table, or two entries once the kind is locked;
// a locked kind of 0 still fills both entries.
TEST_F(ExportsTest, NupTableOrLockedKind) {
  DWORD out[6] = {};
  EXPECT_EQ(Caps(DC_NUP, out), 5u);
  EXPECT_EQ(std::vector<DWORD>(out, out + 5), (std::vector<DWORD>{1, 2, 4, 9, 16}));
  BYTE lock = 0x08;
  SetData(u"qdmLock000InfoBit", &lock, 1);
  EXPECT_EQ(Caps(DC_NUP), 2u);
  SetDefaultDevmode(2);
  DWORD locked[3] = {0, 0, 0xEE};
  EXPECT_EQ(Caps(DC_NUP, locked), 2u);
  EXPECT_EQ(locked[0], 1u);
  EXPECT_EQ(locked[1], 4u);
  EXPECT_EQ(locked[2], 0xEEu);
  SetDefaultDevmode(0);
  EXPECT_EQ(Caps(DC_NUP, locked), 2u);
  EXPECT_EQ(locked[1], 1u);
  lock = 0x18;  // the free bit lifts the lock
  SetData(u"qdmLock000InfoBit", &lock, 1);
  EXPECT_EQ(Caps(DC_NUP), 5u);
}

TEST_F(ExportsTest, ColourTest) {
  BYTE dm[kDmExternalSize] = {};
  const uint32_t machine = UiItemTemplateRow(234)->offset;
  auto* pub = reinterpret_cast<DEVMODEW*>(dm);
  EXPECT_EQ(DmIsColorDevice(0, dm), 0);  // not a colour machine
  dm[machine] = 1;
  EXPECT_EQ(DmIsColorDevice(0, dm), 1);
  pub->dmColor = DMCOLOR_MONOCHROME;
  EXPECT_EQ(DmIsColorDevice(0, dm), 1);  // monochrome asked, colour not locked
  EXPECT_EQ(DmIsColorDevice(1, dm), 0);  // colour locked off
  pub->dmColor = DMCOLOR_COLOR;
  EXPECT_EQ(DmIsColorDevice(1, dm), 1);
  EXPECT_EQ(Caps(DC_COLORDEVICE), kCapError);  // no default DEVMODE
}

TEST_F(ExportsTest, PrintRateFromTheModelList) {
  EXPECT_EQ(Caps(DC_PRINTRATEPPM), 0u);
  WCHAR ini[261] = {};
  ASSERT_NE(PathJoinPrinterDriverDir(ini, 261, kDriverConstants.modelListIniName, printer), nullptr);
  Write(u"DrvM", u"PPM", u"30", ini);
  EXPECT_EQ(Caps(DC_PRINTRATEPPM), 30u);
  EXPECT_EQ(Caps(DC_PRINTRATE), 30u);
}

// One document: every event answered as handled or not, and the command
// texts sent once, at its start.
TEST_F(ExportsTest, DocumentEventsInOrder) {
  const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/QD41E100.so", dir + "/QD41E100.so",
                             std::filesystem::copy_options::overwrite_existing);
  HDC dc = CreateDCW(u"WINSPOOL", u"P1", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const struct {
    int event;
    int answer;
  } document[] = {
      {DOCUMENTEVENT_CREATEDCPRE, 1}, {DOCUMENTEVENT_CREATEDCPOST, 1}, {DOCUMENTEVENT_RESETDCPRE, 0},
      {DOCUMENTEVENT_RESETDCPOST, 0}, {DOCUMENTEVENT_STARTDOC, 1},     {DOCUMENTEVENT_STARTDOCPOST, 1},
      {DOCUMENTEVENT_STARTPAGE, 1},   {DOCUMENTEVENT_ENDPAGE, 0},      {DOCUMENTEVENT_STARTPAGE, 1},
      {DOCUMENTEVENT_ENDPAGE, 0},     {DOCUMENTEVENT_ENDDOC, 0},       {DOCUMENTEVENT_ENDDOCPOST, 0},
      {DOCUMENTEVENT_ABORTDOC, 0},    {DOCUMENTEVENT_ESCAPE, 0},       {DOCUMENTEVENT_QUERYFILTER, 0},
      {DOCUMENTEVENT_DELETEDC, 0},    {0, 0},                          {0x10000 | DOCUMENTEVENT_STARTPAGE, 1},
  };
  BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  for (const auto& e : document)
    EXPECT_EQ(UiDocumentEvent(printer, dc, e.event, 0, nullptr, sizeof out, out), e.answer) << e.event;
  EXPECT_EQ(out[0], 0xEE);  // the output is never written
  const std::vector<VxEscapeSent> sent = VxGdiEscapesSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].escape, 122);
  // The next document sends them again.
  EXPECT_EQ(UiDocumentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(VxGdiEscapesSent().size(), 2u);
  DeleteDC(dc);
}

TEST_F(ExportsTest, InitializeRunsTheSetUpOnce) {
  DeletePrinterDataW(printer, u"BidiFlag");
  EXPECT_TRUE(UiPrinterEvent(u"P1", PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_TRUE(HasData(printer, u"BidiFlag"));
  // A printer whose batch install is done is left alone.
  SetDword(u"BatchInstallDone", 1);
  DeletePrinterDataW(printer, u"BidiFlag");
  EXPECT_TRUE(UiPrinterEvent(u"P1", PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_FALSE(HasData(printer, u"BidiFlag"));
  // Unknown printers fail; unknown events pass.
  for (int e : {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE_CONNECTION, PRINTER_EVENT_INITIALIZE,
                PRINTER_EVENT_DELETE})
    EXPECT_FALSE(UiPrinterEvent(u"nobody", e, 0, 0)) << e;
  EXPECT_FALSE(UiPrinterEvent(nullptr, PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_TRUE(UiPrinterEvent(u"nobody", PRINTER_EVENT_CACHE_REFRESH, 0, 0));
}

// A connection's set-up runs as the spooler; the client's identity comes back.
TEST_F(ExportsTest, ConnectionAddedRunsAsSpoolerAndComesBack) {
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  EXPECT_TRUE(UiPrinterEvent(u"P1", PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  if (token) CloseHandle(token);
  RevertToSelf();
  EXPECT_EQ(Read(u"P1", u"DrvInstVersion", SettingsIni(printer, 0)), u"7.68");
}

// Deleting a connection resets its first-use marks, so the next connection
// runs the first-use set-up again.
TEST_F(ExportsTest, ConnectionDeletedResetsFirstUse) {
  ASSERT_EQ(SetupRunDriverSetup(printer, nullptr, kSetupConnection), 1);
  const std::u16string ini = SettingsIni(printer, 0);
  Write(u"P1", u"BatchInstallDone", u"1", ini);
  Write(u"P1", u"DrvInstVersion", u"7.68", ini);
  EXPECT_TRUE(UiPrinterEvent(u"P1", PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  EXPECT_EQ(Read(u"P1", u"BatchInstallDone", ini), u"0");
  EXPECT_EQ(Read(u"P1", u"DrvInstVersion", ini), u"");
  EXPECT_TRUE(UiPrinterEvent(u"P1", PRINTER_EVENT_DELETE, 0, 0));
}

TEST_F(ExportsTest, JobAdmission) {
  EXPECT_FALSE(UiDevQueryPrintEx(nullptr));
  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, printer, nullptr, nullptr, 0, 0};
  EXPECT_TRUE(UiDevQueryPrintEx(&info));  // no DEVMODE: nothing to check

  std::vector<BYTE> dm(kDmExternalSize, 0);
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  pub->dmSpecVersion = 0x401;
  pub->dmSize = sizeof(DEVMODEW);
  pub->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  pub->dmPaperWidth = 1234;  // a size no form has
  pub->dmPaperLength = 567;
  WCHAR reason[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  info = {sizeof(DEVQUERYPRINT_INFO), 1, printer, pub, reason, 8, 99};
  EXPECT_TRUE(UiDevQueryPrintEx(&info));  // accepted all the same, with no reason
  EXPECT_EQ(reason[0], 0);
  EXPECT_EQ(reason[1], u'x');
  EXPECT_EQ(info.cchNeeded, 0u);

  // Form lookup: by size within 1 mm, by index, by name; the session takes it.
  DEVMODEW session{};
  pub->dmPaperWidth = 2100;
  pub->dmPaperLength = 2975;
  EXPECT_EQ(UiDevQueryFormCheck(&info, &session, nullptr), kFormFound);
  EXPECT_EQ(std::u16string(session.dmFormName), u"A4");
  EXPECT_EQ(session.dmPaperLength, 2970);
  pub->dmFields = DM_FORMNAME;
  std::memcpy(pub->dmFormName, u"Letter", sizeof u"Letter");
  session = {};
  EXPECT_EQ(UiDevQueryFormCheck(&info, &session, nullptr), kFormFound);
  EXPECT_EQ(session.dmPaperSize, 1);
  pub->dmFields = DM_PAPERSIZE;
  pub->dmPaperSize = 30000;  // past the forms, no name to fall back to
  EXPECT_EQ(UiDevQueryFormCheck(&info, &session, nullptr), kFormCustom);
}

TEST_F(ExportsTest, UpgradeWritesTheDriverFileNames) {
  SetLastError(0);
  DRIVER_UPGRADE_INFO_1 record{const_cast<LPWSTR>(u"P1"), nullptr};
  EXPECT_FALSE(UiUpgradePrinter(2, reinterpret_cast<BYTE*>(&record)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(UiUpgradePrinter(1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DRIVER_UPGRADE_INFO_1 unknown{const_cast<LPWSTR>(u"nobody"), nullptr};
  EXPECT_FALSE(UiUpgradePrinter(1, reinterpret_cast<BYTE*>(&unknown)));
  DeletePrinterDataW(printer, u"SPLUserModePrinterDriver");
  EXPECT_TRUE(UiUpgradePrinter(1, reinterpret_cast<BYTE*>(&record)));
  EXPECT_TRUE(HasData(printer, u"SPLUserModePrinterDriver"));
}

TEST_F(ExportsTest, ProcessEntryKeepsTheModule) {
  HMODULE fake = reinterpret_cast<HMODULE>(0x1234);
  EXPECT_EQ(UiDllMain(fake, DLL_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(UiGetModuleHandle(), fake);
  EXPECT_EQ(UiDllMain(fake, DLL_THREAD_ATTACH, nullptr), 1);
  EXPECT_EQ(UiDllMain(fake, DLL_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(UiGetModuleHandle(), nullptr);
  // Locks are made again on first use after a detach: the sample model's
  // seven paper sources.
  EXPECT_EQ(Caps(DC_BINS), 7u);
}

TEST_F(ExportsTest, SmallAccessors) {
  EXPECT_FALSE(DlgMarksSheetChanged(1020));
  EXPECT_FALSE(DlgMarksSheetChanged(1025));
  EXPECT_TRUE(DlgMarksSheetChanged(1001));
  EXPECT_EQ(UiLookupNamedValue(u"True"), 1);
  EXPECT_EQ(UiLookupNamedValue(u"False"), 0);
  EXPECT_EQ(UiLookupNamedValue(u"true"), 0);
  EXPECT_EQ(UiLookupNamedValue(nullptr), 0);
  EXPECT_EQ(SysTestByteBit(0x80, 7), 1);
  EXPECT_EQ(SysTestByteBit(0x80, 8), 0);
  ASSERT_EQ(SetupRunDriverSetup(printer, nullptr, kSetupConnection), 1);
  const std::u16string ini = SettingsIni(printer, 0);
  Write(u"S", u"on", u"3", ini);
  Write(u"S", u"off", u"0", ini);
  EXPECT_EQ(IniIsIntKeySet(u"S", u"on", ini.c_str()), 1);
  EXPECT_EQ(IniIsIntKeySet(u"S", u"off", ini.c_str()), 0);
  EXPECT_EQ(IniIsIntKeySet(u"S", u"missing", ini.c_str()), 0);
  EXPECT_EQ(SysIsLocalPrinter(printer), 1);
  EXPECT_EQ(PrinterInfoHasServer(nullptr), 0);
  EXPECT_EQ(SysReadAdminChange(printer), 0);
  SetDword(u"AdminChange", 1);
  EXPECT_EQ(SysReadAdminChange(printer), 1);
  WCHAR small[2] = {u'x', u'x'};
  EXPECT_EQ(SysGetWindowsDir(small, 2), 1);
  EXPECT_EQ(small[0], 0);
}

}  // namespace
}  // namespace voxt::test
