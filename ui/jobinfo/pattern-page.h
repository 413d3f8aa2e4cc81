// The background-pattern plug-in page: a user-interface plug-in of the maker,
// selected for the printer and listed under the plug-in category "TessuUI",
// adds a page of its own to the device property sheet. The feature is built in
// only with bit 8 of the feature bitmap and feature 3; neither the page nor the
// printer-data mark "QCapability" is produced otherwise.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/sheet.h"
#include "platform/types.h"

// The plug-in's interface table, as far as the driver calls it.
struct TintBlockUiInterface {
  void* reserved;
  uint32_t (*open)(HANDLE* handle);
  uint32_t (*close)(HANDLE handle);
  // 0 when the page was made into *page.
  uint32_t (*run)(const void* block, HPROPSHEETPAGE* page, HANDLE handle);
};
using TintBlockUiGetInterfaceFn = uint32_t (*)(uint32_t version, TintBlockUiInterface** out);
using TintBlockUiDisposeInterfaceFn = void (*)(TintBlockUiInterface* iface);

// What the device sheet holds of the plug-in while its page is shown.
struct TintBlockUiPlugin {
  int32_t registered;  // selected for the printer
  int32_t found;       // listed with a library path
  HMODULE library;
  TintBlockUiGetInterfaceFn getInterface;
  TintBlockUiDisposeInterfaceFn disposeInterface;
  TintBlockUiInterface* iface;
  HANDLE handle;
};

// The 40-byte block handed to the plug-in's Run.
inline constexpr uint32_t kPatternPageBlockSize = 40;

// 1 when the page is built in (feature bit 8 and feature 3); 0 in this build.
int PluginTessuUiIsBuilt(DriverContext* ctx);
// Adds the plug-in's page to the device sheet: 1 added, else 0 (everything
// undone). Does nothing and answers 0 while the page is not built in.
int PluginTessuUiAddPage(DriverContext* ctx);
// Frees what the plug-in holds; the device sheet calls it at its end.
void PluginTessuUiUnload(DriverContext* ctx);
// Printer data "QCapability" (REG_DWORD) := value; 1 written. The set-up writes
// it only while the page is built in.
int PdWriteQCapability(HANDLE printer, uint32_t value, DriverContext* ctx);

// The work the build switch turns on, without the switch: the page added with
// the sheet's plug-in fields, and the Run block of the context.
int PatternPageAdd(DriverContext* ctx, TintBlockUiPlugin* plugin);
void PatternPageUnload(TintBlockUiPlugin* plugin);
// 0 without the driver's entry in the supported-model list.
int PatternPageFillBlock(DriverContext* ctx, const WCHAR* printerName, BYTE block[kPatternPageBlockSize]);
