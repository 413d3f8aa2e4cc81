// The job-settings carry-over: user values across the document-start reload,
// the output-paper sets of the automatic size adjustment, and what a reset to a
// new device takes from the old one.
#include "graphics/job/carry-over.h"

#include <algorithm>
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/value-list.h"
#include "core/settings/bidi.h"
#include "core/settings/devmode.h"
#include "core/settings/jobinfo.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/store.h"
#include "graphics/job/credentials.h"
#include "graphics/job/forms.h"
#include "tables/item-ids.h"

namespace {

// The DM_COLLATE bit of dmFields: set when the DEVMODE's collate member carries a value.
constexpr uint32_t kDmCollateField = 0x8000;
// Output paper values from 1024 to 1028, both ends included, stand for an automatic choice rather
// than a concrete size.
constexpr uint32_t kAutoOutputFirst = 1024, kAutoOutputLast = 1028;
constexpr uint32_t kStoreAllAreas = static_cast<uint32_t>(-1);
constexpr uint32_t kStoreWorkArea = 3, kStoreLoadByName = 2;

// The user texts the reload keeps, each when shorter than its limit (bytes).
struct Kept {
  // The limit counts the closing zero: 9 keeps texts of up to 8 bytes.
  uint32_t item, limit;
};
// The position in this table is also the row in JobReloadSettings' save buffer.
constexpr Kept kKeptTexts[] = {{kItemQdmUserID, 9},         {kItemQdmUserCode, 9},      {kItemQdmOwnerName, 17},
                               {kItemQdmDocumentName, 17},  {kItemQdmJOBPassword, 9},   {kItemQdmStoredPassword, 9},
                               {kItemQdmTelNo, 65}};
constexpr size_t kKeptCount = std::size(kKeptTexts);
// The row size of that buffer. It must be at least the largest limit above, since the copy into a
// row is bounded only by the entry's own limit.
constexpr uint32_t kKeptLimitMax = 65;

// Copied from an old context into a new one, in this order.
constexpr uint32_t kCredentialItems[] = {
    kItemQdmUserCode,     kItemQdmOwnerName, kItemQdmJOBPassword, kItemQdmUserID,
    kItemQdmDocumentName, kItemQdmTelNo,     kItemQdmTelLine,     kItemQdmStoredPassword,
    kItemWdmAuthenticationUserName, kItemWdmAuthenticationNetworkKey, kItemWdmAuthenticationPassword};

// Page-level fields a take-over keeps from the new DEVMODE. `bit` copies only
// the item's bit; otherwise the item's whole field (for bit items the byte or
// word that holds them).
struct Field {
  uint32_t item;
  bool bit;
};
// Taken over in each permitted take-over, unlike the output paper fields below, which depend on
// the target.
constexpr Field kPageFields[] = {
    {kItemQdmExtPrintArea, false}, {kItemDmOrientation, false}, {kItemDmPaperSize, false},
    {kItemDmCopies, false},        {kItemQdmScaleH, false},     {kItemQdmScaleV, false}};
// Only when the target's output paper follows the input (item 46 = 1024).
constexpr Field kOutPaperFields[] = {{kItemQdmOutPaperSize, false}, {kItemDmDefaultSource, false},
                                     {kItemDmMediaType, false},     {kItemQdmMediaType, false},
                                     {kItemQdmOutputTrayID, false}};
// The entries marked true share their byte or word with other flags; copying the whole field would
// carry those neighbours along too.
constexpr Field kImageFields[] = {
    {kItemQdmImagePrint, false},         {kItemQdmColorProcess, false},      {kItemQdmExtOutputEMFSpool, true},
    {kItemQdmColorMatching, false},      {kItemQdmColorMatchingMode, false}, {kItemQdmICMType, false},
    {kItemQdmICMIntent, false},          {kItemQdmAdjustMode, false},        {kItemQdmAdjustObject, false},
    {kItemQdmColorMode, false},          {kItemQdmCharBlack, false},         {kItemQdmAutoCorrectPhoto, false},
    {kItemQdmDitherType, false},         {kItemQdmBrightness, false},        {kItemQdmContrast, false},
    {kItemQdmSaturation, false},         {kItemQdmColorBalanceR, false},     {kItemQdmColorBalanceG, false},
    {kItemQdmColorBalanceB, false},      {kItemQdmPlaneUseCMYKCyan, false},  {kItemQdmDstResolutionBoth, false},
    {kItemQdmQualityFunc168Line, false}, {kItemQdmUseUserMacro, false},      {177, false},
    {178, false},                        {179, false},                       {180, false},
    {181, false},                        {kItemQdmSmoothing, false},         {kItemQdmExtOutputprinterSide, true},
    {kItemQdmCosmeticLine, false},       {kItemQdmFuncSelectTonerSave, true}, {kItemQdmTonerSave, false},
    {kItemQdmTonerSaveDensityType, false}, {kItemQdmTonerSaveDensityText, false},
    {kItemQdmTonerSaveDensityLine, false}, {kItemQdmTonerSaveDensityImage, false}};

// Keeps the low 32 bits only. The telephone line is therefore read with ItemGetValue directly
// where its full value must survive.
uint32_t Get(DriverContext* ctx, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(ctx, item)); }

