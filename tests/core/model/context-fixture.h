// A context over the static tables and a hand-made DriverDevmode (all zero, with
// the NT area offsets in its header), for tests of the item machinery.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/model/context.h"
#include "core/model/item.h"

// Process-wide state of the item finders (core/model/item-find.cpp).
void ItemResetGapIndexForTests();

namespace voxt::test {

struct TestContext {
  DriverContext ctx{};
  std::unique_ptr<DriverDevmode> dm;
  std::unique_ptr<DriverDevmode> defaults;

  explicit TestContext(bool withDevmode = true) {
    EXPECT_EQ(CtxInitItems(&ctx), 1);
    if (withDevmode) {
      dm = std::make_unique<DriverDevmode>();
      DmSetAreaOffsets(dm->bytes);
      ctx.devmode = dm.get();
    }
  }
  ~TestContext() { CtxFreeItems(&ctx); }
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  // Adds a default copy (zero, NT offsets).
  void AddDefaults() {
    defaults = std::make_unique<DriverDevmode>();
    DmSetAreaOffsets(defaults->bytes);
    ctx.defaultDevmode = defaults.get();
  }
  BYTE* bytes() { return dm->bytes; }
  ItemRecord* rec(uint32_t item) { return ItemFindById(&ctx, item); }
};

}  // namespace voxt::test
