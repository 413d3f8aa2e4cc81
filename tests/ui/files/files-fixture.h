// A context of the sample model with its settings ini in C:\_voxt and the
// interface's settings-file steps installed, with a record of the message
// boxes shown since the test began.
#pragma once

#include <string>
#include <vector>

#include "../../core/lists/lists-fixture.h"
#include "core/model/core-variant.h"
#include "core/model/item-text.h"
#include "platform/sheet-test.h"
#include "ui/devmode/ui-devmode.h"

namespace voxt::test {

class UiFilesTest : public ListsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    CoreSetVariant(&v);
    boxesBefore = VxMsgBoxLog().size();
  }
  void TearDown() override {
    CoreSetVariant(nullptr);
    ListsTest::TearDown();
  }
  // The texts of the message boxes shown since SetUp (or the last call).
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> out;
    const auto log = VxMsgBoxLog();
    for (size_t i = boxesBefore; i < log.size(); ++i) out.push_back(log[i].text);
    boxesBefore = log.size();
    return out;
  }
  std::vector<BYTE> Settings() { return {ctx->devmode->bytes, ctx->devmode->bytes + sizeof(DriverDevmode)}; }
  std::u16string Text(uint32_t item) {
    WCHAR text[600] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), text, 600);
    return text;
  }
  std::string FileText(const std::u16string& path) { return ReadAll(Host(path)); }

  size_t boxesBefore = 0;
};

}  // namespace voxt::test
