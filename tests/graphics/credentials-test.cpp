// Credentials at document start: values from the stand-in library, the
// password conversion, card authentication and the character rule, each
// failure path, and the owner check. Recording interfaces show the calls.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "graphics-fixture.h"
#include "graphics/job/credentials.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// A job-information store and conversion that log their calls.
struct Fake {
  static inline std::vector<std::string> log;
  static inline std::map<uint32_t, std::u16string> values;
  static inline uint32_t cardWord = 0;
  static inline uint32_t failOpenMode = 0;   // conversion Open fails in this mode
  static inline uint32_t secondBytes = 0;    // the second transform's size (0: 2 x input)

  static uint32_t Open(const WCHAR*, HANDLE* h) { return log.push_back("Open"), *h = reinterpret_cast<HANDLE>(7), 0; }
  static uint32_t Close(HANDLE) { return log.push_back("Close"), 0; }
  static uint32_t GetValue(HANDLE, uint32_t code, uint32_t kind, void* buf, uint32_t size, uint32_t* needed) {
    log.push_back("Get " + std::to_string(code) + "/" + std::to_string(kind) + (buf ? "" : "?"));
    auto it = values.find(code);
    if (it == values.end()) return *needed = 0, kJobInfoNoValue;
    *needed = static_cast<uint32_t>(it->second.size() + 1) * 2;
    if (!buf || size < *needed) return kJobInfoTooSmall;
    std::memcpy(buf, it->second.c_str(), *needed);
    return 0;
  }
  static uint32_t Set(HANDLE, uint32_t, uint32_t, const void*, uint32_t) { return 0; }
  static uint32_t Del(HANDLE, uint32_t) { return 0; }
  static uint32_t Opt(HANDLE, uint32_t, const void*) { return 0; }
  static uint32_t Mode(HANDLE, uint32_t a, uint32_t b) {
    return log.push_back("Mode " + std::to_string(a) + "," + std::to_string(b)), 0;
  }
  static uint32_t GetEx(HANDLE, uint32_t code, uint32_t, uint32_t, void* b, uint32_t, uint32_t*) {
    if (code == 9) std::memcpy(b, &cardWord, 4);
    return 0;
  }
  static uint32_t Flags(HANDLE, uint32_t code, uint32_t* f) { return *f = values.count(code) ? 1 : 0, 0; }
  static JobInfoInterface* Table() {
    static JobInfoInterface t{Open, Close, GetValue, Set, Del, Opt, Mode, GetEx, Flags};
    return &t;
  }

  static uint32_t COpen(uint32_t mode, HANDLE* h) {
    log.push_back("C.Open " + std::to_string(mode));
    if (mode == failOpenMode) return 87;
    *h = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(mode));
    return 0;
  }
  static uint32_t CClose(HANDLE) { return log.push_back("C.Close"), 0; }
  static uint32_t COption(HANDLE, uint32_t option, const void* data, uint32_t bytes) {
    const WCHAR* texts[2];
    std::memcpy(texts, data, sizeof texts);
    log.push_back("C.Option " + std::to_string(option) + " " + std::to_string(bytes) + " " +
                  VxWideToUtf8(texts[0]) + "+" + VxWideToUtf8(texts[1]));
    return 0;
  }
  // Mode 2/4 reverse the bytes; mode 1 appends "!" (or gives secondBytes of 'x').
  static uint32_t CTransform(HANDLE h, const void* in, uint32_t n, void* out, uint32_t size, uint32_t* result) {
    const auto mode = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
    std::string s(static_cast<const char*>(in), n);
    if (mode == 1) s = secondBytes ? std::string(secondBytes, 'x') : s + "!";
    else s.assign(s.rbegin(), s.rend());
    *result = static_cast<uint32_t>(s.size());
    if (!out) return 0;
    log.push_back("C.Transform " + std::to_string(mode));
    if (size < s.size()) return kJobInfoTooSmall;
    std::memcpy(out, s.data(), s.size());
    return 0;
  }
  static JobInfoConversionInterface* Conversion() {
    static JobInfoConversionInterface t{COpen, CClose, COption, CTransform};
    return &t;
  }
  // The log joined; with a prefix, only the calls that start with it.
  static std::string Joined(const std::string& prefix = "") {
    std::string s;
    for (const std::string& l : log)
      if (l.compare(0, prefix.size(), prefix) == 0) s += l + "; ";
    return s;
  }
};

