// The small file functions of the 16-bit heritage (_lopen and friends), over
// CreateFileA and its kin. An HFILE is the number of an ordinary file handle.
#pragma once

#include "platform/types.h"

typedef int HFILE;
#define HFILE_ERROR (-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002

extern "C" {
// Opens an existing file (name in the ANSI code page) for reading, writing or
// both, shared for reading and writing; HFILE_ERROR with the last error set.
VXAPI HFILE _lopen(LPCSTR name, int mode);
// Bytes read (0 at the end), or HFILE_ERROR as UINT.
VXAPI UINT _lread(HFILE file, LPVOID buffer, UINT count);
// The new position (origin 0 start, 1 current, 2 end), or HFILE_ERROR.
VXAPI LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR for a handle that is not an open file.
VXAPI HFILE _lclose(HFILE file);
}
