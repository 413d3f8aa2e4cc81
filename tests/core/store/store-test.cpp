// The item store against a real printer in a fresh root: packed-group takeover,
// masked text, printer-data encodings, refused writes and sealed secrets.
#include "core/settings/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/context/context-fixture.h"
#include "core/model/item-text.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "support/alloc-failure.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class StoreTest : public SharedDirContextTest {
 protected:
  void SetUp() override {
    SharedDirContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(ctx->devmode, nullptr);
    path = IniGetSettingsPath(ctx);
    ASSERT_TRUE(StoreIniPathUsable(path.c_str()));
  }
  std::u16string Ini(const char16_t* section, const char16_t* key) {
    WCHAR buf[512] = {};
    IniReadString(section, key, u"<none>", buf, 512, path.c_str());
    return buf;
  }
  std::vector<BYTE> Data(const char16_t* name, DWORD* type = nullptr) {
    BYTE buf[4096];
    DWORD t = 0, n = 0;
    if (GetPrinterDataW(printer, const_cast<WCHAR*>(name), &t, buf, sizeof buf, &n) != ERROR_SUCCESS) return {};
    if (type) *type = t;
    return std::vector<BYTE>(buf, buf + n);
  }
  std::u16string Text(uint32_t item) {
    WCHAR buf[300] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), buf, 300);
    return buf;
  }
  std::u16string path;
};

// Loading every area never touches the public fields (1-34) nor the private
// header and run-time flags (717-742), even when their descriptors name a key
// that the ini holds; an ordinary ini item beside them is read.
TEST_F(StoreTest, LoadingAllAreasLeavesPublicFieldsAndHeaderAlone) {
  const WCHAR* section = ctx->work->printerName;
  struct Case {
    uint32_t item;
    const char16_t* key;
    uint64_t kept;
  } cases[] = {{kItemDmCopies, u"TestCopies", 3}, {kItemDmColor, u"TestColor", 1},
               {kItemQdmCallSrc, u"TestCallSrc", 1}, {kItemQdmBidiFunc, u"TestBidiFunc", 0}};
  for (const Case& c : cases) {
    ItemRecord* r = ItemFindById(ctx, c.item);
    r->key = c.key;
    r->source = 2;
    ItemSetValue(ctx, c.item, c.kept);
    ASSERT_TRUE(IniWriteString(section, c.key, u"2", path.c_str()));
  }
  ASSERT_TRUE(IniWriteString(section, u"PrnMethod", u"2", path.c_str()));
  ItemSetValue(ctx, kItemQdmPrnMethod, 0);
  ASSERT_EQ(StoreLoadArea(printer, ctx, -1, 0), 1);
  for (const Case& c : cases) EXPECT_EQ(ItemGetValue(ctx, c.item), c.kept) << c.item;
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrnMethod), 2u);
}

// In creation mode 0 a device-area save writes only what differs from the
// settings as they were loaded, however often it runs; flag 0x80000000 writes
// every value.
TEST_F(StoreTest, DeviceSaveInMode0SkipsUnchangedValues) {
  auto names = [&] {
    std::vector<std::u16string> out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      BYTE data[2048];
      DWORD nameBytes = 0, type = 0, dataBytes = 0;
      if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
          ERROR_SUCCESS)
        return out;
      out.push_back(name);
    }
  };
  for (const std::u16string& n : names()) DeletePrinterDataW(printer, const_cast<WCHAR*>(n.c_str()));
  ASSERT_TRUE(names().empty());
  const std::vector<std::u16string> groups = {u"qdmLockInfo", u"qdmLock000InfoBit", u"qdmLock001InfoBit"};
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(StoreSaveArea(printer, ctx, 2, 0), 1);
    EXPECT_EQ(names(), groups) << "pass " << pass;  // the packed groups only
  }
  ItemSetValue(ctx, kItemQdmLogging, 9);
  ASSERT_EQ(StoreSaveArea(printer, ctx, 2, 0), 1);
  std::vector<std::u16string> changed = groups;
  changed.push_back(u"Logging");
  EXPECT_EQ(names(), changed);
  ASSERT_EQ(StoreSaveArea(printer, ctx, 2, kStoreSaveAll), 1);
  EXPECT_GT(names().size(), 20u);
  EXPECT_FALSE(Data(u"ServerUse").empty());
}

