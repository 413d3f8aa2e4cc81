// DrvConvertDevMode's conversion step on outputs the caller gives too small to
// state their own sizes: refused without a byte of them read.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base.h"
#include "tables/devmode-layout.h"
#include "ui/devmode/ui-devmode.h"

namespace voxt::test {
namespace {

TEST(ConvertOutput, AnOutputShorterThanItsSizeFieldsIsRefusedUnread) {
  std::vector<BYTE> in(kDmPublicSize, 0);
  reinterpret_cast<DEVMODEW*>(in.data())->dmSize = kDmPublicSize;
  // Each buffer exactly as long as the caller says, so a read of the sizes
  // past it shows under the sanitizer.
  for (DWORD given : {1u, 2u, 71u}) {
    std::vector<BYTE> out(given, 0xFF);
    DWORD size = given;
    SetLastError(0);
    EXPECT_EQ(DmConvertByMode(nullptr, reinterpret_cast<const DEVMODEW*>(in.data()),
                              reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT),
              0)
        << given;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << given;
    EXPECT_EQ(size, given);
    EXPECT_EQ(out, std::vector<BYTE>(given, 0xFF)) << given;
  }
}

}  // namespace
}  // namespace voxt::test
