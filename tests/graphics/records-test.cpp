// Job records: the writer's pieces and failures, command-group texts with the
// page mark, the job-name line and the DEVMODE record.
#include "core/model/item.h"
#include "job-fixture.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

using Records = JobTest;

std::vector<int> Kinds(const decode::Stream& s) {
  std::vector<int> k;
  for (const auto& r : s.records) k.push_back(r.kind);
  return k;
}

TEST_F(Records, WriteGoesOutInPiecesOfAtMost4096Bytes) {
  std::vector<uint8_t> bytes(10000);
  // The values step by 7 and wrap at 256, so neighbouring bytes differ and a piece taken from a
  // slightly wrong offset shows in the comparison. The 10000 bytes split as 4096 + 4096 + 1808.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  EXPECT_TRUE(RecWrite(out, bytes.data(), bytes.size()));
  EXPECT_EQ(captured.pieces, (std::vector<DWORD>{4096, 4096, 1808}));
  EXPECT_EQ(captured.bytes, bytes);
  EXPECT_TRUE(RecWrite(out, bytes.data(), 0));
  EXPECT_EQ(captured.pieces.size(), 3u);
  EXPECT_FALSE(pdev->flags & kPdevAbort);
}

TEST_F(Records, RefusedOrShortWriteStopsAndSetsTheAbortFlag) {
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "refused" : "short");
    captured = {};
    // Cleared for each round, or the flag left by the refused write would hide a short write that
    // does not set it.
    pdev->flags = 0;
    (refuse ? captured.refuseAt : captured.shortAt) = 1;
    // The failing index counts from 0, so the second of three pieces fails. The capture records
    // that piece too, which gives 2; the last 1808 bytes are not tried.
    std::vector<uint8_t> bytes(10000, 1);
    EXPECT_FALSE(RecWrite(out, bytes.data(), bytes.size()));
    EXPECT_EQ(captured.pieces.size(), 2u);  // nothing after the failed piece
    EXPECT_TRUE(pdev->flags & kPdevAbort);
  }
}

TEST_F(Records, TargetWithoutWriteEntryDropsTheBytes) {
  out->write = nullptr;
  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_TRUE(RecWrite(out, b, 4));
  // With the write entry back in place, a missing library alone must be enough to drop the bytes.
  // The result is still true, so a caller goes on as after a good write.
  out->write = reinterpret_cast<void*>(&CaptureWrite);
  out->library = nullptr;
  EXPECT_TRUE(RecWrite(out, b, 4));
  EXPECT_TRUE(captured.pieces.empty());
}

// A text source with two passes: a null buffer gets the length and the result 1, a real one gets
// the text and 0. The length of 3 leaves out the terminator, yet the buffer needs room for it,
// hence 4.
int TextAbc(DriverContext*, int size, char* buffer, int* length) {
  *length = 3;
  if (!buffer) return 1;
  if (size < 4) return -1;
  std::memcpy(buffer, "ABC", 4);
  return 0;
}
// Fails on the measuring pass already, so the record writer has no length to put in a header and
// must send nothing.
int TextFails(DriverContext*, int, char*, int* length) {
  *length = 0;
  return -1;
}