TEST_F(StoreTest, ActionBitsAreTakenOverIntoThePackedValue) {
  const WCHAR* section = ctx->work->printerName;
  IniWriteString(section, u"qdmAction", nullptr, path.c_str());  // packed at creation: start over
  ASSERT_TRUE(IniWriteString(section, u"ACT_SECUREPRINT", u"1", path.c_str()));
  ASSERT_TRUE(IniWriteString(section, u"ACT_PROOFPRINT", u"0", path.c_str()));
  EXPECT_EQ(StoreLoadArea(printer, ctx, 1, 0), 1);
  EXPECT_EQ(ItemGetValue(ctx, 211), 1u);
  EXPECT_EQ(ItemGetValue(ctx, 212), 0u);
  EXPECT_EQ(Ini(section, u"qdmAction"), u"1");
  // Once packed, the group value wins over the old per-item keys.
  ASSERT_TRUE(IniWriteString(section, u"qdmAction", u"2", path.c_str()));
  StoreLoadArea(printer, ctx, 1, 0);
  EXPECT_EQ(ItemGetValue(ctx, 211), 0u);
  EXPECT_EQ(ItemGetValue(ctx, 212), 1u);
}

TEST_F(StoreTest, LockBitsAreTakenOverIntoThePackedValue) {
  // The context's creation already packed the (empty) group: start over.
  DeletePrinterDataW(printer, u"qdmLockInfo");
  uint32_t one = 1;
  ASSERT_TRUE(SysSetPrinterData(printer, &one, 4, u"LockDriver"));
  EXPECT_EQ(StoreLoadArea(printer, ctx, 2, 0), 1);
  EXPECT_EQ(ItemGetValue(ctx, 10386), 1u);
  EXPECT_EQ(Data(u"qdmLockInfo").size(), 4u);
}

TEST_F(StoreTest, MaskedAndOrdinaryTextFromTheIni) {
  ItemRecord* user = ItemFindById(ctx, 1141);
  ItemRecord* plain = ItemFindById(ctx, 973);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(plain, nullptr);
  user->key = u"AuthUser";
  user->source = 2;
  const WCHAR* section = ctx->work->printerName;
  struct Case {
    const char16_t* stored;  // null: key absent
    const char16_t* expect;
  } cases[] = {{nullptr, u"alice"}, {u"", u""}, {u"bob", u"bob"}};
  for (const Case& c : cases) {
    ItemWriteText(ctx, user, u"alice");
    IniWriteString(section, u"AuthUser", c.stored, path.c_str());
    StoreReadItemIni(ctx, user, path.c_str(), nullptr, nullptr);
    EXPECT_EQ(Text(1141), c.expect) << (c.stored ? "stored" : "absent");
  }
  ItemWriteText(ctx, plain, u"C:\\ovl");
  IniWriteString(plain->section ? plain->section : section, plain->key, u"", path.c_str());
  StoreReadItemIni(ctx, plain, path.c_str(), nullptr, nullptr);
  EXPECT_EQ(Text(973), u"C:\\ovl");
}

