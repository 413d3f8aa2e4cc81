// Handlers of the finishing and layout statuses that take more than one
// setting or a rule of their own (status-finishing.cpp), and of the header and
// footer and the copy guard, which print a text in a font of the machine
// (status-page-texts.cpp). Set and verify handlers answer 1 or -1, get
// handlers the struct size or -1, in the forms of status-table.h.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"

// ---- margin group (68-71): refused while the margin function's model node
// is missing or disabled by the rules; every change but edge corner turned off
// switches the margin function on.

// The model node of the margin function (the switch of margin shift), or null.
const ModelNode* ApiMarginFunctionNode(DriverContext* ctx);

// Edge and corner binding (68): +4 corner position, +28 switch (verify and
// get are the switch family's).
int32_t ApiSetEdgeCorner(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// Margin overlap (69): one value at +4 (verify and get are the one-value
// handlers').
int32_t ApiSetMarginOverlap(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// Crop marks (70): +4 crops, +8 on the first page too (read only when +4 is
// 1; a get is the pair family's).
int32_t ApiSetCrops(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyCrops(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// Creep margins (71): +4 inside, +8 outside, in 0.1 mm (rounded down on the
// way in, up on the way out); a read gives 0 and 0 while the margin function
// is off.
int32_t ApiSetCreepMargins(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyCreepMargins(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetCreepMargins(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- fold (51): +4 fold type, +28 switch; the type must hold with folding
// tried on (verify and get are the switch family's).
int32_t ApiSetFold(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);

// ---- load share (61): +4 the public choice 0-3, stored as the first offered
// row of the load-share table; a paper-geometry conflict takes it back (last
// error 15).
int32_t ApiSetLoadShare(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyLoadShare(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetLoadShare(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- index-paper rotation (62): +4 0 off, 1 rotate, 2 rotate and shift; only
// on index paper (else last error 15).
int32_t ApiSetIndexRotation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyIndexRotation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetIndexRotation(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- page separation (73): only while the driver ini offers it; 0 or 1,
// written without a model check.
int32_t ApiSetPageSeparation(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetPageSeparation(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- folding (79): VOXTDRV_FOLDING_VALUE; type 255 turns folding off.
int32_t ApiSetFolding(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyFolding(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetFolding(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- stored at once: preview printing (57; while capability 87 offers it)
// goes to the settings ini with its item's storage, a read takes it back from
// there first; pause, save, print and save (76-78) store the whole job-action
// word under "qdmAction".
int32_t ApiSetPreview(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetPreview(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetJobActionNow(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);

// ---- header and footer (47), copy guard (55)

// Texts and font names of these statuses are emitted as quoted command text:
// 1 when the field of `capacity` bytes ends within it and holds no `"` and no
// control byte (a double-byte character's trail byte is never one of these).
int ApiIsPrintableFieldText(const char* field, uint32_t capacity);

int32_t ApiSetHeaderFooter(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyHeaderFooter(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetHeaderFooter(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
int32_t ApiSetCopyGuard(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyCopyGuard(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetCopyGuard(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
