// Shared inputs and role routines of the condition items (cond-*.cpp only).
#pragma once

#include <initializer_list>

#include "core/model/cond.h"

// The finisher roles of a family's block of items.
enum CondRole : int {
  kRolePortSet,
  kRoleLandSet,
  kRoleStapleSupportSize,
  kRolePunchTypeSupport,
  kRoleStapleTypeSupport,
  kRolePunchSupportSize,
  kRoleNAEUPunchSupportSize,
  kRoleCount
};

// The inputs most routines share, read fresh for one evaluation.
struct CondView {
  DriverContext* ctx;
  uint32_t machine;  // the build's machine number
  uint16_t paper;    // P, the effective output paper
  bool land;         // L, the printed sheet is landscape
  bool pf, lf;       // the selected source can feed P portrait / landscape
  bool Same() const { return (pf && !land) || (lf && land); }
  bool Cross() const { return (pf && land) || (lf && !land); }
};
CondView CondRead(DriverContext* ctx);

inline bool CondOneOf(uint32_t v, std::initializer_list<uint32_t> list) {
  for (uint32_t x : list)
    if (x == v) return true;
  return false;
}

// The installed test and the PortSet paper test of a family.
bool CondFamilyPaperOk(const CondView& v, int family);

int CondPortSet(DriverContext* ctx, int family);
int CondLandSet(DriverContext* ctx, int family);
int CondStapleSupportSize(DriverContext* ctx, int family);
int CondPunchSupportSize(DriverContext* ctx, int family);
int CondNAEUPunchSupportSize(DriverContext* ctx, int family);
int CondStapleTypeSupport(DriverContext* ctx, int family);
int CondPunchTypeSupport(DriverContext* ctx, int family);
// Items 807-812.
int CondFinBF(DriverContext* ctx, uint32_t item);
// Items 856-860: the insert tray's paper is also in the main source.
int CondSamePaper(DriverContext* ctx, uint32_t insertTray);
