// The bidirectional link against the stand-in device library: what a device
// reports lands in the device items and is kept; the model check; each failed
// call's error as the query interface's last error; a failed store, a short
// answer or a stalled device leave the device items as they were.
#include "core/settings/bidi-link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bidi-hooks.h"
#include "stand-in-device.h"
#include "core/context/context-fixture.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/settings/api-session.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr int32_t kUntouched = -5;

class BidiLinkTest : public StandInDeviceTest {
 protected:
  void SetUp() override {
    StandInDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    session.lastError = kUntouched;
    ctx->work->apiSession = &session;
  }
  void TearDown() override {
    BidiSetCallTimeoutForTests(0);
    if (ctx) ctx->work->apiSession = nullptr;
    StandInDeviceTest::TearDown();
  }

  std::vector<BYTE> Area2() {
    const BYTE* a = CtxGetArea2(ctx);
    return std::vector<BYTE>(a, a + DmGetArea2Size());
  }
  std::u16string Text(uint32_t item) {
    WCHAR t[64] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), t, 64);
    return t;
  }
  uint64_t V(uint32_t item) { return ItemGetValue(ctx, item); }

  ApiSessionBlock session{};
};

constexpr const char16_t* kDevice =
    u"Model=Dev\n"
    u"Trays=3,4,10,1\n"
    u"TrayPaper=9,22,9,0\n"
    u"TrayMedia=6,1,1,0\n"
    u"TrayStatus=4,5,0,8\n"
    u"Options=1,132,137\n"
    u"Memory=262144\n"
    u"SystemVersion=1.02\n"
    u"EmulationVersion=E 3.0\n"
    u"MemoryType=2";

TEST_F(BidiLinkTest, FullQueryStoresTheDeviceAndKeepsIt) {
  Describe(kDevice);
  ItemSetValue(ctx, kItemQdmSourceOptionTypeLCT1, 1);  // cleared: not reported
  ASSERT_EQ(BidiQueryDeviceDefault(ctx), 1);
  EXPECT_EQ(CtxGetDmBiDirect(ctx), 1u);
  EXPECT_EQ(session.lastError, kUntouched);

  // Trays 3, 4 and 1 are fitted; code 10 has no items.
  EXPECT_EQ(V(kItemQdmTrayField0), 1u);
  EXPECT_EQ(V(kItemQdmTrayField1), 1u);
  EXPECT_EQ(V(kItemQdmTrayField27), 1u);
  EXPECT_EQ(V(kItemQdmTray1Paper), 9u);
  EXPECT_EQ(V(kItemQdmTrayOrient0), 0u);
  EXPECT_EQ(V(kItemQdmTray2Paper), 1u);  // found only in the rotated map
  EXPECT_EQ(V(kItemQdmTrayOrient1), 1u);
  EXPECT_EQ(V(kItemQdmTray1Media), 257u);  // code 6: the first row wins
  EXPECT_EQ(V(kItemQdmTrayLock0), 0u);
  EXPECT_EQ(V(kItemQdmTrayLock1), 1u);
  // Covers on trays 3 and 4: code 3 comes first; no mark tray flagged but 1.
  EXPECT_EQ(V(kItemQdmCoverDefTray), 1u);
  EXPECT_EQ(V(kItemQdmMPDefTray), 4u);
  EXPECT_EQ(V(kItemQdmReverseCoverDefTray), 1u);
  EXPECT_EQ(CtxGetDmBidiFunc(ctx) & 0x43u, 0x03u);

  EXPECT_EQ(V(kItemQdmSourceOptionTypeDuplex), 1u);
  EXPECT_EQ(V(kItemQdmOutputOption2TypeFIN4NA2), 1u);
  EXPECT_EQ(V(kItemQdmSourceOptionTypeLCT1), 0u);
  EXPECT_EQ(V(kItemQdmPrinterMemory), 256u);
  EXPECT_EQ(V(kItemQdmMemoryType), 0u);
  EXPECT_EQ(Text(kItemQdmSystemVersion), u"1.02");
  EXPECT_EQ(Text(kItemQdmEmulationVersion), u"E 3.0");

  // Kept: printer data says so, and a new context finds the device items.
  EXPECT_EQ(BidiIsFlagOn(printer, ctx), 1);
  DriverContext* next = Create();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(ItemGetValue(next, kItemQdmPrinterMemory), 256u);
  EXPECT_EQ(ItemGetValue(next, kItemQdmTray2Paper), 1u);
  EXPECT_EQ(BidiCheckAvailable(next, 0), 1);
  CtxDestroy(next, kCtxFreeNow);
}

