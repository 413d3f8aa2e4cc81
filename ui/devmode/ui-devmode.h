// The DEVMODE road of the user interface: what a property sheet does with the
// settings when the user accepts it (the job values to the job-information
// library, the document or device settings to the printer's store, the
// caller's output DEVMODE), and the library's form of the DEVMODE merge.
//
// The sheet keeps one UiSheetCall per context: what the caller handed in
// (fMode, input and output DEVMODE with their buffer lengths) and the common
// property-sheet callback. Every step here reads the caller's DEVMODEs only
// within the lengths recorded there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/settings/devmode.h"  // UiDmSetAllDefaults, DmSetItemDefaultsUi
#include "platform/spooler.h"
#include "platform/types.h"

// The common property-sheet callback and the function that reports a result.
using UiComPropSheetFn = LONG_PTR (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);
inline constexpr UINT kCpsFuncSetResult = 9;

// Sheet kinds.
inline constexpr uint32_t kUiSheetDocument = 1;
inline constexpr uint32_t kUiSheetDevice = 2;

struct UiSheetCall {
  uint32_t sheetKind;    // kUiSheetDocument or kUiSheetDevice
  uint32_t headerFlags;  // the caller's fMode (DM_UPDATE, DM_COPY, ...)
  const BYTE* pdmIn;     // the caller's input DEVMODE, or null
  size_t pdmInLength;    // bytes readable at pdmIn
  BYTE* pdmOut;          // the caller's output DEVMODE, or null
  size_t pdmOutLength;   // bytes writable at pdmOut
  UiComPropSheetFn pfnComPropSheet;  // null without the common property sheet
  HANDLE hComPropSheet;
  int32_t appliedFlag;   // 1 after an apply, until the next initialisation
};

// ---- apply on OK and the output DEVMODE

// Commits the sheet's settings and tells the property sheet they changed; the
// commit's result (1).
int UiApplyOnOk(DriverContext* ctx, UiSheetCall* call);
// The commit by sheet kind.
int UiCommitSheetSettings(DriverContext* ctx, UiSheetCall* call);
// After OK: the document settings (mode 3), or the device settings.
int UiStoreDocumentDevmode(DriverContext* ctx, UiSheetCall* call);
int UiStoreDocumentSettings(DriverContext* ctx, UiSheetCall* call, uint32_t mode);
int UiStoreDeviceSettings(DriverContext* ctx, UiSheetCall* call);
int UiStoreDeviceSettingsMode(DriverContext* ctx, UiSheetCall* call, uint32_t mode);
// The caller's output DEVMODE with the collate rules (also without a sheet).
int UiFinalizeOutputDevmode(DriverContext* ctx, UiSheetCall* call);
// The session DEVMODE into the caller's output, its sizes negotiated down to
// the input's: 1, -1 without an output, or 0 when the copy fails.
int DmCopyToCallerDevmode(const DriverDevmode* session, const BYTE* in, size_t inLength, BYTE* out,
                          size_t outLength);

// ---- conversion (convert-devmode.cpp)

// DrvConvertDevMode modes.
#ifndef CDM_CONVERT
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04
#endif

// The sizes of the Windows NT 3.51 layout: 188 public bytes and the private part.
inline constexpr uint32_t kDm351PublicSize = 188;
inline constexpr uint32_t kDm351SpecVersion = 0x320;
inline constexpr uint32_t kDm351DriverVersion = 0x350;

// The size step of DrvConvertDevMode: 0 failure (last error set), 1 converted,
// 2 the caller must build the DEVMODE (default DEVMODE, or a mode not known).
// `in` and `out` are read and written only within their stated sizes and *size.
int DmConvertByMode(const WCHAR* printerName, const DEVMODEW* in, DEVMODEW* out, DWORD* size, DWORD mode);
// DrvConvertDevMode's body: the conversion, the default DEVMODE and the
// install and upgrade hooks that ride on them.
BOOL UiConvertDevMode(const WCHAR* printerName, const DEVMODEW* in, DEVMODEW* out, DWORD* size, DWORD mode);
// 1 when the printer's level-2 information carries a default DEVMODE.
int SysPrinterHasDevmode(HANDLE printer);
// 1 when the printer, opened by name for reading, is reached through a server.
int SysIsRemotePrinterName(const WCHAR* printerName);

// ---- the library's merge

// An incoming DEVMODE (null: none) of `length` bytes into the context under
// `flags`; the application request block it carries is applied first. 1, or 0
// when the working copy cannot be allocated (nothing changed).
int UiDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags);

// The library's steps in the core's variant table (the merge).
void UiInstallDevmodeSteps(CoreVariant* variant);
