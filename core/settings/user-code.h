// The user code of the print-log settings, taken from the maker-wide user-code
// ini ("QD00C170.ini" in the shared settings directory) into the device items
// 10002 (used), 10003 and 10273 (the code) and the run-time flag UserCodeFIX.
//
// The code is a secret: the ini keeps it sealed for the user who wrote it
// (the item store's sealing), never in the clear. A value that does not open
// for the current user (clear text, another user's, altered) counts as no code,
// so one user's most recent code never reaches another.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// 1; runs UserCodeLoadUnlessServer only when BuildHasUserCodeIni is on (it is
// off in this build).
int UserCodeLoadIfEnabled(DriverContext* ctx);
// 1 without doing anything for a connection to a remote printer whose
// "ServerUse" item (10001) is set; else UserCodeLoadFromIni's answer.
int UserCodeLoadUnlessServer(DriverContext* ctx);
// 1 done; 0 without memory or a path (nothing changed).
int UserCodeLoadFromIni(DriverContext* ctx);

// The sealed keys of that ini. Read: the value opened for the current user
// into `code` (`capacity` characters); 0 and an empty code when the key is
// empty or not sealed for this user. Write: the code sealed (an empty code
// as an empty value); 0 and nothing written when it cannot be sealed.
inline constexpr uint32_t kUserCodeSealedChars = 261;
int UserCodeReadSealed(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* code, uint32_t capacity);
int UserCodeWriteSealed(const WCHAR* section, const WCHAR* key, const WCHAR* code, const WCHAR* path);
