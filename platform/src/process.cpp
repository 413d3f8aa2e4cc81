// Starting programs: a recorded start whose process and thread are two events,
// set when the program ends.
#include "platform/process.h"

#include <deque>
#include <mutex>

#include "handles.h"
#include "platform/base.h"
#include "platform/files.h"
#include "sys-internal.h"

namespace {

// When more launches than this are recorded, the oldest record is dropped, so a long run does not
// grow the list without end.
constexpr size_t kLaunchesKept = 256;

// A started program while its process handle is open: the handle's event, its
// exit code and its launch record.
struct Running {
  HANDLE process;
  // Closing this one does not end the entry; only the process handle is checked for that.
  HANDLE thread;
  DWORD exitCode;
  size_t launch;  // position counted from the first launch ever
};

// Shared by all callers; every member is read and written only with the lock held. launchesEver
// minus launches.size() is the position of the oldest record still kept.
struct ProcessState {
  std::mutex lock;
  std::deque<VxLaunch> launches;
  std::vector<Running> running;
  size_t launchesEver = 0;
  bool keepRunning = false;
  DWORD nextId = 0x400;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

// Forgets the programs whose process handle was closed (handles are never
// given out twice, so a closed one stays closed).
void ForgetClosed(ProcessState& state) {
  // The handle check may change the last error, so the caller's value is put back.
  const DWORD saved = GetLastError();
  std::erase_if(state.running, [](const Running& r) { return !VxHandleGet(r.process, VxKind::Event); });
  SetLastError(saved);
}

// The program of a command line: its first word, quotes taken off.
std::u16string FirstWord(const WCHAR* line) {
  std::u16string word;
  if (!line) return word;
  const WCHAR* p = line;
  while (*p == u' ' || *p == u'\t') ++p;
  // A quoted word runs to the next quote or the end of the line: "C:\a b\x.exe" /q gives C:\a
  // b\x.exe, while the same path without quotes stops at C:\a.
  if (*p == u'"') {
    for (++p; *p && *p != u'"'; ++p) word.push_back(*p);
    return word;
  }
  for (; *p && *p != u' ' && *p != u'\t'; ++p) word.push_back(*p);
  return word;
}

bool IsFile(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The pointer leads into the vector, so it holds only while the lock is held and no entry is added
// or removed.
Running* Find(ProcessState& state, HANDLE process) {
  ForgetClosed(state);
  for (Running& r : state.running)
    if (r.process == process) return &r;
  return nullptr;
}

// Nothing is executed: the program file and folder are checked, then a record and two events stand
// in for the process. The caller's information is zeroed before those checks, so a failed start
// leaves no stale handles in it.
BOOL Start(LPCWSTR applicationName, LPWSTR commandLine, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
           LPPROCESS_INFORMATION information) {
  if (!information) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *information = PROCESS_INFORMATION{};
  const std::u16string program = applicationName ? std::u16string(applicationName) : FirstWord(commandLine);
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsFile(program)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (currentDirectory) {
    const DWORD attributes = GetFileAttributesW(currentDirectory);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  ForgetClosed(state);  // keeps the list as long as the open handles
  // Unless programs are kept running, both events are created already set and the exit code is 0,
  // so a wait on either returns at once.
  const bool ends = !state.keepRunning;
  HANDLE process = CreateEventW(nullptr, TRUE, ends, nullptr);
  HANDLE thread = process ? CreateEventW(nullptr, TRUE, ends, nullptr) : nullptr;
  // A null thread covers the failure of either event; a process event already made is closed here.
  if (!thread) {
    if (process) CloseHandle(process);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  VxLaunch launch;
  launch.program = program;
  if (commandLine) launch.commandLine = commandLine;
  if (currentDirectory) launch.directory = currentDirectory;
  if (startupInfo) {
    launch.startFlags = startupInfo->dwFlags;
    launch.showWindow = startupInfo->wShowWindow;
  }
  state.launches.push_back(std::move(launch));
  if (state.launches.size() > kLaunchesKept) state.launches.pop_front();
  state.running.push_back({process, thread, ends ? 0u : STILL_ACTIVE, state.launchesEver++});
  information->hProcess = process;
  information->hThread = thread;
  information->dwProcessId = state.nextId;
  information->dwThreadId = state.nextId + 4;
  // Steps of 8 keep process and thread ids apart: 0x400 and 0x404, then 0x408 and 0x40C.
  state.nextId += 8;
  return TRUE;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION information) {
  return VxNoThrow<BOOL>(FALSE, [&] {
    return Start(applicationName, commandLine, currentDirectory, startupInfo, information);
  });
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  return VxNoThrow<BOOL>(FALSE, [&]() -> BOOL {
    ProcessState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    Running* r = Find(state, process);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // A program that has already ended keeps its first exit code, and the call still succeeds.
    if (r->exitCode == STILL_ACTIVE) {
      r->exitCode = exitCode;
      // Turns a launch position into an index. After 300 launches with 256 kept, first is 44:
      // launch 50 is at index 6, and launch 43 has no record left to mark.
      const size_t first = state.launchesEver - state.launches.size();
      if (r->launch != SIZE_MAX && r->launch >= first) state.launches[r->launch - first].terminated = true;
      // Manual-reset events stay set, so later waits pass as well as current ones.
      SetEvent(r->process);
      SetEvent(r->thread);
    }
    return TRUE;
  });
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Running* r = Find(state, process);
  // An unknown handle is reported ahead of a null exitCode.
  if (!r || !exitCode) {
    SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = r->exitCode;
  return TRUE;
}

// Returns a copy, oldest first, which the caller can use without the lock.
std::vector<VxLaunch> VxProcessLaunches() {
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return {state.launches.begin(), state.launches.end()};
}

void VxProcessClearLaunches() {
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // Reset together with the list, so that positions and indexes agree again from 0.
  state.launchesEver = 0;
  state.launches.clear();
  // Running programs stay terminable but no longer point at a record.
  for (Running& r : state.running) r.launch = SIZE_MAX;
}

// Affects later starts only; programs already started keep their state.
void VxProcessKeepRunning(bool keep) {
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.keepRunning = keep;
}
