// Paper and unit defaults from the user's region.
#include "core/model/item.h"
#include "core/settings/paths.h"
#include "platform/sysinfo.h"

namespace {

constexpr uint32_t kItemLocaleId = 172;  // qdmLocaleID
constexpr uint16_t kPaperLetter = 1;
constexpr uint16_t kPaperA4 = 9;

}  // namespace

// LocaleGetRegionCode: the regions that get Letter and inches by the first
// digit of the locale's country code: 1 (North America), 5 (Latin America)
// and 2, which the system gives Canada alone. Longer codes that begin with 2
// are African and North Atlantic countries (20 Egypt, 27 South Africa, 212
// Morocco, 299 Greenland ...), which use A4 and millimetres: region 0.
int LocaleGetRegionCode(DriverContext*) {
  WCHAR country[7] = {};
  if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7) <= 0) return 0;
  switch (country[0]) {
    case u'1': return 1;
    case u'2': return country[1] ? 0 : 2;
    case u'5': return 5;
    default: return 0;
  }
}

// LocaleApplyDefaults.
uint32_t LocaleApplyDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WorkArea* w = ctx->work;
  int region = LocaleGetRegionCode(ctx);
  w->regionCode = static_cast<uint16_t>(region);
  w->defaultDisplayUnit = region ? 1 : 0;
  w->defaultPaper = region ? kPaperLetter : kPaperA4;
  return ItemSetValue(ctx, kItemLocaleId, static_cast<uint64_t>(region));
}
