// Install defaults of a new printer: interface language, default paper and
// display unit, taken from the answers an installer left in "QD00C170.ini" of
// the shared settings folder or, without answers, from the user's locale; and
// the user-code keys kept in the same file.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// The install-default block: the installer's answers or the locale's.
struct InstallDefaults {
  uint8_t userCodeUse = 0;
  uint8_t userCodeFixed = 0;
  WCHAR userCode[9] = {};  // 8 characters at most
  uint16_t languageIndex = 0;
  uint16_t paper = 0;   // 1 Letter, 9 A4
  uint16_t unit = 0;    // 0 = 0.1 mm, 1 = 0.01 inch
  uint16_t region = 0;  // the locale's region code (1, 2, 5 or 0)
};

// Fills the install-default block, writes the answers back and sets the
// session's language, paper and unit settings. `section` is the printer name.
void SetupApplyInstallDefaults(const WCHAR* section, DriverContext* ctx);
// 1 when the installer's answers were waiting and have been taken.
int SetupReadInstallDefaults(const WCHAR* section, DriverContext* ctx);
int SetupReadInstallDefaultsInto(const WCHAR* section, DriverContext* ctx, InstallDefaults* block);
// The block from the user's locale. 1.
int SetupLocaleInstallDefaults(const WCHAR* section, DriverContext* ctx);
int SetupLocaleInstallDefaultsInto(DriverContext* ctx, InstallDefaults* block);
// The current settings written back as answers and taken again (after a
// printer's rename). 1.
int SetupRestampInstallDefaults(DriverContext* ctx);
// The user-code keys of the printer's section: mode 0 resets then writes the
// code in use, 1 writes it (and the most recent code), 2 marks none in use.
int SetupWriteUserCodeKeys(const WCHAR* section, uint32_t mode, DriverContext* ctx);
// A path without a drive joined to the printer's driver folder. Returns `path`.
WCHAR* SetupResolveDriverPath(WCHAR* path, uint32_t size, DriverContext* ctx);
// Expands the path macros of `path` in place: 1 when done.
int SetupExpandMacrosPath(WCHAR* path, uint32_t size, DriverContext* ctx);
