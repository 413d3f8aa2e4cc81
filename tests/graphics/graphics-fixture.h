// A printer "P1" on the sample model, the graphics library attached as the
// loader would attach it, and helpers to make physical devices on P1 and to put
// files into its driver folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../core/compiled/compiled-fixture.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "graphics/device/pdev.h"
#include "graphics/entry.h"
#include "platform/codepage.h"
#include "platform/engine.h"
#include "platform/heap.h"
#include "platform/paths.h"

namespace voxt::test {

class GraphicsTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    CoreVariant v = CoreVariantDefaults(kFlavourGraphics);
    CoreSetVariant(&v);
    ASSERT_TRUE(DllMain(kModule, DLL_PROCESS_ATTACH, nullptr));
    SetEnvironmentVariableW(u"PATH", nullptr);
  }
  void TearDown() override {
    VxHeapFailAfter(-1);
    VxEngFailAfter(-1);
    VxSetAnsiCodePage(1252);
    DllMain(kModule, DLL_PROCESS_DETACH, nullptr);
    CompiledTest::TearDown();
  }

  // A device on P1 with the sample model's defaults (or the given DEVMODE).
  PhysicalDevice* Enable(const DEVMODEW* dm = nullptr) {
    gdi = GDIINFO{};
    dev = DEVINFO{};
    return GrEnablePdev(dm, HS_DDI_MAX, patterns, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                        printer);
  }
  // After items changed: the settings read again and both records filled again.
  void Refill(PhysicalDevice* pdev) {
    PluginFreeList(pdev->filters.plugins);
    pdev->filters = FilterBinding{};
    GrReadSettings(pdev);
    gdi = GDIINFO{};
    dev = DEVINFO{};
    GrFillGdiInfo(pdev, sizeof gdi, &gdi);
    ASSERT_TRUE(GrFillDevInfo(pdev, sizeof dev, &dev, gdi.ulHTPatternSize));
  }
  // Writes a file into P1's driver folder.
  static void PutDriverFile(const std::string& name, const std::string& bytes) {
    std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    WriteAll(dir + "/" + name, bytes);
  }
  // Puts the built driver and its output library into P1's driver folder, as
  // installing the printer would, so the engine can load them.
  static void InstallDriverFiles() {
    const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    for (const char* lib : {"/QD41E100.so", "/QD41C124.so"})
      std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + lib, dir + lib,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  static std::u16string EnvPath() {
    WCHAR buf[4096];
    DWORD n = GetEnvironmentVariableW(u"PATH", buf, 4096);
    return n && n < 4096 ? std::u16string(buf, n) : u"";
  }

  // The bytes of a printed job's file in the spool folder.
  static std::string JobFileBytes(DWORD jobId) {
    std::string spool;
    EXPECT_TRUE(VxMapPath(u"C:\\Windows\\System32\\spool\\PRINTERS", &spool));
    return ReadAll(spool + "/job-" + std::to_string(jobId) + ".prn");
  }

  inline static const HMODULE kModule = reinterpret_cast<HMODULE>(uintptr_t{0x5A000000});
  GDIINFO gdi{};
  DEVINFO dev{};
  HSURF patterns[HS_DDI_MAX];
};

// The same with a graphics context on P1, released after each test.
class GraphicsContextTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ctx = CtxCreate(printer, printer, nullptr, kKindGraphicsAsked);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (ctx) CtxRelease(ctx);
    GraphicsTest::TearDown();
  }
  DriverContext* ctx = nullptr;
};

// The same with the built driver in P1's driver folder, for jobs printed
// through the engine's page driver; `driver` is unloaded after each test.
class PrintedJobTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    InstallDriverFiles();
  }
  void TearDown() override {
    VxEngUnloadDriver(driver);
    GraphicsTest::TearDown();
  }
  VxPageDriver* driver = nullptr;
};

}  // namespace voxt::test
