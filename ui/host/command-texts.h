// The command texts of the job's page-number forms spelled in words, handed
// to the graphics driver at each document start (escape 122). They come from
// the string library named after the printer's help file ("voxtus.chm" ->
// "voxtus.dll" in the driver folder), read as data.
#pragma once

#include "platform/types.h"
#include "platform/window.h"
#include "tables/command-texts.h"

// The escape that carries the command-text table.
inline constexpr int kEscCommandTexts = 122;

// Fills a copy of the command-text table from the printer's help-named string
// library and sends it with escape 122 on the printer's device context (always
// the whole 2,104 bytes, texts empty where none was found). The answer is not
// examined. The table is filled per call, so two printing threads never send
// each other's texts.
void UiSendCommandTexts(HANDLE printer, HDC dc);

// One text: `text` emptied, the library loaded when *library is none, then the
// string `stringId` (at most bound - 1 characters, terminated). The characters
// read; 0 when no library could be loaded or the string is missing.
int UiLoadCommandText(HANDLE printer, HMODULE* library, UINT stringId, WCHAR* text, int bound);

// The help-named string library, loaded as data on first use into *library
// (which starts as none for each sending); null when it cannot be loaded,
// tried again by the next text. Only a plain file name from printer data is
// taken: a name with a folder in it loads nothing.
HMODULE UiLoadCommandTextLibrary(HANDLE printer, HMODULE* library);
