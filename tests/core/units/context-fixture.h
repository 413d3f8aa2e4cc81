// A context over the static tables with a zeroed DEVMODE of its own, so items
// read and write.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/model/context.h"
#include "core/model/item.h"

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CtxInitItems(&ctx), 1);
    dm = std::make_unique<DriverDevmode>();
    DmWrite16(dm->bytes, kDmSizeAt, kDmPublicSize);
    DmSetAreaOffsets(dm->bytes);
    ctx.devmode = dm.get();
  }
  void TearDown() override {
    ctx.devmode = nullptr;
    CtxFreeItems(&ctx);
  }
  void Set(uint32_t item, uint64_t value) {
    ItemSetValue(&ctx, item, value);
    ASSERT_EQ(ItemGetValue(&ctx, item), value) << "item " << item;
  }
  uint64_t Get(uint32_t item) { return ItemGetValue(&ctx, item); }

  DriverContext ctx{};
  std::unique_ptr<DriverDevmode> dm;
};
