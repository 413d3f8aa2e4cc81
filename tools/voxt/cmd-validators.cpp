// `voxt demo` step: the fallback validators repair settings the model does not
// know, here two out-of-range colour settings of the demo printer.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/settings/validators.h"
#include "demo-printer.h"
#include "tool-util.h"

namespace voxt {
namespace {

int32_t Signed(DriverContext* ctx, uint32_t item) { return static_cast<int32_t>(ItemGetValue(ctx, item)); }

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "the demo printer has no model to validate against");
  if (!ctx->devmode) {
    CloseContext(ctx, h);
    Fail("the demo printer has no default DEVMODE");
  }
  const struct {
    const char* name;
    uint32_t item;
    int32_t bad;
  } rows[] = {{"qdmGammaK", 402, 12}, {"qdmSaturation", 140, -80}};
  for (const auto& r : rows) ItemSetValue(ctx, r.item, static_cast<uint32_t>(r.bad));
  DmRunItemFixups(ctx->devmode, ctx, 2);
  for (const auto& r : rows)
    std::printf("%-14s set to %d, after the merge pass %d\n", r.name, r.bad, Signed(ctx, r.item));
  CloseContext(ctx, h);
}

DemoRegistrar demo(76, "validators", Demo);

}  // namespace
}  // namespace voxt