TEST_F(BidiLinkTest, VersionsOnlyQueryLeavesTheTraysAlone) {
  Describe(kDevice);
  ASSERT_EQ(BidiRunQuery(nullptr, kBidiVersionsOnly, ctx), 1);
  EXPECT_EQ(Text(kItemQdmSystemVersion), u"1.02");
  EXPECT_EQ(Text(kItemQdmEmulationVersion), u"E 3.0");
  EXPECT_EQ(V(kItemQdmTrayField0), 0u);
  EXPECT_EQ(V(kItemQdmPrinterMemory), 0u);
}

TEST_F(BidiLinkTest, ModelCheck) {
  struct Case {
    const char* name;
    const char16_t* first;
    const char16_t* second;
    const char16_t* check;  // "bIsBIDISupportForVOXTModel"
    const char16_t* device;
    int ok;
  } cases[] = {
      {"no list, the alias", u"", u"", u"1", u"Dev", 1},
      {"no list, not the alias", u"", u"", u"1", u"Other", 0},
      {"no list, check off", u"", u"", u"0", u"Other", 1},
      {"first key", u"A", u"B", u"1", u"A", 1},
      {"second key", u"A", u"B", u"1", u"B", 1},
      {"case counts", u"A", u"B", u"1", u"b", 0},
      {"no key matches", u"A", u"B", u"1", u"C", 0},
      {"check off with a list", u"A", u"", u"0", u"C", 0},
      {"check off, the device is the first key", u"A", u"B", u"0", u"A", 0},
  };
  for (const Case& c : cases) {
    SetModels(u"Dev", c.first, c.second);
    SetSupportKey(u"bIsBIDISupportForVOXTModel", c.check);
    Describe(std::u16string(u"Model=") + c.device);
    EXPECT_EQ(BidiRunQuery(nullptr, 0, ctx), c.ok) << c.name;
  }
}

// Without the driver under "Models" nothing is loaded: a missing library is
// never noticed, so no error is recorded.
TEST_F(BidiLinkTest, NoAliasFailsBeforeTheLibrary) {
  std::string host;
  ASSERT_TRUE(VxMapPath(driverDir + u"qd4man64.dll", &host));
  std::filesystem::remove(host.substr(0, host.size() - 3) + "so");
  SetModels(u"", u"", u"");
  EXPECT_EQ(BidiRunQuery(nullptr, 0, ctx), 0);
  EXPECT_EQ(session.lastError, kUntouched);
  SetModels(u"Dev", u"", u"");
  EXPECT_EQ(BidiRunQuery(nullptr, 0, ctx), 0);
  EXPECT_EQ(session.lastError, 200);
}

TEST_F(BidiLinkTest, SupportKeyOffAsksNothing) {
  Describe(u"Fail=Open\nError=5");
  SetSupportKey(u"bIsBIDISupportForVOXT", u"0");
  CtxSetDmBiDirect(ctx, 1);
  EXPECT_EQ(BidiQueryDevice(ctx, nullptr, 0), 1);
  EXPECT_EQ(CtxGetDmBiDirect(ctx), 0u);
  EXPECT_EQ(session.lastError, kUntouched);
  EXPECT_EQ(BidiIsFlagOn(printer, ctx), 0);
}

// Each failing call: the query fails, its error is mapped for the query
// interface, and the versions are cleared. "Already set" (102) is success.
TEST_F(BidiLinkTest, FailedCallsRecordTheirMappedError) {
  struct Case {
    const char16_t* fail;
    int error;
    int32_t code;
  } cases[] = {
      {u"Open", 2, 200},        {u"Open", 14, 201},        {u"ModelName", 10, 202},
      {u"StartQuery", 56, 201}, {u"StartQuery", 999, 200}, {u"StartQuery", 102, kUntouched},
      {u"Ready", 0, 200},
  };
  for (const Case& c : cases) {
    session.lastError = kUntouched;
    ItemWriteText(ctx, ItemFindById(ctx, kItemQdmSystemVersion), u"old");
    std::u16string d = u"Model=Dev\nSystemVersion=2.0\n";
    if (std::u16string(c.fail) == u"Ready")
      d += u"Ready=0";
    else
      d += u"Fail=" + std::u16string(c.fail) + u"\nError=" + VxUtf8ToWide(std::to_string(c.error));
    Describe(d);
    SetLastError(2);
    const int ok = BidiQueryDeviceDefault(ctx);
    EXPECT_EQ(ok, c.code == kUntouched ? 1 : 0) << VxWideToUtf8(c.fail) << " " << c.error;
    EXPECT_EQ(session.lastError, c.code) << VxWideToUtf8(c.fail) << " " << c.error;
    EXPECT_EQ(Text(kItemQdmSystemVersion), ok ? u"2.0" : u"") << VxWideToUtf8(c.fail);
    EXPECT_EQ(CtxGetDmBiDirect(ctx), ok ? 1u : 0u);
  }
}

