// The installable options dialog (1011): which optional units are mounted on
// the printer (large-capacity tray, outside tray, mailbox, cover feeder,
// Z-folder, finishers) and how each paper tray is loaded (paper size, media,
// orientation, lock).
//
// A unit is switched through its row of the installable-option table: the row
// sets one device item, applies a list of items that exclude incompatible
// units, and may require another unit to be mounted (OptionRepairRequirements).
// The tray table names the per-tray device items of each tray option; the
// settings summary reads both tables too.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// {item, option identifier}; lists end with item 0.
struct OptionItemPair {
  uint32_t item;
  uint32_t option;
};

struct InstallableOptionRow {
  uint16_t option;  // the unit's option identifier (also its name string)
  uint32_t item;
  uint32_t onValue;
  uint32_t secondItem;  // 0: none
  uint32_t secondValue;
  const OptionItemPair* disabling;  // while it holds, the row is greyed
  const OptionItemPair* required;   // while on, one of these options must be on
  const OptionItemPair* onList;
  const OptionItemPair* offList;
  uint32_t rebuildTrays;
  uint32_t repaint;
};

struct TrayInfoRow {
  uint32_t index;  // n of the per-tray items
  uint16_t option;
  uint16_t nameString;
};

// Results of OptionRepairRequirements.
inline constexpr int kOptionRepairRebuildTrays = 0x1;
inline constexpr int kOptionRepairRepaint = 0x2;

// The feature module's window-message hook (row 5): dialog 1011 only.
LRESULT OptionUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam, void* state);
// The dialog's controls; 1 when the message was consumed.
LRESULT OptionDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam, void* state);

// The row of an option, or null; the machine id is not consulted.
const InstallableOptionRow* OptionFindRow(uint16_t option, uint32_t machineId);
// The table itself, ended by a row with option 0.
const InstallableOptionRow* OptionTable();
// Whether a row is on in the context's device items.
bool OptionRowIsOn(DriverContext* ctx, const InstallableOptionRow* row);
// Whether the row's disabling pair holds (greyed, not switchable).
bool OptionRowIsDisabled(DriverContext* ctx, const InstallableOptionRow* row);
// Switches the row on or off as a click on it does (on list or off list, then
// the repair); kOptionRepair... bits of what must be redone, or -1 when the
// row cannot be switched.
int OptionSwitchRow(DriverContext* ctx, const InstallableOptionRow* row);
// Mounts a required unit for each mounted row that lacks one; the bits of
// what must be redone.
int OptionRepairRequirements(DriverContext* ctx, const InstallableOptionRow* changed);

// The tray row of a tray option, or the terminating all-zero row.
const TrayInfoRow* TrayFindInfo(uint16_t option);
// A per-tray item of the tray: `first` is the item of tray index 0
// (kItemQdmTrayField0, kItemQdmTrayOrient0, kItemQdmTray1Paper,
// kItemQdmTray1Media, kItemQdmTrayLock0).
uint32_t TrayItem(uint32_t first, const TrayInfoRow* tray);