TEST_F(Records, GroupTextRecordAndThePageMark) {
  EXPECT_TRUE(RecWriteGroupText(out, pdev->context, kRecJobStartText, TextAbc));
  EXPECT_TRUE(RecWriteGroupText(out, pdev->context, kRecPageStartText, TextAbc));
  // A record is its kind and its payload length, four bytes each with the low byte first, then the
  // payload. The page-start text 244 is followed by a record 240 of length 0, the page mark; the
  // job-start text 243 has none.
  const std::vector<uint8_t> want = {243, 0, 0, 0, 3, 0, 0, 0, 'A', 'B', 'C', 244, 0, 0, 0, 3, 0, 0, 0, 'A', 'B', 'C',
                                     240, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(captured.bytes, want);

  captured = {};
  EXPECT_FALSE(RecWriteGroupText(out, pdev->context, kRecPageEndText, TextFails));
  EXPECT_TRUE(captured.bytes.empty());
  captured.refuseAt = 1;  // the page mark
  EXPECT_FALSE(RecWriteGroupText(out, pdev->context, kRecPageStartText, TextAbc));
}

TEST_F(Records, PageWithoutDrawing) {
  ASSERT_TRUE(RecWriteGroupText(out, pdev->context, kRecPageStartText, TextAbc));
  ASSERT_TRUE(CmdPageStart(out, 4961, 7016, 600, 600));
  ASSERT_TRUE(CmdPageEnd(out));
  // Page commands are held until the flush, so it has to come before the end text, which is
  // written straight to the target.
  ASSERT_TRUE(PcbFlush(out));
  ASSERT_TRUE(RecWriteGroupText(out, pdev->context, kRecPageEndText, TextAbc));
  decode::Stream s = decode::Decode(captured.bytes.data(), captured.bytes.size(), {});
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(Kinds(s), (std::vector<int>{244, 240, 245, 241}));
  ASSERT_EQ(s.pages.size(), 1u);
  // Command 96 carries the size and resolution with the low byte first: 4961 is 0x1361, 7016 is
  // 0x1B68 and 600 is 0x0258, sent twice as 16 bits. Command 97 ends the page.
  const std::vector<uint8_t> want = {96, 0, 0, 0, 0x61, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 2, 0x58, 2, 97, 0, 0, 0};
  EXPECT_EQ(s.pages[0].bytes, want);
}

TEST_F(Records, JobNameLine) {
  struct Case {
    const char* what;
    std::string name;
    UINT codePage;
    std::string line;  // the payload; empty: only its length is checked
    size_t length;
  };
  // The line has 20 bytes before the name and 3 after it, and the name is cut at 232 bytes: 20 +
  // 232 + 3 = 255. Here byte 232 is the lead of a two-byte character, which is dropped rather than
  // split, leaving 231.
  const std::string lead = std::string(231, 'a') + "\x82\xA0";
  const Case cases[] = {
      {"quote", "a\"b", 1252, "@PJL SET JOBNAME = \"a'b\"\r\n", 26},
      {"300 bytes", std::string(300, 'x'), 1252, "", 255},
      {"lead byte at 232", lead, 932, "", 20 + 231 + 3},
      {"control bytes", "a\r\n@PJL X\x01", 1252, "@PJL SET JOBNAME = \"a  @PJL X \"\r\n", 33},
      {"lead byte last", "ab\x82", 932, "@PJL SET JOBNAME = \"ab\"\r\n", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured = {};
    VxSetAnsiCodePage(c.codePage);
    std::string name = c.name;
    pdev->documentName = name.data();
    pdev->documentNameLength = static_cast<int16_t>(name.size());
    ASSERT_TRUE(RecWriteJobName(pdev));
    ASSERT_EQ(captured.bytes.size(), 8 + c.length);
    EXPECT_EQ(captured.bytes[0], 243);
    EXPECT_EQ(captured.bytes[4], c.length);
    const std::string payload(captured.bytes.begin() + 8, captured.bytes.end());
    if (!c.line.empty()) {
      EXPECT_EQ(payload, c.line);
    }
    EXPECT_EQ(payload.substr(payload.size() - 3), "\"\r\n");
  }
  pdev->documentName = nullptr;
  pdev->documentNameLength = 0;
}

TEST_F(Records, JobNameWriteFailureIsReported) {
  std::string name = "report";
  pdev->documentName = name.data();
  pdev->documentNameLength = static_cast<int16_t>(name.size());
  captured.shortAt = 0;
  EXPECT_FALSE(RecWriteJobName(pdev));
  EXPECT_TRUE(pdev->flags & kPdevAbort);
  pdev->documentName = nullptr;
}

TEST_F(Records, DevmodeRecordBlanksTheJobPasswords) {
  char secret[256] = "1234";
  char storedSecret[256] = "s3cr3t!";  // fits the stored password's field
  ItemRecord* job = ItemFindById(pdev->context, kItemQdmJOBPassword);
  ItemRecord* stored = ItemFindById(pdev->context, kItemQdmStoredPassword);
  ASSERT_NE(job, nullptr);
  ASSERT_NE(stored, nullptr);
  ItemWriteBytes(pdev->context, job, secret);
  ItemWriteBytes(pdev->context, stored, storedSecret);
  DriverDevmode* dm = CtxGetDevmode(pdev->context);
  ASSERT_NE(dm, nullptr);
  const size_t at = static_cast<size_t>(ItemGetFieldPtr(pdev->context, job) - dm->bytes);
  ASSERT_EQ(std::memcmp(dm->bytes + at, "1234", 4), 0);
  ASSERT_STREQ(reinterpret_cast<const char*>(ItemGetFieldPtr(pdev->context, stored)), storedSecret);

  struct Case {
    uint16_t extra;
    uint32_t length;
  };
  // Bytes 68 and 70 hold dmSize and dmDriverExtra. An extra of 2000 sends dmSize + 2000 bytes,
  // while 0 gives the external size and 60000 the internal one.
  const uint16_t size = static_cast<uint16_t>(dm->bytes[68] | dm->bytes[69] << 8);
  for (const Case c : {Case{0, kDmExternalSize}, Case{2000, size + 2000u}, Case{60000, kDmInternalSize}}) {
    SCOPED_TRACE(c.extra);
    captured = {};
    dm->bytes[70] = static_cast<uint8_t>(c.extra);
    dm->bytes[71] = static_cast<uint8_t>(c.extra >> 8);
    ASSERT_TRUE(RecWriteJobDevmode(pdev));
    ASSERT_EQ(captured.bytes.size(), 8 + c.length);
    EXPECT_EQ(captured.bytes[0], 247);
    // The changed extra lies within these 200 bytes, so it goes out as set even when the record's
    // length does not follow it.
    EXPECT_EQ(std::memcmp(captured.bytes.data() + 8, dm->bytes, 200), 0);
    EXPECT_EQ(std::string(captured.bytes.begin() + 8 + at, captured.bytes.begin() + 8 + at + 4), std::string(4, '\0'));
    // Neither password is anywhere in what goes to the job.
    const std::string record(captured.bytes.begin(), captured.bytes.end());
    EXPECT_EQ(record.find("1234"), std::string::npos);
    EXPECT_EQ(record.find(storedSecret), std::string::npos);
  }
  EXPECT_EQ(std::memcmp(dm->bytes + at, "1234", 4), 0);  // only the copy is blanked
}

}  // namespace
}  // namespace voxt::test
