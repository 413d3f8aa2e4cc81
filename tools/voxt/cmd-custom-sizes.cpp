// `voxt custom-sizes PRINTER [list|set N NAME W H UNIT|defaults]`: the ten
// user free sizes as the free-size dialog keeps them in the settings ini, set
// within their limits (the length never below the width), and the defaults the
// model-list ini gives.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/change-flags.h"
#include "core/model/units.h"
#include "core/settings/lists.h"
#include "demo-printer.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "tool-util.h"
#include "ui/pages/custom-sizes.h"

namespace voxt {
namespace {

// The conversion takes an unsigned value, so a negative length is shown as 0 instead of wrapping
// to a huge number. 2975 tenths print as "297.5 mm".
std::string Millimetres(int32_t internal) {
  const uint32_t tenths = UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(internal < 0 ? 0 : internal), 1200);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " mm";
}

std::string Inches(int32_t internal) {
  const uint32_t hundredths =
      UnitInternalToDisplay(kUnitHundredthInch, static_cast<uint32_t>(internal < 0 ? 0 : internal), 1200);
  // The remainder needs its leading zero: 805 hundredths must read "8.05 in", not "8.5 in".
  const std::string cents = std::to_string(hundredths % 100);
  return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents + " in";
}

void PrintRecords(DriverContext* ctx, const char* what) {
  std::printf("%s: width x length, tray, orientation\n", what);
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    const FreeSizeRecord* r = FreeSizeGetRecord(ctx, n);
    if (!r) continue;
    // Only a record with both sides 0 counts as unset; one with a single side of 0 is still
    // printed in full.
    if (r->width == 0 && r->length == 0) {
      std::printf("%2d  (not set)\n", n);
      continue;
    }
    std::printf("%2d  %-20s %s x %s (%s x %s), tray %d, orientation %d\n", n, Printable(r->name).c_str(),
                Millimetres(r->width).c_str(), Millimetres(r->length).c_str(), Inches(r->width).c_str(),
                Inches(r->length).c_str(), r->tray, r->orientation);
  }
}

// Far beyond any limit of the model, yet a whole 32-bit number in either unit.
constexpr uint64_t kLargestSize = 100000000;

// W and H as "210" or "297.5" in the unit: tenths of a millimetre or
// hundredths of an inch. A refusal names the text as it was given.
int32_t DisplayValueOrFail(const std::string& text, uint8_t unit, const char* what) {
  // The digits before and after the point are joined and read as one whole number, so no
  // floating-point rounding enters. In millimetres "297.5" becomes 2975; in inches "11" is padded
  // to "11.00" and becomes 1100.
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  const size_t places = unit == kUnitTenthMm ? 1 : 2;
  // True for an empty text as well, so a missing whole part and a bare trailing point, as in
  // "210.", need their own tests below. A second point ends up in the decimals and fails here.
  const auto digits = [](const std::string& d) { return d.find_first_not_of("0123456789") == std::string::npos; };
  // Nine whole digits and two decimals make at most 11 digits, so the sum below cannot overflow 64
  // bits before it is compared with the limit.
  if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(part) || (dot != std::string::npos && part.empty()))
    Fail(std::string("custom-sizes: the ") + what + " '" + Printable(text) + "' is not a size like 210 or 297.5", kExitUsage);
  // Surplus decimals are refused, not rounded: "297.55" is an error in millimetres but would pass
  // in inches.
  if (part.size() > places) Fail("custom-sizes: " + Printable(text) + " has more decimals than the unit shows", kExitUsage);
  while (part.size() < places) part += '0';
  uint64_t value = 0;
  for (char c : whole + part) value = value * 10 + static_cast<uint64_t>(c - '0');
  // The limit lies below the largest 32-bit signed number, so the cast that follows keeps the
  // value.
  if (value > kLargestSize) Fail(std::string("custom-sizes: the ") + what + " '" + Printable(text) + "' is too large");
  return static_cast<int32_t>(value);
}

