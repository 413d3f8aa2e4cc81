// The colour and quality statuses: the C program drives them through the
// exports on a model that offers adjustment by object, brightness, the
// manual-tray orientation and notice of job completion; the linked library
// shows which item a per-object value lands in, the capability gates, the
// layouts a read fills and the user-quality switch.
#include <cstring>
#include <string>

#include "core/model/item.h"
#include "handle-fixture.h"
#include "query/api/caps-dispatch.h"
#include "query/api/shared-tables.h"
#include "query/api/status-engine.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr char kColourModel[] = R"(
*OpenUI *QPD_RADIOLIST_13: PickOne
*DefaultQPD_RADIOLIST_13: IDC_ADJUST_MODE_0
*QPD_RADIOLIST_13 IDC_ADJUST_MODE_0: ""
*QPD_RADIOLIST_13 IDC_ADJUST_MODE_1: ""
*CloseUI: *QPD_RADIOLIST_13

*OpenUI *QPD_RADIOLIST_14: PickOne
*DefaultQPD_RADIOLIST_14: IDC_ADJUST_OBJECT_0
*QPD_RADIOLIST_14 IDC_ADJUST_OBJECT_0: ""
*QPD_RADIOLIST_14 IDC_ADJUST_OBJECT_1: ""
*QPD_RADIOLIST_14 IDC_ADJUST_OBJECT_2: ""
*CloseUI: *QPD_RADIOLIST_14

*OpenUI *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric
*NumericValue: 0 "3 0 -50 50 0 0 1 1"
*CloseUI: *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS

*OpenUI *QPD_IDC_ORIENTATION_CHOICE_ORIENTATION: PickOne
*DefaultQPD_IDC_ORIENTATION_CHOICE_ORIENTATION: BF_EXT_OUTPUT2_ORIENTATION_MANUAL_TRAY_OFF
*QPD_IDC_ORIENTATION_CHOICE_ORIENTATION BF_EXT_OUTPUT2_ORIENTATION_MANUAL_TRAY_OFF: ""
*QPD_IDC_ORIENTATION_CHOICE_ORIENTATION BF_EXT_OUTPUT2_ORIENTATION_MANUAL_TRAY_ON: ""
*CloseUI: *QPD_IDC_ORIENTATION_CHOICE_ORIENTATION

*OpenUI *QPD_RADIOLIST_23: PickOne
*DefaultQPD_RADIOLIST_23: IDC_ORIENTATION_MANUAL_TRAY_0
*QPD_RADIOLIST_23 IDC_ORIENTATION_MANUAL_TRAY_0: ""
*QPD_RADIOLIST_23 IDC_ORIENTATION_MANUAL_TRAY_1: ""
*CloseUI: *QPD_RADIOLIST_23

*OpenUI *QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: PickOne
*DefaultQPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: BF_FUNC2_SELECT_JOB_COMPLETE_OFF
*QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT BF_FUNC2_SELECT_JOB_COMPLETE_OFF: ""
*QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT BF_FUNC2_SELECT_JOB_COMPLETE_ON: ""
*CloseUI: *QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT
)";

class ColourStatuses : public QueryHandleTest {
 protected:
  ColourStatuses() { extraModel = kColourModel; }

  int32_t SetObject(uint32_t id, int16_t value) {
    VOXTDRV_OBJECT_VALUE v{};
    v.version = 1;
    v.value = value;
    return ApiSetStatus(ctx, id, &v, nullptr, 0);
  }
  int32_t SetWord(uint32_t id, int32_t value) {
    VOXTDRV_ITEM_VALUE v{};
    v.version = 1;
    v.value = value;
    return ApiSetStatus(ctx, id, &v, nullptr, 0);
  }
  int16_t Short(uint32_t item) { return static_cast<int16_t>(ItemGetValue(ctx, item)); }
};

// The C program: adjustment by object, brightness, colour mode 255, the
// manual-tray orientation, toner save and a read-only status through the
// exports.
TEST_F(ColourStatuses, ACProgramSetsAndReadsColourAndQualityStatuses) {
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("values", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("values ok\n"), std::string::npos) << out;
}

