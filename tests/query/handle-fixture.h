// A query handle opened in this process on the linked library's code (not the
// loaded QD41E140), so tests reach the context behind it, at version 18 with
// the supported bitmaps built for it.
#pragma once

#include <filesystem>
#include <string>

#include "core/settings/paths.h"
#include "query-fixture.h"
#include "query/api/session.h"
#include "query/api/versions.h"
#include "reset.h"
#include "support/sample-printer.h"

namespace voxt::test {

class QueryHandleTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareModel();
    ApiResetVersionsForTests();
    GrantVersion(18);
    Use(18);
    // The folder of the settings ini, as setting up a printer leaves it.
    std::string host;
    ASSERT_TRUE(VxMapPath(SettingsIni(), &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    if (!extraModel.empty()) {
      HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", voxt::sample::ReadSampleModel() + extraModel);
      ASSERT_NE(h, nullptr);
      ClosePrinter(h);
    }
    handle = ApiEnable("P1");
    ASSERT_NE(handle, 0u);
    ctx = ApiHandleGet(handle);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    ApiDisable(handle);
    ApiResetVersionsForTests();
    QueryTest::TearDown();
  }
  // The version in effect with bitmaps built for it.
  static void Use(int32_t version) {
    ApiCheckVersion("P1");
    ApiChooseVersion(version);
    ApiBuildSupportBitmaps();
  }
  // Changes P1's model before the handle is opened (a fixture's own model).
  virtual void PrepareModel() {}
  int32_t LastError() { return ApiGetSession(ctx)->lastError; }
  // A value of the handle's settings ini, in the printer's section (the
  // printer opened meanwhile, as a call of the library does).
  std::string CtxIni(const std::u16string& key) {
    HANDLE printer = nullptr;
    EXPECT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
    WCHAR buf[300] = {};
    GetPrivateProfileStringW(ctx->work->printerName, key.c_str(), u"<none>", buf, 300, IniGetSettingsPath(ctx));
    ApiEndPrinterCall(ctx, printer);
    return VxWideToUtf8(VxView(buf));
  }

  // Model text a fixture adds to the sample model before the handle opens.
  std::string extraModel;
  uint32_t handle = 0;
  DriverContext* ctx = nullptr;
};

}  // namespace voxt::test
