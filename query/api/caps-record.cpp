// The all-caps record and the table of records handed out (caps-record.h).
#include "query/api/caps-record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/model/sys-services.h"
#include "query/api/caps-dispatch.h"
#include "query/api/session.h"
#include "query/api/status-table.h"
#include "query/api/versions.h"

namespace {

using Record = VOXTDRV_ALL_CAPS_RECORD;

// The kind decides how Builder::Fill asks for the capability and how many bytes
// FieldsTileTheRecord expects the field to take.
enum Kind : uint32_t {
  kAnswer,  // the answer as it came
  kList,    // a count and a block of elements
  kPair16,  // the two 16-bit values the query writes
  kPair32,  // the two 32-bit values the query writes
};

// One field of the record: the capability it holds, where, and when it is
// filled: the status's bit is set, the version in effect is at least
// `version`, and the answer of capability `after` (when not 0) is not 0.
struct Field {
  uint32_t caps;
  Kind kind;
  // These positions are byte offsets into the record.
  uint32_t at;         // the field, or a list's count
  uint32_t pointerAt;  // a list's block pointer
  uint32_t elementBytes;
  uint32_t status;
  // 0 lets the field in for every version that is not negative.
  uint32_t version;
  // Its row must stand earlier in the table, because the answer is read back from the record while
  // the later rows are being filled.
  uint32_t after;
};

#define At(field) offsetof(Record, field)
// The rows follow the layout of the record, not the capability numbers: 66 and 67 come right after
// 57, and 257 follows 60. A new row belongs where its field lies, or the layout check below fails
// to compile.
constexpr Field kFields[] = {
    {1, kAnswer, At(caps1), 0, 0, 1, 0, 0},
    {2, kList, At(caps2Count), At(caps2List), 4, 2, 0, 0},
    {3, kList, At(caps3Count), At(caps3List), 24, 2, 0, 0},
    {4, kList, At(caps4Count), At(caps4List), 4, 3, 0, 0},
    {5, kList, At(caps5Count), At(caps5List), 64, 3, 0, 0},
    {6, kList, At(caps6Count), At(caps6List), 4, 4, 0, 0},
    {7, kList, At(caps7Count), At(caps7List), 64, 4, 0, 0},
    {8, kAnswer, At(caps8), 0, 0, 5, 0, 0},
    {9, kAnswer, At(caps9), 0, 0, 6, 0, 0},
    {10, kList, At(caps10Count), At(caps10List), 4, 7, 0, 0},
    {11, kList, At(caps11Count), At(caps11List), 64, 7, 0, 0},
    {12, kList, At(caps12Count), At(caps12List), 8, 7, 0, 0},
    {13, kPair16, At(caps13), 0, 0, 7, 0, 0},
    {14, kPair16, At(caps14), 0, 0, 7, 0, 0},
    {15, kList, At(caps15Count), At(caps15List), 4, 8, 0, 0},
    {16, kList, At(caps16Count), At(caps16List), 64, 8, 0, 0},
    {17, kAnswer, At(caps17), 0, 0, 9, 0, 0},
    {18, kList, At(caps18Count), At(caps18List), 4, 10, 0, 0},
    {19, kAnswer, At(caps19), 0, 0, 11, 0, 0},
    {20, kPair16, At(caps20), 0, 0, 11, 0, 0},
    {21, kPair16, At(caps21), 0, 0, 11, 0, 0},
    {22, kAnswer, At(caps22), 0, 0, 12, 0, 0},
    {23, kAnswer, At(caps23), 0, 0, 13, 0, 0},
    {24, kAnswer, At(caps24), 0, 0, 14, 0, 0},
    {25, kAnswer, At(caps25), 0, 0, 15, 0, 0},
    {26, kAnswer, At(caps26), 0, 0, 15, 0, 0},
    {27, kAnswer, At(caps27), 0, 0, 15, 0, 0},
    {28, kAnswer, At(caps28), 0, 0, 15, 0, 0},
    {29, kAnswer, At(caps29), 0, 0, 15, 0, 0},
    {30, kList, At(caps30Count), At(caps30List), 4, 16, 0, 0},
    {31, kAnswer, At(caps31), 0, 0, 17, 0, 0},
    {32, kList, At(caps32Count), At(caps32List), 4, 17, 0, 31},
    {33, kList, At(caps33Count), At(caps33List), 64, 17, 0, 31},
    {34, kAnswer, At(caps34), 0, 0, 18, 0, 0},
    {35, kAnswer, At(caps35), 0, 0, 18, 0, 34},
    {36, kAnswer, At(caps36), 0, 0, 18, 0, 34},
    {37, kAnswer, At(caps37), 0, 0, 18, 0, 34},
    {38, kAnswer, At(caps38), 0, 0, 18, 0, 34},
    {39, kList, At(caps39Count), At(caps39List), 4, 19, 0, 0},
    {40, kList, At(caps40Count), At(caps40List), 4, 20, 0, 0},
    {41, kList, At(caps41Count), At(caps41List), 4, 21, 0, 0},
    {42, kAnswer, At(caps42), 0, 0, 22, 0, 0},
    {43, kAnswer, At(caps43), 0, 0, 23, 0, 0},
    {44, kAnswer, At(caps44), 0, 0, 24, 0, 0},
    {45, kList, At(caps45Count), At(caps45List), 4, 25, 0, 0},
    {46, kAnswer, At(caps46), 0, 0, 26, 0, 0},
    {47, kList, At(caps47Count), At(caps47List), 4, 27, 0, 0},
    {48, kAnswer, At(caps48), 0, 0, 28, 0, 0},
    {49, kAnswer, At(caps49), 0, 0, 29, 0, 0},
    {50, kAnswer, At(caps50), 0, 0, 30, 0, 0},
    {51, kAnswer, At(caps51), 0, 0, 31, 0, 0},
    {52, kAnswer, At(caps52), 0, 0, 32, 0, 0},
    {53, kAnswer, At(caps53), 0, 0, 33, 0, 0},
    {54, kList, At(caps54Count), At(caps54List), 4, 34, 0, 0},
    {55, kAnswer, At(caps55), 0, 0, 35, 0, 0},
    {56, kList, At(caps56Count), At(caps56List), 4, 13, 0, 0},
    {57, kAnswer, At(caps57), 0, 0, 36, 0, 0},
    {66, kList, At(caps66Count), At(caps66List), 4, 20, 6, 0},
    {67, kList, At(caps67Count), At(caps67List), 4, 21, 6, 0},
    {60, kAnswer, At(caps60), 0, 0, 38, 6, 0},
    {257, kAnswer, At(caps257), 0, 0, 257, 6, 0},
    {61, kList, At(caps61Count), At(caps61List), 4, 39, 6, 0},
    {62, kAnswer, At(caps62), 0, 0, 40, 6, 0},
    {258, kAnswer, At(caps258), 0, 0, 40, 6, 0},
    {259, kAnswer, At(caps259), 0, 0, 40, 6, 0},
    {63, kAnswer, At(caps63), 0, 0, 41, 6, 0},
    {260, kAnswer, At(caps260), 0, 0, 41, 6, 0},
    {261, kAnswer, At(caps261), 0, 0, 41, 6, 0},
    {64, kAnswer, At(caps64), 0, 0, 42, 6, 0},
    {262, kAnswer, At(caps262), 0, 0, 42, 6, 0},
    {263, kAnswer, At(caps263), 0, 0, 42, 6, 0},
    {65, kAnswer, At(caps65), 0, 0, 43, 6, 0},
    {264, kAnswer, At(caps264), 0, 0, 43, 6, 0},
    {265, kAnswer, At(caps265), 0, 0, 43, 6, 0},
    {266, kList, At(caps266Count), At(caps266List), 4, 259, 6, 0},
    {267, kList, At(caps267Count), At(caps267List), 64, 259, 6, 0},
    {268, kList, At(caps268Count), At(caps268List), 4, 260, 6, 0},
    {269, kList, At(caps269Count), At(caps269List), 64, 260, 6, 0},
    {270, kAnswer, At(caps270), 0, 0, 258, 6, 0},
    {271, kList, At(caps271Count), At(caps271List), 4, 261, 6, 0},
    {272, kList, At(caps272Count), At(caps272List), 64, 261, 6, 0},
    {69, kAnswer, At(caps69), 0, 0, 45, 6, 0},
    {273, kAnswer, At(caps273), 0, 0, 263, 6, 0},
    {274, kAnswer, At(caps274), 0, 0, 264, 6, 0},
    {275, kList, At(caps275Count), At(caps275List), 4, 264, 6, 0},
    {70, kAnswer, At(caps70), 0, 0, 46, 6, 0},
    {71, kAnswer, At(caps71), 0, 0, 47, 6, 0},
    {72, kAnswer, At(caps72), 0, 0, 48, 6, 0},
    {73, kAnswer, At(caps73), 0, 0, 49, 6, 0},
    {74, kAnswer, At(caps74), 0, 0, 50, 6, 0},
    {75, kList, At(caps75Count), At(caps75List), 4, 51, 6, 0},
    {76, kAnswer, At(caps76), 0, 0, 19, 6, 0},
    {77, kList, At(caps77Count), At(caps77List), 4, 16, 6, 0},
    {78, kAnswer, At(caps78), 0, 0, 16, 6, 0},
    {79, kAnswer, At(caps79), 0, 0, 47, 6, 0},
    {80, kAnswer, At(caps80), 0, 0, 52, 6, 0},
    {81, kAnswer, At(caps81), 0, 0, 53, 6, 0},
    {82, kAnswer, At(caps82), 0, 0, 54, 6, 0},
    {83, kAnswer, At(caps83), 0, 0, 10, 6, 0},
    {276, kAnswer, At(caps276), 0, 0, 265, 6, 0},
    {277, kList, At(caps277Count), At(caps277List), 4, 266, 6, 0},
    {278, kList, At(caps278Count), At(caps278List), 4, 267, 6, 0},
    {279, kList, At(caps279Count), At(caps279List), 64, 267, 6, 0},
    {280, kAnswer, At(caps280), 0, 0, 268, 6, 0},
    {281, kList, At(caps281Count), At(caps281List), 4, 269, 6, 0},
    {282, kList, At(caps282Count), At(caps282List), 64, 269, 6, 0},
    {85, kList, At(caps85Count), At(caps85List), 4, 56, 6, 0},
    {86, kList, At(caps86Count), At(caps86List), 64, 56, 6, 0},
    {84, kAnswer, At(caps84), 0, 0, 55, 6, 0},
    {87, kAnswer, At(caps87), 0, 0, 57, 6, 0},
    {88, kAnswer, At(caps88), 0, 0, 58, 6, 0},
    {89, kAnswer, At(caps89), 0, 0, 59, 6, 0},
    {90, kAnswer, At(caps90), 0, 0, 59, 6, 0},
    {91, kAnswer, At(caps91), 0, 0, 59, 6, 0},
    {92, kList, At(caps92Count), At(caps92List), 4, 60, 6, 0},
    {93, kList, At(caps93Count), At(caps93List), 4, 61, 6, 0},
    {94, kAnswer, At(caps94), 0, 0, 62, 6, 0},
    {95, kAnswer, At(caps95), 0, 0, 63, 6, 0},
    {96, kAnswer, At(caps96), 0, 0, 64, 6, 0},
    {97, kAnswer, At(caps97), 0, 0, 65, 6, 0},
    {98, kAnswer, At(caps98), 0, 0, 66, 6, 0},
    {99, kAnswer, At(caps99), 0, 0, 67, 6, 0},
    {100, kAnswer, At(caps100), 0, 0, 67, 6, 0},
    {101, kAnswer, At(caps101), 0, 0, 28, 14, 0},
    {102, kAnswer, At(caps102), 0, 0, 28, 14, 0},
    {103, kList, At(caps103Count), At(caps103List), 4, 15, 14, 0},
    {104, kList, At(caps104Count), At(caps104List), 4, 15, 14, 0},
    {105, kList, At(caps105Count), At(caps105List), 4, 14, 14, 0},
    {106, kList, At(caps106Count), At(caps106List), 4, 14, 14, 0},
    {107, kList, At(caps107Count), At(caps107List), 4, 5, 14, 0},
    {108, kAnswer, At(caps108), 0, 0, 68, 6, 0},
    {109, kList, At(caps109Count), At(caps109List), 4, 68, 6, 0},
    {110, kAnswer, At(caps110), 0, 0, 69, 6, 0},
    {111, kAnswer, At(caps111), 0, 0, 70, 6, 0},
    {112, kAnswer, At(caps112), 0, 0, 71, 6, 0},
    {113, kAnswer, At(caps113), 0, 0, 71, 6, 112},
    {114, kAnswer, At(caps114), 0, 0, 71, 6, 112},
    {115, kAnswer, At(caps115), 0, 0, 71, 6, 112},
    {116, kAnswer, At(caps116), 0, 0, 71, 6, 112},
    {117, kAnswer, At(caps117), 0, 0, 72, 6, 0},
    {118, kAnswer, At(caps118), 0, 0, 73, 6, 0},
    {119, kAnswer, At(caps119), 0, 0, 74, 6, 0},
    {120, kAnswer, At(caps120), 0, 0, 75, 6, 0},
    {121, kAnswer, At(caps121), 0, 0, 76, 6, 0},
    {122, kAnswer, At(caps122), 0, 0, 77, 6, 0},
    {123, kAnswer, At(caps123), 0, 0, 78, 6, 0},
    {124, kPair32, At(caps124), 0, 0, 7, 16, 0},
    {125, kPair32, At(caps125), 0, 0, 7, 16, 0},
    {126, kAnswer, At(caps126), 0, 0, 79, 6, 0},
    {127, kList, At(caps127Count), At(caps127List), 260, 3, 16, 0},
};
#undef At

// The expected number of kList rows, so that a list row dropped or given another kind stops the
// build of the program.
constexpr uint32_t kListCount = 50;

// The fields tile the record after the bitmap pointer, in order, with no gap
// but the unset word between a count and a pointer that must lie on 8 bytes.
constexpr bool FieldsTileTheRecord() {
  // The walk starts at 8, just after the bitmap pointer, and `next` is where the following field
  // has to begin.
  uint32_t next = sizeof(uint8_t*), lists = 0;
  for (const Field& f : kFields) {
    if (f.at != next) return false;
    switch (f.kind) {
      case kAnswer: case kPair16: next += 4; break;
      case kPair32: next += 8; break;
      case kList:
        // A count at offset 12 has its pointer right behind it at 16. A count at 24 would put it
        // at 28, so a word is left unset and the pointer lies at 32.
        if (f.pointerAt % 8 != 0 || f.pointerAt != (f.at % 8 == 4 ? f.at + 4 : f.at + 8)) return false;
        next = f.pointerAt + 8;
        ++lists;
        break;
    }
  }
  // Ending exactly at the record size proves that no field at the end is without a row.
  return next == VOXTDRV_ALL_CAPS_RECORD_BYTES && lists == kListCount;
}

static_assert(sizeof(void*) == 8, "the record's pointers are 64-bit");
static_assert(sizeof(Record) == VOXTDRV_ALL_CAPS_RECORD_BYTES);
static_assert(offsetof(Record, statusBitmap) == 0);
static_assert(FieldsTileTheRecord());
// The tiling test compares the table only with the struct, so a change made to both would pass it.
// These fixed offsets catch a shift in the layout that callers read.
static_assert(offsetof(Record, caps2List) == 16 && offsetof(Record, caps3List) == 32);
static_assert(offsetof(Record, caps13) == 160 && offsetof(Record, caps21) == 224);
static_assert(offsetof(Record, caps32Count) == 276 && offsetof(Record, caps35) == 308);
static_assert(offsetof(Record, caps66Count) == 468 && offsetof(Record, caps101) == 956);
static_assert(offsetof(Record, caps124) == 1112 && offsetof(Record, caps127List) == 1136);

// ---- the table of live records

struct Live {
  uint32_t id;
  Record* record;
};

// Guards both `g_live` and `g_nextId`, which are read and changed together when an id is given
// out.
std::mutex g_lock;
std::vector<Live> g_live;
// Ids start at 1 because 0 is the answer for a failed build.
uint32_t g_nextId = 1;

// The id is returned as int32_t, and a higher one would turn negative there.
constexpr uint32_t kIdMax = 0x7FFFFFFF;  // ids stay positive answers

// Takes no lock itself: Register calls it with `g_lock` held, and locking the mutex a second time
// in the same thread is not allowed.
bool IdInUse(uint32_t id) {
  return std::any_of(g_live.begin(), g_live.end(), [id](const Live& l) { return l.id == id; });
}

// The id of a newly built record, or 0 when the table cannot grow.
uint32_t Register(Record* record) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Ids still in use are passed over, which matters once the numbers have wrapped. With 5 and 6
  // live and the next id at 5, the record gets 7 and the next try starts at 8.
  uint32_t id = g_nextId;
  while (IdInUse(id)) id = id == kIdMax ? 1 : id + 1;
  try {
    g_live.push_back(Live{id, record});
  } catch (...) {
    // The record was not taken over, so it is still the caller's to free, and the next id is
    // unchanged.
    return 0;
  }
  g_nextId = id == kIdMax ? 1 : id + 1;
  return id;
}

