// The paper size statuses: the document's paper (7) and the paper the job is
// printed on (8), each with its custom size in the user's display unit (0.1 mm
// while qdmDspUnit is 0, else 0.01 inch); and the custom-size limit test they
// share.
//
// Both use the 32-byte struct: +4 paper code, +8 width, +12 length, +16
// orientation. Status 7 keeps the public paper fields of the DEVMODE in step:
// a custom size (256) goes into dmPaperWidth and dmPaperLength as 16-bit
// numbers in the display unit unless either length is above 32760 in 1/1200
// inch; any other code marks only dmPaperSize present.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// 1 when the custom width and length (display unit, as the caller gave them)
// lie within the model's smallest and largest custom paper, limits included;
// 0 when either is 0. From interface version 16 on the 32-bit limits of
// capabilities 125 and 124 apply, below it the 16-bit limits of 14 and 13
// (the low 16 bits of width and length compared as signed numbers).
int ApiIsCustomSizeInRange(DriverContext* ctx, uint32_t width, uint32_t length);

// Status 7, the document's paper. A set with code 256 whose width is above
// its length swaps the two in the caller's struct.
int32_t ApiSetPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetPaperSize(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// Status 8, the output paper: 1024 the document's own paper, 448 a custom
// output size (struct version 2 and later).
int32_t ApiSetOutputPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiVerifyOutputPaperSize(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetOutputPaperSize(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
