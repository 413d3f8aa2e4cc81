// Security of files and folders: the owner and access list each path carries,
// kept by the platform per path (the host's own permissions are not changed),
// and what a folder entry is when links are not followed.
#pragma once

#include <string>

#include "platform/security.h"

typedef DWORD SECURITY_INFORMATION;
#define OWNER_SECURITY_INFORMATION 0x00000001
#define GROUP_SECURITY_INFORMATION 0x00000002
#define DACL_SECURITY_INFORMATION 0x00000004

#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define FILE_ALL_ACCESS_RIGHTS 0x001F01FF

extern "C" {
// Records the owner (OWNER_SECURITY_INFORMATION) or the access list
// (DACL_SECURITY_INFORMATION) of the descriptor for the path, which must exist.
// The descriptor is the absolute form; a present null access list is refused
// with ERROR_INVALID_SECURITY_DESCR.
VXAPI BOOL SetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd);
}

// The recorded owner SID or access list of a path as bytes (empty when none is
// recorded); false with the last error set when the path cannot be mapped.
VXAPI bool VxGetFileSecurityBytes(LPCWSTR path, SECURITY_INFORMATION info, std::string* out);

// What the entry at the path is, links not followed.
enum VxEntryKind { kVxEntryMissing = 0, kVxEntryFile = 1, kVxEntryDir = 2, kVxEntryLink = 3 };
// kVxEntryLink for a symbolic link and for a file with more than one hard link
// (either may lead a write elsewhere); kVxEntryMissing also when unmappable.
VXAPI VxEntryKind VxGetEntryKind(LPCWSTR path);
// Removes a symbolic link itself (never what it leads to). FALSE when the path
// is not a symbolic link.
VXAPI BOOL VxRemoveLink(LPCWSTR path);
