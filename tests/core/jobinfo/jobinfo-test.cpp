// Job-information link: values to and from the stand-in library, a missing
// library, the write rules seen through a recording interface, and secrets
// that never reach the disk in the clear.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/settings/jobinfo.h"
#include "core/settings/settings-fixture.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// A recording interface: every SetValue, and a card-authentication word.
struct Fake {
  // One recorded write. Only the member matching the kind is filled: text for kind 1, dword for
  // kind 4; the other stays empty or 0.
  struct Set {
    uint32_t code, kind, size;
    std::u16string text;
    uint32_t dword;
  };
  // Static because the interface table holds plain function pointers with no object to reach. The
  // record therefore outlives a test, and SetUp has to clear it.
  static inline std::vector<Set> sets;
  static inline uint32_t cardWord = 0;
  // The comma expression stores a made-up non-null handle and then returns 0 for success. UseFake
  // puts the same handle value into the link.
  static uint32_t Open(const WCHAR*, HANDLE* s) { return *s = reinterpret_cast<HANDLE>(1), 0; }
  static uint32_t Close(HANDLE) { return 0; }
  static uint32_t Get(HANDLE, uint32_t, uint32_t, void*, uint32_t, uint32_t* n) { return *n = 0, kJobInfoNoValue; }
  static uint32_t SetV(HANDLE, uint32_t code, uint32_t kind, const void* b, uint32_t size) {
    Set s{code, kind, size, {}, 0};
    // Copied up to the terminator, not by size, so a one-digit text sent in a 32-byte buffer is
    // recorded as that digit while size still says 32.
    if (kind == 1) s.text = static_cast<const WCHAR*>(b);
    if (kind == 4) std::memcpy(&s.dword, b, 4);
    sets.push_back(s);
    return 0;
  }
  static uint32_t Del(HANDLE, uint32_t) { return 0; }
  static uint32_t Opt(HANDLE, uint32_t, const void*) { return 0; }
  static uint32_t Mode(HANDLE, uint32_t, uint32_t) { return 0; }
  static uint32_t GetEx(HANDLE, uint32_t code, uint32_t, uint32_t, void* b, uint32_t, uint32_t*) {
    // Only code 9 fills the buffer, with the card word. Other codes also return 0 but leave the
    // caller's buffer as it was.
    if (code == 9) std::memcpy(b, &cardWord, 4);
    return 0;
  }
  static uint32_t Flags(HANDLE, uint32_t, uint32_t* f) { return *f = 0, 0; }
  static JobInfoInterface* Table() {
    // The initializers are matched by position, so their order must follow the members of
    // JobInfoInterface. Being static, the table stays valid after the return.
    static JobInfoInterface t{Open, Close, Get, SetV, Del, Opt, Mode, GetEx, Flags};
    return &t;
  }
};

class JobInfoTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Fake::sets.clear();
    Fake::cardWord = 0;
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so ctx may still be null. The
    // link is ended before the context that owns it is destroyed.
    if (ctx) {
      JobInfoRun(ctx, kJobInfoOpEnd, 0);
      CtxDestroy(ctx, kCtxFreeNow);
    }
    SettingsTest::TearDown();
  }
  static void Install() {
    std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VOXT_OUT_DIR "/TAVZV64.so", dir + "/TAVZV64.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Stores values in the stand-in through the driver's own load and open.
  void Store(uint32_t code, const std::u16string& text) {
    // Begin has to succeed first, since it fills the interface and store used below. A failed
    // ASSERT leaves only this helper, not the calling test, and skips the End; TearDown then ends
    // the link.
    ASSERT_EQ(JobInfoRun(ctx, kJobInfoOpBegin, 0), 0u);
    JobInfoLink* link = JobInfoGetLink(ctx);
    // The size is in bytes and counts the terminator: "owner" is (5 + 1) * 2 = 12.
    ASSERT_EQ(link->iface->setValue(link->store, code, 1, text.c_str(), static_cast<uint32_t>(text.size() + 1) * 2),
              0u);
    JobInfoRun(ctx, kJobInfoOpEnd, 0);
  }
  // Fills the link by hand in place of kJobInfoOpBegin, so the write rules can be tested without
  // loading a library.
  void UseFake() {
    JobInfoLink* link = JobInfoGetLink(ctx);
    link->iface = Fake::Table();
    link->store = reinterpret_cast<HANDLE>(1);
    link->version = 517;
  }
  std::u16string Text(uint32_t item) {
    WCHAR buf[300] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), buf, 300);
    return buf;
  }
  void SetText(uint32_t item, const std::u16string& t) { ItemWriteText(ctx, ItemFindById(ctx, item), t.c_str()); }
  DriverContext* ctx = nullptr;
};

