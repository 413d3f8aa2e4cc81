// Merging a caller's public fields into the context's DEVMODE under the
// caller's dmFields bits (N), keeping the context's own bits (K) in step, and
// validating every taken value against the model.
#include "core/model/dots.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/model/units.h"
#include "core/model/value-list.h"
#include "core/settings/public-fields.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/value-check.h"
#include "tables/item-ids.h"

namespace {

// The caller's DEVMODE, read only inside the bytes it really has: the smaller
// of the length handed in and its own dmSize.
struct Incoming {
  // Held as given, even when the constructor leaves the limit at 0; direct reads through p rely on
  // Fields() having passed the field first.
  const BYTE* p;
  size_t limit;

  // A null pointer or a block too short to hold dmFields (under 76 bytes) leaves the limit at 0,
  // so Has() refuses every field and Fields() returns 0.
  Incoming(const BYTE* in, size_t length) : p(in), limit(0) {
    if (!in || length < kDmOffFields + 4) return;
    // dmSize is unsigned, so the cast keeps a value above 32767 from turning negative. With 220
    // bytes handed in and a dmSize of 156 the limit is 156, and the media type, which ends at 200,
    // counts as absent.
    const size_t stated = static_cast<uint16_t>(DmReadShort(in, kDmOffSize));
    limit = stated < length ? stated : length;
  }
  bool Has(uint32_t offset, uint32_t size) const { return p && offset + size <= limit; }
  // An unreachable field reads as 0, the same as a real 0, so callers rely on the bits from
  // Fields() to tell the two apart.
  int16_t S(uint32_t offset) const { return Has(offset, 2) ? DmReadShort(p, offset) : 0; }
  int32_t L(uint32_t offset) const { return Has(offset, 4) ? DmReadLong(p, offset) : 0; }
  // dmFields without the bits of fields the caller's bytes do not reach.
  uint32_t Fields() const {
    if (!Has(kDmOffFields, 4)) return 0;
    // Each row pairs a dmFields bit with the bytes it promises. The whole field must fit: the form
    // name needs all 64 bytes, up to offset 166.
    static const struct {
      uint32_t bit, offset, size;
    } reach[] = {{kDmfOrientation, kDmOffOrientation, 2}, {kDmfPaperSize, kDmOffPaperSize, 2},
                 {kDmfPaperLength, kDmOffPaperLength, 2}, {kDmfPaperWidth, kDmOffPaperWidth, 2},
                 {kDmfScale, kDmOffScale, 2},             {kDmfCopies, kDmOffCopies, 2},
                 {kDmfDefaultSource, kDmOffDefaultSource, 2}, {kDmfPrintQuality, kDmOffPrintQuality, 2},
                 {kDmfColor, kDmOffColor, 2},             {kDmfDuplex, kDmOffDuplex, 2},
                 {kDmfYResolution, kDmOffYResolution, 2}, {kDmfTTOption, kDmOffTTOption, 2},
                 {kDmfCollate, kDmOffCollate, 2},         {kDmfFormName, kDmOffFormName, 2 * kDmNameChars},
                 {kDmfICMMethod, kDmOffICMMethod, 4},     {kDmfICMIntent, kDmOffICMIntent, 4},
                 {kDmfMediaType, kDmOffMediaType, 4},     {kDmfDitherType, kDmOffDitherType, 4}};
    uint32_t n = DmReadFields(p);
    for (const auto& r : reach)
      if (!Has(r.offset, r.size)) n &= ~r.bit;
    return n;
  }
};

bool IsFreeSizeCode(int32_t code) { return code >= 384 && code <= 393; }

// Resets the item to its model default when the model has a node, else writes
// the build's default.
void ResetOrDefault(DriverContext* ctx, BYTE* dm, uint32_t item, uint32_t offset, int32_t def) {
  // Only the second branch writes to dm directly; the first goes through the item, so offset and
  // def are then unused.
  if (ModelFindNode(static_cast<uint16_t>(item), ctx)) ItemResetToModelDefault(ctx, ItemFindById(ctx, item));
  else DmWriteShort(dm, offset, static_cast<int16_t>(def));
}

// The model's range of a range-kind item, else the build's.
void Limits(DriverContext* ctx, uint16_t item, int32_t* lo, int32_t* hi) {
  // lo and hi must already hold the build's limits: they are left as they are unless the node is
  // of kind 8 and carries data.
  ModelNode* n = ModelFindNode(item, ctx);
  if (!n || ModelGetNodeKind(item, ctx) != 8) return;
  const ModelNode node = ModelReadNode(n);
  if (!node.data) return;
  const ModelRangeRecord r = ImageLoad<ModelRangeRecord>(static_cast<const ModelRangeRecord*>(node.data));
  *lo = r.minimum;
  *hi = r.maximum;
}

// The length and width of the current paper from the model (exchanged for
// landscape), when the model knows it.
void TakeModelSize(DriverContext* ctx, BYTE* dm) {
  SIZEL size{};
  if (!PaperGetCurrentSize(ctx, &size)) return;
  // Orientation is read from dm, so it has to be merged before this runs. A size of 2100 by 2970
  // gives length 2970 and width 2100 in portrait, and the reverse in landscape.
  const bool landscape = DmReadShort(dm, kDmOffOrientation) == 2;
  DmWriteShort(dm, kDmOffPaperLength, static_cast<int16_t>(landscape ? size.cx : size.cy));
  DmWriteShort(dm, kDmOffPaperWidth, static_cast<int16_t>(landscape ? size.cy : size.cx));
}

// Takes the first case that fits: a custom size, a paper code, an orientation change alone, then a
// form name. n holds the caller's bits and stays untouched; n2 is the adjusted copy that picks the
// case, and k collects the bits the context keeps.
void MergePaper(DriverContext* ctx, BYTE* dm, const Incoming& in, uint32_t n, uint32_t& k) {
  const int32_t code = in.S(kDmOffPaperSize);
  const bool large = ItemGetValue(ctx, kItemQdmFuncSelectFreeShortOver) == 1;
  uint32_t n2 = n;
  // 0xC is the length and width bits together. Code 256 means a user-defined size, so it is
  // steered to the custom-size case even if the caller flagged it as a plain paper code.
  if (code == 256) n2 = (n2 | 0xC) & ~kDmfPaperSize;
  // Comes after the 256 test and so overrides it: with the item at 1 the dimensions are ignored
  // and the code alone decides.
  if (large) n2 = (n2 & ~0xCu) | kDmfPaperSize;
  const int32_t length = in.S(kDmOffPaperLength), width = in.S(kDmOffPaperWidth);
  // The fields are signed, so 32767 (3276.7 mm) is the largest size that passes; 40000 reads as
  // -25536 and is refused here.
  if ((n2 & 0xC) == 0xC && !(n2 & kDmfPaperSize) && length >= 1 && width >= 1) {
    DmWriteShort(dm, kDmOffPaperSize, static_cast<int16_t>(code));
    DmWriteShort(dm, kDmOffPaperLength, static_cast<int16_t>(length));
    DmWriteShort(dm, kDmOffPaperWidth, static_cast<int16_t>(width));
    k |= 0xC;
    k = ItemGetValue(ctx, kItemQdmHidden2Func24) ? (k | kDmfPaperSize) : (k & ~kDmfPaperSize);
    // The handler receives only the address of the DEVMODE, so the three size fields have to be
    // written before the event is raised.
    uint64_t event[1] = {reinterpret_cast<uintptr_t>(dm)};  // {DEVMODE}
    ModRaiseEvent(ctx, kModEventInchesFromDevmode, event, nullptr);
    // Items 341 and 340 take length and width in 1/1200 inch: 2540 tenths of a millimetre are ten
    // inches, or 12000.
    ItemSetValue(ctx, 341, UnitDisplayToInternal(kUnitTenthMm, static_cast<uint32_t>(length), 1200));
    ItemSetValue(ctx, 340, UnitDisplayToInternal(kUnitTenthMm, static_cast<uint32_t>(width), 1200));
  } else if (n2 & kDmfPaperSize) {
    if (IsFreeSizeCode(code)) {
      DmWriteShort(dm, kDmOffPaperSize, static_cast<int16_t>(code));
      if (large) {
        k &= ~0xCu;
      } else {
        const int slot = FreeSizeSlotFromPaper(static_cast<uint16_t>(code), ctx);
        // The custom size is put in its slot before the record is fetched from that same slot, so
        // the two calls must stay in this order.
        FreeSizeCacheCustomSize(ctx, static_cast<uint16_t>(code), slot);
        if (const FreeSizeRecord* r = FreeSizeGetRecord(ctx, slot)) {
          // Slots keep 1/1200 inch; the public fields are in 0.1 mm.
          DmWriteShort(dm, kDmOffPaperLength, static_cast<int16_t>(UnitToTenthMm(static_cast<uint32_t>(r->length), 1200)));
          DmWriteShort(dm, kDmOffPaperWidth, static_cast<int16_t>(UnitToTenthMm(static_cast<uint32_t>(r->width), 1200)));
        }
        k |= 0xC;
      }
    } else if (DmIsValidPaperSize(code, ctx)) {
      DmWriteShort(dm, kDmOffPaperSize, static_cast<int16_t>(code));
      // A listed paper is described by its code alone. TakeModelSize may still fill in the length
      // and width, but they are not flagged.
      k &= ~0xCu;
      if (!large) TakeModelSize(ctx, dm);
    } else {
      // The raw copy has already put the refused code into dm, so it has to be replaced here.
      ResetOrDefault(ctx, dm, 8, kDmOffPaperSize, ctx->constants->paperSize);
      k &= ~0xCu;
    }
    k |= kDmfPaperSize;
  } else if (n2 & kDmfOrientation) {
    // Turning the page exchanges length and width, so a paper known by its code gets its size
    // again. Free-size codes keep the stored dimensions.
    if ((k & kDmfPaperSize) && !IsFreeSizeCode(DmReadShort(dm, kDmOffPaperSize))) TakeModelSize(ctx, dm);
  } else if (n2 & kDmfFormName) {
    // Any orientation or paper bit keeps the form name out.
    WCHAR incoming[kDmNameChars], current[kDmNameChars];
    DmReadName(in.p, kDmOffFormName, incoming);
    // The raw copy in DmMergePublicFields leaves the form name out, so dm still shows the
    // context's earlier name here.
    DmReadName(dm, kDmOffFormName, current);
    if (!incoming[0]) {
      DmWriteName(dm, kDmOffFormName, u"");
      k &= ~kDmfFormName;
    } else if (!current[0]) {
      // A context without a form name does not take one from the caller; only an existing name is
      // replaced.
      k &= ~kDmfFormName;
    } else {
      DmWriteName(dm, kDmOffFormName, incoming);
      k |= kDmfFormName;
    }
  }
}

// A range-checked short field (scale, copies): outside the limits, the default.
void MergeRange(DriverContext* ctx, BYTE* dm, const Incoming& in, uint32_t off, uint16_t item, int32_t lo, int32_t hi,
                int32_t def) {
  // lo and hi arrive with the build's limits and give way to the model's range if there is one. A
  // value outside is not clamped: with limits 25 to 400 and a default of 100, a scale of 500
  // becomes 100, not 400.
  Limits(ctx, item, &lo, &hi);
  const int32_t v = in.S(off);
  DmWriteShort(dm, off, static_cast<int16_t>(v < lo || v > hi ? def : v));
}

// ICM method / intent / dither: valid -> taken and K gets the bit; else 1.
void MergeLong(DriverContext* ctx, BYTE* dm, const Incoming& in, uint32_t n, uint32_t& k, uint32_t bit, uint32_t off,
               int (*valid)(int32_t, DriverContext*)) {
  if (!(n & bit)) return;
  const int32_t v = in.L(off);
  if (valid(v, ctx)) {
    DmWriteLong(dm, off, v);
    k |= bit;
  } else {
    // Overwrites the refused value left by the raw copy. K's bit stays as it was, set or clear.
    DmWriteLong(dm, off, 1);
  }
}

// Without a work block the flags read as 0, which skips the user-quality comparison in
// DmMergePrintQuality and lets the resolution limit apply.
uint32_t MergeFlags(DriverContext* ctx) { return ctx->work ? ctx->work->mergeFlags : 0; }

}  // namespace

