// Colour profiles and transforms: opened from memory, joined from each kind
// of logical colour space, refused for bad input, and counted while open.
#include <gtest/gtest.h>

#include <string>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/icm.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// Checks that colour profiles open from a memory buffer, that transforms are built from logical
// colour spaces, and that bad arguments give null with a specific error. SetUp loads the fixture
// profile into bytes and makes space a valid sRGB description, which tests copy and alter. Open
// wraps whatever bytes holds at that moment, so editing the string changes the input. The counts
// of open handles are compared with exact numbers, so a handle left open makes later checks fail.
class Icm : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = ReadAll(std::string(VOXT_FIXTURES) + "/colour/test-rgb.icc");
    ASSERT_FALSE(bytes.empty());
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = LCS_VERSION;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
  }
  HPROFILE Open(DWORD type = PROFILE_MEMBUFFER, DWORD access = PROFILE_READ) {
    PROFILE p{type, bytes.data(), static_cast<DWORD>(bytes.size())};
    return OpenColorProfileW(&p, access, FILE_SHARE_READ, OPEN_EXISTING);
  }
  std::string bytes;
  LOGCOLORSPACEW space{};
};

TEST_F(Icm, TransformsFromEachKindOfColourSpace) {
  HPROFILE profile = Open();
  ASSERT_NE(profile, nullptr) << GetLastError();
  EXPECT_EQ(VxIcmOpenProfiles(), 1u);
  // Calibrated RGB: primaries near sRGB's, gamma 2.2.
  LOGCOLORSPACEW calibrated = space;
  calibrated.lcsCSType = LCS_CALIBRATED_RGB;
  // Endpoints are 2.30 fixed point, where 1.0 is 1 << 30; 0.5 would become 0x20000000.
  const auto fx = [](double v) { return static_cast<FXPT2DOT30>(v * (1 << 30)); };
  calibrated.lcsEndpoints = {{fx(0.4124), fx(0.2126), fx(0.0193)},
                             {fx(0.3576), fx(0.7152), fx(0.1192)},
                             {fx(0.1805), fx(0.0722), fx(0.9505)}};
  // Gamma is 16.16 fixed point: 2 + 0x3333 / 0x10000 is just under 2.2.
  calibrated.lcsGammaRed = calibrated.lcsGammaGreen = calibrated.lcsGammaBlue = 0x00023333;  // 2.2
  LOGCOLORSPACEW system = space;
  system.lcsCSType = LCS_WINDOWS_COLOR_SPACE;
  for (LOGCOLORSPACEW* cs : {&space, &system, &calibrated}) {
    HTRANSFORM t = CreateColorTransformW(cs, profile, nullptr, BEST_MODE);
    ASSERT_NE(t, nullptr) << GetLastError();
    // The count stays at 1 on every pass because each transform is deleted before the next is
    // made.
    EXPECT_EQ(VxIcmOpenTransforms(), 1u);
    EXPECT_TRUE(DeleteColorTransform(t));
  }
  // The transform outlives the profile's handle.
  HTRANSFORM t = CreateColorTransformW(&space, profile, nullptr, BEST_MODE);
  EXPECT_TRUE(CloseColorProfile(profile));
  EXPECT_FALSE(CloseColorProfile(profile));
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);
  // The refused call must leave the transform alive, since the delete after it has to succeed.
  EXPECT_FALSE(CloseColorProfile(t));  // handles keep their kinds
  EXPECT_TRUE(DeleteColorTransform(t));
  EXPECT_EQ(VxIcmOpenTransforms(), 0u);
}

TEST_F(Icm, BadInputIsRefused) {
  // The call under test runs as the argument, so its error code is still the latest when the body
  // reads it.
  const auto failsWith = [](void* h, DWORD error) {
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(GetLastError(), error);
  };
  failsWith(OpenColorProfileW(nullptr, PROFILE_READ, 0, OPEN_EXISTING), ERROR_INVALID_PARAMETER);
  failsWith(Open(PROFILE_FILENAME), ERROR_NOT_SUPPORTED);
  failsWith(Open(PROFILE_MEMBUFFER, PROFILE_READWRITE), ERROR_NOT_SUPPORTED);
  bytes.resize(bytes.size() / 2);  // shorter than its header says
  failsWith(Open(), ERROR_INVALID_PROFILE);
  bytes = "not a colour profile, not even close to one, whatever its length";
  failsWith(Open(), ERROR_INVALID_PROFILE);
  // An empty buffer is reported as a bad parameter, not as a bad profile.
  bytes.clear();
  failsWith(Open(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);

  // Reloads the bytes cleared above. A failed ASSERT inside SetUp returns only from SetUp, so the
  // profile check below is what stops this test.
  SetUp();
  HPROFILE profile = Open();
  ASSERT_NE(profile, nullptr);
  LOGCOLORSPACEW odd = space;
  odd.lcsCSType = 0x12345678;
  failsWith(CreateColorTransformW(&odd, profile, nullptr, BEST_MODE), ERROR_INVALID_COLORSPACE);
  odd = space;
  odd.lcsCSType = LCS_CALIBRATED_RGB;  // endpoints all zero
  failsWith(CreateColorTransformW(&odd, profile, nullptr, BEST_MODE), ERROR_INVALID_COLORSPACE);
  failsWith(CreateColorTransformW(nullptr, profile, nullptr, BEST_MODE), ERROR_INVALID_PARAMETER);
  // A target profile is refused even when it is a valid open handle.
  failsWith(CreateColorTransformW(&space, profile, profile, BEST_MODE), ERROR_NOT_SUPPORTED);
  failsWith(CreateColorTransformW(&space, reinterpret_cast<HPROFILE>(0x42), nullptr, BEST_MODE),
            ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DeleteColorTransform(profile));
  EXPECT_EQ(VxIcmOpenTransforms(), 0u);
  EXPECT_TRUE(CloseColorProfile(profile));
}

}  // namespace
}  // namespace voxt::test
