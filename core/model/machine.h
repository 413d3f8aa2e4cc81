// Machine tests: what this build's machine number (DriverConstants, 115 in the
// shipped build) changes in the tray, finisher and feed rules. The number comes
// from the context's own constants, so a context can be made to play another
// machine.
#pragma once

#include <cstdint>

struct DriverContext;

// Machine numbers the finisher and paper rules single out. A machine has no
// other name; the constants let one search find every rule of a machine.
inline constexpr uint32_t kMachine115 = 115;
inline constexpr uint32_t kMachine138 = 138;
inline constexpr uint32_t kMachine142 = 142;
inline constexpr uint32_t kMachine144 = 144;
inline constexpr uint32_t kMachine146 = 146;
inline constexpr uint32_t kMachine151 = 151;
inline constexpr uint32_t kMachine158 = 158;
inline constexpr uint32_t kMachine162 = 162;
inline constexpr uint32_t kMachine165 = 165;
inline constexpr uint32_t kMachine174 = 174;
inline constexpr uint32_t kMachine186 = 186;

// The build's machine number (the context's constants, else the static ones).
uint32_t MachineGetId(const DriverContext* ctx);
// 1 when automatic tray selection picks a tray by itself: machines 115, 142,
// 144, 146, 149-151, 158, 160, 162, 164-167, 170, 172, 174, 175, 179, 186;
// 145 and 148 only with driver type 1.
int MachineHasAutoTraySelect(const DriverContext* ctx);
// 1 on machines 144 and 150, whose tray 5 has items of its own (else tray 5
// reads the large-capacity tray's items).
int MachineUsesTray5Items(const DriverContext* ctx);
// 1 on machines 143, 147, 149, 164 and 172: the manual tray is there without
// its option item.
int MachineHasBuiltInManualTray(const DriverContext* ctx);
// 1 on machines 162 and 165: a custom-class paper matches trays 1-4 holding a
// free size. MachineMatchesFreeSizeManual: the same for the manual tray (165).
int MachineMatchesFreeSizeTrays(const DriverContext* ctx);
int MachineMatchesFreeSizeManual(const DriverContext* ctx);
// The Fin100Ex variant items V1-V4 of a machine number, into `out` (4 entries).
void MachineGetFin100ExItems(uint32_t machine, uint16_t out[4]);
// One line naming what depends on a machine number ("the defaults of each
// rule" for a number without a row).
const char* MachineDescribe(uint32_t machine);
