// The colour-matching profile list: per printer and interface language, a list
// of user profiles (display name and profile-file path) kept in the settings
// ini. Colour-matching choices name entry n by the value 200 + n.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"

inline constexpr int32_t kCmmFirstEntryValue = 200;
inline constexpr uint32_t kCmmTextMax = 260;
// "CmmMax" when the ini gives none; set-up never makes a longer list.
inline constexpr int32_t kCmmMaxDefault = 16;

// The language section's keys: "CmmCount" (default 0), "CmmDefault" (4),
// "CmmMax" (16). Counts are written with "%d".
int32_t CmmReadCount(DriverContext* ctx);
void CmmWriteCount(DriverContext* ctx, int32_t n);
int32_t CmmReadDefaultCount(DriverContext* ctx);
int32_t CmmReadMax(DriverContext* ctx);
// "ColorMatching%d%s" of entry n and the language code; 0 when it does not fit.
int CmmFormatSection(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, int32_t n);

// Entry n into the items of the name and file edit controls (n at or above the
// count reads entry 0; n below 0 writes empty texts; a missing control skips
// its half).
void CmmLoadProfileToControls(DriverContext* ctx, int32_t n);
void CmmLoadProfile(DriverContext* ctx, int32_t n);
// The name and file items into entry n (0 <= n < count; others do nothing).
void CmmSaveProfile(DriverContext* ctx, int32_t n);
// Removes entry n (0 <= n < count): later entries move down, the count drops.
// 1 when an entry was removed.
int CmmDeleteProfile(DriverContext* ctx, int32_t n);
// The profile-list command (111 add) made for callers outside the dialog:
// name and file straight in. 1 when added, 0 when the list is full, a text is
// too long or the file is refused.
int CmmAddProfile(DriverContext* ctx, const WCHAR* name, const WCHAR* file);
// Entry n's name and file (each kCmmTextMax + 1 characters). 1 when n names an
// entry.
int CmmReadProfile(DriverContext* ctx, int32_t n, WCHAR* name, WCHAR* file);

// The item bound to the profile-file control of the dialog that adds a
// profile (what commands 114-117 load an entry's file into), or null.
ItemRecord* CmmGetFileItem(DriverContext* ctx);

// v - 200 when that names an entry, else -1.
int32_t CmmValueToProfileIndex(DriverContext* ctx, int64_t v);
int32_t CmmGetItemProfileIndex(DriverContext* ctx, uint32_t item);
int32_t CmmGetSelectedProfileIndex(DriverContext* ctx);
void CmmSaveSelection(DriverContext* ctx);
void CmmSelectProfile(DriverContext* ctx, int32_t n);
// Choices that name entries past the count take the selected user quality's
// values (event 36).
void CmmRecheckChoices(DriverContext* ctx);
// The profile-file check: a path whose components never climb out of its
// folder ("..") and that is not empty.
int CmmAcceptProfileFile(const WCHAR* path);

// The module table's entry points: commands 111-124; events 15, 16 and 36
// (the answer: 0 for event 15 without a language section and for event 16
// outside strings 565-580); judge-hook bit k of items 1333 + k; op 1's name of
// entry n into a buffer of kCmmTextMax characters (null: only the answer), 1
// when the name control exists.
void CmmRunCommand(DriverContext* ctx, int16_t command);
uint32_t CmmRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
int32_t CmmJudgeHook(DriverContext* ctx, uint32_t bit);
int CmmLoadProfileName(DriverContext* ctx, int32_t n, WCHAR* buffer);