// Takes the entry of a record given by address or by id out of the table.
Record* Unregister(const void* handle) {
  // The handle may be an address or an id carried in a pointer. It is only compared, never
  // followed, so a value that matches no entry does no harm here.
  const auto asId = reinterpret_cast<uintptr_t>(handle);
  std::lock_guard<std::mutex> lock(g_lock);
  for (size_t i = 0; i < g_live.size(); ++i) {
    if (g_live[i].record != handle && g_live[i].id != asId) continue;
    Record* record = g_live[i].record;
    // The last entry fills the gap, so removal moves nothing else but does not keep the order.
    // Nothing here relies on the order, as each lookup scans the table.
    g_live[i] = g_live.back();
    g_live.pop_back();
    return record;
  }
  return nullptr;
}

// ---- blocks of a record

void*& PointerAt(Record* r, uint32_t at) {
  // Returns a reference into the record, so the same helper serves to store a block and to find it
  // for freeing. The compile-time check that `pointerAt` is a multiple of 8 keeps the access
  // aligned.
  return *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(r) + at);
}

void Store32(Record* r, uint32_t at, int32_t v) { std::memcpy(reinterpret_cast<unsigned char*>(r) + at, &v, 4); }

int32_t Load32(const Record* r, uint32_t at) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(r) + at, 4);
  return v;
}

