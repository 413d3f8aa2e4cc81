// Font lists of the model: device fonts, cartridge fonts, substitutions.
#include "core/model/model-query-internal.h"
#include "core/model/sys-services.h"

namespace {

// Builds arrays of wide-character font entries from the loaded model's header and node list.
// FontList serves both the device and the cartridge list: each array slot is an 8-byte pointer to
// a font reference, which is copied out of the image before use. The substitution query walks
// nodes and options instead. Results are new zero-filled allocations handed to the caller. Without
// a model the result is null and the count is left unwritten.
FontListEntry* FontList(DriverContext* ctx, bool cartridges, int32_t* count) {
  const ModelHeader* h = QueryHeader(ctx);
  if (!h) return nullptr;
  const int32_t n = cartridges ? h->cartridgeCount : h->deviceFontCount;
  const auto* array = reinterpret_cast<const BYTE*>(cartridges ? h->fontCartridge : h->deviceFonts);
  auto* out = n > 0 && array ? static_cast<FontListEntry*>(SysAllocZero(int64_t{n} * sizeof(FontListEntry))) : nullptr;
  if (count) *count = out ? n : 0;
  for (int32_t i = 0; out && i < n; ++i) {
    const auto* ref = ImageLoad<const ModelFontRef*>(array + 8 * static_cast<size_t>(i));
    // A null slot still counts: its entry stays zeroed, so output indexes match the model's array.
    if (!ref) continue;
    const auto f = ImageLoad<ModelFontRef>(ref);
    out[i].id = static_cast<uint32_t>(f.number);
    if (f.name) SysAnsiToWide(out[i].name, f.name, 32);
  }
  return out;
}

}  // namespace

FontListEntry* ModelGetDeviceFonts(DriverContext* ctx, int32_t* count) { return FontList(ctx, false, count); }

FontListEntry* ModelGetCartridgeFonts(DriverContext* ctx, int32_t* count) { return FontList(ctx, true, count); }

// ModelGetFontSubstitutions: the first font-table node only, its first option
// that has pairs.
FontSubstitutionEntry* ModelGetFontSubstitutions(DriverContext* ctx, int32_t* count) {
  const ModelHeader* h = QueryHeader(ctx);
  for (ModelNode* p = h ? h->nodes : nullptr; p; p = ImageLoad<ModelNode*>(p)) {
    const ModelNode n = ModelReadNode(p);
    if (ModelKindMasked(n.kind) != kKindFontTbl) continue;
    for (auto* o = static_cast<const ModelOption*>(n.data); o; o = ImageLoad<const ModelOption*>(o)) {
      const ModelOption opt = ModelReadOption(o, n.kind);
      if (opt.pairCount <= 0) continue;
      auto* out = static_cast<FontSubstitutionEntry*>(SysAllocZero(int64_t{opt.pairCount} * sizeof(FontSubstitutionEntry)));
      if (!out) return nullptr;
      for (int32_t i = 0; i < opt.pairCount; ++i) {
        // The two name arrays run in parallel, so pair 2 reads the pointer at byte 16 of each. A
        // missing name leaves that side of the entry empty.
        const char* tt = opt.trueTypeNames ? ImageLoad<const char*>(reinterpret_cast<const BYTE*>(opt.trueTypeNames) + 8 * static_cast<size_t>(i)) : nullptr;
        const char* dv = opt.deviceNames ? ImageLoad<const char*>(reinterpret_cast<const BYTE*>(opt.deviceNames) + 8 * static_cast<size_t>(i)) : nullptr;
        if (tt) SysAnsiToWide(out[i].trueTypeName, tt, 32);
        if (dv) SysAnsiToWide(out[i].deviceName, dv, 32);
      }
      if (count) *count = opt.pairCount;
      return out;
    }
    // Reached when no option of this node has pairs; later font-table nodes are not tried.
    return nullptr;
  }
  return nullptr;
}
