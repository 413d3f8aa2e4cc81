// Small operations of the interface library: file paths (settings ini,
// model-list ini, installer ini, help file, picture library, files of the
// driver folder), printer and driver names, the help's language and kind, the
// authentication fields filled and the build switches.
//
// Paths stay in Windows form and hold at most kPathMax characters; buffers come
// with their capacity in characters and are always terminated. Results the text
// calls work-area fields point into the context's WorkArea.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/spooler.h"

// ---- printer and driver names (ui-names.cpp); each returns the buffer, null
// for a null buffer (nothing done).

// The printer's name (level 2) when it is shorter than size characters;
// otherwise, and when the query fails, the buffer stays as it was.
WCHAR* SysQueryPrinterName(HANDLE printer, WCHAR* buffer, uint32_t size);
// The name of given level-2 information, when present and shorter than size.
WCHAR* SysCopyPrinterInfoName(WCHAR* buffer, uint32_t size, const PRINTER_INFO_2W* info);
// The printer's driver name (level 2), then the constants' fallback ("US")
// when the buffer is still empty.
WCHAR* SysGetPrinterDriverName(HANDLE printer, WCHAR* buffer, uint32_t size);
// The help's two-letter language into the work area (from the driver's help
// file in creation mode 1, else from printer data "HelpFileName"; "us" when
// none); a pointer to it.
const WCHAR* CtxInitHelpLanguageCode(DriverContext* ctx);
// 1 when the driver's help is HTML Help (bit 0 of the constants' help word).
int UiHelpIsHtml(DriverContext* ctx);

// ---- paths (ui-paths.cpp)

// The settings ini: mode 1 the per-user folder, else the shared folder, then
// "\" and the settings-ini name. 1, or 0 when no folder was found (buffer
// empty).
int UiPathGetSettingsIniAt(WCHAR* buffer, uint32_t capacity, uint32_t mode, HANDLE printer,
                           const PRINTER_INFO_2W* info);
// The model-list ini: the name as it stands when absolute ("X:..."), else the
// printer's driver folder followed by it. The buffer.
WCHAR* PathGetModelListIni(HANDLE printer, WCHAR* buffer, uint32_t capacity);
// The driver folder followed by the installer ini name, in the work area.
const WCHAR* PathGetInstallIni(DriverContext* ctx);
// The printer's driver folder followed by a plain file name. The buffer
// (empty when the name is not plain or the whole does not fit).
WCHAR* PathJoinDriverDirForPrinter(HANDLE printer, WCHAR* buffer, uint32_t capacity, const WCHAR* name);
// The help file in the work area's driver-folder buffer: the driver folder and
// printer data "HelpFileName", else the language library's path ending in
// "chm" (HTML Help) or "hlp".
const WCHAR* UiGetHelpFilePath(DriverContext* ctx);
// The language-independent picture library in the work area's driver-folder
// buffer: the model's resource library name with the fifth character of its
// base name set to 'C' and its language letters to "XX". Null when the name is
// not an 8.3 name.
const WCHAR* ResGetPictureDllPath(DriverContext* ctx);

// ---- tests and switches (ui-switches.cpp)

// Bits of AuthGetFilledFields.
inline constexpr uint32_t kAuthUserName = 0x1;
inline constexpr uint32_t kAuthPassword = 0x2;
inline constexpr uint32_t kAuthNetworkKey = 0x4;
// Which of the fields asked for by mask are filled; 0 with authentication off.
// The network key counts only with the secure mode on.
uint32_t AuthGetFilledFields(DriverContext* ctx, uint32_t mask);
// The shell-process test (SysIsShellProcess) lives with the sheet set-up.
// 1 for a switch 1..8 that is on in this build (only switch 1).
int BuildHasUiSwitch(int n);
// The generic tray-note switch: 0 in this build.
int UiUseGenericTrayNote();
