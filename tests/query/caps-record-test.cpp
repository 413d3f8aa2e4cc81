// The all-caps record: its layout as programs read it, the build from the
// capability answers (injected here, so that every field can be told apart),
// the build's failures, and the table of records handed out.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "handle-fixture.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-record.h"

namespace voxt::test {
namespace {

using Record = VOXTDRV_ALL_CAPS_RECORD;

// Injected answers: without a buffer every capability answers its own id (so
// a list has that many elements), a value list holds id * 100 + i, a name list
// "n<id>" in each slot, a pair (id, id + 1000); the bitmap marks every status
// but those in `clear`. `size` and `fill` override the answers without and
// with a buffer.
struct Answers {
  std::map<uint32_t, int32_t> size;
  std::map<uint32_t, int32_t> fill;
  std::set<uint32_t> clear;
};
Answers g_answers;

uint32_t SlotBytes(uint32_t id) {
  switch (id) {
    case 3: return 24;
    case 127: return 260;
    case 5: case 7: case 11: case 16: case 33: case 86: case 267: case 269: case 272: case 279: case 282: return 64;
    case 12: return 8;
    default: return 4;
  }
}

int32_t FakeAsk(DriverContext*, uint32_t id, void* buffer, uint32_t capacity) {
  const bool pair = id == 13 || id == 14 || id == 20 || id == 21 || id == 124 || id == 125;
  const int32_t bitmapBytes = ApiGetVersion() < 6 ? 32 : 64;
  const int32_t size = id == kCapsStatusBitmap ? bitmapBytes : static_cast<int32_t>(id);
  if (!buffer) return g_answers.size.count(id) ? g_answers.size[id] : size;
  auto* out = static_cast<char*>(buffer);
  if (pair) {
    const int32_t v[2] = {static_cast<int32_t>(id), static_cast<int32_t>(id + 1000)};
    const uint16_t half[2] = {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1])};
    if (id >= 124) std::memcpy(out, v, sizeof v);
    else std::memcpy(out, half, sizeof half);
    return 1;
  }
  if (id == kCapsStatusBitmap) {
    std::memset(out, 0xFF, capacity);
    for (uint32_t s : g_answers.clear) out[(s - 1) / 8] = static_cast<char>(out[(s - 1) / 8] & ~(0x80 >> ((s - 1) % 8)));
  } else {
    const uint32_t slot = SlotBytes(id);
    for (uint32_t i = 0; i < capacity; ++i) {
      if (slot > 8) {
        std::snprintf(out + size_t{slot} * i, slot, "n%u", id);
      } else {
        const int32_t v = static_cast<int32_t>(id * 100 + i);
        for (uint32_t k = 0; k < slot; k += 4) std::memcpy(out + size_t{slot} * i + k, &v, 4);
      }
    }
  }
  return g_answers.fill.count(id) ? g_answers.fill[id] : static_cast<int32_t>(capacity);
}

int32_t I32(const uint8_t* r, size_t at) {
  int32_t v;
  std::memcpy(&v, r + at, 4);
  return v;
}
const uint8_t* Ptr(const uint8_t* r, size_t at) {
  const uint8_t* p;
  std::memcpy(&p, r + at, 8);
  return p;
}
bool ZeroFrom(const uint8_t* r, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (r[i]) return false;
  return true;
}

class CapsRecord : public QueryHandleTest {
 protected:
  void SetUp() override {
    QueryHandleTest::SetUp();
    g_answers = Answers{};
  }
  void TearDown() override {
    g_answers = Answers{};
    QueryHandleTest::TearDown();
  }
  // Builds with the injected answers: the id, with the record in `record`.
  int32_t Build(const uint8_t** record) {
    Record* address = reinterpret_cast<Record*>(0x1);
    const int32_t id = CapsBuildAllCapsRecordWith(ctx, FakeAsk, &address);
    *record = reinterpret_cast<const uint8_t*>(address);
    if (id > 0) {
      EXPECT_EQ(CapsFindAllCapsRecord(static_cast<uint32_t>(id)), address);
    } else {
      EXPECT_EQ(address, nullptr);
    }
    return id;
  }
};

