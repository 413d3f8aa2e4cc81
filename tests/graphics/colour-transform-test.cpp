// The colour-transform hooks: the device's slot holds one transform and its
// profile, released on replacement, on delete and when the device goes.
#include <string>

#include "graphics/draw/paint-hooks.h"
#include "job-fixture.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

class ColourTransforms : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    profile = ReadAll(std::string(VOXT_FIXTURES) + "/colour/test-rgb.icc");
    ASSERT_FALSE(profile.empty());
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = LCS_VERSION;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
    space.lcsIntent = LCS_GM_IMAGES;
  }
  HANDLE Create(PhysicalDevice* device, std::string& bytes) {
    return DrvIcmCreateColorTransform(reinterpret_cast<DHPDEV>(device), &space, nullptr, 0, bytes.data(),
                                      static_cast<ULONG>(bytes.size()), nullptr, 0, 0);
  }
  DHPDEV Dh() { return reinterpret_cast<DHPDEV>(pdev); }

  std::string profile;
  LOGCOLORSPACEW space{};
};

TEST_F(ColourTransforms, SlotHoldsOneTransformAtATime) {
  HANDLE first = Create(pdev, profile);
  ASSERT_NE(first, nullptr) << GetLastError();
  EXPECT_EQ(pdev->colourTransform, first);
  EXPECT_NE(pdev->colourProfile, nullptr);
  EXPECT_EQ(VxIcmOpenTransforms(), 1u);
  EXPECT_EQ(VxIcmOpenProfiles(), 1u);
  // A second one replaces the first, which is released.
  HANDLE second = Create(pdev, profile);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(VxIcmOpenTransforms(), 1u);
  EXPECT_EQ(VxIcmOpenProfiles(), 1u);
  EXPECT_FALSE(DeleteColorTransform(first));
  // Delete releases the slot whatever handle it is given.
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), first));
  EXPECT_EQ(pdev->colourTransform, nullptr);
  EXPECT_EQ(pdev->colourProfile, nullptr);
  EXPECT_EQ(VxIcmOpenTransforms(), 0u);
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), nullptr));  // nothing left: still TRUE
}

TEST_F(ColourTransforms, FailuresKeepWhatOpened) {
  std::string junk = "not a colour profile";
  EXPECT_EQ(Create(pdev, junk), nullptr);
  EXPECT_EQ(pdev->colourProfile, nullptr);
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);
  // A colour space that cannot be used: the profile stays in the slot.
  space.lcsSignature = 0;
  EXPECT_EQ(Create(pdev, profile), nullptr);
  EXPECT_NE(pdev->colourProfile, nullptr);
  EXPECT_EQ(VxIcmOpenProfiles(), 1u);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), nullptr));
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);
  // No device.
  PhysicalDevice bad{};
  SetLastError(0);
  EXPECT_EQ(Create(&bad, profile), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvIcmDeleteColorTransform(reinterpret_cast<DHPDEV>(&bad), nullptr));
  EXPECT_FALSE(DrvIcmDeleteColorTransform(nullptr, nullptr));
}

TEST_F(ColourTransforms, ResetCarriesTheSlotAndDisableReleasesIt) {
  ASSERT_NE(Create(pdev, profile), nullptr);
  PhysicalDevice* next = Enable();
  ASSERT_NE(next, nullptr);
  pdev->flags |= kPdevInDocument;
  ASSERT_TRUE(GrResetPdev(pdev, next));
  EXPECT_NE(next->colourTransform, nullptr);
  GrDisablePdev(pdev);  // the old device no longer holds it
  pdev = nullptr;
  EXPECT_EQ(VxIcmOpenTransforms(), 1u);
  GrDisablePdev(next);  // left undeleted: the device's end releases it
  EXPECT_EQ(VxIcmOpenTransforms(), 0u);
  EXPECT_EQ(VxIcmOpenProfiles(), 0u);
}

}  // namespace
}  // namespace voxt::test