TEST_F(StoreTest, PrinterDataEncodings) {
  ItemSetValue(ctx, 10275, 7);
  ItemSetValue(ctx, 10001, 1);
  ItemSetValue(ctx, 10100, 1);
  ASSERT_EQ(StoreSaveArea(printer, ctx, 2, kStoreSaveAll), 1);
  DWORD type = 0;
  EXPECT_EQ(Data(u"Logging", &type).size(), 4u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Data(u"ServerUse", &type).size(), 1u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(Data(u"FinMFNE4").size(), 4u);  // a bit item
  // A value longer than the field is refused; a shorter one lands first.
  uint32_t big = 0x01020304;
  ASSERT_TRUE(SysSetPrinterData(printer, &big, 4, u"ServerUse"));
  StoreReadItemPrinterData(printer, ctx, ItemFindById(ctx, 10001), 0, nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 10001), 1u);
}

TEST_F(StoreTest, NetworkShareIniIsNeitherReadNorWritten) {
  ItemRecord* r = ItemFindById(ctx, 1016);
  ItemSetValue(ctx, 1016, 5);
  const char16_t* share = u"\\\\srv\\share\\x.ini";
  EXPECT_EQ(StoreReadItemIni(ctx, r, share, nullptr, nullptr), 1);
  EXPECT_EQ(StoreWriteItemIni(printer, ctx, r, share, nullptr, nullptr), 1);
  EXPECT_EQ(ItemGetValue(ctx, 1016), 5u);
}

TEST_F(StoreTest, WorkAreaSaveSwitchesChapterItemsToOwnNames) {
  ItemSetValue(ctx, 1016, 3);
  ASSERT_EQ(StoreSaveArea(printer, ctx, 3, 0), 1);
  EXPECT_EQ(Ini(ctx->work->printerName, u"wdmChapterNum"), u"3");
}

TEST_F(StoreTest, RefusedWriteIsReportedAndChangesNothing) {
  ItemSetValue(ctx, 10275, 9);
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(StoreSaveArea(printer, ctx, 2, kStoreSaveAll), 0);
  VxSettingSet("admin", "1", false);
  EXPECT_TRUE(Data(u"Logging").empty());
  EXPECT_TRUE(Data(u"ServerUse").empty());
}

TEST_F(StoreTest, SecretsAreSealedInPrinterDataAndIni) {
  ItemRecord* code = ItemFindById(ctx, 10273);
  ASSERT_TRUE(StoreIsSecretItem(code));
  auto hasClear = [](const std::vector<BYTE>& d) {
    return std::search(d.begin(), d.end(), "4321", "4321" + 4) != d.end();
  };
  ItemWriteText(ctx, code, u"4321");
  ASSERT_EQ(StoreWriteItem(printer, ctx, code, nullptr), 1);
  std::vector<BYTE> stored = Data(u"DllUserCode");
  ASSERT_FALSE(stored.empty());
  EXPECT_FALSE(hasClear(stored));
  ItemWriteText(ctx, code, u"");
  ASSERT_EQ(StoreReadItemPrinterData(printer, ctx, code, 0, nullptr), 1);
  EXPECT_EQ(Text(10273), u"4321");

  code->source = 2;  // the same item kept in the ini
  ASSERT_EQ(StoreWriteItem(printer, ctx, code, nullptr), 1);
  std::u16string text = Ini(u"PRINTLOG", u"DllUserCode");
  EXPECT_EQ(text.find(u"4321"), std::u16string::npos);
  ItemWriteText(ctx, code, u"");
  ASSERT_TRUE(StoreReadItemIni(ctx, code, path.c_str(), nullptr, nullptr));
  EXPECT_EQ(Text(10273), u"4321");
  // A clear value planted in the ini is not taken for a sealed one.
  IniWriteString(u"PRINTLOG", u"DllUserCode", u"9999", path.c_str());
  EXPECT_FALSE(StoreReadItemIni(ctx, code, path.c_str(), nullptr, nullptr));
  EXPECT_EQ(Text(10273), u"4321");
}