void Set(DriverContext* ctx, const std::string& index, const std::string& name, const std::string& width,
         const std::string& length, const std::string& unitText) {
  if (unitText != "mm" && unitText != "in") Fail("custom-sizes: UNIT is mm or in", kExitUsage);
  const uint8_t unit = unitText == "mm" ? kUnitTenthMm : kUnitHundredthInch;
  const auto n = static_cast<int32_t>(ParseNumberOrFail(index, 0, kFreeSizeCount - 1, "custom-sizes: N"));
  if (name.size() > 32) Fail("custom-sizes: a NAME has at most 32 characters");
  int32_t min = 0, max = 0;
  // Both sizes are parsed as arguments, before the call is entered, so a malformed one changes no
  // stored size. If both are malformed, the language leaves open which is reported.
  const int result = FreeSizeSetEntry(ctx, n, VxUtf8ToWide(name).c_str(), DisplayValueOrFail(width, unit, "width"),
                                      DisplayValueOrFail(length, unit, "length"), unit, &min, &max);
  // The limits come back as plain counts of the chosen unit, so the message has to name it: 2970
  // stands for 297.0 mm.
  const char* unitName = unit == kUnitTenthMm ? " (0.1 mm)" : " (0.01 in)";
  switch (result) {
    case kFreeSizeSet: return;
    case kFreeSizeWidthOutside:
      Fail("custom-sizes: the width must lie from " + std::to_string(min) + " to " + std::to_string(max) + unitName);
    case kFreeSizeLengthOutside:
      Fail("custom-sizes: the length must lie from " + std::to_string(min) + " to " + std::to_string(max) + unitName);
    default: Fail("custom-sizes: the settings ini could not be written");
  }
}

void Run(const std::string& printer, const std::string& action, const std::vector<std::string>& args) {
  // Declared before the closer and therefore destroyed after it, so the context is closed while
  // the interface steps are still in force.
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "custom-sizes: no model for " + printer);
  const ContextCloser closer{ctx, h};
  if (action == "set") {
    if (args.size() != 5) Fail("custom-sizes: set needs N NAME W H UNIT");
    Set(ctx, args[0], args[1], args[2], args[3], args[4]);
  } else if (action == "defaults") {
    // This branch returns before the cache refresh below, so the records printed are the ones just
    // loaded.
    FreeSizeLoadDefaults(ctx);
    std::printf("model-list ini FreeSizeCount: %s\n", FreeSizeCheckModelIniCount(ctx) ? "10" : "not 10 (no default count)");
    PrintRecords(ctx, "defaults");
    return;
  } else if (action != "list") {
    Fail("custom-sizes: unknown action " + action + " (list, set, defaults)");
  }
  // Both list and a successful set arrive here, so a set shows all the records again. The cached
  // mark is dropped ahead of the refresh; keep the two calls in this order.
  CtxClearChangeFlags(ctx, kChangeFreeSizesCached);
  FreeSizeRefreshCache(ctx);
  PrintRecords(ctx, "free sizes");
}

void Register(CLI::App& app) {
  // An ACTION left out keeps "list", so the printer name alone is enough.
  static std::string printer, action = "list";
  static std::vector<std::string> args;
  auto* c = app.add_subcommand("custom-sizes", "The ten user free paper sizes: list, set one, or show the defaults");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), set N NAME W H UNIT, or defaults");
  c->add_option("ARGS", args, "set: N (0-9), NAME, W and H (as 210 or 297.5), UNIT mm or in");
  c->callback([] {
    // For set every argument is let through, because Run insists on exactly five; list and
    // defaults accept none.
    RefuseExtraArguments(args, action == "set" ? args.size() : 0);  // these check their own count
    Run(printer, action, args);
  });
}

// One free size set in millimetres, one in inches with its sides exchanged,
// and one outside the limits.
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  Run(printer, "set", {"0", "Letterhead", "210", "297", "mm"});
  // Each Run opens a context of its own, so the first size can appear in this listing only because
  // it was stored. 11 by 8.5 gives 1100 and 850, a length below the width.
  Run(printer, "set", {"1", "Wide", "11", "8.5", "in"});
  try {
    // The refusal arrives as a CommandError; printing its message here lets the demo end normally.
    Run(printer, "set", {"2", "Tiny", "5", "5", "mm"});
  } catch (const CommandError& e) {
    std::printf("%s\n", e.message.c_str());
  }
}

CommandRegistrar reg(98, Register);
DemoRegistrar demo(95, "the user free paper sizes", Demo);

}  // namespace
}  // namespace voxt
