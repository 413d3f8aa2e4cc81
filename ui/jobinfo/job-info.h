// The interface's side of the job-information link: the user and
// authentication values of a job (user code, owner, job passwords, user id,
// document name, telephone, authentication user, password and network key)
// travel to the graphics driver through the maker's job-information library,
// never inside the DEVMODE. These wrappers open and close the library's
// connection on a context, move the bound settings in and out of it, clear
// the settings before a DEVMODE leaves the interface, and ask the printer
// whether card authentication is active.
//
// Secrets (job and stored passwords, the authentication password and network
// key, the user code) live only in the job-information store: they are never
// written to printer data or ini files in the clear.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/jobinfo.h"
#include "platform/types.h"

// Masks of the code table the interface passes.
inline constexpr uint32_t kJobInfoMaskUserCode = 0x1;            // code 1
inline constexpr uint32_t kJobInfoMaskDocument = 0x9E;           // codes 2, 3, 4, 5, 8
inline constexpr uint32_t kJobInfoMaskLibraryFacts = 0x700;      // codes 256, 257, 258
inline constexpr uint32_t kJobInfoMaskAuthUser = 0x800;          // code 9
inline constexpr uint32_t kJobInfoMaskAuthPassword = 0x1000;     // code 10
inline constexpr uint32_t kJobInfoMaskNetworkKey = 0x2000;       // code 11
inline constexpr uint32_t kJobInfoMaskDocumentAndAuth = 0x189E;  // 2, 3, 4, 5, 8, 9, 10
inline constexpr uint32_t kJobInfoMaskDocumentAndKey = 0x389E;   // 2, 3, 4, 5, 8, 9, 10, 11
inline constexpr uint32_t kJobInfoMaskAll = 0x389F;              // 1 and every code of 0x389E

// ---- connection wrappers: 0 on success, else the library's or loader's code.
// The Try forms return 0 without acting while job information is not built in.
uint32_t JobInfoBegin(DriverContext* ctx);
uint32_t JobInfoEnd(DriverContext* ctx);
uint32_t JobInfoGetInSession(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoPutInSession(DriverContext* ctx, uint32_t mask);
// Empties the masked settings and writes the empty values to the store.
uint32_t JobInfoClearInSession(DriverContext* ctx, uint32_t mask);
// Clears the private flags of the user code's source; no library call.
uint32_t JobInfoClearSessionFlags(DriverContext* ctx);
uint32_t JobInfoTryBegin(DriverContext* ctx);
uint32_t JobInfoTryEnd(DriverContext* ctx);
uint32_t JobInfoTryGetInSession(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryPutInSession(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryClearInSession(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryClearSessionFlags(DriverContext* ctx);

// ---- calls on the open connection: 0 without a library call when none is open.
uint32_t JobInfoDeleteValue(DriverContext* ctx, uint32_t code);
// Hands the interface language (setting 169) to the store under `option`.
uint32_t JobInfoSetLanguage(DriverContext* ctx, uint32_t option);
uint32_t JobInfoTrySetLanguage(DriverContext* ctx);
// Only with a negotiated interface of version 517 or later; else 0.
uint32_t JobInfoSwitchModeInSession(DriverContext* ctx, uint32_t a, uint32_t b);
uint32_t JobInfoGetDwordInSession(DriverContext* ctx, uint32_t code, uint32_t* value);

// ---- bound settings and printer data. Secret codes (3, 8, 10, 11 and the
// user code 1) never reach printer data: writing skips them and removes any
// copy left there; reading ignores them. 0, or kJobInfoTooSmall for a code
// without a bound setting (nothing touched).
uint32_t JobInfoItemsFromPrinterData(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoItemsToPrinterData(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoItemFromPrinterData(DriverContext* ctx, uint32_t code);
uint32_t JobInfoItemToPrinterData(DriverContext* ctx, uint32_t code);
// 1 for the codes whose values are secrets.
bool JobInfoIsSecretCode(uint32_t code);

// ---- clearing the bound settings (JobInfoClearItem per masked row). 0.
uint32_t JobInfoClearItems(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryClearItems(DriverContext* ctx, uint32_t mask);

// ---- set-up and card authentication
// 1 when the printer's store opens (or job information is not built in).
int JobInfoCanOpenStore(DriverContext* ctx);
// The print server's user code from printer data ("ServerUse", "UserCodeUse",
// "UserCode"), else the user-code ini's; 1 when one was taken. 0 for a
// printer reached through a server.
int UserCodeReadServerSetting(DriverContext* ctx);
// Puts the fallback user code into the store when there is one. 1.
int JobInfoPutFallbackUserCode(DriverContext* ctx);
// The one-shot put of the library's own values at set-up (falls back to the
// server's user code when the store cannot be opened).
uint32_t JobInfoSyncAtSetup(DriverContext* ctx);
// 1 when card authentication is active at the printer.
int JobInfoIsCardAuthActive(DriverContext* ctx);
// The card-authentication step at the start of a document, on the printer
// handle alone; swallows every failure.
void JobInfoStartDocCardAuth(HANDLE printer);
