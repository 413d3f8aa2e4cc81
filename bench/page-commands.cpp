// Page commands built in the buffer, against memcpy of the same bytes in the
// same run: small drawing commands, and a large 24-bit image in row pieces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/device/pdev.h"
#include "graphics/output/commands.h"

namespace {

// A device with a pool and a page buffer; its target drops what it writes.
struct BenchDevice {
  std::unique_ptr<PhysicalDevice> pdev = std::make_unique<PhysicalDevice>();
  BenchDevice() {
    pdev->pool = PoolCreate();
    pdev->output.device = pdev.get();
    pdev->machineColourType = 1;
    pdev->colour = 2;
    PcbReset(&pdev->output);
  }
  ~BenchDevice() { PoolDestroy(pdev->pool); }
};

const RECTL kRect{100, 200, 900, 700};
const WCHAR kChars[16] = {u'T', u'h', u'e', u' ', u'q', u'u', u'i', u'c', u'k', u' ', u'b', u'r', u'o', u'w', u'n', u'.'};
const int16_t kAdvance[1] = {24};

// One drawing call's worth of commands: state, a rectangle, a text string.
size_t EmitCall(JobOutputTarget* t, uint32_t n) {
  const DrawAttributes a{13, 2, 0xFFFFFF, n & 0xFFFFFF, 0, 0, 0, 0, 0};
  return (CmdRop(t, 0xCC) ? 4 : 0) + (CmdColour(t, a) ? 12 : 0) + (CmdRect(t, kRectFill, kRect) ? 40 : 0) +
         (CmdTextString(t, kRect, 120, 240, kChars, 16, kAdvance, false) ? 72 : 0);
}
constexpr size_t kCallBytes = 4 + 12 + 40 + 72;
constexpr size_t kCallsPerPage = 8000;  // about 1 MiB of commands

void PageCommands(benchmark::State& state) {
  BenchDevice d;
  JobOutputTarget* t = &d.pdev->output;
  for (auto _ : state) {
    size_t bytes = 0;
    for (uint32_t i = 0; i < kCallsPerPage; ++i) bytes += EmitCall(t, i);
    benchmark::DoNotOptimize(bytes);
    PcbFlush(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCallsPerPage * kCallBytes));
}
BENCHMARK(PageCommands);

// The same commands in pages small enough for the inline block: the encoding
// alone, without block allocation.
void PageCommandsInline(benchmark::State& state) {
  BenchDevice d;
  JobOutputTarget* t = &d.pdev->output;
  constexpr uint32_t kCalls = 64;  // 8 KiB
  for (auto _ : state) {
    for (size_t page = 0; page < kCallsPerPage / kCalls; ++page) {
      for (uint32_t i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(EmitCall(t, i));
      PcbFlush(t);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCallsPerPage * kCallBytes));
}
BENCHMARK(PageCommandsInline);

// The same bytes and the same piece sizes, copied.
void PageCommandsMemcpy(benchmark::State& state) {
  std::vector<uint8_t> src(kCallBytes, 7), dst(kCallsPerPage * kCallBytes);
  const size_t sizes[] = {4, 12, 40, 72};
  for (auto _ : state) {
    uint8_t* at = dst.data();
    for (size_t i = 0; i < kCallsPerPage; ++i)
      for (size_t n : sizes) {
        std::memcpy(at, src.data(), n);
        at += n;
      }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCallsPerPage * kCallBytes));
}
BENCHMARK(PageCommandsMemcpy);

// A 2,000 x 1,000 24-bit image (6 MB) in row pieces.
constexpr uint32_t kWidth = 2000, kRows = 1000, kRowBytes = kWidth * 3;

void Image24(benchmark::State& state) {
  BenchDevice d;
  std::vector<uint8_t> px(size_t{kRows} * kRowBytes, 0x5A);
  ImageValues v{};
  v.width = static_cast<int32_t>(kWidth);
  v.height = static_cast<int32_t>(kRows);
  v.srcWidth = kWidth;
  v.rows = kRows;
  v.format = 4;
  v.scan0 = px.data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CmdImage(d.pdev.get(), v));
    PcbFlush(&d.pdev->output);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * px.size()));
}
BENCHMARK(Image24);

void Image24Memcpy(benchmark::State& state) {
  std::vector<uint8_t> px(size_t{kRows} * kRowBytes, 0x5A), dst(px.size() + 56);
  for (auto _ : state) {
    std::memcpy(dst.data() + 56, px.data(), px.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * px.size()));
}
BENCHMARK(Image24Memcpy);

}  // namespace
