// Machine tests and the table of machine-dependent behaviour.
#include "core/model/machine.h"

#include <algorithm>
#include <iterator>

#include "core/model/context.h"

namespace {

// The array length is deduced from the argument, so a list can gain or lose numbers without a
// count to update. The scan is linear and the order of entries does not matter. Each 16-bit entry
// is widened for the comparison, so an id above 65535 matches nothing instead of being cut to a
// listed number.
template <size_t N>
bool IsOneOf(uint32_t id, const uint16_t (&list)[N]) {
  return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// Tested before the driver type is looked at, so a number placed here answers 1 for every driver
// type. 145 and 148 must therefore stay out of it.
const uint16_t kAutoTraySelect[] = {115, 142, 144, 146, 149, 150, 151, 158, 160, 162,
                                    164, 165, 166, 167, 170, 172, 174, 175, 179, 186};
const uint16_t kAutoTrayByDriverType[] = {145, 148};
const uint16_t kTray5Items[] = {144, 150};
const uint16_t kBuiltInManual[] = {143, 147, 149, 164, 172};
// Governs the numbered trays only. The manual tray's test compares with 165 directly, so an edit
// here does not reach it.
const uint16_t kFreeSizeTrays[] = {162, 165};

// Descriptive text that only MachineDescribe reads. Changing a row changes no rule, so a rule
// edited elsewhere needs its note edited by hand.
struct MachineNote {
  uint16_t id;
  const char* text;
};
// Where each machine number changes a rule of the tray, feed and finisher code.
const MachineNote kNotes[] = {
    {115, "Fin100Ex items 10078, 10079, 10092, 10080; 2M exclusions of Fin100/Fin100Ex and FinMF; "
          "Fin100Ex punch exceptions (A5, HLT); fold classes and trays (item 35); auto tray select"},
    {138, "FIN1, Fin100Ex, Fin50 and Fin100 refuse A5 in PortSet and LandSet"},
    {142, "Type15 PortSet refuses A3 wide; auto tray select"},
    {143, "manual tray present without its option item"},
    {144, "tray 5 uses the tray-5 items; Fin100 base unit also punches 17-19; 2M exclusions of FIN1 and "
          "Fin100/Fin100Ex; punch exceptions of FIN1, FinMF, Fin100, Fin100Ex; fold classes and trays 1-7 "
          "(item 35); auto tray select"},
    {145, "auto tray select with driver type 1"},
    {146, "Type14 and Type15 lists without 8K and 16K; auto tray select"},
    {147, "manual tray present without its option item"},
    {148, "auto tray select with driver type 1"},
    {149, "manual tray present without its option item; auto tray select"},
    {150, "tray 5 uses the tray-5 items; auto tray select"},
    {151, "FinBF item 810 accepts Legal; auto tray select"},
    {158, "Fin100Ex items 10098-10101; 8K and 16K refused for punching; 2M exclusions of FIN1; fold classes "
          "and trays (item 35); auto tray select"},
    {160, "auto tray select"},
    {162, "custom-class tray matching (trays 1-4); A3 wide and the custom class in the FIN1, Fin50, Fin100, "
          "Fin100Ex and FinMF lists; Fin50 and FinMF punching refuse A3 wide; 2M exclusions of FIN1 and FinMF; "
          "Fin100Ex items 10078, 10079, 10092, 10080 and side-punch exceptions; fold class table with A3 wide "
          "(item 35); auto tray select"},
    {164, "manual tray present without its option item; auto tray select"},
    {165, "custom-class tray matching (trays 1-4 and manual); Fin100 extended list with the custom class; "
          "Fin100 base unit also position 66; Fin100Ex items 10098-10101; 8K and 16K refused for punching; "
          "punch exceptions of FIN1, Fin100, Fin100Ex; 2M exclusions of FIN1; auto tray select"},
    {166, "auto tray select"},
    {167, "auto tray select"},
    {170, "auto tray select"},
    {172, "manual tray present without its option item; auto tray select"},
    {174, "FinBF staple positions 1R and 1L; item 810 accepts Legal; auto tray select"},
    {175, "auto tray select"},
    {179, "auto tray select"},
    {186, "Fin100Ex items 10078, 10079, 10092, 10080; 2M exclusions of Fin100/Fin100Ex and FinMF; Fin100Ex "
          "punch exceptions; fold classes and trays (item 35); auto tray select"},
};

}  // namespace

// MachineGetId: the context's constants carry the number so tests can patch it.
uint32_t MachineGetId(const DriverContext* ctx) {
  // A null context, or one without constants, falls back to the static constants, so the machine
  // tests below accept null too.
  const DriverConstants* k = ctx && ctx->constants ? ctx->constants : &kDriverConstants;
  return k->machineNumber;
}

// MachineHasAutoTraySelect: by machine number, two numbers by driver type.
int MachineHasAutoTraySelect(const DriverContext* ctx) {
  uint32_t id = MachineGetId(ctx);
  if (IsOneOf(id, kAutoTraySelect)) return 1;
  if (IsOneOf(id, kAutoTrayByDriverType)) {
    // The same fallback as in MachineGetId, so machine number and driver type come from one set of
    // constants. Machine 145 gives 1 with driver type 1 and 0 with type 2.
    const DriverConstants* k = ctx && ctx->constants ? ctx->constants : &kDriverConstants;
    return k->driverType == 1 ? 1 : 0;
  }
  return 0;
}

int MachineUsesTray5Items(const DriverContext* ctx) { return IsOneOf(MachineGetId(ctx), kTray5Items) ? 1 : 0; }
int MachineHasBuiltInManualTray(const DriverContext* ctx) {
  return IsOneOf(MachineGetId(ctx), kBuiltInManual) ? 1 : 0;
}
// Machine 162 gets 1 here but 0 for the manual tray; 165 gets 1 from both.
int MachineMatchesFreeSizeTrays(const DriverContext* ctx) {
  return IsOneOf(MachineGetId(ctx), kFreeSizeTrays) ? 1 : 0;
}
int MachineMatchesFreeSizeManual(const DriverContext* ctx) { return MachineGetId(ctx) == 165 ? 1 : 0; }

// MachineGetFin100ExItems: three item sets by machine number.
void MachineGetFin100ExItems(uint32_t machine, uint16_t out[4]) {
  // Position carries meaning, since callers receive the sets as V1 to V4. 10092 stands third in
  // two of the sets.
  static const uint16_t kFinMf[4] = {10098, 10099, 10100, 10101};
  static const uint16_t kFin3000[4] = {10078, 10079, 10092, 10080};
  static const uint16_t kFin50[4] = {10090, 10091, 10092, 10093};
  // The default for every number not tested below, unknown ones included: 144 yields 10090, 10091,
  // 10092, 10093.
  const uint16_t* set = kFin50;
  if (machine == 158 || machine == 165)
    set = kFinMf;
  else if (machine == 162 || machine == 186 || machine == 115)
    set = kFin3000;
  // Four entries are always written. The array parameter is really a pointer, so the compiler does
  // not enforce the size and the caller must supply the room.
  std::copy(set, set + 4, out);
}

// MachineDescribe: the note of a machine number.
const char* MachineDescribe(uint32_t machine) {
  // Each number has one row, so the first match is the only one. The text is a string literal,
  // which callers must not free.
  for (const MachineNote& n : kNotes)
    if (n.id == machine) return n.text;
  // Reached for a number without a row, so the result is never null.
  return "the defaults of each rule";
}
