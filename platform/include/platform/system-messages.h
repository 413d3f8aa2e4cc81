// The system's texts for error codes: a small table of the codes the driver
// reports, in English, each ending with a line break as the system writes it.
#pragma once

#include <cstdarg>

#include "platform/types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#endif
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
#define LANG_SYSTEM_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)

#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 15100L

extern "C" {
// Only FORMAT_MESSAGE_FROM_SYSTEM is served (with or without IGNORE_INSERTS and
// ALLOCATE_BUFFER; the texts have no inserts); `source` and `args` are not read.
// Language 0, the user's or the system's default, or any English language;
// another gives ERROR_RESOURCE_LANG_NOT_FOUND. A code without a text gives 0 with
// ERROR_MR_MID_NOT_FOUND. With ALLOCATE_BUFFER, *(LPWSTR*)buffer receives a
// LocalAlloc'ed text of at least `size` characters (free it with LocalFree);
// otherwise the text goes into buffer[size] (ERROR_INSUFFICIENT_BUFFER and 0 when
// it does not fit). Answers the characters written, terminator excluded.
VXAPI DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                           va_list* args);
}