// DmMergePrintQuality - the print quality and the resolution setting behind it.
void DmMergePrintQuality(DriverDevmode* dmBlock, const BYTE* inBytes, size_t inLength, DriverContext* ctx) {
  if (!dmBlock || !inBytes || !ctx || !ctx->constants) return;
  BYTE* dm = dmBlock->bytes;
  const Incoming in(inBytes, inLength);
  const int32_t x = in.S(kDmOffPrintQuality);
  // The codes -4 to -1 name a quality level instead of a dpi figure, so they are replaced by the
  // model's default or 600.
  if (DmIsDmresCode(x)) {
    ResetOrDefault(ctx, dm, 14, kDmOffPrintQuality, 600);
  } else if (DmIsValidPrintQuality(x, ctx)) {
    DmWriteShort(dm, kDmOffPrintQuality, static_cast<int16_t>(x));
  } else {
    // v starts as the caller's value, so that value reaches item 14 if no module changes it.
    int32_t v = x;
    ModRaiseEvent(ctx, kModEventPublicDefault, ItemFindById(ctx, 38), &v);
    ItemSetValue(ctx, 14, static_cast<uint16_t>(v));
  }
  // Read back from dm because the steps above may have replaced the caller's figure.
  const int32_t quality = DmReadShort(dm, kDmOffPrintQuality);
  uint32_t r = 38;
  int32_t c = quality;
  // When item 38 is a range, the check moves to item 152, which holds resolution codes, so the dpi
  // figure must first be turned into a code.
  if (ModelFindNode(38, ctx) && ModelGetNodeKind(38, ctx) == 8) {
    r = 152;
    c = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmDstResolutionBoth));
    const ResolutionRow* entry = CapFindResolution(static_cast<uint16_t>(c));
    // With a user quality in use, the current code is kept if its horizontal dpi already matches;
    // a search could pick another code with the same dpi.
    if (!(ItemGetValue(ctx, kItemQdmUseUserMacro) == 1 && entry && entry->dpiX == quality)) {
      int32_t found = -1;
      // The table ends at a row with code 0. The first row that matches the dpi and is not hidden
      // wins, so row order matters.
      for (const ResolutionRow* row = CapGetResolutionTable(); row->code; ++row)
        if (row->dpiX == quality && DmCheckValueNotHidden(ItemFindById(ctx, 152), 152, row->code, ctx)) {
          found = row->code;
          break;
        }
      // With no match c stays a dpi figure, and the check below decides whether it can stand.
      c = found >= 0 ? found : quality;
    }
  }
  ItemRecord* record = ItemFindById(ctx, r);
  if (!DmCheckValueNotHidden(record, r, static_cast<uint32_t>(c), ctx)) {
    ModRaiseEvent(ctx, kModEventPublicDefault, record, &c);
    if (r == 152) {
      // c is a code here and item 14 wants dpi, so it is translated back; an unknown code leaves
      // item 14 alone.
      if (const ResolutionRow* e = CapFindResolution(static_cast<uint16_t>(c))) ItemSetValue(ctx, 14, e->dpiX);
    } else {
      ItemSetValue(ctx, 14, static_cast<uint16_t>(c));
    }
  }
  const uint32_t flags = MergeFlags(ctx);
  const uint64_t macro = ItemGetValue(ctx, kItemQdmUserPrintMacro);
  if (ItemGetValue(ctx, kItemQdmUseUserMacro) == 1 && (flags & (1u << 25)) && (flags & (1u << 2)) &&
      ((macro >= 32 && macro <= 39) || macro == 160)) {
    // Saved before the user quality is loaded, since the load may change the settings.
    const uint64_t remembered = static_cast<uint16_t>(DmReadShort(dm, kDmOffPrintQuality));
    if (CtxPushDevmodeSnapshot(ctx)) {
      // The index is the macro less 32, so 32 to 39 give 0 to 7 and 160 gives 128.
      QualityLoadByIndex(ctx, static_cast<int32_t>(macro - 32));
      // The set is loaded only to learn its resolution, which must be read before the pop. Item 14
      // is written after the pop, outside the pushed state.
      const uint64_t loaded = ItemGetValue(ctx, kItemQdmDstResolutionW);
      CtxPopDevmodeSnapshot(ctx, 1);
      if (loaded != remembered) ItemSetValue(ctx, 14, loaded);
    }
  }
  if (!(flags & (1u << 28))) {
    // A nonzero limit replaces whatever the steps above chose, so this has to stay last; 0 leaves
    // the quality alone.
    const uint16_t limit = RuleGetResolutionLimit(ctx, 0);
    if (limit) ItemSetValue(ctx, 14, limit);
  }
  DmWriteFields(dm, DmReadFields(dm) | kDmfPrintQuality);
}

