// Tray matching over the cached tray reads.
#include <iterator>

#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/machine.h"

namespace {

// The reads that describe one tray; -1 for a tray without a lock.
struct TraySlots {
  int paper, orient, lock;
};
constexpr TraySlots kTray1Slots{kGetTray1Paper, kGetTray1Orient, kGetTray1Lock};
constexpr TraySlots kTray2Slots{kGetTray2Paper, kGetTray2Orient, kGetTray2Lock};
constexpr TraySlots kTray3Slots{kGetTray3Paper, kGetTray3Orient, kGetTray3Lock};
constexpr TraySlots kTray4Slots{kGetTray4Paper, kGetTray4Orient, kGetTray4Lock};
constexpr TraySlots kTray5Slots{kGetTray5Paper, kGetTray5Orient, kGetTray5Lock};
constexpr TraySlots kTray6Slots{kGetTray6Paper, kGetTray6Orient, kGetTray6Lock};
constexpr TraySlots kTray7Slots{kGetTray7Paper, kGetTray7Orient, kGetTray7Lock};
constexpr TraySlots kLctSlots{kGetTrayLctPaper, kGetTrayLctOrient, kGetTrayLctLock};
constexpr TraySlots kManualSlots{kGetTrayManualPaper, kGetTrayManualOrient, kGetTrayManualLock};
constexpr TraySlots kMultiSlots{kGetTrayMultiPaper, kGetTrayMultiOrient, kGetTrayMultiLock};
constexpr TraySlots kCoverSlots{kGetTrayExt1Paper, kGetTrayExt1Orient, -1};

// Trays 1-4 (the custom-class rule applies) and trays 5-7 and the
// large-capacity tray (equality only).
const TraySlots* FixedTray(uint32_t tray, bool* customRule) {
  *customRule = true;
  switch (tray) {
    case kTray1: return &kTray1Slots;
    case kTray2: return &kTray2Slots;
    case kTray3: return &kTray3Slots;
    case kTray4: return &kTray4Slots;
    default: break;
  }
  *customRule = false;
  switch (tray) {
    case kTray5: return &kTray5Slots;
    case kTray6: return &kTray6Slots;
    case kTray7: return &kTray7Slots;
    case kTrayLct: return &kLctSlots;
    default: return nullptr;
  }
}

uint16_t PaperOf(DriverContext* ctx, const TraySlots& t) { return static_cast<uint16_t>(GetterRead(ctx, t.paper)); }
uint32_t OrientOf(DriverContext* ctx, const TraySlots& t) { return static_cast<uint32_t>(GetterRead(ctx, t.orient)); }
bool Locked(DriverContext* ctx, const TraySlots& t) { return t.lock >= 0 && GetterRead(ctx, t.lock) != 0; }
// A tray's unsigned paper against the signed asked code.
bool SamePaper(DriverContext* ctx, const TraySlots& t, uint32_t paper) {
  return static_cast<int32_t>(PaperOf(ctx, t)) == static_cast<int32_t>(static_cast<int16_t>(paper));
}
// The tray holds the paper by equality, or by the custom-class rule when asked.
bool Holds(DriverContext* ctx, const TraySlots& t, uint32_t paper, bool customRule) {
  if (customRule && PaperIsCustomClass(ctx, static_cast<uint16_t>(paper)))
    return PaperIsFreeSizeClass(ctx, PaperOf(ctx, t)) != 0;
  return SamePaper(ctx, t, paper);
}
uint32_t FeedBit(DriverContext* ctx, const TraySlots& t) { return OrientOf(ctx, t) == 0 ? 1u : 2u; }

bool ManualPresent(DriverContext* ctx) {
  return MachineHasBuiltInManualTray(ctx) || GetterRead(ctx, kGetSourceManual) != 0;
}

// The candidates of automatic selection: trays 1-7, and the large-capacity,
// multi-purpose and manual trays when present; `out` gets at most 10.
int AutoCandidates(DriverContext* ctx, const TraySlots* out[10]) {
  int n = 0;
  for (const TraySlots* t : {&kTray1Slots, &kTray2Slots, &kTray3Slots, &kTray4Slots, &kTray5Slots, &kTray6Slots,
                             &kTray7Slots})
    out[n++] = t;
  if (GetterRead(ctx, kGetSourceLct) != 0) out[n++] = &kLctSlots;
  if (GetterRead(ctx, kGetSourceMulti) != 0) out[n++] = &kMultiSlots;
  if (ManualPresent(ctx)) out[n++] = &kManualSlots;
  return n;
}

// Code 4 on machines without the built-in manual tray and other than 165: the
// manual tray when its option is set, else the multi-purpose tray when its
// option is set.
const TraySlots* OptionalManualOrMulti(DriverContext* ctx) {
  if (GetterRead(ctx, kGetSourceManual) != 0) return &kManualSlots;
  if (GetterRead(ctx, kGetSourceMulti) != 0) return &kMultiSlots;
  return nullptr;
}

// Whether tray t holds the paper; `orient` < 0 skips the orientation test.
int Match(DriverContext* ctx, uint32_t tray, uint32_t paper, int64_t orient) {
  auto orientOk = [&](const TraySlots& t) { return orient < 0 || OrientOf(ctx, t) == orient; };
  bool customRule = false;
  if (const TraySlots* t = FixedTray(tray, &customRule)) {
    if (!orientOk(*t)) return 0;
    return Holds(ctx, *t, paper, customRule && MachineMatchesFreeSizeTrays(ctx)) ? 1 : 0;
  }
  if (tray == kTrayManual) {
    if (MachineHasBuiltInManualTray(ctx)) {
      if (!orientOk(kManualSlots)) return 0;
      if (SamePaper(ctx, kManualSlots, paper)) return 1;
    }
    if (MachineMatchesFreeSizeManual(ctx)) {
      if (PaperIsCustomClass(ctx, static_cast<uint16_t>(paper)))
        return PaperIsFreeSizeClass(ctx, PaperOf(ctx, kManualSlots));
      if (!orientOk(kManualSlots)) return 0;
      return SamePaper(ctx, kManualSlots, paper) ? 1 : 0;
    }
    const TraySlots* t = OptionalManualOrMulti(ctx);
    if (!t || !orientOk(*t)) return 0;
    return SamePaper(ctx, *t, paper) ? 1 : 0;
  }
  if (tray == kTrayAuto) {
    const TraySlots* c[10];
    int n = AutoCandidates(ctx, c);
    for (int i = 0; i < n; ++i)
      if (!Locked(ctx, *c[i]) && orientOk(*c[i]) && SamePaper(ctx, *c[i], paper)) return 1;
  }
  return 0;
}

uint32_t SelectedSource(DriverContext* ctx) { return static_cast<uint16_t>(GetterRead(ctx, kGetDefaultSource)); }

}  // namespace

