// Driver escapes: what each answers, what it stores, and that none reads or
// writes past the sizes it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/model/item.h"
#include "core/settings/paths.h"
#include "graphics/device/escape-texts.h"
#include "graphics/device/escape.h"
#include "job-fixture.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Calls GrEscape directly, with the input and output sizes chosen by each test, and checks the
// answer together with its side effects. The surface object carries the job's device in dhpdev,
// and that is how the driver finds the settings and state that the tests then read back through
// pdev. Small helpers build the input layouts, so a test can pass a size that disagrees with the
// buffer behind it. Guard values after or inside the output buffers reveal any write beyond the
// stated size, and bytes sent to the printer are compared in captured.
class Escape : public JobTest {
 protected:
  // The base set-up runs first because pdev is used right after it. The command texts are cleared
  // before and after each test because CmdTextGet looks them up without a device, so one test's
  // texts could otherwise show in the next.
  void SetUp() override {
    JobTest::SetUp();
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    CmdTextClear();
  }
  void TearDown() override {
    CmdTextClear();
    JobTest::TearDown();
  }
  // Takes each buffer before its size, while GrEscape wants the size first. Sizes are passed on
  // unchecked, which lets a test claim too little, or claim bytes behind a null pointer.
  ULONG Esc(ULONG escape, const void* in, size_t inSize, void* out = nullptr, size_t outSize = 0) {
    return GrEscape(&so, escape, static_cast<ULONG>(inSize), in, static_cast<ULONG>(outSize), out);
  }
  // The size includes the terminator: "ab" is sent as 3 bytes.
  ULONG Text(ULONG escape, const std::string& text) { return Esc(escape, text.c_str(), text.size() + 1); }
  // For text items the value is the address of the stored characters, so this is valid only for
  // such items and relies on the stored text being terminated.
  std::string ItemText(uint32_t item) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(ItemGetValue(pdev->context, item)));
  }
  ULONG Query(uint16_t escape) { return Esc(kEscQuerySupport, &escape, sizeof escape); }
  // Lays out the input as a 2-byte count followed by the bytes: "RAW" becomes 3, 0, 'R', 'A', 'W'.
  // The count is cut to 16 bits, so keep the text at 65535 bytes or fewer.
  ULONG PassThrough(const std::string& bytes) {
    std::vector<uint8_t> in(2 + bytes.size());
    const auto n = static_cast<uint16_t>(bytes.size());
    std::memcpy(in.data(), &n, 2);
    std::memcpy(in.data() + 2, bytes.data(), bytes.size());
    return Esc(kEscPassThrough, in.data(), in.size());
  }

  SURFOBJ so{};
};

