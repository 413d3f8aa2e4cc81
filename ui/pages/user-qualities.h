// User qualities of the user interface: eight named slots of print-quality
// settings, each a settings file of the quality class listed in the printer
// section of the settings ini ("QualityCount", "QualityList<n>",
// "QualityList<n>Name"), the owner-drawn slot list of the print-quality page
// and the quality commands of the colour-matching module.
//
// Reading, loading and the plain export of a slot are the core's
// (core/settings/lists.h); the operations here add the names, the list's
// upkeep and the page's controls.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/lists.h"
#include "platform/window.h"

// The slots the list shows and the print-quality page can choose.
inline constexpr int32_t kQualitySlotCount = kQualityMax;
// Chars of a quality's path and name.
inline constexpr uint32_t kQualityTextChars = 261;

// Appends entry n = "QualityCount" (path and name) and raises the count.
// 1 written; 0 when every slot is taken or a write failed.
int QualityAppendEntry(DriverContext* ctx, const WCHAR* path, const WCHAR* name);
// The installation's append: the name, or "NoName" for a null name. The
// settings-ini path and the entry number are not looked at.
int QualityAppendFromInstall(const WCHAR* iniPath, const WCHAR* path, const WCHAR* name, int32_t entry,
                             DriverContext* ctx);
// "qualityname" of `section` in the file at `path` into `out` (kQualityTextChars).
int QualityFileReadName(const WCHAR* path, const WCHAR* section, WCHAR* out);
// "QualityList<n>", with "Name" appended for type 1; 0 when it does not fit.
int QualityFormatEntryKey(WCHAR* buffer, uint32_t capacity, int32_t n, uint32_t type);
// "QualityCount" := 0 (the entries' keys stay).
void QualityClearList(DriverContext* ctx);
// The export of the slot's file (quality class) and then its name from
// setting 947. 1 when the file was written.
int UiQualitySaveByKey(DriverContext* ctx, const WCHAR* key);
int UiQualitySaveByIndex(DriverContext* ctx, int32_t n);
// The export only, without the name.
int QualitySaveFileByKey(DriverContext* ctx, const WCHAR* key);
// QualitySaveFileByKey for slot n; 0 when refused.
int UiQualitySaveToFileByIndex(DriverContext* ctx, int32_t n);
// Every slot's companion and file loaded and stored again, the settings put
// back afterwards.
void QualityResaveAll(DriverContext* ctx);
// The "qualityname" of the slot's lock companion into setting 947.
void QualityLoadNameByKey(DriverContext* ctx, const WCHAR* key);
void QualityLoadNameByIndex(DriverContext* ctx, int32_t n);
// After the store button's dialogs ended with OK: setting 179 takes the slot
// of the icon chosen in the save dialog (setting 948) and the settings are
// stored into that slot's file with their name. 1 stored; 0 for an icon
// outside the slots or a refused save.
int QualityStoreChosenSlot(DriverContext* ctx);
// The colour-matching module's quality commands: 310 (the page shows setting
// 179's slot), 311 (the selected quality's name), 325 (the quality in force
// stored again). 1 when the command is one of them.
int QualityRunCommand(DriverContext* ctx, int16_t command);
// The module hook's quality messages: the focus on a quality's name (32775),
// the slot list's doubled row height, and page 1006 (QualityListHook).
LRESULT QualityModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam);
// Page 1006's part of the colour-matching hook: the user-quality box 2133,
// the slot list 2134 and the store button 2136. Non-zero when handled.
LRESULT QualityListHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam);