TEST_F(JobInfoTest, GetValuesReadsOnlyTheMaskedCodesAndCutsLongValues) {
  Install();
  Store(1, u"1234567890");
  Store(2, u"owner");
  Store(6, u"555-0100");
  SetText(204, u"before");
  // 0x21 is bits 0 and 5, which select codes 1 and 6. Code 2 is stored too but not asked for, so
  // setting 204 must keep its text; code 1 is cut from ten characters to eight.
  EXPECT_EQ(JobInfoGetValues(ctx, 0x21), 0u);
  EXPECT_EQ(Text(203), u"12345678");
  EXPECT_EQ(Text(231), u"555-0100");
  EXPECT_EQ(Text(204), u"before");
  // A code the store does not hold leaves its setting alone.
  SetText(202, u"keep");
  EXPECT_EQ(JobInfoGetValues(ctx, 0x8), 0u);
  EXPECT_EQ(Text(202), u"keep");
  // The calls above open and release the link themselves, leaving no library loaded between them.
  EXPECT_EQ(JobInfoGetLink(ctx)->library, nullptr);
}

TEST_F(JobInfoTest, PutValuesRoundTripThroughTheStandIn) {
  Install();
  SetText(204, u"Alice Smith");
  SetText(1141, u"alice@example");
  EXPECT_EQ(JobInfoPutValues(ctx, 0x2 | 0x800), 0u);
  // Blanked so that the texts checked below can only have come out of the store.
  SetText(204, u"");
  SetText(1141, u"");
  EXPECT_EQ(JobInfoGetValues(ctx, 0x2 | 0x800), 0u);
  EXPECT_EQ(Text(204), u"Alice Smith");
  EXPECT_EQ(Text(1141), u"alice@example");
}

TEST_F(JobInfoTest, MissingLibraryFailsCleanlyAndChangesNothing) {
  SetText(203, u"mine");
  EXPECT_NE(JobInfoGetValues(ctx, 0x3FFF), 0u);
  EXPECT_NE(JobInfoRun(ctx, kJobInfoOpBegin, 0), 0u);
  JobInfoLink* link = JobInfoGetLink(ctx);
  EXPECT_EQ(link->library, nullptr);
  EXPECT_EQ(link->iface, nullptr);
  EXPECT_EQ(Text(203), u"mine");
  WCHAR buf[9] = {u'x'};
  EXPECT_EQ(JobInfoReadValueForPrinter(printer, 1, 1, buf, sizeof buf), 0);
}

