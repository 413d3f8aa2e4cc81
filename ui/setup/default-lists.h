// The driver's default settings lists: the default presets and user qualities
// a list names per interface language, the files the model-list ini keeps
// current, and the one-time reconcile of the preset list with the defaults
// when a sheet opens after an installation (the preset refresh).
//
// Default settings list, language section: "NumDeficonfiles",
// "Deficonfiles<n>", "NumDefqualityfiles", "Defqualityfiles<n>",
// "DrvInstQualityDone". Model-list ini, language section: "NumInstallfiles",
// "Installfiles<n>", "DefaultQst".
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// Quality install flags.
inline constexpr uint32_t kQualityInstallAdd = 0x1;
inline constexpr uint32_t kQualityInstallRefresh = 0x2;
inline constexpr uint32_t kQualityInstallConvert = 0x10;
inline constexpr uint32_t kQualityInstallDeleteCopies = 0x20;
inline constexpr uint32_t kQualityInstallSetup = 0x100;
inline constexpr uint32_t kQualityInstallKeepCopies = 0x1000;

// Preset refresh modes: the document sheet's first opening, a silent refresh,
// the device sheet's opening.
inline constexpr uint32_t kPresetRefreshFirstOpen = 0;
inline constexpr uint32_t kPresetRefreshSilent = 1;
inline constexpr uint32_t kPresetRefreshDeviceSheet = 2;

// Rebuilds the preset list from the default list; with `ask` the user confirms
// (message 10017) before presets are dropped. True when the list was rebuilt.
bool UiPresetInstallDefaults(DriverContext* ctx, bool ask);
// The one-time preset refresh. 1 (0 only for a refused terminal-server user).
int SetupRunPresetRefresh(DriverContext* ctx, uint32_t mode);
// Installs or refreshes the user qualities a default list names. True when
// nothing failed.
bool QualityInstallFromList(const WCHAR* listPath, const WCHAR* section, uint32_t flags, DriverContext* ctx);
// Brings the model-list ini, its install files and its default list up to
// date and installs the default presets and qualities. 1, or 0 when memory ran
// out.
int SetupInstallUserDefaults(DriverContext* ctx, uint32_t flags);
// Replaces each file the model-list ini lists with the driver folder's newer
// one. 1 (0 only when memory ran out).
int SetupInstallFilesFromList(const WCHAR* modelIni, const WCHAR* section, DriverContext* ctx);