// Frees the record with the bitmap and every list block it points to.
void FreeRecord(Record* r) {
  if (!r) return;
  SysFree(r->statusBitmap);
  for (const Field& f : kFields)
    if (f.kind == kList) SysFree(PointerAt(r, f.pointerAt));
  // The record goes last, since the pointers to its blocks are read out of it.
  SysFree(r);
}

// ---- the build

class Builder {
 public:
  // The builder does not own the record. CapsBuildAllCapsRecordWith frees it when a step fails.
  Builder(DriverContext* ctx, CapsAskFn ask, Record* record) : ctx_(ctx), ask_(ask), r_(record) {}

  // The supported-status bitmap into the record: false when it cannot be had.
  bool FetchBitmap() {
    // Without a buffer the query answers the size in bytes, which then serves as the allocation
    // size and as the capacity of the second call.
    const int32_t size = ask_(ctx_, kCapsStatusBitmap, nullptr, 0);
    if (size < 1) return false;
    auto* block = static_cast<uint8_t*>(SysAllocZero(size));
    if (!block) return false;
    const int32_t got = ask_(ctx_, kCapsStatusBitmap, block, static_cast<uint32_t>(size));
    if (got < 1) {
      // The block is not in the record yet, so FreeRecord could not find it. Once it is stored in
      // `statusBitmap`, the record owns it.
      SysFree(block);
      return false;
    }
    r_->statusBitmap = block;
    // The copy is bounded by the answer, the block and the local array. When fewer bytes arrive,
    // the rest of `bitmap_` stays zero and those statuses count as unsupported.
    std::memcpy(bitmap_, block, std::min<size_t>(static_cast<size_t>(std::min(got, size)), sizeof bitmap_));
    return true;
  }

