// The library's exports and its hook table.
#pragma once

#include "platform/engine.h"

// The driver version and the number of hooks DrvEnableDriver hands out.
inline constexpr ULONG kGrDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
inline constexpr ULONG kGrHookCount = 30;

// The hook table, in index order.
const DRVFN* GrHookTable();

// DrvEnableDriver's work.
BOOL GrEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);

extern "C" {
__attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, LPVOID reserved);
__attribute__((visibility("default"))) BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);
__attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
__attribute__((visibility("default"))) void DrvDisableDriver();
}

// The device hooks of this library.
DHPDEV DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logAddress, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                     ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV engineDevice, LPWSTR deviceName,
                     HANDLE printer);
void DrvCompletePDEV(DHPDEV device, HDEV engineDevice);
void DrvDisablePDEV(DHPDEV device);
BOOL DrvResetPDEV(DHPDEV oldDevice, DHPDEV newDevice);
BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
BOOL DrvStartPage(SURFOBJ* surface);
BOOL DrvSendPage(SURFOBJ* surface);
BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags);
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID input, ULONG outSize, PVOID output);
