// Codes the printer reports over the bidirectional link, and the maps that turn
// them into items and values.
//
// A map row is {value or item, 16 zero bits, device code}; a row whose first
// word is 0 ends the map. Maps are searched in order, so when two rows carry the
// same code the first one wins. Every getter returns a constant table.
#pragma once

#include <cstdint>

struct DeviceMapRow {
  uint16_t value;  // item number or stored value; 0 ends the map
  uint16_t zero;
  uint32_t code;  // device code
};

// Row counts, without terminators.
inline constexpr int kOptionItemMapRows = 23;
inline constexpr int kTrayMapRows = 15;
inline constexpr int kPaperMapRows = 62;
inline constexpr int kPaperMapRotatedRows = 35;
inline constexpr int kMediaMapRows = 65;

// True for the eight device option codes of finishers.
bool BidiIsFinisherCode(uint32_t code);

// {option item, 0, device option code}.
const DeviceMapRow* BidiGetOptionItemMap();

// Tray code -> item of that tray (presence, orientation, paper, media, lock) or
// -> dmDefaultSource value (bin). Each answers its override instead when the
// override is not empty.
const DeviceMapRow* BidiGetTrayFieldMap();
const DeviceMapRow* BidiGetTrayOrientMap();
const DeviceMapRow* BidiGetTrayPaperMap();
const DeviceMapRow* BidiGetTrayMediaMap();
const DeviceMapRow* BidiGetTrayLockMap();
const DeviceMapRow* BidiGetTrayBinMap();

// Empty in this build.
const DeviceMapRow* BidiGetTrayFieldMapOverride();
const DeviceMapRow* BidiGetTrayOrientMapOverride();
const DeviceMapRow* BidiGetTrayPaperMapOverride();
const DeviceMapRow* BidiGetTrayMediaMapOverride();
const DeviceMapRow* BidiGetTrayLockMapOverride();
const DeviceMapRow* BidiGetTrayBinMapOverride();

// Paper code -> paper value; 2048 and 2049 mean no paper reported. The rotated
// map is consulted only when the first has no row.
const DeviceMapRow* BidiGetPaperMap();
const DeviceMapRow* BidiGetPaperMapRotated();
// Media code -> media value; codes 100-115 are custom media 1-16.
const DeviceMapRow* BidiGetMediaMap();

// Tray codes in the order a default tray is chosen among several flagged ones
// (code 102 is listed twice).
inline constexpr int kTrayPriorityCount = 24;
const uint32_t* BidiGetTrayPriority();

// The code the query interface records for the system error of a failed
// bidirectional call: 200 general, 201 out of resources, 202 bad data, 0 for
// the "already set" answer that counts as success. Unlisted errors give 200.
uint32_t BidiMapErrorCode(uint32_t error);