  // Every field its status, version and controlling answer let in.
  bool FillFields(int32_t version) {
    // Table order matters here: a controlling answer must be in the record before the fields that
    // depend on it are reached.
    for (const Field& f : kFields) {
      // A field passed over keeps its zero from the allocation. The comparison is signed, so a
      // negative version lets nothing in instead of passing as a huge number.
      if (!StatusSupported(f.status) || version < static_cast<int32_t>(f.version)) continue;
      // When capability 31 answered 0, or was itself passed over, 32 and 33 are left out. An
      // answer of -1 is not 0 and lets them in.
      if (f.after && Load32(r_, AnswerAt(f.after)) == 0) continue;
      // One field that cannot be filled ends the whole build, so a record with a failed list is
      // never handed out.
      if (!Fill(f)) return false;
    }
    return true;
  }

 private:
  bool StatusSupported(uint32_t status) const { return ApiBitmapTest(bitmap_, status) != 0; }

  // The offset of capability `caps`'s answer field.
  static uint32_t AnswerAt(uint32_t caps) {
    // Each `after` in the table (31, 34 and 112) has a row of its own of kind kAnswer, so the
    // offset found is that of a plain 32-bit answer.
    for (const Field& f : kFields)
      if (f.caps == caps) return f.at;
    return 0;
  }

