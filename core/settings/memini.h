// Settings files read and written whole in memory, and the small stores beside
// the item store: user-information flags, administrator lock values and the
// custom-media block.
//
// Invariants of an IniText: `data` holds `size` bytes plus a terminating 0, and
// every walk stops at the first 0, so no reader passes the buffer whatever the
// file holds. A section body is a pointer into `data`; a cursor is a byte
// offset from the body.
//
// A section is built in a buffer that grows as needed (32,768 bytes to start),
// so a long value can never run past it. A file is rewritten with the new
// section first through a temporary file in the same folder renamed into
// place: a failure leaves the old file as it was.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kIniSectionBufferSize = 32768;
inline constexpr uint32_t kCustomMediaRecordSize = 268;

struct IniText {
  char* data;     // size + 1 bytes, the last one 0
  uint32_t size;  // bytes read from the file
};

// A section under construction: `data` holds `capacity` bytes, zero-filled.
struct IniSectionBuffer {
  char* data;
  uint32_t capacity;
};

// The stored custom-media record (little-endian, 268 bytes).
#pragma pack(push, 1)
struct CustomMediaRecord {
  uint32_t quotient;
  uint32_t charSet;
  char name[260];
};
#pragma pack(pop)
static_assert(sizeof(CustomMediaRecord) == kCustomMediaRecordSize);
static_assert(offsetof(CustomMediaRecord, charSet) == 4);
static_assert(offsetof(CustomMediaRecord, name) == 8);

// ---- reading (memini.cpp)

// The whole file at a drive path; null for another path, a read failure or no
// memory. A missing file gives an empty text and is not created.
IniText* IniLoadFileText(const WCHAR* path, uint32_t reserved);
// The file's bytes plus a terminating 0 (*size the bytes), or null. The narrow
// path is not read.
char* IniReadFileBytes(const char* narrowPath, uint32_t reserved, const WCHAR* path, uint32_t* size);
int IniFreeFileText(IniText* text);
// The line behind the header "[name]" (case ignored), or null.
const char* IniTextFindSection(const WCHAR* section, const IniText* text);
// Looks the key up from body + *cursor to the end of the section, then from the
// section's start back to the cursor. Found: the value (at most capacity - 1
// bytes) into dest, the cursor behind it, the bytes copied returned. Otherwise
// the default (at most capacity - 1 characters) and its length.
int IniTextGetString(const WCHAR* key, const WCHAR* defaultValue, WCHAR* dest, uint16_t capacity, const char* body,
                     uint32_t* cursor);
// The key's value as decimal (at most 10 characters); the default when the key
// is absent or empty.
int32_t IniTextGetInt(const WCHAR* key, int32_t defaultValue, const char* body, uint32_t* cursor);

// ---- writing (memini.cpp)

// 1 when the buffer was allocated (kIniSectionBufferSize zero bytes).
int IniSectionBufferInit(IniSectionBuffer* buffer);
void IniSectionBufferFree(IniSectionBuffer* buffer);
// "[" name "]" CR LF at *offset (nothing for an empty name). 0 when an argument
// is null or memory runs out, else 1.
int IniTextAppendSection(uint32_t* offset, const WCHAR* section, IniSectionBuffer* buffer);
// key "=" value CR LF at *offset (nothing for an empty key). 0 when an argument
// is null or memory runs out, else 1.
int IniTextAppendKey(uint32_t* offset, const WCHAR* key, const WCHAR* value, IniSectionBuffer* buffer);
// Rewrites the file with `text` first, then the old text without its section
// `section`. 1 when the new file is in place. When the new file cannot be
// created the context's last file status is the system error.
int IniWriteSectionText(DriverContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                        uint32_t length);
// '[' and ']' become ',' in place; the same pointer, null for null.
WCHAR* IniCleanSectionName(WCHAR* section);

// ---- paths (memini-paths.cpp)

// "X:..." kept; "%SYSTEMDRIVE%rest" and "%SYSTEMROOT%rest" expanded in place.
// True when the result is a non-empty path.
bool PathExpandSystemMacros(WCHAR* path, uint32_t capacity, DriverContext* ctx);
// The Windows folder joined with rest / the system drive's root and rest; the
// destination (empty when the result does not fit).
WCHAR* PathExpandSystemRoot(WCHAR* dest, uint32_t capacity, const WCHAR* rest);
WCHAR* PathExpandSystemDrive(WCHAR* dest, uint32_t capacity, const WCHAR* rest);

// ---- user information, locks, custom media (memini-locks.cpp)

// Items 1200-1215 from the user-information file.
void UserInfoLoadFunctionFlags(DriverContext* ctx);
// Item 1201 from the current user's "Enabled" value (build feature bit 1).
void UserInfoLoadEnabledFlag(DriverContext* ctx);
// 1 when HKCU "SOFTWARE\TAVRO\DRIVER\SETTINGS" "Enabled" was read; *value
// 2 for 1, 1 for 0, 0 otherwise.
int RegReadDriverSettingsEnabled(uint32_t* value);
// The locked settings from their printer-data values. 1 when every value of
// the locked groups was read (then command 312 runs); 0 at the first missing.
int LockLoadAdminValues(HANDLE printer, DriverContext* ctx);
// Stores the values of the lock switch `bit` (10419-10427) from the current
// settings; 1 when all were written (the resolution switch has none). 0 for
// another item or a refused write.
int LockSaveAdminValues(HANDLE printer, DriverContext* ctx, uint16_t bit);
// 1 when the custom-media block is in use (build bit 12 and model feature 1).
int CustomMediaIsEnabled(const DriverContext* ctx);
void CustomMediaReset(DriverContext* ctx);
int CustomMediaSave(HANDLE printer, DriverContext* ctx);
int CustomMediaLoad(HANDLE printer, DriverContext* ctx);
