// Settings files ("qst"): one ini section holding a set of print settings, a
// small header ("QstVersion", "QstMachine", "QstLanguage", "QstOSKind") and one
// key per setting item, read into or written from a context; and the import and
// export that bring a whole file into a context or a context into a file.
//
// Invariants:
// - No settings file, printer-options file or default section ever holds a
//   secret (passwords, user and log codes, authentication and network keys),
//   whatever the flags: those items take part in no read and no write.
// - A section is written with one rewrite of the file through a temporary file
//   renamed into place; a write that fails part way leaves the old file.
// - SetFileImport and SetFileExport hold the settings mutex from start to end
//   and give the printer name back on every path.
// - An import whose section cannot be read whole (unreadable file, foreign
//   header, locked value, missing key) leaves the context and the printer data
//   as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/settings/memini.h"

// SetFileFlags.
inline constexpr uint32_t kSetFileRead = 0x1;
inline constexpr uint32_t kSetFileWrite = 0x2;
inline constexpr uint32_t kSetFilePreset = 0x4;
inline constexpr uint32_t kSetFileDeviceDefaults = 0x8;
inline constexpr uint32_t kSetFileQuality = 0x10;
inline constexpr uint32_t kSetFileStamp = 0x20;
inline constexpr uint32_t kSetFileFreeSize = 0x80;
inline constexpr uint32_t kSetFileDeviceItems = 0x100;
inline constexpr uint32_t kSetFileSourceFreeSize = 0x200;
inline constexpr uint32_t kSetFileCompanion = 0x800;
inline constexpr uint32_t kSetFileWorkArea = 0x1000;
inline constexpr uint32_t kSetFileConversion = 0x2000;
inline constexpr uint32_t kSetFileUnfiltered = 0x8000;
inline constexpr uint32_t kSetFileLanguageExport = 0x10000;
inline constexpr uint32_t kSetFileDriverSection = 0x20000;

// SettingsFileStatus (the context's last file status); any other value is the
// system error of a failed rewrite.
inline constexpr uint32_t kSetFileStatusDone = 0;
inline constexpr uint32_t kSetFileStatusHeader = 1;
inline constexpr uint32_t kSetFileStatusUnreadable = 2;
inline constexpr uint32_t kSetFileStatusLocked = 3;

// This build's header values.
inline constexpr uint32_t kSetFileVersion = 330;
inline constexpr uint32_t kSetFileAbsent = 0xFFFF;

// ---- item filters (setfile-filters.cpp): true when the item may take part

bool SetFileIsNotHeaderItem(const ItemRecord* r);
bool SetFileIsImportItem(const ItemRecord* r);
bool SetFileIsExportItem(const ItemRecord* r);
bool SetFileIsPrinterOptionItem(const ItemRecord* r);
bool SetFileIsCustomMediaItem(const DriverContext* ctx, const ItemRecord* r);
bool SetFileIsNotAuthItem(const ItemRecord* r);
bool SetFileIsNotNotifySupportItem(const ItemRecord* r);
bool SetFileIsNotNotifyItem(const ItemRecord* r);
bool SetFileIsNotLockInfoItem(uint32_t item);
bool SetFileIsLockDeviceItem(uint32_t item);
// False for every item that holds a secret: no settings file carries one.
bool SetFileIsNotSecretItem(const ItemRecord* r);

// True when no administrator-locked value of the file's section differs from
// the current one (the first difference ends the check).
bool SetFileCheckLockedItems(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags);
// True when the item's lock is off or the file's value equals the current one.
bool SetFileCheckLockedItem(DriverContext* ctx, const WCHAR* path, const WCHAR* section, const WCHAR* name,
                            uint32_t item);

// ---- sections and headers (setfile-header.cpp)

// The section an operation uses, cleaned, into `out` (261 characters); false
// when there is none.
bool SetFileChooseSection(uint32_t flags, DriverContext* ctx, WCHAR* out, uint32_t capacity);
// True when both versions have the same hundreds.
bool SetFileIsSameMajorVersion(uint16_t a, uint16_t b);
// Writes the header keys into the section being built (only "QstVersion" with
// versionOnly); the result of the last key written.
int SetFileWriteHeader(const WCHAR* path, IniSectionBuffer* buffer, DriverContext* ctx, const WCHAR* section,
                       uint32_t* offset, bool versionOnly);
// Reading: 1 when the header matches this driver (and older versions of the
// same hundreds were converted; a stamp or free-size section is always taken); writing: writes the header, 1. `body` is the
// section's text or null (then the keys are read from the file).
int SetFileCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, const void* unused,
                       DriverContext* ctx, const char* body, IniSectionBuffer* buffer, uint32_t* offset,
                       bool sameMajor);
// "QstOSKind" of the printer section, or 0xFFFF when absent.
uint32_t SetFileReadOsKind(const WCHAR* path, DriverContext* ctx);

// ---- the section read and write (setfile-rw.cpp)

// Reads (flag 1) or writes (flag 2) the context's items in a settings-file
// section. 1 when every item was read or written; 0 when the path is not a
// drive path, a key was missing, a write failed, the file could not be read
// (status 2), a locked value differs (status 3) or memory ran out; 1 with
// status 1 when the header does not match (nothing read).
// Inside a library that installs its own form (CoreVariant), that form.
int SetFileReadWrite(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);

// True when the section that a read with `flags` (1 added) chooses holds a
// key for every item that read takes; nothing is read. The section read
// itself answers 0 for the same files, as it walks the same items.
bool SetFileSectionIsWhole(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);