// Both adjustments stop here unless the output paper is automatic, so a concrete size chosen by
// the user is left alone.
bool AutoOutput(DriverContext* ctx) {
  const uint32_t out = Get(ctx, kItemQdmOutPaperSize);
  return out >= kAutoOutputFirst && out <= kAutoOutputLast;
}

// Duplex holds when selected with a duplex type other than 1, 2 or 3.
bool DuplexHolds(DriverContext* ctx) {
  // Selected with type 0 or 4 it holds; selected with type 2, or not selected, it does not. While
  // it holds, the adjustments leave the scale items alone.
  const uint32_t type = Get(ctx, kItemQdmDuplexType);
  return Get(ctx, kItemQdmFuncSelectDuplex) && type != 1 && type != 2 && type != 3;
}

// Replaces the automatic value with the size worked out for this context. The geometry comes
// second because it is computed from the item just stored.
void ToAutoOutputSize(DriverContext* ctx) {
  ItemSetValue(ctx, kItemQdmOutPaperSize, PaperGetAutoOutputSize(ctx));
  DmComputeOutPaperGeometryOriented(static_cast<uint16_t>(Get(ctx, kItemQdmOutPaperSize)), kItemQdmOutPaperSize, ctx,
                                    ctx->devmode);
}

// Four numbers: [0] the saved flag, [1] the output paper, [2] the scale selection, [3] the scale
// type. Null without a context or work area, which the callers treat as nothing saved.
uint32_t* FitSet(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->outPaperFitSet : nullptr; }
uint32_t* SizeSet(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->outPaperSizeSet : nullptr; }

// With save 0 only the flag is cleared; the old values stay in the set but Restore no longer uses
// them.
void Save(DriverContext* ctx, uint32_t* set, int save) {
  if (!set) return;
  if (save) {
    set[1] = Get(ctx, kItemQdmOutPaperSize);
    set[2] = Get(ctx, kItemQdmFuncSelectScale);
    set[3] = Get(ctx, kItemQdmScaleType);
  }
  set[0] = save ? 1 : 0;
}

void Restore(DriverContext* ctx, const uint32_t* set) {
  // The flag must be exactly 1. It is not cleared afterwards, so a second restore writes the same
  // values again.
  if (!set || set[0] != 1) return;
  ItemSetValue(ctx, kItemQdmOutPaperSize, set[1]);
  ItemSetValue(ctx, kItemQdmFuncSelectScale, set[2]);
  ItemSetValue(ctx, kItemQdmScaleType, set[3]);
}

// The field of an area-1 item inside a DEVMODE of `length` bytes, or null.
BYTE* FieldOf(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  if (!r || ItemGetArea(r) != kAreaDocument) return nullptr;
  // The start of the area is read from the DEVMODE itself, so the same item can lie at different
  // places in two DEVMODEs. This read comes before the bounds check; callers must have passed the
  // DEVMODE through Ours first.
  const size_t at = size_t{DmRead16(dm, kDmArea1OffsetAt)} + r->offset;
  // The whole field must fit: an area at 220, an offset of 10 and a size of 2 need a length of at
  // least 232.
  if (at + ItemGetSize(r) > length) return nullptr;
  // One lookup serves both reading and writing; CopyField writes only through the pointer it got
  // for the target.
  return const_cast<BYTE*>(dm) + at;
}

