// Copies between DEVMODEs of other sizes and dmSpecVersions, the settings
// version rule and the conversion of an older DEVMODE through the model's
// conversion rule.
#include <algorithm>
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/settings/devmode-merge.h"
#include "tables/item-ids.h"

namespace {

constexpr size_t kSpecVersionAt = 64;
constexpr size_t kDriverVersionAt = 66;
constexpr size_t kDriverExtraAt = 70;
constexpr size_t kSizeFieldsEnd = 72;   // the public part must reach past dmDriverExtra
constexpr uint32_t kVersionInPrivate = kDmHeaderVersionAt - kDmPublicSize;   // 137
constexpr uint32_t kOffsetsInPrivate = kDmArea1OffsetAt - kDmPublicSize;     // 141
constexpr uint32_t kOffsetsEndInPrivate = kDmArea3OffsetAt + 2 - kDmPublicSize;
constexpr uint16_t kSpec320 = 0x320;
constexpr const char* kConvertRuleName = "QPD_ConvertDevmode";

// The stated sizes of a DEVMODE, usable only when they fit its buffer.
struct Extent {
  uint32_t size = 0;   // dmSize: where the private part starts
  uint32_t extra = 0;  // dmDriverExtra
};

bool ReadExtent(const BYTE* dm, size_t length, Extent* e) {
  if (!dm || length < kSizeFieldsEnd) return false;
  e->size = DmRead16(dm, kDmSizeAt);
  e->extra = DmRead16(dm, kDriverExtraAt);
  return e->size >= kSizeFieldsEnd && static_cast<size_t>(e->size) + e->extra <= length;
}

// The dmSpecVersion by dmSize, from a DEVMODE known to hold its size fields.
uint16_t SpecOf(const BYTE* dm) {
  switch (DmRead16(dm, kDmSizeAt)) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return DmRead16(dm, kSpecVersionAt);
  }
}

// Copies the public part (up to the smaller dmSize); dst keeps its own
// dmSpecVersion, driver version and sizes. Returns the bytes copied.
uint32_t CopyPublic(const BYTE* src, const Extent& s, BYTE* dst, const Extent& d) {
  const uint16_t specVersion = SpecOf(dst), driverVersion = DmRead16(dst, kDriverVersionAt);
  const uint32_t n = std::min(s.size, d.size);
  std::memmove(dst, src, n);
  DmWrite16(dst, kSpecVersionAt, specVersion);
  DmWrite16(dst, kDriverVersionAt, driverVersion);
  DmWrite16(dst, kDmSizeAt, d.size);
  DmWrite16(dst, kDriverExtraAt, d.extra);
  return n;
}

// Copies the private part (up to the smaller dmDriverExtra); a whole one gets
// the area offsets, written where dst's own private part keeps them.
uint32_t CopyPrivate(const BYTE* src, const Extent& s, BYTE* dst, const Extent& d) {
  const uint32_t n = std::min(s.extra, d.extra);
  std::memmove(dst + d.size, src + s.size, n);
  if (n == DmGetPrivateSize() && n >= kOffsetsEndInPrivate) {
    BYTE* offsets = dst + d.size + kOffsetsInPrivate;
    DmWrite16(offsets, 0, 0);
    DmWrite16(offsets, kDmArea2OffsetAt - kDmArea1OffsetAt, kDmArea2Offset);
    DmWrite16(offsets, kDmArea3OffsetAt - kDmArea1OffsetAt, kDmArea3Offset);
  }
  return n;
}

const SymbolEntry* ConvertRuleSymbol() {
  const SymbolEntry* e = ItemFindSymbolByName(kConvertRuleName);
  return e && e->symbol ? e : nullptr;
}

}  // namespace

// DmGetSpecVersion: 0 for null; by dmSize, else the DEVMODE's own field.
uint16_t DmGetSpecVersion(const DEVMODEW* dm) {
  return dm ? SpecOf(reinterpret_cast<const BYTE*>(dm)) : 0;
}
uint16_t DmGetSpecVersion(const BYTE* dm, size_t length) {
  return dm && length >= kSizeFieldsEnd ? SpecOf(dm) : 0;
}