// The steps of the section read and write that a library's form chooses.
struct SetFileForm {
  // The header check (SetFileCheckHeader with the same-hundreds rule).
  int (*checkHeader)(const WCHAR* path, const WCHAR* section, uint32_t flags, DriverContext* ctx, const char* body,
                     IniSectionBuffer* buffer, uint32_t* offset);
  // The administrator-lock check of a plain import.
  bool (*checkLocks)(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags);
  // Stamp files take the watermark pattern items (1051-1061) into the stamp
  // class; without it a stamp section never holds them.
  bool stampPatternItems;
};
// The shared form, and the walk with a form's steps.
int SetFileReadWriteShared(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
int SetFileReadWriteAs(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, const SetFileForm& form);

// ---- device keys and item ranges (setfile-device.cpp)

// Items first..last under their names in `section` of the file: flag 2
// writes, otherwise reads; flag 8 leaves out 10001-10003. The font counts and
// buffer ids (10004-10009) keep their values and are written as 0.
void SetFileRwItemRange(const WCHAR* path, uint32_t flags, DriverContext* ctx, const WCHAR* section,
                        uint32_t first, uint32_t last);
// Keys built in `lines` (`length` bytes of "key=value" lines) merged into the
// file's section with one rewrite: keys there keep their place, the others
// follow, every other key stays. 1 written.
int SetFileMergeIntoSection(const WCHAR* path, const WCHAR* section, const IniSectionBuffer* lines, uint32_t length);
// The device keys of a settings file (items first..last): flags exactly 1 read
// the authentication modes (and store them in printer data once all were
// read), flags exactly 2 write them and the lock keys. 1 when every key
// handled was read or written; 0 when the path is not a drive path or a key
// was missing or not written.
int SetFileRwDeviceItems(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, uint32_t first,
                         uint32_t last);
// The printer-options items (10001-10434, 1494-1584) in section
// "VOXTPrnSection" (the language section when read with flag 8). 1.
int SetFileRwPrinterOptions(const WCHAR* path, uint32_t flags, DriverContext* ctx);
// Writes the printer options; with flag 8 into "QD00C172.txt" of the shared
// settings folder.
int SetFileSavePrinterOptions(const WCHAR* path, uint32_t flags, DriverContext* ctx);

// ---- import and export (setfile-import.cpp)

// Reads a settings file into the context (flags without 1). The section read's
// result, 0 when the device keys could not all be read; 1 after a quality file
// of another driver was rebuilt from the driver folder's copy.
int SetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// The shared form (SetFileImport calls the installed library's form), and the
// steps with a choice: keepAdjustMode leaves item 128 alone around the final
// merge (the shared form clears a 1 for the merge and puts it back after).
int SetFileImportShared(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
int SetFileImportAs(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, bool keepAdjustMode);
// The steps of the import that a library's form chooses.
struct SetFileImportForm {
  // The section read (SetFileReadWrite's arguments).
  int (*readWrite)(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
  // After the locale defaults of a plain import, with the printer's own name
  // in place: the exchange with the job-information library; may be null.
  void (*exchangeJobInfo)(DriverContext* ctx);
  bool keepAdjustMode;
};
int SetFileImportWith(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx,
                      const SetFileImportForm& form);
// True when the file's section named after the driver holds a header: a plain
// import (or one with 0x20000) then reads that section, which a plain export
// writes, rather than the printer's.
bool SetFileDriverSectionHasHeader(DriverContext* ctx, const WCHAR* path);
// True when the file holds every setting a plain import takes, in the
// section that import reads: the one check of completeness for every caller
// that takes or inspects a whole settings file.
bool SetFileHoldsEverySetting(HANDLE printer, const WCHAR* path, DriverContext* ctx);
// Why a plain import of the file was refused (the status in words, or that
// the file does not hold every setting), or null when it was taken; `result`
// is SetFileImport's answer.
const char* SetFileImportRefusal(DriverContext* ctx, int result);
// Writes the context into a settings file (flags without 2). 1 when the file
// and its device keys were written; 0 otherwise (the file is then as it was).
int SetFileExport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);
// The export for the section already chosen.
int SetFileExportSection(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx);

// The media items an export shows as option 1 while they hold a custom medium.
struct CustomMediaMask {
  uint32_t saved;
  uint32_t replaced;
  uint32_t item;
  uint32_t option;
};
inline constexpr int kCustomMediaMaskCount = 7;
// Replaces custom media (1025-1040) of the seven media items; the list keeps
// what to put back. 1.
int SetFileMaskCustomMedia(DriverContext* ctx, CustomMediaMask* list);
void SetFileRestoreCustomMedia(DriverContext* ctx, CustomMediaMask* list);

// ---- values a plain import refuses (setfile-values.cpp)

// A value of the file that a plain import did not take: the setting kept the
// value it had. The model allows a value taken from a file under the same
// check as one set by hand, and the file's text must fit the setting.
struct SetFileRefusal {
  uint32_t item;
  std::u16string key;
  std::u16string value;  // as the file writes it
  const char* reason;    // "does not fit the setting", "the model says not allowed" ...
};
// While one lives, the plain imports of its thread note in it each value they
// refused (the innermost log, when they nest).
class SetFileRefusalLog {
 public:
  SetFileRefusalLog() noexcept;
  ~SetFileRefusalLog();
  SetFileRefusalLog(const SetFileRefusalLog&) = delete;
  SetFileRefusalLog& operator=(const SetFileRefusalLog&) = delete;
  const std::vector<SetFileRefusal>& refusals() const { return list_; }
  // The thread's innermost log, or null.
  static SetFileRefusalLog* Current() noexcept;
  // False when memory ran out.
  bool Add(uint32_t item, const WCHAR* key, const WCHAR* value, const char* reason) noexcept;

 private:
  std::vector<SetFileRefusal> list_;
  SetFileRefusalLog* outer_;
};

// The words of a settings-file status ("done", "the header does not match this
// driver", ...).
const char* SetFileStatusText(uint32_t status);