// Every kind of field at the offsets programs read, straight from the
// answers: answers, lists with their blocks, the unset words, the pairs.
TEST_F(CapsRecord, ACompleteRecordHoldsEveryAnswerAtItsOffset) {
  const uint8_t* r = nullptr;
  ApiSetLastError(ctx, 7);
  const int32_t id = Build(&r);
  ASSERT_GT(id, 0);
  EXPECT_EQ(LastError(), 7);
  const uint8_t* bitmap = Ptr(r, 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap[63], 0xFF);
  // Answer fields: offset, capability.
  for (auto [at, caps] : std::vector<std::pair<size_t, int32_t>>{
           {8, 1}, {104, 8}, {108, 9}, {200, 17}, {272, 31}, {304, 34}, {320, 38}, {448, 55}, {464, 57},
           {496, 60}, {500, 257}, {632, 270}, {872, 84}, {956, 101}, {1040, 108}, {1064, 112}, {1080, 116},
           {1128, 126}})
    EXPECT_EQ(I32(r, at), caps) << at;
  // Lists: count offset, pointer offset, capability, element bytes.
  struct ListAt { size_t count, pointer; uint32_t caps, slot; };
  for (const ListAt& l : std::vector<ListAt>{{12, 16, 2, 4}, {24, 32, 3, 24}, {144, 152, 12, 8}, {204, 208, 18, 4},
                                              {276, 280, 32, 4}, {288, 296, 33, 64}, {468, 472, 66, 4},
                                              {568, 576, 266, 4}, {1024, 1032, 107, 4}, {1132, 1136, 127, 260}}) {
    SCOPED_TRACE(l.caps);
    EXPECT_EQ(I32(r, l.count), static_cast<int32_t>(l.caps));
    if (l.pointer == l.count + 8) {
      EXPECT_EQ(I32(r, l.count + 4), 0);  // the unset word
    }
    const uint8_t* block = Ptr(r, l.pointer);
    ASSERT_NE(block, nullptr);
    const size_t last = size_t{l.slot} * (l.caps - 1);
    if (l.slot > 8) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + last)), "n" + std::to_string(l.caps));
    } else {
      EXPECT_EQ(I32(block, last), static_cast<int32_t>(l.caps * 100 + l.caps - 1));
    }
  }
  // Pairs: two 16-bit values, or two 32-bit ones from 1112 on.
  uint16_t half[2];
  std::memcpy(half, r + 164, 4);
  EXPECT_EQ(half[0], 14);
  EXPECT_EQ(half[1], 1014);
  std::memcpy(half, r + 220, 4);
  EXPECT_EQ(half[1], 1020);
  EXPECT_EQ(I32(r, 1112), 124);
  EXPECT_EQ(I32(r, 1124), 1125);

  // Handed back once by its address; then it is no longer live.
  void* address = const_cast<uint8_t*>(r);
  EXPECT_EQ(CapsFreeAllCapsRecord(address), 1);
  EXPECT_EQ(CapsFindAllCapsRecord(static_cast<uint32_t>(id)), nullptr);
}

// Only a live record is freed: a record handed back already, a block the
// build never handed out and an unknown id are refused; null answers 1.
TEST_F(CapsRecord, OnlyALiveRecordIsFreed) {
  const uint8_t* first = nullptr;
  const uint8_t* second = nullptr;
  const int32_t a = Build(&first);
  const int32_t b = Build(&second);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  auto asPointer = [](int32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); };
  EXPECT_EQ(CapsFreeAllCapsRecord(asPointer(a)), 1);  // by id
  EXPECT_EQ(CapsFreeAllCapsRecord(asPointer(a)), 0);
  EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(first)), 0);
  EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(Ptr(second, 16))), 0);  // a block inside a live record
  EXPECT_EQ(CapsFreeAllCapsRecord(nullptr), 1);
  EXPECT_NE(CapsFindAllCapsRecord(static_cast<uint32_t>(b)), nullptr);
  EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(second)), 1);
}

// Fields a status bit, the version or a controlling answer keeps out stay 0,
// and the build goes on.
TEST_F(CapsRecord, FieldsLeftOutStayZero) {
  struct Case {
    const char* name;
    int32_t version;
    std::map<uint32_t, int32_t> size;
    std::set<uint32_t> clear;
    size_t from, to;  // bytes that stay 0
    size_t filled;    // an answer field that is still filled
  };
  const Case cases[] = {
      {"version 5", 5, {}, {}, 468, 1144, 464},
      {"version 13", 13, {}, {}, 956, 1040, 1040},
      {"version 15", 15, {}, {}, 1112, 1128, 1128},
      {"version 15 names", 15, {}, {}, 1132, 1144, 1108},
      {"caps 31 answers 0", 18, {{31, 0}}, {}, 272, 304, 304},
      {"caps 34 answers 0", 18, {{34, 0}}, {}, 304, 324, 1040},
      {"caps 112 answers 0", 18, {{112, 0}}, {}, 1064, 1084, 1084},
      {"status 25 clear", 18, {}, {25}, 380, 392, 392},
      {"status 257 clear", 18, {}, {257}, 500, 504, 504},
      {"status 7 clear", 18, {}, {7}, 112, 168, 1128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.version);
    g_answers.size = c.size;
    g_answers.clear = c.clear;
    const uint8_t* r = nullptr;
    ASSERT_GT(Build(&r), 0);
    EXPECT_TRUE(ZeroFrom(r, c.from, c.to));
    EXPECT_NE(I32(r, c.filled), 0);
    if (c.name == std::string("status 7 clear")) {
      EXPECT_TRUE(ZeroFrom(r, 1112, 1128));  // caps 124 and 125 belong to status 7 too
    }
    EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(r)), 1);
  }
}

