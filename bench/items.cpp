// Item lookups and reads: the calls every setting change and every page makes.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/model/context.h"
#include "core/model/devmode-private.h"
#include "core/model/item-find.h"
#include "core/model/item.h"

namespace {

// A context with items and a DEVMODE but no printer opened. The context only borrows the DEVMODE
// from dm, which outlives CtxFreeItems because members are destroyed after the destructor's body.
struct BenchContext {
  DriverContext ctx{};
  std::unique_ptr<DriverDevmode> dm = std::make_unique<DriverDevmode>();
  BenchContext() {
    CtxInitItems(&ctx);
    DmSetAreaOffsets(dm->bytes);
    ctx.devmode = dm.get();
  }
  ~BenchContext() { CtxFreeItems(&ctx); }
};

void FindById(benchmark::State& state) {
  BenchContext b;
  uint32_t n = 0;
  for (auto _ : state) {
    // The condition increments n before either branch reads it: n = 0 gives item 10002, n = 1
    // gives item 3, so the lookups alternate between two id ranges.
    uint32_t item = (n++ % 2) ? 1 + n % 1596 : 10001 + n % 434;
    benchmark::DoNotOptimize(ItemFindById(&b.ctx, item));
  }
}
BENCHMARK(FindById);

void GetValue(benchmark::State& state) {
  BenchContext b;
  uint32_t n = 0;
  // Walks ids 1 to 1596 in order, then wraps to 1.
  for (auto _ : state) benchmark::DoNotOptimize(ItemGetValue(&b.ctx, 1 + (n++ % 1596)));
}
BENCHMARK(GetValue);

void SetValue(benchmark::State& state) {
  BenchContext b;
  uint32_t n = 0;
  // Alternates 600 and 601, so no write repeats the value before it.
  for (auto _ : state) ItemSetValue(&b.ctx, 38, 600 + (n++ & 1));
}
BENCHMARK(SetValue);

void FindSymbolByName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ItemFindSymbolByName("QPD_ITEM_1090"));
}
BENCHMARK(FindSymbolByName);

void FindOptionByName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ItemFindOptionByName("IDS_PAPERSIZE_A4"));
}
BENCHMARK(FindOptionByName);

}  // namespace
