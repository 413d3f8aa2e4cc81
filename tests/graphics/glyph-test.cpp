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
    for (const GlyphCacheEntry* e = pdev->glyphCache->newest; e; e = e->older)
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
  EXPECT_EQ(pdev->glyphCache->entries, 2u);
  VxHeapFailAfter(0);
  EXPECT_EQ(GlyphCacheInsert(pdev, 3, 7, 0, 'c', 2), nullptr);
  EXPECT_EQ(pdev->glyphCache->entries, 2u);

  EXPECT_TRUE(GlyphCacheFlush(pdev));
  EXPECT_EQ(pdev->glyphCache->entries, 0u);
  EXPECT_FALSE(GlyphCacheFind(pdev, bucket, 7, 0, 'a', 2));
  EXPECT_EQ(pdev->glyphCache->generation, 1);
  pdev->glyphCache->generation = 0xFFFF;
  GlyphCacheFlush(pdev);
  EXPECT_EQ(pdev->glyphCache->generation, 0);  // wraps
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

TEST_F(GlyphTest, TurnedWordSendsEachGlyphAndMarksHeldOnes) {
  // H, e and the first l go with their bitmaps and flags 8; the second l
  // without data and with 0x48; the o with its bitmap, still 0x48.
  EngineString hello("DejaVu Sans", 60, 900, u"Hello", POINTL{500, 900});
  ASSERT_NE(hello.str, nullptr);
  ASSERT_TRUE(Draw(hello));
  const std::vector<Sent> sent = Commands();
  const std::vector<Sent> placed = Of(sent, 83);
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_TRUE(Of(sent, 84).empty());
  EXPECT_TRUE(Of(sent, 85).empty());
  EXPECT_EQ(Chars(placed), u"Hello");
  const uint8_t flags[] = {8, 8, 8, 0x48, 0x48};
  const bool data[] = {true, true, true, false, true};
  const std::vector<GLYPHPOS> glyphs = Glyphs(hello);
  const TextMetrics m = hello.Metrics();
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* p = placed[i].bytes.data();
    EXPECT_EQ(p[2], flags[i]);
    EXPECT_EQ(LeU32(p + 52) != 0, data[i]);
    // The bitmap's rectangle, and the cell's corner moved by the ascent across
    // the turned baseline (towards smaller x at 90 degrees).
    const GLYPHBITS* gb = BitsOf(hello, glyphs[i].hg);
    const LONG left = glyphs[i].ptl.x + gb->ptlOrigin.x, top = glyphs[i].ptl.y + gb->ptlOrigin.y;
    EXPECT_EQ(LeS32(p + 8), left);
    EXPECT_EQ(LeS32(p + 12), top);
    EXPECT_EQ(LeS32(p + 16), left + gb->sizlBitmap.cx);
    EXPECT_EQ(LeS32(p + 20), top + gb->sizlBitmap.cy);
    EXPECT_EQ(LeS32(p + 24), glyphs[i].ptl.x - m.ascent);
    EXPECT_EQ(LeS32(p + 28), glyphs[i].ptl.y);
    EXPECT_EQ(LeS32(p + 36), left);
    EXPECT_EQ(LeS32(p + 40), top);
  }
  // The decoder names where the held glyph was sent.
  EXPECT_NE(placed[3].text.find("held, not sent on this page"), std::string::npos) << placed[3].text;
  EXPECT_EQ(Cached().size(), 4u);
}

