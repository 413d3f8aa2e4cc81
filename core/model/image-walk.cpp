// Checking and relocating a packed image.
//
// One walk serves both: it visits every pointer field of the image once, in the
// order rules, nodes, header texts and groups, fonts. In the check it proves
// each target lies in the block and claims the target's bytes for one record;
// in the relocation it replaces each offset by an address. Claims make the
// walk finite and each field visited once: a record that is claimed again is a
// cycle or an overlap (refused), except a rule list, rule program or command
// text reached from a second reference, which is shared by design and walked
// only the first time. The walk writes nothing until it has accepted the
// block: the addresses are put in place at its end.
//
// The cache file's checksum can run alongside: a few of its words at each
// claim. Its chain of steps waits on itself, not on the walk, so the processor
// overlaps the two, and both take little more than the longer one alone.
#include <new>
#include <utility>
#include <vector>

#include "core/model/image-digest.h"
#include "core/model/image.h"
#include "core/model/rule-compile.h"
#include "core/model/sys-services.h"

namespace {

enum RecordType : uint8_t {
  kRecFree = 0,
  kRecHeader,
  kRecNode,
  kRecCommand,
  kRecText,
  kRecWide,
  kRecOption24,
  kRecOptionPage,
  kRecOptionSlot,
  kRecOptionFont,
  kRecArea,
  kRecBool,
  kRecRange,
  kRecString,
  kRecPapers,
  kRecNames,
  kRecFont,
  kRecFontArray,
  kRecProgram,
  kRecOptionRule,
  kRecActionStep,
  kRecSetRule,
  kRecAlertAction,
  kRecAlert,
  kRecRow,
  kRecBlock,
  kRecEntry,
  kRecCommandText,
};

constexpr int kMaxBlockDepth = 64;  // nested command blocks
constexpr uint8_t kStart = 0x80;    // marks a record's first byte in the claim map
// Checksum words digested at each claim: about the walk's own time per claim.
constexpr uint64_t kDigestWordsPerClaim = 8;

RecordType OptionType(ImageShape s) {
  switch (s) {
    case kShapePage: return kRecOptionPage;
    case kShapeSlot: return kRecOptionSlot;
    case kShapeFont: return kRecOptionFont;
    default: return kRecOption24;
  }
}

class Walk {
 public:
  Walk(BYTE* base, uint32_t size, bool relocate, ImageDigestRun* digest = nullptr)
      : b_(base), size_(size), relocate_(relocate), digest_(digest), tag_(size, kRecFree) {}

  // The walk; when it accepted the block, the addresses are put in place
  // (relocating) once `accept` agrees.
  template <class Accept>
  bool Run(Accept accept) {
    if (!Walked() || !accept()) return false;
    for (auto [field, off] : moves_) W64(field, Address(off));
    return true;
  }
  bool Run() {
    return Run([] { return true; });
  }

 private:
  enum Result { kFresh, kShared, kBad };

  bool Walked() {
    if (size_ < kModelHeaderSize) return false;
    // The header is the first claim: nothing to look at in the map.
    std::memset(tag_.data(), kRecHeader, kModelHeaderSize);
    tag_[0] = static_cast<uint8_t>(kRecHeader | kStart);
    Rules();
    Nodes();
    Slots();
    Wide(kHdrUiRes);
    Wide(kHdrExcDep);
    for (uint32_t g = 0; g < kGroupCount; ++g) Block(Plain(kHdrGroups + 8 * g), 0);
    Fonts(kHdrDeviceFonts, kHdrDeviceFontCount);
    Fonts(kHdrCartridges, kHdrCartridgeCount);
    return ok_;
  }

