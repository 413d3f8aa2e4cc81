// The core's parts of a server synchronisation: the server's copy of the
// fallback ini taken over (or the local section dropped), and device values
// read from the server's printer data through the session's entries.
#include "core/settings/sync-session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/context/context-fixture.h"
#include "core/model/devmode-private.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// What the fake server holds: one value, and the names it was asked for.
struct FakeServer {
  std::string key, value;
  // Matches the four bytes the fetch test asks for; its size-differs case sets 8 instead.
  DWORD bytes = 4;
  uint32_t data = 0;
  // Return codes of the two fakes: 0 is success, and the refusal cases use 5.
  DWORD sizeAnswer = 0, dataAnswer = 0;
};
// Global because the fakes are plain function pointers with no context argument; SetUp resets it
// so that nothing carries over between tests.
FakeServer gServer;

DWORD FakeSize(HANDLE, BYTE, const char*, const char* key, const char* value, DWORD* size) {
  gServer.key = key;
  gServer.value = value;
  *size = gServer.bytes;
  return gServer.sizeAnswer;
}
DWORD FakeData(HANDLE, BYTE, const char*, const char*, const char*, DWORD size, void* buffer) {
  // The bytes are copied even when dataAnswer is an error, so the data-refused case also shows
  // that a failed call's buffer does not reach the caller's output.
  std::memcpy(buffer, &gServer.data, size < 4 ? size : 4);
  return gServer.dataAnswer;
}

class BidiSyncTest : public SharedDirContextTest {
 protected:
  void SetUp() override {
    SharedDirContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(PathJoinSharedDir(local, 260, u"QD00C171.ini", ctx), nullptr);
    session = std::make_unique<SyncSession>();
    // Sizes include the terminator: five UTF-16 units of two bytes make 10, and the ANSI copy
    // below takes 5.
    std::memcpy(session->serverPrinter, u"SrvP", 10);
    std::memcpy(session->serverPrinterAnsi, "SrvP", 5);
    session->getPrinterDataSize = FakeSize;
    session->getPrinterData = FakeData;
    gServer = FakeServer{};
  }
  std::u16string Read(const WCHAR* path, const char16_t* section, const char16_t* key) {
    // The default text tells a missing key or section apart from an empty value.
    WCHAR buf[64] = {};
    IniReadString(section, key, u"<none>", buf, 64, path);
    return buf;
  }

  WCHAR local[260] = {};
  const WCHAR* server = u"C:\\_voxt\\server-copy.ini";
  std::unique_ptr<SyncSession> session;
};

TEST_F(BidiSyncTest, ServerCopyWithoutTheFlagDropsTheLocalSection) {
  BidiWriteIniFlag(ctx, 1);
  // Both sections hold 64, so the item still being 0 at the end shows that neither was imported.
  IniWriteString(u"P1", u"qdmPrinterMemory", u"64", server);  // no BidiFlag for "SrvP"
  IniWriteString(u"SrvP", u"qdmPrinterMemory", u"64", server);
  EXPECT_EQ(BidiAdoptServerIni(server, session.get(), ctx), 1);
  EXPECT_EQ(Read(local, u"P1", u"BidiFlag"), u"<none>");
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrinterMemory), 0u);
}

// The server's section (under the server's printer name) becomes the local
// pending section; its lock switches are not taken.
TEST_F(BidiSyncTest, ServerCopyIsTakenOverUnderTheLocalName) {
  {
    // The server's own export, under its name for the printer.
    PrinterNameLoan name(ctx, u"SrvP");
    ItemSetValue(ctx, kItemQdmPrinterMemory, 512);
    ASSERT_TRUE(SetFileExport(printer, server, kSetFileDeviceItems, ctx));
    // Back to 0, so that the 512 expected after the adoption can only have come from the server
    // file.
    ItemSetValue(ctx, kItemQdmPrinterMemory, 0);
  }
  // The loan ended with the block above, so the context is P1 again. This flag makes the section
  // eligible; without it the local section would be dropped, as in the test before.
  IniWriteString(u"SrvP", u"BidiFlag", u"1", server);
  IniWriteString(u"SrvP", u"BidiFunc", u"3", server);
  IniWriteString(u"SrvP", u"qdmLock000InfoBitTray", u"1", server);
  const uint64_t lock = ItemGetValue(ctx, kItemQdmLock000InfoBitTray);
  EXPECT_EQ(BidiAdoptServerIni(server, session.get(), ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrinterMemory), 512u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLock000InfoBitTray), lock);
  EXPECT_EQ(CtxGetDmBidiFunc(ctx), 3u);
  EXPECT_EQ(std::u16string(ctx->work->printerName), u"P1");
  EXPECT_EQ(Read(local, u"P1", u"BidiFlag"), u"1");
  EXPECT_EQ(Read(local, u"P1", u"qdmPrinterMemory"), u"512");
  // The refresh mark is expected in two places: the settings ini and, below, the printer data.
  EXPECT_EQ(Read(IniGetSettingsPath(ctx), IniGetPrinterSection(ctx), u"PresetRefresh"), u"1");
  uint32_t refresh = 0;
  EXPECT_TRUE(SysGetPrinterData(printer, &refresh, 4, u"PresetRefresh"));
  EXPECT_EQ(refresh, 1u);
}

// A fetch succeeds only if both calls return 0 and the reported size equals the requested 4. The
// value then lands both in the output and in the local printer data under the same name.
TEST_F(BidiSyncTest, ServerPrinterDataIsFetchedOnlyWhole) {
  struct Case {
    const char* name;
    DWORD bytes, sizeAnswer, dataAnswer;
    int ok;
  } cases[] = {
      {"fetched", 4, 0, 0, 1},
      {"size refused", 4, 5, 0, 0},
      {"size differs", 8, 0, 0, 0},
      {"data refused", 4, 0, 5, 0},
  };
  for (const Case& c : cases) {
    gServer.bytes = c.bytes;
    gServer.sizeAnswer = c.sizeAnswer;
    gServer.dataAnswer = c.dataAnswer;
    gServer.data = 0x1234;
    uint32_t out = 0, stored = 0;
    // Puts 0 back each round; otherwise the 0x1234 stored by the first case would still be there
    // when the refused cases check for 0.
    SysSetPrinterData(printer, &stored, 4, u"RAM");
    EXPECT_EQ(SyncReadServerPrinterData(session.get(), printer, u"RAM", &out, 4, REG_BINARY), c.ok) << c.name;
    SysGetPrinterData(printer, &stored, 4, u"RAM");
    EXPECT_EQ(out, c.ok ? 0x1234u : 0u) << c.name;
    EXPECT_EQ(stored, c.ok ? 0x1234u : 0u) << c.name;
  }
  // FakeSize recorded these names as narrow text, although the value name was passed in wide.
  EXPECT_EQ(gServer.key, "PrinterDriverData");
  EXPECT_EQ(gServer.value, "RAM");
}

}  // namespace
}  // namespace voxt::test