TEST_F(Escape, InvalidDeviceAndUnknownEscapes) {
  SURFOBJ none{};
  const uint16_t asked = kEscSetCopyCount;
  // Cleared so that the error read below must come from the call with the empty surface.
  SetLastError(0);
  EXPECT_EQ(GrEscape(&none, kEscQuerySupport, 2, &asked, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GrEscape(nullptr, kEscQuerySupport, 2, &asked, 0, nullptr), 0u);
  for (ULONG e : {0u, 9u, 18u, 110u, 127u, 139u, 142u, 0xFFFFFFFFu}) EXPECT_EQ(Esc(e, "x", 2), 0u) << e;
}

TEST_F(Escape, QuerySupport) {
  // This query answers with a number, the same 999 that caps the count in SetCopyCount, where the
  // other supported escapes answer 1.
  EXPECT_EQ(Query(17), 999u);
  EXPECT_EQ(Query(9), 0u);
  EXPECT_EQ(Query(19), 0u);  // pass-through mode is off
  for (uint16_t e : {8, 20, 42, 111, 122, 126, 140, 141}) EXPECT_EQ(Query(e), 1u) << e;
  pdev->passThrough = 1;
  EXPECT_EQ(Query(19), 1u);
  // The single byte holds 17, which gets 999 when sent as a full 16-bit number, so the 0 comes
  // from the short size.
  const uint8_t one = 17;
  EXPECT_EQ(Esc(kEscQuerySupport, &one, 1), 0u);  // input too short for the number
  EXPECT_EQ(Esc(kEscQuerySupport, nullptr, 2), 0u);
}

TEST_F(Escape, SetCopyCount) {
  struct Case {
    int32_t asked, applied;
  };
  // Only 0 is raised to 1. A negative count ends at the upper limit, like 1000, and not at the
  // lower one.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{998, 998}, Case{999, 999}, Case{1000, 999},
                       Case{-5, 999}}) {
    int32_t applied = 0;
    EXPECT_EQ(Esc(kEscSetCopyCount, &c.asked, 4, &applied, 4), 1u) << c.asked;
    EXPECT_EQ(applied, c.applied) << c.asked;
    EXPECT_EQ(pdev->copies, c.applied) << c.asked;
    EXPECT_EQ(static_cast<int16_t>(ItemGetValue(pdev->context, kItemDmCopies)), c.applied) << c.asked;
  }
  // No input, or too little of it: refused, nothing changed.
  const int32_t five = 5;
  EXPECT_EQ(Esc(kEscSetCopyCount, nullptr, 4), kEscFailed);
  EXPECT_EQ(Esc(kEscSetCopyCount, &five, 3), kEscFailed);
  // 999 is what the last case, -5, left behind, so this line depends on the order of the cases.
  EXPECT_EQ(pdev->copies, 999);
  // An output too small for the count is left alone; the count still applies.
  uint8_t small[3] = {0xAA, 0xAA, 0xAA};
  EXPECT_EQ(Esc(kEscSetCopyCount, &five, 4, small, 3), 1u);
  EXPECT_EQ(small[0], 0xAA);
  EXPECT_EQ(pdev->copies, 5);
}

TEST_F(Escape, FixedTextsNeedRoomForTheirTerminator) {
  struct Case {
    ULONG escape;
    std::string text;
  };
  for (const Case& c : {Case{kEscGetTechnology, "VOXT"}, Case{kEscLibraryVersion, "FENTOX.LIB MASTER 1.27"}}) {
    std::vector<char> out(c.text.size() + 4, '#');
    // For "VOXT" the size given is 4 and the text needs 5. A text without room for its terminator
    // is refused whole, not cut.
    EXPECT_EQ(Esc(c.escape, nullptr, 0, out.data(), c.text.size()), 0u) << c.escape;  // one byte short
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(Esc(c.escape, nullptr, 0, nullptr, 64), 0u);
    EXPECT_EQ(Esc(c.escape, nullptr, 0, out.data(), c.text.size() + 1), 1u);
    EXPECT_EQ(std::string(out.data()), c.text);
    // With size 5, "VOXT" and its terminator fill out[0] to out[4], so out[5] must still be the
    // filler.
    EXPECT_EQ(out[c.text.size() + 1], '#');
  }
}

TEST_F(Escape, OutputLibraryNameIsCutToTheOutputAndTerminated) {
  char out[32];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(Esc(kEscOutputLibraryName, nullptr, 0, out, sizeof out), 1u);
  EXPECT_STREQ(out, "QD41C124.DLL");
  // Filled again because the full name left a '1' at out[5], which would spoil the guard check
  // after the short call.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(Esc(kEscOutputLibraryName, nullptr, 0, out, 5), 1u);
  EXPECT_STREQ(out, "QD41");
  EXPECT_EQ(out[5], '#');
  EXPECT_EQ(Esc(kEscOutputLibraryName, nullptr, 0, out, 0), 0u);
  EXPECT_EQ(Esc(kEscOutputLibraryName, nullptr, 0, nullptr, 32), 0u);
}

