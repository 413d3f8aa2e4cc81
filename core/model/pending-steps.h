// Operations of later work that context creation, destruction and the platform
// services already call. Each answers "not yet available" (null, 0 or nothing)
// until the work that owns it lands and replaces its definition in
// pending-steps.cpp; the declarations stay as they are.
#pragma once

#include <cstdint>

#include "core/model/context.h"

struct FeatureModule;

// Compiled model: the context's model, or null.
CompiledModel* ModelAttach(DriverContext* ctx);
// Rule evaluation stack: 0 allocated, -1 not.
int RuleAllocStack(DriverContext* ctx);
void RuleFreeStack(DriverContext* ctx);
// Default DEVMODE: a whole new DriverDevmode (the caller owns it), or null.
DriverDevmode* DmCreateDefault(DriverContext* ctx, uint32_t mode);
// Checks a DEVMODE's private header and layout: 1 valid.
int DmValidateLayout(const DriverDevmode* dm, uint32_t flags);
// The dmSpecVersion of a DEVMODE as the copy routines see it.
uint16_t DmGetSpecVersion(const DEVMODEW* dm);
// Stored settings of a new context; the answer is not consulted.
int StoreLoadOnCreate(DriverContext* ctx);
// Frees the DEVMODE's three font-list buffers.
void StoreFreeFontData(DriverContext* ctx);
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

// Still to come:
// Frees the context's two resource libraries and clears the handles.
void ResFreeLanguageDlls(DriverContext* ctx);
// Preset snapshots of a context (type 0 set up, 3 free).
void PresetSnapshot(DriverContext* ctx, void* snapshot, uint32_t type);
// Appends a preset entry (settings-file path, name, comment) and raises the
// count; 1 written.
int PresetAppendEntry(DriverContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment);
// Reads a settings file into the context / writes the context into one.
int SetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
int SetFileExport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// The template rows of the feature modules; *count receives their number.
const FeatureModule* ModGetTable(int32_t* count);
