// TrueType font substitution (module row 6): the device-font lists and the
// substitution table behind the session DEVMODE, the screen's font families,
// the substitution dialog (1009) and the user TrueType dialog (4004).
//
// Device fonts are numbered across the device-font list, then the option-font
// list. Device font 0 is the default substitute: a family without a record in
// the table prints with it, and pairs naming it are never stored.
//
// A line of the TrueType list (control 2385) is the family padded with blanks
// to 31 characters, " > ", then its substitute (from character 34).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/settings/fonts.h"
#include "platform/window.h"

inline constexpr size_t kFontNameChars = 32;       // a face name with its terminator
inline constexpr size_t kFontFamilyField = 31;     // the family, padded
inline constexpr size_t kFontFamilyShown = 32;     // the family as the edits show it
inline constexpr size_t kFontSubstituteAt = 34;    // where the substitute begins
inline constexpr size_t kFontLineChars = kFontSubstituteAt + kFontNameChars;

// The parameter of FontEnumProc: whose list or combo receives the families.
struct FontEnumTarget {
  DriverContext* ctx;
  ControlRecord* control;
  WCHAR line[kFontLineChars];
};

// The row's window-message hook: dialogs 1009 and 4004 go to FontDialogHook.
LRESULT FontUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void* state);
LRESULT FontDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam, void* state);

// Entries of the device-font list and the option-font list (each bounded by
// its buffer).
int32_t FontCountDeviceFonts(DriverContext* ctx);
// The name of device font n into `out` (terminated); empty past the end.
void FontGetDeviceFontName(DriverContext* ctx, int32_t n, WCHAR* out, size_t capacity);
// Replaces the session's substitution table. The table in force before the
// first replacement since the last snapshot pop is kept aside (the pop frees
// it or puts it back). Without records the printer's default table is loaded
// (its result answered); otherwise the table takes the malloc'd records. 1
// done, 0 failed.
int FontSetSubstitutionTable(DriverContext* ctx, int32_t count, FontTableRecord* records);
// The substitute of a family (exact, case-sensitive match), else device font
// 0's name; empty without device fonts.
void FontFindSubstitute(DriverContext* ctx, const WCHAR* family, WCHAR* out, size_t capacity);
// The family callback of EnumFontFamiliesW (data: a FontEnumTarget). TrueType
// families not beginning with '@' become a line of list 2385, or a row of a
// font combo whose data is its index. Always 1 (go on).
int CALLBACK FontEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
// The session's table rebuilt from the lines of list 2385.
void FontRebuildTable(DriverContext* ctx, HWND list);
// A line of list 2385 for a family and its substitute.
void FontFormatLine(const WCHAR* family, const WCHAR* substitute, WCHAR* out, size_t capacity);
