// Small setting rules many parts share: the automatic output paper, the
// character rules of text fields, the administrator-lock predicates, the
// character-set class of the system code page and the decimal-comma languages.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct DriverContext;

// Paper codes these rules use.
inline constexpr uint32_t kPaperLetter = 1;
inline constexpr uint32_t kPaperTabloid = 3;
inline constexpr uint32_t kPaperA3 = 8;
inline constexpr uint32_t kPaperA4 = 9;
inline constexpr uint32_t kPaperFreeFirst = 384;  // the ten free sizes
inline constexpr uint32_t kPaperFreeLast = 393;
inline constexpr uint32_t kPaperSameAsInput = 1024;
inline constexpr uint32_t kPaperAutoFirst = 1025;
inline constexpr uint32_t kPaperAutoLast = 1028;

// 1 when Letter-class sizes are the automatic target (items 242 and 172 both
// set), inverted when item 365 is 1.
int PaperPrefersLetter(DriverContext* ctx);
// The automatic output paper: Letter or Tabloid for the Letter class, A4 or A3
// otherwise; the small size when the modules answer event 54 with 1.
uint32_t PaperGetAutoOutputSize(DriverContext* ctx);
// 1 when the input paper is fitted to the automatic output size (always 0 with
// this build's empty automatic-size list).
int PaperUsesAutoFit(DriverContext* ctx);
// The paper that is printed on: item 46, resolved for 1024 to 1028.
uint32_t PaperGetOutputCode(DriverContext* ctx);
// The zoom step after a paper change: with `automatic` (an automatic output
// size) or scale type 2 under scaling, the smaller of output over input width
// and length in percent goes to items 89 and 90; otherwise, with output "same as
// input" and no free scaling, both become 100. A zero input dimension gives no
// candidate; without any candidate the zoom stays as it was. Returns 1 when the
// zoom items were written.
int PaperSyncZoom(DriverContext* ctx, bool automatic);

// 1 when a typed character may enter a text field of `kind` (1 names, 2 free
// text); ch is taken as 16-bit, 8 is backspace. `extended` admits 0x80-0xFF.
int SysIsValidInputCharFor(uint32_t ch, uint32_t kind, bool extended);
// The same under this build's switch (feature bit 2).
int SysIsValidInputChar(uint32_t ch, uint32_t kind);

// 1 when any lock bit (items 10418 to 10433) is set.
int ItemIsAnyLockSet(DriverContext* ctx);
// Each 1 when its lock item (10418 to 10427) is non-zero.
int ItemIsLockDefaultOn(DriverContext* ctx);
int ItemIsTrayLocked(DriverContext* ctx);
int ItemIsMediaLocked(DriverContext* ctx);
int ItemIsNupLocked(DriverContext* ctx);
int ItemIsNupAllLocked(DriverContext* ctx);
int ItemIsDuplexLocked(DriverContext* ctx);
int ItemIsPrintTypeLocked(DriverContext* ctx);
int ItemIsResolutionLocked(DriverContext* ctx);
int ItemIsColorLocked(DriverContext* ctx);
int ItemIsHeaderFooterLocked(DriverContext* ctx);

// The class (1-13) of a character set; 0 for a charset without a row.
uint32_t SysCharsetClassOf(uint32_t charset);
// The class of the system ANSI code page's character set; 0 when unknown.
uint32_t SysGetAnsiCharsetClass();
// Stores that class into the item.
void ItemStoreCharsetClass(DriverContext* ctx, uint16_t item);
// Bit 0: into item 613 (user name charset); bit 1: into item 614 (password).
void ItemStoreAuthCharsets(DriverContext* ctx, uint32_t flags);
// Item 684 (qdmDriverID) := the integer "DriverID" of the driver's section in the
// model-list ini, default 0; 0 without reading when the ini path is empty or not
// a drive path (its second character is not ':').
void ItemLoadDriverIdFrom(DriverContext* ctx, const WCHAR* modelListIni, const WCHAR* driverName);
// 1 when the interface language (item 169) writes numbers with a decimal comma.
int ResUsesDecimalComma(DriverContext* ctx);