// A per-object value lands in the form the adjust mode and object choose and
// nowhere else; the read gives the setting and all three forms whatever the
// mode.
TEST_F(ColourStatuses, PerObjectValueGoesToTheChosenForm) {
  struct Case {
    uint32_t mode, object, target;
  };
  const Case cases[] = {
      {0, 2, kItemQdmBrightness},
      {1, 0, kItemWdmBrightnessText},
      {1, 1, kItemWdmBrightnessLine},
      {1, 2, kItemWdmBrightnessImage},
  };
  const uint32_t forms[] = {kItemQdmBrightness, kItemWdmBrightnessText, kItemWdmBrightnessLine, kItemWdmBrightnessImage};
  int16_t value = -20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    for (uint32_t item : forms) ItemSetValue(ctx, item, 3);
    ASSERT_EQ(SetWord(38, static_cast<int32_t>(c.mode)), 0);
    ASSERT_EQ(SetWord(257, static_cast<int32_t>(c.object)), 0);
    ASSERT_EQ(SetObject(40, value), 0);
    for (uint32_t item : forms) EXPECT_EQ(Short(item), item == c.target ? value : 3) << item;

    VOXTDRV_OBJECT_VALUE got{};
    ASSERT_EQ(ApiGetStatus(ctx, 40, &got, 0), 32);
    EXPECT_EQ(got.value, Short(kItemQdmBrightness));
    EXPECT_EQ(got.text, Short(kItemWdmBrightnessText));
    EXPECT_EQ(got.line, Short(kItemWdmBrightnessLine));
    EXPECT_EQ(got.image, Short(kItemWdmBrightnessImage));
    value = static_cast<int16_t>(value + 7);
  }
  // The main item's range decides also for a form: nothing is written.
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(SetObject(40, 51), -1);
  EXPECT_EQ(LastError(), 7);
  EXPECT_EQ(Short(kItemWdmBrightnessImage), value - 7);
}

// Colour balance reads twelve 16-bit values: the three settings, then their
// text, line and image forms, red, green, blue in each group.
TEST_F(ColourStatuses, ColourBalanceReadLayout) {
  const uint32_t items[4][3] = {
      {kItemQdmColorBalanceR, kItemQdmColorBalanceG, kItemQdmColorBalanceB},
      {kItemWdmColorBalanceRText, kItemWdmColorBalanceGText, kItemWdmColorBalanceBText},
      {kItemWdmColorBalanceRLine, kItemWdmColorBalanceGLine, kItemWdmColorBalanceBLine},
      {kItemWdmColorBalanceRImage, kItemWdmColorBalanceGImage, kItemWdmColorBalanceBImage},
  };
  for (int g = 0; g < 4; ++g)
    for (int c = 0; c < 3; ++c) ItemSetValue(ctx, items[g][c], static_cast<uint32_t>(static_cast<int32_t>(-(10 * g + c + 1))));
  VOXTDRV_COLOR_BALANCE_VALUE v;
  std::memset(&v, 0xEE, sizeof v);
  ASSERT_EQ(ApiGetStatus(ctx, 43, &v, 0), 32);
  const int16_t got[12] = {v.red,     v.green,     v.blue,     v.textRed,  v.textGreen,  v.textBlue,
                           v.lineRed, v.lineGreen, v.lineBlue, v.imageRed, v.imageGreen, v.imageBlue};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], -(10 * (i / 3) + i % 3 + 1)) << i;
  EXPECT_EQ(v.unused, 0xEEEEEEEEu);  // not a field: left as the caller had it
}

// A capability-gated status answers -1 on both sides while its capability is
// 0, with the engine's own errors; notice of job completion has its node.
TEST_F(ColourStatuses, CapabilityGates) {
  ASSERT_EQ(ApiGetCaps(ctx, 80, nullptr), 1);
  EXPECT_EQ(SetWord(52, 1), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectJobComplete), 1u);

  ASSERT_EQ(ApiGetCaps(ctx, 81, nullptr), 0);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(SetWord(53, 1), -1);
  EXPECT_EQ(LastError(), 7);
  VOXTDRV_ITEM_VALUE v{};
  EXPECT_EQ(ApiGetStatus(ctx, 53, &v, 0), -1);
  EXPECT_EQ(LastError(), 100);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectJobErr), 0u);
}


