// A context of the sample model made on the shared creation steps (the real
// default DEVMODE, not the query flavour's writable stand-in), fresh for each
// test. A fixture that sets `convertRule` before SetUp gets the model with that
// conversion rule added (see convert-rule.h); BeforeContext() runs just before
// the context is made, for what its creation should find.
#pragma once

#include <string>

#include "../compiled/compiled-fixture.h"
#include "convert-rule.h"

namespace voxt::test {

class DefaultContextTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    if (!convertRule.empty()) {
      std::string dat = ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT");
      ASSERT_TRUE(WithConvertRule(&dat, convertRule));
      InstallDataFile(dat);
    }
    CoreSetVariant(nullptr);
    BeforeContext();
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }
  virtual void BeforeContext() {}

  DriverContext* ctx = nullptr;
  std::string convertRule;  // Judge/Action/Transact statements defining "Convert"
};

}  // namespace voxt::test
