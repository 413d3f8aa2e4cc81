// Resource bundles: the texts, dialog templates and pictures of one interface
// language, one file per language in the driver folder. A bundle is loaded with
// LoadLibraryExW(..., LOAD_LIBRARY_AS_DATAFILE) and read as data; it is never
// mapped as code.
//
// File layout (every number little-endian, offsets from the start of the file):
//
//   header   16 bytes   "VXRB", u16 version (1), u16 0, u32 type count, u32 0
//   types    12 bytes each, ascending by type, each type once:
//                       u32 type, u32 entry count, u32 offset of the entries
//   entries  12 bytes each, ascending by id within their type, each id once:
//                       u32 id, u32 offset of the data, u32 size in bytes
//   data     what each type holds:
//            kResString  the text as UTF-16LE code units, no terminator, at an
//                        even offset
//            kResDialog  a dialog template, laid out as platform/window.h
//                        describes
//            kResMenu    a menu template, laid out as platform/sheet.h
//                        describes
//            others      reserved for their own readers (bitmaps, cursors,
//                        icons); a bundle may carry any type, and readers skip
//                        the types they do not know
//
// Every record must lie inside the file, sorted as above, with the data of each
// entry inside the file; a bundle that breaks any rule is refused whole
// (VxBundleCheck), so a reader never walks outside the bytes it was given.
// The builder (`companions/bundle`) makes bundles from a readable source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Resource types, numbered as the platform numbers them.
inline constexpr uint32_t kResCursor = 1;
inline constexpr uint32_t kResBitmap = 2;
inline constexpr uint32_t kResIcon = 3;
inline constexpr uint32_t kResMenu = 4;
inline constexpr uint32_t kResDialog = 5;
inline constexpr uint32_t kResString = 6;

inline constexpr char kBundleMagic[4] = {'V', 'X', 'R', 'B'};
inline constexpr uint16_t kBundleVersion = 1;
inline constexpr size_t kBundleHeaderSize = 16;
inline constexpr size_t kBundleRecordSize = 12;
// Longest text a string resource may hold, in UTF-16 code units.
inline constexpr size_t kBundleMaxString = 32767;

// One resource for VxBundleBuild.
struct VxBundleItem {
  uint32_t type;
  uint32_t id;
  std::vector<BYTE> data;
};

// True when the bytes form a bundle that keeps every rule of the layout above.
VXAPI bool VxBundleCheck(const BYTE* data, size_t size);
// The data of one resource of a checked bundle: true with *out and *outSize set,
// false (outputs untouched) when the bundle has no such type or id.
VXAPI bool VxBundleFind(const BYTE* data, size_t size, uint32_t type, uint32_t id, const BYTE** out,
                        uint32_t* outSize);
// Lays resources out as a bundle. False (and *error says why) for two items of
// the same type and id, a string longer than kBundleMaxString or of odd size,
// or a bundle past 4 GB; *out is then left empty.
VXAPI bool VxBundleBuild(std::vector<VxBundleItem> items, std::vector<BYTE>* out, std::string* error);

extern "C" {
// String `id` of a bundle loaded as a data file. With max >= 1: copies at most
// max - 1 characters and a terminator (never half of a surrogate pair) and
// returns the characters copied. A missing string gives 0 with an empty buffer
// and ERROR_RESOURCE_NAME_NOT_FOUND (ERROR_RESOURCE_TYPE_NOT_FOUND when the
// bundle has no strings, ERROR_RESOURCE_DATA_NOT_FOUND when the module is no
// bundle). With max 0: *(const WCHAR**)buffer receives the
// text inside the bundle (not terminated) and the result is its length. A null
// buffer gives 0 with ERROR_INVALID_PARAMETER.
VXAPI int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int max);
}
