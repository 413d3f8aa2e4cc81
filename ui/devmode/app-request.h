// The application request block and the capability record.
//
// An application that knows this driver asks for finishing and paper settings
// without the property sheet by writing a 32-byte request block into the
// private part of the DEVMODE it hands in (DEVMODE byte 285, item 722), and
// learns what the printer offers from the 32-byte capability record the
// driver writes into every DEVMODE it copies out (byte 317, item 723).
//
// Request block (offsets from its start): 0 mode (2 defaults, 3 refresh from
// the device, 4 defaults with the stored device settings and a refresh, other:
// apply the fields), 1 version (must be 1), 2 duplex, 3 sort, 4 punch,
// 5 staple, 6 output tray, 7 resolution, 8 print area, 10-11 zoom
// (little-endian), 12 N-up, 13 paper size; 9 and 14-31 unused. A field of 0
// leaves its setting alone; a value no table lists writes -1 (no option).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kAppRequestAt = 285;
inline constexpr uint32_t kAppCapsAt = 317;
inline constexpr uint32_t kAppRecordSize = 32;

// Offsets inside the request block.
enum AppRequestField : uint32_t {
  kAppReqMode = 0,
  kAppReqVersion = 1,
  kAppReqDuplex = 2,
  kAppReqSort = 3,
  kAppReqPunch = 4,
  kAppReqStaple = 5,
  kAppReqOutputTray = 6,
  kAppReqResolution = 7,
  kAppReqPrintArea = 8,
  kAppReqZoom = 10,
  kAppReqNup = 12,
  kAppReqPaper = 13,
};
inline constexpr uint8_t kAppRequestVersion = 1;
inline constexpr uint8_t kAppModeDefaults = 2;
inline constexpr uint8_t kAppModeRefresh = 3;
inline constexpr uint8_t kAppModeDefaultsRefresh = 4;

// The items a request may write, in the order of their bits in the changed
// mask; ended by 0xFFFF.
extern const uint16_t AppRequestItemList[20];

// One row of the finisher tray table: {finisher option item, column A,
// column B}; 0xFFFF: none. The table ends with item 0xFFFF and columns 0.
struct FinisherTrayRow {
  uint16_t item;
  uint16_t columnA;
  uint16_t columnB;
};
inline constexpr uint16_t kFinisherNone = 0xFFFF;
extern const FinisherTrayRow FinisherTrayTable[36];

// The first row whose finisher option is installed, else the end row.
const FinisherTrayRow* OptFindFinisherTrayPair(DriverContext* ctx);
// True when the low 16 bits of `value` equal column B of a row (selector ' ')
// or column A of a row (any other selector).
bool OptIsFinisherTray(uint32_t value, char selector);

// Applies the request block of `dm` (a DEVMODE of the external size, changed
// in place). 1, or 0 when a device refresh fails or the backup cannot be
// allocated. A block whose version is not 1 changes nothing.
int AppRequestApply(DriverContext* ctx, BYTE* dm);
// ItemSetValue for an item of the list: its bit in the changed mask, or 0
// (nothing written) for any other item.
uint32_t AppRequestSetItem(DriverContext* ctx, uint32_t item, uint64_t value);
// The setting rules of each listed item whose bit is in `changed`, in list order.
void AppRequestRunRules(DriverContext* ctx, uint32_t changed);
// Item 723 := the capability record, item 722 := zeros. 1.
int AppRequestWriteCaps(DriverContext* ctx);
// Fills `caps` (32 bytes) as AppRequestWriteCaps would.
void AppBuildCapsRecord(DriverContext* ctx, BYTE* caps);

// The stored values of the options of a pick-one item that no rule hides,
// at most `capacity` of them into `buffer` (may be null); the number of such
// options, or -1 when there is none or an option has no name.
int32_t ItemListShownOptionValues(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
// The same for the output trays (item 53).
int32_t AppListOutputTrayValues(DriverContext* ctx, uint16_t* buffer, uint32_t capacity);