  void Fail() { ok_ = false; }
  bool In(uint64_t at, uint64_t n) const { return at <= size_ && n <= size_ - at; }
  uint64_t R64(uint64_t at) const { return In(at, 8) ? ImageLoad<uint64_t>(b_ + at) : 0; }
  uint32_t R32(uint64_t at) const { return In(at, 4) ? ImageLoad<uint32_t>(b_ + at) : 0; }
  uint16_t R16(uint64_t at) const { return In(at, 2) ? ImageLoad<uint16_t>(b_ + at) : 0; }
  void W64(uint64_t at, uint64_t v) {
    if (In(at, 8)) std::memcpy(b_ + at, &v, 8);
  }
  uint64_t Address(uint32_t off) const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b_ + off)); }
  // A field to become the address of `off` once the walk is done (may throw).
  void Move(uint64_t field, uint32_t off) {
    if (relocate_) moves_.emplace_back(static_cast<uint32_t>(field), off);
  }

  // Whether every byte of tag_[at, at+n) is `v` (eight at a time).
  bool AllTagged(uint64_t at, uint64_t n, uint8_t v) const {
    const uint8_t* p = tag_.data() + at;
    const uint64_t word = 0x0101010101010101ull * v;
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (ImageLoad<uint64_t>(p + i) != word) return false;
    for (; i < n; ++i)
      if (p[i] != v) return false;
    return true;
  }

  // Claims [at, at+n) for one record of `t`. A record claimed before at the
  // same place with the same type counts as shared when `shareable`.
  Result Claim(uint64_t at, uint64_t n, RecordType t, bool shareable) {
    if (digest_) digest_->Step(kDigestWordsPerClaim);
    if (!ok_ || n == 0 || !In(at, n)) return Refuse();
    if (tag_[at] == (t | kStart)) {
      if (!shareable || !AllTagged(at + 1, n - 1, t)) return Refuse();
      return kShared;
    }
    if (!AllTagged(at, n, kRecFree)) return Refuse();
    std::memset(&tag_[at], t, n);
    tag_[at] = static_cast<uint8_t>(t | kStart);
    return kFresh;
  }
  Result Refuse() {
    Fail();
    return kBad;
  }
  bool Fresh(uint64_t at, uint64_t n, RecordType t) { return Claim(at, n, t, false) == kFresh; }
  bool IsStart(uint32_t at, RecordType t) const { return at < size_ && tag_[at] == (t | kStart); }

  // A plain offset field: its target (0 = null), made an address when relocating.
  uint32_t Plain(uint64_t field) {
    if (!ok_ || !In(field, 8)) return Fail(), 0;
    uint64_t v = R64(field);
    if (v == 0) return 0;
    if (v < kModelHeaderSize || v >= size_) return Fail(), 0;
    Move(field, static_cast<uint32_t>(v));
    return static_cast<uint32_t>(v);
  }
  // A tagged offset field: offset * 16 + 1 in the low 32 bits.
  uint32_t Tagged(uint64_t field) {
    if (!ok_ || !In(field, 8)) return Fail(), 0;
    uint64_t v = R64(field);
    if (v == 0) return 0;
    if (!(v & 1) || (v >> 32) != 0) return Fail(), 0;
    uint32_t off = static_cast<uint32_t>(v) / 16;
    if (off < kModelHeaderSize || off >= size_) return Fail(), 0;
    Move(field, off);
    return off;
  }

  void Text(uint64_t field) {
    uint32_t t = Plain(field);
    if (!t) return;
    uint64_t end = t;
    while (end < size_ && b_[end]) ++end;
    if (end >= size_) return Fail();
    Fresh(t, end - t + 1, kRecText);
  }
  void Wide(uint64_t field) {
    uint32_t t = Plain(field);
    if (!t) return;
    if (t & 1) return Fail();  // wide texts are read in place
    uint64_t end = t;
    while (In(end, 2) && R16(end)) end += 2;
    if (!In(end, 2)) return Fail();
    Fresh(t, end - t + 2, kRecWide);
  }

  // A rule program: pairs up to the return pair that pass the program check.
  void Program(uint64_t field) {
    uint32_t t = Tagged(field);
    if (!t || !ok_) return;
    if (t & 1) return Fail();  // every record of an image starts at an even offset
    if (!RuleValidateProgramSized(reinterpret_cast<const uint16_t*>(b_ + t), size_ - t)) return Fail();
    uint64_t at = t;
    while (In(at, 4) && !(R16(at) == kRuleOperator && R16(at + 2) == kRuleOpReturn)) at += 4;
    if (!In(at, 4)) return Fail();
    Claim(t, at + 4 - t, kRecProgram, true);
  }

  // A rule list from a reference: the first entry may be shared, the others
  // are reached through next fields and must be new.
  void RuleList(uint64_t field, RecordType t) {
    uint32_t e = Tagged(field);
    bool first = true;
    while (e && ok_) {
      uint32_t size = t == kRecOptionRule ? kOptionRuleSize
                      : t == kRecActionStep ? kActionStepSize
                      : t == kRecSetRule    ? kSetRuleStepSize
                      : t == kRecAlertAction ? kAlertActionSize
                                             : kAlertEntrySize;
      Result r = Claim(e, size, t, first);
      if (r != kFresh) return;
      first = false;
      switch (t) {
        case kRecOptionRule:
          Program(e + 8);
          Program(e + 16);
          Program(e + 24);
          break;
        case kRecSetRule:
          Program(e + 8);
          RuleList(e + 16, kRecActionStep);
          break;
        case kRecAlertAction: RuleList(e + 16, kRecSetRule); break;
        case kRecAlert:
          Program(e + 8);
          RuleList(e + 24, kRecAlertAction);
          break;
        default: break;
      }
      e = Tagged(e);
    }
  }

  // Contiguous RuleSet rows, each next the row 72 bytes on, the last 0.
  void Rules() {
    for (uint32_t r = Plain(kHdrRules); r && ok_; r += kRuleSetSize) {
      if (!Fresh(r, kRuleSetSize, kRecRow)) return;
      Program(r + 8);
      Program(r + 16);
      RuleList(r + 24, kRecOptionRule);
      RuleList(r + 32, kRecAlert);
      RuleList(r + 40, kRecSetRule);
      RuleList(r + 48, kRecSetRule);
      Program(r + 56);
      uint64_t next = R64(r);
      if (next == 0) return;
      if (next != uint64_t{r} + kRuleSetSize) return Fail();
      Plain(r);
    }
  }

  void Options(uint32_t o, ImageShape shape) {
    const RecordType t = OptionType(shape);
    const uint32_t size = t == kRecOption24 ? 24 : t == kRecOptionFont ? 48 : 40;
    while (o && ok_) {
      if (!Fresh(o, size, t)) return;
      Text(o + 16);
      if (t == kRecOptionPage) {
        for (uint32_t a = Plain(o + 32); a && ok_; a = Plain(a))
          if (!Fresh(a, sizeof(ModelPageArea), kRecArea)) return;
      } else if (t == kRecOptionSlot) {
        auto count = static_cast<int32_t>(R32(o + 24));
        uint32_t papers = Plain(o + 32);
        if (count < 0 || (count == 0) != (papers == 0)) return Fail();
        if (papers) Fresh(papers, 2 * static_cast<uint64_t>(count), kRecPapers);
      } else if (t == kRecOptionFont) {
        auto count = static_cast<int32_t>(R32(o + 24));
        if (count < 0) return Fail();
        for (uint32_t field : {o + 32, o + 40}) {
          uint32_t names = Plain(field);
          if ((count == 0) != (names == 0)) return Fail();
          if (names && Fresh(names, 8 * static_cast<uint64_t>(count), kRecNames))
            for (int32_t i = 0; i < count && ok_; ++i) Text(names + 8 * static_cast<uint64_t>(i));
        }
      }
      o = Plain(o);
    }
  }

  void Data(uint32_t d, ImageShape shape) {
    if (!d) return;
    switch (shape) {
      case kShapeNone: return Fail();
      case kShapeBool:
        if (Fresh(d, sizeof(ModelBoolRecord), kRecBool)) {
          Text(d + 8);
          Text(d + 16);
        }
        return;
      case kShapeRange: Fresh(d, sizeof(ModelRangeRecord), kRecRange); return;
      case kShapeString: Fresh(d, sizeof(ModelStringRecord), kRecString); return;
      default: Options(d, shape); return;
    }
  }

  // Whether data of record type t may be read as a node of `shape`: a list
  // view reads only the first 24 bytes, which every option entry has.
  static bool Fits(ImageShape shape, RecordType t) {
    switch (shape) {
      case kShapeNone:
      case kShapeList: return t == kRecOption24 || t == kRecOptionPage || t == kRecOptionSlot || t == kRecOptionFont;
      case kShapeBool: return t == kRecBool;
      case kShapeRange: return t == kRecRange;
      case kShapeString: return t == kRecString;
      default: return t == OptionType(shape);
    }
  }

  void Nodes() {
    std::vector<std::pair<uint32_t, uint32_t>> borrowed;  // node, data of another node
    for (uint32_t n = Plain(kHdrNodes); n && ok_; n = Plain(n)) {
      if (!Fresh(n, sizeof(ModelNode), kRecNode)) return;
      if (uint32_t c = Plain(n + 8); c && Fresh(c, sizeof(ModelOptionCommand), kRecCommand)) {
        Text(c);
        Text(c + 8);
      }
      if (uint32_t r = Plain(n + 16); r && !IsStart(r, kRecRow)) return Fail();
      const ImageShape shape = ImageDataShape(R16(n + 38));
      uint32_t d = Plain(n + 24);
      if (R16(n + 34) == 0)
        Data(d, shape);
      else if (d)
        borrowed.push_back({n, d});
    }
    for (auto [n, d] : borrowed)
      if (!(tag_[d] & kStart) || !Fits(ImageDataShape(R16(n + 38)), static_cast<RecordType>(tag_[d] & ~kStart)))
        return Fail();
  }

  // Each slot names a node of its own item. Most slots are empty: they are
  // looked at four at a time.
  void Slots() {
    static_assert(kHdrSlots + 8 * kHdrSlotCount <= kModelHeaderSize);
    for (uint32_t i = 0; i < kHdrSlotCount && ok_; ++i) {
      if (i % 4 == 0 && i + 4 <= kHdrSlotCount) {
        const BYTE* p = b_ + kHdrSlots + 8 * i;  // inside the header, which the block holds
        if ((ImageLoad<uint64_t>(p) | ImageLoad<uint64_t>(p + 8) | ImageLoad<uint64_t>(p + 16) |
             ImageLoad<uint64_t>(p + 24)) == 0) {
          i += 3;
          continue;
        }
      }
      uint32_t n = Plain(kHdrSlots + 8 * i);
      if (!n) continue;
      if (!IsStart(n, kRecNode)) return Fail();
      uint32_t item = R16(n + 36);
      uint32_t want = i < kModelSlots1                  ? i + 1
                      : i < kModelSlots1 + kModelSlots2 ? 10001 + (i - kModelSlots1)
                                                        : 717 + (i - kModelSlots1 - kModelSlots2);
      if (item != want) return Fail();
    }
  }

  void Block(uint32_t b, int depth) {
    if (!b || !ok_) return;
    if (depth > kMaxBlockDepth) return Fail();
    if (!Fresh(b, sizeof(CommandBlock), kRecBlock)) return;
    Program(b);
    Entries(Plain(b + 8), depth);
    Entries(Plain(b + 16), depth);
  }

  void Entries(uint32_t e, int depth) {
    while (e && ok_) {
      uint64_t kind = R64(e + 8);
      uint32_t size = kind == 1 ? 24 : kind == 2 ? 32 : kind == 3 ? 24 : kind == 4 ? 16 : 0;
      if (!size) return Fail();
      if (!Fresh(e, size, kRecEntry)) return;
      if (kind == 2) {
        uint64_t bytes = R64(e + 16);
        if (uint32_t t = Plain(e + 24)) {
          if (bytes == 0 || !In(t, bytes) || b_[t + bytes - 1] != 0) return Fail();
          Claim(t, bytes, kRecCommandText, true);
        }
      } else if (kind == 3) {
        Block(Plain(e + 16), depth + 1);
      }
      e = Plain(e);
    }
  }

  void Fonts(uint32_t arrayField, uint32_t countField) {
    auto count = static_cast<int32_t>(R32(countField));
    uint32_t array = Plain(arrayField);
    if (count < 0 || (count == 0) != (array == 0)) return Fail();
    if (!array || !Fresh(array, 8 * static_cast<uint64_t>(count), kRecFontArray)) return;
    for (int32_t i = 0; i < count && ok_; ++i)
      if (uint32_t f = Plain(array + 8 * static_cast<uint64_t>(i)); f && Fresh(f, sizeof(ModelFontRef), kRecFont))
        Text(f + 8);
  }

  BYTE* b_;
  uint32_t size_;
  bool relocate_;
  ImageDigestRun* digest_;
  bool ok_ = true;
  std::vector<std::pair<uint32_t, uint32_t>> moves_;  // field, offset it becomes the address of
  // Per byte of the block: the type of the record that claimed it, with
  // kStart on a record's first byte.
  std::vector<uint8_t> tag_;
};

}  // namespace

