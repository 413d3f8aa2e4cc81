// Resource strings: the context's language bundle, numbered strings read from
// it, the decorations that fill live values into some of them (tray names,
// size labels, unit names, range texts, custom media names), the fixed-point
// number texts those labels use, and the bitmap-file check of the query
// interface.
//
// Invariants:
// - Every text written here is bounded by the caller's buffer and terminated
//   (a capacity of 0 writes nothing).
// - A text from the bundle is never used as a printf format: the range texts
//   take their two values at their first two "%s" (and "%%" as "%") by a
//   substitution of our own, so a "%n" or "%ls" in a bundle does nothing.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/lfile.h"

struct FreeSizeRecord;

// Decoration kinds of the table rows.
enum ResDecoration : uint32_t {
  kResDecorTrayName = 1,    // ":" and the text of the row's item appended
  kResDecorSize = 2,        // a free size's name, or a custom size's dimensions
  kResDecorUnitName = 3,    // the current unit's name
  kResDecorModuleText = 4,  // text supplied by the feature modules
  kResDecorRange = 5,       // the allowed range of a custom size
  kResDecorCustomMedia = 6, // the name of a user-defined medium
};

struct ResDecorationRow {
  uint32_t id;  // string number; 0 ends the table
  uint16_t item;
  uint32_t kind;
};
inline constexpr int kResDecorationRows = 79;
// The table, ended by a row of string number 0.
const ResDecorationRow* ResGetDecorationTable();

// String numbers the decorations read themselves.
inline constexpr uint32_t kResMetricUnitName = 153;
inline constexpr uint32_t kResInchUnitName = 154;
inline constexpr uint32_t kResUnitNameMax = 16;
// The record of kModEventModuleText, which asks for a feature text (kind 4). The
// capacity field (characters, terminator included) is ours: a module writes
// at most that much.
struct ResModuleTextRequest {
  int64_t id;
  WCHAR* buffer;
  uint64_t capacity;
};

// The context's bundle, loaded as a data file on first use (a failed load is
// tried again at the next call); null when it cannot be loaded.
HMODULE ResLoadLanguageDll(DriverContext* ctx);
// Frees both library handles of the context and clears them.
void ResFreeLanguageDlls(DriverContext* ctx);
// String `id` into buffer[capacity] (empty when missing or without a bundle),
// then decorated when `decorate` is non-zero and the bundle is there.
// The plain name calls the installed library's form (core-variant.h).
void ResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate);
void ResLoadStringShared(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate);
// Applies the table row of `id`, if any, to the loaded text in the buffer.
void ResDecorateString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity);
// The user-interface library's decoration, which the graphics library carries
// too: the same table and kinds, bounded by the caller's buffer like every
// decoration here. Kind 6 (custom media names) is off in this build.
void ResFillStringVariable(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity);
// A free size's label: its name, then "(w x l" in the display unit, the unit
// name and ")", the dimensions clamped into its tray's limits; decimal comma
// after the "(" for the languages that write one. Used by ResDecorateString.
void ResFormatFreeSizeLabel(DriverContext* ctx, const FreeSizeRecord& record, WCHAR* buffer, uint32_t capacity);
// value / scale with fixed decimals (scale 10, 100, 1000 or 10000) into
// buffer[capacity]; a negative value shows its sign.
void ResFormatFixedPoint(WCHAR* buffer, uint32_t capacity, uint32_t scale, int32_t value, DriverContext* ctx);
// One end of a custom-size range in the display unit (0.1 mm or 0.01 inch) as
// the range texts show it: metric "210.0" shortened to "210".
void ResFormatRangeValue(DriverContext* ctx, int32_t value, WCHAR* buffer, uint32_t capacity);
// Every "." after the last "(" becomes ",".
void ResApplyDecimalComma(WCHAR* text);
// 1 when the file opens and holds 40 at bytes 14 to 17 (a bitmap's info
// header size); the file is then left open in *file. Otherwise 0 with *file
// HFILE_ERROR. A path that does not fit 260 narrow bytes is refused.
int SysOpenBitmapFile(const WCHAR* path, HFILE* file);
