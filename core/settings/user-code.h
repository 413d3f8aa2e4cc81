// The user code of the print-log settings, taken from the maker-wide user-code
// ini ("QD00C170.ini" in the shared settings directory) into the device items
// 10002 (used), 10003 and 10273 (the code) and the run-time flag UserCodeFIX.
//
// The code is a secret: the ini keeps it sealed for the user who wrote it
// (the item store's sealing), never in the clear. A value that does not open
// for the current user (clear text, another user's, altered) counts as no code,
// so one user's most recent code never reaches another.
#pragma once

#include "core/model/context.h"

// 1; runs UserCodeLoadUnlessServer only when BuildHasUserCodeIni is on (it is
// off in this build).
int UserCodeLoadIfEnabled(DriverContext* ctx);
// 1 without doing anything for a connection to a remote printer whose
// "ServerUse" item (10001) is set; else UserCodeLoadFromIni's answer.
int UserCodeLoadUnlessServer(DriverContext* ctx);
// 1 done; 0 without memory or a path (nothing changed).
int UserCodeLoadFromIni(DriverContext* ctx);

// Characters of a code buffer of the ini's sealed values.
inline constexpr uint32_t kUserCodeIniChars = 261;
// The user-code ini's path into `path` (260 characters); 0 without one.
int UserCodeIniPath(DriverContext* ctx, WCHAR* path);
// A sealed value of the ini opened into `code` (kUserCodeIniChars); false,
// with the code empty, for an empty key or a value not sealed for this user.
bool UserCodeIniReadSealed(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* code);
// Writes the code sealed for this user (an empty code as an empty value).
void UserCodeIniWriteSealed(const WCHAR* section, const WCHAR* key, const WCHAR* code, const WCHAR* path);
