// `voxt caps PRINTER [LIST...]`: the capability lists and limits of a printer as
// a device-capability query sees them under its current settings.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/caps.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// A list asked twice, as callers do: the count, then a buffer of that many.
template <class T, class Fn>
std::vector<T> Fetch(Fn list, size_t per = 1) {
  // A null buffer of size 0 asks for the count. Zero or a negative answer gives an empty vector,
  // and the list is not called again.
  int32_t n = list(nullptr, 0u);
  if (n <= 0) return {};
  // per is the number of elements one entry takes: 3 names of 24 characters need 72 elements, yet
  // the second call is told 3, since the lists count entries. The vector starts zeroed, so a slot
  // the call leaves alone reads as an empty name.
  std::vector<T> v(static_cast<size_t>(n) * per);
  list(v.data(), static_cast<uint32_t>(n));
  return v;
}

std::string Slot(const std::vector<WCHAR>& names, size_t i, uint32_t width) {
  // Slot i covers elements i * width up to (i + 1) * width. With 48 elements and a width of 24,
  // slots 0 and 1 exist and slot 2 gives "". This guards the callers, which count by the value
  // list while the name list may be shorter.
  if ((i + 1) * width > names.size()) return "";
  return "\"" + VxWideToUtf8(std::u16string_view(names.data() + i * width).substr(0, width)) + "\"";
}

void Bins(DriverContext* ctx) {
  auto values = Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListBins(ctx, b, c); });
  // Names come from a separate query and are matched to the values by index alone, so both lists
  // must be fetched under the same settings.
  auto names = Fetch<WCHAR>([&](WCHAR* b, uint32_t c) { return CapListBinNames(ctx, b, c, kCapBinNameWidth); },
                            kCapBinNameWidth);
  std::printf("bins (%zu)\n", values.size());
  for (size_t i = 0; i < values.size(); ++i)
    std::printf("  %-5u %s\n", values[i], Slot(names, i, kCapBinNameWidth).c_str());
}

void Papers(DriverContext* ctx, uint16_t item, bool sizes) {
  auto values = Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListPapers(ctx, b, c, item); });
  auto names = Fetch<WCHAR>(
      [&](WCHAR* b, uint32_t c) { return CapListPaperNames(ctx, b, c, kCapPaperNameWidth, item); }, kCapPaperNameWidth);
  std::vector<CapSize> dims;
  // Without sizes dims stays empty, and the index test in the loop then leaves out the dimensions;
  // the same test covers a size list shorter than the paper list.
  if (sizes) dims = Fetch<CapSize>([&](CapSize* b, uint32_t c) { return CapListPaperSizes(ctx, b, c, item); });
  // The temporary string built for other items lives until the end of the full printf expression,
  // so its c_str() stays valid for the call.
  std::printf("%s (%zu)\n", item == 8 ? "papers" : ("papers of item " + std::to_string(item)).c_str(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    std::printf("  %-5u %-28s", values[i], Slot(names, i, kCapPaperNameWidth).c_str());
    if (i < dims.size()) std::printf(" %d x %d (0.1 mm)", dims[i].width, dims[i].length);
    std::printf("\n");
  }
}

void Resolutions(DriverContext* ctx) {
  auto pairs = Fetch<CapResolution>(
      [&](CapResolution* b, uint32_t c) { return CapListResolutions(ctx, b, c, kCapResolutionPairs); });
  // Asked and counted independently of the pairs; the two lists are printed one after the other
  // and are not matched by index.
  auto codes = Fetch<uint32_t>([&](uint32_t* b, uint32_t c) { return CapListResolutionCodes(ctx, b, c); });
  std::printf("resolutions (%zu)\n", pairs.size());
  for (const auto& p : pairs) std::printf("  %d x %d dpi\n", p.x, p.y);
  std::printf("resolution codes (%zu):", codes.size());
  for (uint32_t c : codes) std::printf(" %u", c);
  std::printf("\n");
}

void Copies(DriverContext* ctx) {
  std::printf("copies             at most %d\n", CapGetMaxCopies(ctx));
  std::printf("landscape angle    %d\n", CapGetLandscapeAngle(ctx));
  std::printf("duplex unit        %s\n", CapHasDuplexUnit(ctx) ? "yes" : "no");
}

