// The item node the query interface uses: the node of the control that shows
// the item, while that control's page is a shown document or user-quality
// page; and binding that control's node into the handle's own rows.
#include <gtest/gtest.h>

#include <vector>

#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/settings/helpers.h"
#include "handle-fixture.h"
#include "query/api/shared-tables.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr uint16_t kSymbolEditCopies = 586;  // a symbol with a node of its own in the sample model

class PageControlTest : public QueryHandleTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(QueryHandleTest::SetUp());
    own_ = ctx->dialogs;
  }
  void TearDown() override {
    ctx->dialogs = own_;
    QueryHandleTest::TearDown();
  }
  // Page 1001 of the given kind and symbol whose control 2001 (where the
  // preset number is shown) carries the copies symbol.
  void UsePage(uint16_t kind, uint16_t symbol) {
    controls_ = {{70, 2008}, {kSymbolEditCopies, 2001}};
    rows_ = {{1001, symbol, kind, "QPD_IDD_PRESET", 0, controls_.data(), int16_t(controls_.size())}};
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
  }

  std::vector<ControlRecord> controls_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
};

TEST_F(PageControlTest, ItemNodeComesFromItsShownPageControl) {
  const ModelNode* control = ModelFindNodeBySymbolW(kSymbolEditCopies, ctx);
  const ModelNode* own = ModelFindNode(kItemQdmPresetNo, ctx);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control, own);
  struct {
    uint16_t kind;
    bool fromControl;
  } const cases[] = {{kDlgKindDocumentPage, true}, {kDlgKindUserQuality, true}, {0x11, true},
                     {kDlgKindModal, false},       {kDlgKindDevicePage, false}};
  for (const auto& c : cases) {
    UsePage(c.kind, 484);
    EXPECT_EQ(ApiFindItemNode(kItemQdmPresetNo, ctx), c.fromControl ? control : own) << c.kind;
  }
  // Without the control, or for an item shown nowhere, the item's own node.
  UsePage(kDlgKindDocumentPage, 484);
  controls_[1].controlId = 2002;
  EXPECT_EQ(ApiFindItemNode(kItemQdmPresetNo, ctx), own);
  EXPECT_EQ(ApiFindItemNode(kItemDmCopies, ctx), ModelFindNode(kItemDmCopies, ctx));
  EXPECT_EQ(ApiFindItemNode(0x10000, ctx), nullptr);
}

// A page whose symbol the rules hide does not lend its control's node: the
// sample model hides the duplex choice while the printer has no duplex unit.
TEST_F(PageControlTest, HiddenPageLendsNoNode) {
  const SymbolEntry* duplex = ItemFindSymbolByName("QPD_IDC_EDIT_CHOICE_DUPLEX");
  const SymbolEntry* unit = ItemFindSymbolByName("QPD_SourceOptionTypeDuplex");
  ASSERT_TRUE(duplex && unit && unit->item);
  const auto hidden = static_cast<int16_t>(duplex->symbol);
  UsePage(kDlgKindDocumentPage, duplex->symbol);
  for (uint64_t v = 0; v < 4 && !RuleIsSymbolHidden(ctx, hidden); ++v) ItemSetValue(ctx, unit->item, v);
  ASSERT_EQ(RuleIsSymbolHidden(ctx, hidden), 1);
  EXPECT_EQ(ApiFindItemNode(kItemQdmPresetNo, ctx), ModelFindNode(kItemQdmPresetNo, ctx));
}

TEST_F(PageControlTest, BindStoresTheControlsNodeInTheHandlesRows) {
  // Opening the handle bound the preset list of the handle's own rows.
  const DialogRecord* preset = nullptr;
  const ControlRecord* list = ApiFindPageControl(kItemQdmPresetNo, ctx, &preset);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(preset->dialogId, 1001);
  EXPECT_EQ(list->node, ModelFindNodeBySymbolW(static_cast<int16_t>(list->symbol), ctx));

  UsePage(kDlgKindModal, 484);  // bound whatever the page's kind
  ApiBindPresetControl(kItemQdmPresetNo, ctx);
  EXPECT_EQ(controls_[1].node, ModelFindNodeBySymbolW(kSymbolEditCopies, ctx));
  EXPECT_EQ(controls_[0].node, nullptr);

  // The static rows are never written.
  ctx->dialogs = kDialogTable;
  ApiBindPresetControl(kItemQdmPresetNo, ctx);
  const ControlRecord* shared = ApiFindPageControl(kItemQdmPresetNo, ctx, nullptr);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->node, nullptr);
}

}  // namespace
}  // namespace voxt::test
