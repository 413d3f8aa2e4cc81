// Critical sections, named mutexes (in-process state + a record lock on a lock file
// shared with other processes) and in-process events.
//
// Invariants of a named mutex (Mutant), under its `mu`:
//   owner == 0            nobody holds it in this process; count == 0
//   owner != 0, count 0   the owner thread is taking the file lock (others wait)
//   owner != 0, count > 0 the owner holds it, and the file lock when there is a file
// An object made before a fork belongs to the parent: the child makes its own (with
// its own open file description, so the record locks of the two conflict).
#include "platform/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "handles.h"
#include "platform/base.h"
#include "sys-internal.h"

namespace {

// ---- critical sections

std::atomic<uint64_t> g_nextThreadId{1};
thread_local uint64_t t_threadId = 0;

// Numbers the calling thread on first use and keeps the number in t_threadId. Counting starts at 1
// because 0 in OwningThread means that nobody holds the section. A fork copies the number with the
// forking thread, so that thread still counts as the owner in the child of the sections it had
// entered.
uint64_t ThreadId() {
  if (!t_threadId) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

// Acquire and release atomics let a thread compare OwningThread with its own id without holding
// Lock. An outdated answer cannot mislead that test, since the field equals a thread's id only
// when that same thread stored it.
uint64_t OwnerOf(const CRITICAL_SECTION* cs) { return __atomic_load_n(&cs->OwningThread, __ATOMIC_ACQUIRE); }
void SetOwner(CRITICAL_SECTION* cs, uint64_t id) { __atomic_store_n(&cs->OwningThread, id, __ATOMIC_RELEASE); }

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  std::memset(static_cast<void*>(cs), 0, sizeof(*cs));
  pthread_mutex_init(&cs->Lock, nullptr);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  if (!cs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InitializeCriticalSection(cs);
  // Stored after the initialisation, which zeroes the whole structure and would wipe the count.
  cs->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  uint64_t me = ThreadId();
  // Re-entry is caught before pthread_mutex_lock because Lock has default attributes and would not
  // grant its holder a second level. RecursionCount needs no atomics: while the section is in use,
  // it is changed only by the thread that holds Lock.
  if (OwnerOf(cs) == me) {
    ++cs->RecursionCount;
    return;
  }
  pthread_mutex_lock(&cs->Lock);
  SetOwner(cs, me);
  cs->RecursionCount = 1;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return FALSE;
  uint64_t me = ThreadId();
  if (OwnerOf(cs) == me) {
    ++cs->RecursionCount;
    return TRUE;
  }
  if (pthread_mutex_trylock(&cs->Lock) != 0) return FALSE;
  SetOwner(cs, me);
  cs->RecursionCount = 1;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // A leave by a thread that does not own the section does nothing and sets no error.
  if (!cs || OwnerOf(cs) != ThreadId() || cs->RecursionCount <= 0) return;
  if (--cs->RecursionCount == 0) {
    // The owner is cleared before the unlock. In the other order the next thread could lock and
    // store its id first, and this store would then overwrite it with 0.
    SetOwner(cs, 0);
    pthread_mutex_unlock(&cs->Lock);
  }
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  pthread_mutex_destroy(&cs->Lock);
  std::memset(static_cast<void*>(cs), 0, sizeof(*cs));  // all-zero: usable again
}

namespace {

std::atomic<pid_t> g_processId{0};
thread_local pid_t t_systemThreadId = 0;
// The child of a fork runs on the forking thread alone, with new ids.
[[maybe_unused]] const int g_idsAtFork = pthread_atfork(nullptr, nullptr, [] {
  g_processId.store(0);
  t_systemThreadId = 0;
});

}  // namespace

pid_t VxProcessId() {
  // Relaxed order is enough: threads that race here all compute and store the same id, and no
  // other data is published through it.
  pid_t pid = g_processId.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = getpid();
    g_processId.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

pid_t VxThreadId() {
  if (t_systemThreadId == 0) t_systemThreadId = gettid();
  return t_systemThreadId;
}

namespace {

// ---- named objects

using Clock = std::chrono::steady_clock;

// One mutex as this process sees it, shared by the handles opened on the same name. The handles'
// objects own it through shared_ptr, so the descriptor is closed once the last of them and the
// last running call let go. An unnamed mutex keeps fd at -1 and works through owner, count and cv
// alone.
struct Mutant {
  std::string key;   // namespace and name; empty for an unnamed mutex
  std::string path;  // lock file; empty for an unnamed mutex
  pid_t pid = VxProcessId();
  std::mutex mu;
  std::condition_variable cv;
  pid_t owner = 0;
  unsigned count = 0;
  int fd = -1;
  ~Mutant() {
    if (fd >= 0) close(fd);
  }
};

struct MutexObject : VxObject {
  explicit MutexObject(std::shared_ptr<Mutant> m) : VxObject(VxKind::Mutex), mutant(std::move(m)) {}
  std::shared_ptr<Mutant> mutant;
};

// The state behind an event's handles. There is no file behind it, so a named event is shared
// within this process only, and pid lets a forked child tell its parent's events from its own.
struct EventState {
  pid_t pid = VxProcessId();
  std::mutex mu;
  std::condition_variable cv;
  bool manual = false;
  bool signaled = false;
};

struct EventObject : VxObject {
  explicit EventObject(std::shared_ptr<EventState> e) : VxObject(VxKind::Event), state(std::move(e)) {}
  std::shared_ptr<EventState> state;
};

// Guards both maps. They hold weak pointers, so a name does not keep its object alive; an expired
// entry stays until the name is used again and a new object replaces it.
std::mutex g_registry;
std::map<std::string, std::weak_ptr<Mutant>> g_mutants;
std::map<std::string, std::weak_ptr<EventState>> g_events;

// The registry lock is held across fork so the child never inherits it locked.
void AtForkPrepare() { g_registry.lock(); }
// Runs in the parent and in the child; in both it is the forking thread, which took the lock in
// AtForkPrepare, that releases it.
void AtForkRelease() { g_registry.unlock(); }
[[maybe_unused]] const int g_atfork = pthread_atfork(AtForkPrepare, AtForkRelease, AtForkRelease);

// Object names: "Global\x" and "Local\x" (or plain "x", which is Local).
struct ParsedName {
  std::string key;   // "global/x" or "local/x"
  std::string file;  // safe lock-file name
};

// Splits a name into a registry key and a file name. The prefix is matched without regard to case,
// while the rest keeps its case. "Global\Spool A" gives the key "global/Spool A" and the file
// "global-Spool%20A.lock". An empty rest or a further backslash is refused with
// ERROR_INVALID_NAME.
bool ParseName(std::u16string_view name, ParsedName* out) {
  std::string ns = "local";
  auto hasPrefix = [&](std::u16string_view p) {
    return name.size() >= p.size() && VxWideCompareI(name.substr(0, p.size()), p) == 0;
  };
  if (hasPrefix(u"Global\\")) {
    ns = "global";
    name.remove_prefix(7);
  } else if (hasPrefix(u"Local\\")) {
    name.remove_prefix(6);
  }
  if (name.empty() || name.find(u'\\') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (name.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::string utf8 = VxWideToUtf8(name);
  out->key = ns + "/" + utf8;
  // Only letters, digits, '-' and '_' pass; everything else is %XX, so no name can
  // climb out of the folder, hide as a dot file or collide with another.
  std::string enc;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      enc.push_back(static_cast<char>(c));
    } else {
      enc.push_back('%');
      enc.push_back(kHex[c >> 4]);
      enc.push_back(kHex[c & 15]);
    }
  }
  // A long name keeps its first 160 encoded characters and gains "~" with 16 hex digits, 177 in
  // all; with "global-" and ".lock" that makes 189. The hash runs over the whole UTF-8 name, so
  // the part that was cut off still shapes the file name.
  if (enc.size() > 180) {  // keep under the file-name limit, unique by a hash
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
    enc = enc.substr(0, 160) + tail;
  }
  out->file = ns + "-" + enc + ".lock";
  return true;
}

std::string LockDir() { return VxGetRoot() + "/locks"; }

// Opens (create: or creates, with mode 0660) a lock file; -1 with last error set.
int OpenLockFile(const std::string& path, bool create) {
  if (create && !VxMakeDirs(LockDir(), 0770)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  int fd = -1;
  if (create) {
    // O_EXCL tells a file made here from one that was there before, so fchmod touches only a new
    // file. When the file exists, the open below takes it as it is.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (fd >= 0) fchmod(fd, 0660);  // explicit rights, whatever the umask
  }
  if (fd < 0 && (!create || errno == EEXIST)) fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return -1;
  }
  struct stat st {};
  // The check is made on the open descriptor, not the path, so it holds for the very file that
  // will be locked.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

// Describes a lock on the whole file: a length of 0 reaches to the end however far the file grows.
// The F_OFD_ commands require l_pid to be 0.
struct flock WholeFile(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  fl.l_pid = 0;
  return fl;
}

// Takes the record lock within the time left; false on timeout.
bool LockFile(int fd, DWORD ms, Clock::time_point deadline) {
  struct flock fl = WholeFile(F_WRLCK);
  if (ms == INFINITE) {
    while (fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  // Polls, as the blocking call takes no deadline. The pauses are 1, 2, 4, 8 and then 16 ms, cut
  // to the time left plus 1 ms. The lock is tried before the clock is read, so a wait of 0 ms
  // still makes one attempt, and a last attempt follows the final pause.
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    auto now = Clock::now();
    if (now >= deadline) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    timespec ts{0, static_cast<long>(std::min(pause, left).count()) * 1000000L};
    nanosleep(&ts, nullptr);
    if (pause < std::chrono::milliseconds(16)) pause *= 2;
  }
}

void UnlockFile(int fd) {
  struct flock fl = WholeFile(F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &fl);
}

// Asks without taking the lock. The kernel reports only locks that conflict with this open file
// description, so one held through fd itself does not show.
bool HeldElsewhere(int fd) {
  struct flock fl = WholeFile(F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Takes the mutex in two stages: first against the threads of this process through owner and cv,
// then against other processes through the file lock. Both stages share one deadline, so time
// spent in the first is gone from the second. A repeated call by the owner just raises count and
// never touches the file.
DWORD Acquire(Mutant& m, DWORD ms) {
  pid_t me = VxThreadId();
  auto deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
  std::unique_lock<std::mutex> lk(m.mu);
  if (m.owner == me) {
    if (m.count == UINT_MAX) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return WAIT_FAILED;
    }
    ++m.count;
    return WAIT_OBJECT_0;
  }
  // The loop rechecks owner after a wake-up, which may be spurious or come after another thread
  // has claimed the mutex. A timeout is reported only if the mutex is still taken.
  while (m.owner != 0) {
    if (ms == INFINITE) {
      m.cv.wait(lk);
    } else if (m.cv.wait_until(lk, deadline) == std::cv_status::timeout && m.owner != 0) {
      return WAIT_TIMEOUT;
    }
  }
  m.owner = me;  // claimed; other threads wait while the file lock is taken
  m.count = 0;
  if (m.fd >= 0) {
    // mu is dropped while the file lock is awaited, so that other threads can still queue on cv
    // and run into their own timeouts. They stay out because owner is already set.
    lk.unlock();
    bool got = LockFile(m.fd, ms, deadline);
    lk.lock();
    if (!got) {
      // Gives the claim back and wakes one waiter, which then tries for the file lock itself;
      // without the wake-up it could sleep on a free mutex.
      m.owner = 0;
      m.cv.notify_one();
      if (ms != INFINITE && Clock::now() >= deadline) return WAIT_TIMEOUT;
      SetLastError(ERROR_LOCK_VIOLATION);
      return WAIT_FAILED;
    }
  }
  m.count = 1;
  return WAIT_OBJECT_0;
}

DWORD WaitEvent(EventState& e, DWORD ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
  std::unique_lock<std::mutex> lk(e.mu);
  while (!e.signaled) {
    if (ms == INFINITE) {
      e.cv.wait(lk);
    } else if (e.cv.wait_until(lk, deadline) == std::cv_status::timeout && !e.signaled) {
      return WAIT_TIMEOUT;
    }
  }
  // An auto-reset event is used up by the thread that saw it, under the same lock, so one signal
  // lets one waiter through.
  if (!e.manual) e.signaled = false;
  return WAIT_OBJECT_0;
}

// Call with g_registry held. An object made before a fork counts as absent, which makes the caller
// build one with its own descriptor.
std::shared_ptr<Mutant> LiveMutant(const std::string& key) {
  auto it = g_mutants.find(key);
  if (it == g_mutants.end()) return nullptr;
  auto m = it->second.lock();
  return m && m->pid == VxProcessId() ? m : nullptr;
}

std::shared_ptr<Mutant> MutantOf(HANDLE h) {
  auto obj = VxHandleGetAs<MutexObject>(h, VxKind::Mutex);
  if (!obj) return nullptr;
  if (obj->mutant->pid != VxProcessId()) {  // inherited over fork: the parent's object
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return obj->mutant;
}

}  // namespace

static HANDLE CreateMutexWUnguarded(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  std::shared_ptr<Mutant> m;
  bool existed = false;
  if (name && *name) {
    ParsedName pn;
    if (!ParseName(name, &pn)) return nullptr;
    std::lock_guard<std::mutex> lock(g_registry);
    m = LiveMutant(pn.key);
    existed = m != nullptr;
    if (!m) {
      auto fresh = std::make_shared<Mutant>();
      fresh->key = pn.key;
      fresh->path = LockDir() + "/" + pn.file;
      // Opened under g_registry, so two threads creating the same name end up with one Mutant and
      // one descriptor. Record locks held through separate descriptions would make them conflict
      // inside one process.
      fresh->fd = OpenLockFile(fresh->path, true);
      if (fresh->fd < 0) return nullptr;
      g_mutants[pn.key] = fresh;
      m = fresh;
    }
  } else {
    m = std::make_shared<Mutant>();
  }
  HANDLE h = VxHandleAdd(std::make_shared<MutexObject>(m));
  if (!h) return nullptr;
  if (!existed && m->fd >= 0) {
    // Another process holding it means the mutex already exists, and is not ours.
    if (initialOwner ? Acquire(*m, 0) != WAIT_OBJECT_0 : HeldElsewhere(m->fd)) existed = true;
  } else if (!existed && initialOwner) {
    Acquire(*m, INFINITE);
  }
  // The last error is set on success too, because the caller learns from it whether the mutex was
  // new. It also replaces whatever the trial Acquire left behind.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
  return VxNoThrow<HANDLE>(HANDLE{}, [&] { return CreateMutexWUnguarded(security, initialOwner, name); });
}

static HANDLE OpenMutexWUnguarded(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ParsedName pn;
  if (!ParseName(name, &pn)) return nullptr;
  std::shared_ptr<Mutant> m;
  {
    std::lock_guard<std::mutex> lock(g_registry);
    m = LiveMutant(pn.key);
    if (!m) {
      auto fresh = std::make_shared<Mutant>();
      fresh->key = pn.key;
      fresh->path = LockDir() + "/" + pn.file;
      // With no live object in this process, the lock file stands for the mutex: it is opened but
      // not created, and a failure of any kind is reported as ERROR_FILE_NOT_FOUND.
      fresh->fd = OpenLockFile(fresh->path, false);
      if (fresh->fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
      g_mutants[pn.key] = fresh;
      m = fresh;
    }
  }
  return VxHandleAdd(std::make_shared<MutexObject>(m));
}

HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name) {
  return VxNoThrow<HANDLE>(HANDLE{}, [&] { return OpenMutexWUnguarded(access, inherit, name); });
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = MutantOf(mutex);
  if (!m) return FALSE;
  std::lock_guard<std::mutex> lk(m->mu);
  if (m->owner != VxThreadId() || m->count == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->count == 0) {
    // The file lock goes before owner is cleared. Threads of this process share the descriptor, so
    // unlocking later could drop the lock that the next owner had just taken.
    if (m->fd >= 0) UnlockFile(m->fd);
    m->owner = 0;
    m->cv.notify_one();
  }
  return TRUE;
}

static HANDLE CreateEventWUnguarded(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  std::shared_ptr<EventState> e;
  bool existed = false;
  if (name && *name) {
    ParsedName pn;
    if (!ParseName(name, &pn)) return nullptr;
    std::lock_guard<std::mutex> lock(g_registry);
    auto it = g_events.find(pn.key);
    if (it != g_events.end()) e = it->second.lock();
    if (e && e->pid != VxProcessId()) e.reset();
    existed = e != nullptr;
    if (!e) {
      e = std::make_shared<EventState>();
      g_events[pn.key] = e;
    }
  } else {
    e = std::make_shared<EventState>();
  }
  // An event that already exists keeps its mode and state; both arguments are then ignored.
  if (!existed) {
    e->manual = manualReset != FALSE;
    e->signaled = initialState != FALSE;
  }
  HANDLE h = VxHandleAdd(std::make_shared<EventObject>(e));
  if (!h) return nullptr;
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return VxNoThrow<HANDLE>(HANDLE{}, [&] { return CreateEventWUnguarded(security, manualReset, initialState, name); });
}

namespace {
std::shared_ptr<EventState> EventOf(HANDLE h) {
  auto obj = VxHandleGetAs<EventObject>(h, VxKind::Event);
  if (!obj) return nullptr;
  if (obj->state->pid != VxProcessId()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return obj->state;
}
}  // namespace

BOOL SetEvent(HANDLE event) {
  auto e = EventOf(event);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> lk(e->mu);
  // The signal is a flag, not a counter: two calls before a wait let one waiter of an auto-reset
  // event through. With nobody waiting, the flag stays set for the next wait.
  e->signaled = true;
  if (e->manual) {
    e->cv.notify_all();
  } else {
    e->cv.notify_one();
  }
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto e = EventOf(event);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> lk(e->mu);
  e->signaled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
  // The handle is first tried as a mutex and then as an event. Restoring the last error hides the
  // failed first try from a caller that waits on an event.
  DWORD saved = GetLastError();
  auto mutexObj = VxHandleGetAs<MutexObject>(h, VxKind::Mutex);
  SetLastError(saved);
  if (mutexObj) {
    auto m = MutantOf(h);
    return m ? Acquire(*m, ms) : WAIT_FAILED;
  }
  auto e = EventOf(h);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return WaitEvent(*e, ms);
}