TEST_F(GlyphTest, MirroredOrPrivateCharacterFontsAreNeverCached) {
  EngineString hi("DejaVu Sans", 40, 0, u"Hii", POINTL{100, 200});
  ASSERT_NE(hi.str, nullptr);
  XFORML xform{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(hi.font), &xform);
  TextFontRecord record{};
  record.textKind = kTextKindCharacters;
  std::strcpy(record.familyName, "DejaVu Sans");
  std::strcpy(record.faceName, "DejaVu Sans");
  XFORML mirrored = xform;
  mirrored.eM11 = -mirrored.eM11;
  TextFontRecord eudcFamily = record, eudcFace = record;
  std::strcpy(eudcFamily.familyName, "EUDC");
  std::strcpy(eudcFace.faceName, "EUDC");
  const struct {
    const char* what;
    XFORML xform;
    TextFontRecord record;
  } cases[] = {{"mirrored", mirrored, record}, {"EUDC family", xform, eudcFamily}, {"EUDC face", xform, eudcFace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(GlyphSendString(pdev, hi.font, hi.str, hi.Metrics(), c.xform, c.record));
    const std::vector<Sent> sent = Commands();
    ASSERT_EQ(sent.size(), 3u);
    for (const Sent& s : sent) {
      EXPECT_EQ(s.opcode, 87);
      EXPECT_NE(LeU32(s.bytes.data() + 52), 0u) << "every glyph with its bitmap";
    }
    EXPECT_TRUE(Cached().empty());
  }
  // A name that only begins with EUDC is cached as usual.
  std::strcpy(eudcFamily.familyName, "EUDC2");
  ASSERT_TRUE(GlyphSendString(pdev, hi.font, hi.str, hi.Metrics(), xform, eudcFamily));
  EXPECT_EQ(Of(Commands(), 85).size(), 1u);
  EXPECT_EQ(Cached().size(), 2u);
}

TextFontRecord Record(uint8_t textKind) {
  TextFontRecord r{};
  r.textKind = textKind;
  return r;
}

// A copy of an engine string whose positions the test may change (the engine
// hands out positions only by enumeration).
struct OwnString {
  STROBJ so;
  std::vector<GLYPHPOS> glyphs;
  explicit OwnString(const EngineString& s) : so(*s.str), glyphs(Glyphs(s)) { so.pgp = glyphs.data(); }
};

TEST_F(GlyphTest, RunWithAnUndeliveredGlyph) {
  EngineString abc("DejaVu Sans", 40, 0, u"abc", POINTL{100, 200});
  ASSERT_NE(abc.str, nullptr);
  const std::vector<POINTL> corner = Corners(abc);
  const TextFontRecord record = Record(kTextKindCharacters);
  const auto entry = [](const Bytes& run, int i) {
    const uint8_t* e = run.data() + 36 + 6 * i;
    return std::vector<int>{static_cast<int16_t>(e[0] | e[1] << 8), static_cast<int16_t>(e[2] | e[3] << 8),
                            e[4] | e[5] << 8};
  };
  // The first glyph missing: the run starts at the background's corner, its
  // entry is (0, 0), and the next entry steps from that corner.
  {
    OwnString own(abc);
    own.glyphs[0].hg = HGLYPH_INVALID;
    ASSERT_TRUE(GlyphSendRun(pdev, abc.font, &own.so, abc.Metrics(), record));
    const std::vector<Sent> sent = Commands();
    EXPECT_EQ(Chars(Of(sent, 84)), u"bc");
    const Bytes run = Of(sent, 85).at(0).bytes;
    const RECTL& bk = abc.str->rclBkGround;
    EXPECT_EQ(LeS32(run.data() + 24), bk.left);
    EXPECT_EQ(LeS32(run.data() + 28), bk.top);
    EXPECT_EQ(entry(run, 0), (std::vector<int>{0, 0, 'a'}));
    EXPECT_EQ(entry(run, 1), (std::vector<int>{corner[1].x - bk.left, corner[1].y - bk.top, 'b'}));
    EXPECT_EQ(entry(run, 2), (std::vector<int>{corner[2].x - corner[1].x, corner[2].y - corner[1].y, 'c'}));
  }
  // A middle glyph missing: (0, 0), and the next steps from the one before it.
  GlyphCacheFlush(pdev);
  {
    OwnString own(abc);
    own.glyphs[1].hg = HGLYPH_INVALID;
    ASSERT_TRUE(GlyphSendRun(pdev, abc.font, &own.so, abc.Metrics(), record));
    const Bytes run = Of(Commands(), 85).at(0).bytes;
    EXPECT_EQ(LeS32(run.data() + 24), corner[0].x);
    EXPECT_EQ(entry(run, 1), (std::vector<int>{0, 0, 'b'}));
    EXPECT_EQ(entry(run, 2), (std::vector<int>{corner[2].x - corner[0].x, corner[2].y - corner[0].y, 'c'}));
  }
}

TEST_F(GlyphTest, StepsBeyondSixteenBitsGoGlyphByGlyph) {
  EngineString ab("DejaVu Sans", 40, 0, u"ab", POINTL{100, 200});
  ASSERT_NE(ab.str, nullptr);
  OwnString own(ab);
  own.glyphs[1].ptl.x += 40000;
  own.so.rclBkGround.right += 40000;
  const TextFontRecord record = Record(kTextKindCharacters);
  ASSERT_TRUE(GlyphSendRun(pdev, ab.font, &own.so, ab.Metrics(), record));
  const std::vector<Sent> sent = Commands();
  EXPECT_EQ(Chars(Of(sent, 84)), u"ab");  // downloaded first
  EXPECT_TRUE(Of(sent, 85).empty());
  const std::vector<Sent> placed = Of(sent, 83);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(LeU32(placed[1].bytes.data() + 52), 0u);  // held: no bitmap again
  EXPECT_EQ(LeS32(placed[1].bytes.data() + 8) - LeS32(placed[0].bytes.data() + 8),
            Corners(ab)[1].x - Corners(ab)[0].x + 40000);
}

TEST_F(GlyphTest, PoolFailuresFlushTheCacheAndFallBack) {
  EngineString h("DejaVu Sans", 40, 0, u"H", POINTL{100, 200});
  ASSERT_NE(h.str, nullptr);
  const TextFontRecord record = Record(kTextKindCharacters);
  // Placed glyphs: no buffer the first time: the cache is flushed and the
  // buffer asked for again.
  ASSERT_NE(GlyphCacheInsert(pdev, 5, 1, 0, 'x', 2), nullptr);
  VxHeapFailAfter(0);
  ASSERT_TRUE(GlyphSendEach(pdev, h.font, h.str, h.Metrics(), true, record));
  EXPECT_EQ(pdev->glyphCache->generation, 1);
  EXPECT_EQ(Cached(), std::vector<std::string>{std::to_string(h.font->iUniq) + "/72/2"});
  EXPECT_NE(LeU32(Of(Commands(), 83).at(0).bytes.data() + 52), 0u);
  GlyphCacheFlush(pdev);
  // No room for the entry after the command: the cache is flushed, the call
  // goes on.
  VxHeapFailAfter(1);
  ASSERT_TRUE(GlyphSendEach(pdev, h.font, h.str, h.Metrics(), true, record));
  EXPECT_TRUE(Cached().empty());
  EXPECT_EQ(Of(Commands(), 83).size(), 1u);

  // The download pass cannot remember the glyph: the string goes as uncached
  // images instead, after a flush.
  const uint16_t before = pdev->glyphCache->generation;
  VxHeapFailAfter(1);
  ASSERT_TRUE(GlyphSendRun(pdev, h.font, h.str, h.Metrics(), record));
  const std::vector<Sent> sent = Commands();
  EXPECT_EQ(Of(sent, 84).size(), 1u);  // the definition that was already written
  EXPECT_TRUE(Of(sent, 85).empty());
  EXPECT_EQ(Of(sent, 87).size(), 1u);
  EXPECT_EQ(pdev->glyphCache->generation, before + 1);
  // No room for the run's entries (the glyph already held).
  ASSERT_TRUE(GlyphSendRun(pdev, h.font, h.str, h.Metrics(), record));
  VxHeapFailAfter(0);
  SetLastError(0);
  EXPECT_FALSE(GlyphSendRun(pdev, h.font, h.str, h.Metrics(), record));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(GlyphTest, ManyGlyphsBlanksAndGlyphIndices) {
  // More glyphs than the cache has buckets, each downloaded once.
  std::u16string text;
  for (char16_t c = 0x4E00; text.size() < 1500; ++c) text.push_back(c);
  text += u"\u4E00";
  EngineString many("", 16, 0, text, POINTL{100, 200});
  ASSERT_NE(many.str, nullptr);
  ASSERT_TRUE(Draw(many));
  std::vector<Sent> sent = Commands();
  EXPECT_EQ(Of(sent, 84).size(), 1500u);
  ASSERT_EQ(Of(sent, 85).size(), 1u);
  EXPECT_EQ(Of(sent, 85)[0].bytes.size(), 36 + (text.size() * 6 + 3) / 4 * 4);
  EXPECT_EQ(pdev->glyphCache->entries, 1500u);
  ASSERT_TRUE(Draw(many));
  sent = Commands();
  EXPECT_TRUE(Of(sent, 84).empty());
  EXPECT_EQ(Of(sent, 85).size(), 1u);

  // Blanks, turned: the engine gives a space an empty bitmap, which goes raw
  // (encoding 0) with its whole raw length, and once only.
  EngineString blank("DejaVu Sans", 40, 450, u"  ", POINTL{100, 200});
  ASSERT_TRUE(Draw(blank));
  const std::vector<Sent> placed = Of(Commands(), 83);
  ASSERT_EQ(placed.size(), 2u);
  const uint8_t* p = placed[0].bytes.data();
  const uint32_t raw = (LeU32(p + 44) + 7) / 8 * LeU32(p + 48);
  ASSERT_GT(raw, 0u);
  EXPECT_EQ(LeU32(p + 52), raw);
  EXPECT_EQ(p[62], kGlyphRaw);
  for (uint32_t i = 0; i < raw; ++i) EXPECT_EQ(p[64 + i], 0);
  EXPECT_EQ(LeU32(placed[1].bytes.data() + 52), 0u);
  EXPECT_EQ(placed[1].bytes[2], 0x48);

  // Glyph indices: flags 4, and their own keys.
  EngineString ab("DejaVu Sans", 40, 0, u"ab", POINTL{100, 300});
  OwnString own(ab);
  own.so.flAccel |= SO_GLYPHINDEX_TEXTOUT;
  const TextFontRecord indices = Record(kTextKindGlyphIndices);
  ASSERT_TRUE(GlyphSendRun(pdev, ab.font, &own.so, ab.Metrics(), indices));
  sent = Commands();
  ASSERT_EQ(Of(sent, 84).size(), 2u);
  EXPECT_EQ(Of(sent, 84)[0].bytes[2], kGlyphFlagIndices);
  EXPECT_EQ(Of(sent, 85).at(0).bytes[2], kGlyphFlagIndices);
}

TEST_F(GlyphTest, ApplicationJobsAndUnreadableStrings) {
  EngineString s("DejaVu Sans", 50, 0, u"ab", POINTL{20, 60});
  // An application-driven job never downloads glyphs.
  pdev->apiUse = 1;
  ASSERT_TRUE(Draw(s));
  std::vector<Sent> sent = Commands();
  EXPECT_EQ(Of(sent, 82).size(), 1u);
  EXPECT_TRUE(Of(sent, 86).empty());
  pdev->apiUse = 0;
  // A string without its source text.
  OwnString own(s);
  own.so.pwszOrg = nullptr;
  const TextFontRecord record = Record(kTextKindCharacters);
  for (bool cache : {false, true}) {
    SetLastError(0);
    EXPECT_FALSE(GlyphSendEach(pdev, s.font, &own.so, s.Metrics(), cache, record));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(GlyphSendRun(pdev, s.font, &own.so, s.Metrics(), record));
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace voxt::test
