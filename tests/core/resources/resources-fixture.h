// A context on the sample model with the English language bundle (as built) in
// the printer's driver folder, or a bundle a test lays out itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../compiled/compiled-fixture.h"
#include "platform/resources.h"
#include "tables/item-ids.h"

namespace voxt::test {

class ResourcesTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    InstallBundle(ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
    Recreate();
  }
  void TearDown() override {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }

  static std::string BundlePath(const std::u16string& file = u"QD41E1US.so") {
    return Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\" + file);
  }
  static void InstallBundle(const std::string& bytes, const std::u16string& file = u"QD41E1US.so") {
    std::filesystem::create_directories(std::filesystem::path(BundlePath(file)).parent_path());
    WriteAll(BundlePath(file), bytes);
  }
  // A bundle of the given strings.
  static std::string StringBundle(const std::vector<std::pair<uint32_t, std::u16string>>& strings) {
    std::vector<VxBundleItem> items;
    for (const auto& [id, text] : strings) {
      std::vector<BYTE> data(text.size() * 2);
      std::memcpy(data.data(), text.data(), data.size());
      items.push_back({kResString, id, data});
    }
    std::vector<BYTE> out;
    EXPECT_TRUE(VxBundleBuild(items, &out, nullptr));
    return std::string(out.begin(), out.end());
  }
  // Replaces the context (and its loaded bundle) by a fresh one whose
  // interface language is English (the test DEVMODE starts all zero).
  void Recreate() {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ItemSetValue(ctx, kItemQdmLanguageID, 1);
  }

  DriverContext* ctx = nullptr;
};

}  // namespace voxt::test
