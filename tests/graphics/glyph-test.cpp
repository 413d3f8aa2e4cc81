// Downloaded glyphs: the run-length encoding byte for byte, the bitmap's raw or
// encoded form, the glyph cache, and strings of the engine's fonts through the
// three routes (glyph run, placed glyphs with the cache, uncached images), with
// the cache's hits, flushes and pool failures.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/text/glyph-cache.h"
#include "graphics/text/glyph-compress.h"
#include "graphics/text/glyph-send.h"
#include "text-fixture.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The encoding with room to spare (or -1).
int64_t Encode(const Bytes& in, Bytes* out, uint32_t capacity = 4096) {
  out->assign(capacity, 0xEE);
  const int64_t n = GlyphCompress(in.data(), static_cast<uint32_t>(in.size()), out->data(), capacity);
  if (n >= 0) out->resize(static_cast<size_t>(n));
  return n;
}

// ---- the encoding

TEST(GlyphEncoding, WorkedExamplesByteForByte) {
  const struct {
    const char* what;
    Bytes in, out;
  } cases[] = {
      {"zeros, a run of four, a pair, trailing zeros dropped",
       {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x18, 0x18, 0, 0, 0},
       {0x9A, 0xFF, 0x01, 0x18, 0x18}},
      {"a run of three before a zero is a repeat group", {0x11, 0x22, 0x33, 0x33, 0x33, 0, 0x44},
       {0x01, 0x11, 0x22, 0x81, 0x33, 0x08, 0x44}},
      {"a run of three before a non-zero byte stays literal", {0x11, 0x22, 0x33, 0x33, 0x33, 0x55, 0x44, 0, 0},
       {0x06, 0x11, 0x22, 0x33, 0x33, 0x33, 0x55, 0x44}},
      {"a run of four ends the literal", {0x11, 0x22, 0x33, 0x44, 0x44, 0x44, 0x44},
       {0x02, 0x11, 0x22, 0x33, 0x82, 0x44}},
      {"both extensions", Cat({Repeat(40, 0), Repeat(20, 0x5A), Repeat(4, 0)}), {0xFF, 0x19, 0x0B, 0x5A}},
      {"a long run", Repeat(300, 0x07), {0x87, 0xFF, 0x24, 0x07}},
      {"a zero count of 270: rest 255 is FF 00", Cat({Repeat(270, 0), {0x07}}), {0x78, 0xFF, 0x00, 0x07}},
      {"a run of three ending the input stays literal", {0x11, 0x33, 0x33, 0x33}, {0x03, 0x11, 0x33, 0x33, 0x33}},
      {"a literal of eight: length extension 0", {1, 2, 3, 4, 5, 6, 7, 8}, {0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"zero count 14 and 15", Cat({Repeat(14, 0), {9}, Repeat(15, 0), {9}}), {0x70, 9, 0x78, 0x00, 9}},
      {"a pair then a run", {5, 5, 6, 6, 6, 6}, {0x01, 5, 5, 0x82, 6}},
      {"all zero", Repeat(64, 0), {}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes got;
    ASSERT_EQ(Encode(c.in, &got), static_cast<int64_t>(c.out.size()));
    EXPECT_EQ(got, c.out);
  }
}

TEST(GlyphEncoding, NeverWritesPastItsCapacity) {
  // 9A FF 01 18 18: exactly five bytes fit; four fail before the literal's
  // data, one fails before the repeated byte, none before the head.
  const Bytes in = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x18, 0x18, 0, 0, 0};
  for (uint32_t capacity : {0u, 1u, 2u, 3u, 4u, 5u}) {
    Bytes out;
    const int64_t n = Encode(in, &out, capacity);
    EXPECT_EQ(n, capacity == 5 ? 5 : -1) << capacity;
  }
  // The buffer is exactly the capacity long under ASan: an extension cut by
  // the capacity fails cleanly.
  const Bytes run = Repeat(300, 7);
  for (uint32_t capacity : {1u, 2u, 3u}) {
    std::vector<uint8_t> exact(capacity);
    EXPECT_EQ(GlyphCompress(run.data(), 300, exact.data(), capacity), -1) << capacity;
  }
}

// ---- a glyph's bitmap, raw or encoded

// A GLYPHBITS of our own with the given rows.
struct OwnGlyph {
  std::vector<uint8_t> block;
  OwnGlyph(LONG cx, LONG cy, const Bytes& rows) : block(offsetof(GLYPHBITS, aj) + rows.size() + 1) {
    auto* gb = reinterpret_cast<GLYPHBITS*>(block.data());
    gb->sizlBitmap = {cx, cy};
    if (!rows.empty()) std::memcpy(gb->aj, rows.data(), rows.size());
  }
  const GLYPHBITS* get() const { return reinterpret_cast<const GLYPHBITS*>(block.data()); }
};

struct Sent {
  int opcode;
  std::string text;
  Bytes bytes;
};

class GlyphTest : public TextOutTest {
 protected:
  void SetUp() override {
    TextOutTest::SetUp();
    pdev->textAsBitmap = 1;
  }
  // The keys the cache holds, as "font/character/kind".
  std::vector<std::string> Cached() const {
    std::vector<std::string> keys;
    for (const GlyphCacheEntry* e = pdev->glyphCache.newest; e; e = e->older)
      keys.insert(keys.begin(), std::to_string(e->fontId) + "/" + std::to_string(e->character) + "/" +
                                    std::to_string(e->textKind));
    return keys;
  }
  // The commands written since the last call, each with its text and bytes.
  std::vector<Sent> Commands() {
    std::vector<Sent> out;
    for (const Bytes& b : TakeCommands()) {
      decode::Page page{1, b, {{0, b.size()}}, {}, false};
      decode::Damage d;
      EXPECT_TRUE(decode::DecodeCommands(page, d)) << d.what;
      out.push_back({b[0], page.commands.empty() ? "" : page.commands[0].text, b});
    }
    return out;
  }
  static std::vector<Sent> Of(const std::vector<Sent>& all, int opcode) {
    std::vector<Sent> out;
    for (const Sent& s : all)
      if (s.opcode == opcode) out.push_back(s);
    return out;
  }
};

TEST_F(GlyphTest, BitmapGoesEncodedOnlyWhenThatFitsTheRawRoom) {
  // Rows of (cx + 7) / 8 bytes; the room is the raw rows rounded up to 4.
  const struct {
    const char* what;
    LONG cx, cy;
    Bytes rows;
    uint8_t encoding;
    uint32_t dataLength, bufferLength;
    Bytes data;  // empty: the rows themselves
  } cases[] = {
      {"a bar: encoded", 16, 4, Cat({Repeat(4, 0), Repeat(4, 0xFF)}), kGlyphEncoded, 2, 4, {0xA2, 0xFF}},
      {"a space: all zero, raw", 9, 2, Repeat(4, 0), kGlyphRaw, 4, 4, {}},
      // The room decides, not the raw length: 4 encoded bytes fit the 4 of the room.
      {"the encoding longer than the rows but within the room: encoded", 8, 3, {1, 2, 3}, kGlyphEncoded, 4, 4,
       {0x02, 1, 2, 3}},
      {"the encoding fills the room exactly: encoded", 8, 4, {1, 2, 3, 0}, kGlyphEncoded, 4, 4, {0x02, 1, 2, 3}},
      {"the encoding one byte past the room: raw", 8, 4, {1, 2, 3, 4}, kGlyphRaw, 4, 4, {}},
      {"no pixels", 0, 0, {}, kGlyphRaw, 0, 0, {}},
      {"no rows", 12, 0, {}, kGlyphRaw, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OwnGlyph g(c.cx, c.cy, c.rows);
    GlyphBitmap b;
    ASSERT_TRUE(GlyphPrepareBitmap(pdev, g.get(), &b));
    EXPECT_EQ(b.encoding, c.encoding);
    EXPECT_EQ(b.dataLength, c.dataLength);
    EXPECT_EQ(b.bufferLength, c.bufferLength);
    EXPECT_EQ(b.buffer != nullptr, c.dataLength != 0);
    if (b.buffer) {
      const Bytes& want = c.data.empty() ? c.rows : c.data;
      EXPECT_EQ(Bytes(b.buffer, b.buffer + b.dataLength), want);
      for (uint32_t i = b.dataLength; i < b.bufferLength; ++i) EXPECT_EQ(b.buffer[i], 0) << "padding " << i;
    }
    GlyphReleaseBitmap(pdev, &b);
    EXPECT_EQ(b.buffer, nullptr);
  }
  VxHeapFailAfter(0);
  SetLastError(0);
  const OwnGlyph g(8, 1, {1});
  GlyphBitmap b;
  EXPECT_FALSE(GlyphPrepareBitmap(pdev, g.get(), &b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// ---- the cache

TEST_F(GlyphTest, CacheKeysBucketsAndFlush) {
  EXPECT_EQ(GlyphCacheHash(0x12345, 2, 0x41), (0x12345u + 2 + 0x41) & 0x3FF);
  EXPECT_EQ(GlyphCacheHash(0xFFFFFFFF, 1, 0), 0u);  // the sum wraps in 32 bits
  // Two keys in one bucket, found each by all four values.
  const uint32_t bucket = GlyphCacheHash(7, 0, 'a');
  ASSERT_EQ(GlyphCacheHash(7 + 1024, 0, 'a'), bucket);
  ASSERT_NE(GlyphCacheInsert(pdev, bucket, 7, 0, 'a', 2), nullptr);
  ASSERT_NE(GlyphCacheInsert(pdev, bucket, 7 + 1024, 0, 'a', 2), nullptr);
  EXPECT_TRUE(GlyphCacheFind(pdev, bucket, 7, 0, 'a', 2));
  EXPECT_TRUE(GlyphCacheFind(pdev, bucket, 7 + 1024, 0, 'a', 2));
  EXPECT_FALSE(GlyphCacheFind(pdev, bucket, 7, 0, 'a', 3));  // other text kind
  EXPECT_FALSE(GlyphCacheFind(pdev, bucket, 7, 1, 'a', 2));  // other generation
  EXPECT_FALSE(GlyphCacheFind(pdev, bucket, 8, 0, 'a', 2));
  EXPECT_FALSE(GlyphCacheFind(pdev, kGlyphCacheBuckets, 7, 0, 'a', 2));
  EXPECT_EQ(GlyphCacheInsert(pdev, kGlyphCacheBuckets, 7, 0, 'b', 2), nullptr);
  EXPECT_EQ(pdev->glyphCache.entries, 2u);
  VxHeapFailAfter(0);
  EXPECT_EQ(GlyphCacheInsert(pdev, 3, 7, 0, 'c', 2), nullptr);
  EXPECT_EQ(pdev->glyphCache.entries, 2u);

  EXPECT_TRUE(GlyphCacheFlush(pdev));
  EXPECT_EQ(pdev->glyphCache.entries, 0u);
  EXPECT_FALSE(GlyphCacheFind(pdev, bucket, 7, 0, 'a', 2));
  EXPECT_EQ(pdev->glyphCache.generation, 1);
  pdev->glyphCache.generation = 0xFFFF;
  GlyphCacheFlush(pdev);
  EXPECT_EQ(pdev->glyphCache.generation, 0);  // wraps
}

// ---- strings through the text hook

// Every glyph of an engine string with its position and handle.
std::vector<GLYPHPOS> Glyphs(const EngineString& s) {
  std::vector<GLYPHPOS> all;
  STROBJ_vEnumStart(s.str);
  BOOL more;
  do {
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(s.str, &c, &gp);
    if (gp) all.insert(all.end(), gp, gp + c);
  } while (more && more != static_cast<BOOL>(DDI_ERROR));
  return all;
}

const GLYPHBITS* BitsOf(const EngineString& s, HGLYPH hg) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(s.font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1) return nullptr;
  return data->gdf.pgb;
}

// Each glyph's bitmap corner: its position plus the bitmap's origin.
std::vector<POINTL> Corners(const EngineString& s) {
  std::vector<POINTL> out;
  for (const GLYPHPOS& g : Glyphs(s)) {
    const GLYPHBITS* gb = BitsOf(s, g.hg);
    out.push_back({g.ptl.x + gb->ptlOrigin.x, g.ptl.y + gb->ptlOrigin.y});
  }
  return out;
}

// The glyph characters of the commands, in order.
std::u16string Chars(const std::vector<Sent>& sent) {
  std::u16string out;
  for (const auto& s : sent) out.push_back(static_cast<char16_t>(LeU32(s.bytes.data() + (s.opcode == 84 ? 24 : 60)) & 0xFFFF));
  return out;
}

TEST_F(GlyphTest, LevelStringDownloadsNewGlyphsOnceThenOneRun) {
  EngineString hello("DejaVu Sans", 60, 0, u"Hello", POINTL{300, 400});
  ASSERT_NE(hello.str, nullptr);
  ASSERT_TRUE(Draw(hello));
  std::vector<Sent> sent = Commands();
  ASSERT_EQ(Of(sent, 86).size(), 1u);
  const std::vector<Sent> defined = Of(sent, 84);
  EXPECT_EQ(Chars(defined), u"Helo");  // the second l is already held
  for (const Sent& d : defined) EXPECT_EQ(d.bytes[2], kGlyphFlagCharacters);
  const std::vector<Sent> runs = Of(sent, 85);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(Of(sent, 83).empty());
  EXPECT_TRUE(Of(sent, 87).empty());

  // The run: the first glyph's bitmap corner as the start point, then the steps
  // between corners, and every character.
  const Bytes& r = runs[0].bytes;
  ASSERT_EQ(LeU32(r.data() + 32) & 0xFFFF, 5u);
  const std::vector<POINTL> corner = Corners(hello);
  ASSERT_EQ(corner.size(), 5u);
  EXPECT_EQ(LeS32(r.data() + 24), corner[0].x);
  EXPECT_EQ(LeS32(r.data() + 28), corner[0].y);
  for (size_t i = 0; i < 5; ++i) {
    const uint8_t* e = r.data() + 36 + 6 * i;
    const int dx = static_cast<int16_t>(e[0] | e[1] << 8), dy = static_cast<int16_t>(e[2] | e[3] << 8);
    EXPECT_EQ(dx, i ? corner[i].x - corner[i - 1].x : 0) << i;
    EXPECT_EQ(dy, i ? corner[i].y - corner[i - 1].y : 0) << i;
    EXPECT_EQ(e[4] | e[5] << 8, u"Hello"[i]) << i;
  }

  // The same string again on the page: nothing to download, one more run.
  ASSERT_TRUE(Draw(hello));
  sent = Commands();
  EXPECT_TRUE(Of(sent, 84).empty());
  EXPECT_EQ(Of(sent, 85).size(), 1u);
  // After the page end the printer has forgotten them: downloaded again.
  GlyphCacheFlush(pdev);
  TextForgetFont(pdev);
  ASSERT_TRUE(Draw(hello));
  EXPECT_EQ(Chars(Of(Commands(), 84)), u"Helo");
}

}  // namespace
}  // namespace voxt::test
