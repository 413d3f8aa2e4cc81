// Ini files through the profile functions, W and A forms, with the system's
// semantics:
//  - names of sections and keys compare without regard to case; a section name
//    is the text between '[' and the first ']' ("[a,b]" is the section "a,b");
//  - values lose their leading and trailing blanks and one pair of surrounding
//    quotes (single or double) when read;
//  - a null section lists the section names, a null key the keys of a section,
//    each name terminated and the list terminated once more; a list that does
//    not fit is cut, double-terminated and returns size - 2; a single value that
//    does not fit returns size - 1;
//  - writing: a null key deletes the section, a null value deletes the key, all
//    three null flushes (writes are never held back) and returns FALSE as
//    documented;
//  - lines starting with ';' are comments; other lines, comments and order are
//    kept as they stand by every write.
// A read may answer from the lines it kept of the file, only while the file
// shows the same inode, size and times it had when read (and those were old
// enough to show any later change, or the process had just written the file
// itself), and in a VxLookupBatch (files.h) from what
// the batch remembers.
// Files are read in the ANSI code page, or UTF-16LE when they start with FF FE
// (UTF-8 when they start with EF BB BF), and written back the same way; ANSI files
// get CR LF line ends and '?' for characters the code page cannot hold. Every
// write rewrites the file through a temporary file in its folder and a rename,
// under a lock on the folder, so several processes may share a file.
// A file name without a folder ("x.ini") lives in the Windows folder.
//
// Refused with ERROR_INVALID_PARAMETER (FALSE, nothing written): a section name
// with ']' (it could not be read back), a key with '=' or starting with '[' or
// ';', and any name or value holding CR or LF (it would add lines of its own).
#pragma once

#include <string>

#include "platform/types.h"

extern "C" {

VXAPI DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                     LPCWSTR file);
VXAPI DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                     LPCSTR file);
// Leading blanks, an optional sign, then decimal digits or "0x" and hex digits, up
// to the first other character (none: 0). A missing key or an empty value gives
// the default.
VXAPI UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
VXAPI UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// "key=value\0...\0\0", comments left out.
VXAPI DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file);
VXAPI DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
VXAPI DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file);
VXAPI DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);
VXAPI BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
VXAPI BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// Replaces the lines of a section with "key=value\0...\0\0"; null deletes it.
VXAPI BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR entries, LPCWSTR file);
VXAPI BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file);

}  // extern "C"

// The host path of an ini file name as the profile functions resolve it; false
// with the last error set when the name cannot be mapped.
VXAPI bool VxProfilePath(LPCWSTR file, std::string* host);

// Why this thread's last write to an ini file failed, in words naming the file
// as it was given ("the ini file C:\x.ini is read-only"); empty when none failed
// since the clear. A refused write says ERROR_ACCESS_DENIED like a refused
// right does; this tells the two apart for a message.
VXAPI std::string VxProfileWriteProblem();
VXAPI void VxProfileWriteProblemClear();