TEST_F(Escape, DeviceUnitsGiveOffsetsOnlyInsideAPage) {
  pdev->printableWidthDots = 4800;
  pdev->printableLengthDots = 6800;
  pdev->offsetX = 100;
  pdev->offsetY = 120;
  // The fifth float is a guard, as the answer takes four floats, 16 bytes.
  float units[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, units, 15), 0u);  // room for three floats and a bit
  EXPECT_EQ(units[0], -1.0f);
  EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, units, 16), 1u);
  EXPECT_EQ(units[0], 4800.0f);
  EXPECT_EQ(units[1], 6800.0f);
  EXPECT_EQ(units[2], 0.0f);
  EXPECT_EQ(units[3], 0.0f);
  EXPECT_EQ(units[4], -1.0f);
  // The offsets were set from the start but are reported as 0 until this flag is on; the printable
  // size is reported either way.
  pdev->flags |= kPdevInPage;
  EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, units, 16), 1u);
  EXPECT_EQ(units[2], 100.0f);
  EXPECT_EQ(units[3], 120.0f);
}

TEST_F(Escape, ItemValuesOutWithoutRoomWriteNothing) {
  ASSERT_NE(ItemSetValue(pdev->context, kItemQdmAPIUseFlag, 1), ~0u);
  const uint16_t apiUse = static_cast<uint16_t>(ItemGetValue(pdev->context, kItemQdmAPIUseFlag));
  const uint16_t source = static_cast<uint16_t>(ItemGetValue(pdev->context, kItemDmDefaultSource));
  const uint16_t method = static_cast<uint16_t>(ItemGetValue(pdev->context, kItemQdmPrnMethod));
  struct Case {
    ULONG escape;
    uint16_t value;
  };
  for (const Case c : {Case{kEscDefaultSource, source}, Case{kEscPrintMethod, method}, Case{kEscApiUseFlag, apiUse}}) {
    uint16_t out[2] = {0xBEEF, 0xBEEF};
    // Too little room still answers 1 here, unlike the fixed texts, so the return value does not
    // tell whether a value was written.
    EXPECT_EQ(Esc(c.escape, nullptr, 0, out, 1), 1u) << c.escape;
    EXPECT_EQ(out[0], 0xBEEF);
    EXPECT_EQ(Esc(c.escape, nullptr, 0, nullptr, 0), 1u);
    EXPECT_EQ(Esc(c.escape, nullptr, 0, out, 2), 1u);
    EXPECT_EQ(out[0], c.value) << c.escape;
    EXPECT_EQ(out[1], 0xBEEF);
  }
}

TEST_F(Escape, TextsAreStoredCutToTheItemAndTerminated) {
  struct Case {
    ULONG escape;
    uint32_t item;
    size_t size;
  };
  // Longer than the largest item below, 193, so each one has to cut it.
  const std::string longText(300, 'k');
  for (const Case c : {Case{111, kItemQdmUserCode, 9}, Case{112, kItemQdmOwnerName, 17},
                       Case{113, kItemQdmJOBPassword, 9}, Case{114, kItemQdmUserID, 9},
                       Case{115, kItemQdmDocumentName, 17}, Case{116, kItemQdmTelNo, 65},
                       Case{118, kItemQdmStoredPassword, 9}, Case{123, kItemWdmAuthenticationUserName, 129},
                       Case{124, kItemWdmAuthenticationNetworkKey, 33},
                       Case{125, kItemWdmAuthenticationPassword, 193}}) {
    EXPECT_EQ(Text(c.escape, "ab"), 1u) << c.escape;
    EXPECT_EQ(ItemText(c.item), "ab") << c.escape;
    EXPECT_EQ(Text(c.escape, longText), 1u);
    // The size counts the terminator: an item of 9 keeps 8 of the 300 characters.
    EXPECT_EQ(ItemText(c.item), std::string(c.size - 1, 'k')) << c.escape;
    // An input that ends without a terminator is read only to its size.
    EXPECT_EQ(Esc(c.escape, "xyz-not-this", 3), 1u);
    // The item was full of 'k' before, so reading exactly "xyz" also shows that a new terminator
    // was written after it.
    EXPECT_EQ(ItemText(c.item), "xyz") << c.escape;
    EXPECT_EQ(Esc(c.escape, nullptr, 8), 0u);
    EXPECT_EQ(Esc(c.escape, "q", 0), 0u);
    EXPECT_EQ(ItemText(c.item), "xyz");
  }
}

