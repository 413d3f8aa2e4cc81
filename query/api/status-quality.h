// The colour and quality statuses with rules of their own (colour mode,
// colour balance, the colour-matching statuses, user quality, toner save) and
// the manual-tray orientation. The families they build on are those of
// status-values.h.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Colour mode (39): the per-object family; 255 also needs the capability's
// colour-mode list to offer it and, under per-object adjustment, the image
// object.
int32_t ApiSetColorMode(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// Colour balance (43): red, green, blue at +8, +10, +12 (signed 16-bit); a
// read gives the three settings and their text, line and image forms.
int32_t ApiSetColorBalance(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyColorBalance(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetColorBalance(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// Manual-tray orientation (58): +4 the switch (0 clears it alone), +8 the
// orientation.
int32_t ApiSetManualOrientation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyManualOrientation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// ICM type (266) and intent (267) while colour matching is on; colour-matching
// mode (269) while it is off, below 200 plus the number of colour profiles.
int32_t ApiSetIcmType(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiSetIcmIntent(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiSetMatchingMode(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// User quality (262): +4 print macro, +8 balance macro, +12 user print macro,
// +28 the user-macro switch.
int32_t ApiSetUserQuality(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyUserQuality(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetUserQuality(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// Toner save (264): +4 level, +28 switch.
int32_t ApiSetTonerSave(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyTonerSave(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
