// The printer-interface library's DrvDocumentProperties, reached through the
// spooler as a program reaches it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/settings/devmode.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "support/driver-folder-test.h"
#include "tables/devmode-layout.h"

namespace voxt::test {
namespace {

// Checks what a program gets from DocumentPropertiesW: the size query, the filled settings buffer,
// and the error once a model data file is gone. SetUp installs the library before each test, so
// the calls have a driver to reach.
class UiDocumentProperties : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // Install would still run.
    if (HasFatalFailure()) return;
    Install("QD41E130.so");
  }
};

TEST_F(UiDocumentProperties, AnswersTheSizeAndThePrintersSettings) {
  std::u16string name = u"P1";
  LONG size = DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0);
  ASSERT_EQ(size, static_cast<LONG>(kDmExternalSize));
  std::vector<BYTE> out(static_cast<size_t>(size));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.c_str(), &h, nullptr));
  // The handle alone names the printer here; the size queries pass the name and no handle.
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER),
            IDOK);
  ClosePrinter(h);
  DEVMODEW dm;
  std::memcpy(&dm, out.data(), sizeof dm);
  EXPECT_EQ(dm.dmSize, kDmPublicSize);
  // The extra bytes follow the public part, so both sizes add up to the whole buffer.
  EXPECT_EQ(dm.dmDriverExtra, kDmExternalSize - kDmPublicSize);
  EXPECT_EQ(DmValidateHeader(out.data(), out.size()), 1);
  // Without an output buffer there is nothing to fill: the size.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, DM_OUT_BUFFER),
            static_cast<LONG>(kDmExternalSize));
}

TEST_F(UiDocumentProperties, APrinterWithoutItsModelGetsNoSettings) {
  std::string data;
  ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41VXD1.DAT", &data));
  std::filesystem::remove(data);
  std::u16string name = u"P1";
  std::vector<BYTE> out(kDmExternalSize, 0xAB);
  // Below zero rules out both IDOK, which is 1, and a returned size.
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                DM_OUT_BUFFER),
            0);
}

}  // namespace
}  // namespace voxt::test