// A store that fails part way, or an answer describing fewer trays than it
// reports, leaves the device items byte for byte as they were.
TEST_F(BidiLinkTest, FailedStoreLeavesDeviceItemsUnchanged) {
  const char16_t* cases[] = {
      u"Stall=GetInfo\nStallId=2\nStallMs=300\n",  // the options step
      u"TrayPaper=9\n",                      // papers for one of four trays
      u"TrayStatus=0,0,0\n",
  };
  BidiSetCallTimeoutForTests(100);
  ItemSetValue(ctx, kItemQdmSourceOptionTypeLCT1, 1);
  ItemSetValue(ctx, kItemQdmPrinterMemory, 64);
  for (const char16_t* extra : cases) {
    Describe(std::u16string(extra) + kDevice);
    const std::vector<BYTE> before = Area2();
    const uint32_t func = CtxGetDmBidiFunc(ctx);
    EXPECT_EQ(BidiRunQuery(nullptr, 0, ctx), 0) << VxWideToUtf8(extra);
    EXPECT_TRUE(Area2() == before) << VxWideToUtf8(extra);
    EXPECT_EQ(CtxGetDmBidiFunc(ctx), func);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the stalled call ends
}

// A device that does not answer fails the query after the time-out instead of
// holding the caller; the call left behind finishes on its own.
TEST_F(BidiLinkTest, StalledDeviceTimesOut) {
  BidiSetCallTimeoutForTests(100);
  Describe(std::u16string(u"Stall=StartQuery\nStallMs=800\n") + kDevice);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(BidiQueryDeviceDefault(ctx), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
  EXPECT_EQ(session.lastError, 200);
  EXPECT_EQ(V(kItemQdmPrinterMemory), 0u);
  EXPECT_EQ(BidiIsFlagOn(printer, ctx), 0);
  // The library stays loaded until the stalled call is done.
  for (int i = 0; i < 40 && GetModuleHandleW(u"qd4man64.so"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(GetModuleHandleW(u"qd4man64.so"), nullptr);
}

// Custom media come from device lists read by entry and from names packed one
// after another: short lists and missing names are refused, names are cut.
TEST_F(BidiLinkTest, CustomMediaAnswersAreBounded) {
  struct Case {
    const char16_t* lines;
    int ok;
  } cases[] = {
      {u"CustomMedia=2\nCustomCodes=100,6\nCustomNames=Thick|Glossy\nCustomCharsets=0,128", 1},
      {u"CustomMedia=2\nCustomCodes=100\nCustomNames=Thick|Glossy\nCustomCharsets=0,128", 0},
      {u"CustomMedia=2\nCustomCodes=100,6\nCustomNames=Thick\nCustomCharsets=0,128", 0},
      {u"CustomMedia=40\nCustomCodes=100,6\nCustomNames=Thick|Glossy\nCustomCharsets=0,128", 0},
      {u"CustomMedia=0\nCustomCodes=100\nCustomNames=A\nCustomCharsets=0", 1},
  };
  for (const Case& c : cases) {
    Describe(std::u16string(u"Model=Dev\n") + c.lines);
    BidiSession* s = BidiSessionOpen(ctx, 0);
    ASSERT_NE(s, nullptr);
    HANDLE device = nullptr, query = nullptr;
    uint32_t ready = 0;
    ASSERT_TRUE(BidiCallOpen(s, u"P1", &device, &ready));
    ASSERT_TRUE(BidiCallStartQuery(s, device, &query, kBidiMaskFull | kBidiMaskCustomMedia));
    EXPECT_EQ(BidiStoreCustomMedia(s, query, ctx), c.ok) << VxWideToUtf8(c.lines);
    BidiCallClose(s, device);
    BidiSessionClose(s);
  }
  Describe(u"CustomMedia=2\nCustomCodes=100,6\nCustomNames=Thick|Glossy\nCustomCharsets=0,128");
  BidiSession* s = BidiSessionOpen(ctx, 0);
  ASSERT_NE(s, nullptr);
  HANDLE device = nullptr, query = nullptr;
  uint32_t ready = 0;
  ASSERT_TRUE(BidiCallOpen(s, u"P1", &device, &ready));
  ASSERT_TRUE(BidiCallStartQuery(s, device, &query, kBidiMaskFull));
  ASSERT_EQ(BidiStoreCustomMedia(s, query, ctx), 1);
  BidiCallClose(s, device);
  BidiSessionClose(s);
  EXPECT_EQ(Text(kItemWdmCustomMedia1Name), u"Thick");
  EXPECT_EQ(Text(kItemWdmCustomMedia1Name + 1), u"Glossy");
  EXPECT_EQ(V(kItemWdmCustomMedia1Quot), 1025u);
  EXPECT_EQ(V(kItemWdmCustomMedia1Quot + 1), 257u);
  EXPECT_EQ(V(kItemWdmMedia1NameCharSet + 1), 128u);
}

}  // namespace
}  // namespace voxt::test