// DmMergePublicFields - the thirteen steps over the caller's flagged fields.
void DmMergePublicFields(DriverDevmode* dmBlock, const BYTE* inBytes, size_t inLength, DriverContext* ctx) {
  if (!dmBlock || !inBytes || !ctx || !ctx->constants) return;
  const DriverConstants& kc = *ctx->constants;
  BYTE* dm = dmBlock->bytes;
  const Incoming in(inBytes, inLength);
  const uint32_t n = in.Fields();
  // 1. Raw copy of every flagged field; the steps below validate them.
  static const struct {
    uint32_t bit, offset, size;
  } raw[] = {{kDmfOrientation, kDmOffOrientation, 2}, {kDmfPaperSize, kDmOffPaperSize, 2},
             {kDmfPaperLength, kDmOffPaperLength, 2}, {kDmfPaperWidth, kDmOffPaperWidth, 2},
             {kDmfScale, kDmOffScale, 2},             {kDmfCopies, kDmOffCopies, 2},
             {kDmfDefaultSource, kDmOffDefaultSource, 2}, {kDmfPrintQuality, kDmOffPrintQuality, 2},
             {kDmfColor, kDmOffColor, 2},             {kDmfDuplex, kDmOffDuplex, 2},
             {kDmfYResolution, kDmOffYResolution, 2}, {kDmfTTOption, kDmOffTTOption, 2},
             {kDmfCollate, kDmOffCollate, 2},         {kDmfICMMethod, kDmOffICMMethod, 4},
             {kDmfICMIntent, kDmOffICMIntent, 4},     {kDmfMediaType, kDmOffMediaType, 4},
             {kDmfDitherType, kDmOffDitherType, 4}};
  // Reads inBytes without a bounds test of its own, which holds only because n comes from Fields()
  // and has lost the bits of unreachable fields.
  for (const auto& r : raw)
    if (n & r.bit)
      for (uint32_t i = 0; i < r.size; ++i) dm[r.offset + i] = inBytes[r.offset + i];
  // dmFields is not among the copied fields, so these are still the context's own bits.
  uint32_t k = DmReadFields(dm);
  // 2-3. Source and orientation.
  if (n & kDmfDefaultSource) {
    // The raw copy has already stored the value, so only a refused one needs work.
    if (!DmIsValidSource(in.S(kDmOffDefaultSource), ctx))
      ResetOrDefault(ctx, dm, 13, kDmOffDefaultSource, kc.defaultSource);
    k |= kDmfDefaultSource;
  }
  if (n & kDmfOrientation) {
    if (!DmIsValidOrientation(in.S(kDmOffOrientation), ctx))
      ResetOrDefault(ctx, dm, 7, kDmOffOrientation, kc.orientation);
    k |= kDmfOrientation;
  }
  // Stored before MergePaper so that the DEVMODE handed to its event already shows the source and
  // orientation bits.
  DmWriteFields(dm, k);
  // 4. Paper, custom size or form name.
  MergePaper(ctx, dm, in, n, k);
  // 5-6. Scale (K never keeps DM_SCALE) and copies.
  if (n & kDmfScale)
    MergeRange(ctx, dm, in, kDmOffScale, 11, static_cast<int32_t>(kc.scaleMin), static_cast<int32_t>(kc.scaleMax), 100);
  k &= ~kDmfScale;
  if (n & kDmfCopies) {
    MergeRange(ctx, dm, in, kDmOffCopies, 12, static_cast<int32_t>(kc.copiesMin), static_cast<int32_t>(kc.copiesMax), 1);
    k |= kDmfCopies;
  }
  // 7. Media type (K unchanged).
  if (n & kDmfMediaType) {
    const int32_t v = in.L(kDmOffMediaType);
    DmWriteLong(dm, kDmOffMediaType, DmIsValidMediaType(v, ctx) ? v : 1);
  }
  // DmMergePrintQuality adds its bit to the stored dmFields, so the bits gathered so far must be
  // there first.
  DmWriteFields(dm, k);
  // 8-9. Print quality; the Y resolution follows it.
  if (n & kDmfPrintQuality) {
    DmMergePrintQuality(dmBlock, inBytes, inLength, ctx);
    k |= kDmfPrintQuality;
  }
  // Runs even when no quality was flagged, so a caller's own Y resolution never survives: quality
  // 600 with Y 1200 ends as 600 by 600.
  DmWriteShort(dm, kDmOffYResolution, DmReadShort(dm, kDmOffPrintQuality));
  k |= kDmfYResolution;
  // 10-11. Duplex, colour, TrueType.
  if (n & kDmfDuplex) {
    if (!DmIsValidDuplex(in.S(kDmOffDuplex), ctx)) DmWriteShort(dm, kDmOffDuplex, 1);
    k |= kDmfDuplex;
  }
  if (n & kDmfColor) {
    if (!DmIsValidColor(in.S(kDmOffColor), ctx)) DmWriteShort(dm, kDmOffColor, 1);
    k |= kDmfColor;
  }
  if (n & kDmfTTOption) {
    // Unlike duplex and colour, a refused value does not set the bit; K keeps what it had.
    if (DmIsValidTTOption(in.S(kDmOffTTOption), ctx)) k |= kDmfTTOption;
    else DmWriteShort(dm, kDmOffTTOption, 3);
  }
  // 12. Collation only where it can be offered.
  k &= ~kDmfCollate;
  // Clears what the raw copy may have brought in, so collation stays off where it is not
  // available.
  DmWriteShort(dm, kDmOffCollate, 0);
  if (DmIsCollateAvailable(ctx)) {
    k |= kDmfCollate;
    // A flagged field counts as on only when it is exactly 1; without the flag the sort item
    // decides. K gets the bit either way.
    const bool on = (n & kDmfCollate) ? in.S(kDmOffCollate) == 1 : ItemGetValue(ctx, kItemQdmFuncSelectSort) != 0;
    DmWriteShort(dm, kDmOffCollate, on ? 1 : 0);
  }
  // 13. ICM method, ICM intent, dither type.
  MergeLong(ctx, dm, in, n, k, kDmfICMMethod, kDmOffICMMethod, DmIsValidIcmMethod);
  MergeLong(ctx, dm, in, n, k, kDmfICMIntent, kDmOffICMIntent, DmIsValidIcmIntent);
  MergeLong(ctx, dm, in, n, k, kDmfDitherType, kDmOffDitherType, DmIsValidDitherType);
  // The final k replaces the stored bits, including the one DmMergePrintQuality added, which is
  // why k sets that bit too.
  DmWriteFields(dm, k);
}
