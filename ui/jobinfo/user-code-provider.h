// The user code from a user-code provider library of the maker (installed apart
// from the driver, registered in the machine registry), remembered per printer
// in the maker-wide user-code ini. None of it is built in this build: the Try
// forms, which the sheets, the apply on OK and the set-up call, return at once.
// The other entries are the work the switch turns on.
//
// The ini lies in the shared folder that every user may write, so a code in it
// is sealed for the user who wrote it: a value planted by another user (or in
// the clear) never opens and counts as no code. The provider's code is kept in
// the settings and the job-information store only, never in printer data.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// 1 when the provider and the ini are built in (0 in this build).
int UserCodeIsBuilt();

// Sheet opening: qdmUserCodeGet and qdmUserCodeDLL set when the provider gave
// a code, else both cleared.
void UserCodeTryProviderSync(DriverContext* ctx);
// Apply on OK: the ini written with the provider's code standing in.
void UserCodeTrySaveIni(DriverContext* ctx);
// Set-up: the ini and the settings brought into line.
void UserCodeTryReconcileIni(DriverContext* ctx);

// 1 when a code came from the provider; printer data "DllUserCodeUse" records it.
int UserCodeProviderSync(DriverContext* ctx);
// Asks the provider for the user's code: 1 when it answered (with a code or
// none), else 0 and nothing stored.
int UserCodeProviderQuery(DriverContext* ctx);
// 1 written; 0 without a path.
int UserCodeSaveIni(DriverContext* ctx);
void UserCodeReconcileIni(DriverContext* ctx);
