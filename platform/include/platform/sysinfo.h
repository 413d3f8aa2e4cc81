// Identity and system facts, as settings of the platform.
//
// The user name, administrator or not, terminal server or not, the operating-
// system version, the ANSI code page and the locale are settings so tests and the
// command can play each case. They are kept in the root ("platform.ini", section
// [platform]) and read when first needed; VxSettingSet changes them for this
// process and, with persist, for later ones.
//
// Names and defaults:
//   user            the login name               (default: $USER or "user")
//   admin           1 administrator, 0 not       (default 1)
//   terminal-server 1 terminal server, 0 not     (default 0)
//   os-version      major.minor.build            (default 10.0.19045)
//   os-product      1 workstation, 2 domain controller, 3 server (default 1)
//   codepage        the ANSI code page           (default 1252)
//   lcid            the user's locale identifier (default 1033)
//   computer        the computer name            (default "VOXTHOST")
#pragma once

#include <string>

#include "platform/types.h"

// The value of a setting (its default when unset); empty for an unknown name.
VXAPI std::string VxSettingGet(const std::string& name);
// Sets a setting; false with ERROR_INVALID_PARAMETER for an unknown name or a
// value of the wrong form. persist writes it to the root's platform.ini.
VXAPI bool VxSettingSet(const std::string& name, const std::string& value, bool persist);
// Forgets in-process values so the next read comes from the root again (tests).
VXAPI void VxSettingsReset();
// Every known setting name, in a stable order.
VXAPI const char* const* VxSettingNames();

// Convenience readers.
VXAPI bool VxIsAdministrator();
VXAPI bool VxIsTerminalServer();
VXAPI std::u16string VxUserName();
