// The resolution limit and the dot limits: above 600 dpi a page must stay within
// the device's limit in dots, else the print quality is lowered to 600.
#pragma once

#include <cstdint>

struct DriverContext;

inline constexpr uint32_t kDotLimit = 30708;      // dots per side
inline constexpr uint32_t kWideDotLimit = 32124;  // dots per side, wide forms

// The resolution the print quality must be lowered to (600), or 0 for none.
// `path` 0 works from dmPrintQuality, 1 from the output resolution (item 38).
// Re-synchronises the resolution items and recomputes the paper geometry; with
// an administrator-locked resolution leaves the locked value in item 14 (path
// 0) or 38 (path 1). The lenient form drops the limit when the previous value
// equals it, the strict form when the previous value is at most it.
uint16_t RuleGetResolutionLimit(DriverContext* ctx, uint32_t path);
uint16_t RuleGetResolutionLimitStrict(DriverContext* ctx, uint32_t path);

// 1 when the output paper (items 48, 47) is within 30708 / 32124 dots, the
// input paper (items 41, 40) within 32124, or the input paper as scaled or
// enlarged for a poster within 30708.
int RuleIsDstPaperInDotLimit(DriverContext* ctx);
int RuleIsDstPaperInWideDotLimit(DriverContext* ctx);
int RuleIsSrcPaperInWideDotLimit(DriverContext* ctx);
int RuleIsScaledSrcPaperInDotLimit(DriverContext* ctx);