// Every character of a full narrow secret comes back, and a sealed value that
// can no longer be opened (the key file replaced) is reported by item and never
// sealed over by the next save, until the item is written again.
TEST_F(StoreTest, SealedValuesSurviveWholeOrAreKeptWhenUnreadable) {
  ItemRecord* code = ItemFindById(ctx, kItemQdmDllLogCode);
  ASSERT_EQ(ItemGetSize(code), 9u);
  ItemWriteText(ctx, code, u"12345678");
  ASSERT_EQ(StoreWriteItem(printer, ctx, code, nullptr), 1);
  ItemWriteText(ctx, code, u"");
  ASSERT_EQ(StoreReadItemPrinterData(printer, ctx, code, 0, nullptr), 1);
  EXPECT_EQ(Text(kItemQdmDllLogCode), u"12345678");
  EXPECT_FALSE(StoreSecretUnreadable(code));

  const std::vector<BYTE> sealed = Data(u"DllUserCode");
  for (const auto& e : std::filesystem::recursive_directory_iterator(root.file("users")))
    if (e.path().filename() == "secret.key") WriteAll(e.path().string(), std::string(32, 'k'));
  ItemWriteText(ctx, code, u"");
  EXPECT_EQ(StoreReadItemPrinterData(printer, ctx, code, 0, nullptr), 0);
  EXPECT_TRUE(StoreSecretUnreadable(code));
  EXPECT_EQ(StoreWriteItem(printer, ctx, code, nullptr), 1);
  EXPECT_EQ(Data(u"DllUserCode"), sealed);  // kept, not the empty field sealed over it

  ItemWriteText(ctx, code, u"777");  // a new value written by the user replaces it
  ASSERT_EQ(StoreWriteItem(printer, ctx, code, nullptr), 1);
  EXPECT_NE(Data(u"DllUserCode"), sealed);
  ItemWriteText(ctx, code, u"");
  ASSERT_EQ(StoreReadItemPrinterData(printer, ctx, code, 0, nullptr), 1);
  EXPECT_EQ(Text(kItemQdmDllLogCode), u"777");
  EXPECT_FALSE(StoreSecretUnreadable(code));
}

// Out of memory at any allocation of a load or a save: nothing escapes the
// store, the settings mutex is free again, the packed groups' descriptors are
// back, and a later save and load work as before.
// A save waits while another holder has the settings mutex, so two savers
// never interleave their writes into one ini and its printer data.
TEST_F(StoreTest, SaveWaitsForTheSettingsMutex) {
  std::atomic<bool> saved{false};
  std::thread saver;
  {
    SettingsMutexHold held(ctx);
    saver = std::thread([&] {
      StoreSaveArea(printer, ctx, 1, 0);
      saved = true;
    });
    // Long enough for an unguarded save to finish; a guarded one cannot.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(saved.load()) << "the save ran while the settings mutex was held elsewhere";
  }
  saver.join();
  EXPECT_TRUE(saved.load());
}

TEST_F(StoreTest, OutOfMemoryInLoadOrSaveFailsCleanly) {
  const uint32_t firsts[] = {211, 10386, 10418, 10426};
  ItemRecord before[4];
  for (int i = 0; i < 4; ++i) before[i] = *ItemFindById(ctx, firsts[i]);
  auto loadAndSave = [&] {
    StoreLoadArea(printer, ctx, -1, 0);
    StoreSaveArea(printer, ctx, 2, kStoreSaveAll);
    StoreSaveArea(printer, ctx, 3, 0);
  };
  uint64_t start = NewCallCount();
  loadAndSave();
  uint64_t calls = NewCallCount() - start;
  ASSERT_GT(calls, 0u);
  uint64_t step = calls / 25 + 1;
  int fired = 0;
  for (uint64_t n = 0; n <= calls; n += step) {
    FailNewAfter(static_cast<int>(n));
    loadAndSave();
    fired += NewFailureFired() ? 1 : 0;
    FailNewAfter(-1);
    ASSERT_TRUE(SettingsMutexIsFree()) << "after a fault at allocation " << n;
    for (int i = 0; i < 4; ++i) {
      const ItemRecord* r = ItemFindById(ctx, firsts[i]);
      EXPECT_EQ(r->key, before[i].key) << firsts[i] << " at " << n;
      EXPECT_EQ(r->layout, before[i].layout) << firsts[i] << " at " << n;
    }
  }
  EXPECT_GT(fired, 15);
  ItemSetValue(ctx, 10275, 7);
  ASSERT_EQ(StoreSaveArea(printer, ctx, 2, kStoreSaveAll), 1);
  ItemSetValue(ctx, 10275, 0);
  ASSERT_EQ(StoreLoadArea(printer, ctx, 2, 0), 1);
  EXPECT_EQ(ItemGetValue(ctx, 10275), 7u);
}

