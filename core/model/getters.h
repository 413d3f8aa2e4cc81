// Cached item reads and the finisher family tests.
//
// Rule evaluation reads the same few dozen settings many times per change. Each
// read here finds its item's record once per context and keeps it in a slot of
// the work area; later reads load the value through the kept record, so they
// always see the current DEVMODE. An item the context's table lacks leaves its
// slot empty: the lookup is repeated and the value is 0.
//
// Invariant: a slot holds null or a record of the table named by
// WorkArea::getterRows; a context whose table was rebuilt drops every slot.
#pragma once

#include <cstdint>

struct DriverContext;

// One slot per read; where two reads serve one item each keeps its own slot.
enum GetterSlot : int {
  // Page layout and finishing.
  kGetOrientation,      // 7 dmOrientation
  kGetDefaultSource,    // 13 dmDefaultSource
  kGetFuncNup,          // 56 qdmFuncSelectNup
  kGetFuncDuplex,       // 58 qdmFuncSelectDuplex
  kGetFuncPunch,        // 62 qdmFuncSelectPunch
  kGetFuncStaple,       // 63 qdmFuncSelectStaple
  kGetNupType,          // 92 qdmNUPType
  kGetDuplexType,       // 94 qdmDuplexType
  kGetPunchType,        // 120 qdmPunchType
  kGetStapleType,       // 121 qdmStapleType
  kGetMPInputTray,      // 123 qdmMPInputTray
  kGetCoverInputTray,   // 125 qdmCoverInputTray
  // Tray papers (tray 5 by machine: 10179 or 10200).
  kGetTray1Paper, kGetTray2Paper, kGetTray3Paper, kGetTray4Paper, kGetTray5Paper, kGetTray6Paper,
  kGetTray7Paper, kGetTrayLctPaper, kGetTrayManualPaper, kGetTrayMultiPaper, kGetTrayExt1Paper,
  // Tray orientation bits (tray 5 by machine: 10147 or 10168).
  kGetTray1Orient, kGetTray2Orient, kGetTray3Orient, kGetTray4Orient, kGetTray5Orient, kGetTray6Orient,
  kGetTray7Orient, kGetTrayLctOrient, kGetTrayManualOrient, kGetTrayMultiOrient, kGetTrayExt1Orient,
  // Tray locks of automatic selection (tray 5 by machine: 10243 or 10264).
  kGetTray1Lock, kGetTray2Lock, kGetTray3Lock, kGetTray4Lock, kGetTray5Lock, kGetTray6Lock, kGetTray7Lock,
  kGetTrayLctLock, kGetTrayManualLock, kGetTrayMultiLock,
  // Source options.
  kGetSourceLct,     // 10018 qdmSourceOptionTypeLCT1
  kGetSourceManual,  // 10021 qdmSourceOptionTypeManual
  kGetSourceMulti,   // 10022 qdmSourceOptionTypeMulti
  // Finisher option bits, per family in the order base, NA, EU, NE, no-punch.
  kGetFin2000First,
  kGetFin3000First = kGetFin2000First + 5,
  kGetFin1000 = kGetFin3000First + 5,
  kGetFinBF,
  kGetType14,
  kGetType15,
  kGetFIN1First,
  kGetFin100ExFirst = kGetFIN1First + 5,  // V1-V4, items by machine
  kGetFin50First = kGetFin100ExFirst + 4,
  kGetFin100First = kGetFin50First + 5,
  kGetFinDomFirst = kGetFin100First + 5,  // six: base, NA, EU, NE, no-punch, other
  kGetFinMFFirst = kGetFinDomFirst + 6,
  kGetFin3Dom = kGetFinMFFirst + 5,
  kGetFin4DomFirst,
  kGetterSlotCount = kGetFin4DomFirst + 5,
};

// The item a slot reads for this context's machine; 0 for a slot out of range.
uint32_t GetterItemOf(const DriverContext* ctx, int slot);
// The cached read: the item's value as ItemGetValue gives it (0 without the
// item, a context or a slot in range).
uint64_t GetterRead(DriverContext* ctx, int slot);
// The three reads kept uncached: 127 qdmBackCoverInputTray, 1023
// wdmChapterTray, 408 qdmReverseCoverInputTray.
uint64_t GetBackCoverInputTray(DriverContext* ctx);
uint64_t GetChapterTray(DriverContext* ctx);
uint64_t GetReverseCoverInputTray(DriverContext* ctx);

// Finisher families, in the order of the family tests.
enum FinFamily : int {
  kFamFin2000, kFamFin3000, kFamFin1000, kFamFinBF, kFamType14, kFamType15, kFamFIN1, kFamFin100Ex,
  kFamFin50, kFamFin100, kFamFinDom, kFamFinMF, kFamFin3Dom, kFamFin4Dom, kFamCount
};
// The family's first slot and number of items.
int FinFamilyFirstSlot(int family);
int FinFamilyItemCount(int family);
const char* FinFamilyName(int family);
// Variant n of a family (0 base unit, 1 NA, 2 EU, 3 NE, 4 no-punch, 5 FinDom's
// other), read through its slot; 0 for a variant the family lacks.
uint64_t FinReadVariant(DriverContext* ctx, int family, int n);
// 1 when any item of the family is set (stops at the first set item).
int FinHasFamily(DriverContext* ctx, int family);

int FinHasFin2000(DriverContext* ctx);
int FinHasFin3000(DriverContext* ctx);
int FinHasFin2000Or3000(DriverContext* ctx);
int FinHasFin1000(DriverContext* ctx);
int FinHasFinBF(DriverContext* ctx);
int FinHasType14(DriverContext* ctx);
int FinHasType15(DriverContext* ctx);
int FinHasFIN1(DriverContext* ctx);
int FinHasFin100Ex(DriverContext* ctx);
int FinHasFin50(DriverContext* ctx);
int FinHasFin100(DriverContext* ctx);
int FinHasFinDom(DriverContext* ctx);
int FinHasFinMF(DriverContext* ctx);
int FinHasFin3Dom(DriverContext* ctx);
int FinHasFin4Dom(DriverContext* ctx);
