// QD41E100.so loaded from a printer's driver folder and driven by the engine's
// page driver: load, enable, disable and unload, and DEVMODEs the engine must not
// hand on.
#include <filesystem>
#include <vector>

#include "core/model/context.h"
#include "decode/decode.h"
#include "graphics-fixture.h"
#include "platform/module.h"
#include "platform/paths.h"

namespace voxt::test {
namespace {

// Puts the driver library where the engine looks for it, then takes one driver through its life:
// load by printer name, enable a device with or without a DEVMODE, print a script, disable,
// unload. The fixture copies the library in before each test and unloads whatever the test left in
// driver, the state the two share. A device needs a loaded driver, and a second one is refused
// while the first exists. The printing tests decode the job file and compare it with the script
// they sent.
class PageDriver : public GraphicsTest {
 protected:
  // The folder is made before the copy because copy_file creates no directories. Overwriting lets
  // the copy succeed when a library is already there.
  void SetUp() override {
    GraphicsTest::SetUp();
    std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/QD41E100.so", dir + "/QD41E100.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // driver may be null here: LoadFailures never sets it, and LoadsEnablesAndUnloads clears it
  // after its own unload so that the same driver is not unloaded twice.
  void TearDown() override {
    VxEngUnloadDriver(driver);
    GraphicsTest::TearDown();
  }
  // The printer's default DEVMODE as an application holds it (area 1 of a context).
  std::vector<BYTE> AppDevmode() {
    DriverContext* ctx = CtxCreateEx(printer, printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
    EXPECT_NE(ctx, nullptr);
    // Copied before the context is destroyed, since the bytes belong to it. The copy holds 220
    // public and 1016 private bytes, 1236 in all, and the size cases below rely on that.
    std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
    CtxDestroy(ctx, kCtxFreeNow);
    return dm;
  }
  VxPageDriver* driver = nullptr;
};

TEST_F(PageDriver, LoadsEnablesAndUnloads) {
  const ULONG palettes = VxEngPaletteCount();
  driver = VxEngLoadDriver(u"P1");
  ASSERT_NE(driver, nullptr) << GetLastError();
  const VxPageDriverInfo* info = VxEngDriverInfo(driver);
  EXPECT_EQ(info->enableData.iDriverVersion, 0x30101u);
  EXPECT_EQ(info->enableData.c, 30u);
  EXPECT_NE(VxEngFindHook(driver, INDEX_DrvStretchBltROP), nullptr);
  EXPECT_EQ(VxEngFindHook(driver, 5), nullptr);
  // The file on disk ends in .so, but the module is known under its Windows path with .dll, and
  // that is the name to ask for.
  EXPECT_EQ(GetModuleHandleW((VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E100.dll").c_str()), info->module);

  ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
  EXPECT_NE(info->device, nullptr);
  EXPECT_EQ(info->gdiInfo.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
  EXPECT_EQ(info->gdiInfo.flTextCaps, 0x581Fu);
  EXPECT_NE(info->devInfo.hpalDefault, nullptr);
  EXPECT_EQ(VxEngPaletteCount(), palettes + 1);
  // Loading the driver's device put its folder into PATH.
  EXPECT_NE(EnvPath().find(VxPrinterDriverFilesDirectory(nullptr)), std::u16string::npos);

  // Disabling ends the device but not the driver: info can still be read and shows no device, and
  // the palette made on enabling is gone. After the unload below, info is not read again.
  VxEngDisablePdev(driver);
  EXPECT_EQ(info->device, nullptr);
  EXPECT_EQ(VxEngPaletteCount(), palettes);
  VxEngUnloadDriver(driver);
  driver = nullptr;
  EXPECT_EQ(GetModuleHandleW((VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E100.dll").c_str()), nullptr);
}

TEST_F(PageDriver, TakesTheApplicationsDevmode) {
  driver = VxEngLoadDriver(u"P1");
  ASSERT_NE(driver, nullptr);
  std::vector<BYTE> dm = AppDevmode();
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  ASSERT_TRUE(VxEngEnablePdev(driver, pub, dm.size())) << GetLastError();
  // The cast shows what the driver stored of the DEVMODE, which has to match the application's
  // bytes in full, private part included.
  auto* pdev = reinterpret_cast<PhysicalDevice*>(VxEngDriverInfo(driver)->device);
  EXPECT_EQ(pdev->appDevmodeSize, dm.size());
  EXPECT_EQ(std::memcmp(pdev->appDevmode, dm.data(), dm.size()), 0);
  EXPECT_FALSE(VxEngEnablePdev(driver, pub, dm.size()));  // one device at a time
}

TEST_F(PageDriver, RefusesDevmodesThatOverstateTheirSize) {
  driver = VxEngLoadDriver(u"P1");
  ASSERT_NE(driver, nullptr);
  std::vector<BYTE> dm = AppDevmode();
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  struct Case {
    WORD size, extra;
    // The buffer length the caller states, separate from the sizes inside the DEVMODE. With 1236
    // bytes held, 220 + 60000 = 60220 runs past the end, and 220 + 1016 misses 1235 by one. A size
    // of 40, or a length of 50, ends before dmSize and dmDriverExtra, which sit at offsets 68 and
    // 70.
    size_t length;
  } cases[] = {{220, 60000, dm.size()},    // private part beyond the buffer
               {220, 1016, dm.size() - 1},  // one byte short
               {40, 0, dm.size()},          // size fields cut off
               {220, 1016, 50}};
  for (const Case& c : cases) {
    pub->dmSize = c.size;
    pub->dmDriverExtra = c.extra;
    SetLastError(0);
    EXPECT_FALSE(VxEngEnablePdev(driver, pub, c.length)) << c.size << "+" << c.extra << " in " << c.length;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A refusal must leave no device behind; one left here would make the next enable fail for
    // another reason.
    EXPECT_EQ(VxEngDriverInfo(driver)->device, nullptr);
  }
  // Only the public part: accepted.
  pub->dmSize = 220;
  pub->dmDriverExtra = 0;
  EXPECT_TRUE(VxEngEnablePdev(driver, pub, 220)) << GetLastError();
}

TEST_F(PageDriver, LoadFailures) {
  SetLastError(0);
  EXPECT_EQ(VxEngLoadDriver(u"No such printer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  // Takes away the copy made by SetUp. It also clears the way for the copy_file below, which has
  // no overwrite option and would throw if the target existed.
  std::filesystem::remove(Host(VxPrinterDriverFilesDirectory(nullptr)) + "/QD41E100.so");
  EXPECT_EQ(VxEngLoadDriver(u"P1"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A library without the driver's entry.
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/VxProbe.so",
                             Host(VxPrinterDriverFilesDirectory(nullptr)) + "/QD41E100.so");
  EXPECT_EQ(VxEngLoadDriver(u"P1"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(VxEngLoadDriver(nullptr), nullptr);
}

// A script played through the driver runs as a job of its own: the driver takes
// the document's name from the job table, and the job file holds every page.
TEST_F(PageDriver, PrintsAScriptAsAJobOfItsOwn) {
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/QD41C124.so",
                             Host(VxPrinterDriverFilesDirectory(nullptr)) + "/QD41C124.so");
  driver = VxEngLoadDriver(u"P1");
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
  // The first page holds one line and the second is empty, hence 2 pages but 1 call: neither the
  // pen nor the page commands count as calls.
  const std::string text = "document \"Q3 \\\"draft\\\"\"\npage\npen 1 000000\nline 10 10 100 100\npage\n";
  VxScript script;
  VxScriptError e;
  ASSERT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e)) << e.message;
  VxPrintReport report{};
  ASSERT_TRUE(VxEngPrintScript(driver, &script, nullptr, 0, nullptr, &report)) << GetLastError();
  EXPECT_EQ(report.pages, 2u);
  EXPECT_EQ(report.calls, 1u);

  const std::string bytes = JobFileBytes(report.jobId);
  const decode::Stream stream = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  EXPECT_FALSE(stream.damage.found) << stream.damage.what;
  EXPECT_EQ(stream.pages.size(), 2u);
  bool named = false;
  // The double quotes inside the document name come out as single ones in the job.
  for (const decode::Record& r : stream.records) named = named || r.text.find("Q3 'draft'") != std::string::npos;
  EXPECT_TRUE(named) << "the job-name line carries the job table's document name";
  HANDLE p = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &p, nullptr));
  DWORD need = 0;
  EXPECT_FALSE(GetJobW(p, report.jobId, 1, nullptr, 0, &need));  // gone once printed
  ClosePrinter(p);
}


// A page of text in two faces, three sizes and two angles, printed through the
// driver: the job holds the script's strings, in order, each after a font
// selection of its own.
TEST_F(PageDriver, PrintsAPageOfTextThatReadsBack) {
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/QD41C124.so",
                             Host(VxPrinterDriverFilesDirectory(nullptr)) + "/QD41C124.so");
  driver = VxEngLoadDriver(u"P1");
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(VxEngEnablePdev(driver, nullptr, 0)) << GetLastError();
  struct Run {
    const char* family;
    int size, angle;
    std::u16string text;
  } runs[] = {{"DejaVu Sans", 9, 0, u"Nine points, level"},    {"DejaVu Sans", 14, 0, u"Fourteen points"},
              {"DejaVu Sans", 24, 0, u"Twenty-four"},          {"DejaVu Sans", 9, 90, u"Nine, turned"},
              {"DejaVu Sans", 14, 90, u"Fourteen, turned"},    {"DejaVu Sans", 24, 90, u"Big, turned"},
              {"", 9, 0, u"九ポイントの文字"},                  {"", 14, 0, u"十四ポイント"},
              {"", 24, 0, u"二十四ポイント"},                   {"", 9, 90, u"回転した九ポイント"},
              {"", 14, 90, u"回転した十四"},                    {"", 24, 90, u"回転二十四"}};
  std::string text = "document \"Text page\"\npage\n";
  int y = 40;
  for (const Run& r : runs) {
    // Level runs go down the page at x 40; turned ones start at y 700 and move right as y grows.
    // The fourth run has y = 160 and so starts at 220, 700.
    text += "font \"" + std::string(r.family) + "\" " + std::to_string(r.size) + " 000000 " + std::to_string(r.angle) +
            "\ntext " + std::to_string(r.angle ? 60 + y : 40) + " " + std::to_string(r.angle ? 700 : y) + " \"" +
            VxWideToUtf8(r.text) + "\"\n";
    y += 40;
  }
  VxScript script;
  VxScriptError e;
  ASSERT_TRUE(VxScriptRead(text.data(), text.size(), &script, &e)) << e.message;
  VxPrintReport report{};
  ASSERT_TRUE(VxEngPrintScript(driver, &script, nullptr, 0, nullptr, &report)) << GetLastError();
  EXPECT_EQ(report.refused, 0u) << "line " << report.firstLine << " error " << report.firstError;

  const std::string bytes = JobFileBytes(report.jobId);
  const decode::Stream stream = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  ASSERT_FALSE(stream.damage.found) << stream.damage.what;
  ASSERT_EQ(stream.pages.size(), 1u);
  std::vector<std::u16string> want;
  for (const Run& r : runs) want.push_back(r.text);
  EXPECT_EQ(decode::TextRuns(stream.pages[0]), want);
  size_t selections = 0, strings = 0, characters = 0;
  for (const decode::Command& c : stream.pages[0].commands) {
    selections += c.opcode == 80;
    strings += c.opcode == 82;
    characters += c.opcode == 81;
  }
  EXPECT_EQ(selections, 12u);
  EXPECT_EQ(strings, 6u);  // level runs are one string each; turned ones go character by character
  size_t turned = 0;
  // Sums the UTF-16 lengths of the turned runs: 12 + 16 + 11 + 9 + 6 + 5 = 59 characters, each
  // expected as a command of its own.
  for (const Run& r : runs) turned += r.angle ? r.text.size() : 0;
  EXPECT_EQ(characters, turned);
}

}  // namespace
}  // namespace voxt::test