// TrayHoldsPaper: with the orientation test.
int TrayHoldsPaper(DriverContext* ctx, uint32_t tray, uint32_t paper, uint32_t orient) {
  return ctx ? Match(ctx, tray, paper, orient) : 0;
}

// TrayHasPaper: the same walk in either orientation.
int TrayHasPaper(DriverContext* ctx, uint32_t tray, uint32_t paper) { return ctx ? Match(ctx, tray, paper, -1) : 0; }

// TrayGetFeedMask: the loading of every candidate of the selected source that
// holds the paper.
uint32_t TrayGetFeedMask(DriverContext* ctx, uint32_t paper) {
  if (!ctx) return 0;
  uint32_t tray = SelectedSource(ctx);
  bool customRule = false;
  if (const TraySlots* t = FixedTray(tray, &customRule))
    return Holds(ctx, *t, paper, customRule && MachineMatchesFreeSizeTrays(ctx)) ? FeedBit(ctx, *t) : 0;
  if (tray == kTrayAuto) {
    const TraySlots* c[10];
    int n = AutoCandidates(ctx, c);
    uint32_t mask = 0;
    for (int i = 0; i < n; ++i)
      if (!Locked(ctx, *c[i]) && SamePaper(ctx, *c[i], paper)) mask |= FeedBit(ctx, *c[i]);
    return mask;
  }
  if (tray == kTrayManual) {
    if (MachineHasBuiltInManualTray(ctx)) return SamePaper(ctx, kManualSlots, paper) ? FeedBit(ctx, kManualSlots) : 0;
    if (MachineMatchesFreeSizeManual(ctx))
      return Holds(ctx, kManualSlots, paper, true) ? FeedBit(ctx, kManualSlots) : 0;
    const TraySlots* t = OptionalManualOrMulti(ctx);
    return t && SamePaper(ctx, *t, paper) ? FeedBit(ctx, *t) : 0;
  }
  return 0;
}

// TrayGetPaperAndOrient: the outputs stay as the caller set them for a code
// without a tray.
int TrayGetPaperAndOrient(DriverContext* ctx, uint32_t tray, int16_t* paper, int32_t* orient) {
  if (!ctx) return 0;
  bool customRule = false;
  const TraySlots* t = FixedTray(tray, &customRule);
  if (!t && tray == kTrayManual)
    t = MachineHasBuiltInManualTray(ctx) ? &kManualSlots : OptionalManualOrMulti(ctx);
  if (!t && tray == kTrayCover) t = &kCoverSlots;
  if (!t) return 0;
  if (paper) *paper = static_cast<int16_t>(PaperOf(ctx, *t));
  if (orient) *orient = static_cast<int32_t>(OrientOf(ctx, *t));
  return 1;
}

int SourceTrayHoldsPaper(DriverContext* ctx, uint32_t paper, uint32_t orient) {
  return ctx ? TrayHoldsPaper(ctx, SelectedSource(ctx), paper, orient) : 0;
}

// SourceTrayHoldsSamePaper: automatic selection means tray 1 where the machine
// does not pick a tray itself.
int SourceTrayHoldsSamePaper(DriverContext* ctx, uint32_t paper, uint32_t orient) {
  if (!ctx) return 0;
  uint32_t tray = SelectedSource(ctx);
  if (tray == kTrayAuto && !MachineHasAutoTraySelect(ctx)) tray = kTray1;
  return TrayHoldsPaper(ctx, tray, paper, orient);
}
