// DocumentPropertiesW through the printer's configuration library.
#include <filesystem>

#include "platform/module.h"
#include "platform/paths.h"
#include "store-fixture.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;

class DocumentProperties : public StoreTest {
 protected:
  // Puts a built library into the driver folder under the given file name.
  static void Install(const std::string& from, const std::string& as) {
    std::string dir;
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // without the library.
    ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
    fs::create_directories(dir);
    // Overwriting lets a test install over a file that is already in the folder.
    fs::copy_file(from, dir + "/" + as, fs::copy_options::overwrite_existing);
  }
};

TEST_F(DocumentProperties, CallsTheConfigurationLibraryWithItsOwnHandle) {
  Install(std::string(VOXT_OUT_DIR) + "/ui-stand-in/QD41E130.so", "QD41E130.so");
  std::u16string name = u"test printer";
  // Mode 0 asks only for the size: the public DEVMODEW plus the 16 private bytes that this library
  // adds.
  LONG size = DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0);
  ASSERT_EQ(size, static_cast<LONG>(sizeof(DEVMODEW) + 16));

  // Both buffers use the size returned, not sizeof(DEVMODEW), so the private bytes have room.
  std::vector<BYTE> in(static_cast<size_t>(size)), out(static_cast<size_t>(size));
  auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
  dmIn->dmSize = sizeof(DEVMODEW);
  // dmFields names the members that are set; the orientation is the only one the library is asked
  // to merge.
  dmIn->dmFields = DM_ORIENTATION;
  dmIn->dmOrientation = DMORIENT_LANDSCAPE;
  HANDLE h = Open();
  ASSERT_NE(h, nullptr);
  // The caller's handle names the printer; the library gets another one.
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), dmIn,
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            IDOK);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(std::u16string(dm->dmDeviceName), u"stand-in:Test Printer");
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  ClosePrinter(h);
}

TEST_F(DocumentProperties, MissingLibraryOrEntryFailsCleanly) {
  // The driver names a library that is never installed, so the failure comes from loading it.
  AddDriver(u"No Library", u"Missing.dll");
  AddPrinter(u"Without Library", u"No Library");
  std::u16string name = u"Without Library";
  // Failure is any negative result; the last error tells which step failed.
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // A library without the entry: the terminal-server stand-in.
  AddDriver(u"No Entry", u"NoEntry.dll");
  AddPrinter(u"Without Entry", u"No Entry");
  // The driver entry says NoEntry.dll while the host file ends in .so. Loading works this time, so
  // the error moves on to the missing entry.
  Install(std::string(VOXT_OUT_DIR) + "/QD00C150.so", "NoEntry.so");
  name = u"Without Entry";
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // With no such printer there is no driver to look up, and the error is about the name.
  name = u"No Such Printer";
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// The terminal-server stand-in, loaded from the driver folder as the driver does.
TEST_F(DocumentProperties, TerminalServerStandInAnswersFromTheSetting) {
  Install(std::string(VOXT_OUT_DIR) + "/QD00C150.so", "QD00C150.so");
  // Loaded by its Windows path and .dll name, although the file installed above is a .so.
  HMODULE lib = LoadLibraryW((VxPrinterDriverFilesDirectory(nullptr) + u"\\QD00C150.dll").c_str());
  ASSERT_NE(lib, nullptr);
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(lib, "_IsTSE_WMICOM_VOXT_Printer_Driver"));
  ASSERT_NE(fn, nullptr);
  // The library stays loaded while the setting changes from 1 to 0, so the function must read it
  // on each call and not once at load.
  VxSettingSet("terminal-server", "1", false);
  EXPECT_EQ(fn(), 1);
  VxSettingSet("terminal-server", "0", false);
  EXPECT_EQ(fn(), 0);
  FreeLibrary(lib);
}

}  // namespace
}  // namespace voxt::test
