// A context of the sample model with its settings ini in C:\_voxt, the
// interface's settings-file steps and the interface's feature-module rows (the
// context is made while they are installed, so its modules answer as in the
// library), and a record of the message boxes shown.
#pragma once

#include <filesystem>
#include <string>

#include "../files/files-fixture.h"
#include "../grid-pages.h"
#include "core/model/context-modules.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/ui-modules.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"

namespace voxt::test {

class UiPagesTest : public UiFilesTest {
 protected:
  // The English bundle as built, in the driver folder, for the messages' texts.
  void BeforeContext() override {
    UiFilesTest::BeforeContext();
    const std::filesystem::path bundle = Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so");
    std::filesystem::create_directories(bundle.parent_path());
    WriteAll(bundle.string(), ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    v.moduleRows = UiModuleRows;
    CoreSetVariant(&v);
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiFilesTest::SetUp());
    const FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count == kFeatureModuleCount);
    language = SetFileGetLanguageSection(ctx);
    ASSERT_FALSE(language.empty());
  }
  void TearDown() override {
    VxSettingSet("admin", "1", false);
    UiFilesTest::TearDown();
  }
  // A fresh window model, the interface's update and string steps, and every
  // control bound, as a sheet's start leaves them.
  void BindSheetControls() {
    VxWinReset();
    CoreVariant v = CoreGetVariant();
    v.builtInFunc = UiRaiseUpdate;
    v.resLoadString = UiResLoadString;
    CoreSetVariant(&v);
    ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
  }
  DialogRecord* Dialog(uint16_t id) { return dlg::FindDialog(ctx, id); }
  ControlRecord* Control(uint16_t dialog, uint16_t id) { return dlg::FindControl(Dialog(dialog), id); }
  std::u16string Read(const std::u16string& file, const std::u16string& sec, const std::u16string& key) {
    return Key(file, sec, key);
  }
  static std::u16string W(int n) { return VxUtf8ToWide(std::to_string(n)); }

  std::u16string language;
};

// A page test with every control bound as a sheet's start leaves them, whose
// pages of the context's rows are opened on the window model and closed after.
class UiPageWindowsTest : public UiPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(BindSheetControls());
    Boxes();
  }
  void TearDown() override {
    pages_.CloseAll();
    VxWinReset();
    UiPagesTest::TearDown();
  }
  HWND OpenPage(uint16_t id) { return pages_.Open(ctx, Dialog(id)); }

  GridPages pages_;
};

}  // namespace voxt::test
