// A fresh root with one printer "P1" (driver "DrvA", bidirectional), an
// injected clock, and the core's process-wide state reset around each test.
// Full contexts get a stand-in model and a header-correct default DEVMODE.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/time.h"
#include "support/test-printer.h"
#include "support/test-root.h"
#include "reset.h"

namespace voxt::test {

// An empty model: every query finds nothing in it.
inline CompiledModel* StandInModel(DriverContext*) {
  static CompiledModel model{};
  return &model;
}

inline DriverDevmode* HeaderOnlyDevmode(DriverContext*, uint32_t) {
  auto* dm = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
  if (dm) DmSetAreaOffsets(dm->bytes);
  return dm;
}

class ContextTest : public RootTest {
 protected:
  void SetUp() override {
    VxSettingsReset();
    VxSettingSet("admin", "1", false);
    AddDriver(u"DrvA");
    AddPrinter(u"P1", u"DrvA");
    printer = Open(u"P1");
    ASSERT_NE(printer, nullptr);
    VxSetTickCount(100000);
    CoreResetForTests();
    CoreVariant v = CoreVariantDefaults(kFlavourQuery);
    v.createDefaultDevmode = HeaderOnlyDevmode;
    CoreSetVariant(&v);
    CtxSetModelAttachForTests(StandInModel);
  }
  void TearDown() override {
    CtxResetCacheForTests();
    CtxSetModelAttachForTests(nullptr);
    CtxSetModuleTemplateForTests(nullptr, -1);
    CoreResetForTests();
    SysResetVersionCachesForTests();
    SysResetSettingsMutexForTests();
    VxClearTickCount();
    if (printer) ClosePrinter(printer);
    VxSettingsReset();
  }

  static void AddDriver(const std::u16string& name, const std::u16string& help = u"QD41Egm.chm") {
    ASSERT_TRUE(voxt::test::AddTestDriver(name, u"", u"QD41E130.dll", help)) << GetLastError();
  }
  static void AddPrinter(const std::u16string& name, const std::u16string& driver) {
    ASSERT_TRUE(voxt::test::AddTestPrinter(name, driver)) << GetLastError();
  }
  // A handle with every right (printer data may be written through it).
  static HANDLE Open(const char16_t* name) {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(name, &h, &def) ? h : nullptr;
  }

  DriverContext* Create(uint32_t flags = 0, uint32_t kind = kKindVoxtDrv, HANDLE h = nullptr) {
    return CtxCreateEx(h ? h : printer, h ? h : printer, nullptr, flags, kind, 0, nullptr);
  }

  HANDLE printer = nullptr;
};

// A context of "P1" made once the shared settings folder (C:\_voxt) exists,
// so its settings ini and the maker-wide ini files have their place.
class SharedDirContextTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    std::string dir;
    ASSERT_TRUE(VxMapPath(u"C:\\_voxt", &dir));
    std::filesystem::create_directories(dir);
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    ctx = nullptr;
    ContextTest::TearDown();
  }
  DriverContext* ctx = nullptr;
};

}  // namespace voxt::test
