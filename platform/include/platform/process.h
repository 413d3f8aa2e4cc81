// Starting programs. Nothing is executed on this machine: CreateProcessW checks
// the program file, records the start (program, command line, folder, window
// flags) and hands out a process and a thread handle. A started program has
// ended by the time anyone waits for it (exit code 0), unless a test has asked
// programs to keep running (VxProcessKeepRunning), so a caller's time-out and
// TerminateProcess can be seen at work.
#pragma once

#include <string>
#include <vector>

#include "platform/sync.h"
#include "platform/types.h"

#define STARTF_USESHOWWINDOW 0x00000001u
#define STILL_ACTIVE 0x00000103u

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

extern "C" {
// The program is the application name, or the first (optionally quoted) word of
// the command line when there is none. FALSE with ERROR_FILE_NOT_FOUND when the
// program file does not exist, ERROR_INVALID_PARAMETER without a program or an
// information record. Both handles are waited on with WaitForSingleObject and
// closed with CloseHandle.
VXAPI BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                          LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                          LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                          LPPROCESS_INFORMATION information);
// Ends a program still running with the given exit code.
VXAPI BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while the program runs.
VXAPI BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
}

// ---- for tests and the voxt command

struct VxLaunch {
  std::u16string program;      // as the caller named it
  std::u16string commandLine;  // empty without one
  std::u16string directory;    // empty without one
  DWORD startFlags = 0;        // STARTUPINFOW dwFlags
  WORD showWindow = 0;         // STARTUPINFOW wShowWindow
  bool terminated = false;     // ended by TerminateProcess
};
// Every start since the last clear, oldest first (the newest 256 are kept).
VXAPI std::vector<VxLaunch> VxProcessLaunches();
VXAPI void VxProcessClearLaunches();
// Programs started from now on run until terminated (true) or end at once.
VXAPI void VxProcessKeepRunning(bool keep);