void Custom(DriverContext* ctx) {
  CapExtent lo{}, hi{};
  // The last argument picks the limit: 4 fills the smallest size, 5 the largest.
  CapGetCustomExtent(ctx, &lo, 4);
  CapGetCustomExtent(ctx, &hi, 5);
  std::printf("custom size        %u x %u to %u x %u (0.1 mm)\n", lo.width, lo.length, hi.width, hi.length);
  // The same limits in the finer unit, asked for separately and not converted here. For
  // comparison, a width of 210 mm is 2100 in units of 0.1 mm and about 9921 in units of 1/1200
  // inch.
  std::printf("custom size raw    %d x %d to %d x %d (1/1200 inch)\n", CapGetMinCustomWidth(ctx),
              CapGetMinCustomLength(ctx), CapGetMaxCustomWidth(ctx), CapGetMaxCustomLength(ctx));
}

void Ranges(DriverContext* ctx) {
  CapScale lo{}, hi{};
  if (CapGetScaleLimits(ctx, &lo, &hi))
    std::printf("zoom               %u-%u %% across, %u-%u %% down\n", lo.horizontal, hi.horizontal, lo.vertical,
                hi.vertical);
  else
    std::printf("zoom               no range in the model\n");
  // The three limit queries share one signature, so a table of name and function drives them;
  // another query of this shape needs just a new entry.
  struct Pair {
    const char* name;
    int32_t (*fn)(DriverContext*, int32_t*, int32_t*, int32_t*, int32_t*);
  };
  for (const Pair& p : {Pair{"margins", CapGetMarginLimits}, Pair{"shift", CapGetShiftLimits},
                        Pair{"creep", CapGetCreepLimits}}) {
    // Reset for each query so that no value of the previous range carries over. A zero return
    // means the model has no such range.
    int32_t a = 0, b = 0, c = 0, d = 0;
    if (p.fn(ctx, &a, &b, &c, &d)) std::printf("%-18s %d to %d, %d to %d\n", p.name, a, b, c, d);
    else std::printf("%-18s no range in the model\n", p.name);
  }
}

// The names Register accepts. Keep them in step with Print: a name added here alone would pass the
// check and print nothing.
const char* const kLists[] = {"bins", "papers", "sizes", "outpapers", "resolutions", "copies", "custom", "ranges"};

void Print(DriverContext* ctx, const std::vector<std::string>& lists) {
  // An empty request means every list. Output follows the order of the calls below, not the order
  // of the arguments.
  auto want = [&](const char* name) {
    if (lists.empty()) return true;
    for (const auto& l : lists)
      if (l == name) return true;
    return false;
  };
  if (want("bins")) Bins(ctx);
  // Both names lead to one table with the sizes in it, so asking for "papers" and "sizes" together
  // prints it once.
  if (want("papers") || want("sizes")) Papers(ctx, 8, true);
  if (want("outpapers")) Papers(ctx, 46, false);
  if (want("resolutions")) Resolutions(ctx);
  if (want("copies")) Copies(ctx);
  if (want("custom")) Custom(ctx);
  if (want("ranges")) Ranges(ctx);
}

void Register(CLI::App& app) {
  static std::string printer;
  static std::vector<std::string> lists;
  auto* c = app.add_subcommand("caps", "Print the capability lists of a printer as a capability query sees them");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("LIST", lists, "bins, papers, sizes, outpapers, resolutions, copies, custom, ranges (default: all)");
  c->callback([] {
    // All names are checked before the printer is opened, so a mistyped one ends the command with
    // no partial output.
    for (const auto& l : lists) {
      bool known = false;
      for (const char* k : kLists) known = known || l == k;
      if (!known) Fail("unknown list '" + l + "' (use bins, papers, sizes, outpapers, resolutions, copies, custom, ranges)");
    }
    HANDLE h = nullptr;
    DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "printer '" + printer + "' has no printer model");
    const ContextCloser closer{ctx, h};
    Print(ctx, lists);
  });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "the demo printer has no printer model");
  const ContextCloser closer{ctx, h};
  // Calls Print directly, past the name check in Register, so a misspelt name here would silently
  // print nothing.
  Print(ctx, {"bins", "resolutions", "copies", "custom"});
}

CommandRegistrar reg(90, Register);
DemoRegistrar demo(90, "capability lists", Demo);

}  // namespace
}  // namespace voxt
