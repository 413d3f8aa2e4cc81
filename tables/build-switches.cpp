// Build switches.
#include "tables/build-switches.h"

#include <iterator>

// BuildHasJobInfo: job-information support is always built in.
int BuildHasJobInfo() { return 1; }

// BuildHasUserCodeIni: the user-code ini is left out of this build.
int BuildHasUserCodeIni() { return 0; }

// BuildHasFeatureBit: bit n % 32 of word n / 32; bits past the bitmap are off
// rather than read from beyond it.
int BuildHasFeatureBit(uint32_t n) {
  if (n / 32 >= std::size(kBuildFeatureBits)) return 0;
  return (kBuildFeatureBits[n / 32] >> (n % 32)) & 1u;
}

// BuildHasFeature: features 0-5 are all present in this build.
int BuildHasFeature(const DriverContext*, uint32_t feature, uint32_t) {
  return static_cast<uint16_t>(feature) < 6 ? 1 : 0;
}
