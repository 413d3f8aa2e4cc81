// The compiled model image: the parse result packed into one relocatable block,
// the check of a block that came from outside, and relocation.
//
// Invariants:
// - A packed block holds no address: every pointer field is 0, a plain offset
//   from the block's start, or a tagged offset (offset * 16 + 1). Relocation
//   turns them into addresses inside the block, once per field.
// - Every record sits inside the block; records after a paper-source array or
//   a rule program may stand at unaligned offsets, so every read of a record
//   goes through ImageLoad (a copy), never through a dereference in place.
// - A block from a cache file is used only once the walk accepted it: every
//   offset and length is in the block, no two records overlap (except a rule
//   list, rule program or command text that several records share), every
//   list ends, and every rule program passes the program check. The walk
//   checks, then relocates (ImageVerifyAndRelocate); a block it refuses is
//   left as it was and is only ever freed.
// - Multi-byte fields are little-endian; the image code runs on little-endian
//   hosts only (static_assert in image.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/model/context.h"
#include "core/model/datafile.h"

inline constexpr uint32_t kModelHeaderSize = 16280;
// Tagged offsets keep offset * 16 + 1 in 32 bits, so no block reaches 256 MB.
inline constexpr uint32_t kModelImageMax = 1u << 28;

// Header field offsets.
inline constexpr uint32_t kHdrSize = 32;
inline constexpr uint32_t kHdrNodes = 40;
inline constexpr uint32_t kHdrSlots = 48;
inline constexpr uint32_t kHdrSlotCount = kModelSlots1 + kModelSlots2 + kModelSlots3;
inline constexpr uint32_t kHdrUiRes = 16192;
inline constexpr uint32_t kHdrExcDep = 16200;
inline constexpr uint32_t kHdrGroups = 16208;
inline constexpr uint32_t kHdrDeviceFonts = 16248;
inline constexpr uint32_t kHdrCartridges = 16256;
inline constexpr uint32_t kHdrRules = 16264;
inline constexpr uint32_t kHdrDeviceFontCount = 16272;
inline constexpr uint32_t kHdrCartridgeCount = 16276;

// Sizes of the rule-list entries (OptionRule, action step, set-rule step,
// alert-action entry, alert entry) and of a RuleSet row.
inline constexpr uint32_t kOptionRuleSize = 40;
inline constexpr uint32_t kActionStepSize = 24;
inline constexpr uint32_t kSetRuleStepSize = 24;
inline constexpr uint32_t kAlertActionSize = 32;
inline constexpr uint32_t kAlertEntrySize = 32;
inline constexpr uint32_t kRuleSetSize = 72;

// A copy of a record at a possibly unaligned address.
template <class T>
inline T ImageLoad(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// What the data of a node of `kind` is, as the image packs and reads it.
enum ImageShape : uint8_t {
  kShapeNone = 0,  // no data of its own
  kShapeList,      // 24-byte options
  kShapePage,      // 40-byte paper options with printable areas
  kShapeSlot,      // 40-byte paper-source options with paper arrays
  kShapeFont,      // 48-byte font-table options
  kShapeBool,
  kShapeRange,
  kShapeString,
};
ImageShape ImageDataShape(uint16_t kind);
// Whether data packed for a node of shape `data` may be read by a node of
// shape `reader` (the check of a cache file asks the same).
bool ImageShapeFits(ImageShape reader, ImageShape data);

// ModelBuild: parses the data file, packs it, writes the cache file when
// `writeCache` is 1 and the model's FileVersion is the expected one, and
// relocates. Null when the file cannot be parsed or memory runs out.
CompiledModel* ModelBuild(DriverContext* ctx, const WCHAR* dataFile, int writeCache);

// Bytes each section of the parse result takes in the image.
uint64_t ModelSizeRules(const ModelParseContext* parse);
uint64_t ModelSizeNodes(const ModelParseContext* parse);
uint64_t ModelSizeStrings(const ModelParseContext* parse);
// The whole image: header plus the three sections; 0 when it would reach
// kModelImageMax or memory ran out while sizing.
uint32_t ModelSizeImage(const ModelParseContext* parse);

// ModelSerialize: packs the parse result into `block` (ModelSizeImage bytes,
// zero-filled) and frees the parse context. 1 done, 0 failed (the parse
// context is freed either way).
int ModelSerialize(CompiledModel* block, ModelParseContext* parse);
// Sizes, allocates and packs; the parse context is consumed. The block is in
// packed form (not relocated); *size receives its length. Null on failure.
CompiledModel* ImagePack(ModelParseContext* parse, uint32_t* size);

// ModelRelocate: offsets become addresses. Returns the block, or null when the
// block does not hold together (only a block that ImageVerify did not check can).
CompiledModel* ModelRelocate(CompiledModel* block);
// 1 when the packed block of `size` bytes is safe to relocate (see the
// invariants above), else 0. Reads only the block's bytes.
int ImageVerify(const CompiledModel* block, uint32_t size);
// ImageVerify and ModelRelocate in one walk: 1 when the block was accepted and
// is now relocated; 0 when refused, and the block must then be freed unused.
int ImageVerifyAndRelocate(CompiledModel* block, uint32_t size);
// The same, accepting the block only when also ModelImageChecksum of its
// `size` bytes, computed alongside the walk over the bytes as they stand, is
// `checksum` (a cache file's trailer).
int ImageVerifyChecksumAndRelocate(CompiledModel* block, uint32_t size, uint64_t checksum);
// A zero-filled copy of cache-file bytes, when their length is above the
// header's and equals the header's size field; else null. Not yet checked.
CompiledModel* ImageCopyBytes(const BYTE* data, uint64_t size);
// ImageCopyBytes, ImageVerify and ModelRelocate: a usable model or null.
CompiledModel* ImageLoadBytes(const BYTE* data, uint64_t size);

// The block's size field.
inline uint32_t ImageGetSize(const CompiledModel* m) { return m ? m->header.size : 0; }
