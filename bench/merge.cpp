// Bringing settings into a context: a whole DEVMODE merged as an application
// hands it in, and one setting changed as the property sheet changes it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "tables/item-ids.h"
#include "tests/support/sample-printer.h"

namespace {

// A temporary root with printer "M1" on the sample model, and one context.
struct MergeRoot {
  std::string root;
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;

  MergeRoot() {
    root = voxt::sample::UseTemporaryRoot();
    printer = voxt::sample::SetUpSamplePrinter(u"M1", u"DrvM", voxt::sample::ReadSampleModel());
    ctx = CtxCreateEx(printer, printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  }
  ~MergeRoot() {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    if (printer) ClosePrinter(printer);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

MergeRoot& Root() {
  static MergeRoot r;
  return r;
}

// An application's copy of the context's DEVMODE, public fields flagged,
// merged under `flags`.
void Merge(benchmark::State& state, uint32_t flags) {
  MergeRoot& r = Root();
  if (!r.ctx || !r.ctx->devmode) return state.SkipWithError("no context");
  std::vector<BYTE> in(r.ctx->devmode->bytes, r.ctx->devmode->bytes + DmGetExternalSize());
  DmWriteShort(in.data(), kDmOffOrientation, 2);
  DmWriteFields(in.data(), DmReadFields(in.data()) | kDmfOrientation | kDmfCopies | kDmfDuplex);
  for (auto _ : state) {
    if (!DmMergeIntoContext(r.ctx, in.data(), in.size(), flags)) state.SkipWithError("merge failed");
  }
}
// As the query interface hands one in: the stored area-1 settings load too.
void MergeFullDevmode(benchmark::State& state) { Merge(state, kMergeFromSpooler); }
BENCHMARK(MergeFullDevmode)->Unit(benchmark::kMicrosecond);
// As after a settings-file import: no stored settings are loaded.
void MergeWithoutStoredSettings(benchmark::State& state) { Merge(state, kMergeSettingsFile); }
BENCHMARK(MergeWithoutStoredSettings)->Unit(benchmark::kMicrosecond);

// One setting as `voxt set` changes it: the check, the write, its set rules,
// the rule pass over every setting and the public fields derived again.
void SetOneSetting(benchmark::State& state) {
  MergeRoot& r = Root();
  if (!r.ctx || !r.ctx->devmode) return state.SkipWithError("no context");
  uint64_t copies = 1;
  for (auto _ : state) {
    copies = copies == 1 ? 2 : 1;
    if (DmCheckItemValue(kItemDmCopies, copies, r.ctx) != kValueAllowed) state.SkipWithError("refused");
    ItemSetValue(r.ctx, kItemDmCopies, copies);
    DmApplyItemRules(r.ctx, kItemDmCopies);
    DmApplyAllItemRules(r.ctx);
    DmUpdateFromItems(r.ctx->devmode, r.ctx, 2);
  }
}
BENCHMARK(SetOneSetting)->Unit(benchmark::kMicrosecond);

}  // namespace
