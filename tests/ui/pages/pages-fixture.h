// The interface's files fixture with the context made while the interface's
// feature-module rows are installed, so its modules answer as in the library.
#pragma once

#include "../files/files-fixture.h"
#include "ui/host/ui-modules.h"

namespace voxt::test {

class UiPagesTest : public UiFilesTest {
 protected:
  void BeforeContext() override {
    UiFilesTest::BeforeContext();
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    v.moduleRows = UiModuleRows;
    CoreSetVariant(&v);
  }
};

}  // namespace voxt::test