// A list that cannot be formed, an empty dependent list or a bitmap that
// cannot be had fails the whole build: 0, last error 100, nothing kept. An
// answer field's -1 is kept as it came.
TEST_F(CapsRecord, ABuildIsAllOrNothing) {
  struct Case {
    const char* name;
    std::map<uint32_t, int32_t> size, fill;
    int32_t version;
  };
  const Case failing[] = {
      {"a list's size -1", {{45, -1}}, {}, 18},
      {"a list's fill 0", {}, {{272, 0}}, 18},
      {"watermark list empty", {{31, 1}, {33, 0}}, {}, 18},
      {"bitmap size 0", {{0, 0}}, {}, 18},
      {"bitmap fill 0", {}, {{0, 0}}, 18},
      {"last error kept below 9", {{45, -1}}, {}, 8},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.name);
    Use(c.version);
    g_answers.size = c.size;
    g_answers.fill = c.fill;
    ApiGetSession(ctx)->lastError = 7;
    const uint8_t* r = nullptr;
    EXPECT_EQ(Build(&r), 0);
    EXPECT_EQ(LastError(), c.version >= 9 ? 100 : 7);
  }
  Use(18);
  g_answers = Answers{};
  g_answers.size = {{1, -1}, {45, 0}};
  const uint8_t* r = nullptr;
  ASSERT_GT(Build(&r), 0);
  EXPECT_EQ(I32(r, 8), -1);
  EXPECT_EQ(Ptr(r, 384), nullptr);  // an empty list: count 0, no block
  EXPECT_EQ(I32(r, 380), 0);
  EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(r)), 1);
}

// Out of memory at each allocation in turn: the record itself answers 0
// with the last error untouched, any later one 0 with last error 100.
TEST_F(CapsRecord, OutOfMemoryAtEveryStep) {
  for (uint32_t s = 1; s <= 512; ++s)
    if (s != 2) g_answers.clear.insert(s);  // status 2: lists 2 and 3
  for (int n = 0;; ++n) {
    SCOPED_TRACE(n);
    ApiGetSession(ctx)->lastError = 7;
    VxHeapFailAfter(n);
    const uint8_t* r = nullptr;
    const int32_t id = Build(&r);
    VxHeapFailAfter(-1);
    if (id > 0) {
      EXPECT_EQ(n, 4);  // the record, the bitmap, two lists
      EXPECT_EQ(CapsFreeAllCapsRecord(const_cast<uint8_t*>(r)), 1);
      break;
    }
    EXPECT_EQ(LastError(), n == 0 ? 7 : 100);
    ASSERT_LT(n, 4);
  }
}

// Through the library as a program calls it: this build's sample printer
// supports status 25, whose list cannot be formed for its driver type, so no
// record is ever built; handing back null answers 1 and a stray pointer is
// refused.
TEST_F(CapsRecord, ThisBuildRefusesTheRecord) {
  uint8_t bitmap[64] = {};
  ASSERT_EQ(ApiGetCapsByHandle(handle, kCapsStatusBitmap, nullptr), 64);
  ASSERT_EQ(ApiGetCapsByHandle(handle, kCapsStatusBitmap, bitmap), 64);
  ASSERT_TRUE(ApiBitmapTest(bitmap, 25));
  Record* record = nullptr;
  EXPECT_EQ(ApiGetCapsByHandle(handle, VOXTDRV_CAPS_BUILD_ALL, &record), 0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(LastError(), 100);
  EXPECT_EQ(ApiGetCapsByHandle(handle, VOXTDRV_CAPS_FREE_ALL, nullptr), 1);
  EXPECT_EQ(ApiGetCapsByHandle(handle, VOXTDRV_CAPS_FREE_ALL, bitmap), 0);
  EXPECT_EQ(ApiGetCapsByHandle(0, VOXTDRV_CAPS_BUILD_ALL, nullptr), -1);
}

}  // namespace
}  // namespace voxt::test
