// `voxt custom-size PRINTER W H [mm|in]`: a custom paper size checked against
// each tray's limits in that unit, and the size as the settings would store
// it (1/1200 inch, the inch items in 0.01 inch, the DEVMODE in 0.1 mm). The
// printer's settings are not changed.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/units.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/modules.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

// A length in the display unit: whole units and up to `decimals` decimals
// (0.1 mm for mm, 0.01 inch for in).
uint32_t ParseLength(const std::string& text, bool inch) {
  const int decimals = inch ? 2 : 1;
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || part.size() > static_cast<size_t>(decimals) ||
      text.find_first_not_of("0123456789.") != std::string::npos || (dot != std::string::npos && part.empty()))
    Fail("custom-size: \"" + text + "\" is not a length in " + (inch ? "inches (8.5, 11.69)" : "mm (210, 297.5)"));
  part.resize(static_cast<size_t>(decimals), '0');
  const uint64_t units = ParseNumberOrFail(whole, 0, 9999, "custom-size: length");
  return static_cast<uint32_t>(units * (inch ? 100 : 10) + std::stoul(part));
}

std::string LengthText(int32_t v, bool inch) {
  char text[32];
  if (inch) std::snprintf(text, sizeof text, "%d.%02d in", v / 100, v % 100);
  else std::snprintf(text, sizeof text, "%d.%d mm", v / 10, v % 10);
  return text;
}

const char* Verdict(int32_t v, int32_t min, int32_t max) { return v < min ? "too small" : v > max ? "too large" : "fits"; }

void Check(const std::string& printer, const std::string& w, const std::string& h, const std::string& unit) {
  if (unit != "mm" && unit != "in") Fail("custom-size: the unit is mm or in, not " + unit);
  const bool inch = unit == "in";
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "custom-size: no model for " + printer);
  ContextCloser closer{ctx, handle};
  // Edited as the custom-size dialog edits the input size, in the chosen unit.
  ItemSetValue(ctx, kItemQdmDspUnit, inch ? 1 : 0);
  ItemSetValue(ctx, kItemDmPaperSize, 256);
  ItemSetValue(ctx, kItemWdmInputFreeSizeType, 1);
  const uint32_t width = ParseLength(w, inch), length = ParseLength(h, inch);
  const int32_t widthInternal = UnitSetItemFromDisplay(ctx, kItemQdmPaperFreeSizeWidth, static_cast<int32_t>(width));
  const int32_t lengthInternal = UnitSetItemFromDisplay(ctx, kItemQdmPaperFreeSizeLength, static_cast<int32_t>(length));
  std::printf("%s x %s (width x length)\n", LengthText(static_cast<int32_t>(width), inch).c_str(),
              LengthText(static_cast<int32_t>(length), inch).c_str());
  const CustomSizeLimitRow* row = CustomSizeFindModelTable(ctx);
  if (!row) row = ItemGetCustomSizeLimitTable();
  for (; row->tray != 0; ++row) {
    int32_t wMax = 0, wMin = 0, lMax = 0, lMin = 0;
    if (!CustomSizeGetTrayLimits(ctx, row->tray, row->orientation, &wMax, &wMin, 0) ||
        !CustomSizeGetTrayLimits(ctx, row->tray, row->orientation, &lMax, &lMin, 1))
      continue;  // a row of the other platform class
    const int32_t sw[2] = {UnitGetItemInDisplay(ctx, 0, wMin), UnitGetItemInDisplay(ctx, 0, wMax)};
    const int32_t sl[2] = {UnitGetItemInDisplay(ctx, 0, lMin), UnitGetItemInDisplay(ctx, 0, lMax)};
    std::printf("tray %u, %s: width %s to %s: %s; length %s to %s: %s\n", row->tray,
                row->orientation == 1 ? "portrait" : row->orientation == 2 ? "landscape" : "orientation ?",
                LengthText(sw[0], inch).c_str(), LengthText(sw[1], inch).c_str(), Verdict(widthInternal, wMin, wMax),
                LengthText(sl[0], inch).c_str(), LengthText(sl[1], inch).c_str(), Verdict(lengthInternal, lMin, lMax));
  }
  // The inch items follow the 1/1200-inch items; the DEVMODE takes its size
  // from them (event 45) while the size is edited in inches.
  CustomSizeSyncInchItems(ctx);
  PaperCustomSizeEvent event{ctx->devmode, 0};
  CtxBroadcastEvent(ctx, kModEventCustomPaperSize, &event);
  if (!event.done) {
    ItemSetValue(ctx, kItemDmPaperLength, UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(lengthInternal), 1200));
    ItemSetValue(ctx, kItemDmPaperWidth, UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(widthInternal), 1200));
  }
  std::printf("stored: %d x %d (1/1200 inch)", widthInternal, lengthInternal);
  if (inch)
    std::printf(", inch items %u x %u (0.01 inch)", static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmPaperINCHWidth)),
                static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmPaperINCHLength)));
  std::printf(", DEVMODE %d x %d (0.1 mm)\n", DmReadShort(ctx->devmode->bytes, kDmOffPaperWidth),
              DmReadShort(ctx->devmode->bytes, kDmOffPaperLength));
}

void Register(CLI::App& app) {
  static std::string printer, w, h, unit = "mm";
  auto* c = app.add_subcommand("custom-size", "Check a custom paper size against the trays and show it as stored");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("W", w, "Width (210 or 297.5 in mm, 8.5 or 11.69 in inches)")->required();
  c->add_option("H", h, "Length")->required();
  c->add_option("UNIT", unit, "mm (default) or in");
  c->callback([] { Check(printer, w, h, unit); });
}

// Letter in inches and a long banner in millimetres.
void Demo() {
  Check(VxWideToUtf8(kDemoPrinter), "8.5", "11", "in");
  Check(VxWideToUtf8(kDemoPrinter), "210", "900", "mm");
}

CommandRegistrar reg(97, Register);
DemoRegistrar demo(93, "custom paper size", Demo);

}  // namespace
}  // namespace voxt