// DmCompareVersions: a newer major is taken, an older one cannot be converted,
// and before major 3 nothing converts.
int DmCompareVersions(uint32_t a, uint32_t b) {
  const uint32_t majorA = a / 100, majorB = b / 100;
  if (majorA < 3 && majorB < 3) return 2;
  if (majorA == majorB) return a % 100 < b % 100 ? 1 : 0;
  return majorA > majorB ? 0 : 2;
}

// DmCheckVersion: the version word must lie inside the stated private part.
int DmCheckVersion(const BYTE* dm, size_t length) {
  Extent e;
  if (!ReadExtent(dm, length, &e) || e.extra < kVersionInPrivate + 4) return -1;
  return DmCompareVersions(DmRead32(dm, e.size + kVersionInPrivate), CtxGetTemplate()->constants->settingsVersion);
}

// DmConvertCopy: only a source of the public size or of dmSpecVersion 0x320.
int DmConvertCopy(const BYTE* src, size_t srcLength, BYTE* dst, size_t dstLength) {
  Extent s, d;
  if (!ReadExtent(src, srcLength, &s) || !ReadExtent(dst, dstLength, &d)) return -1;
  const uint16_t specVersion = SpecOf(src);
  if (specVersion == 0 || SpecOf(dst) == 0) return -1;
  if (s.size != DmGetPublicSize() && specVersion != kSpec320) return -1;
  const uint32_t pub = CopyPublic(src, s, dst, d);
  return static_cast<int>(pub + CopyPrivate(src, s, dst, d));
}

// DmCopyDriverDevmode: the private part only from this driver's own layout.
int DmCopyDriverDevmode(const BYTE* src, size_t srcLength, BYTE* dst, size_t dstLength) {
  Extent s, d;
  if (!ReadExtent(src, srcLength, &s) || !ReadExtent(dst, dstLength, &d)) return -1;
  if (SpecOf(src) == kSpec320) return DmConvertCopy(src, srcLength, dst, dstLength);
  const bool sameDriver = DmRead16(src, kDriverVersionAt) == DmRead16(dst, kDriverVersionAt);
  const uint32_t pub = CopyPublic(src, s, dst, d);
  if (s.extra != DmGetPrivateSize() || !sameDriver) return -1;
  return static_cast<int>(pub + CopyPrivate(src, s, dst, d));
}

// DmHasConvertRule: the symbol table names the rule and the model has it.
int DmHasConvertRule(DriverContext* ctx) {
  const SymbolEntry* e = ConvertRuleSymbol();
  return e && RuleFindSetBySymbol(e->symbol, ctx) ? 1 : 0;
}

// DmRunConvertRules: one pass of the rule per version step.
int DmRunConvertRules(uint32_t from, uint32_t to, DriverContext* ctx) {
  if (!ctx || !DmHasConvertRule(ctx)) return 0;
  const uint16_t symbol = ConvertRuleSymbol()->symbol;
  for (uint32_t v = from + 1; v <= to; ++v) {
    ItemSetValue(ctx, kItemWdmConvertVersion, v);
    RuleApplyBySymbol(symbol, 0, ctx);
    if (ItemGetValue(ctx, kItemWdmConvertVersion) >= to) break;
  }
  return 1;
}

// DmUpgradeVersion: the context's DEVMODE is stamped current after the rule
// ran, and also when the model has none (it has nothing to convert; the
// answer is then 0).
int DmUpgradeVersion(const BYTE* dm, size_t length, DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !ctx->constants || DmCheckVersion(dm, length) != 1) return 0;
  const uint32_t from = DmRead32(dm, DmRead16(dm, kDmSizeAt) + kVersionInPrivate);
  const uint32_t to = ctx->constants->settingsVersion;
  const int converted = DmRunConvertRules(from, to, ctx);
  BYTE* own = ctx->devmode->bytes;
  const uint32_t at = DmRead16(own, kDmSizeAt) + kVersionInPrivate;
  if (at + 4 <= kDmExternalSize) DmWrite32(own, at, to);
  return converted;
}