class Credentials : public GraphicsContextTest {
 protected:
  void SetUp() override {
    GraphicsContextTest::SetUp();
    Fake::log.clear();
    Fake::values.clear();
    Fake::cardWord = 0;
    Fake::failOpenMode = 0;
    Fake::secondBytes = 0;
  }
  std::string Text(uint32_t item) {
    WCHAR buf[200] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), buf, 200);
    return VxWideToUtf8(buf);
  }
  int Fetch(uint32_t jobId = 0) {
    return JiFetchWithInterfaces(ctx, printer, jobId, kJiFetchMask, u"P1", Fake::Table(), Fake::Conversion());
  }
  void SecureMode(DWORD v) {
    ASSERT_EQ(SetPrinterDataW(printer, u"AuthenticationSecureMode", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
  }
};

// Each value lands in its item, cut to its code's buffer; values the store
// lacks leave their items alone.
TEST_F(Credentials, ValuesIntoItems) {
  Fake::values = {{1, u"12345678"}, {2, u"an owner name longer than thirty"}, {4, u"id"}};
  ItemWriteText(ctx, ItemFindById(ctx, kItemQdmDocumentName), u"keep");
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Text(kItemQdmUserCode), "12345678");
  EXPECT_EQ(Text(kItemQdmOwnerName), "an owner name lo");  // 16 characters and the terminator
  EXPECT_EQ(Text(kItemQdmUserID), "id");
  EXPECT_EQ(Text(kItemQdmDocumentName), "keep");
  // The request number of each code goes with it; a size query comes first.
  EXPECT_NE(Fake::Joined().find("Get 1/111?; Get 1/111;"), std::string::npos) << Fake::Joined();
  EXPECT_NE(Fake::Joined().find("Get 9/123?"), std::string::npos);
  Fake::values = {{1, u"123456789012"}};
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Text(kItemQdmUserCode), "12345678");
}

// Plain mode: transform (mode 4), then mode 1; the item gets the second result.
// Secure mode hands the user name and network key over first.
TEST_F(Credentials, PasswordConversion) {
  Fake::values = {{9, u"user"}, {10, u"abc"}, {11, u"key"}};
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "cba!");
  EXPECT_EQ(Fake::Joined("C."), "C.Open 4; C.Transform 4; C.Close; C.Open 1; C.Transform 1; C.Close; ");
  Fake::log.clear();
  SecureMode(1);
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Fake::Joined("C."),
            "C.Open 2; C.Option 256 16 user+key; C.Transform 2; C.Close; C.Open 1; C.Transform 1; C.Close; ");
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "cba!");
}

// A failed conversion stores an empty password; a long second result is cut
// to 256 bytes and terminated.
TEST_F(Credentials, ConversionFailuresAndBound) {
  Fake::values = {{10, u"abc"}};
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmAuthenticationPassword), u"old");
  for (uint32_t failing : {4u, 1u}) {
    Fake::failOpenMode = failing;
    ASSERT_EQ(Fetch(), 1);
    EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "") << failing;
  }
  Fake::failOpenMode = 0;
  Fake::secondBytes = 300;
  char out[kJiPasswordBytes + 8];
  std::memset(out, 'Z', sizeof out);
  HANDLE h = reinterpret_cast<HANDLE>(7);
  ASSERT_EQ(JiConvertPassword(printer, out, Fake::Conversion(), Fake::Table(), h), 0u);
  EXPECT_EQ(std::strlen(out), 256u);
  EXPECT_EQ(out[kJiPasswordBytes], 'Z');
  Fake::values.clear();
  EXPECT_EQ(JiConvertPassword(printer, out, Fake::Conversion(), Fake::Table(), h), 0xFFFFFFFFu);  // no value
}

