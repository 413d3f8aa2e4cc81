// Build switches: constants of this build that select features. Nothing changes
// them at run time.
#pragma once

#include <cstdint>

struct DriverContext;

// The feature bitmap tested by BuildHasFeatureBit: bits 2, 6, 7 and 11.
inline constexpr uint32_t kBuildFeatureBits[2] = {0x8C4, 0};

// The build-flags word: bit 0 terminal-server short-cut (off), bit 1
// card-authentication guard (on).
inline constexpr uint32_t BuildVariantFlags = 2;
inline constexpr uint32_t kBuildFlagTerminalServerShortcut = 0x1;
inline constexpr uint32_t kBuildFlagCardAuthGuard = 0x2;

// 1: job-information support is built in.
int BuildHasJobInfo();
// 0: the user-code ini is not built in; the user-code loader does nothing.
int BuildHasUserCodeIni();
// 1 when bit n of the feature bitmap is set; 0 for every bit past the bitmap.
int BuildHasFeatureBit(uint32_t n);
// 1 for feature numbers 0 to 5 (taken as 16-bit); the context and the third
// argument are not read.
int BuildHasFeature(const DriverContext* ctx, uint32_t feature, uint32_t reserved = 0);
