// Handlers of the status table and what they share with the engine: the
// struct sizes of the statuses with several struct versions, the version gate
// of their handlers, and the handlers built so far.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

// ---- struct versions (status-sizes.cpp)

// {struct size in bytes, lowest interface version} of a status's struct
// version 1 to latest; row 0 is {0, 0}.
struct StatusSizeRow {
  uint32_t size;
  int32_t lowestInterface;
};
// The size row of the status and struct version, or null when the status has
// no size table or the version is past its end.
const StatusSizeRow* ApiFindStatusSize(uint32_t status, uint32_t version);
// The gate of a multi-version handler: the size of `version` (a version above
// the table's end counts as its last row) when the interface version in effect
// reaches it, else -1. A get stores last error 6 on refusal.
int32_t ApiGateStructVersion(DriverContext* ctx, uint32_t status, uint32_t version, bool forGet);
// The struct version a set handler reads: word 0 of the value, 0 read as 1.
uint32_t ApiSetStructVersion(const void* value);

// ---- shared handlers (status-single.cpp)

// The verify handler that accepts every value.
int32_t ApiVerifyAlways(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// A one-value status (32-byte struct, value at +4) on the row's main item: the
// model must allow the value; copies (status 9) also mark DM_COPIES present.
int32_t ApiSetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifySingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Little-endian 32-bit words of a caller's value struct, at any alignment.
uint32_t ApiValueWord(const void* value, uint32_t offset);
void ApiSetValueWord(void* value, uint32_t offset, uint64_t word);
// The model allows the value for the item now (DmCheckItemValue answers 1).
bool ApiValueAllowed(DriverContext* ctx, uint32_t item, uint64_t value);
// The item holds the struct's word at `offset`.
bool ApiItemHolds(DriverContext* ctx, uint32_t item, const void* value, uint32_t offset);

// The row of a status id in either table, whatever the version in effect
// (null outside 1-79 and 257-269).
const StatusTableEntry* ApiStatusRow(uint32_t id);

// ---- function statuses (status-functions.cpp)

// Tries the function of `switchItem` on with `item` at `value` and answers
// whether the model's rules keep both: 1 at once when the switch is already
// on; else 1 or 0 after the trial, which is taken back whatever it shows
// (0 with last error 100 when the DEVMODE cannot be copied).
int ApiTrialSwitchOn(DriverContext* ctx, uint32_t status, uint32_t switchItem, uint32_t item, uint64_t value);

// Scale (11), cover sheet (12), separator sheet (13), N-up (14), duplex (15),
// margin shift (18), sort (19), staple (20), punch (21): 32-byte structs whose
// word at +28 is the function's switch.
int32_t ApiSetScale(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyScale(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetScale(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetCoverSheet(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiSetSeparatorSheet(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// Both sheets: the switch, the sheet type at +4 and its tray at +8.
int32_t ApiVerifySheet(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSheet(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetNup(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyNup(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetNup(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetDuplex(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetDuplex(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetMarginShift(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetMarginShift(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetSort(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifySort(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSort(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// Staple (20) and punch (21): the position at +4.
int32_t ApiSetFinishing(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetFinishing(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// The switch alone (duplex, margin shift, staple, punch).
int32_t ApiVerifySwitch(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);

// ---- layout and quality statuses (status-output.cpp)

// Paper rotation (28), versions 1-3.
int32_t ApiSetRotation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyRotation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetRotation(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// Output resolution (34): a resolution code when the model lists resolutions,
// the combined resolution value when it offers a range.
int32_t ApiSetResolution(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetResolution(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// CMYK plane use (35): cyan, magenta, yellow, black at +4 to +16.
int32_t ApiSetPlanes(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyPlanes(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetPlanes(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- settings file (status-settings-file.cpp)

// Status 1: imports the settings file named at +4 (set), or reads its preset
// name and comment into +264 and +301 without changing the settings (get).
int32_t ApiSetSettingsFile(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSettingsFile(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// Wide text into a narrow field of `bytes` (at most 513), cut without
// splitting a double-byte character and always terminated.
void ApiPutNarrowField(const WCHAR* text, char* field, uint32_t bytes);
// Each backslash followed by "n" becomes a line break (CR LF), in place;
// double-byte characters are passed over whole.
void ApiExpandLineBreaks(char* text);
