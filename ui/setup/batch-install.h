// Batch install: requests an administrator or an installation script leaves for
// a printer in the control ini "VOXT.ini" of the system folder (one section per
// printer name), applied and deleted at the printer's set-up; and the driver's
// own default settings bundle named in the model-list ini when there is none.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// ---- the control ini and its questions

// "VOXT.ini".
const WCHAR* SetupGetControlIniName();
// The control ini's full path, kept in the context's work area ("" without one).
const WCHAR* SetupGetControlIniPath(DriverContext* ctx);
// The same into a caller's buffer of at least 260 characters: 1 when filled.
int SetupGetControlIniPathInto(WCHAR* buffer, uint32_t size);
// 1 when `section` of `ini` holds no request (the spool keys do not count).
int SetupIsControlSectionEmpty(const WCHAR* ini, const WCHAR* section);
// 1 when the control ini holds a request for the printer (by name, context or handle).
int SetupHasPendingControlIni(const WCHAR* printerName);
int SetupHasPendingControlIniForCtx(DriverContext* ctx);
int SetupHasPendingControlIniForPrinter(HANDLE printer);
// 1 when the model-list ini of the printer's driver folder holds a request in `section`.
int SetupHasPendingModelIni(const WCHAR* section, HANDLE printer);
// 1 when the printer data "BatchInstallDone" reads as non-zero.
int SetupIsBatchInstallDone(HANDLE printer);
// 1 when "DrvInstSet" of `section` is set (neither 0 nor absent).
int SetupIsDrvInstSet(const WCHAR* ini, const WCHAR* section);

// The first ordinary context of a printer (creation mode 0) after a batch
// install marked "DrvInstSet": the identity values the set-up left in printer
// data go once to the job-information store (the user code too when printer
// data holds it), and the mark is lowered to 0.
void SetupTakeDrvInstSet(DriverContext* ctx);

// ---- writers (1 when written)

int SetupWriteBatchInstallDone(const WCHAR* ini, const WCHAR* section, uint32_t n);
int SetupWriteDrvInstSet(const WCHAR* ini, const WCHAR* section, uint32_t n);
// "BatchInstallDone" = n in `ini`, and in the printer data too when `alsoPrinterData`.
int SetupWriteBatchInstallDoneEx(const WCHAR* ini, const WCHAR* section, uint32_t n, int alsoPrinterData,
                                 DriverContext* ctx);

// ---- appliers

// The control ini's requests for the context's printer: 0 when the ini is
// missing or a request names no default settings file.
int SetupApplyControlIni(DriverContext* ctx);
// "SetUserCode": *changed = 1 when it set or cleared the user code. 1.
int SetupApplyUserCodeRequest(const WCHAR* ini, const WCHAR* section, uint32_t* changed, DriverContext* ctx);
// User, owner and authentication requests: 1 when any key was present.
int SetupApplyIdentityRequests(const WCHAR* ini, const WCHAR* section, DriverContext* ctx);
// "SpoolDirectory"/"SpoolDirectoryAll": 0 only when memory ran out.
int SetupApplySpoolDirectory(const WCHAR* ini, const WCHAR* section, DriverContext* ctx);
// "VOXTDirectory"/"VOXTDirectoryClient" of one ini: 0 only when memory ran out.
int SetupApplyDirectoryRequests(HANDLE printer, const WCHAR* section, const WCHAR* ini);
// The set-up's folder requests: the model-list ini's, then the control ini's.
void SetupApplyDirectoryRequests(DriverContext* ctx);
// The default settings file the control ini names (or, on a terminal server
// during a batch run, the settings ini's): 1 when it was applied.
int SetupApplyDefaultQst(DriverContext* ctx, bool batch, uint32_t flags = 0);
// The model-list ini's default settings bundle (".qsb"). 1.
int SetupApplyModelDefaultList(DriverContext* ctx, uint32_t flags, int32_t type);
// Printer options, presets and qualities of a list file: 1 when all installed.
int SetupInstallFromList(const WCHAR* file, const WCHAR* languageSection, uint32_t flags, DriverContext* ctx);
// "DefaultQst" of the control ini's printer section / the model-list ini's
// language section into `buffer` (260 characters): 0 when empty or not absolute.
int SetupReadControlDefaultQst(WCHAR* buffer, DriverContext* ctx);
int SetupReadModelDefaultQst(WCHAR* buffer, DriverContext* ctx);
