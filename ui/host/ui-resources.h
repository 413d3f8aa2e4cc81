// The interface's access to its resource bundles: texts with their live
// decorations, the picture library, and the language indexes of the help file
// and of the user's locale.
//
// Both bundles are data files: they are read, never run. A bundle that fails
// to load is tried again at the next use and is freed with its context.
//
// Invariants:
// - Every text written here is bounded by the caller's buffer and terminated
//   (a capacity of 0 writes nothing), decorations included.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/res-strings.h"  // ResFillStringVariable: the decoration itself

// Language index of no row (a locale the table does not know).
inline constexpr uint16_t kLanguageIndexNone = 0xFFFF;

// String `id` of the language bundle into buffer[capacity] (emptied first;
// empty without a bundle or when the string is missing), then decorated when
// `decorate` is non-zero and the bundle is there. The interface library's form
// of ResLoadString: the core's callers reach it through the variant table.
void UiResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate);

// The picture bundle (shared by every language), loaded as a data file on first
// use; null when it cannot be loaded.
HMODULE UiLoadPictureLibrary(DriverContext* ctx);

// The language of the driver's help file: the two letters before the extension
// of its file name. Index 1 ("us") when the file name cannot be read or its
// letters are no language of the table.
int16_t ResGetDriverHelpLanguageIndex(DriverContext* ctx);
const WCHAR* ResGetDriverHelpLanguageCode(DriverContext* ctx);

// The language index of the user's locale, of a locale identifier, of a
// primary language and sublanguage: the first row whose primary identifier
// matches and whose sublanguage matches (a sublanguage of 0 asks for any row);
// kLanguageIndexNone when none does.
uint16_t ResGetUserLocaleLanguageIndex();
uint16_t ResLanguageIndexFromLcid(LCID lcid);
uint16_t ResLanguageIndexFromLangId(uint16_t primary, uint16_t sub);

// The primary language identifier of a language index (0 when none), without
// its sublanguage.
uint16_t ResGetLanguageIdW(int32_t index);
