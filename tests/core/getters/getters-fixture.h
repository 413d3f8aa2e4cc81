// A context over the static tables with a zeroed DEVMODE of its own and its own
// copy of the driver constants, so a test can play another machine.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>
#include <memory>
#include <utility>

#include "core/model/context.h"
#include "core/model/item.h"

class GetterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CtxInitItems(&ctx), 1);
    dm = std::make_unique<DriverDevmode>();
    DmWrite16(dm->bytes, kDmSizeAt, kDmPublicSize);
    DmSetAreaOffsets(dm->bytes);
    ctx.devmode = dm.get();
    constants = kDriverConstants;
    ctx.constants = &constants;
  }
  void TearDown() override {
    ctx.devmode = nullptr;
    CtxFreeItems(&ctx);
  }
  void Machine(uint32_t id) { constants.machineNumber = id; }
  void Set(uint32_t item, uint64_t value) {
    ItemSetValue(&ctx, item, value);
    ASSERT_EQ(ItemGetValue(&ctx, item), value) << "item " << item;
  }
  void SetAll(std::initializer_list<std::pair<uint32_t, uint64_t>> values) {
    for (auto& [item, value] : values) Set(item, value);
  }
  uint64_t Get(uint32_t item) { return ItemGetValue(&ctx, item); }

  DriverContext ctx{};
  DriverConstants constants{};
  std::unique_ptr<DriverDevmode> dm;
};