TEST_F(JobInfoTest, MissingEntryFailsCleanly) {
  std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
  std::filesystem::create_directories(dir);
  // A different library under the expected name: the file is found, but the entry the link needs
  // is not in it. The failed Begin must also let go of the library.
  std::filesystem::copy_file(VOXT_OUT_DIR "/QD00C150.so", dir + "/TAVZV64.so",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_NE(JobInfoRun(ctx, kJobInfoOpBegin, 0), 0u);
  EXPECT_EQ(JobInfoGetLink(ctx)->library, nullptr);
}

TEST_F(JobInfoTest, WritesGoOutInTheirBufferSizes) {
  UseFake();
  // A number setting goes out as text: 3 becomes "3", in a buffer whose full 32 bytes are passed
  // as the size.
  ItemSetValue(ctx, 232, 3);
  SetText(204, u"owner");
  EXPECT_EQ(JobInfoPutValue(ctx, 7, kJobInfoOpPut), 0u);
  EXPECT_EQ(JobInfoPutValue(ctx, 256, kJobInfoOpPut), 0u);
  // The clearing write sends an empty text, still at the full 34 bytes, and blanks setting 204 as
  // well.
  EXPECT_EQ(JobInfoPutValue(ctx, 2, kJobInfoOpClearPut), 0u);
  // Refused before it reaches the interface, which is why only three writes are recorded.
  EXPECT_EQ(JobInfoPutValue(ctx, 12, kJobInfoOpPut), kJobInfoTooSmall);
  ASSERT_EQ(Fake::sets.size(), 3u);
  EXPECT_EQ(Fake::sets[0].code, 7u);
  EXPECT_EQ(Fake::sets[0].size, 32u);
  EXPECT_EQ(Fake::sets[0].text, u"3");
  EXPECT_EQ(Fake::sets[1].text, u"VOXT");
  EXPECT_EQ(Fake::sets[2].code, 2u);
  EXPECT_EQ(Fake::sets[2].size, 34u);
  EXPECT_EQ(Fake::sets[2].text, u"");
  EXPECT_EQ(Text(204), u"");
}

// The interface language goes out as a language identifier: the sublanguage
// in the bits from 10 up, the primary language below.
TEST_F(JobInfoTest, LanguageGoesOutAsALanguageIdentifier) {
  UseFake();
  const struct {
    uint64_t index;
    uint32_t id;
  } cases[] = {{1, 0x009}, {16, 0x804}, {17, 0x404}};  // English; Chinese simplified and traditional
  for (const auto& c : cases) {
    Fake::sets.clear();
    ItemSetOptionId(ctx, kItemQdmLanguageID, c.index);
    EXPECT_EQ(JobInfoPutValue(ctx, 258, kJobInfoOpPut), 0u);
    ASSERT_EQ(Fake::sets.size(), 1u);
    EXPECT_EQ(Fake::sets[0].kind, static_cast<uint32_t>(kJobInfoKindDword));
    EXPECT_EQ(Fake::sets[0].dword, c.id) << "language index " << c.index;
  }
}

TEST_F(JobInfoTest, CardAuthenticationWordHoldsBackUserNameAndPassword) {
  UseFake();
  SetText(1141, u"u");
  SetText(1142, u"p");
  SetText(1143, u"k");
  for (uint32_t word : {0x100u, 0u}) {
    Fake::sets.clear();
    Fake::cardWord = word;
    // 0x3800 is bits 11 to 13, yet these settings go out as codes 9, 10 and 11: here the code is
    // not the bit position plus one.
    JobInfoRun(ctx, kJobInfoOpPut, 0x3800);
    std::vector<uint32_t> codes;
    for (auto& s : Fake::sets) codes.push_back(s.code);
    // A card word of 0x100 holds back codes 9 and 10 and still lets 11 through; 0 lets all three
    // out, in ascending order.
    const std::vector<uint32_t> want = word ? std::vector<uint32_t>{11} : std::vector<uint32_t>{9, 10, 11};
    EXPECT_EQ(codes, want) << word;
  }
}

TEST_F(JobInfoTest, ReadForPrinterCutsToTheCodeAndTheCallersBuffer) {
  Install();
  Store(6, std::u16string(99, u'7'));  // 200 bytes with the terminator
  WCHAR big[100];
  // The fill shows how far the call writes: 64 characters and a terminator use big[0] to big[64],
  // so big[65] is the first that must still be x.
  std::fill(std::begin(big), std::end(big), u'x');
  EXPECT_EQ(JobInfoReadValueForPrinter(printer, 6, 1, big, sizeof big), 1);
  EXPECT_EQ(std::u16string(big), std::u16string(64, u'7'));
  EXPECT_EQ(big[65], u'x');
  // A buffer smaller than the code's size is never overrun.
  WCHAR small[5];
  small[4] = u'x';
  // 8 bytes hold four characters, three digits and the terminator. small[4] lies past the size
  // given and serves as the guard.
  EXPECT_EQ(JobInfoReadValueForPrinter(printer, 6, 1, small, 8), 1);
  EXPECT_EQ(std::u16string(small), u"777");
  EXPECT_EQ(small[4], u'x');
  EXPECT_EQ(JobInfoReadValueForPrinter(printer, 5, 1, big, sizeof big), 0);
}

TEST_F(JobInfoTest, SecretsAreNeverOnDiskInTheClear) {
  Install();
  const std::u16string secret = u"Pw7Secret";
  SetText(207, secret);
  SetText(1142, secret);
  SetText(1143, secret);
  EXPECT_EQ(JobInfoPutValues(ctx, 0x4 | 0x1000 | 0x2000), 0u);
  // The secret is searched for both as two-byte characters and as single bytes. The wide form
  // needs its explicit length of 18 bytes, because its zero bytes would end a C string.
  std::string wide(reinterpret_cast<const char*>(secret.data()), secret.size() * 2), narrow = "Pw7Secret";
  int files = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(VxGetRoot())) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(wide), std::string::npos) << e.path();
    EXPECT_EQ(bytes.find(narrow), std::string::npos) << e.path();
    if (e.path().filename() == "jobinfo.bin") ++files;
  }
  // Exactly one store file must exist; without this the search above would also pass if nothing
  // had been written.
  EXPECT_EQ(files, 1);
  SetText(1142, u"");
  EXPECT_EQ(JobInfoGetValues(ctx, 0x1000), 0u);
  EXPECT_EQ(Text(1142), secret);
}

// A damaged file (or one sealed with a key that is gone) is reported, not read
// as empty, and a later write leaves it as it is instead of replacing it.
TEST_F(JobInfoTest, ADamagedFileIsReportedAndNeverWrittenOver) {
  Install();
  SetText(204, u"Alice Smith");
  ASSERT_EQ(JobInfoPutValues(ctx, 0x2), 0u);
  std::string path;
  for (auto& e : std::filesystem::recursive_directory_iterator(VxGetRoot()))
    if (e.path().filename() == "jobinfo.bin") path = e.path().string();
  ASSERT_FALSE(path.empty());
  std::string bytes = ReadAll(path);
  // One flipped bit keeps the length the same, so the damage can only be noticed from the content.
  bytes[bytes.size() / 2] ^= 1;
  WriteAll(path, bytes);
  SetText(204, u"before");
  EXPECT_NE(JobInfoGetValues(ctx, 0x2), 0u);
  EXPECT_EQ(Text(204), u"before");
  SetText(1141, u"bob");
  // This writes a different value from the one stored earlier, and must still fail rather than
  // start a new file that would lose the old contents.
  EXPECT_NE(JobInfoPutValues(ctx, 0x800), 0u);
  EXPECT_EQ(ReadAll(path), bytes);
}

}  // namespace
}  // namespace voxt::test
