// The 64-bit digest of the cache file: word-wise mixing, every byte counts
// (it catches damage, not intent). One serial chain: each word's step needs
// the one before, so a run of it can be spread over other work (ImageDigestRun)
// for the processor to overlap the two.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/types.h"

struct ImageDigest {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void Word(uint64_t w) {
    h ^= w * 0xBF58476D1CE4E5B9ull;
    h = (h << 27 | h >> 37) * 0x94D049BB133111EBull + 0x2545F4914F6CDD1Dull;
  }
  // The bytes' whole words, then the rest and the length as one last word.
  void Bytes(const void* p, uint64_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8) Word(Load(b + i));
    Tail(b + i, n - i, n);
  }
  void Tail(const BYTE* rest, uint64_t left, uint64_t n) {
    uint64_t tail = 0;
    std::memcpy(&tail, rest, left);
    Word(tail ^ (n << 56));
  }
  void Text(const char* s) { Bytes(s ? s : "", s ? std::strlen(s) : 0); }
  uint64_t Done() const { return h ^ (h >> 31); }
  static uint64_t Load(const BYTE* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
};

// ImageDigest::Bytes taken a few words at a time: Step(k) digests the next k
// whole words (fewer at the end); Done digests what is left and answers.
class ImageDigestRun {
 public:
  ImageDigestRun(const BYTE* bytes, uint64_t size) : b_(bytes), n_(size), words_(size / 8) {}
  void Step(uint64_t k) {
    const uint64_t end = words_ - at_ < k ? words_ : at_ + k;
    for (; at_ < end; ++at_) d_.Word(ImageDigest::Load(b_ + 8 * at_));
  }
  uint64_t Done() {
    Step(words_);
    d_.Tail(b_ + 8 * words_, n_ - 8 * words_, n_);
    return d_.Done();
  }

 private:
  const BYTE* b_;
  uint64_t n_, words_, at_ = 0;
  ImageDigest d_;
};
