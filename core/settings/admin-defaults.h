// The administrator's locked default settings: one whole settings block kept
// as the printer-data value "LockDefaultData" and mirrored as the settings-file
// section "<printer>.DefaultSection" of the settings ini, kept in step.
//
// Neither copy ever holds a secret or a font-buffer id: those items are
// cleared in what is written.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Loads the defaults from the section (it wins) or "LockDefaultData", repairs
// what the model does not allow, and writes them to both stores; the context's
// own settings are left as they were. 0 no memory, else 1.
int StoreSyncLockDefaults(DriverContext* ctx);
// 1 when the section was there and read into the context's settings.
int StoreLoadDefaultSection(DriverContext* ctx);
// Writes the context's settings as the section; 1 written.
int StoreSaveDefaultSection(DriverContext* ctx);
// Checks every item first..last with repair.
void StoreCheckItemRange(DriverContext* ctx, uint32_t first, uint32_t last);
// "LockDefaultData" into the lock-default buffer; 1 read.
int LockLoadDefaultDevmode(HANDLE printer, DriverContext* ctx);
// The lock-default buffer as "LockDefaultData"; 1 written.
int StoreWriteLockDefaultData(HANDLE printer, DriverContext* ctx);
