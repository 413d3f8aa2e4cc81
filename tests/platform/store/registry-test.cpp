// Registry: typed values, enumeration, names without case, per-user hive.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "store-fixture.h"

namespace voxt::test {
namespace {

// Settings are reset on both sides of a test because the user setting decides which hive
// HKEY_CURRENT_USER means.
class Registry : public RootTest {
 protected:
  void SetUp() override { VxSettingsReset(); }
  void TearDown() override { VxSettingsReset(); }
};

// The count is in bytes, so callers that pass wide text include its terminator themselves.
std::vector<BYTE> Bytes(const void* p, size_t n) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

TEST_F(Registry, ValuesKeepTypeAndBytesAndEnumerateInOrder) {
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVRO\\VoxtDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  DWORD dw = 0xDEADBEEF;
  const BYTE bin[] = {0, 1, 2, 0xFF};
  // Sizes include the terminators: "abc" is 4 units or 8 bytes, the expandable text 15 units or 30
  // bytes. The list holds a, 0, b, c, 0 and the literal's own 0, which makes 6 units or 12 bytes.
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Text", REG_SZ, Bytes(u"abc", 8)},
      {u"Expand", REG_EXPAND_SZ, Bytes(u"%SYSTEMROOT%\\x", 30)},
      {u"Number", REG_DWORD, Bytes(&dw, 4)},
      {u"Raw", REG_BINARY, Bytes(bin, 4)},
      {u"List", REG_MULTI_SZ, Bytes(u"a\0bc\0", 12)},
      {u"Empty", REG_BINARY, {}},
  };
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueExW(k, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    DWORD type = 0, cb = 0;
    // With no data buffer the call succeeds and gives just the type and the size.
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, c.data.size());
    // Four more bytes than needed, filled with 0xCC, so that a write past the value shows up at
    // got[cb].
    std::vector<BYTE> got(cb + 4, 0xCC);
    // The empty value is left out because cb - 1 would wrap to 0xFFFFFFFF, which is no small
    // buffer.
    if (cb) {
      DWORD small = cb - 1;
      EXPECT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, got.data(), &small), ERROR_MORE_DATA);
      // A buffer one byte short is refused, and the size comes back as the full one, so a caller
      // can allocate and try again.
      EXPECT_EQ(small, cb);
    }
    DWORD exact = cb;
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, got.data(), &exact), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(got.begin(), got.begin() + cb), c.data);
    EXPECT_EQ(got[cb], 0xCC);

    WCHAR name[32];
    DWORD cch = 32, etype = 0, ecb = 0;
    // Index i has to give the value that was set as number i: enumeration follows the order of
    // creation, not of names.
    ASSERT_EQ(RegEnumValueW(k, static_cast<DWORD>(i), name, &cch, nullptr, &etype, nullptr, &ecb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), c.name);
    // The name length goes in as the room including the terminator and comes back without it.
    EXPECT_EQ(cch, VxWideLen(c.name));
    EXPECT_EQ(ecb, c.data.size());
  }
  WCHAR name[32];
  DWORD cch = 32;
  // The first index past the end is what tells a caller's loop to stop.
  EXPECT_EQ(RegEnumValueW(k, std::size(cases), name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // subKeys starts at 9 so that the 0 expected below must have been written by the call.
  DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, std::size(cases));
  EXPECT_EQ(maxName, 6u);   // "Expand"
  EXPECT_EQ(maxData, 30u);  // the expandable text
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, KeysAndValuesCompareWithoutCase) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVRO\\Corvanta\\Stavelle", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  DWORD count = 3;
  ASSERT_EQ(RegSetValueExW(k, u"INSTALL_COUNT", 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), 4), ERROR_SUCCESS);
  RegCloseKey(k);

  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\tavro\\CORVANTA\\stavelle", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, &disp),
            ERROR_SUCCESS);
  // The same path in other letter cases opens the first key and doesn't create a second one beside
  // it.
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(k);

  // The narrow call reaches the same key, by a third spelling.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\tavro\\corvanta\\STAVELLE", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD got = 0, cb = 4;
  ASSERT_EQ(RegQueryValueExW(k, u"install_count", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &cb), ERROR_SUCCESS);
  EXPECT_EQ(got, 3u);
  // A key opened for reading cannot be written.
  EXPECT_EQ(RegSetValueExW(k, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&got), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(k);

  // Enumeration gives the spelling the key was created with.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\tavro", 0, KEY_READ, &k), ERROR_SUCCESS);
  char name[64];
  DWORD cch = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Corvanta");
  // The returned length leaves out the terminator: 8 for "Corvanta", which needs a buffer of 9.
  // That is why a length of 4 is refused below.
  EXPECT_EQ(cch, 8u);
  cch = 4;
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  cch = sizeof name;
  // Two creations with different spellings left just one subkey, so index 1 is already past the
  // end.
  EXPECT_EQ(RegEnumKeyExA(k, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nothing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DeleteKeyRefusesKeysWithSubkeys) {
  HKEY leaf = nullptr;
  // Creating B also creates the missing parent A, which the deletes below rely on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &leaf,
                            nullptr),
            ERROR_SUCCESS);
  // A still holds B, so it has to stay until B is gone.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\a\\b"), ERROR_SUCCESS);
  DWORD v = 1;
  // B was deleted while this handle was open. The handle remains valid to close, but a write
  // through it reports the deleted key and doesn't bring the key back.
  EXPECT_EQ(RegSetValueExW(leaf, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(leaf);
}

TEST_F(Registry, CurrentUserIsPerUser) {
  VxSettingSet("user", "alice", false);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TAVRO\\DRIVER\\SETTINGS", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // 12 bytes are the five letters and the terminator, two bytes each.
  ASSERT_EQ(RegSetValueExW(k, u"Who", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"alice"), 12), ERROR_SUCCESS);
  RegCloseKey(k);
  VxSettingSet("user", "bob", false);
  // Bob has a hive of his own, so the path that alice just created doesn't exist for him.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TAVRO\\DRIVER\\SETTINGS", 0, KEY_READ, &k),
            ERROR_FILE_NOT_FOUND);
  // Alice's key is still there and can be reached through HKEY_USERS under her name, whatever the
  // current user is.
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"Alice\\Software\\Tavro\\Driver\\Settings", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(Registry, NarrowQueryGivesTextInTheAnsiCodePage) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"Gr\u00fc\u00dfe";
  ASSERT_EQ(RegSetValueExW(k, u"Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  DWORD type = 0, cb = 0;
  ASSERT_EQ(RegQueryValueExA(k, "GREETING", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  // Six bytes, not twelve: each of the five letters takes one byte in the ANSI code page, plus the
  // terminator. The size query already answers for the converted text.
  EXPECT_EQ(cb, 6u);
  char buf[6];
  ASSERT_EQ(RegQueryValueExA(k, "greeting", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  // The literal is split before the e because a hex escape takes every hex digit that follows;
  // \xdfe would be read as one number. The length 6 keeps the final zero byte.
  EXPECT_EQ(std::string(buf, 6), std::string("Gr\xfc\xdf" "e\0", 6));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  RegCloseKey(k);
}

TEST_F(Registry, ThreadsWritingAtOnceLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      HKEY k = nullptr;
      // Each thread opens the key for itself. Errors aren't reported from here; a key or value
      // that failed shows up as a total below 200.
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                          nullptr) != ERROR_SUCCESS)
        return;
      for (DWORD i = 0; i < 50; ++i) {
        // Names such as t0-0 and t3-49 never repeat, so no write replaces another and the total
        // must be 4 * 50.
        std::u16string name = VxUtf8ToWide("t" + std::to_string(t) + "-" + std::to_string(i));
        RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4);
      }
      RegCloseKey(k);
    });
  }
  // All writers have to be finished before the count is taken.
  for (auto& th : threads) th.join();
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 200u);
  RegCloseKey(k);
}

}  // namespace
}  // namespace voxt::test