bool BitOf(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  const BYTE* p = FieldOf(ctx, dm, length, item);
  // A field that is absent, or an item that is not a bit, reads as false. The null test also
  // covers r, because FieldOf answers null without a record.
  if (!p || !ItemTypeIsBit(ItemGetType(r))) return false;
  // The type itself carries the bit number, counted from kItemBitFirst. Bit 10 is bit 2 of byte 1.
  const uint32_t bit = ItemGetType(r) - kItemBitFirst;
  return bit / 8 < ItemGetSize(r) && ((p[bit / 8] >> (bit % 8)) & 1);
}

void CopyField(DriverContext* ctx, BYTE* target, size_t targetLength, const BYTE* source, size_t sourceLength,
               const Field& f) {
  const ItemRecord* r = ItemFindById(ctx, f.item);
  BYTE* to = FieldOf(ctx, target, targetLength, f.item);
  const BYTE* from = FieldOf(ctx, source, sourceLength, f.item);
  // A field missing on either side leaves the target as it is.
  if (!to || !from) return;
  if (!f.bit) {
    std::memmove(to, from, ItemGetSize(r));
    return;
  }
  // An entry marked as a bit whose item is of another type copies nothing, rather than falling
  // back to the whole field.
  if (!ItemTypeIsBit(ItemGetType(r))) return;
  const uint32_t bit = ItemGetType(r) - kItemBitFirst;
  if (bit / 8 >= ItemGetSize(r)) return;
  const BYTE mask = static_cast<BYTE>(1u << (bit % 8));
  // Only the masked bit changes: for bit 3, a target of 0x51 and a source of 0x0E give 0x59.
  to[bit / 8] = static_cast<BYTE>((to[bit / 8] & ~mask) | (from[bit / 8] & mask));
}

// A missing field reads as 0, so two DEVMODEs that both lack it compare as equal.
uint32_t Read16(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t item) {
  const BYTE* p = FieldOf(ctx, dm, length, item);
  return p ? DmRead16(p, 0) : 0;
}

// This driver's DEVMODE, whole within its length.
bool Ours(const BYTE* dm, size_t length) {
  // The length is tested before the header is looked at, so the validation is not run on a buffer
  // that is too short.
  return dm && length >= DmGetExternalSize() && DmValidateHeader(dm, length);
}

}  // namespace

// JobReloadSettings: what the stored settings and the merge change, the user
// values saved first are put back over.
int JobReloadSettings(DriverContext* ctx, const DEVMODEW* dm, size_t length, uint32_t flags, HANDLE printer,
                      uint32_t jobId) {
  // Without a context there is nothing to reload, which counts as success.
  if (!ctx) return 1;
  // The zero fill does two jobs: it closes each copied text, since the copy below takes no
  // terminator, and it leaves an empty first byte as the mark for "not saved".
  char saved[kKeptCount][kKeptLimitMax] = {};
  for (size_t i = 0; i < kKeptCount; ++i) {
    const ItemRecord* r = ItemFindById(ctx, kKeptTexts[i].item);
    const BYTE* field = ItemGetFieldPtr(ctx, r);
    if (!field || !ItemTypeIsNarrowText(ItemGetType(r))) continue;
    // Bounded by the field size, because a text may fill its field without a closing zero.
    const size_t len = strnlen(reinterpret_cast<const char*>(field), ItemGetSize(r));
    // A text at or over its limit is skipped, not cut: with limit 9, 8 bytes are kept and 9 are
    // not. The reloaded value then stands.
    if (len > 0 && len < kKeptTexts[i].limit) std::memcpy(saved[i], field, len);
  }
  const uint64_t telLine = ItemGetValue(ctx, kItemQdmTelLine);

  // The order sets the precedence: stored settings come first and the job's DEVMODE is merged
  // after them. The adjustment follows the merge because it reads the merged collate, paper and
  // scale items.
  StoreLoadArea(printer, ctx, static_cast<int32_t>(kStoreAllAreas), 0);
  StoreLoadArea(printer, ctx, kStoreWorkArea, kStoreLoadByName);
  if (BidiIniFlagOn(ctx)) GrBidiImportIni(ctx);
  GrDmMergeIntoContext(ctx, reinterpret_cast<const BYTE*>(dm), dm ? length : 0, flags);
  JobAdjustAfterMerge(ctx);
  GrBidiCheckAvailable(ctx);

  for (size_t i = 0; i < kKeptCount; ++i)
    if (saved[i][0]) ItemWriteNarrowText(ctx, ItemFindById(ctx, kKeptTexts[i].item), saved[i], kKeptTexts[i].limit);
  // Put back whatever its value, even 0, unlike the texts, where an empty one leaves the reloaded
  // value in place.
  ItemSetValue(ctx, kItemQdmTelLine, telLine);
  // The buffer held passwords. Writing through a volatile pointer keeps the compiler from dropping
  // these stores to an array that is not read again.
  volatile char* wipe = &saved[0][0];
  for (size_t i = 0; i < sizeof saved; ++i) wipe[i] = 0;

  // Runs after the kept texts are back, so they cannot overwrite what it puts into the context.
  JiFetchCredentials(ctx, printer, jobId);
  ItemSetValue(ctx, kItemQdmFunc2SelectPreviewFlag, 1);
  return 1;
}

