// Paper, character, lock and language predicates over a context's items.
#include "core/model/predicates.h"

#include <algorithm>

#include "core/model/item.h"
#include "core/model/units.h"
#include "core/model/value-list.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// The administrator lock items, first and last.
constexpr uint32_t kLockFirst = kItemQdmLock000InfoBitDefault;
constexpr uint32_t kLockLast = kItemQdmLock001InfoBit7;

// The low 32 bits of an item's value (numbers are stored as 32-bit patterns).
uint32_t Value(DriverContext* ctx, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(ctx, item)); }

int IsSet(DriverContext* ctx, uint32_t item) { return Value(ctx, item) != 0 ? 1 : 0; }

// Event 54 asks the feature modules which automatic size applies; the only
// module that answers it in this build (module 9) answers 1, the small size.
uint32_t AutoSizeAnswer(DriverContext*) { return 1; }

// Character-set class table (charset -> class).
struct CharsetClass {
  uint32_t charset;
  uint32_t cls;
};
constexpr CharsetClass kCharsetClasses[] = {
    {SHIFTJIS_CHARSET, 1},    {ANSI_CHARSET, 2},     {EASTEUROPE_CHARSET, 3}, {GREEK_CHARSET, 4},
    {RUSSIAN_CHARSET, 5},     {TURKISH_CHARSET, 6},  {BALTIC_CHARSET, 7},     {GB2312_CHARSET, 8},
    {CHINESEBIG5_CHARSET, 9}, {HEBREW_CHARSET, 10},  {ARABIC_CHARSET, 11},    {THAI_CHARSET, 12},
    {130 /* JOHAB */, 13},    {HANGEUL_CHARSET, 13},
};

}  // namespace

// PaperPrefersLetter - the region decides the class; a hidden switch inverts it.
int PaperPrefersLetter(DriverContext* ctx) {
  int letter = (IsSet(ctx, kItemQdmDriverType) && IsSet(ctx, kItemQdmLocaleID)) ? 1 : 0;
  if (Value(ctx, kItemQdmHiddenFunc16) == 1) letter = !letter;
  return letter;
}

// PaperGetAutoOutputSize - Letter/Tabloid or A4/A3, the small one when the
// modules answer 1.
uint32_t PaperGetAutoOutputSize(DriverContext* ctx) {
  bool small = AutoSizeAnswer(ctx) == 1;
  if (PaperPrefersLetter(ctx)) return small ? kPaperLetter : kPaperTabloid;
  return small ? kPaperA4 : kPaperA3;
}

// PaperUsesAutoFit - every condition must hold; the last one (the paper is in
// the automatic-size list) never does with this build's empty list.
int PaperUsesAutoFit(DriverContext* ctx) {
  if (!(Value(ctx, kItemQdmFrontFunc) & 0x8)) return 0;
  if (!IsSet(ctx, kItemQdmExtOutput2A4Fit)) return 0;
  uint32_t out = Value(ctx, kItemQdmOutPaperSize);
  if (out < kPaperSameAsInput || out > kPaperAutoLast) return 0;
  uint32_t method = Value(ctx, kItemQdmPrnMethod);
  if (method == 5 || method == 7) return 0;
  if (!(Value(ctx, kItemQdmFuncSelectScale) == 0 || Value(ctx, kItemQdmScaleType) == 2)) return 0;
  uint32_t input = Value(ctx, kItemDmPaperSize);
  if (PaperGetAutoOutputSize(ctx) == input) return 0;
  return ItemIsPaperInAutoSizeList(ctx, input) ? 1 : 0;
}

// PaperGetOutputCode - "same as input" follows the input paper unless it is
// fitted; the automatic codes resolve to the automatic size.
uint32_t PaperGetOutputCode(DriverContext* ctx) {
  uint32_t out = Value(ctx, kItemQdmOutPaperSize);
  if (out == kPaperSameAsInput)
    return PaperUsesAutoFit(ctx) ? PaperGetAutoOutputSize(ctx) : Value(ctx, kItemDmPaperSize);
  if (out >= kPaperAutoFirst && out <= kPaperAutoLast) return PaperGetAutoOutputSize(ctx);
  return out;
}

// PaperSyncZoom - a zero input width or length would make a zoom of -1; such a
// candidate is dropped, and with none left the zoom is not touched.
int PaperSyncZoom(DriverContext* ctx, bool automatic) {
  if (!ctx) return 0;
  if (automatic || (Value(ctx, kItemQdmFuncSelectScale) == 1 && Value(ctx, kItemQdmScaleType) == 2)) {
    int32_t inWidth = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmSrcPaperWidthDot));
    int32_t inLength = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmSrcPaperLengthDot));
    int32_t outWidth = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmDstPaperWidthDot));
    int32_t outLength = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmDstPaperLengthDot));
    bool haveW = inWidth != 0, haveL = inLength != 0;
    if (!haveW && !haveL) return 0;
    int32_t w = haveW ? UnitMulDivSigned(outWidth, 100, inWidth) : 0;
    int32_t l = haveL ? UnitMulDivSigned(outLength, 100, inLength) : 0;
    int32_t zoom = haveW && haveL ? std::min(w, l) : (haveW ? w : l);
    ItemSetOptionId(ctx, kItemQdmScaleH, static_cast<uint32_t>(zoom));
    ItemSetOptionId(ctx, kItemQdmScaleV, static_cast<uint32_t>(zoom));
    return 1;
  }
  if (Value(ctx, kItemQdmOutPaperSize) == kPaperSameAsInput &&
      (Value(ctx, kItemQdmFuncSelectScale) == 0 || Value(ctx, kItemQdmScaleType) == 2)) {
    ItemSetOptionId(ctx, kItemQdmScaleH, 100);
    ItemSetOptionId(ctx, kItemQdmScaleV, 100);
    return 1;
  }
  return 0;
}

