// The graphics library's own forms of shared settings functions, and the small
// model and printer-data queries its command templates use.
//
// The forms leave out what only matters where a user interface or a query
// program runs: no device queries, nothing moved into printer data, no refresh
// of the companion-program flags. DllMain installs them in the core's variant
// table, so the shared code linked into this library calls them wherever the
// shared functions would run (context creation, every settings-file import,
// every resource string). Condition item 861 needs no form of its own: the
// shared one already answers PaperUsesAutoFit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/model-records.h"

// Merge flags of this library's callers.
inline constexpr uint32_t kGrMergeEnable = 0x10008;       // GrEnablePdev
inline constexpr uint32_t kGrMergeDocument = 0x20008;     // document start and the job-settings reload
inline constexpr uint32_t kGrMergeSettingsFile = 0x10000008;

// The table DllMain installs.
const CoreVariant& GrCoreVariant();

int GrDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags);
// The chapters module's event 10: here the chapter default trays are left as
// they are.
void GrChapterResetDefTrays(DriverContext* ctx);
DriverDevmode* GrDmCreateDefault(DriverContext* ctx, uint32_t mode);
int GrSetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// Every stored item; then, unless the context is a server connection, the
// fallback ini's device items when its BidiFlag is set. Always 1; printer data
// is never written.
int GrStoreLoadOnCreate(DriverContext* ctx);
// The fallback ini's device items through GrSetFileImport, then qdmBidiFunc;
// the import's result (0 when the ini's path cannot be built).
int GrBidiImportIni(DriverContext* ctx);
// qdmBiDirect from the stored flags alone: the device is never asked.
void GrBidiCheckAvailable(DriverContext* ctx);
void GrResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate);
// Printer data "LogFileName" into buffer (size in bytes), always terminated
// within it; 1 read, 0 missing buffer, size under one character or no value.
int GrGetLogFileName(void* buffer, uint32_t size, DriverContext* ctx);
// The low 8 bits of the kind of the item's primary node (1 for every list
// kind); 0 without a node.
uint32_t GrModelGetBaseKind(uint32_t item, DriverContext* ctx);
// The first node with the symbol and the alias marker, or with the symbol and
// kind flag 0x1000 (any marker); null when none.
ModelNode* GrModelFindNode(int16_t symbol, int16_t alias, DriverContext* ctx);
