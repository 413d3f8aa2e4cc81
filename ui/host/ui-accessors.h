// Small accessors and tests of the user-interface library that other parts of
// it call by name: DEVMODE bytes, the N-up table, printer facts, ini tests and
// the free-size tray.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/devmode-private.h"  // CtxGetDmPrintLog and the other run-time flags
#include "core/settings/devmode.h"
#include "platform/spooler.h"
#include "tables/item-template.h"

// The catalogue row of an item (its DEVMODE position, store key ...), or null.
const ItemTemplate* UiItemTemplateRow(uint32_t item);

// ---- run-time flags of the session DEVMODE
// CtxSetDmBatchInstOn and CtxSetDmPrintLogOff are in core/settings/devmode.h.
void CtxSetDmBatchInstOff(DriverContext* ctx);
void CtxSetDmPrintLogOn(DriverContext* ctx);

// ---- fields of a DEVMODE (0 for a null one)
// The byte of the machine-type bits (bit 0: colour machine).
uint32_t DmGetMachineTypeBits(const BYTE* dm);
// The N-up kind after the job's post-processing.
uint32_t DmGetNupPostKind(const BYTE* dm);
int16_t DmGetColor(const BYTE* dm);
// Bit n (0-7) of a byte; 0 for other n.
int SysTestByteBit(uint32_t value, uint32_t n);
// The colour test of the colour-device capability: 0 when the machine is not
// a colour one, or colour is locked off (lock byte bit 0) and the DEVMODE
// asks for monochrome; else 1.
int DmIsColorDevice(uint32_t lockByte, const BYTE* dm);

// ---- the N-up table {N-up kind, pages per sheet}
struct NupRow {
  uint32_t kind;
  uint32_t pages;
};
// The table; *count gets its rows (5).
const NupRow* CapGetNupTable(uint32_t* count);

// ---- model lists and rules
// (x, y) pairs of the resolutions the rules leave (CapListResolutions, pair mode).
int32_t CapListResolutionPairs(DriverContext* ctx, void* buffer, uint32_t capacity);
// 1 when the item has an allowed value under the current settings other than
// its off values.
int PjlItemHasSelectableValue(DriverContext* ctx, uint32_t item);
// Whether closing a sub-dialog marks the sheet changed: not for the status
// and version dialogs.
bool DlgMarksSheetChanged(uint32_t dialogId);
int UiPaperUsesAutoFit(DriverContext* ctx);

// ---- printers and ini files
// The section of the per-printer install defaults: the printer's name.
const WCHAR* SetupGetDefaultsSection(DriverContext* ctx);
WCHAR* UiQueryPrinterName(HANDLE printer, WCHAR* buffer, uint32_t size);
// "BatchInstallDone": the section and key of the batch-install mark.
const WCHAR* SetupGetBatchDoneName();
// The system's Windows folder into buffer (size characters, terminated); 1.
int SysGetWindowsDir(WCHAR* buffer, uint32_t size);
// 1 when an integer key of a section is there and non-zero.
int IniIsIntKeySet(const WCHAR* section, const WCHAR* key, const WCHAR* path);
// For a custom paper code (384-393, 256, 448) after refreshing its free size:
// mode 0 the tray stored with it, mode 1 that tray into the paper source (1).
// 0 for other codes or modes.
int32_t FreeSizeApplyTray(DriverContext* ctx, uint32_t paperCode, uint32_t mode);
int SysIsLocalPrinter(HANDLE printer);
// Level-2 information that is given and names a server.
int SysIsRemotePrinterInfo(const PRINTER_INFO_2W* info);
int PrinterInfoHasServer(const PRINTER_INFO_2W* info);
// Printer data "AdminChange" can be read and is not zero.
int SysReadAdminChange(HANDLE printer);
// A boolean keyword of the model data file: "True" 1, anything else 0.
int UiLookupNamedValue(const WCHAR* word);
