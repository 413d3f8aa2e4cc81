// The job, user and device statuses: the sub-coded values (50), the
// authentication mode (54, 60) and user (59), the stored presets (56) and the
// paper of a paper source's trays with its custom-size limits (63). Several of
// them write outside the session settings (printer data, the job-information
// store, the settings ini); the engine's rollback does not undo those writes.
//
// The layouts are the VOXTDRV_SUBCODE_VALUE, VOXTDRV_PRESET_VALUE,
// VOXTDRV_AUTH_USER_VALUE, VOXTDRV_AUTH_MODE_VALUE and VOXTDRV_TRAY_PAPER_VALUE
// of voxtdrv.h; status 54 uses the one-value layout.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"

// Sub-coded values (50): the sub-code at +4 chooses the fields.
int32_t ApiSetSubCoded(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifySubCoded(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetSubCoded(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// The authentication mode: 0 off, 1 on, 2 on with the secure mode.
uint32_t ApiAuthenticationMode(DriverContext* ctx);
// Status 54: the mode at +4 while capability 82 offers authentication.
int32_t ApiGetAuthModeItem(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Preset (56): +816 the preset number from 1 (a read of 0: the current one).
int32_t ApiSetPreset(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyPreset(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetPreset(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Authentication user name and password (59); a read gives the mode only.
int32_t ApiSetAuthUser(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetAuthUser(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Authentication mode and network key (60): the mode items are written to
// printer data at once; when either write fails both items and both stored
// values are put back.
int32_t ApiSetAuthMode(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyAuthMode(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetAuthMode(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Tray paper (63, read only): the paper of the trays of the source at +4 and
// the source's custom-size limits in the display unit.
int32_t ApiGetTrayPaper(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// How status 60 writes an item to printer data (StoreWriteItemPrinterData);
// tests put a failing writer in its place. Null restores the real one.
using ApiItemPrinterDataWriter = int (*)(HANDLE printer, DriverContext* ctx, ItemRecord* record);
void ApiSetAuthModeWriterForTests(ApiItemPrinterDataWriter writer);