// Card authentication: the mode switch around the reads, the two items
// cleared first, and values with bytes past 0x7F refused.
TEST_F(Credentials, CardAuthentication) {
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, 1);
  Fake::cardWord = 0x100;
  Fake::values = {{9, u"user"}, {10, u"pw"}};
  ASSERT_EQ(Fetch(), 1);
  const std::string calls = Fake::Joined();
  EXPECT_EQ(calls.find("Open; Mode 2,0; Mode 0,2; Mode 2,0; "), 0u) << calls;
  EXPECT_NE(calls.find("Mode 0,2; Close; "), std::string::npos) << calls;
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), "user");
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "wp!");
  if (!BuildHasFeature(ctx, 0)) return;  // the items are cleared only with authentication built in
  Fake::values = {{9, u"us\u00E9r"}, {10, u"pw"}};
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), "");
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "");
  // A refused password also clears the user name.
  Fake::values = {{9, u"user"}, {10, u"p\u00E9"}};
  ASSERT_EQ(Fetch(), 1);
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), "");
}

TEST_F(Credentials, CharacterRule) {
  struct Case {
    const char* text;
    uint32_t code;
    int ok;
  } cases[] = {{"", 9, 1},     {"user", 9, 1},     {"a\"b", 9, 0},  {"a\"b", 10, 1},
               {"\x82\xA0", 9, 0}, {"p\xE9", 10, 0}, {"a\x1F", 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(JiCheckValueChars(c.text, c.code), c.ok) << c.text << " " << c.code;
}

// Values are read only for the job of the user the store belongs to.
TEST_F(Credentials, OnlyTheOwnersStore) {
  Fake::values = {{1, u"UC"}};
  VxSettingSet("user", "bob", false);
  const DWORD alice = VxJobAdd(printer, u"alice", u"doc");
  const DWORD unknown = VxJobAdd(printer, u"UNKNOWN", u"doc");
  const DWORD bob = VxJobAdd(printer, u"BOB", u"doc");
  EXPECT_EQ(Fetch(alice), 0);
  EXPECT_TRUE(Fake::log.empty()) << Fake::Joined();
  EXPECT_EQ(Text(kItemQdmUserCode), "");
  EXPECT_EQ(Fetch(unknown), 1);
  EXPECT_EQ(Fetch(bob), 1);
  EXPECT_EQ(Text(kItemQdmUserCode), "UC");
  for (DWORD id : {alice, unknown, bob}) VxJobRemove(id);
}

// Through the stand-in library in the driver folder, and without it.
TEST_F(Credentials, StandInLibrary) {
  ItemWriteText(ctx, ItemFindById(ctx, kItemQdmUserCode), u"before");
  EXPECT_EQ(JiFetchCredentialsFor(ctx, printer, 0, kJiFetchMask), 0);  // no library
  EXPECT_EQ(JiFetchCredentials(ctx, printer, 0), 1);
  EXPECT_EQ(Text(kItemQdmUserCode), "before");
  PutDriverFile("TAVZV64.so", ReadAll(VOXT_OUT_DIR "/TAVZV64.so"));
  JobInfoInterface* iface = nullptr;
  HMODULE lib = LoadLibraryW((VxPrinterDriverFilesDirectory(nullptr) + u"\\TAVZV64.DLL").c_str());
  ASSERT_NE(lib, nullptr);
  auto get = reinterpret_cast<uint32_t (*)(uint16_t, void**)>(GetProcAddress(lib, "ZVGetInterface"));
  void* got = nullptr;
  ASSERT_EQ(get(517, &got), 0u);
  iface = static_cast<JobInfoInterface*>(got);
  HANDLE h = nullptr;
  ASSERT_EQ(iface->open(u"P1", &h), 0u);
  const std::u16string code = u"12345678", pw = u"pw";
  ASSERT_EQ(iface->setValue(h, 1, 1, code.c_str(), 18), 0u);
  ASSERT_EQ(iface->setValue(h, 10, 1, pw.c_str(), 6), 0u);
  iface->close(h);
  FreeLibrary(lib);
  EXPECT_EQ(JiFetchCredentialsFor(ctx, printer, 0, kJiFetchMask), 1);
  EXPECT_EQ(Text(kItemQdmUserCode), "12345678");
  EXPECT_EQ(Text(kItemWdmAuthenticationPassword), "7770");  // "wp" in hex
}

}  // namespace
}  // namespace voxt::test