// ModelRelocate: the walk in relocating mode.
CompiledModel* ModelRelocate(CompiledModel* block) {
  if (!block) return nullptr;
  try {
    Walk w(reinterpret_cast<BYTE*>(block), block->header.size, true);
    return w.Run() ? block : nullptr;
  } catch (...) {
    return nullptr;
  }
}

namespace {
// The header's own fields: the size and a terminated FileVersion.
bool HeaderHolds(const CompiledModel* block, uint32_t size) {
  if (!block || size <= kModelHeaderSize || size >= kModelImageMax || block->header.size != size) return false;
  bool terminated = false;
  for (WCHAR c : block->header.fileVersion) terminated = terminated || c == 0;
  return terminated;
}
}  // namespace

// ImageVerify: the header's own fields, then the walk without writing.
int ImageVerify(const CompiledModel* block, uint32_t size) {
  if (!HeaderHolds(block, size)) return 0;
  try {
    Walk w(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(block)), size, false);
    return w.Run() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// ImageVerifyAndRelocate: the relocating walk makes every check the checking
// walk makes, so one walk serves.
int ImageVerifyAndRelocate(CompiledModel* block, uint32_t size) {
  if (!HeaderHolds(block, size)) return 0;
  try {
    Walk w(reinterpret_cast<BYTE*>(block), size, true);
    return w.Run() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// ImageVerifyChecksumAndRelocate: the checksum runs over the bytes as read,
// beside the walk, which writes nothing before both agree.
int ImageVerifyChecksumAndRelocate(CompiledModel* block, uint32_t size, uint64_t checksum) {
  if (!HeaderHolds(block, size)) return 0;
  try {
    ImageDigestRun digest(reinterpret_cast<const BYTE*>(block), size);
    Walk w(reinterpret_cast<BYTE*>(block), size, true, &digest);
    return w.Run([&] { return digest.Done() == checksum; }) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// ImageCopyBytes: the length rules of the cache file.
CompiledModel* ImageCopyBytes(const BYTE* data, uint64_t size) {
  if (!data || size <= kModelHeaderSize || size >= kModelImageMax) return nullptr;
  if (ImageLoad<uint32_t>(data + kHdrSize) != size) return nullptr;
  auto* block = static_cast<CompiledModel*>(SysAllocZero(static_cast<int64_t>(size)));
  if (block) std::memcpy(block, data, size);
  return block;
}

CompiledModel* ImageLoadBytes(const BYTE* data, uint64_t size) {
  CompiledModel* block = ImageCopyBytes(data, size);
  if (!block) return nullptr;
  if (!ImageVerifyAndRelocate(block, static_cast<uint32_t>(size))) {
    SysFree(block);
    return nullptr;
  }
  return block;
}
