// Operations of later work that context creation, destruction and the platform
// services already call. Each answers "not yet available" (null, 0 or nothing)
// until the work that owns it lands and replaces its definition in
// pending-steps.cpp; the declarations stay as they are.
#pragma once

#include <cstdint>

#include "core/model/context.h"
// DmCreateDefault and the header checks (DmValidateLayout), which the creation
// steps and the platform services call, live with the default DEVMODE.
#include "core/settings/devmode.h"

struct FeatureModule;

// The dmSpecVersion of a DEVMODE as the copy routines see it
// (DmGetSpecVersion) lives with the DEVMODE conversions.
#include "core/settings/devmode-merge.h"
// Stored settings of a new context (core/settings/store-load.cpp); declared
// here for the context steps. The answer is not consulted.
int StoreLoadOnCreate(DriverContext* ctx);
// Frees the DEVMODE's three font-list buffers (StoreFreeFontData) lives with
// the font lists.
#include "core/settings/fonts.h"
// Defined with the settings paths (core/settings/paths.h), declared here for
// the context steps that call them:
// Language section of the work area from the help file's name.
void IniSetLanguageSectionFromHelp(DriverContext* ctx);
// The work-area driver name (filled when empty, else the built-in name).
const WCHAR* SysGetDriverName(DriverContext* ctx);
// The printer's driver directory with its trailing backslash, into a buffer of
// 260 characters; returns the buffer (null without one).
WCHAR* PathGetDriverDirForPrinter(HANDLE printer, WCHAR* buffer, void* unused);
// The context's driver directory (in the work area), or null.
const WCHAR* PathGetDriverDir(DriverContext* ctx);
// The per-user settings directory; its length, 0 when there is none.
int PathGetUserDirDefault(WCHAR* buffer, uint32_t capacity);

// Frees the context's two resource libraries and clears the handles
// (core/model/res-strings.cpp).
void ResFreeLanguageDlls(DriverContext* ctx);
// Still to come:
// Preset snapshots (PresetSnapshot), preset entries (PresetAppendEntry) and
// the free-size records live with the user lists.
#include "core/settings/lists.h"
// Reading a settings file into the context and writing the context into one
// (SetFileImport, SetFileExport) live with the settings files.
#include "core/settings/setfile.h"
// The user code from the maker-wide user-code ini; 1. Its build switch is off
// in this build.
int UserCodeLoadIfEnabled(DriverContext* ctx);
// The template rows of the feature modules; *count receives their number.
const FeatureModule* ModGetTable(int32_t* count);

// Called by the model queries:
// The rule tests (RuleIsHidden, RuleIsDisabled, RuleEvalFirstJudge) live with
// the rule engine.
#include "core/model/rule-engine.h"
// Whether the model offers a value for an item now (DmCheckItemValue) lives
// with the value checks.
#include "core/settings/value-check.h"
// Paper codes (DmIsCustomPaperCode, DmIsAutoOutputPaper) live with the paper
// geometry.
#include "core/settings/paper-geometry.h"