TEST_F(Escape, TelLineIsANumber) {
  struct Case {
    std::string text;
    size_t inSize;
    uint64_t value;
  };
  // Leading blanks are skipped and reading stops at the first non-digit, so " 42x" gives 42. "17"
  // with size 1 gives 1 because the second digit lies outside the input. Text without a number
  // stores 0 and still succeeds.
  for (const Case& c : {Case{"3", 2, 3}, Case{" 42x", 5, 42}, Case{"17", 1, 1}, Case{"none", 5, 0}}) {
    EXPECT_EQ(Esc(kEscTelLine, c.text.c_str(), c.inSize), 1u) << c.text;
    EXPECT_EQ(ItemGetValue(pdev->context, kItemQdmTelLine), c.value) << c.text;
  }
  EXPECT_EQ(Esc(kEscTelLine, nullptr, 2), 0u);
}

TEST_F(Escape, SettingsIniPathOnlyInsideTheSettingsFolders) {
  WCHAR* path = IniGetSettingsPath(pdev->context);
  ASSERT_TRUE(path && path[0]);
  const std::u16string expected = path;
  std::u16string folder = expected.substr(0, expected.rfind(u'\\'));
  // Sizes are in bytes, two per character with the terminator. It also checks that the stored path
  // is still the expected one, so it can be used only before the accepted call at the end replaces
  // that path.
  auto refused = [&](const std::u16string& p) {
    EXPECT_EQ(Esc(kEscSettingsIniPath, p.c_str(), (p.size() + 1) * 2), 0u) << VxWideToUtf8(p);
    EXPECT_EQ(std::u16string(pdev->context->work->settingsIniPath), expected);
  };
  refused(u"C:\\Temp\\" + expected.substr(expected.rfind(u'\\') + 1));
  refused(folder + u"\\other.ini");
  // Starts with the right folder and ends with the right file name, but the ".." leads out of the
  // folder; comparing only the beginning and the end would let it through.
  refused(folder + u"\\..\\" + expected.substr(expected.rfind(u'\\') + 1));
  refused(u"");
  refused(std::u16string(300, u'a'));
  // Unterminated within its size.
  EXPECT_EQ(Esc(kEscSettingsIniPath, expected.c_str(), expected.size() * 2 - 2), 0u);
  // The expected file, spelt in another case: taken.
  std::u16string upper = expected;
  for (auto& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  EXPECT_EQ(Esc(kEscSettingsIniPath, upper.c_str(), (upper.size() + 1) * 2), 1u);
  // The path is stored as the caller spelt it, not in the spelling it was compared with.
  EXPECT_EQ(std::u16string(pdev->context->work->settingsIniPath), upper);
}

TEST_F(Escape, CommandTextsFillTheTableInOrder) {
  std::vector<CommandTextRecord> in(4);
  std::memset(in.data(), 0, in.size() * sizeof in[0]);
  const std::u16string texts[3] = {u"first", u"second", std::u16string(kCommandTextUnits, u'z')};
  for (uint16_t i = 0; i < 3; ++i) {
    in[i].key = static_cast<uint16_t>(i + 1);  // keys differ from the table's
    // The third text fills its record completely and so has no terminator; the shorter ones end in
    // the zeros set above.
    std::memcpy(in[i].text, texts[i].data(), std::min(texts[i].size(), kCommandTextUnits) * 2);
  }
  // Fewer records than the table holds: nothing changes.
  EXPECT_EQ(Esc(kEscCommandTexts, in.data(), 3 * sizeof(CommandTextRecord) - 1), 0u);
  WCHAR out[300];
  EXPECT_EQ(CmdTextGet(731, out, 300), 0u);
  EXPECT_EQ(Esc(kEscCommandTexts, in.data(), 4 * sizeof(CommandTextRecord)), 1u);
  // Records are matched by position: the first goes to 731, the second to 733 and the third to
  // 735, whatever keys they carry. That is why looking up key 1 below finds nothing.
  EXPECT_EQ(CmdTextGet(731, out, 300), 5u);
  EXPECT_EQ(std::u16string(out), u"first");
  EXPECT_EQ(CmdTextGet(733, out, 300), 6u);
  EXPECT_EQ(CmdTextGet(735, out, 300), kCommandTextUnits - 1);  // the unterminated text is cut
  EXPECT_EQ(CmdTextGet(735, out, 4), 3u);
  EXPECT_EQ(std::u16string(out), u"zzz");
  EXPECT_EQ(CmdTextGet(1, out, 300), 0u);
  EXPECT_EQ(Esc(kEscCommandTexts, nullptr, 0), 1u);  // no input: nothing to do
}

TEST_F(Escape, PassThroughOnlyInPassThroughMode) {
  EXPECT_EQ(PassThrough("RAW"), 0u);
  EXPECT_TRUE(captured.bytes.empty());
}

TEST_F(Escape, PassThroughFollowsThePendingCommands) {
  pdev->passThrough = 1;
  pdev->pageCounter = 2;
  uint8_t* cmd = PcbReserve(out, 4);
  ASSERT_NE(cmd, nullptr);
  std::memcpy(cmd, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(PassThrough("RAW"), 3u);
  // The pending commands go out first as a record: the kind, three zero bytes, the length 4 in
  // four bytes, then the data. The raw bytes follow without a header at offset 12, hence the {12,
  // 3} given to the decoder.
  const std::vector<uint8_t> want = {kRecPageCommands, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 'R', 'A', 'W'};
  EXPECT_EQ(captured.bytes, want);
  EXPECT_EQ(PcbUsed(out), 0u);
  const decode::Stream s = decode::Decode(captured.bytes.data(), captured.bytes.size(), {{12, 3}});
  ASSERT_EQ(s.records.size(), 2u);
  EXPECT_EQ(s.records[1].kind, -1);
  EXPECT_EQ(s.records[1].length, 3u);
}

TEST_F(Escape, PassThroughOnTheFirstPageWritesOnlyTheBytes) {
  pdev->passThrough = 1;
  pdev->pageCounter = 1;
  // The reserved bytes are left unfilled, since on page 1 they must not appear in the output at
  // all.
  ASSERT_NE(PcbReserve(out, 4), nullptr);
  EXPECT_EQ(PassThrough("AB"), 2u);
  EXPECT_EQ(captured.bytes, (std::vector<uint8_t>{'A', 'B'}));
}

TEST_F(Escape, PassThroughCountMustLieInsideTheInput) {
  pdev->passThrough = 1;
  const uint8_t in[5] = {4, 0, 'a', 'b', 'c'};  // says 4, holds 3
  EXPECT_EQ(Esc(kEscPassThrough, in, sizeof in), kEscFailed);
  EXPECT_EQ(Esc(kEscPassThrough, in, 1), kEscFailed);
  EXPECT_EQ(Esc(kEscPassThrough, nullptr, 8), kEscFailed);
  EXPECT_TRUE(captured.bytes.empty());
  // Refused input leaves the job running; the abort flag is expected only after a failed write, as
  // in the next test.
  EXPECT_FALSE(pdev->flags & kPdevAbort);
  EXPECT_EQ(PassThrough(""), 0u);  // no bytes: the count sent is 0, not a failure
}

TEST_F(Escape, PassThroughWriteFailureAborts) {
  pdev->passThrough = 1;
  pdev->pageCounter = 2;
  captured.refuseAt = 0;
  EXPECT_EQ(PassThrough("RAW"), kEscFailed);
  EXPECT_TRUE(pdev->flags & kPdevAbort);
}

}  // namespace
}  // namespace voxt::test
