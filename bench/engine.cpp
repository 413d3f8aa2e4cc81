// The graphics engine: a full-page 24-bit copy against memcpy of the same
// bytes, a format change, and stretches (a photo halved, a band halftoned).
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/engine.h"

namespace {

// A4 at 600 dots per inch.
constexpr LONG kPageW = 4961, kPageH = 7016;

// Owns one engine bitmap, locked for the object's whole life so that the benchmarks can reach its
// pixels through so. It must not be copied: both destructors would release the same handle.
struct Surface {
  HSURF h;
  SURFOBJ* so;
  Surface(LONG w, LONG hgt, ULONG format) {
    // Null bits leave the pixel memory to the engine.
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, hgt}, 0, format, BMF_TOPDOWN, nullptr));
    so = h ? EngLockSurface(h) : nullptr;
    // Writing every byte here brings the pages into memory before the timed loop starts.
    if (so) std::memset(so->pvBits, 0x5A, so->cjBits);
  }
  ~Surface() {
    // The lock is given up before the surface it refers to is deleted.
    if (so) EngUnlockSurface(so);
    if (h) EngDeleteSurface(h);
  }
};

void CopyPage24(benchmark::State& state) {
  Surface src(kPageW, kPageH, BMF_24BPP), dst(kPageW, kPageH, BMF_24BPP);
  RECTL r{0, 0, kPageW, kPageH};
  POINTL zero{0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(EngCopyBits(dst.so, src.so, nullptr, nullptr, &r, &zero));
  // Counts the source bytes once per pass, as MemcpyPage24 does, so the two rates compare
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * src.so->cjBits);
}
BENCHMARK(CopyPage24)->Unit(benchmark::kMillisecond);

void MemcpyPage24(benchmark::State& state) {
  Surface src(kPageW, kPageH, BMF_24BPP), dst(kPageW, kPageH, BMF_24BPP);
  for (auto _ : state) {
    std::memcpy(dst.so->pvBits, src.so->pvBits, src.so->cjBits);
    // Makes the compiler assume the destination is read, so the copy can't be dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * src.so->cjBits);
}
BENCHMARK(MemcpyPage24)->Unit(benchmark::kMillisecond);

// Each pixel shrinks from four bytes to three, so rows can't be copied whole as in CopyPage24.
void ConvertPage32To24(benchmark::State& state) {
  Surface src(kPageW, kPageH, BMF_32BPP), dst(kPageW, kPageH, BMF_24BPP);
  RECTL r{0, 0, kPageW, kPageH};
  POINTL zero{0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(EngCopyBits(dst.so, src.so, nullptr, nullptr, &r, &zero));
}
BENCHMARK(ConvertPage32To24)->Unit(benchmark::kMillisecond);

// A 2000 x 2000 photo halved, nearest pixel.
void StretchHalve24(benchmark::State& state) {
  // Halving both axes keeps one source pixel in four.
  Surface src(2000, 2000, BMF_24BPP), dst(1000, 1000, BMF_24BPP);
  RECTL d{0, 0, 1000, 1000}, s{0, 0, 2000, 2000};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
}
BENCHMARK(StretchHalve24)->Unit(benchmark::kMillisecond);

// A 300-dpi 24-bit strip doubled into a 600-dpi one-bit band of 512 rows, halftoned.
void HalftoneBand(benchmark::State& state) {
  // The integer division gives 2480 source columns for 4961 output columns, slightly more than
  // double, while 256 rows to 512 is exact.
  Surface src(kPageW / 2, 256, BMF_24BPP), dst(kPageW, 512, BMF_1BPP);
  RECTL d{0, 0, kPageW, 512}, s{0, 0, kPageW / 2, 256};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, HALFTONE));
}
BENCHMARK(HalftoneBand)->Unit(benchmark::kMillisecond);

}  // namespace