// Each allocation of a per-item read or write failing in turn: the step
// answers 0 and leaves the item (or the stored value) as it was, or it
// answers 1 with the whole value taken (or written).
TEST_F(StoreTest, OutOfMemoryInOneItemLeavesItAsItWas) {
  ItemRecord* logging = ItemFindById(ctx, 10275);
  ItemRecord* overlay = ItemFindById(ctx, 973);
  ItemRecord* secret = ItemFindById(ctx, 10273);
  const WCHAR* section = ctx->work->printerName;
  auto number = [&] { return std::to_string(ItemGetValue(ctx, 10275)); };
  auto overlayText = [&] { return VxWideToUtf8(Text(973)); };
  auto secretText = [&] { return VxWideToUtf8(Text(10273)); };
  struct Case {
    const char* name;
    std::function<void()> prepare;  // the stored value "new", the item "old"
    std::function<int()> step;
    std::function<std::string()> result;
    std::string before, after;
  } cases[] = {
      {"printer-data number", [&] { ItemSetValue(ctx, 10275, 3); },
       [&] { return StoreReadItemPrinterData(printer, ctx, logging, 0, nullptr); }, number, "3", "7"},
      {"ini text", [&] { ItemWriteText(ctx, overlay, u"C:\\old"); },
       [&] { return StoreReadItemIni(ctx, overlay, path.c_str(), nullptr, nullptr); }, overlayText, "C:\\old",
       "C:\\new"},
      {"sealed printer data", [&] { ItemWriteText(ctx, secret, u"1111"); },
       [&] { return StoreReadItemPrinterData(printer, ctx, secret, 0, nullptr); }, secretText, "1111", "4321"},
      {"ini text written",
       [&] {
         IniWriteString(section, u"OverlayDataPath", u"C:\\old", path.c_str());
         ItemWriteText(ctx, overlay, u"C:\\new");
       },
       [&] { return StoreWriteItemIni(printer, ctx, overlay, path.c_str(), nullptr, nullptr); },
       [&] { return VxWideToUtf8(Ini(section, u"OverlayDataPath")); }, "C:\\old", "C:\\new"},
  };
  ItemSetValue(ctx, 10275, 7);
  ASSERT_EQ(StoreWriteItemPrinterData(printer, ctx, logging), 1);
  ItemWriteText(ctx, secret, u"4321");
  ASSERT_EQ(StoreWriteItemPrinterData(printer, ctx, secret), 1);
  ASSERT_TRUE(IniWriteString(section, u"OverlayDataPath", u"C:\\new", path.c_str()));
  for (Case& c : cases) {
    bool fired = true;
    for (int n = 0; fired && n < 2000; ++n) {
      c.prepare();
      FailNewAfter(n);
      int r = c.step();
      fired = NewFailureFired();
      FailNewAfter(-1);
      EXPECT_EQ(c.result(), r ? c.after : c.before) << c.name << ", fault at allocation " << n;
      if (!fired) {
        EXPECT_EQ(r, 1) << c.name;
      }
    }
    EXPECT_FALSE(fired) << c.name << ": still failing";
  }
}

}  // namespace
}  // namespace voxt::test