void JobAdjustAfterMerge(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  // Three outcomes: collate given as 1 turns sorting on, collate given with another value leaves
  // sorting unchanged, and no collate field turns sorting off.
  if (Get(ctx, kItemDmFields) & kDmCollateField) {
    if (Get(ctx, kItemDmCollate) == 1) ItemSetValue(ctx, kItemQdmFuncSelectSort, 1);
  } else {
    ItemSetValue(ctx, kItemQdmFuncSelectSort, 0);
  }
  // Read once, so the first adjustment cannot change whether the second one runs.
  const uint32_t front = Get(ctx, kItemQdmFrontFunc);
  if (front & kFrontFuncFit) OutPaperAdjustFit(ctx);
  if (front & kFrontFuncSize) OutPaperAdjustSize(ctx);
  // Sent last, so the modules see the paper and scale after adjustment; it is sent even when
  // neither adjustment ran.
  CtxBroadcastEvent(ctx, kModEventAfterMerge, nullptr);
}

void OutPaperAdjustFit(DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !AutoOutput(ctx)) return;
  if (!PaperUsesAutoFit(ctx)) {
    // Drops an earlier save, so a later OutPaperRestoreFit does nothing.
    OutPaperMarkFit(ctx, 0);
    return;
  }
  // Must come before ToAutoOutputSize, which overwrites the output paper value being saved.
  OutPaperSaveFit(ctx, 1);
  ToAutoOutputSize(ctx);
  // Several pages per sheet or a holding duplex keep their own scaling; only the paper is changed
  // then.
  if (Get(ctx, kItemQdmFuncSelectNup) == 0 && !DuplexHolds(ctx)) {
    ItemSetValue(ctx, kItemQdmFuncSelectScale, 1);
    ItemSetValue(ctx, kItemQdmScaleType, 2);
  }
}

// The counterpart for papers that do not use the automatic fit: PaperUsesAutoFit sends each
// context to one of the two adjustments, and the other only clears its set.
void OutPaperAdjustSize(DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !AutoOutput(ctx)) return;
  if (PaperUsesAutoFit(ctx)) {
    OutPaperMarkSize(ctx, 0);
    return;
  }
  OutPaperSaveSize(ctx, 1);
  // The set is already marked as saved here, so for a paper outside the list a later restore
  // writes back the values of this moment.
  if (!ItemIsPaperInAutoSizeList(ctx, Get(ctx, kItemDmPaperSize))) return;
  ToAutoOutputSize(ctx);
  // A scaling already selected with a type other than 2 is kept. With scaling off, or on with type
  // 2, the result below is scaling on with type 1.
  const bool scaledOtherwise = Get(ctx, kItemQdmFuncSelectScale) && Get(ctx, kItemQdmScaleType) != 2;
  if (Get(ctx, kItemQdmFuncSelectNup) == 0 && !DuplexHolds(ctx) && !scaledOtherwise) {
    ItemSetValue(ctx, kItemQdmFuncSelectScale, 1);
    ItemSetValue(ctx, kItemQdmScaleType, 1);
  }
}

void OutPaperSaveFit(DriverContext* ctx, int save) { Save(ctx, FitSet(ctx), save); }
void OutPaperRestoreFit(DriverContext* ctx) { Restore(ctx, FitSet(ctx)); }
uint32_t OutPaperFitSaved(DriverContext* ctx) { return FitSet(ctx) ? FitSet(ctx)[0] : 0; }
// Changes the flag only. A value of 1 makes the set restorable with whatever numbers it already
// holds.
void OutPaperMarkFit(DriverContext* ctx, uint32_t value) {
  if (uint32_t* set = FitSet(ctx)) set[0] = value;
}
void OutPaperSaveSize(DriverContext* ctx, int save) { Save(ctx, SizeSet(ctx), save); }
void OutPaperRestoreSize(DriverContext* ctx) { Restore(ctx, SizeSet(ctx)); }
uint32_t OutPaperSizeSaved(DriverContext* ctx) { return SizeSet(ctx) ? SizeSet(ctx)[0] : 0; }
void OutPaperMarkSize(DriverContext* ctx, uint32_t value) {
  if (uint32_t* set = SizeSet(ctx)) set[0] = value;
}

