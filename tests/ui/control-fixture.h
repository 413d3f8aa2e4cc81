// The fixture of the control-type tests: controls sit in a stand-alone host
// over hand-made model nodes, with the English bundle for their texts.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "../core/compiled/hand-model.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/item-option.h"
#include "core/model/res-strings.h"
#include "platform/window-test.h"
#include "ui/host/control-host.h"

namespace voxt::test {

// Paper options: A3, A4, A5, B4, with texts in the bundle.
constexpr uint16_t kA3 = 40, kA4 = 41, kA5 = 43, kB4 = 44;
constexpr uint16_t kInfoString = 40;  // any string: the text of the information box
constexpr uint16_t kDialogId = 1001;

class ControlTypesTest : public ListsTest, protected HandModel {
 protected:
  // The English bundle as built, in the driver folder, for the option texts.
  void BeforeContext() override {
    ListsTest::BeforeContext();
    const std::filesystem::path bundle = Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so");
    std::filesystem::create_directories(bundle.parent_path());
    WriteAll(bundle.string(), ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    ItemSetValue(ctx, kItemQdmLanguageID, 1);
    ASSERT_NE(ResLoadLanguageDll(ctx), nullptr);  // named by the sample model, which the hand model replaces
    Install(ctx);
    VxWinReset();
    own_ = ctx->dialogs;
  }
  void TearDown() override {
    if (!rows_.empty()) UiHostClose(ctx, &rows_[0]);
    VxWinReset();
    ctx->dialogs = own_;
    Restore(ctx);
    ListsTest::TearDown();
  }
  // The paper setting's node: A4 hidden, A5 greyed.
  ModelNode* Paper() { return List(kItemDmPaperSize, {{kA3}, {kA4, true}, {kA5, false, true}, {kB4}}); }
  // A control row bound to `item` and `node`.
  ControlRecord Row(uint16_t id, uint16_t type, uint32_t item, ModelNode* node) {
    ControlRecord c{0, id, type};
    c.item = ItemFindById(ctx, item);
    c.node = node;
    return c;
  }
  // Hosts the rows as one dialog of the context; every row of a type the host
  // shows gets its window.
  void HostRows(std::vector<ControlRecord> controls) {
    controls_ = std::move(controls);
    rows_ = {{kDialogId, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 0, controls_.data(),
              static_cast<int16_t>(controls_.size())}};
    ctx->dialogs = TableHeader<DialogRecord>{1, rows_.data()};
    ASSERT_NE(UiHostOpen(ctx, &rows_[0]), nullptr);
    const WCHAR* cls = nullptr;
    DWORD style = 0;
    for (ControlRecord& c : controls_) {
      if (UiHostWindowClass(c.type, &cls, &style)) {
        ASSERT_TRUE(UiHostAdd(ctx, &rows_[0], &c)) << c.controlId;
      }
    }
    VxWinPump();
  }
  HWND Dialog() { return rows_[0].window; }
  DialogRecord* Record() { return &rows_[0]; }
  ControlRecord& Control(uint16_t id) {
    for (ControlRecord& c : controls_)
      if (c.controlId == id) return c;
    throw std::logic_error("no such control");
  }
  std::vector<LPARAM> Data(uint16_t id) {
    std::vector<LPARAM> out;
    for (size_t i = 0; i < VxWinRows(Dialog(), id).size(); ++i) out.push_back(VxWinItemData(Dialog(), id, int(i)));
    return out;
  }
  uint64_t Option(uint32_t item) { return ItemGetOptionId(ctx, item); }

  std::vector<ControlRecord> controls_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
};

}  // namespace voxt::test