  bool Fill(const Field& f) {
    switch (f.kind) {
      case kAnswer:
        // The answer is stored as it comes, negative ones included, so this kind never fails the
        // build.
        Store32(r_, f.at, ask_(ctx_, f.caps, nullptr, 0));
        return true;
      case kPair16:
      case kPair32: {
        // Eight zeroed bytes have room for either kind of pair. The result of the query is not
        // looked at, so whatever it leaves unwritten goes into the record as zero.
        unsigned char pair[8] = {};
        ask_(ctx_, f.caps, pair, 1);
        std::memcpy(reinterpret_cast<unsigned char*>(r_) + f.at, pair, f.kind == kPair16 ? 4 : 8);
        return true;
      }
      case kList:
        return FillList(f);
    }
    return false;
  }

  // A list: its count asked first, then a block of that many elements filled.
  // A dependent list (watermarks) must not be empty.
  bool FillList(const Field& f) {
    const int32_t n = ask_(ctx_, f.caps, nullptr, 0);
    // An empty list is a failure only where a controlling answer let it in. Otherwise the count
    // stays 0 and the block pointer null.
    if (n < 0 || (n == 0 && f.after)) return false;
    if (n == 0) return true;
    // The product is formed in 64 bits: 40000000 elements of 64 bytes are 2560000000 bytes, more
    // than an int32_t holds.
    void* block = SysAllocZero(int64_t{n} * f.elementBytes);
    if (!block) return false;
    const int32_t m = ask_(ctx_, f.caps, block, static_cast<uint32_t>(n));
    // The count said there were elements, so an empty answer now fails as an error does. The block
    // is not in the record yet and must be freed here.
    if (m < 1) {
      SysFree(block);
      return false;
    }
    // The stored count never exceeds the block. If 4 elements were allocated and the query now
    // answers 6, the record says 4.
    Store32(r_, f.at, std::min(m, n));
    // From here on the block belongs to the record, and FreeRecord releases it even if a later
    // field fails.
    PointerAt(r_, f.pointerAt) = block;
    return true;
  }

