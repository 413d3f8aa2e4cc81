// Driver escapes: the standard escapes a printing application may send, and
// the private ones through which the user interface and the maker's programs
// hand job values (user and authentication values, command texts, the settings
// ini path) to the graphics driver.
//
// Every escape reads at most its input size and writes at most its output
// size; texts it stores or hands out are always terminated. User codes and
// passwords (escapes 111, 113, 118, 123 to 125) go into their items and
// nowhere else: they are never logged or shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/device/pdev.h"
#include "platform/engine.h"

// Escape numbers.
inline constexpr ULONG kEscQuerySupport = 8;
inline constexpr ULONG kEscSetCopyCount = 17;
inline constexpr ULONG kEscPassThrough = 19;
inline constexpr ULONG kEscGetTechnology = 20;
inline constexpr ULONG kEscGetDeviceUnits = 42;
inline constexpr ULONG kEscUserCode = 111;
inline constexpr ULONG kEscOwnerName = 112;
inline constexpr ULONG kEscJobPassword = 113;
inline constexpr ULONG kEscUserId = 114;
inline constexpr ULONG kEscDocumentName = 115;
inline constexpr ULONG kEscTelNo = 116;
inline constexpr ULONG kEscTelLine = 117;
inline constexpr ULONG kEscStoredPassword = 118;
inline constexpr ULONG kEscDefaultSource = 119;
inline constexpr ULONG kEscPrintMethod = 120;
inline constexpr ULONG kEscSettingsIniPath = 121;
inline constexpr ULONG kEscCommandTexts = 122;
inline constexpr ULONG kEscAuthUserName = 123;
inline constexpr ULONG kEscAuthNetworkKey = 124;
inline constexpr ULONG kEscAuthPassword = 125;
inline constexpr ULONG kEscApiUseFlag = 126;
inline constexpr ULONG kEscLibraryVersion = 140;
inline constexpr ULONG kEscOutputLibraryName = 141;

// The answers that are not counts.
inline constexpr ULONG kEscFailed = 0xFFFFFFFF;
inline constexpr ULONG kEscMaxCopies = 999;
inline constexpr char kEscTechnology[] = "VOXT";
inline constexpr char kEscLibraryVersionText[] = "FENTOX.LIB MASTER 1.27";

// DrvEscape's work: 0 for a surface without a valid device
// (ERROR_INVALID_PARAMETER) and for an escape the device does not accept.
ULONG GrEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, const void* input, ULONG outSize, void* output);
// 1 when the device accepts the escape: 8, 17, 20, 42, 111 to 126, 140, 141,
// and 19 in pass-through mode only.
int GrEscapeSupported(const PhysicalDevice* pdev, ULONG escape);
// Writes the pending page commands, then n bytes raw (no record header).
// 1 done; 0 when a write failed (the device's abort flag is then set).
int GrPassThroughWrite(PhysicalDevice* pdev, const void* bytes, size_t n);