// SysIsValidInputCharFor - kind 1 (names) refuses the double quote, and without
// the extended range also the colon; kind 2 takes any printable code.
int SysIsValidInputCharFor(uint32_t ch, uint32_t kind, bool extended) {
  uint16_t c = static_cast<uint16_t>(ch);
  uint16_t highest = extended ? 0xFF : 0x7E;
  if (kind == 1) {
    if (c == 8) return 1;
    if (c < 0x20 || c > highest || c == '"') return 0;
    return (!extended && c == ':') ? 0 : 1;
  }
  if (kind == 2) return (c == 8 || (c >= 0x20 && c <= highest)) ? 1 : 0;
  return 0;
}

int SysIsValidInputChar(uint32_t ch, uint32_t kind) {
  return SysIsValidInputCharFor(ch, kind, BuildHasFeatureBit(2) != 0);
}

// ItemIsAnyLockSet - the sixteen lock bits, 10418 to 10433.
int ItemIsAnyLockSet(DriverContext* ctx) {
  for (uint32_t item = kLockFirst; item <= kLockLast; ++item)
    if (IsSet(ctx, item)) return 1;
  return 0;
}

int ItemIsLockDefaultOn(DriverContext* ctx) { return IsSet(ctx, 10418); }
int ItemIsTrayLocked(DriverContext* ctx) { return IsSet(ctx, 10419); }
int ItemIsMediaLocked(DriverContext* ctx) { return IsSet(ctx, 10420); }
int ItemIsNupLocked(DriverContext* ctx) { return IsSet(ctx, 10421); }
int ItemIsNupAllLocked(DriverContext* ctx) { return IsSet(ctx, 10422); }
int ItemIsDuplexLocked(DriverContext* ctx) { return IsSet(ctx, kItemQdmLock000InfoBitDuplex); }
int ItemIsPrintTypeLocked(DriverContext* ctx) { return IsSet(ctx, 10424); }
int ItemIsResolutionLocked(DriverContext* ctx) { return IsSet(ctx, 10425); }
int ItemIsColorLocked(DriverContext* ctx) { return IsSet(ctx, 10426); }
int ItemIsHeaderFooterLocked(DriverContext* ctx) { return IsSet(ctx, 10427); }

uint32_t SysCharsetClassOf(uint32_t charset) {
  for (const CharsetClass& row : kCharsetClasses)
    if (row.charset == charset) return row.cls;
  return 0;
}

// SysGetAnsiCharsetClass - the code page travels in the pointer argument, as
// TranslateCharsetInfo takes it.
uint32_t SysGetAnsiCharsetClass() {
  CHARSETINFO cs{};
  UINT_PTR acp = GetACP();
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(acp), &cs, TCI_SRCCODEPAGE)) return 0;
  return SysCharsetClassOf(cs.ciCharset);
}

void ItemStoreCharsetClass(DriverContext* ctx, uint16_t item) {
  if (!ctx) return;
  ItemSetValue(ctx, item, SysGetAnsiCharsetClass());
}

void ItemStoreAuthCharsets(DriverContext* ctx, uint32_t flags) {
  if (flags & 0x1) ItemStoreCharsetClass(ctx, kItemQdmAuthUserNameCharSet);
  if (flags & 0x2) ItemStoreCharsetClass(ctx, kItemQdmAuthPasswordCharSet);
}

// ItemLoadDriverIdFrom - a server (UNC) path is not read: the id stays 0.
void ItemLoadDriverIdFrom(DriverContext* ctx, const WCHAR* modelListIni, const WCHAR* driverName) {
  if (!ctx) return;
  UINT id = 0;
  if (modelListIni && modelListIni[0] != 0 && modelListIni[1] == u':' && driverName)
    id = GetPrivateProfileIntW(driverName, u"DriverID", 0, modelListIni);
  ItemSetValue(ctx, kItemQdmDriverID, id);
}

// ResUsesDecimalComma - interface languages 2 to 15 (cz ... ru).
int ResUsesDecimalComma(DriverContext* ctx) {
  uint32_t lang = Value(ctx, kItemQdmLanguageID);
  return (lang >= 2 && lang <= 15) ? 1 : 0;
}