  DriverContext* ctx_;
  CapsAskFn ask_;
  Record* r_;
  uint8_t bitmap_[kApiBitmapBytes] = {};
};

}  // namespace

int32_t CapsBuildAllCapsRecordWith(DriverContext* ctx, CapsAskFn ask, void* out) {
  // The caller's pointer is cleared before anything can fail, so after an answer of 0 it is null.
  // It is copied bytewise because `out` is untyped and need not be aligned.
  if (out) std::memset(out, 0, sizeof(Record*));
  auto* record = static_cast<Record*>(SysAllocZero(sizeof(Record)));
  if (!record) return 0;
  Builder build(ctx, ask, record);
  // The bitmap comes first because each field is tested against it. Registering comes last, so
  // CapsFindAllCapsRecord can only find records that are complete.
  const uint32_t id = build.FetchBitmap() && build.FillFields(ApiGetVersion()) ? Register(record) : 0;
  if (!id) {
    // Whichever step failed, the record is not in the table, so it can be freed directly along
    // with the blocks it has gathered so far.
    FreeRecord(record);
    ApiSetLastError(ctx, VOXTDRV_ERROR_GENERAL);
    return 0;
  }
  if (out) std::memcpy(out, &record, sizeof record);
  return static_cast<int32_t>(id);
}

int32_t CapsBuildAllCapsRecord(DriverContext* ctx, void* out) {
  // The capabilities are asked through ApiGetCaps, the same call for the count and for the
  // contents.
  return CapsBuildAllCapsRecordWith(ctx, ApiGetCaps, out);
}

int32_t CapsFreeAllCapsRecord(void* record) {
  if (!record) return 1;
  // The entry leaves the table under the lock before anything is freed. If two threads free the
  // same record, only one of them gets it and the other answers 0.
  Record* live = Unregister(record);
  if (!live) return 0;
  FreeRecord(live);
  return 1;
}

const VOXTDRV_ALL_CAPS_RECORD* CapsFindAllCapsRecord(uint32_t id) {
  // The lock covers the search only. The pointer returned still belongs to the table and is valid
  // until CapsFreeAllCapsRecord is called for that record.
  std::lock_guard<std::mutex> lock(g_lock);
  for (const Live& l : g_live)
    if (l.id == id) return l.record;
  return nullptr;
}