// JobCopyCredentials: texts by their bytes (an item value of a text is its
// field's address, which a write never takes), the telephone line by value.
void JobCopyCredentials(DriverContext* newCtx, DriverContext* oldCtx) {
  if (!newCtx || !oldCtx) return;
  for (uint32_t item : kCredentialItems) {
    ItemRecord* from = ItemFindById(oldCtx, item);
    ItemRecord* to = ItemFindById(newCtx, item);
    // An item that either context does not have is skipped, and the rest are still copied.
    if (!from || !to) continue;
    if (ItemTypeIsNarrowText(ItemGetType(from))) {
      const BYTE* field = ItemGetFieldPtr(oldCtx, from);
      // There is no test for an empty text here, unlike in the reload, so an empty old value is
      // handed over as well. The limit passed is the old field's size.
      if (field) ItemWriteNarrowText(newCtx, to, reinterpret_cast<const char*>(field), ItemGetSize(from));
    } else {
      ItemWriteValue(newCtx, to, ItemReadValue(oldCtx, from));
    }
  }
}

// A take-over needs two valid DEVMODEs that agree in colour, print quality and duplex selection.
// The context only supplies the item records that locate the fields; its own values are not
// compared.
int JobTakeOverAllowed(DriverContext* ctx, const BYTE* a, size_t aLength, const BYTE* b, size_t bLength) {
  if (!ctx || !Ours(a, aLength) || !Ours(b, bLength)) return 0;
  return Read16(ctx, a, aLength, kItemDmColor) == Read16(ctx, b, bLength, kItemDmColor) &&
                 Read16(ctx, a, aLength, kItemDmPrintQuality) == Read16(ctx, b, bLength, kItemDmPrintQuality) &&
                 BitOf(ctx, a, aLength, kItemQdmFuncSelectDuplex) == BitOf(ctx, b, bLength, kItemQdmFuncSelectDuplex)
             ? 1
             : 0;
}

void JobTakeOverFields(DriverContext* ctx, BYTE* target, size_t targetLength, const BYTE* source,
                       size_t sourceLength) {
  if (!ctx || !Ours(target, targetLength) || !Ours(source, sourceLength)) return;
  for (const Field& f : kPageFields) CopyField(ctx, target, targetLength, source, sourceLength, f);
  // The page fields above do not include the output paper, so this is still the target's own
  // value. It is tested before the loop, which replaces it.
  const BYTE* out = FieldOf(ctx, target, targetLength, kItemQdmOutPaperSize);
  if (out && DmRead16(out, 0) == kAutoOutputFirst)
    for (const Field& f : kOutPaperFields) CopyField(ctx, target, targetLength, source, sourceLength, f);
  for (const Field& f : kImageFields) CopyField(ctx, target, targetLength, source, sourceLength, f);
}

// JobTakeOverDevmode: the copies are bounded by both DEVMODEs' own lengths.
int JobTakeOverDevmode(DriverContext* ctx, const BYTE* oldDm, size_t oldLength, BYTE* newDm, size_t newLength) {
  // Checked before the first write, so a refusal leaves the new DEVMODE untouched.
  if (!oldDm || !newDm || !JobTakeOverAllowed(ctx, oldDm, oldLength, newDm, newLength)) return 0;
  JobInfoBlock work(newLength);
  if (!work.p) return 0;
  // The new DEVMODE is set aside, the old one is laid over it, and then the page and image fields
  // come back from the copy. Without the copy the new values would be lost at the second step.
  std::memcpy(work.p, newDm, newLength);
  // The shorter length wins: an old one of 1000 bytes gives 800 to a new one of 800, while an old
  // one of 800 leaves the last 200 bytes of a 1000-byte new one as they were.
  std::memcpy(newDm, oldDm, std::min(oldLength, newLength));
  JobTakeOverFields(ctx, newDm, newLength, work.p, newLength);
  return 1;
}