// The sample model with user print macros: print macros 0-3, balance macros
// and the user qualities, and brightness.
constexpr char kUserQualityModel[] = R"(
*OpenUI *QPD_IDC_PRINTQUALITY_CHOICE_USER: PickOne
*DefaultQPD_IDC_PRINTQUALITY_CHOICE_USER: BF_USE_USER_MACRO_OFF
*QPD_IDC_PRINTQUALITY_CHOICE_USER BF_USE_USER_MACRO_OFF: ""
*QPD_IDC_PRINTQUALITY_CHOICE_USER BF_USE_USER_MACRO_ON: ""
*CloseUI: *QPD_IDC_PRINTQUALITY_CHOICE_USER

*OpenUI *QPD_RADIOLIST_3: PickOne
*DefaultQPD_RADIOLIST_3: IDC_PRINT_MACRO_0
*QPD_RADIOLIST_3 IDC_PRINT_MACRO_0: ""
*QPD_RADIOLIST_3 IDC_PRINT_MACRO_1: ""
*QPD_RADIOLIST_3 IDC_PRINT_MACRO_2: ""
*CloseUI: *QPD_RADIOLIST_3

*OpenUI *QPD_RADIOLIST_4: PickOne
*DefaultQPD_RADIOLIST_4: IDC_BALANCE_MACRO_16
*QPD_RADIOLIST_4 IDC_BALANCE_MACRO_16: ""
*QPD_RADIOLIST_4 IDC_BALANCE_MACRO_17: ""
*QPD_RADIOLIST_4 IDC_BALANCE_MACRO_32: ""
*CloseUI: *QPD_RADIOLIST_4

*OpenUI *QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne
*DefaultQPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1
*QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE IDS_QUALITY_KEY1: ""
*QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE IDS_QUALITY_KEY2: ""
*QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE IDS_QUALITY_KEY_NONE: ""
*CloseUI: *QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE

*OpenUI *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric
*NumericValue: 0 "3 0 -50 50 0 0 1 1"
*CloseUI: *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS
)";

class UserQualityStatus : public ColourStatuses {
 protected:
  UserQualityStatus() { extraModel = kUserQualityModel; }

  int32_t SetQuality(uint32_t print, uint32_t balance, uint32_t user, uint32_t use) {
    VOXTDRV_USER_QUALITY_VALUE v{};
    v.version = 1;
    v.printMacro = print;
    v.balanceMacro = balance;
    v.userPrintMacro = user;
    v.useUserMacro = use;
    return ApiSetStatus(ctx, 262, &v, nullptr, 0);
  }
};

// While the model offers user macros, the quality statuses wait for the API
// quality mode: the user macro switched on with the caller's own settings
// (160). Switching the macro off takes the print macro; a macro the model
// lacks is refused and leaves the switch as it was.
TEST_F(UserQualityStatus, ApiQualityModeOpensTheQualityStatuses) {
  ASSERT_NE(ApiGetCaps(ctx, 270, nullptr), 0);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(SetObject(40, 5), -1);
  EXPECT_EQ(LastError(), 1000);

  ASSERT_EQ(SetQuality(0, 0, 160, 1), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmUseUserMacro), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmUserPrintMacro), 160u);
  EXPECT_EQ(SetObject(40, 5), 0);
  VOXTDRV_USER_QUALITY_VALUE got{};
  ASSERT_EQ(ApiGetStatus(ctx, 262, &got, 0), 32);
  EXPECT_EQ(got.userPrintMacro, 160u);
  EXPECT_EQ(got.useUserMacro, 1u);

  ASSERT_GT(ApiGetCaps(ctx, 266, nullptr), 0);
  EXPECT_EQ(SetQuality(7, 17, 160, 0), -1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmUseUserMacro), 1u);
  // With the macro off the balance macro follows the print quality (17 at
  // 600 dpi).
  EXPECT_EQ(SetQuality(2, 17, 160, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmUseUserMacro), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrintMacro), 2u);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(SetObject(40, 6), -1);
  EXPECT_EQ(LastError(), 1000);
}

}  // namespace
}  // namespace voxt::test
